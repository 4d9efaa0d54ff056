/*
 * Answers HTTP or HTTPS requests on a loopback port as Google's sign-in endpoints and as a set of
 * resources, lists, downloads and handlers that a test registers. For a request, OnTarget makes a
 * Request object, OnRequest fills in its body, and Respond records it, takes at most one queued
 * fault, asks Route for the answer and hands it to libmicrohttpd (MHD). The sign-in steps share
 * state: an authorization request stores the PKCE challenge that a later code exchange must meet,
 * and a granted access token becomes the one BearerAccepted compares with. One mutex guards this
 * state and stays locked while Route runs, so a handler or clock that calls a locking method of
 * the same server would deadlock.
 */
#include "support/online/FakeGoogleServer.h"

#include "support/online/TestCertificateAuthority.h"

#include <microhttpd.h>
#include <openssl/evp.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cctype>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr const char* kJson = "application/json; charset=UTF-8";
constexpr const char* kTokenPath = "/o/oauth2/token";
constexpr const char* kAuthorizationPath = "/o/oauth2/auth";
constexpr const char* kRevocationPath = "/o/oauth2/revoke";

// base64url (no padding) of the verifier's SHA-256: the PKCE S256 challenge.
std::string S256(const std::string& verifier)
{
    // EVP_Digest writes 32 bytes for SHA-256. They hold 256 bits: 42 groups of six give 252, and
    // the 4 left over make one more character, so a challenge has 43 characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr);
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned int bits = 0, value = 0;
    for (unsigned int i = 0; i < length; ++i) {
        // Older bits shift off the top of the unsigned value, which does no harm: at most 12 low
        // bits are still waiting to be written. Three bytes show the cycle: 8 bits write one
        // character and leave 2, then 10 leave 4, then 12 write two and leave none.
        value = (value << 8) | digest[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(value >> bits) & 63];
        }
    }
    // The last bits are moved to the top of their six-bit group and filled up with zeros, as
    // base64url asks.
    if (bits > 0)
        out += kAlphabet[(value << (6 - bits)) & 63];
    return out;
}

// Encodes byte by byte, so a space becomes "%20" and "/" (0x2F) becomes "%2F". The unsigned loop
// variable keeps isalnum defined and the table index in range for bytes above 127.
std::string FormEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += char(c);
        else
            out += std::string("%") + kHex[c >> 4] + kHex[c & 15];
    }
    return out;
}

// Undoes form encoding: "+" is a space and "%2F" is "/". A percent sign without two hex digits
// after it is kept as it stands instead of failing.
std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits at "&" and then at the first "=", decoding after the split so that an encoded "&" or "="
// stays inside its value. "a=1&b" gives a = "1" and b = "". Empty pairs are skipped, and of
// duplicate names the last one wins.
std::map<std::string, std::string> ParseForm(const std::string& body)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (!pair.empty())
            fields[PercentDecode(pair.substr(0, eq))] = eq == std::string::npos ? "" : PercentDecode(pair.substr(eq + 1));
        // Steps past the separator. After the last pair this is size + 1, which ends the loop; a
        // trailing "&" leaves start equal to the size and yields one empty pair.
        start = end + 1;
    }
    return fields;
}

// Quotes text as a JSON string. Just the quote and the backslash are escaped, so the text must be
// free of control characters for the result to be valid JSON.
std::string JsonText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Stores one header under its lower-case name, since HTTP header names ignore case and
// Request::Header looks up the exact key. A repeated header overwrites the earlier value. MHD_YES
// tells MHD to go on with the next one.
MHD_Result CollectValue(void* target, MHD_ValueKind, const char* key, const char* value)
{
    auto* request = static_cast<FakeGoogleServer::Request*>(target);
    std::string name = key ? key : "";
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    request->headers[name] = value ? value : "";
    return MHD_YES;
}

// Joins the arguments MHD has parsed back into one "a=1&b=2" text for ParseForm; an argument
// without a value becomes "b=". The raw spelling remains in the request's target.
MHD_Result CollectArgument(void* target, MHD_ValueKind, const char* key, const char* value)
{
    auto* query = static_cast<std::string*>(target);
    if (!query->empty())
        *query += '&';
    *query += std::string(key ? key : "") + "=" + (value ? value : "");
    return MHD_YES;
}

} // namespace

