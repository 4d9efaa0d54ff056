// COAuth20Authorization: everything the authorization dialog does besides drawing itself. It runs a
// listener on the loopback address for Google's answer, builds the authorization link (with a random
// state and a PKCE S256 challenge), starts the user's default web browser on it, takes the code that
// comes back, and trades it at Google's token endpoint for the tokens, which the Google service then
// holds. The dialog mirrors the public state (code text, OK and link-button enabling) in its controls
// and ends with what the operations return (IDOK, IDCANCEL, or 0 to stay open).
//
// Threads: the listener's requests arrive on libmicrohttpd's own thread (HandleRequest). The received
// code is handed over under a lock and announced by the code event; everything else runs on the
// dialog's (user-interface) thread. StopListener returns only after the listener's thread has ended.
#pragma once

#include "online/LibraryExport.h"
#include "online/OAuthPkce.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CServiceGCal;
struct MHD_Connection;
struct MHD_Daemon;

namespace oauthlistener {
constexpr int kFirstPort = 8888;
constexpr int kLastPort = 8998;
} // namespace oauthlistener

class QRVN_ONLINE_EXPORT COAuth20Authorization {
public:
    explicit COAuth20Authorization(CServiceGCal& service);
    ~COAuth20Authorization();
    COAuth20Authorization(const COAuth20Authorization&) = delete;
    COAuth20Authorization& operator=(const COAuth20Authorization&) = delete;

    // The code event and a listener on 127.0.0.1 at the first free port of 8888..8998, with fresh state
    // and verifier and the link built. False (logged) when no port could be taken; the link stays empty.
    bool StartListener();
    // Closes the code event and stops the listener; a pending wait for the code ends. Repeatable.
    void StopListener();

    int Port() const { return m_port; }
    // "127.0.0.1:<port>" as the listening socket reports it; "" without a listener.
    CStringA ListenerSocketAddress() const;
    const CStringA& RedirectAddress() const { return m_redirectAddress; }
    const CString& AuthorizationLink() const { return m_link; }
    // Signalled (auto-reset) when the listener has a code for the dialog; null before StartListener.
    HANDLE CodeEvent() const { return m_codeEvent; }

    // The browser flow, run once the dialog has been shown. IDCANCEL when the dialog is to end
    // cancelled, IDOK when the received code was traded, 0 when the dialog stays open (link offered for
    // copying, no browser, refused code, or the wait ended by the dialog itself).
    int RunBrowserAuthorization(HWND owner);
    // OK with the text of the code edit: IDOK when the tokens were received; 0 when the dialog stays
    // (an empty text beeps; a refused code shows "Invalid authorization code.").
    int SubmitCode(const CString& code, HWND owner);
    // Cancel from any source: logged, the listener stopped; returns IDCANCEL.
    int Cancel();
    // The edit's change by the user: OK follows whether there is text.
    void OnCodeEdited(const CString& code);

    // The default https handler's command line for the link: its Exec with "%u"/"%U" as the place of
    // the link (one is replaced; none appends the link; two or more give false, as does no handler).
    static bool BuildBrowserCommand(const CString& link, std::vector<std::string>& argv);
    // False for an empty code or when the exchange fails; the PKCE verifier goes with the code.
    bool RequestTokens(const CStringA& code);

    // libmicrohttpd's access handler; closure is the object.
    static int HandleRequest(void* closure, MHD_Connection* connection, const char* url, const char* method);

    // What the dialog shows.
    CString m_codeText;
    bool m_okEnabled = false;
    bool m_linkButtonShown = true;
    // The pauses before the flow's messages (the browser gets to the front first); tests skip them.
    std::function<void(DWORD)> m_pause;

private:
    bool StartDaemon(int port);
    void StopDaemon();
    int BrowserUnavailable(HWND owner);
    // Under the lock.
    void StoreCode(const char* code);
    CStringA TakeCode();

    CServiceGCal& m_service;
    MHD_Daemon* m_daemon = nullptr;
    HANDLE m_codeEvent = nullptr;
    // Set by StopListener so that a pending wait for the code ends.
    HANDLE m_stopEvent = nullptr;
    int m_port = 0;
    CStringA m_redirectAddress;
    CString m_link;
    OAuthPkce m_pkce;
    mutable std::mutex m_lock;
    CStringA m_receivedCode;
    CStringA m_expectedState;   // a copy of the state for the listener's thread
};
