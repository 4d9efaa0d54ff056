#include "richtext/RichTextModel.h"

#include <algorithm>

namespace richtext {

int RtfParagraph::TextLength() const
{
    size_t length = 0;
    for (const RtfRun& run : runs)
        length += run.text.size();
    return int(length);
}

const std::string& RtfParagraph::RowDefinition() const
{
    static const std::string none;
    return rowDefinition ? *rowDefinition : none;
}

CRichTextDoc::CRichTextDoc()
{
    colors.push_back(RtfColor{});
    paragraphs.emplace_back();
}

int CRichTextDoc::Length() const
{
    int length = 0;
    for (const RtfParagraph& paragraph : paragraphs)
        length += paragraph.Length();
    return length;
}

RtfPlace CRichTextDoc::Locate(int position) const
{
    if (position < 0)
        position = 0;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const int text = paragraphs[i].TextLength();
        if (position <= text || i + 1 == paragraphs.size())
            return RtfPlace{i, std::min(position, text)};
        position -= paragraphs[i].Length();
    }
    return RtfPlace{};
}

int CRichTextDoc::PositionOf(size_t paragraph) const
{
    int position = 0;
    for (size_t i = 0; i < paragraph && i < paragraphs.size(); ++i)
        position += paragraphs[i].Length();
    return position;
}

std::u16string CRichTextDoc::Characters(int start, int end) const
{
    std::u16string all;
    for (const RtfParagraph& paragraph : paragraphs) {
        for (const RtfRun& run : paragraph.runs)
            all += run.text;
        if (paragraph.end == ParagraphEnd::Cell)
            all += kCellEndChar;
        else if (paragraph.end != ParagraphEnd::Last)
            all += kParagraphEndChar;
        if (int(all.size()) >= end)
            break;
    }
    start = std::clamp(start, 0, int(all.size()));
    end = std::clamp(end, start, int(all.size()));
    return all.substr(size_t(start), size_t(end - start));
}

void TidyRuns(std::vector<RtfRun>& runs)
{
    size_t kept = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        RtfRun& run = runs[i];
        if (run.text.empty() && !run.IsObject())
            continue;
        if (kept > 0 && !run.IsObject() && !runs[kept - 1].IsObject() && runs[kept - 1].format == run.format) {
            runs[kept - 1].text += run.text;
            continue;
        }
        if (kept != i)
            runs[kept] = std::move(run);
        ++kept;
    }
    runs.resize(kept);
}

void CRichTextDoc::Tidy()
{
    if (paragraphs.empty())
        paragraphs.emplace_back();
    for (RtfParagraph& paragraph : paragraphs) {
        TidyRuns(paragraph.runs);
        if (paragraph.end == ParagraphEnd::Last)
            paragraph.end = ParagraphEnd::Paragraph;
    }
    paragraphs.back().end = ParagraphEnd::Last;
    paragraphs.back().rowDefinition.reset();
}

int CRichTextDoc::ColorIndex(const RtfColor& color)
{
    if (color.automatic)
        return 0;
    for (size_t i = 1; i < colors.size(); ++i)
        if (colors[i] == color)
            return int(i);
    colors.push_back(color);
    return int(colors.size() - 1);
}

int CRichTextDoc::FontIndex(const RtfFont& font)
{
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return int(i);
    fonts.push_back(font);
    return int(fonts.size() - 1);
}

} // namespace richtext