// What Route and its helpers decide, before it becomes an MHD response. The three flags concern
// the transport: Respond copies them from the fault after the content is chosen.
struct FakeGoogleServer::Answer {
    int status = 200;
    std::string body;
    std::string contentType = kJson;
    std::vector<std::pair<std::string, std::string>> headers;
    bool noDate = false;
    bool stall = false;
    bool cut = false;
};

// The streamed body of a stalled or cut answer.
struct StreamState {
    FakeGoogleServer* server;
    // A copy, because MHD reads it after Respond has returned and its local Answer is gone.
    std::string body;
    bool stall;
};

// Static functions with the signatures MHD's C interface expects. The context pointer carries one
// Request from OnTarget through the OnRequest calls to OnCompleted, which frees it.
struct FakeServerCallbacks {
    static MHD_Result OnRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                                const char*, const char* uploadData, size_t* uploadSize, void** context)
    {
        auto* server = static_cast<FakeGoogleServer*>(self);
        // MHD calls this several times per request: first with the headers, then with pieces of
        // the body, then with size 0. An empty method marks the first call, because the context
        // may already be set by OnTarget. That call just fills in the method and URL and must not
        // answer yet.
        if (!*context || static_cast<FakeGoogleServer::Request*>(*context)->method.empty()) {
            // The address log callback may have made the request already, with the raw target.
            auto* request = *context ? static_cast<FakeGoogleServer::Request*>(*context) : new FakeGoogleServer::Request;
            request->method = method ? method : "";
            request->url = url ? url : "";
            *context = request;
            return MHD_YES;
        }
        auto* request = static_cast<FakeGoogleServer::Request*>(*context);
        if (*uploadSize > 0) {
            // A body may come in pieces, so it is appended. Setting the size to 0 tells MHD that
            // the whole piece was consumed.
            request->body.append(uploadData, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        // The body is complete here. MHD_NO makes MHD close the connection without a reply.
        return server->Respond(connection, *request) ? MHD_YES : MHD_NO;
    }

    // Called with the request target before it is decoded; what it returns becomes the context.
    static void* OnTarget(void*, const char* uri, MHD_Connection*)
    {
        // Owned by the request's context from here on, until OnCompleted deletes it.
        auto* request = new FakeGoogleServer::Request;
        request->target = uri ? uri : "";
        return request;
    }

    // MHD calls this when a request ends, also when it was broken off, so the Request is freed on
    // both paths. A null context is harmless to delete.
    static void OnCompleted(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode)
    {
        delete static_cast<FakeGoogleServer::Request*>(*context);
        *context = nullptr;
    }

    // Supplies the body from the given position, or ends it with an error, which makes MHD drop
    // the connection.
    static ssize_t StreamBody(void* data, uint64_t position, char* buffer, size_t max)
    {
        auto* state = static_cast<StreamState*>(data);
        if (state->stall) {
            // Blocks this connection's own thread until the server is destroyed; the client gets
            // no byte of the body before that.
            state->server->WaitWhileStalled();
            return MHD_CONTENT_READER_END_WITH_ERROR;
        }
        // Half of the body, then the connection is dropped although more was announced.
        const size_t half = state->body.size() / 2;
        // With a body of 101 bytes, half is 50: the first 50 bytes are sent, and the call at
        // position 50 ends in the error although 101 were announced.
        if (position >= half)
            return MHD_CONTENT_READER_END_WITH_ERROR;
        const size_t count = std::min(max, size_t(half - position));
        std::memcpy(buffer, state->body.data() + position, count);
        return ssize_t(count);
    }

    // MHD calls this once the response is no longer referenced, so the state outlives the
    // streaming.
    static void FreeStream(void* data) { delete static_cast<StreamState*>(data); }
};

// The name must be given in lower case, as CollectValue stores it. A missing header and an empty
// one both return "".
std::string FakeGoogleServer::Request::Header(const std::string& lowerName) const
{
    const auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

FakeGoogleServer::FakeGoogleServer()
{
    // An empty certificate makes Start choose plain HTTP.
    Start(std::string(), std::string());
}

FakeGoogleServer::FakeGoogleServer(const TestCertificateAuthority& ca, const std::vector<std::string>& dnsNames)
{
    const TestCertificateAuthority::ServerIdentity identity = ca.IssueServer(dnsNames);
    Start(identity.certificatePem, identity.keyPem);
}

void FakeGoogleServer::Start(const std::string& certPem, const std::string& keyPem)
{
    m_tls = !certPem.empty();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system pick a free port, so servers running side by side don't collide. The
    // chosen port is read back below.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With a thread per connection, a stalled answer doesn't hold up other clients. MHD's own Date
    // header is switched off because Respond adds one from the test's clock, or none when a fault
    // asks for that.
    unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_SUPPRESS_DATE_NO_CLOCK;
    if (m_tls)
        flags |= MHD_USE_TLS;
    auto notify = &FakeServerCallbacks::OnCompleted;
    if (m_tls) {
        // The socket address takes precedence over the port argument of 0. The nullptr after each
        // callback is its unused closure argument, and MHD_OPTION_END must close the variadic
        // list.
        m_daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &FakeServerCallbacks::OnRequest, this,
                                    MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_NOTIFY_COMPLETED, notify, nullptr,
                                    MHD_OPTION_URI_LOG_CALLBACK, &FakeServerCallbacks::OnTarget, nullptr,
                                    MHD_OPTION_HTTPS_MEM_KEY, keyPem.c_str(), MHD_OPTION_HTTPS_MEM_CERT,
                                    certPem.c_str(), MHD_OPTION_END);
    } else {
        m_daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &FakeServerCallbacks::OnRequest, this,
                                    MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_NOTIFY_COMPLETED, notify, nullptr,
                                    MHD_OPTION_URI_LOG_CALLBACK, &FakeServerCallbacks::OnTarget, nullptr,
                                    MHD_OPTION_END);
    }
    // A throw here leaves the constructor, so the destructor never runs with a null daemon.
    if (!m_daemon)
        throw std::runtime_error("the fake Google server did not start");
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info ? info->port : 0;
}

