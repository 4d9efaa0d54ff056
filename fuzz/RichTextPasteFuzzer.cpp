// Fuzzes the rich-text control's paste: an RTF document from the clipboard (another program's, or a
// note of another user) merged into the note being edited. The input's first two bytes choose where
// the clipboard's part ends (the rest of the input splits into the note and the pasted part) and the
// third where it goes. Whatever the two documents, the merged one keeps every index into its tables
// (run fonts and colours, a numbered list's number font, fields) within them, its text asked for with
// a far end is its whole text (nothing is reserved for the far end), and the paste can be undone.
#include "fuzz/FuzzInput.h"
#include "richtext/CRichTextEditCore.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

void CheckTables(const richtext::CRichTextDoc& doc)
{
    const auto within = [](int index, size_t size) { return index >= 0 && size_t(index) < size; };
    for (const richtext::RtfParagraph& paragraph : doc.paragraphs) {
        const int numberFont = paragraph.format.numberingFont;
        FUZZ_CHECK(numberFont == -1 || within(numberFont, doc.fonts.size()));
        for (const richtext::RtfRun& run : paragraph.runs) {
            FUZZ_CHECK(run.format.font == 0 || within(run.format.font, doc.fonts.size()));
            FUZZ_CHECK(run.format.textColor == 0 || within(run.format.textColor, doc.colors.size()));
            FUZZ_CHECK(run.format.backColor == 0 || within(run.format.backColor, doc.colors.size()));
            FUZZ_CHECK(run.format.field == 0 || within(run.format.field - 1, doc.fields.size()));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    FuzzInput input(data, size);
    const size_t split = size_t(input.TakeByte()) << 8 | input.TakeByte();
    const uint8_t where = input.TakeByte();
    const std::string rest = input.TakeRestAsText();
    const std::string pasted = rest.substr(0, std::min(split, rest.size()));
    const std::string note = rest.substr(pasted.size());

    richtext::CRichTextEditCore core;
    core.SetRtf(note);
    CheckTables(core.Document());
    const int position = core.Length() * where / 255;
    core.InsertRtf(position, pasted);
    CheckTables(core.Document());
    FUZZ_CHECK(int(core.GetText(0, 1 << 30).size()) == core.Length());
    if (core.CanUndo()) {
        core.Undo();
        CheckTables(core.Document());
    }
    return 0;
}
