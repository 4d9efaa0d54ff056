// LocalHttpServer: a small HTTP/1.1 server on 127.0.0.1 for tests of the program's HTTP clients. It
// answers each GET from a table of paths (404 for any other), one connection at a time, and keeps
// the requests it saw. A response may be sent gzip-encoded when the request accepts gzip, or be a body
// that does not end.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LocalHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        bool gzipWhenAccepted = false;
        // The body repeated without end (up to kEndlessBytes, so a client that never stops still ends),
        // sent until the client goes away.
        bool endless = false;
        // The Content-Length sent instead of the body's own (-1); an endless body without one sends none.
        long long announcedLength = -1;
    };
    static constexpr long long kEndlessBytes = 256LL << 20;
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;
    void Set(const std::string& path, const Response& response);
    std::vector<Request> Requests() const;

    // A port of 127.0.0.1 on which nothing listens (a connection to it is refused).
    static int UnusedPort();

private:
    void Serve();
    void Answer(int connection);

    int m_listener = -1;
    int m_stopPipe[2] = {-1, -1};
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, Response> m_responses;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

} // namespace testsupport