// Wakes stalled answers before stopping the daemon. MHD_stop_daemon waits for the connection
// threads, so in the other order a thread in WaitWhileStalled would block it forever.
FakeGoogleServer::~FakeGoogleServer()
{
    {
        // The lock must be released before the daemon stops, since threads still finishing a
        // request need the same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stopped.notify_all();
    MHD_stop_daemon(m_daemon);
}

std::string FakeGoogleServer::BaseUrl() const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

// An empty code or refresh token switches off the grant that uses it; see TokenAnswer.
void FakeGoogleServer::SetTokenGrant(const std::string& code, const std::string& refreshToken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_code = code;
    m_refreshToken = refreshToken;
}

std::string FakeGoogleServer::CurrentAccessToken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accessToken;
}

void FakeGoogleServer::RequireBearer(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requireBearer = on;
}

// The path is matched whole and without a query, because Respond cuts the query off first. Setting
// a path again replaces its content.
void FakeGoogleServer::SetResource(const std::string& path, const std::string& body, const std::string& contentType)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resources[path] = {body, contentType};
}

// Each inner vector is one page and its strings are JSON texts, which Route inserts without
// quoting. Route names the pages after the first "page1", "page2" and so on.
void FakeGoogleServer::SetPagedList(const std::string& path, const std::string& listKey,
                                    const std::vector<std::vector<std::string>>& pages)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paged[path] = {listKey, pages};
}

// An empty etag or lastModified leaves out that header and turns off the matching 304 check.
void FakeGoogleServer::SetDownload(const std::string& path, const std::string& body, const std::string& etag,
                                   const std::string& lastModified, const std::string& contentType)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_downloads[path] = {body, etag, lastModified, contentType};
}

// Route asks this handler before the added ones. An empty handler clears it.
void FakeGoogleServer::SetHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

// Returns the number RemoveHandler takes. The handler must be callable, as Route checks just the
// one from SetHandler for emptiness.
int FakeGoogleServer::AddHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_addedHandlers[m_nextHandler] = std::move(handler);
    return m_nextHandler++;
}

// Handlers run under the mutex, so once this returns the handler is neither running nor called
// again, and what it captured may be destroyed. An unknown number changes nothing.
void FakeGoogleServer::RemoveHandler(int number)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_addedHandlers.erase(number);
}

// Faults are used first in, first out, one per request whatever its path, sign-in requests
// included.
void FakeGoogleServer::PushFault(const Fault& fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.push_back(fault);
}

// Builds Google's JSON error layout: the reason sits in the "errors" entry, while the message
// appears both there and at the top level.
std::string FakeGoogleServer::GoogleErrorBody(int status, const std::string& reason, const std::string& message)
{
    return "{\n \"error\": {\n  \"errors\": [\n   {\n    \"domain\": \"global\",\n    \"reason\": " + JsonText(reason) +
           ",\n    \"message\": " + JsonText(message) + "\n   }\n  ],\n  \"code\": " + std::to_string(status) +
           ",\n  \"message\": " + JsonText(message) + "\n }\n}\n";
}

