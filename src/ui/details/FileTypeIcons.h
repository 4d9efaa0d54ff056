// FileTypeIcons: the picture of a file in the attachment list, by its type as the desktop knows it:
// the MIME type of the name's extension (shared-mime-info's globs2 in the XDG data folders), then the
// icon theme's symbolic icon for that type, its generic icon (generic-icons) or its media's, and a plain
// document otherwise. Only the name is looked at; the file is never opened.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/details/LibraryExport.h"

// "application/pdf" for "report.PDF"; empty when no pattern of the name's extension is known.
QRVN_UIDETAILS_EXPORT CString MimeTypeOfFileName(const CString& fileName);
// The symbolic icon's name for the file ("x-office-document-symbolic"); never empty.
QRVN_UIDETAILS_EXPORT CString FileTypeIconName(const CString& fileName);
