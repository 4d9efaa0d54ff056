/*
 * Checks the HTTP layer that the online services share, against local servers with prepared
 * answers. A test queues a fault or sets a resource, sends a request through onlinetest::Send and
 * compares the result code, status, body, headers and log. The status is 0 after success; on
 * failure it holds the HTTP status in its low part, a libcurl code in its top byte, or a value of
 * its own if nothing was sent. Further tests cover limits, redirects, certificates, profile
 * settings and the callbacks given to libcurl.
 */
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "online/CServiceBase.h"
#include "online/CServiceGCal.h"
#include "core/paths/Profile.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "support/net/LocalHttpServer.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/TestCertificateAuthority.h"
#include "online/OnlineTestSupport.h"

#include <gtest/gtest.h>

using testsupport::FakeGoogleServer;
using namespace httpresult;

namespace {

// The base service made ready for sending: without EnsureHandle a request fails before any
// transfer. The low-speed time of one second keeps the test with a stalled server short.
struct PlainService : CServiceBase {
    PlainService()
    {
        EnsureHandle();
        BuildUserAgent();
        TransportOptions().lowSpeedSeconds = 1;
    }
};

} // namespace

// After a plain success the status stays 0 instead of 200, and the final address stays empty
// because no redirect was followed. The first collected header is the status line itself.
TEST(ServiceBase, GetHandsOutBodyHeadersAndDate)
{
    FakeGoogleServer server;
    server.SetResource("/calendar/v3/users/me/calendarList", "{\"items\": []}");
    PlainService service;
    const auto out = onlinetest::Send(service, "GET", server.Url("/calendar/v3/users/me/calendarList"));
    ASSERT_EQ(out.result, S_OK);
    EXPECT_EQ(out.status, 0u);
    EXPECT_EQ(out.body, "{\"items\": []}");
    ASSERT_FALSE(out.headers.empty());
    EXPECT_EQ(out.headers.front().Left(12), "HTTP/1.1 200");
    EXPECT_TRUE(out.dateText.Right(4) == " GMT") << out.dateText.GetString();
    EXPECT_TRUE(out.finalAddress.IsEmpty());
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("user-agent"), "Quorvane/4.1.0.0r");
}

// The content type decides how an error is read. In a JSON body the reason or message picks the
// code, and an unknown reason falls back to the general failure. Other types go by status, so a
// 404 with XML gives only the general failure, while a 404 with the JSON reason notFound has its
// own code. A 401 with JSON counts as a rejected token only if the WWW-Authenticate header says
// so; with HTML it does without that header.
TEST(ServiceBase, FailuresMapToTheirResultCodes)
{
    const std::string json = "application/json; charset=UTF-8";
    const struct {
        int status;
        std::string body;
        std::string contentType;
        std::vector<std::pair<std::string, std::string>> headers;
        HRESULT result;
    } cases[] = {
        {403, FakeGoogleServer::GoogleErrorBody(403, "rateLimitExceeded", "Rate Limit Exceeded"), json, {}, QRVN_E_GOOGLE_RATE_LIMIT},
        {403, FakeGoogleServer::GoogleErrorBody(403, "somethingNew", ""), json, {}, QRVN_E_HTTP_FAILURE},
        {404, FakeGoogleServer::GoogleErrorBody(404, "notFound", "Not Found"), json, {}, QRVN_E_GOOGLE_NOT_FOUND},
        {410, FakeGoogleServer::GoogleErrorBody(410, "deleted", ""), json, {}, QRVN_E_GOOGLE_DELETED},
        {503, FakeGoogleServer::GoogleErrorBody(503, "backendError", ""), json, {}, QRVN_E_GOOGLE_SERVICE_UNAVAILABLE},
        {400, FakeGoogleServer::GoogleErrorBody(400, "invalid", "Invalid sequence value."), json, {}, QRVN_E_GOOGLE_INVALID_SEQUENCE},
        {400, "{\"error\": \"invalid_grant\"}", json, {}, QRVN_E_GOOGLE_INVALID_GRANT},
        {401, FakeGoogleServer::GoogleErrorBody(401, "authError", ""), json, {{"WWW-Authenticate", "Bearer error=\"invalid_token\""}}, QRVN_E_GOOGLE_TOKEN_REJECTED},
        {401, FakeGoogleServer::GoogleErrorBody(401, "authError", ""), json, {}, QRVN_E_HTTP_UNAUTHORIZED},
        {429, FakeGoogleServer::GoogleErrorBody(429, "RESOURCE_EXHAUSTED", ""), json, {}, QRVN_E_GOOGLE_RATE_LIMIT},
        {500, "", json, {}, QRVN_E_UNEXPECTED_EXCEPTION},
        {500, "<html>not json</html>", json, {}, QRVN_E_REPLY_NOT_JSON},
        {412, "Etags mismatch", "text/plain", {}, QRVN_E_GOOGLE_ETAGS_MISMATCH},
        {412, "etags mismatch", "text/plain", {}, QRVN_E_HTTP_FAILURE},
        {400, "bad", "text/html", {}, QRVN_E_HTTP_BAD_REQUEST},
        {401, "no", "text/html", {}, QRVN_E_GOOGLE_TOKEN_REJECTED},
        {404, "<feed/>", "application/xml", {}, QRVN_E_HTTP_FAILURE},
        {500, "oops", "text/html", {}, QRVN_E_HTTP_FAILURE},
    };
    FakeGoogleServer server;
    PlainService service;
    for (const auto& c : cases) {
        FakeGoogleServer::Fault fault;
        fault.status = c.status;
        fault.body = c.body;
        fault.contentType = c.contentType;
        fault.headers = c.headers;
        // A queued fault answers one request, so each pass gets exactly the answer of its own
        // case.
        server.PushFault(fault);
        const auto out = onlinetest::Send(service, "GET", server.Url("/x"));
        EXPECT_EQ(out.result, c.result) << c.status << " " << c.body;
        EXPECT_EQ(out.status, DWORD(c.status)) << c.status << " " << c.body;
        // The body is handed out even when the request fails, so callers can still look at the
        // server's message.
        EXPECT_EQ(out.body, CStringA(c.body.c_str()));
    }
    EXPECT_EQ(server.RequestCount(), std::size(cases));   // the plain service retries none of them
}