void FakeGoogleServer::PushGoogleError(int status, const std::string& reason, const std::string& message)
{
    Fault fault;
    fault.status = status;
    fault.body = GoogleErrorBody(status, reason, message);
    PushFault(fault);
}

void FakeGoogleServer::PushRedirect(int status, const std::string& location)
{
    Fault fault;
    fault.status = status;
    fault.contentType = "text/html; charset=UTF-8";
    fault.body = "<HTML><BODY>Moved</BODY></HTML>";
    fault.headers.push_back({"Location", location});
    PushFault(fault);
}

size_t FakeGoogleServer::PendingFaults() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults.size();
}

// The clock is called with the mutex locked, from HttpDate. An empty function brings back the
// system time.
void FakeGoogleServer::SetClock(std::function<time_t()> clock)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = std::move(clock);
}

// Returns a copy, so a test can inspect it while further requests arrive. Requests answered by a
// fault are in it too.
std::vector<FakeGoogleServer::Request> FakeGoogleServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

size_t FakeGoogleServer::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

// The caller must hold the mutex, as m_clock is read here. The fixed English names keep the result
// independent of the locale, as HTTP requires: time 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
std::string FakeGoogleServer::HttpDate() const
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t now = m_clock ? m_clock() : time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
             kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

void FakeGoogleServer::WaitWhileStalled()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waiting releases the mutex, so other requests are still served. The condition covers
    // spurious wake-ups and a stop that was signalled before the wait began.
    m_stopped.wait(lock, [this] { return m_stopping; });
}

// Compares the whole header value exactly, so a token stops being accepted as soon as a newer one
// is granted.
bool FakeGoogleServer::BearerAccepted(const Request& request) const
{
    return !m_requireBearer || request.Header("authorization") == "Bearer " + m_accessToken;
}

// Grants a new access token for a valid code or refresh token, and answers 400 "invalid_grant"
// otherwise. The caller holds the mutex.
FakeGoogleServer::Answer FakeGoogleServer::TokenAnswer(const Request& request)
{
    const std::map<std::string, std::string> form = ParseForm(request.body);
    const auto field = [&form](const char* name) {
        const auto it = form.find(name);
        return it == form.end() ? std::string() : it->second;
    };
    const std::string grant = field("grant_type");
    // Without a stored challenge the verifier isn't checked. With one, its S256 value must equal
    // the challenge of the latest authorization request.
    const bool verified = m_codeChallenge.empty() || S256(field("code_verifier")) == m_codeChallenge;
    // The test for an empty stored code matters: without it, a request with no code would match
    // "". The code isn't used up by an exchange.
    const bool byCode = grant == "authorization_code" && !m_code.empty() && field("code") == m_code && verified;
    const bool byRefresh = grant == "refresh_token" && !m_refreshToken.empty() && field("refresh_token") == m_refreshToken;
    Answer answer;
    if (!byCode && !byRefresh) {
        answer.status = 400;
        answer.body = "{\n  \"error\": \"invalid_grant\",\n  \"error_description\": \"Bad Request\"\n}";
        return answer;
    }
    // The counter makes each token differ from the one before: after "ya29.fake-1" comes
    // "ya29.fake-2".
    m_accessToken = "ya29.fake-" + std::to_string(++m_tokenCount);
    answer.body = "{\n  \"access_token\": " + JsonText(m_accessToken) + ",\n  \"expires_in\": 3599,\n";
    // The refresh token is sent with a code exchange alone; a client that refreshes keeps the one
    // it has.
    if (byCode)
        answer.body += "  \"refresh_token\": " + JsonText(m_refreshToken) + ",\n";
    answer.body += "  \"scope\": \"https://www.googleapis.com/auth/calendar\",\n  \"token_type\": \"Bearer\"\n}";
    return answer;
}

