/*
 * Takes the browser sign-in from the listener's start to the token exchange, with a fake Google
 * server on the other side. StartListener picks a port and draws the values in the link;
 * RunBrowserAuthorization then opens the browser and waits for the code, which comes back to the
 * listener by redirect and is traded for tokens. Flow bundles the server, the scripted boxes and
 * the authorization, while BrowserHome installs a test browser that logs the addresses it reaches.
 * Tests that start a listener take PortRangeLock first.
 */
#include "core/paths/Profile.h"
#include "online/COAuth20Authorization.h"
#include "online/CServiceGCal.h"
#include "online/OAuthPkce.h"
#include "platform/files/DesktopAssociations.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/ScopedGoogleEndpoints.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <thread>
#include <string>
#include <vector>

using testsupport::FakeGoogleServer;

namespace {

// The listener's ports are the machine's: tests that use them, in whichever test program or
// worktree, take turns.
class PortRangeLock {
public:
    // flock waits until the current holder is done. The lock lasts as long as the open file, which
    // the kernel also closes when a process dies, so a crashed run leaves the lock file behind but
    // no lock. If the file cannot be opened, the test goes on without taking turns.
    PortRangeLock() : m_fd(::open("/tmp/qrvn-oauth-listener-ports.lock", O_CREAT | O_RDWR, 0666))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~PortRangeLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd;
};

// A socket listening on 127.0.0.1:port, or nothing when someone else listens there. Connections of an
// earlier test that linger in TIME_WAIT do not count (the listener binds over them too).
struct PortHolder {
    int fd = -1;
    explicit PortHolder(int port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // On Linux the option still refuses a port on which another socket is listening, so a port
        // in use is seen as taken.
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Binding alone would not hold the port: another socket with the same option could bind
        // there too as long as nobody listens.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 1) != 0) {
            ::close(fd);
            // Marks the port as not held and keeps the destructor from closing the descriptor a
            // second time.
            fd = -1;
        }
    }
    ~PortHolder()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The temporary holder takes the port and gives it up again before the function returns. The
// answer is therefore true for that moment, and PortRangeLock is what keeps other tests from
// changing it.
bool PortIsFree(int port)
{
    return PortHolder(port).fd >= 0;
}

struct HttpAnswer {
    // Stays 0 when no answer arrives, which is how a test sees that the listener has gone.
    long status = 0;
    std::string body, location;
};

// curl passes a length and no terminating null, and may deliver a body in several pieces, hence
// the append. Returning a number other than size * count would make it abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// curl calls this once for each header line, with the line end included; lines other than Location
// are accepted and dropped.
size_t CollectLocation(char* data, size_t size, size_t count, void* out)
{
    const std::string line(data, size * count);
    // The prefix is 10 characters long and the value runs up to the last character before the line
    // end. For "Location: /success\r\n" that character is at index 17, and 17 - 9 gives the 8
    // characters of "/success".
    if (line.rfind("Location: ", 0) == 0)
        *static_cast<std::string*>(out) = line.substr(10, line.find_last_not_of("\r\n") - 9);
    return size * count;
}

// One GET without following redirects.
HttpAnswer Get(const std::string& address)
{
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CollectLocation);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.location);
    // Keeps curl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_easy_cleanup(curl);
    return answer;
}

