// StartWithSession: the entry that starts the program with the user's desktop session. The value
// "Quorvane" under the user's "...\CurrentVersion\Run" key stays the record the program reads and
// writes; the desktop only starts what an XDG autostart file names, so every write and removal of the
// value is mirrored to "$XDG_CONFIG_HOME/autostart/quorvane.desktop".
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"

// The Run key below the user's key: string 61518 followed by "Run".
QRVN_CORE_EXPORT CString GetStartWithSessionKey();
// "$XDG_CONFIG_HOME/autostart/quorvane.desktop" (the folder is not created here).
QRVN_CORE_EXPORT CString GetAutostartDesktopFilePath();

// Stores the program path in double quotes as the value and writes the autostart file that runs it.
// 0, or the system error of the registry write or the file (logged); a failed file write leaves the
// value written.
QRVN_CORE_EXPORT long WriteStartWithSession(const CString& programPath);
// Deletes the value and the autostart file; a missing value or file is no failure.
QRVN_CORE_EXPORT void RemoveStartWithSession();

// The Exec value of a desktop entry running the program without arguments: the path quoted as the
// desktop entry format asks ('"', '`', '$' and '\' escaped inside the quotes, then every '\' of the
// whole text doubled as a string value needs).
QRVN_CORE_EXPORT CString FormatDesktopExecValue(const CString& programPath);
