// WaitWithMessageLoop: waits for handles while the calling (user-interface) thread goes on
// dispatching its window messages, so windows stay alive during a long wait.
#pragma once

#include "core/LibraryExport.h"
#include "platform/window/MessageCore.h"
#include "platform/base/PlatformTypes.h"

// The result of a wait that ended because WM_QUIT arrived (the quit has been posted again).
constexpr DWORD WAIT_QUIT_RECEIVED = 0x1000000F;

// Waits for any one of the handles (count may be 0), at most the time-out in milliseconds
// (INFINITE for none), dispatching the messages of the wake mask that arrive meanwhile.
// Results: 0..count-1 the index of the signalled handle; WAIT_TIMEOUT (258) when the time-out
// elapsed; WAIT_QUIT_RECEIVED when WM_QUIT was taken (it is posted again with exit code 1, so the
// application's own loop still ends); WAIT_FAILED when the wait or its timer failed; any other
// value of the system wait (an abandoned mutex) as it stands. Failures are logged.
QRVN_CORE_EXPORT DWORD WaitWithMessageLoop(const HANDLE* handles, DWORD count, DWORD timeout, DWORD wakeMask);
