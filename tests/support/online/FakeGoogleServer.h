// FakeGoogleServer: a stand-in for Google's OAuth 2.0 token endpoint and APIs (and for any web server
// the program downloads from) on 127.0.0.1, an ephemeral port, over plain HTTP or TLS with a
// certificate of a CA made when the test runs. It speaks the real wire format: form-encoded token
// requests answered with JSON tokens, JSON resources split into pages by "pageToken", Google's JSON
// error bodies, downloads with ETag and Last-Modified answered 304 when unchanged. Tests queue faults
// that the next requests receive in order, read the log of the requests it saw, and may set the clock
// its Date header comes from. Any request may also arrive in proxy form (an absolute address), so the
// server stands in for a proxy too.
#pragma once

#include <condition_variable>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

namespace testsupport {

class TestCertificateAuthority;

class FakeGoogleServer {
public:
    struct Request {
        std::string method;
        std::string url;      // as received: a path, or an absolute address when sent to a proxy
        std::string query;    // the decoded arguments as "name=value&..." in the order received
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
        std::string target;   // the request target as sent: path and query, still percent-encoded
        std::string Header(const std::string& lowerName) const;
    };

    // What a handler answers for a resource request (after the bearer check).
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json; charset=UTF-8";
        std::vector<std::pair<std::string, std::string>> headers;
    };
    // A handler sees every resource request first (path decoded, without query); true when it answered.
    // It runs under the server's lock: it must not call back into the server.
    using Handler = std::function<bool(const Request& request, const std::string& path, Reply& reply)>;
    void SetHandler(Handler handler);
    // Handlers beside the one of SetHandler, asked after it in the order added, so that fakes of
    // several APIs can serve one server. The number removes the handler again.
    int AddHandler(Handler handler);
    void RemoveHandler(int number);

    // An answer that replaces the next request's normal one. status 0 keeps the normal answer and
    // applies only the transport faults (noDate, stall, cut).
    struct Fault {
        int status = 0;
        std::string body;
        std::string contentType = "application/json; charset=UTF-8";
        std::vector<std::pair<std::string, std::string>> headers;
        bool noDate = false;      // no Date header line
        bool stall = false;       // headers sent, then the body never comes (until the server stops)
        bool cutMidBody = false;  // half of the body, then the connection is closed
    };

    // Plain HTTP.
    FakeGoogleServer();
    // TLS with a certificate of ca for the names given (and 127.0.0.1).
    FakeGoogleServer(const TestCertificateAuthority& ca, const std::vector<std::string>& dnsNames);
    ~FakeGoogleServer();
    FakeGoogleServer(const FakeGoogleServer&) = delete;
    FakeGoogleServer& operator=(const FakeGoogleServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" or "https://..." when serving TLS.
    std::string BaseUrl() const;
    std::string Url(const std::string& path) const { return BaseUrl() + path; }

    // The token endpoint ("/o/oauth2/token"): an authorization code equal to code is traded for
    // refreshToken and a fresh access token; a grant with refreshToken yields the next access token.
    // Anything else is answered 400 {"error": "invalid_grant"}. Access tokens are "ya29.fake-<n>".
    void SetTokenGrant(const std::string& code, const std::string& refreshToken);
    // The authorization endpoint ("/o/oauth2/auth"), as a browser meets it after the user's choice: a
    // 302 to the request's redirect_uri with "code" (the code of SetTokenGrant) and the request's
    // "state", or, once the user is set to refuse, with "error=access_denied" and the state. A request
    // that carried a PKCE challenge (S256) makes the token endpoint demand its verifier with that code.
    void SetAuthorizationRefused(bool refused);
    // The challenge of the last authorization request ("" before any).
    std::string LastCodeChallenge() const;
    // The revocation endpoint ("/o/oauth2/revoke"): every token posted there, in order; a revoked
    // refresh token is refused by the token endpoint from then on.
    std::vector<std::string> RevokedTokens() const;
    // The access token issued last (empty before any).
    std::string CurrentAccessToken() const;
    // When on, every resource request without "Authorization: Bearer <current token>" is answered
    // 401 with a WWW-Authenticate challenge and Google's JSON error.
    void RequireBearer(bool on);

    // A resource served as it is.
    void SetResource(const std::string& path, const std::string& body,
                     const std::string& contentType = "application/json; charset=UTF-8");
    // A JSON list of pages: page i holds the items of pages[i] under listKey and, except the last,
    // "nextPageToken": "page<i+1>"; the page is picked by the "pageToken" argument.
    void SetPagedList(const std::string& path, const std::string& listKey,
                      const std::vector<std::vector<std::string>>& pages);
    // A download with validators: answered 304 when If-None-Match equals the ETag or, without
    // If-None-Match, when If-Modified-Since equals lastModified. Empty validators are not sent.
    void SetDownload(const std::string& path, const std::string& body, const std::string& etag,
                     const std::string& lastModified, const std::string& contentType = "text/calendar");

    void PushFault(const Fault& fault);
    // Shorthands: a Google JSON error ({"error": {"errors": [{"reason", "message"}], "code", "message"}}).
    void PushGoogleError(int status, const std::string& reason, const std::string& message = "");
    static std::string GoogleErrorBody(int status, const std::string& reason, const std::string& message);
    // A redirect to location.
    void PushRedirect(int status, const std::string& location);
    size_t PendingFaults() const;

    // The clock the Date header is taken from (default: the system's).
    void SetClock(std::function<time_t()> clock);

    std::vector<Request> Requests() const;
    size_t RequestCount() const;

private:
    struct Download {
        std::string body, etag, lastModified, contentType;
    };
    struct Answer;

    void Start(const std::string& certPem, const std::string& keyPem);
    friend struct FakeServerCallbacks;
    int Respond(MHD_Connection* connection, Request& request);
    Answer Route(const Request& request, const std::string& path, const std::string& query);
    Answer TokenAnswer(const Request& request);
    Answer AuthorizationAnswer(const std::string& query);
    Answer RevocationAnswer(const Request& request);
    bool BearerAccepted(const Request& request) const;
    std::string HttpDate() const;
    void WaitWhileStalled();

    MHD_Daemon* m_daemon = nullptr;
    int m_port = 0;
    bool m_tls = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::map<std::string, std::pair<std::string, std::string>> m_resources;  // body, content type
    std::map<std::string, std::pair<std::string, std::vector<std::vector<std::string>>>> m_paged;
    std::map<std::string, Download> m_downloads;
    std::deque<Fault> m_faults;
    std::vector<Request> m_requests;
    std::function<time_t()> m_clock;
    std::string m_code, m_refreshToken, m_accessToken;
    int m_tokenCount = 0;
    bool m_requireBearer = false;
    bool m_authorizationRefused = false;
    std::string m_codeChallenge;
    std::vector<std::string> m_revoked;
    Handler m_handler;
    std::map<int, Handler> m_addedHandlers;
    int m_nextHandler = 1;
};

} // namespace testsupport
