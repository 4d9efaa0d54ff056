#include "online/COAuth20Authorization.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/text/StringConversions.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WaitWithMessageLoop.h"
#include "online/CServiceGCal.h"
#include "platform/files/DesktopAssociations.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/kernel/Sync.h"
#include "platform/window/MessageBoxPresenter.h"

#include "online/MicrohttpdLibrary.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace {

const char kPage[] = "<html><body>The authorization code from the web browser has been processed. You can close your "
                     "web browser now.</body></html>";
const char kRefusedPage[] = "<html><body>Bad request.</body></html>";
constexpr int kDrainChecks = 200;
constexpr DWORD kDrainPauseMs = 10;

MHD_Result AccessHandler(void* closure, MHD_Connection* connection, const char* url, const char* method,
                         const char* /*version*/, const char* /*uploadData*/, size_t* /*uploadSize*/, void** /*state*/)
{
    return COAuth20Authorization::HandleRequest(closure, connection, url, method) ? MHD_YES : MHD_NO;
}

CString PortText(int port)
{
    return CString(std::to_string(port).c_str());
}

// A comparison whose time does not tell how much of the text matched.
bool SameText(const CStringA& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (size_t(a.GetLength()) != length)
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < length; ++i)
        diff |= static_cast<unsigned char>(a[int(i)] ^ b[i]);
    return diff == 0;
}

// "%u" and "%U" take the link's place; "%%" is one "%"; other field codes stay as written.
bool ExpandLinkCodes(std::vector<std::string>& argv, const std::string& link)
{
    int places = 0;
    for (std::string& argument : argv) {
        std::string out;
        for (size_t i = 0; i < argument.size(); ++i) {
            if (argument[i] != '%' || i + 1 == argument.size()) {
                out += argument[i];
                continue;
            }
            const char code = argument[++i];
            if (code == 'u' || code == 'U') {
                ++places;
                out += link;
            } else if (code == '%') {
                out += '%';
            } else {
                out += '%';
                out += code;
            }
        }
        argument = out;
    }
    if (places > 1)
        return false;
    if (places == 0)
        argv.push_back(link);
    return true;
}

} // namespace

COAuth20Authorization::COAuth20Authorization(CServiceGCal& service)
    : m_pause([](DWORD ms) { Sleep(ms); }), m_service(service)
{
}

COAuth20Authorization::~COAuth20Authorization()
{
    StopListener();
    for (HANDLE event : {m_codeEvent, m_stopEvent})
        if (event && !CloseHandle(event))
            QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), CString());
}

bool COAuth20Authorization::StartListener()
{
    if (!m_codeEvent)
        m_codeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_stopEvent)
        m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_codeEvent || !m_stopEvent) {
        QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), CString());
        return false;
    }
    ResetEvent(m_codeEvent);
    ResetEvent(m_stopEvent);
    if (m_daemon)
        return true;
    if (!m_pkce.Generate())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_expectedState = m_pkce.state;
        m_receivedCode.Empty();
    }
    for (int port = oauthlistener::kFirstPort; port <= oauthlistener::kLastPort; ++port) {
        QLOG_LINE(u"Listener port " + PortText(port), 0);
        if (StartDaemon(port))
            break;
        QLOG_LINE(u"Listener port refused: " + PortText(port), 2);
    }
    if (!m_daemon) {
        QLOG_LINE(u"No free listener port", 3);
        m_pkce.Clear();
        return false;
    }
    QLOG_LINE(u"Listening on " + AnsiToWide(ListenerSocketAddress().GetString()), 0);
    m_link = CServiceGCal::GetAuthorizationUrl(m_pkce.state, m_pkce.codeChallenge) + u"&redirect_uri=" +
             AnsiToWide(m_redirectAddress.GetString());
    return true;
}

bool COAuth20Authorization::StartDaemon(int port)
{
    if (FAILED(LoadMicrohttpd()))
        return false;
    // Only the loopback address: a listener on every interface would take codes from anyone on the
    // network.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Set before the listener runs: its thread reads it.
    m_redirectAddress = CStringA(("http://127.0.0.1:" + std::to_string(port)).c_str());
    m_daemon = MHD_start_daemon(MHD_USE_AUTO_INTERNAL_THREAD, uint16_t(port), nullptr, nullptr, &AccessHandler, this,
                                MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_END);
    if (m_daemon)
        m_port = port;
    else
        m_redirectAddress.Empty();
    return m_daemon != nullptr;
}

