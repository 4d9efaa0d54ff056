/*
 * Runs one background thread that answers HTTP requests for a test in the same process. The
 * constructor opens the listening socket and a pipe, then starts the thread, which waits on both,
 * accepts a connection, reads the request head, records it and sends the response stored for its
 * path. The response table and the request list are shared between the test's threads and the
 * server thread, so m_mutex guards both. A path must be stored before the client asks for it, or
 * the reply is 404. The destructor wakes the thread through the pipe and joins it.
 */
#include "support/net/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

// The caller owns the returned descriptor and must close it.
int BindLoopback(int& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, so tests running side by side do not collide;
    // getsockname then reads back the choice.
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("bind");
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

std::string Gzip(const std::string& data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// False when the client went away (a refused body, for example).
bool SendAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        // send may take only part of the data, hence the loop. Without MSG_NOSIGNAL a client that
        // has closed would raise SIGPIPE and end the test process.
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

LocalHttpServer::LocalHttpServer()
{
    m_listener = BindLoopback(m_port);
    ::listen(m_listener, 16);
    if (::pipe(m_stopPipe) != 0)
        throw std::runtime_error("pipe");
    // Started last, because Serve uses the listener and the pipe at once.
    m_thread = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // The byte ends a poll that has no timeout. The descriptors are closed only after the join,
    // since the thread still uses them until then.
    char stop = 1;
    (void)::write(m_stopPipe[1], &stop, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
}

std::string LocalHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LocalHttpServer::Set(const std::string& path, const Response& response)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responses[path] = response;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int LocalHttpServer::UnusedPort()
{
    int port = 0;
    int fd = BindLoopback(port);
    ::close(fd);  // bound but never listening: nothing accepts there any more
    return port;
}

void LocalHttpServer::Serve()
{
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN) {
            int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection >= 0) {
                Answer(connection);
                ::close(connection);
            }
        }
    }
}

void LocalHttpServer::Answer(int connection)
{
    std::string head;
    char buffer[4096];
    // The end of the head may be split between two reads, so the whole text is searched each time.
    while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        head.append(buffer, size_t(n));
    }
    Request request;
    std::istringstream lines(head.substr(0, head.find("\r\n\r\n")));
    std::string line;
    std::getline(lines, line);
    std::istringstream first(line);
    first >> request.method >> request.path;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon), value = line.substr(colon + 1);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        value.erase(0, value.find_first_not_of(' '));
        request.headers[name] = value;
    }
    Response response{404, "not found", false};
    {
        // Recorded before the reply is sent, so a client holding its reply already finds its
        // request in Requests().
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        auto found = m_responses.find(request.path);
        if (found != m_responses.end())
            response = found->second;
    }
    std::string body = response.body;
    std::string extra;
    auto accept = request.headers.find("accept-encoding");
    if (response.gzipWhenAccepted && accept != request.headers.end() && accept->second.find("gzip") != std::string::npos) {
        body = Gzip(body);
        extra = "Content-Encoding: gzip\r\n";
    }
    // Taken after compression, so it counts the gzip bytes. With announcedLength 100 and a 5-byte
    // body, the client is promised 100 bytes and gets 5.
    const long long length = response.announcedLength >= 0 ? response.announcedLength : (long long)body.size();
    const bool sendLength = !response.endless || response.announcedLength >= 0;
    std::string reply = "HTTP/1.1 " + std::to_string(response.status) + " X\r\n" +
                        (sendLength ? "Content-Length: " + std::to_string(length) + "\r\n" : std::string()) + extra +
                        "Connection: close\r\n\r\n";
    SendAll(connection, reply);
    if (!response.endless) {
        SendAll(connection, body);
        return;
    }
    // Whole copies of the body fill at least 65536 bytes: a 3-byte body gives 65538. An empty body
    // becomes "x", or the loop would never end.
    std::string block;
    while (block.size() < 65536)
        block += body.empty() ? std::string("x") : body;
    for (long long sent = 0; sent < kEndlessBytes; sent += (long long)block.size())
        if (!SendAll(connection, block))
            return;
}

} // namespace testsupport
