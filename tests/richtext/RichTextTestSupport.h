// Helpers of the rich-text tests: fixtures, reading and writing documents, and a compact view of a
// document's runs that a table of expectations can hold.
#pragma once

#include "richtext/CRtfReader.h"
#include "richtext/CRtfWriter.h"
#include "richtext/RichTextModel.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <string>

namespace rttest {

inline std::string Fixture(const std::string& name)
{
    const char* folder = std::getenv("QRVN_TEST_DATA");
    return testsupport::ReadFileBytes(std::string(folder ? folder : ".") + "/fixtures/" + name);
}

inline richtext::CRichTextDoc Read(const std::string& rtf)
{
    richtext::CRichTextDoc doc;
    richtext::CRtfReader().Read(rtf, doc);
    return doc;
}

inline std::string Write(const richtext::CRichTextDoc& doc)
{
    std::string rtf;
    richtext::CRtfWriter().Write(doc, rtf);
    return rtf;
}

inline std::string Utf8(const std::u16string& text)
{
    return CStringA(CStringW(text.c_str())).GetString();
}

// The runs of a document as text: "|" separates runs, an object shows as "#", a run's marks follow
// it in braces (b bold, i italic, u underline, h hidden, l<n> field n), and paragraph ends show as
// "<p>", "<c>" (cell) and "<r>" (row).
inline std::string Shape(const richtext::CRichTextDoc& doc)
{
    std::string shape;
    for (const auto& paragraph : doc.paragraphs) {
        bool first = true;
        for (const auto& run : paragraph.runs) {
            if (!first)
                shape += "|";
            first = false;
            shape += run.IsObject() ? std::string("#") : Utf8(run.text);
            std::string marks;
            if (run.format.bold)
                marks += "b";
            if (run.format.italic)
                marks += "i";
            if (run.format.underline != richtext::Underline::None)
                marks += "u";
            if (run.format.hidden)
                marks += "h";
            if (run.format.field)
                marks += "l" + std::to_string(run.format.field);
            if (!marks.empty())
                shape += "{" + marks + "}";
        }
        switch (paragraph.end) {
        case richtext::ParagraphEnd::Paragraph: shape += "<p>"; break;
        case richtext::ParagraphEnd::Cell: shape += "<c>"; break;
        case richtext::ParagraphEnd::Row: shape += "<r>"; break;
        case richtext::ParagraphEnd::Last: break;
        }
    }
    return shape;
}

} // namespace rttest