// A wait of 0 polls without blocking. A true answer also uses up the signal: the listener test
// sees the event signalled once and then expects false without resetting it.
bool Signalled(HANDLE event)
{
    return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

std::string Narrow(const CString& text)
{
    return std::string(CStringA(text).GetString());
}

// A temporary home whose desktop sends https addresses to the given Exec line.
struct BrowserHome {
    // The order of these members matters: the log's path lies inside the home, and the variable
    // that tells the browser where to write needs that path.
    testsupport::TempHome home;
    std::string browserLog = home.Dir().File("browser.log");
    testsupport::ScopedEnv logEnv{"QRVN_TEST_BROWSER_LOG", browserLog};

    explicit BrowserHome(const std::string& exec = std::string(QRVN_TEST_BROWSER) + " %u")
    {
        EXPECT_EQ(platform::WriteFileAtomically(platform::GetUserApplicationsFolder() + "/qrvn-test-browser.desktop",
                                                "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + exec + "\n",
                                                0644),
                  0u);
        platform::MimeAppsList list;
        // The list is read before it is changed, so saving it keeps the associations already
        // there.
        list.Load(platform::GetUserMimeAppsListPath());
        list.SetDefault("x-scheme-handler/https", "qrvn-test-browser.desktop;");
        EXPECT_EQ(list.Save(), 0u);
    }
    // The addresses the browser reached, "http://host:port/?..." written "http://host:port?...", once
    // the browser has written them all (it ends after its last page).
    std::vector<std::string> Visits(size_t count) const
    {
        // Looks every 10 ms, up to 6000 times, so it gives up after about a minute and returns
        // what there is. Callers therefore check the size before they index.
        for (int i = 0; i < 6000 && Lines().size() < count; ++i)
            ::usleep(10000);
        return Lines();
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        // Before the browser's first visit there may be no file yet; the loop then reads nothing
        // and the list is empty.
        std::ifstream in(browserLog);
        for (std::string line; std::getline(in, line);) {
            if (const size_t at = line.find("/?"); at != std::string::npos)
                line.erase(at, 1);
            lines.push_back(line);
        }
        return lines;
    }
};

// What every flow test needs: the fake Google, the answers of message boxes, no pauses.
struct Flow {
    // The members are built in this order because later ones refer to earlier ones: the endpoints
    // to the server, the scoped presenter to the boxes, the authorization to the service. They are
    // destroyed in reverse, so no reference outlives its object.
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints{server};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scopedBoxes{boxes};
    CServiceGCal service;
    COAuth20Authorization authorization{service};
    Flow() { authorization.m_pause = [](DWORD) {}; }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.Boxes())
            texts.push_back(Narrow(box.text));
        return texts;
    }
};

// Returns the value as it stands in the address, still percent-encoded, or an empty string when
// the name is missing. In "a?state=abc&x=1" the name is at 2 and the '&' at 11, so the length is
// 11 - 2 - 5 - 1 = 3. A value without a following '&' runs to the end.
std::string QueryValue(const std::string& address, const std::string& name)
{
    const size_t at = address.find(name + "=");
    if (at == std::string::npos)
        return std::string();
    const size_t end = address.find('&', at);
    return address.substr(at + name.size() + 1, end == std::string::npos ? std::string::npos : end - at - name.size() - 1);
}

} // namespace

TEST(OAuth20Authorization, ListensOnLoopbackAtFirstFreePort)
{
    PortRangeLock lock;
    // Occupies the first port so that the listener has to move on. If another program already has
    // it, the holder stays empty but the port is taken all the same.
    PortHolder first(oauthlistener::kFirstPort);
    int expected = oauthlistener::kFirstPort + 1;
    // Other programs may hold ports in the range too, so the expected one is found by trying.
    while (!PortIsFree(expected))
        ++expected;
    Flow flow;
    ASSERT_TRUE(flow.authorization.StartListener());
    EXPECT_EQ(flow.authorization.Port(), expected);
    EXPECT_EQ(flow.authorization.ListenerSocketAddress(), CStringA(("127.0.0.1:" + std::to_string(expected)).c_str()));
    const std::string link = Narrow(flow.authorization.AuthorizationLink());
    const std::string redirect = "http://127.0.0.1:" + std::to_string(expected);
    // The check of the link's tail below goes back 14 characters more than the address is long,
    // the length of "&redirect_uri=".
    EXPECT_EQ(flow.authorization.RedirectAddress(), CStringA(redirect.c_str()));
    // The redirect address ends the link as it is, not percent-encoded.
    EXPECT_EQ(link.substr(link.size() - redirect.size() - 14), "&redirect_uri=" + redirect);
    // rfind with a start position of 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(link.rfind(Narrow(CServiceGCal::GetAuthorizationUrl()) + "&state=", 0), 0u) << link;
    // 32 bytes in base64url without padding take 43 characters: 256 bits at 6 a character, rounded
    // up. A SHA-256 digest, which the challenge carries, has that size.
    EXPECT_EQ(QueryValue(link, "state").size(), 43u);
    EXPECT_EQ(QueryValue(link, "code_challenge").size(), 43u);
    EXPECT_EQ(QueryValue(link, "code_challenge_method"), "S256");
    // Another start draws other values.
    COAuth20Authorization second(flow.service);
    // The first listener is still running, so the second has to find a port of its own.
    ASSERT_TRUE(second.StartListener());
    EXPECT_NE(QueryValue(Narrow(second.AuthorizationLink()), "state"), QueryValue(link, "state"));
    EXPECT_NE(second.Port(), flow.authorization.Port());
}

