// SystemInformation: the block of lines about the machine and the running program that every main log
// carries near its start, so a log sent to support answers the usual questions. Linux sources stand in for the
// original's: systemd for the database service, the kernel's memory figures, the firmware's DMI
// vendor, /etc/default/keyboard for the layouts, ICU and /etc/default/locale for the locales, root
// for an elevated process, the display backend's monitors and resolution. Every line goes through
// the application log and is dropped while it is closed; no item stops the block.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <string>

// The start sets the process's priority to normal at once (the class it began with is kept for the block).
QRVN_APP_EXPORT void SetStartPriorityToNormal();
// The block. startUp adds the log file's own line and the priority classes before and after the start set
// it, and leaves the database service's state to LogDatabaseServiceState; the start writes it once the
// window is painted, since asking the desktop for the mail program (xdg-mime) and systemd for the service
// starts processes. Without startUp (a reopened log) the block begins with that state, and the line of
// Common\IQO and the system's recent starts and shutdowns end it.
QRVN_APP_EXPORT void WriteSystemInformationBlock(bool startUp);
// "ZURIV <state>" (a warning) when a database server runs as a system service beside the program.
QRVN_APP_EXPORT void LogDatabaseServiceState();
// A log reopened after a rotation or a resume: "RL CMD" with the command line, the uptime in hours,
// then the block.
QRVN_APP_EXPORT void WriteSystemInformation();

// One line per keyboard layout of the file (XKBLAYOUT with its XKBVARIANT), the first, the one in
// use, marked with "*"; an error line when the file cannot be read.
QRVN_APP_EXPORT void LogKeyboardLayouts(const std::string& keyboardFile);
// "<computer> [<user>] admin|std " and "[RAA]" for a process with the system's full rights.
QRVN_APP_EXPORT CString FormatIdentityLine(const CString& computer, const CString& user, bool administrator, bool elevated);
