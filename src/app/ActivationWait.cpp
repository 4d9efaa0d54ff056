/*
 * Takes one message per pass from the calling thread's queue until a WM_APP has been handled, or
 * the wait itself times out or fails.
 */
#include "app/ActivationWait.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"

namespace {
constexpr UINT kFrameworkIdleMessage = 0x036A;
} // namespace

DWORD WaitForActivation(const std::function<bool(MSG&)>& preTranslate, DWORD timeoutMs)
{
    for (;;) {
        // The full timeout restarts on each pass: with 10000, a message at 9 s lets the wait run
        // to 19 s.
        const DWORD result = MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) {
            MSG msg;
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                continue;
            // The idle message is dropped here, and an empty preTranslate is allowed.
            if (msg.message != kFrameworkIdleMessage && !(preTranslate && preTranslate(msg))) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            // Tested after handling, so WM_APP ends the wait even when preTranslate consumed it.
            if (msg.message == WM_APP) {
                QLOG_ERROR(0x8000, CString(u"activation"));
                return kActivationArrived;
            }
            continue;
        }
        if (result == WAIT_TIMEOUT) {
            QLOG_ERROR(QRVN_E_CANCELLED, CString(u"activation"));
            return result;
        }
        if (GetLastError() == ERROR_INVALID_HANDLE)
            QLOG_LINE(CString(u"activation"), 0);
        else
            QLOG_ERROR_DETAILS(QRVN_E_CANCELLED, CString(u"activation"), CString(FormatHex32(GetLastError()).c_str()));
        return result;
    }
}
