/*
 * Drives the Google service client against a fake HTTP server on the loopback and checks what it
 * sends, how long it would wait and which result it returns. Faults queued on the server are taken
 * one per request in order, and once the queue is empty the registered resources answer. Retry
 * waits land in a vector through a hook, so a test reads the back-off instead of sitting through
 * it. The same approach covers token renewal, code exchange, clock comparison, redirects and
 * proxies. The last tests check that secrets stay out of the logs and how the redaction rewrites
 * text.
 */
#include "core/log/ResultCodesSync.h"
#include "online/CServiceGCal.h"
#include "online/GoogleEndpoints.h"
#include "online/LogRedaction.h"
#include "platform/dates/Clock.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "support/net/LocalHttpServer.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "support/online/TestCertificateAuthority.h"
#include "online/OnlineTestSupport.h"

#include <gtest/gtest.h>

using testsupport::FakeGoogleServer;
using namespace httpresult;

namespace {

// A Google service whose back-off waits are recorded instead of slept, with no random part.
struct GoogleService : CServiceGCal {
    std::vector<DWORD> sleeps;
    // The sleep hook captures this, so an instance must stay where it was built: a copy would go
    // on recording into the first object's vector. The access token set here is one the fake
    // server did not issue, so a server that requires a bearer rejects it and forces a refresh.
    GoogleService()
    {
        EnsureHandle();
        RetryHooks().sleep = [this](DWORD ms) { sleeps.push_back(ms); };
        RetryHooks().random = [] { return 0; };
        TransportOptions().lowSpeedSeconds = 1;
        SetTokens(u"user@example.com", u"ya29.stale", u"1//refresh-secret");
    }
};

// Counts over the server's whole history, so a test that shares one server between cases has to
// subtract the count taken before its own call.
size_t TokenRequests(const FakeGoogleServer& server)
{
    size_t count = 0;
    for (const auto& request : server.Requests())
        count += request.url == "/o/oauth2/token";
    return count;
}

// Fixes the platform clock (so the service's local time) at an instant; restores it at the end.
struct FixedClock {
    time_t unix;
    explicit FixedClock(time_t at) : unix(at)
    {
        // File times run in units of 100 nanoseconds, hence 10,000,000 per second. The cast comes
        // before the multiplication so the product is computed in 64 bits even where time_t is
        // narrower. The lambda holds its own copy of the instant.
        platform::SetTestClock([at] { return platform::kFileTimeUnixEpoch + int64_t(at) * 10000000; });
    }
    ~FixedClock() { platform::SetTestClock({}); }
};

} // namespace

