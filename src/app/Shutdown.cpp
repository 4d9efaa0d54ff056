/*
 * Two ways down: CloseAllWindows asks the program's windows to close, and ExitInstanceSteps
 * releases what the application object still holds once no loop runs. The editors' procedure is
 * the only state kept here; it has to be set beforehand, or CloseAllWindows skips the editors.
 */
#include "app/Shutdown.h"

#include "app/CCrashHandler.h"
#include "app/CInstanceListener.h"
#include "app/SingleInstance.h"
#include "core/libraries/CurlLibrary.h"
#include "core/log/CLogMan.h"
#include "core/log/CThreadSendEmail.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/CWinApp.h"
#include "framework/CWnd.h"

#include <atomic>

namespace {
std::atomic<WNDENUMPROC> g_closeEditorsProc{nullptr};

HWND HiddenFrame()
{
    // A main window object without a handle counts as none, and the search by class follows.
    if (CWnd* main = AfxGetMainWnd())
        if (main->GetSafeHwnd())
            return main->GetSafeHwnd();
    return FindWindowW(instance::kTrayClass, nullptr);
}
} // namespace

void SetCloseEditorsProc(WNDENUMPROC procedure)
{
    g_closeEditorsProc.store(procedure);
}

void CloseAllWindows(HRESULT code, BOOL noMessage)
{
    if (!noMessage)
        ShowErrorCodeMessage(code, nullptr);
    // Loaded once into a local, so the pointer tested is the one used even if another thread
    // changes it.
    if (WNDENUMPROC closeEditors = g_closeEditorsProc.load())
        EnumWindows(closeEditors, 0);
    if (HWND main = FindWindowW(instance::kMainClass, nullptr))
        SendMessageW(main, WM_CLOSE, 0, 0);
    // Looked up only after the main window has handled its WM_CLOSE, so a frame that went down
    // with it is not addressed through an old handle.
    if (HWND frame = HiddenFrame())
        SendMessageW(frame, WM_CLOSE, 0, 0);
}

int ExitInstanceSteps(CExitInstanceParts& parts, const std::function<int()>& frameworkExitInstance)
{
    QLOG_LINE(CString(u"EXIT"), 0);
    // A mail being handed over is finished before the program ends.
    if (parts.mailThread)
        parts.mailThread->Stop(INFINITE);
    if (parts.instanceListener)
        parts.instanceListener->Stop();
    if (parts.singleInstance)
        parts.singleInstance->Release();
    // Only a library some request opened is cleaned up: the exit never loads it.
    if (IsCurlLoaded())
        curl_global_cleanup();
    // Removed after the releases above, so the handler stays installed while they run.
    DeleteCrashHandler();
    QLOG_LINE(CString(u"END"), 0);
    // Calling an empty std::function would throw, so without one the result is 0.
    return frameworkExitInstance ? frameworkExitInstance() : 0;
}
