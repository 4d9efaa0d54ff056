// SystemErrorText: the system message table's texts for the system error numbers and system
// result codes the program can show, worded as the original system words them (each text ends in
// the system's "\r\n"). Accepts a plain error number (5), its result-code form (0x80070005) and
// the general COM failures (0x80004005); anything else has no text.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// The text of a system code, or an empty text when the system has none.
QRVN_PLATFORM_EXPORT CString GetSystemErrorText(DWORD code);