// Each case queues a number of error replies and lists the waits they should cause. Five rate
// limit errors give waits of 1, 2, 4, 8 and 16 seconds and the sixth request succeeds; a sixth
// error ends the call with no further wait. Server errors start at 2 seconds and give up after the
// third answer, and the last two cases are not retried.
TEST(ServiceGCal, BackOffFollowsTheResultKind)
{
    const struct {
        const char* what;
        int status;
        const char* reason;
        int failures;
        HRESULT result;
        std::vector<DWORD> sleeps;
    } cases[] = {
        {"rate limit, sixth try succeeds", 403, "rateLimitExceeded", 5, S_OK, {1000, 2000, 4000, 8000, 16000}},
        {"rate limit, six answers", 403, "rateLimitExceeded", 6, QRVN_E_GOOGLE_RATE_LIMIT, {1000, 2000, 4000, 8000, 16000}},
        {"quota", 403, "quotaExceeded", 6, QRVN_E_GOOGLE_QUOTA, {1000, 2000, 4000, 8000, 16000}},
        {"backend error", 503, "backendError", 3, QRVN_E_GOOGLE_SERVICE_UNAVAILABLE, {2000, 4000}},
        {"internal failure", 500, "internal_failure", 3, QRVN_E_GOOGLE_INTERNAL_FAILURE, {2000, 4000}},
        {"People's 429", 429, "RESOURCE_EXHAUSTED", 1, S_OK, {1000}},
        {"too long ago", 410, "updatedMinTooLongAgo", 1, QRVN_E_GOOGLE_UPDATED_MIN_TOO_OLD, {}},
        {"unknown", 403, "forbidden", 1, QRVN_E_GOOGLE_FORBIDDEN, {}},
    };
    FakeGoogleServer server;
    server.SetResource("/calendar/v3/users/me/calendarList", "{\"items\": []}");
    for (const auto& c : cases) {
        GoogleService service;
        // The server outlives the cases, so its request count is compared as a difference.
        const size_t before = server.RequestCount();
        for (int i = 0; i < c.failures; ++i)
            server.PushGoogleError(c.status, c.reason);
        const auto out = onlinetest::Send(service, "GET", server.Url("/calendar/v3/users/me/calendarList"));
        EXPECT_EQ(out.result, c.result) << c.what;
        EXPECT_EQ(service.sleeps, c.sleeps) << c.what;
        // Every wait is followed by exactly one more request: five waits mean six requests, and no
        // waits mean one.
        EXPECT_EQ(server.RequestCount() - before, c.sleeps.size() + 1) << c.what;
        EXPECT_EQ(server.PendingFaults(), 0u) << c.what;
        // Runs only when a case left faults queued. It uses them up so that one failing case does
        // not feed its errors to the next.
        while (server.PendingFaults())
            onlinetest::Send(service, "GET", server.Url("/"));
    }
}

TEST(ServiceGCal, RandomPartIsAddedToEachWait)
{
    FakeGoogleServer server;
    server.PushGoogleError(403, "rateLimitExceeded");
    server.PushGoogleError(403, "rateLimitExceeded");
    GoogleService service;
    int draws = 0;
    // The waits are the doubling base plus the draw modulo 1000. The first draw is 1999, giving
    // 1000 + 999, and the second is 2000, giving 2000 + 0. This replaces the zero hook set by the
    // constructor, so it has to come after it.
    service.RetryHooks().random = [&draws] { return 1999 + draws++; };   // 999, then 0 after "% 1000"
    onlinetest::Send(service, "GET", server.Url("/x"));
    EXPECT_EQ(service.sleeps, (std::vector<DWORD>{1000 + 999, 2000 + 0}));
}

// The header is in seconds and the waits are in milliseconds, so 7 becomes 7000 and takes the
// place of the usual first wait of 1000. The second value, 86400, is cut to 120000, two minutes.
TEST(ServiceGCal, RetryAfterIsHonoured)
{
    FakeGoogleServer server;
    FakeGoogleServer::Fault fault;
    fault.status = 429;
    fault.body = FakeGoogleServer::GoogleErrorBody(429, "RESOURCE_EXHAUSTED", "Quota exceeded");
    fault.headers = {{"Retry-After", "7"}};
    server.PushFault(fault);
    fault.headers = {{"Retry-After", "86400"}};   // not waited for a day
    server.PushFault(fault);
    GoogleService service;
    // With both faults used up, the third request reaches a path nobody registered. That answer is
    // not retried, which is why there are two waits and not three.
    EXPECT_EQ(onlinetest::Send(service, "GET", server.Url("/x")).result, QRVN_E_GOOGLE_NOT_FOUND);
    EXPECT_EQ(service.sleeps, (std::vector<DWORD>{7000, 120000}));
}