TEST(OAuth20Authorization, NoFreePortCancelsWithInvalidData)
{
    PortRangeLock lock;
    std::vector<std::unique_ptr<PortHolder>> held;
    // Both ends belong to the range. A port held by someone else gives an empty holder, which
    // serves as well, since the listener cannot have that port either.
    for (int port = oauthlistener::kFirstPort; port <= oauthlistener::kLastPort; ++port)
        held.push_back(std::make_unique<PortHolder>(port));
    Flow flow;
    EXPECT_FALSE(flow.authorization.StartListener());
    EXPECT_TRUE(flow.authorization.AuthorizationLink().IsEmpty());
    // Without a listener no code could ever arrive, so the call must report the error and cancel
    // instead of waiting.
    EXPECT_EQ(flow.authorization.RunBrowserAuthorization(nullptr), IDCANCEL);
    ASSERT_FALSE(flow.Texts().empty());
    EXPECT_NE(flow.Texts()[0].find("The data is invalid."), std::string::npos) << flow.Texts()[0];
}

TEST(OAuth20Authorization, BrowserFlowTradesTheCodeWithItsVerifier)
{
    PortRangeLock lock;
    // With the setting at 1 the listener answers the code with a redirect to its success page, a
    // third visit for the browser; with 0 it answers with a page at once. Each round has its own
    // home and flow, so the log and tokens of one do not reach the next.
    for (const int r2s : {1, 0}) {
        BrowserHome home;
        WriteProfileInt(u"Sync", u"R2S", r2s);
        Flow flow;
        flow.server.SetTokenGrant("4/granted-code", "1//new-refresh");
        ASSERT_TRUE(flow.authorization.StartListener());
        EXPECT_EQ(flow.authorization.RunBrowserAuthorization(nullptr), IDOK) << r2s;
        EXPECT_TRUE(flow.Texts().empty());
        CString account, access, refresh;
        flow.service.GetTokens(account, access, refresh);
        EXPECT_EQ(refresh, u"1//new-refresh");
        // The browser's address carries the code as "4%2Fgranted-code", so this also shows that
        // the listener decodes it.
        EXPECT_EQ(flow.authorization.m_codeText, u"4/granted-code");
        const std::vector<std::string> visits = home.Visits(r2s ? 3 : 2);
        const std::string redirect = Narrow(CString(flow.authorization.RedirectAddress()));
        ASSERT_EQ(visits.size(), r2s ? 3u : 2u) << r2s;
        EXPECT_EQ(visits[0].rfind("302 " + flow.server.Url("/o/oauth2/auth?"), 0), 0u) << visits[0];
        EXPECT_EQ(visits[1].rfind((r2s ? "302 " : "200 ") + redirect + "?code=4%2Fgranted-code&state=", 0), 0u)
            << visits[1];
        if (r2s) {
            EXPECT_EQ(visits[2], "200 " + redirect + "/success");
        }
        // The exchange comes after the browser's visit, so the server's last request is the one
        // for the token.
        const std::string tokenBody = flow.server.Requests().back().body;
        EXPECT_NE(tokenBody.find("&code_verifier="), std::string::npos) << tokenBody;
        // The listener is gone with the grant.
        EXPECT_EQ(Get(redirect + "/").status, 0);
    }
}

