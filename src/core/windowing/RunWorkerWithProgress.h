// RunWorkerWithProgress: runs a long operation of the user-interface thread (backup, restore, import,
// preparing logs, ...) on a one-shot worker thread while the user-interface thread keeps dispatching
// messages and a progress window shows that the program is busy.
#pragma once

#include "platform/base/CStringT.h"
#include "core/windowing/CThreadBase.h"
#include "platform/window/MessageCore.h"

// Runs the work once on a worker thread (above-normal priority) and returns its result (0 success).
// With disableOwner the owner window is disabled meanwhile; whatever the result it is enabled again
// and gets the focus afterwards. A successful work leaves the completed progress bar up for a moment
// (GetWorkerCompletionPause). When WM_QUIT arrives meanwhile the wait ends, the quit is posted again,
// the worker is asked to stop and waited for, and the result so far is returned (0x80040559 when the
// work had not finished). flags is handed to the worker unchanged.
HRESULT RunWorkerWithProgress(HWND owner, const CString& message, CThreadBase::WorkCallback work, void* userData,
                              BYTE flags, BOOL disableOwner);

// How long the completed progress bar stays up after a successful work: 2000 ms. Tests shorten it.
DWORD GetWorkerCompletionPause();
void SetWorkerCompletionPause(DWORD milliseconds);
