// PstTexts: a text property of an Outlook message as one UTF-16 text. Single strings come as the
// reader gives them; the values of a multi-valued string are joined, each followed by a CR (8-bit
// values decoded from the original platform's 8-bit page, windows-1252). A subject that starts with
// U+0001 carries Outlook's prefix marker and length, which are dropped. Line breaks: a multi-line
// text keeps one CR for each CR LF; a single-line text gets a blank for each CR LF and each CR.
#pragma once

#include "exchange/pst/LibraryExport.h"
#include "exchange/pst/PstReader.h"

#include <string>

namespace pst {

constexpr uint16_t kPropertySubject = 0x0037;

// The caller has tested that the property is there (the reader throws otherwise). A property of any
// other type logs its id and type and gives an empty text.
QRVN_PST_EXPORT std::u16string ReadPstText(const IPstPropertyBag& properties, uint16_t id, bool multiLine);

} // namespace pst