// Answers the sign-in page at once with a redirect that carries the code or the refusal, as if the
// user had already decided.
FakeGoogleServer::Answer FakeGoogleServer::AuthorizationAnswer(const std::string& query)
{
    const std::map<std::string, std::string> args = ParseForm(query);
    const auto arg = [&args](const char* name) {
        const auto it = args.find(name);
        return it == args.end() ? std::string() : it->second;
    };
    Answer answer;
    const std::string redirect = arg("redirect_uri");
    if (redirect.empty() || arg("response_type") != "code") {
        answer.status = 400;
        answer.contentType = "text/html";
        answer.body = "<html><body>Error 400: invalid_request</body></html>";
        return answer;
    }
    // Any method other than "S256" clears the challenge, so one from an earlier sign-in can't
    // affect the next exchange.
    m_codeChallenge = arg("code_challenge_method") == "S256" ? arg("code_challenge") : std::string();
    // Tests for presence rather than content, so an empty state is still sent back.
    const std::string state = args.count("state") ? "&state=" + FormEncode(arg("state")) : std::string();
    // "app:/cb" with code "c1" and state "x y" becomes "app:/cb?code=c1&state=x%20y". If the
    // redirect already has a "?", the code follows an "&" instead.
    const std::string location = redirect + (redirect.find('?') == std::string::npos ? "?" : "&") +
                                 (m_authorizationRefused ? "error=access_denied" : "code=" + FormEncode(m_code)) + state;
    answer.status = 302;
    answer.contentType = "text/html";
    answer.headers.push_back({"Location", location});
    return answer;
}

FakeGoogleServer::Answer FakeGoogleServer::RevocationAnswer(const Request& request)
{
    const std::map<std::string, std::string> form = ParseForm(request.body);
    Answer answer;
    const auto it = form.find("token");
    if (it == form.end() || it->second.empty()) {
        answer.status = 400;
        answer.body = "{\n  \"error\": \"invalid_request\"\n}";
        return answer;
    }
    m_revoked.push_back(it->second);
    // Clearing the refresh token makes later refresh grants fail, because TokenAnswer refuses an
    // empty one. Other tokens are just recorded.
    if (it->second == m_refreshToken)
        m_refreshToken.clear();
    answer.body = "{}";
    return answer;
}

void FakeGoogleServer::SetAuthorizationRefused(bool refused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_authorizationRefused = refused;
}

std::string FakeGoogleServer::LastCodeChallenge() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_codeChallenge;
}

std::vector<std::string> FakeGoogleServer::RevokedTokens() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_revoked;
}

// Picks the answer by the first match: sign-in endpoints, bearer check, handlers, fixed resources,
// paged lists, downloads, then 404. So a handler can override a resource on the same path. The
// caller must hold the mutex.
FakeGoogleServer::Answer FakeGoogleServer::Route(const Request& request, const std::string& path,
                                                 const std::string& query)
{
    if (path == kAuthorizationPath && request.method == "GET")
        return AuthorizationAnswer(query);
    if (path == kRevocationPath && request.method == "POST")
        return RevocationAnswer(request);
    if (path == kTokenPath && request.method == "POST")
        return TokenAnswer(request);
    Answer answer;
    // Placed after the sign-in endpoints, which a client must reach before it has a token.
    if (!BearerAccepted(request)) {
        answer.status = 401;
        answer.body = GoogleErrorBody(401, "authError", "Invalid Credentials");
        answer.headers.push_back({"WWW-Authenticate", "Bearer realm=\"https://accounts.google.com/\", error=\"invalid_token\""});
        return answer;
    }
    // Pointers suffice because the mutex keeps the handlers from being changed or removed during
    // the loop.
    std::vector<const Handler*> handlers;
    if (m_handler)
        handlers.push_back(&m_handler);
    for (const auto& added : m_addedHandlers)
        handlers.push_back(&added.second);
    for (const Handler* handler : handlers) {
        // A fresh Reply per handler, so one that declines leaves nothing behind for the next.
        Reply reply;
        if ((*handler)(request, path, reply)) {
            answer.status = reply.status;
            answer.body = reply.body;
            answer.contentType = reply.contentType;
            answer.headers = reply.headers;
            return answer;
        }
    }
    if (const auto it = m_resources.find(path); it != m_resources.end()) {
        answer.body = it->second.first;
        answer.contentType = it->second.second;
        return answer;
    }
    if (const auto it = m_paged.find(path); it != m_paged.end()) {
        const std::string& key = it->second.first;
        const auto& pages = it->second.second;
        size_t index = 0;
        const std::map<std::string, std::string> args = ParseForm(query);
        if (const auto token = args.find("pageToken"); token != args.end()) {
            // The page count serves as the mark for an unknown token. With three pages, "page2"
            // gives index 2, while "page0" or "page7" stay at 3 and get the 400 below.
            index = pages.size();
            for (size_t i = 1; i < pages.size(); ++i)
                if (token->second == "page" + std::to_string(i))
                    index = i;
        }
        // A list with no pages has index 0 equal to its size; the exception lets it answer with an
        // empty array instead of an error.
        if (index >= pages.size() && !(index == 0 && pages.empty())) {
            answer.status = 400;
            answer.body = GoogleErrorBody(400, "invalid", "Invalid page token value.");
            return answer;
        }
        answer.body = "{\n \"kind\": \"fake#list\",\n \"etag\": \"\\\"p" + std::to_string(index) + "\\\"\",\n";
        // The last page carries no token, which tells the client to stop.
        if (index + 1 < pages.size())
            answer.body += " \"nextPageToken\": \"page" + std::to_string(index + 1) + "\",\n";
        answer.body += " " + JsonText(key) + ": [";
        if (!pages.empty())
            for (size_t i = 0; i < pages[index].size(); ++i)
                answer.body += (i ? ",\n  " : "\n  ") + pages[index][i];
        answer.body += "\n ]\n}\n";
        return answer;
    }
    if (const auto it = m_downloads.find(path); it != m_downloads.end()) {
        const Download& download = it->second;
        const std::string noneMatch = request.Header("if-none-match");
        const std::string modifiedSince = request.Header("if-modified-since");
        // If-None-Match takes precedence over If-Modified-Since, as in HTTP. Both are compared as
        // text, so a later date than the stored one doesn't count as unchanged.
        const bool unchanged = !noneMatch.empty() ? (!download.etag.empty() && noneMatch == download.etag)
                                                  : (!download.lastModified.empty() && modifiedSince == download.lastModified);
        if (!download.etag.empty())
            answer.headers.push_back({"ETag", download.etag});
        if (!download.lastModified.empty())
            answer.headers.push_back({"Last-Modified", download.lastModified});
        answer.contentType = download.contentType;
        if (unchanged)
            answer.status = 304;
        else
            answer.body = download.body;
        return answer;
    }
    answer.status = 404;
    answer.body = GoogleErrorBody(404, "notFound", "Not Found");
    return answer;
}

