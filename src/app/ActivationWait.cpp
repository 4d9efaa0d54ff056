#include "app/ActivationWait.h"

#include "core/log/CLogMan.h"

namespace {
constexpr UINT kFrameworkIdleMessage = 0x036A;
constexpr HRESULT kCancelled = static_cast<HRESULT>(0x80040502);
} // namespace

DWORD WaitForActivation(const std::function<bool(MSG&)>& preTranslate, DWORD timeoutMs)
{
    for (;;) {
        const DWORD result = MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) {
            MSG msg;
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                continue;
            if (msg.message != kFrameworkIdleMessage && !(preTranslate && preTranslate(msg))) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (msg.message == WM_APP) {
                QLOG_ERROR(0x8000, CString(u"activation"));
                return kActivationArrived;
            }
            continue;
        }
        if (result == WAIT_TIMEOUT) {
            QLOG_ERROR(kCancelled, CString(u"activation"));
            return result;
        }
        if (GetLastError() == ERROR_INVALID_HANDLE)
            QLOG_LINE(CString(u"activation"), 0);
        else
            QLOG_ERROR_DETAILS(kCancelled, CString(u"activation"), CString(FormatHex32(GetLastError()).c_str()));
        return result;
    }
}
