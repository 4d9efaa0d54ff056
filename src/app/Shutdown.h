// Shutdown: how the program comes down where no window of its own is needed. CloseAllWindows is the
// program-wide way out after a failure the program cannot go on from; ExitInstanceSteps are the
// application object's last steps, in their order, after the message loop has ended (or at once when
// the start-up gave up). Each release is done when the thing exists; nothing here fails.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/MessageCore.h"

#include <functional>

class CInstanceListener;
class CSingleInstance;
class CThreadSendEmail;

// Closes every window of the program and so ends it: shows the code's message unless noMessage,
// closes the item editors without saving (through the procedure the editors give), then sends
// WM_CLOSE to the visible main window and to the hidden frame (the framework's main window, else the
// window of the hidden frame's class). Returns when they have handled it.
QRVN_APP_EXPORT void CloseAllWindows(HRESULT code, BOOL noMessage);
// The enumeration procedure that closes one item editor without saving (null: none).
QRVN_APP_EXPORT void SetCloseEditorsProc(WNDENUMPROC procedure);

// What the exit steps release; a null part was never made.
struct QRVN_APP_EXPORT CExitInstanceParts {
    CThreadSendEmail* mailThread = nullptr;
    CInstanceListener* instanceListener = nullptr;
    CSingleInstance* singleInstance = nullptr;
};

// "EXIT"; the support-mail thread stopped without a time limit; the running copy's socket closed and
// the single-instance lock let go; the HTTP library released; the crash handler removed; "END"; then
// the framework's own exit, whose result is returned.
QRVN_APP_EXPORT int ExitInstanceSteps(CExitInstanceParts& parts, const std::function<int()>& frameworkExitInstance);
