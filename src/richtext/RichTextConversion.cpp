/*
 * Parses RTF into a document and walks that out as UTF-8 text; in the other direction it splits
 * plain text into paragraphs and writes them as RTF. Both entry points empty the caller's string
 * first, fill it in place through Std(), and turn an out-of-memory exception into a logged false
 * with the string emptied again. PlainTextDocument does the line splitting and needs no writer.
 */
#include "richtext/RichTextConversion.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/WindowsVersion.h"
#include "richtext/CRtfReader.h"
#include "richtext/CRtfWriter.h"
#include "richtext/RichTextModel.h"
#include "richtext/RichTextPlainText.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// The length at which the text services handed the text out without its closing CR.
constexpr size_t kUnterminatedLength = 131070;

} // namespace

bool RtfToPlainText(const char* rtf, CStringA& out, bool normalise)
{
    out.Empty();
    if (!rtf) {
        QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, CString(u"RtfToPlainText: no RTF"));
        return false;
    }
    try {
        // Fields give their result text and pictures and objects nothing as the reader meets them, so
        // the document is read as it is, without a simplified copy first.
        richtext::CRichTextDoc doc;
        richtext::CRtfReader().Read(std::string_view(rtf, std::strlen(rtf)), doc);
        std::string& text = out.Std();
        text.reserve(std::strlen(rtf) / 4);
        richtext::AppendPlainTextUtf8(doc, normalise ? std::string_view("\r") : std::string_view("\r\n"), text);
        // The size compared is in UTF-8 bytes, not characters. Without normalise a single closing
        // break is cut, so "a\r\n\r\n" keeps one and becomes "a\r\n".
        if (normalise) {
            if (!text.empty() && text.size() != kUnterminatedLength && text.back() != '\r')
                text += '\r';
        } else if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
            text.resize(text.size() - 2);
        }
        return true;
    } catch (const std::bad_alloc&) {
        out.Empty();
        QLOG_ERROR(E_OUTOFMEMORY, CString(u"RtfToPlainText"));
        return false;
    }
}

bool PlainTextToRtf(const CStringW& text, CStringA& out)
{
    out.Empty();
    try {
        const char16_t* face = GetWindowsVersionClass() < 3 ? u"Tahoma" : u"Segoe UI";
        const richtext::CRichTextDoc doc = richtext::PlainTextDocument(text.GetView(), face, 200);
        richtext::CRtfWriter().Write(doc, out.Std());
        return true;
    } catch (const std::bad_alloc&) {
        out.Empty();
        QLOG_ERROR(E_OUTOFMEMORY, CString(u"PlainTextToRtf"));
        return false;
    }
}

namespace richtext {

CRichTextDoc PlainTextDocument(std::u16string_view text, std::u16string_view face, int heightTwips)
{
    CRichTextDoc doc;
    RtfFont font;
    font.face = std::u16string(face.substr(0, 31));
    doc.fonts.push_back(font);
    RtfCharFormat format;
    format.heightTwips = heightTwips;
    format.textColor = doc.ColorIndex(RtfColor::Rgb(0, 0, 0));
    size_t start = 0;
    // The index runs one past the text so that the end closes the last line like a break does.
    // "a\r\nb" gives "a" at index 1, skips the LF, and gives "b" at index 4; a text ending in a
    // break leaves an empty last paragraph.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        RtfParagraph& paragraph = doc.paragraphs.back();
        if (i > start)
            paragraph.runs.push_back(RtfRun{format, std::u16string(text.substr(start, i - start)), nullptr});
        if (i == text.size())
            break;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        // The end kind is set before the next paragraph is added, as emplace_back may move the
        // vector's storage and leave the reference dangling.
        paragraph.end = ParagraphEnd::Paragraph;
        doc.paragraphs.emplace_back();
        start = i + 1;
    }
    doc.Tidy();
    return doc;
}

} // namespace richtext
