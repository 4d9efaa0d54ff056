// RichTextConversion: the windowless conversions between a note's RTF and its plain text, on the
// document model (no control and no window is involved). They keep no state between calls, so any
// number of threads may convert at once.
#pragma once

#include "platform/base/CStringT.h"
#include "richtext/LibraryExport.h"

#include <string_view>

// Converts an RTF document (zero-terminated) to its text in UTF-8 (RichTextPlainText.h says which
// text). With normalise set, the line break is a lone CR and the text ends with one CR unless it is
// empty or exactly 131070 bytes long, which is what views, search and export expect. Without it, the
// line break is CR LF and a break at the very end is dropped: the form the database writers and the
// import sources store. Input that is not RTF is taken as plain text. False only when the conversion
// could not run (no input, out of memory; logged); out is then not to be used.
QRVN_RICHTEXT_EXPORT bool RtfToPlainText(const char* rtf, CStringA& out, bool normalise);

// Converts plain text to an RTF document in the note default: 10 point, black, "Segoe UI" ("Tahoma"
// before Windows Vista). CR LF, CR and LF each end a paragraph. False only when out of memory (logged).
QRVN_RICHTEXT_EXPORT bool PlainTextToRtf(const CStringW& text, CStringA& out);

namespace richtext {

class CRichTextDoc;

// The document PlainTextToRtf writes: one font (face), black text of heightTwips, a paragraph per line.
QRVN_RICHTEXT_EXPORT CRichTextDoc PlainTextDocument(std::u16string_view text, std::u16string_view face, int heightTwips);

} // namespace richtext
