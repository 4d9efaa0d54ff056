/*
 * Walks the paragraphs and runs of a document once and appends what a reader would see, as UTF-8
 * or UTF-16. AppendPlainText holds the rules for breaks, tabs and skipped runs; the AppendText
 * overload matching the output string picks the encoding, so both forms follow the same rules. The
 * UTF-8 entry point adds to what the string already holds, while PlainTextOf starts a new one.
 */
#include "richtext/RichTextPlainText.h"

namespace richtext {

namespace {

void AppendUtf8(std::u16string_view text, std::string& out)
{
    // Written through a pointer into room for the longest form (three bytes a unit), then cut.
    const size_t start = out.size();
    out.resize(start + text.size() * 3);
    char* p = out.data() + start;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        // A high surrogate is joined with the low one after it: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = U+1F600. A surrogate without its partner falls to the next branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i; // two units give four bytes: within the room of the pair
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // Each branch writes the leading bytes, and the last six bits follow in the shared line
        // below: U+00E9 gives C3, then A9.
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *p++ = char(0x80 | (c & 0x3F));
    }
    out.resize(size_t(p - out.data()));
}

void AppendText(std::u16string_view text, std::string& out)
{
    AppendUtf8(text, out);
}

void AppendText(std::u16string_view text, std::u16string& out)
{
    out += text;
}

// Looks at the run's kind and format, not its length, so an empty run that is not hidden counts as
// visible; it relies on tidied runs.
bool HasVisibleText(const RtfParagraph& paragraph)
{
    for (const RtfRun& run : paragraph.runs)
        if (!run.IsObject() && !run.format.hidden)
            return true;
    return false;
}

// One walk for both encodings: Out is std::string (UTF-8) or std::u16string.
template <typename Out, typename Break>
void AppendPlainText(const CRichTextDoc& doc, Break lineBreak, Out& out)
{
    const auto& paragraphs = doc.paragraphs;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const RtfParagraph& paragraph = paragraphs[i];
        for (const RtfRun& run : paragraph.runs) {
            if (run.IsObject() || run.format.hidden)
                continue;
            std::u16string_view text = run.text;
            // Each pass writes the piece before a line break character and replaces that character
            // with the caller's break; the remainder, possibly empty, is written after the loop.
            for (size_t at; (at = text.find(kLineBreakChar)) != std::u16string_view::npos;) {
                AppendText(text.substr(0, at), out);
                out += lineBreak;
                text.remove_prefix(at + 1);
            }
            AppendText(text, out);
        }
        // Cells "a" and "b" followed by an empty row end give "a", a TAB, "b" and one break. If
        // the row end holds visible text, the last cell keeps its TAB so the two do not run
        // together.
        switch (paragraph.end) {
        case ParagraphEnd::Paragraph:
        case ParagraphEnd::Row:
            out += lineBreak;
            break;
        case ParagraphEnd::Cell:
            // The last cell of a row is ended by the row's break alone.
            if (!(i + 1 < paragraphs.size() && paragraphs[i + 1].end == ParagraphEnd::Row
                  && !HasVisibleText(paragraphs[i + 1])))
                out += '\t';
            break;
        case ParagraphEnd::Last:
            break;
        }
    }
}

} // namespace

void AppendPlainTextUtf8(const CRichTextDoc& doc, std::string_view lineBreak, std::string& out)
{
    AppendPlainText(doc, lineBreak, out);
}

std::u16string PlainTextOf(const CRichTextDoc& doc, std::u16string_view lineBreak)
{
    std::u16string out;
    AppendPlainText(doc, lineBreak, out);
    return out;
}

} // namespace richtext
