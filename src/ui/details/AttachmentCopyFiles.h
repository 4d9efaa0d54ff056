// AttachmentCopyFiles: the files the attachment control writes: the temporary copy of a stored
// attachment that another program opens, and the question before a file that could run is opened.
// Stored names come from other users and other systems, so a copy's name keeps only the stored name's
// last element, without control characters; copies are made in the user's private copy folder
// (GetAttachmentCopyFolder), only by creating a new file (never through a link, never over another
// file), readable and writable by the user alone.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"
#include "ui/details/LibraryExport.h"

// The name a copy of the stored name gets: its part after the last "\" or "/", control characters
// dropped; "attachment" when nothing (or only "." or "..") is left.
QRVN_UIDETAILS_EXPORT CString SafeAttachmentFileName(const CString& storedName);

// Creates the copy for the stored name in the folder: "<base>.<ext>", then "<base>-1.<ext>" ... up to
// "-999", skipping names an existing file (or link) holds. Returns the open descriptor (and the path),
// or -1 when the name is held by a folder or anything else fails (logged), or all thousand are taken.
QRVN_UIDETAILS_EXPORT int CreateAttachmentCopy(const CString& folder, const CString& storedName, CString& path);

// Whether opening the file may run something: an executable bit, a desktop entry, or a script (a
// file starting with "#!").
QRVN_UIDETAILS_EXPORT bool MayRunWhenOpened(const CString& path);
// Asks before such a file is opened; true when it is not one or the user said Yes.
QRVN_UIDETAILS_EXPORT bool ConfirmOpenFile(const CString& path, HWND owner);
