// ClipboardMime: the platform's clipboard formats under the names the desktop's selections use.
// Unicode text is UTF8_STRING (and text/plain;charset=utf-8 when another program offers only that),
// "Rich Text Format" is text/rtf, CF_HDROP is text/uri-list, and a format the program registered is
// application/x-qrvn-<name>; the bytes of the last two kinds pass unchanged. Offers above
// kLargestOffer bytes are refused whole.
#pragma once

#include "backend/gtk/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <string>
#include <string_view>
#include <vector>

constexpr size_t kLargestOffer = size_t(64) << 20;
constexpr std::string_view kRegisteredMimePrefix = "application/x-qrvn-";

// The desktop's names for a format, preferred first; empty for a format that stays in the process.
QRVN_GTK_EXPORT std::vector<std::string> MimeTypesOfFormat(UINT format);
// The format of a desktop name; 0 for a name the program does not read. Names of registered formats
// register the format, as a program that reads it would have.
QRVN_GTK_EXPORT UINT FormatOfMimeType(std::string_view mimeType);
// Whether an offer of this many bytes may be read (logs the refusal once per call).
QRVN_GTK_EXPORT bool AcceptOfferSize(size_t bytes, std::string_view mimeType);
