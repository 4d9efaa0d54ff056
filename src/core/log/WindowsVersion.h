// WindowsVersion: which system the program runs on, in two forms: the version class that interface
// code compares against (themes, layout and feature choices written for the original platform's
// releases), and a one-line description for the start-up log and diagnostic reports.
//
// Version classes: 2 XP and Server 2003 (5.1, 5.2), 3 Vista (6.0), 4 Windows 7 (6.1), 5 Windows 8
// (6.2), 6 Windows 8.1 (6.3); 7 everything else: later releases, 5.0, a version that cannot be read,
// and any system outside that family, so this system is class 7 and gets the newest behaviour.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/base/SystemInfo.h"

// The description holds at most this many characters (plus the terminator).
constexpr int kVersionTextLength = 260;

// The kernel's version record; false (logged at error level) when it cannot be read.
QRVN_CORE_EXPORT bool GetRtlVersion(OSVERSIONINFOEXW& info);
// The class of a version record (the table above).
QRVN_CORE_EXPORT int WindowsVersionClassOf(const OSVERSIONINFOEXW& info);
// The class of the running system, computed once.
QRVN_CORE_EXPORT int GetWindowsVersionClass();
// The kernel's own version numbers (6.1.0-18 gives 6, 1, 0, 18); false when they cannot be read.
QRVN_CORE_EXPORT bool GetKernelFileVersion(WORD& major, WORD& minor, WORD& build, WORD& revision);
// Writes the description into a buffer of kVersionTextLength + 1 characters; nothing (an empty
// text) when the system cannot be asked, which is logged.
QRVN_CORE_EXPORT void GetWindowsVersionText(LPWSTR text);
// The description of a system: the distribution's name, its word size and the kernel, e.g.
// "Debian GNU/Linux 12 (bookworm), 64-bit (Linux 6.1.0-18-amd64 x86_64)"; cut to 260 characters.
QRVN_CORE_EXPORT CString FormatSystemDescription(const platform::SystemFacts& facts);
