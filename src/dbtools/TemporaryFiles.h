// TemporaryFiles: the small file steps that backup, restore and upgrade share around their temporary
// files: removing one that may or may not be there, naming the file a step writes beside another, and
// wiping a password text once it has served.
#pragma once

#include "dbtools/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// Deletes the file when it exists; a failure is logged, not returned (the caller's result stands).
QRVN_DBTOOLS_EXPORT void DeleteFileIfPresent(const CString& path);

// The name of a file beside path that never equals it: the last character replaced by 'a' when it is a
// digit, else by '0' ("qrv1F.tmp" gives "qrv1F.tm0").
QRVN_DBTOOLS_EXPORT CString MakeSiblingFileName(const CString& path);

// Copies the file from to to, replacing a file there. false with the platform's error number on failure
// (not logged: the caller names the step).
QRVN_DBTOOLS_EXPORT bool CopyDatabaseFile(const CString& from, const CString& to, DWORD& error);

// Writes the file's data, then its folder's entry for it, to the disk: a file renamed into its place is
// there under its name after a power cut. 0, or the platform's error number (logged).
QRVN_DBTOOLS_EXPORT HRESULT SyncToDisk(const CString& path);

// Overwrites the characters of a text and empties it.
QRVN_DBTOOLS_EXPORT void WipeText(CString& text);

// Puts newFile in place of the file at path: the file at path (when there is one) first moves to keptPath,
// replacing a file there, then newFile moves to path (across file systems too). When the second move
// fails the previous file goes back to path, so path is never left empty. 0, or the platform's error
// number of the failed move (each failure logged as "Failed to move file <from> to <to>").
QRVN_DBTOOLS_EXPORT DWORD SwapFileIntoPlace(const CString& newFile, const CString& path, const CString& keptPath);