TEST(OAuth20Authorization, ListenerAnswersOnlyItsOwnRequestWithACode)
{
    PortRangeLock lock;
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    Flow flow;
    ASSERT_TRUE(flow.authorization.StartListener());
    const std::string base = Narrow(CString(flow.authorization.RedirectAddress()));
    const std::string state = QueryValue(Narrow(flow.authorization.AuthorizationLink()), "state");
    const HANDLE event = flow.authorization.CodeEvent();
    // None of these may signal the event. The forged states cover the ways a loose comparison
    // could go wrong: missing, empty, a prefix of the right one, or the right one with more behind
    // it. Asking for the success page before a code has come must not count as success either.
    const struct {
        const char* what;
        std::string path;
        long status;
    } quiet[] = {
        {"icon", "/favicon.ico", 200},
        {"refused by the user", "/?error=access_denied&state=" + state, 200},
        {"wrong state", "/?code=4/stolen-code&state=forged", 400},
        {"no state", "/?code=4/stolen-code", 400},
        {"empty state", "/?code=4/stolen-code&state=", 400},
        {"the state less its last character", "/?code=4/stolen-code&state=" + state.substr(0, state.size() - 1), 400},
        {"the state's first character", "/?code=4/stolen-code&state=" + state.substr(0, 1), 400},
        {"the state and more", "/?code=4/stolen-code&state=" + state + "x", 400},
        {"success before any code", "/success", 200},
    };
    for (const auto& c : quiet) {
        const HttpAnswer answer = Get(base + c.path);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_FALSE(Signalled(event)) << c.what;
    }
    // A code that came with a wrong state is kept out of the log. The icon's path, which is
    // logged, shows that the log was recording at the time.
    EXPECT_FALSE(log.Contains("stolen-code"));
    EXPECT_TRUE(log.Contains("/favicon.ico"));

    const HttpAnswer delivered = Get(base + "/?code=4/real-code&state=" + state);
    EXPECT_EQ(delivered.status, 302);
    EXPECT_TRUE(delivered.body.empty());
    EXPECT_EQ(delivered.location, base + "/success");
    // The accepted code does not signal yet; fetching the success page does. Signalling earlier
    // could let the waiting side close the listener before the browser has its last page.
    EXPECT_FALSE(Signalled(event));
    const HttpAnswer success = Get(delivered.location);
    EXPECT_EQ(success.status, 200);
    EXPECT_NE(success.body.find("The authorization code from the web browser has been processed."), std::string::npos);
    EXPECT_TRUE(Signalled(event));


    // The state is spent with the code it brought: one code per authorization.
    const HttpAnswer replayed = Get(base + "/?code=4/second-code&state=" + state);
    EXPECT_EQ(replayed.status, 400);
    // The earlier check used up the signal, so a new one here would have to come from the replay.
    EXPECT_FALSE(Signalled(event));

    WriteProfileInt(u"Sync", u"R2S", 0);
    // Without the redirect there is no second request to wait for, so the first answer has to
    // signal. The first flow still listens, which is why the new one has its own address and
    // state.
    Flow again;
    ASSERT_TRUE(again.authorization.StartListener());
    const std::string againBase = Narrow(CString(again.authorization.RedirectAddress()));
    const std::string againState = QueryValue(Narrow(again.authorization.AuthorizationLink()), "state");
    const HttpAnswer direct = Get(againBase + "/?code=4/direct-code&state=" + againState);
    EXPECT_EQ(direct.status, 200);
    EXPECT_TRUE(direct.location.empty());
    EXPECT_TRUE(Signalled(again.authorization.CodeEvent()));
}