// Completes the request, decides the answer under the mutex, then builds and queues the response
// without it.
int FakeGoogleServer::Respond(MHD_Connection* connection, Request& request)
{
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &CollectValue, &request);
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &CollectArgument, &request.query);
    // A request to a proxy names the whole address; the resource is its path.
    std::string path = request.url;
    if (path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0) {
        const size_t slash = path.find('/', path.find("//") + 2);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    if (const size_t q = path.find('?'); q != std::string::npos)
        path.resize(q);

    Answer answer;
    std::string date;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before faults and routing, so handlers and tests see this request counted
        // whatever the answer is.
        m_requests.push_back(request);
        Fault fault;
        const bool faulted = !m_faults.empty();
        if (faulted) {
            fault = m_faults.front();
            m_faults.pop_front();
        }
        // A fault with a status replaces Route, so the request has no effect on the server's
        // state. With status 0 the request is carried out normally and the flags below alone
        // change how its answer is sent.
        if (faulted && fault.status != 0) {
            answer.status = fault.status;
            answer.body = fault.body;
            answer.contentType = fault.contentType;
            answer.headers = fault.headers;
        } else {
            answer = Route(request, path, request.query);
        }
        answer.noDate = fault.noDate;
        answer.stall = fault.stall;
        answer.cut = fault.cutMidBody;
        date = HttpDate();
    }

    MHD_Response* response;
    if (answer.stall || answer.cut) {
        auto* state = new StreamState{this, answer.body, answer.stall};
        // The full body size is announced, which lets the client notice that a stalled or cut
        // answer is incomplete. MHD frees the state through FreeStream.
        response = MHD_create_response_from_callback(answer.body.size(), 1024, &FakeServerCallbacks::StreamBody,
                                                     state, &FakeServerCallbacks::FreeStream);
    } else {
        // MHD must copy the body, because the local Answer ends before sending is finished.
        response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(), MHD_RESPMEM_MUST_COPY);
    }
    if (!answer.contentType.empty() && answer.status != 304)
        MHD_add_response_header(response, "Content-Type", answer.contentType.c_str());
    if (!answer.noDate)
        MHD_add_response_header(response, "Date", date.c_str());
    for (const auto& [name, value] : answer.headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    const MHD_Result queued = MHD_queue_response(connection, unsigned(answer.status), response);
    // Drops this function's reference. The queued response keeps its own until it has been sent,
    // so this is right whether or not queueing worked.
    MHD_destroy_response(response);
    return queued == MHD_YES;
}

} // namespace testsupport
