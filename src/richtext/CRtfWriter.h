// CRtfWriter: writes the document model as RTF in the form the Rich Edit control writes, which the
// Windows clients of a shared database read: "\ansicpg1252", font and colour tables, "\uc1" with every
// character outside windows-1252 (or outside the code page of its font) as a signed "\uN?", fields as
// "{\field{\*\fldinst{...}}{\fldrslt{...}}}", tables as "\trowd ... \intbl ... \cell ... \row", and
// pictures and objects as the very bytes they were read from. Character formatting is written as
// changes against the previous run; a paragraph's formatting after "\pard" where it changes.
//
// Reading what it wrote gives the same document, and writing that again gives the same bytes.
#pragma once

#include "richtext/LibraryExport.h"
#include "richtext/RichTextModel.h"

#include <string>

namespace richtext {

class QRVN_RICHTEXT_EXPORT CRtfWriter {
public:
    void Write(const CRichTextDoc& doc, std::string& out);
};

} // namespace richtext