CStringA COAuth20Authorization::ListenerSocketAddress() const
{
    if (!m_daemon)
        return CStringA();
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_LISTEN_FD);
    if (!info)
        return CStringA();
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (getsockname(info->listen_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET)
        return CStringA();
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
    return CStringA((std::string(text) + ":" + std::to_string(ntohs(address.sin_port))).c_str());
}

void COAuth20Authorization::StopDaemon()
{
    if (!m_daemon)
        return;
    // The browser's last request may still be receiving its page; every answer closes its connection,
    // so the listener is idle as soon as the page is out (a bounded wait: a stuck peer does not hold the
    // dialog).
    for (int i = 0; i < kDrainChecks; ++i) {
        const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_CURRENT_CONNECTIONS);
        if (!info || info->num_connections == 0)
            break;
        Sleep(kDrainPauseMs);
    }
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
}

void COAuth20Authorization::StopListener()
{
    // The events stay open until the object goes: a wait for the code may be running in a message
    // loop below this call, and it ends on the stop event.
    if (m_stopEvent)
        SetEvent(m_stopEvent);
    StopDaemon();
}

void COAuth20Authorization::StoreCode(const char* code)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_receivedCode = code;
}

CStringA COAuth20Authorization::TakeCode()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_receivedCode;
}

int COAuth20Authorization::HandleRequest(void* closure, MHD_Connection* connection, const char* url, const char* /*method*/)
{
    auto* self = static_cast<COAuth20Authorization*>(closure);
    const bool redirectMode = GetProfileInt(u"Sync", u"R2S", 1) != 0;
    const char* code = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "code");
    const CString path = Utf8ToWide(url ? url : "");
    bool signal = false;
    bool redirect = false;
    bool refused = false;
    if (code) {
        const char* state = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "state");
        std::unique_lock<std::mutex> lock(self->m_lock);
        if (!state || self->m_expectedState.IsEmpty() || !SameText(self->m_expectedState, state)) {
            lock.unlock();
            // The query carries the code: only the path goes to the log.
            QLOG_LINE(u"Request with a wrong state refused: " + path, 2);
            refused = true;
        } else {
            self->m_receivedCode = code;
            self->m_expectedState.Empty();
            lock.unlock();
            redirect = redirectMode;
            signal = !redirectMode;
        }
    } else {
        QLOG_LINE(u"Request without code: " + path, 2);
        if (redirectMode && path == u"/success" && !self->TakeCode().IsEmpty()) {
            QLOG_LINE(u"Browser redirected", 0);
            signal = true;
        }
    }
    const char* body = refused ? kRefusedPage : redirect ? "" : kPage;
    MHD_Response* response = MHD_create_response_from_buffer(std::strlen(body), const_cast<char*>(body), MHD_RESPMEM_PERSISTENT);
    if (!response)
        return 0;
    unsigned status = MHD_HTTP_OK;
    if (refused) {
        status = MHD_HTTP_BAD_REQUEST;
    } else if (redirect) {
        status = MHD_HTTP_FOUND;
        const std::string location = std::string(self->m_redirectAddress.GetString()) + "/success";
        MHD_add_response_header(response, MHD_HTTP_HEADER_LOCATION, location.c_str());
    }
    if (!refused && !redirect)
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/html; charset=UTF-8");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    if (signal && self->m_codeEvent)
        SetEvent(self->m_codeEvent);
    return queued == MHD_YES;
}