TEST(ServiceGCal, NoConnectionIsTriedThreeTimes)
{
    GoogleService service;
    // Nothing listens on this port, so the connection fails before any HTTP reply exists. The
    // status word then carries a value far above any HTTP status code.
    const auto out = onlinetest::Send(service, "GET",
                                      "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()) + "/");
    EXPECT_EQ(out.result, QRVN_E_NO_CONNECTION);
    EXPECT_EQ(out.status, 0x07000000u);
    // Three attempts have two waits between them; the last failure is not followed by one.
    EXPECT_EQ(service.sleeps, (std::vector<DWORD>{1000, 2000}));
}

// A server may have created the event before its error reply went out, so repeating the POST could
// create it twice. The same 503 on a GET is retried, as the back-off test shows.
TEST(ServiceGCal, CreatingPostIsNotSentAgainAfterServerError)
{
    FakeGoogleServer server;
    server.PushGoogleError(503, "backendError");
    server.PushGoogleError(500, "backendError");
    GoogleService service;
    // The expected results follow the order in which the two errors were queued above.
    for (const HRESULT expected : {QRVN_E_GOOGLE_SERVICE_UNAVAILABLE, QRVN_E_GOOGLE_BACKEND_ERROR}) {
        const size_t before = server.RequestCount();
        const auto out = onlinetest::Send(service, "POST", server.Url("/calendar/v3/calendars/x/events"), "{}");
        EXPECT_EQ(out.result, expected);
        EXPECT_EQ(server.RequestCount() - before, 1u);
    }
    FakeGoogleServer::Fault cut;
    // The reply breaks off after the server has received the request, so the client cannot know
    // whether the event was created. The call has to fail without a second attempt.
    cut.cutMidBody = true;
    server.PushFault(cut);
    const size_t before = server.RequestCount();
    EXPECT_EQ(onlinetest::Send(service, "POST", server.Url("/calendar/v3/calendars/x/events"), "{}").result,
              QRVN_E_HTTP_TRANSPORT);
    EXPECT_EQ(server.RequestCount() - before, 1u);
    // One service made all three calls, so an empty vector covers the two error replies and the
    // cut one.
    EXPECT_TRUE(service.sleeps.empty());
}

// The first part follows a successful renewal: rejected request, token request, repeated request
// with the new token. The cases after it check that a single call starts no more than one refresh,
// whether the repeat is rejected or the refresh itself fails.
TEST(ServiceGCal, RejectedTokenIsRenewedOnce)
{
    FakeGoogleServer server;
    // Sends the token request to the fake server as well. It is declared after the server so that
    // it is destroyed first.
    testsupport::ScopedGoogleEndpoints endpoints(server);
    // The refresh token given here must equal the one the service was built with, or the renewal
    // would be refused.
    server.SetTokenGrant("code-1", "1//refresh-secret");
    server.SetResource("/calendar/v3/users/me/calendarList", "{\"items\": []}");
    server.RequireBearer(true);
    {
        GoogleService service;
        const auto out = onlinetest::Send(service, "GET", server.Url("/calendar/v3/users/me/calendarList"));
        EXPECT_EQ(out.result, S_OK);
        EXPECT_EQ(TokenRequests(server), 1u);
        EXPECT_TRUE(service.m_tokensRenewed);
        // A renewal replaces the access token and leaves the account and the refresh token as they
        // were.
        CString account, access, refresh;
        service.GetTokens(account, access, refresh);
        EXPECT_EQ(access, CString(server.CurrentAccessToken().c_str()));
        EXPECT_EQ(refresh, u"1//refresh-secret");
        EXPECT_EQ(account, u"user@example.com");
        const auto last = server.Requests().back();
        EXPECT_EQ(last.Header("authorization"), "Bearer " + server.CurrentAccessToken());
    }
    // From here on a 401 comes only from the queue, so each case decides exactly which request is
    // rejected.
    server.RequireBearer(false);
    FakeGoogleServer::Fault rejected;
    rejected.status = 401;
    rejected.body = FakeGoogleServer::GoogleErrorBody(401, "authError", "Invalid Credentials");
    // The challenge header is what makes the client try a refresh; a 401 without it ends the call,
    // as the log test relies on.
    rejected.headers = {{"WWW-Authenticate", "Bearer realm=\"x\", error=\"invalid_token\""}};
    const struct {
        const char* what;
        int faults;   // 401 answers queued; the token request takes the second one
        HRESULT result;
    } cases[] = {
        {"two rejections, one refresh", 3, QRVN_E_GOOGLE_TOKEN_REJECTED},
        {"refresh answered 401 starts none", 2, QRVN_E_GOOGLE_TOKEN_REJECTED},
    };
    for (const auto& c : cases) {
        GoogleService service;
        const size_t tokensBefore = TokenRequests(server);
        if (c.faults == 3) {
            // Three requests use three entries: the GET gets 401, the token request gets the empty
            // fault, and the repeated GET gets 401 again. A second refresh would show up as an
            // extra token request.
            server.PushFault(rejected);   // the request
            // the refresh succeeds (no fault), then the retried request is rejected again
            server.PushFault(FakeGoogleServer::Fault{});
            server.PushFault(rejected);
        } else {
            server.PushFault(rejected);
            // The GET takes the first 401 and the token request the second. The GET is not
            // repeated, because there is no new token to send with it.
            server.PushFault(rejected);   // the token request itself
        }
        const auto out = onlinetest::Send(service, "GET", server.Url("/calendar/v3/users/me/calendarList"));
        EXPECT_EQ(out.result, c.result) << c.what;
        EXPECT_EQ(TokenRequests(server) - tokensBefore, 1u) << c.what;
        // An empty queue shows that the expected requests were really made and the call did not
        // stop early.
        EXPECT_EQ(server.PendingFaults(), 0u) << c.what;
    }
}

TEST(ServiceGCal, CodeExchangeStoresBothTokensOrNothing)
{
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints(server);
    // The code contains a slash, a plus and an equals sign on purpose. Sent raw in a form body,
    // the plus would be read as a space, so the encoding is checked further down.
    server.SetTokenGrant("4/code+with/odd=chars", "1//new-refresh");
    {
        GoogleService service;
        ASSERT_EQ(service.ExchangeAuthorizationCode("4/code+with/odd=chars", "http://127.0.0.1:5000/cb"), S_OK);
        CString account, access, refresh;
        service.GetTokens(account, access, refresh);
        // The exchange clears the account set by the constructor, so the earlier address is not
        // left attached to tokens that may belong to someone else.
        EXPECT_TRUE(account.IsEmpty());
        EXPECT_EQ(access, CString(server.CurrentAccessToken().c_str()));
        EXPECT_EQ(refresh, u"1//new-refresh");
        const std::string body = server.Requests().back().body;
        // The ampersands in the searched text mark where a field ends, so a value with extra
        // characters after it would not match.
        EXPECT_NE(body.find("code=4%2Fcode%2Bwith%2Fodd%3Dchars&"), std::string::npos) << body;
        EXPECT_NE(body.find("&redirect_uri=http%3A%2F%2F127.0.0.1%3A5000%2Fcb&"), std::string::npos) << body;
        EXPECT_NE(body.find("&client_id=304918277563-k7wq2xz9rt4vbn8mh3ps6jd1fc0ylg5e.apps.googleusercontent.com&"),
                  std::string::npos);
    }
    const struct {
        const char* what;
        int status;
        std::string body;
        std::string contentType;
        HRESULT result;
    } cases[] = {
        {"no refresh token", 200, "{\"access_token\": \"ya29.only\"}", "application/json", QRVN_E_GOOGLE_GRANT_NEEDED},
        {"not JSON", 200, "{\"access_token\": ", "application/json", QRVN_E_GOOGLE_GRANT_NEEDED},
        {"not a JSON answer", 200, "access_token=x&refresh_token=y", "text/plain", QRVN_E_GOOGLE_GRANT_NEEDED},
        {"refused code", 400, "{\"error\": \"invalid_grant\"}", "application/json", QRVN_E_GOOGLE_INVALID_GRANT},
    };
    for (const auto& c : cases) {
        GoogleService service;
        FakeGoogleServer::Fault fault;
        fault.status = c.status;
        fault.body = c.body;
        fault.contentType = c.contentType;
        server.PushFault(fault);
        EXPECT_EQ(service.ExchangeAuthorizationCode("c", "http://127.0.0.1:5000/cb"), c.result) << c.what;
        CString account, access, refresh;
        service.GetTokens(account, access, refresh);
        // The old tokens must survive a failed exchange, and the renewed flag must stay clear, so
        // half a grant is never mistaken for a new one.
        EXPECT_EQ(access, u"ya29.stale") << c.what;
        EXPECT_EQ(refresh, u"1//refresh-secret") << c.what;
        EXPECT_FALSE(service.m_tokensRenewed) << c.what;
    }
}

// The limit is the same in both directions: 359 seconds, five whole minutes and a remainder, still
// passes, while 360 fails. Both clocks are under the test's control, so the difference is exact.
TEST(ServiceGCal, ClockMoreThanFiveMinutesAwayFails)
{
    FakeGoogleServer server;
    server.SetResource("/x", "{}");
    const FixedClock clock(1700000000);
    const struct {
        long offset;
        const char* host;
        HRESULT result;
    } cases[] = {
        {360, "127.0.0.1", QRVN_E_CLOCK_SKEW}, {-360, "127.0.0.1", QRVN_E_CLOCK_SKEW}, {359, "127.0.0.1", S_OK},
        {-359, "127.0.0.1", S_OK}, {3600, "lh3.googleusercontent.com", S_OK},   // stored content is never checked
    };
    for (const auto& c : cases) {
        server.SetClock([&clock, &c] { return clock.unix + c.offset; });
        GoogleService service;
        const std::string port = std::to_string(server.Port());
        // An entry of the form host:port:address makes the client connect to the loopback while
        // still treating the request as one for the named host. That lets the exempt host name be
        // tested without leaving the machine.
        service.TransportOptions().resolve = {std::string(c.host) + ":" + port + ":127.0.0.1"};
        const auto out = onlinetest::Send(service, "GET", "http://" + std::string(c.host) + ":" + port + "/x");
        EXPECT_EQ(out.result, c.result) << c.offset << " " << c.host;
    }
    // Only the Google service compares clocks, and only for reading verbs.
    server.SetClock([&clock] { return clock.unix + 3600; });
    GoogleService google;
    EXPECT_EQ(onlinetest::Send(google, "POST", server.Url("/x"), "{}").result, S_OK);
    CServiceBase plain;
    plain.EnsureHandle();
    EXPECT_EQ(onlinetest::Send(plain, "GET", server.Url("/x")).result, S_OK);
}

TEST(ServiceGCal, BearerTokenStaysOnItsHostAndOffPlainRemoteHttp)
{
    FakeGoogleServer server;
    server.SetResource("/there", "arrived");
    GoogleService service;
    // Same server, another host name: a redirect there leaves the token behind.
    server.PushRedirect(302, "http://localhost:" + std::to_string(server.Port()) + "/there");
    ASSERT_EQ(onlinetest::Send(service, "GET", server.Url("/here")).result, S_OK);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Header("authorization"), "Bearer ya29.stale");
    EXPECT_EQ(requests[1].Header("authorization"), "");

    // Through a proxy to a remote host over plain http: no token; the proxy sees the whole address.
    service.SetProxy(1, CString(server.BaseUrl().c_str()), u"", u"", u"", u"");
    // Names under .invalid do not resolve, so a successful answer can only have come through the
    // proxy.
    ASSERT_EQ(onlinetest::Send(service, "GET", "http://calendar.invalid/there").result, S_OK);
    const auto proxied = server.Requests().back();
    // A client talking to a proxy puts the full address in the request line instead of just the
    // path.
    EXPECT_EQ(proxied.url, "http://calendar.invalid/there");
    EXPECT_EQ(proxied.Header("authorization"), "");
    EXPECT_EQ(proxied.Header("user-agent"), "VelmoorSoftware-Quorvane-v4.1.0.0r");
}

