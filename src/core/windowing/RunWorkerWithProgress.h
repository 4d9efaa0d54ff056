// RunWorkerWithProgress: runs a long operation of the user-interface thread (backup, restore, import,
// preparing logs, ...) on a one-shot worker thread while the user-interface thread keeps dispatching
// messages and the progress presenter (ProgressPresenter.h) shows that the program is busy.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "core/windowing/CThreadBase.h"
#include "platform/window/MessageCore.h"

// Runs the work once on a worker thread (above-normal priority) and returns its result (0 success).
// With disableOwner the owner window is disabled meanwhile; whatever the result it is enabled again
// and gets the focus afterwards. A successful work leaves the completed progress bar up for a moment
// (GetWorkerCompletionPause). When WM_QUIT arrives meanwhile the wait ends, the quit is posted again,
// the worker is asked to stop and waited for, and the result so far is returned (0x80040559 when the
// work had not finished). flags is handed to the worker unchanged.
QRVN_CORE_EXPORT HRESULT RunWorkerWithProgress(HWND owner, const CString& message, CThreadBase::WorkCallback work, void* userData,
                              BYTE flags, BOOL disableOwner);

// How a run with progress treats its worker and what it logs.
struct QRVN_CORE_EXPORT ProgressRun {
    BOOL disableOwner = FALSE;
    bool raisePriority = true;     // the worker runs above normal priority
    bool waitForEndSignal = false; // the worker signals its end on its stop event (also waited for)
    const char16_t* beginLine = u"Thread begin";
    const char16_t* endLine = u"Thread end";
    bool logWaitResult = false;    // the end line carries the wait's result ("%#010x")
};

// The run of RunWorkerWithProgress for a worker the caller made and filled (an import, say): shows
// the progress (progress that cannot be shown is logged with code 1 and the run goes on),
// starts the worker once and returns its result when it has ended.
QRVN_CORE_EXPORT HRESULT RunThreadWithProgress(HWND owner, const CString& message, CThreadBase& worker, const ProgressRun& run);

// How long the completed progress bar stays up after a successful work: 2000 ms. Tests shorten it.
QRVN_CORE_EXPORT DWORD GetWorkerCompletionPause();
QRVN_CORE_EXPORT void SetWorkerCompletionPause(DWORD milliseconds);
