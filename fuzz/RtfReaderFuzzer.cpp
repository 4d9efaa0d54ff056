// Fuzzes the RTF reader with note documents as they come from the database, imports and other users:
// whatever the bytes, reading gives a document that the writer writes and the reader reads back to the
// same document, a second write gives the same bytes, and the two forms of the plain text agree.
#include "core/log/ResultCodesProgram.h"
#include "fuzz/FuzzInput.h"
#include "richtext/CRtfReader.h"
#include "richtext/CRtfWriter.h"
#include "richtext/RichTextConversion.h"
#include "richtext/RtfHelpers.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The stored form (CR LF breaks, no closing break) with its breaks as lone CRs.
std::string BreaksAsCr(std::string text)
{
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.erase(at + 1, 1);
    return text;
}

void CheckModel(const richtext::CRichTextDoc& doc)
{
    FUZZ_CHECK(!doc.paragraphs.empty());
    for (size_t i = 0; i < doc.paragraphs.size(); ++i) {
        const auto& paragraph = doc.paragraphs[i];
        FUZZ_CHECK((paragraph.end == richtext::ParagraphEnd::Last) == (i + 1 == doc.paragraphs.size()));
        for (const auto& run : paragraph.runs) {
            FUZZ_CHECK(!run.text.empty());
            FUZZ_CHECK(run.format.field >= 0 && size_t(run.format.field) <= doc.fields.size());
            FUZZ_CHECK(run.format.textColor >= 0 && size_t(run.format.textColor) < doc.colors.size());
            FUZZ_CHECK(run.format.backColor >= 0 && size_t(run.format.backColor) < doc.colors.size());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    richtext::CRichTextDoc doc;
    const HRESULT hr = richtext::CRtfReader().Read(rtf, doc);
    FUZZ_CHECK(hr == S_OK || hr == S_FALSE);
    CheckModel(doc);

    std::string written;
    richtext::CRtfWriter().Write(doc, written);
    richtext::CRichTextDoc again;
    FUZZ_CHECK(richtext::CRtfReader().Read(written, again) == S_OK);
    FUZZ_CHECK(again == doc);
    std::string rewritten;
    richtext::CRtfWriter().Write(again, rewritten);
    FUZZ_CHECK(rewritten == written);

    FuzzInput input(data, size);
    const std::string text = input.TakeRestAsText();
    CStringA normalised, stored;
    FUZZ_CHECK(RtfToPlainText(text.c_str(), normalised, true));
    FUZZ_CHECK(RtfToPlainText(text.c_str(), stored, false));
    const std::string n = normalised.GetString(), s = BreaksAsCr(stored.GetString());
    FUZZ_CHECK(n == s + "\r" || (n.empty() && s.empty()) || (n.size() == 131070 && n == s));

    CStringA simplified;
    const HRESULT simplify = SimplifyRtfForText(text.c_str(), simplified);
    FUZZ_CHECK(simplify == S_OK || simplify == QRVN_S_NOTHING_DONE || simplify == QRVN_E_INVALID_DATA);
    FUZZ_CHECK(simplified.GetLength() <= int(text.size()));
    return 0;
}