TEST(ServiceGCal, BearerTokenDoesNotFollowARedirectFromHttpsToHttp)
{
    testsupport::TempDir dir;
    testsupport::TestCertificateAuthority ca(dir.Path());
    FakeGoogleServer secure(ca, {});
    FakeGoogleServer plain;
    plain.SetResource("/there", "arrived");
    GoogleService service;
    // Without this authority the client would refuse the test certificate and never get as far as
    // the redirect.
    service.TransportOptions().caFile = ca.CaFile();
    // The same host, the scheme dropped: what the token would travel over is readable on the way.
    secure.PushRedirect(302, plain.Url("/there"));
    ASSERT_EQ(onlinetest::Send(service, "GET", secure.Url("/here")).result, S_OK);
    ASSERT_EQ(secure.RequestCount(), 1u);
    EXPECT_EQ(secure.Requests()[0].Header("authorization"), "Bearer ya29.stale");
    ASSERT_EQ(plain.RequestCount(), 1u);
    EXPECT_EQ(plain.Requests()[0].Header("authorization"), "");
}

TEST(ServiceGCal, ProxyComesFromTheEnvironmentAndBypassListGoesDirect)
{
    // A temporary home keeps the settings of whoever runs the tests from deciding the proxy.
    testsupport::TempHome home;
    FakeGoogleServer server;
    server.SetResource("/feed.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", "text/calendar");
    testsupport::ScopedEnv httpProxy("http_proxy", server.BaseUrl());
    // The upper-case variants are unset so that values from the surrounding environment cannot
    // interfere.
    testsupport::ScopedEnv upperProxy("HTTP_PROXY", std::nullopt);
    testsupport::ScopedEnv noProxy("no_proxy", "direct.invalid,127.0.0.1");
    testsupport::ScopedEnv upperNoProxy("NO_PROXY", std::nullopt);
    CServiceBase service;
    // The environment has to be in place before this call, since the proxy mode is checked right
    // after the setup.
    service.LoadSettings();
    service.EnsureHandle();
    service.BuildUserAgent();
    EXPECT_NE(service.GetProxyMode(), 0);
    ASSERT_EQ(onlinetest::Send(service, "GET", "http://webcal.invalid/feed.ics").result, S_OK);
    EXPECT_EQ(server.Requests().back().url, "http://webcal.invalid/feed.ics");
    ASSERT_EQ(onlinetest::Send(service, "GET", server.Url("/feed.ics")).result, S_OK);
    EXPECT_EQ(server.Requests().back().url, "/feed.ics");
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST(ServiceGCal, AddressesFollowTheEndpointTableAndSecureFlag)
{
    EXPECT_EQ(CServiceGCal::GetCalendarApiBase(true), "https://www.googleapis.com/calendar/v3");
    EXPECT_EQ(CServiceGCal::GetTasksApiBase(false), "http://www.googleapis.com/tasks/v1");
    EXPECT_EQ(CServiceGCal::GetPeopleApiBase(true), "https://people.googleapis.com/v1/");
    CServiceGCal service;
    // Clearing the flag switches the API addresses to http; the token and authorization addresses
    // take no flag and stay on https.
    service.m_secure = 0;
    EXPECT_EQ(service.GetDefaultTaskListUrl(), "http://www.googleapis.com/tasks/v1/users/@me/lists/@default");
    EXPECT_EQ(service.GetContactGroupsUrl(), "http://people.googleapis.com/v1/contactGroups");
    EXPECT_EQ(service.GetCalendarListUrl(), "http://www.googleapis.com/calendar/v3/users/me/calendarList");
    EXPECT_EQ(CServiceGCal::GetTokenEndpoint(), "https://accounts.google.com/o/oauth2/token");
    EXPECT_EQ(CServiceGCal::GetAuthorizationUrl(),
              u"https://accounts.google.com/o/oauth2/auth?scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fcalendar+"
              u"https%3A%2F%2Fwww.googleapis.com%2Fauth%2Ftasks+https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fcontacts"
              u"&response_type=code&client_id=304918277563-k7wq2xz9rt4vbn8mh3ps6jd1fc0ylg5e.apps.googleusercontent.com");
    // Checks the length alone, so the value itself does not have to appear here.
    EXPECT_EQ(GetOAuthClientSecret().GetLength(), 24);
    service.SetTokens(u"", u"", u"");
    EXPECT_EQ(service.DefaultHeaders().size(), 1u);   // no Authorization line without a token
}

// Runs a code exchange, a failed call and a call that renews its token with diagnostic logging on,
// then searches both logs for every secret those steps used.
TEST(ServiceGCal, DiagnosticLogsHoldNoSecret)
{
    testsupport::TempDir dir;
    testsupport::CapturedAppLog appLog;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints(server);
    server.SetTokenGrant("4/secret-code", "1//refresh-secret");
    server.SetResource("/calendar/v3/users/me/calendarList", "{\"items\": []}");
    server.RequireBearer(true);
    GoogleService service;
    service.SetLogFlags(httpdiag::kDiagnosticMode);
    service.OpenServiceLog(dir.WFile("http.log"));
    ASSERT_EQ(service.ExchangeAuthorizationCode("4/secret-code", "http://127.0.0.1:5000/cb"), S_OK);
    // Kept now because the renewal below replaces it, and the search has to cover both tokens.
    const std::string firstToken = server.CurrentAccessToken();
    server.PushGoogleError(401, "authError");   // no challenge: ends the call, logged as an error
    onlinetest::Send(service, "GET", server.Url("/calendar/v3/users/me/calendarList?access_token=ya29.inquery"));
    // Puts back a token the server rejects, so the next call goes through a refresh and that
    // traffic is logged too.
    service.SetTokens(u"", u"ya29.stale", u"1//refresh-secret");
    ASSERT_EQ(onlinetest::Send(service, "GET", server.Url("/calendar/v3/users/me/calendarList")).result, S_OK);
    service.SetProxy(2, u"127.0.0.1:1", u"", u"", u"proxyuser", u"proxy-password");
    const std::string logs = testsupport::ReadFileBytes(dir.File("http.log")) + appLog.Text();
    // Proves that requests were logged at all; with empty logs the searches below would pass
    // without testing anything.
    ASSERT_NE(logs.find("Request at: "), std::string::npos);
    for (const std::string& secret : {std::string("4/secret-code"), std::string("1//refresh-secret"), firstToken,
                                      server.CurrentAccessToken(), std::string("ya29.stale"), std::string("ya29.inquery"),
                                      GetOAuthClientSecret().Std()})
        EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
}

// Keeps the field names and puts the length in place of the value, so a log still shows that
// something was sent. In the JSON case the escaped quote does not end the value, and its backslash
// counts towards the 9 characters. The last case must stay unchanged: there "code" is a value and
// then only the tail of a longer name.
TEST(LogRedaction, SecretsBecomeTheirLengths)
{
    const struct {
        const char* text;
        const char* redacted;
    } cases[] = {
        {"Authorization: Bearer ya29.abc", "Authorization: Bearer [8 characters]"},
        {"authorization:Basic dXNlcjpwYXNz\r\nX: y", "authorization:Basic [12 characters]\r\nX: y"},
        {"code=4/xy&client_secret=s3&redirect_uri=u", "code=[4 characters]&client_secret=[2 characters]&redirect_uri=u"},
        {"&refresh_token=1//r&grant_type=refresh_token", "&refresh_token=[4 characters]&grant_type=refresh_token"},
        {"{\"access_token\" : \"ya29.q\\\"x\", \"expires_in\": 3599}", "{\"access_token\" : \"[9 characters]\", \"expires_in\": 3599}"},
        {"GET to: https://h/p?access_token=abc&x=1", "GET to: https://h/p?access_token=[3 characters]&x=1"},
        {"response_type=code&postcode=12345", "response_type=code&postcode=12345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedactSecrets(std::string(c.text)), c.redacted) << c.text;
}