bool COAuth20Authorization::BuildBrowserCommand(const CString& link, std::vector<std::string>& argv)
{
    argv.clear();
    std::string handler;
    platform::QueryDefaultApplication("x-scheme-handler/https", handler);
    QLOG_LINE(u"https handler: " + Utf8ToWide(handler.c_str()), 0);
    const std::string entry = platform::FindDesktopEntryFile(handler);
    const std::string exec = entry.empty() ? std::string() : platform::ReadDesktopEntryValue(entry, "Exec");
    if (exec.empty()) {
        QLOG_LINE(u"No browser command for " + link, 2);
        return false;
    }
    QLOG_LINE(u"Browser command: " + Utf8ToWide(exec.c_str()), 2);
    if (!platform::SplitDesktopExec(exec, argv) || !ExpandLinkCodes(argv, WideToUtf8Std(link))) {
        QLOG_LINE(u"Browser command not usable", 2);
        argv.clear();
        return false;
    }
    return true;
}

bool COAuth20Authorization::RequestTokens(const CStringA& code)
{
    if (code.IsEmpty())
        return false;
    if (m_service.ExchangeAuthorizationCode(code, m_redirectAddress, m_pkce.codeVerifier) != S_OK)
        return false;
    QLOG_LINE(u"Get Access OK", 0);
    return true;
}

int COAuth20Authorization::BrowserUnavailable(HWND owner)
{
    m_linkButtonShown = true;
    m_pause(2000);
    WarningMessageBox(u"No default web browser application is selected on your machine.\n"
                      u"Set the default web browser in Windows and try again.",
                      owner);
    return 0;
}

int COAuth20Authorization::RunBrowserAuthorization(HWND owner)
{
    m_codeText.Empty();
    if (m_link.IsEmpty()) {
        m_pause(500);
        QLOG_ERROR(QRVN_E_INVALID_DATA, CString());
        ShowErrorCodeMessage(QRVN_E_INVALID_DATA, owner, TRUE);
        return Cancel();
    }
    if (GetProfileInt(u"Sync", u"GAL", 0) != 0) {
        QLOG_LINE(u"Authorization link by hand", 2);
        m_pause(500);
        WarningMessageBox(u"Please click the \"Get Authorization Link\" button.", owner);
        return 0;
    }
    m_linkButtonShown = false;
    std::vector<std::string> argv;
    if (!BuildBrowserCommand(m_link, argv)) {
        QLOG_LINE(u"No web browser", 2);
        return BrowserUnavailable(owner);
    }
    if (const DWORD err = platform::GetProcessLauncher().Start(argv); err != 0) {
        QLOG_ERROR(HRESULT_FROM_WIN32(err), CString());
        return BrowserUnavailable(owner);
    }
    if (!m_codeEvent || !m_stopEvent)
        return 0;
    const HANDLE handles[] = {m_codeEvent, m_stopEvent};
    const DWORD waited = WaitWithMessageLoop(handles, 2, INFINITE, QS_ALLINPUT);
    if (waited != WAIT_OBJECT_0) {
        QLOG_LINE(u"Wait for the code ended: " + CString(FormatHex32(waited).c_str()), 3);
        return 0;
    }
    const CStringA code = TakeCode();
    QLOG_LINE(u"Code received, length " + CString(std::to_string(code.GetLength()).c_str()), 0);
    m_codeText = AnsiToWide(code.GetString());
    m_okEnabled = true;
    if (!code.IsEmpty())
        return SubmitCode(m_codeText, owner);
    QLOG_LINE(u"Access denied", 2);
    WarningMessageBox(u"Access denied.", owner);
    return Cancel();
}

int COAuth20Authorization::SubmitCode(const CString& code, HWND owner)
{
    if (code.IsEmpty()) {
        MessageBeep(MB_ICONWARNING);
        QLOG_LINE(u"No code", 2);
        return 0;
    }
    const CStringA narrow = WideToAnsi(code.GetString());
    if (RequestTokens(narrow)) {
        StopListener();
        return IDOK;
    }
    // The code itself is a credential until it is spent: its length is enough to tell what was typed.
    QLOG_LINE(u"Authorization code refused, length " + CString(std::to_string(narrow.GetLength()).c_str()), 2);
    WarningMessageBox(u"Invalid authorization code.", owner);
    return 0;
}

int COAuth20Authorization::Cancel()
{
    QLOG_LINE(u"Authorization cancelled", 2);
    StopListener();
    return IDCANCEL;
}

void COAuth20Authorization::OnCodeEdited(const CString& code)
{
    m_okEnabled = !code.IsEmpty();
}
