// ThreadJoin: how an owner waits for its worker thread to end. A thread is never ended from outside,
// since that would leave locks held and data half written (a synchronization run may be inside a
// database transaction); a worker that outlives the owner's time limit is reported once and waited
// for still. While waiting, what the worker sends to windows of the waiting thread is run, so a
// worker that reports to a window cannot lock the owner up; posted messages stay queued.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <functional>

// Waits until the thread has ended. limitMs: INFINITE for no limit; after it, onStuck runs once and
// the wait goes on. True when the thread ended (or the handle is null), false when a wait failed.
QRVN_CORE_EXPORT bool JoinThreadPatiently(HANDLE thread, DWORD limitMs, const std::function<void()>& onStuck);