// A 304 reply is reported as a result code in both cases. The difference is the log: the calendar
// service writes the code there, the plain one does not, since an unchanged subscription is an
// ordinary outcome.
TEST(ServiceBase, NotModifiedIsQuietForThePlainServiceOnly)
{
    FakeGoogleServer server;
    server.SetDownload("/cal.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", "\"v1\"", "");
    for (const bool google : {false, true}) {
        // A new capture for each pass keeps the lines of one service from counting for the other.
        testsupport::CapturedAppLog log;
        PlainService plain;
        CServiceGCal gcal;
        gcal.EnsureHandle();
        // The cast gives both branches a common type. The two service classes have only the base
        // in common, and the conditional operator does not look for a shared base by itself.
        CServiceBase& service = google ? static_cast<CServiceBase&>(gcal) : plain;
        const auto out = onlinetest::Send(service, "GET", server.Url("/cal.ics"), nullptr, {"If-None-Match: \"v1\""});
        EXPECT_EQ(out.result, QRVN_E_HTTP_NOT_MODIFIED);
        EXPECT_EQ(out.status, 304u);
        EXPECT_EQ(log.Contains("0x800407b2"), google);
    }
}

// Verbs are matched with their case, so "post" is refused like the unknown "FETCH", and a POST
// needs a body. These refusals set the status 0x10000, and a service without a handle sets
// 0x20000. The request count at the end proves that nothing reached the server.
TEST(ServiceBase, RefusedVerbsAndMissingHandleFailWithoutTransfer)
{
    FakeGoogleServer server;
    PlainService service;
    for (const auto& [verb, body] : std::initializer_list<std::pair<const char*, const char*>>{
             {"post", "a=1"}, {"POST", nullptr}, {"FETCH", nullptr}}) {
        const auto out = onlinetest::Send(service, verb, server.Url("/x"), body);
        EXPECT_EQ(out.result, QRVN_E_INVALID_DATA) << verb;
        EXPECT_EQ(out.status, 0x10000u) << verb;
    }
    // The base class is used directly and EnsureHandle is not called, so there is no handle to
    // send with.
    CServiceBase noHandle;
    const auto out = onlinetest::Send(noHandle, "GET", server.Url("/x"));
    EXPECT_EQ(out.result, QRVN_E_UNEXPECTED_EXCEPTION);
    EXPECT_EQ(out.status, 0x20000u);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(ServiceBase, VerbsSendTheirBodies)
{
    FakeGoogleServer server;
    PlainService service;
    for (const char* verb : {"POST", "PUT", "PATCH", "DELETE", "REPORT"}) {
        // DELETE is the one verb here that is sent without a body, and the server must then see an
        // empty one.
        const bool withBody = std::string(verb) != "DELETE";
        onlinetest::Send(service, verb, server.Url("/r"), withBody ? "{\"summary\":\"x\"}" : nullptr);
        const auto request = server.Requests().back();
        EXPECT_EQ(request.method, verb);
        EXPECT_EQ(request.body, withBody ? "{\"summary\":\"x\"}" : "") << verb;
    }
}

// The libcurl code sits in the top byte and the HTTP status, if one arrived, in the low part. A
// refused connection is code 7 with no status, so 0x07000000. It has its own result code, while
// the other two failures share the general transport one.
TEST(ServiceBase, TransportFailuresCarryTheLibcurlCode)
{
    PlainService service;
    const auto refused = onlinetest::Send(service, "GET",
                                          "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()) + "/");
    EXPECT_EQ(refused.result, QRVN_E_NO_CONNECTION);
    EXPECT_EQ(refused.status, 0x07000000u);

    FakeGoogleServer server;
    server.SetResource("/big", std::string(4000, 'x'));
    FakeGoogleServer::Fault cut;
    cut.cutMidBody = true;
    server.PushFault(cut);
    const auto partial = onlinetest::Send(service, "GET", server.Url("/big"));
    EXPECT_EQ(partial.result, QRVN_E_HTTP_TRANSPORT);
    // Code 18 means that the body ended early. The status line had already arrived, so 200 is
    // added in the low part.
    EXPECT_EQ(partial.status, 18u * 0x1000000u + 200u);

    FakeGoogleServer::Fault stall;
    stall.stall = true;
    server.PushFault(stall);
    const auto stalled = onlinetest::Send(service, "GET", server.Url("/big"));
    EXPECT_EQ(stalled.result, QRVN_E_HTTP_TRANSPORT);
    // Code 28 is libcurl's timeout, reached here through the one-second low-speed limit. Only the
    // top byte is compared.
    EXPECT_EQ(stalled.status >> 24, 28u);
}

// Any server may be named by a subscription: a body is never held past the limit, whether it announces
// its size or just keeps coming.
TEST(ServiceBase, ABodyPastTheLimitEndsTheTransfer)
{
    testsupport::LocalHttpServer server;
    testsupport::LocalHttpServer::Response endless;
    // This response names no length, so the limit can only be noticed by counting the bytes as
    // they arrive.
    endless.endless = true;
    server.Set("/endless", endless);
    testsupport::LocalHttpServer::Response announced;
    announced.body = "BEGIN:VCALENDAR";
    // 1LL << 40 bytes is one tebibyte, far above the default limit of 64 MiB, though the real body
    // is only a few bytes long.
    announced.announcedLength = 1LL << 40;
    server.Set("/announced", announced);
    testsupport::LocalHttpServer::Response inflating;
    inflating.body = std::string(5000, 'x');
    inflating.gzipWhenAccepted = true;
    server.Set("/inflating", inflating);
    testsupport::LocalHttpServer::Response fits;
    fits.body = std::string(4000, 'y');
    server.Set("/fits", fits);

    PlainService service;
    EXPECT_EQ(service.TransportOptions().maxResponseBytes, size_t(64) << 20);
    testsupport::CapturedAppLog log;
    const auto cut = onlinetest::Send(service, "GET", server.Url("/endless"));
    EXPECT_EQ(cut.result, kResponseTooLarge);
    // Part of the body may be left after the transfer is cut, but not more than the limit.
    EXPECT_LE(size_t(cut.body.GetLength()), size_t(64) << 20);
    EXPECT_TRUE(log.Contains("0x800700df"));
    EXPECT_EQ(onlinetest::Send(service, "GET", server.Url("/announced")).result, kResponseTooLarge);

    // The limit is inclusive: with 4000 allowed, the body of exactly 4000 bytes is accepted. The
    // 5000 bytes of the inflating response are over it once unpacked.
    service.TransportOptions().maxResponseBytes = 4000;
    EXPECT_EQ(onlinetest::Send(service, "GET", server.Url("/fits")).result, S_OK);
    EXPECT_EQ(onlinetest::Send(service, "GET", server.Url("/endless")).result, kResponseTooLarge);
    // A small gzip body that inflates past the limit counts as what it inflates to.
    EXPECT_EQ(onlinetest::Send(service, "GET", server.Url("/inflating"), nullptr, {"Accept-Encoding: gzip"}).result,
              kResponseTooLarge);
}

// All five redirect statuses must lead to the new address, which is handed out as the final one. A
// request follows two redirects and no more, so it makes at most three requests.
TEST(ServiceBase, RedirectsAreFollowedTwiceAtMost)
{
    FakeGoogleServer server;
    server.SetResource("/there", "arrived");
    PlainService service;
    for (const int status : {301, 302, 303, 307, 308}) {
        server.PushRedirect(status, server.Url("/there"));
        const auto out = onlinetest::Send(service, "GET", server.Url("/here"));
        EXPECT_EQ(out.result, S_OK) << status;
        EXPECT_EQ(out.body, "arrived");
        EXPECT_EQ(out.finalAddress, CStringA(server.Url("/there").c_str()));
    }
    const struct {
        int redirects;
        std::string location;
        HRESULT result;
        size_t requests;
    } cases[] = {
        {3, server.Url("/next"), QRVN_E_HTTP_FOUND, 3},          // the third redirect ends the request
        {1, server.Url("/here"), QRVN_E_HTTP_FOUND, 1},          // a redirect to itself is not followed
        {1, "", QRVN_E_INVALID_DATA, 1},                  // nowhere to go
    };
    for (const auto& c : cases) {
        testsupport::CapturedAppLog log;
        // The server is shared by all the cases and by the loop above, so requests are counted as
        // a difference.
        const size_t before = server.RequestCount();
        for (int i = 0; i < c.redirects; ++i) {
            // A redirect without a Location header cannot be made with PushRedirect here, so a
            // bare 302 is queued as a fault instead.
            if (c.location.empty()) {
                FakeGoogleServer::Fault fault;
                fault.status = 302;
                fault.contentType = "text/html";
                server.PushFault(fault);
            } else {
                // The number makes the three addresses differ: /here leads to /next0, then /next1,
                // and the redirect to /next2 is not followed. With equal addresses the rule
                // against redirects to oneself would end the chain sooner.
                server.PushRedirect(302, c.redirects > 1 ? c.location + std::to_string(i) : c.location);
            }
        }
        const auto out = onlinetest::Send(service, "GET", server.Url("/here"));
        EXPECT_EQ(out.result, c.result) << c.location;
        EXPECT_EQ(server.RequestCount() - before, c.requests) << c.location;
        // Each condition applies to one group of cases only. The single redirects must log
        // 0x80040552 and the chain of three must log 0x800407a1; for the other group the second
        // half of the condition is already true.
        EXPECT_TRUE(log.Contains("0x80040552") || c.redirects == 3) << c.location;
        EXPECT_TRUE(log.Contains("0x800407a1") || c.redirects != 3) << c.location;
    }
}

// One case has the right host and authority. Of the other two, one changes only the host name and
// the other only the authority, so each kind of check is shown to work by itself. Both must end in
// a transport failure.
TEST(ServiceBase, PeersAndHostNamesAreVerified)
{
    testsupport::TempDir dir;
    testsupport::TestCertificateAuthority ca(dir.Path());
    testsupport::TestCertificateAuthority otherCa(dir.Path());
    FakeGoogleServer server(ca, {"fake.google.test"});
    server.SetResource("/ok", "secure");
    const std::string port = std::to_string(server.Port());
    const struct {
        const char* host;
        const std::string* caFile;
        HRESULT result;
    } cases[] = {
        {"fake.google.test", &ca.CaFile(), S_OK},
        {"other.google.test", &ca.CaFile(), QRVN_E_HTTP_TRANSPORT},   // the certificate names another host
        {"fake.google.test", &otherCa.CaFile(), QRVN_E_HTTP_TRANSPORT},
    };
    for (const auto& c : cases) {
        PlainService service;
        service.TransportOptions().caFile = *c.caFile;
        // The entry has libcurl's form host:port:address, which sends the invented names to the
        // local server without a DNS lookup.
        service.TransportOptions().resolve = {std::string(c.host) + ":" + port + ":127.0.0.1"};
        const auto out = onlinetest::Send(service, "GET", "https://" + std::string(c.host) + ":" + port + "/ok");
        EXPECT_EQ(out.result, c.result) << c.host;
        if (c.result == S_OK)
            EXPECT_EQ(out.body, "secure");
        else
            EXPECT_EQ(out.status >> 24, 60u) << c.host;   // CURLE_PEER_FAILED_VERIFICATION
    }
}

TEST(ServiceBase, SettingsComeFromTheProfileAndTheProxyPasswordIsNeverLogged)
{
    // The temporary home comes before the first profile write, so the settings of the real user
    // are neither changed nor read.
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    WriteProfileInt(u"Sync", u"GSSL", 0);
    WriteProfileInt(u"Sync", u"GSGZ", 0);
    WriteProfileInt(u"Sync", u"GSPT", 2);
    WriteProfileString(u"Sync", u"GSPS", u"proxy.example");
    WriteProfileInt(u"Sync", u"GSPP", 8080);
    WriteProfileInt(u"Sync", u"GSPA", 1);
    WriteProfileString(u"Sync", u"GSPU", u"someone");
    WriteProfileString(u"Sync", u"GSPW", u"pa55word");
    CServiceBase service;
    service.LoadSettings();
    EXPECT_EQ(service.m_secure, 0);
    EXPECT_EQ(service.m_gzip, 0);
    EXPECT_NE(service.GetProxyMode(), 0);
    // The user name is followed by the length of the password, 8, and not by the password itself.
    // The next check makes sure that its text is nowhere in the log.
    EXPECT_TRUE(log.Contains("Proxy 2 : 0 : proxy.example:8080,proxy.example:8080,,,,someone:8"));
    EXPECT_FALSE(log.Contains("pa55word"));

    // Once the handle exists the gzip choice stays; a new object takes the new value.
    WriteProfileInt(u"Sync", u"GSGZ", 1);
    // The handle is created between the two loads, so the second one must leave m_gzip at 0
    // although the profile now says 1.
    service.EnsureHandle();
    service.LoadSettings();
    EXPECT_EQ(service.m_gzip, 0);
    CServiceBase fresh;
    fresh.LoadSettings();
    EXPECT_EQ(fresh.m_gzip, 1);
}

// Calls the callbacks directly, as libcurl would. A header callback must return the number of
// bytes it was given, or libcurl ends the transfer. So the blank line that closes the headers is
// counted as handled but not stored, and a missing list gives 0, which stops the transfer.
TEST(ServiceBase, HeaderLinesAreCollectedWithoutLineEnds)
{
    HttpHeaderList headers;
    for (std::string line : {"HTTP/1.1 200 OK\r\n", "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n", "ETag: \"x\"\r\n", "\r\n"})
        EXPECT_EQ(CServiceBase::HeaderLineCallback(line.data(), 1, line.size(), &headers), line.size());
    EXPECT_EQ(headers, (HttpHeaderList{"HTTP/1.1 200 OK", "Date: Sun, 06 Nov 1994 08:49:37 GMT", "ETag: \"x\""}));
    std::string line = "X: y\r\n";
    EXPECT_EQ(CServiceBase::HeaderLineCallback(line.data(), 1, line.size(), nullptr), 0u);

    const char source[] = "abcdefghij";
    HttpRequestBody cursor{source, 10};
    char buffer[4];
    std::string read;
    // The cursor remembers how far it has been read. With a buffer of 4, the 10 bytes come as 4, 4
    // and 2, and the following 0 tells libcurl that the body is complete.
    for (size_t n; (n = CServiceBase::ReadBodyCallback(buffer, 1, sizeof buffer, &cursor)) > 0;)
        read.append(buffer, n);
    EXPECT_EQ(read, "abcdefghij");
}

TEST(ServiceBase, RequestLogCountsBodiesUpToTheirFirstZeroByte)
{
    testsupport::TempDir dir;
    FakeGoogleServer server;
    // The length 7 has to be given, since a string made from the literal alone would stop at the
    // zero byte. The log is expected to count only the three bytes before it.
    server.SetResource("/z", std::string("abc\0def", 7), "application/octet-stream");
    PlainService service;
    service.OpenServiceLog(dir.WFile("http.log"));
    ASSERT_EQ(onlinetest::Send(service, "GET", server.Url("/z")).result, S_OK);
    // Closing comes before reading the file. The request that follows is still sent, but it must
    // leave no trace in the log.
    service.CloseServiceLog();
    onlinetest::Send(service, "GET", server.Url("/after-close"));
    const std::string text = testsupport::ReadFileBytes(dir.File("http.log"));
    EXPECT_NE(text.find("Content-Length: 3\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Request at: "), std::string::npos);
    EXPECT_NE(text.find("GET to: " + server.Url("/z")), std::string::npos);
    EXPECT_NE(text.find("Header: User-Agent: Quorvane/4.1.0.0r"), std::string::npos);
    EXPECT_EQ(text.find("after-close"), std::string::npos);
}