TEST(OAuth20Authorization, EmptyCodeFromTheBrowserIsAccessDenied)
{
    PortRangeLock lock;
    BrowserHome home;
    WriteProfileInt(u"Sync", u"R2S", 0);
    Flow flow;
    // The browser comes back with a matching state but an empty code. That ends the wait as a
    // refusal, and nothing is traded.
    flow.server.SetTokenGrant("", "1//never");
    ASSERT_TRUE(flow.authorization.StartListener());
    EXPECT_EQ(flow.authorization.RunBrowserAuthorization(nullptr), IDCANCEL);
    EXPECT_EQ(flow.Texts(), std::vector<std::string>{"Access denied."});
    EXPECT_EQ(flow.server.Requests().size(), 1u);   // the authorization page only: no token request
}

TEST(OAuth20Authorization, RejectedCodeKeepsTheDialogAndTheVerifierCounts)
{
    PortRangeLock lock;
    testsupport::TempHome home;
    Flow flow;
    flow.server.SetTokenGrant("4/right", "1//refresh");
    ASSERT_TRUE(flow.authorization.StartListener());
    // The browser's visit to Google: the fake keeps the challenge of the link.
    EXPECT_EQ(Get(Narrow(flow.authorization.AuthorizationLink())).status, 302);
    EXPECT_EQ(flow.server.LastCodeChallenge(), QueryValue(Narrow(flow.authorization.AuthorizationLink()), "code_challenge"));

    // The code is right but the verifier does not fit the challenge, so the server must refuse. A
    // separate service is used, and the same code still works for the flow at the end.
    CServiceGCal other;
    EXPECT_NE(other.ExchangeAuthorizationCode("4/right", flow.authorization.RedirectAddress(), "another-verifier-0123456789abcdef0123456789"),
              S_OK);
    // 0 means the dialog stays open for another try. An empty code gets just a beep: the list of
    // texts below holds a single entry, from the wrong code.
    EXPECT_EQ(flow.authorization.SubmitCode(u"", nullptr), 0);
    EXPECT_EQ(flow.boxes.Beeps().size(), 1u);
    EXPECT_EQ(flow.authorization.SubmitCode(u"4/wrong", nullptr), 0);
    EXPECT_EQ(flow.Texts(), std::vector<std::string>{"Invalid authorization code."});
    EXPECT_EQ(flow.authorization.SubmitCode(u"4/right", nullptr), IDOK);
}

TEST(OAuth20Authorization, LinkByHandStartsNoBrowser)
{
    PortRangeLock lock;
    testsupport::TempHome home;
    WriteProfileInt(u"Sync", u"GAL", 1);
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher scoped(launcher);
    Flow flow;
    ASSERT_TRUE(flow.authorization.StartListener());
    // Returns at once with the dialog kept open, because the user is to fetch the link by hand and
    // paste the code.
    EXPECT_EQ(flow.authorization.RunBrowserAuthorization(nullptr), 0);
    EXPECT_EQ(flow.Texts(), std::vector<std::string>{"Please click the \"Get Authorization Link\" button."});
    EXPECT_TRUE(launcher.Started().empty());
    EXPECT_TRUE(flow.authorization.m_linkButtonShown);
    flow.authorization.OnCodeEdited(u"4/pasted");
    EXPECT_TRUE(flow.authorization.m_okEnabled);
    flow.authorization.OnCodeEdited(u"");
    EXPECT_FALSE(flow.authorization.m_okEnabled);
}

