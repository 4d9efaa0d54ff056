// CrashState: whether a crash report is under way in this process. The crash handler (in the
// application) marks it from its signal handler; the workers that must not touch the database while
// the process is going down (synchronization, automatic backup) and the hidden frame ask it.
// Lock-free atomics, so marking is safe inside a signal handler.
#pragma once

#include "core/LibraryExport.h"

// True when a crash handler is installed and a crash is being reported.
QRVN_CORE_EXPORT bool IsCrashInProgress();
// Set by the crash handler once it is installed, cleared when it is removed.
QRVN_CORE_EXPORT void SetCrashHandlerInstalled(bool installed);
// Marks the crash; never cleared (the process ends).
QRVN_CORE_EXPORT void MarkCrashInProgress();
