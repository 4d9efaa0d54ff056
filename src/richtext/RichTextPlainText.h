// RichTextPlainText: the plain text of a document, as the conversions store and search it. Paragraph
// ends and \line give the line break; a tab stays a TAB; the cells of a row are separated by TABs and
// the row ends with the break; hidden text is left out; a field gives its result text; pictures and
// objects give nothing. The last paragraph ends without a break.
#pragma once

#include "richtext/RichTextModel.h"

#include <string>
#include <string_view>

namespace richtext {

// Appends the text in UTF-8 (a lone surrogate becomes U+FFFD).
void AppendPlainTextUtf8(const CRichTextDoc& doc, std::string_view lineBreak, std::string& out);
// The same text in UTF-16.
std::u16string PlainTextOf(const CRichTextDoc& doc, std::u16string_view lineBreak);

} // namespace richtext
