// ImportFile: how the importers open the file they read. Only a regular file is read: a fifo or a device
// (/dev/zero, a terminal) handed over by a second start or chosen in a dialog would block the import or
// feed it forever. The check opens without waiting (a fifo with no writer would block the open itself).
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <cstdio>

// The error number OpenImportFile gives for a path that names no regular file.
inline constexpr int kNotARegularFile = -1;

// Opens the file for reading as a stdio stream (text mode). Null with error set to the system's error
// number, or kNotARegularFile for a fifo, device, socket or folder.
QRVN_CORE_EXPORT std::FILE* OpenImportFile(const CString& path, int& error);

// Whether the path names a regular file (followed through links), checked without blocking.
QRVN_CORE_EXPORT bool IsRegularImportFile(const CString& path);

// The text that tells the user why a path is not imported: "<path>" is not a regular file.
QRVN_CORE_EXPORT CString NotARegularFileText(const CString& path);
// The text that tells why a file was read only up to a line longer than the parsers are given.
QRVN_CORE_EXPORT CString LineTooLongText(const CString& path);