TEST(OAuth20Authorization, BrowserCommandFromTheHttpsHandler)
{
    const std::string link = "https://accounts.example/o/oauth2/auth?scope=a+b&redirect_uri=http://127.0.0.1:8888";
    // A command without an address field gets the link as an added last argument, and a quoted
    // path with a space stays one argument. "%%u" becomes the text "%u", not the link, while %c
    // and %i are passed on unchanged. Two address fields or an open quote make the command
    // unusable, and argv stays empty.
    const struct {
        std::string exec;
        bool built;
        std::vector<std::string> argv;
    } cases[] = {
        {"firefox %u", true, {"firefox", link}},
        {"firefox", true, {"firefox", link}},
        {"\"/opt/my browser/run\" --new-window %U", true, {"/opt/my browser/run", "--new-window", link}},
        {"browser --class=%c %i %%u %u", true, {"browser", "--class=%c", "%i", "%u", link}},
        {"browser %u %U", false, {}},
        {"browser \"unterminated %u", false, {}},
    };
    for (const auto& c : cases) {
        BrowserHome home(c.exec);
        std::vector<std::string> argv;
        EXPECT_EQ(COAuth20Authorization::BuildBrowserCommand(CString(link.c_str()), argv), c.built) << c.exec;
        EXPECT_EQ(argv, c.argv) << c.exec;
    }
    // The system-wide folders are pointed into an empty home as well; otherwise a browser
    // installed on the machine would be found.
    testsupport::TempHome empty;
    testsupport::ScopedEnv configDirs("XDG_CONFIG_DIRS", empty.Dir().File("etc"));
    testsupport::ScopedEnv dataDirs("XDG_DATA_DIRS", empty.Dir().File("share"));
    std::vector<std::string> argv;
    EXPECT_FALSE(COAuth20Authorization::BuildBrowserCommand(CString(link.c_str()), argv));
}

TEST(OAuth20Authorization, NoBrowserShowsTheLinkButtonAgain)
{
    PortRangeLock lock;
    // Two address fields make the command impossible to build, so to the flow this looks like a
    // desktop without a browser.
    BrowserHome home("browser %u %U");
    Flow flow;
    ASSERT_TRUE(flow.authorization.StartListener());
    EXPECT_EQ(flow.authorization.RunBrowserAuthorization(nullptr), 0);
    EXPECT_EQ(flow.Texts(), std::vector<std::string>{"No default web browser application is selected on your machine.\n"
                                                     "Set the default web browser in Windows and try again."});
    EXPECT_TRUE(flow.authorization.m_linkButtonShown);
}

TEST(OAuthPkce, ChallengeIsTheBase64UrlOfTheVerifiersDigest)
{
    // RFC 7636, appendix B.
    EXPECT_EQ(PkceChallengeS256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    OAuthPkce pkce;
    ASSERT_TRUE(pkce.Generate());
    EXPECT_EQ(pkce.codeChallenge, PkceChallengeS256(pkce.codeVerifier));
    // The state travels in a query, where these three characters have meanings of their own.
    // FindOneOf gives -1 when it finds none of them.
    EXPECT_EQ(pkce.state.FindOneOf("+/="), -1);
}

TEST(OAuth20Authorization, RefusalKeepsWaitingUntilTheDialogEnds)
{
    PortRangeLock lock;
    BrowserHome home;
    Flow flow;
    flow.server.SetTokenGrant("4/never-sent", "1//never");
    flow.server.SetAuthorizationRefused(true);
    ASSERT_TRUE(flow.authorization.StartListener());
    // The user closes the dialog once the browser shows Google's refusal on the listener's page.
    std::thread cancel([&] {
        // The second visit is the listener's answer to the refusal, so the dialog is closed only
        // after that page was served. If it never comes, Visits gives up after a minute and the
        // listener is stopped anyway, which lets the test end.
        home.Visits(2);
        flow.authorization.StopListener();
    });
    // Blocks this thread while it waits for a code, so the stop has to come from the other one.
    EXPECT_EQ(flow.authorization.RunBrowserAuthorization(nullptr), 0);
    // The thread uses home and flow by reference and must be done before they go.
    cancel.join();
    const std::vector<std::string> visits = home.Visits(2);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_NE(visits[1].find("?error=access_denied&state="), std::string::npos) << visits[1];
    EXPECT_EQ(visits[1].rfind("200 ", 0), 0u);
    EXPECT_TRUE(flow.Texts().empty());
    EXPECT_TRUE(flow.authorization.m_codeText.IsEmpty());
    EXPECT_EQ(flow.server.Requests().size(), 1u);   // no token request
}
