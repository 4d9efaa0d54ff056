// CRtfReader: reads an RTF document into the document model.
//
// Bad input never stops it: unbalanced braces, a document cut anywhere, nesting deeper than
// kMaxDepth, numbers beyond any range and \bin lengths past the end all give the best reading of what
// came before. Memory stays proportional to the input: pictures and objects are kept once as their
// group bytes, rows share their definition, and the per-paragraph format is bounded (at most
// kMaxTabStops tab stops, numbering texts of at most kMaxNumberingText characters).
//
// Input that does not begin with "{\rtf" is taken as plain text (UTF-8, or windows-1252 when it is
// not valid UTF-8), one paragraph per line, as the Rich Edit control takes it.
//
// A reader holds only the state of one reading; readers on different threads share nothing.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "richtext/LibraryExport.h"
#include "richtext/RichTextModel.h"

#include <string_view>

namespace richtext {

constexpr int kMaxDepth = 512;
constexpr size_t kMaxTabStops = 32;
constexpr size_t kMaxNumberingText = 16;

class QRVN_RICHTEXT_EXPORT CRtfReader {
public:
    // Replaces the document with what the bytes hold. S_OK when the document was read to its closing
    // brace, S_FALSE when it was damaged (cut, too deep) and what came before it is the result.
    HRESULT Read(std::string_view rtf, CRichTextDoc& doc);
};

// Puts each field's result in one piece per paragraph, numbered in the order the pieces appear, as
// the writer writes them; fields without result text are dropped.
QRVN_RICHTEXT_EXPORT void RenumberFields(CRichTextDoc& doc);

// The end of the group that starts at start ("{"): the index just after its closing brace, or npos
// when the text ends first. Escaped braces and \bin data do not count.
QRVN_RICHTEXT_EXPORT size_t FindRtfGroupEnd(std::string_view rtf, size_t start);

} // namespace richtext
