// DrawText: lines are broken by our own breaker over pango's break opportunities (measured on the
// shaped paragraph), and each line is one shaped run from the layout cache. Prefix characters,
// tabs, the three kinds of ellipsis and the vertical placements of single lines follow the platform.
#include "draw/GdiText.h"

#include "draw/Gdi.h"
#include "draw/TextRuns.h"
#include "platform/base/Graphemes.h"

#include <algorithm>
#include <vector>

using namespace gdi;

namespace {
// Three full stops, not the single character U+2026, so it is shaped, measured and written back as
// three units.
const std::u16string kEllipsis = u"...";

// Break fills in the text and underline but leaves width at 0. Lines measures each line
// afterwards, and Ellipsize relies on that width.
struct Line {
    std::u16string text;
    int underline = -1; // unit of the prefixed character, or -1
    int width = 0;
    bool ellipsized = false;
};

// Holds the settings of one DrawTextW call. Widths are in device units, and tabWidth must be at
// least 1 because tab stops are found by dividing by it.
struct Formatter {
    DeviceContext& dc;
    const CFontFace* face;
    UINT format;
    int maxWidth;
    int tabWidth;
    CTextLayoutCache& cache = CTextLayoutCache::ForThread();

    const CTextLayoutCache::Run& RunOf(const std::u16string& s) { return cache.Get(face, s); }

    // Width of [from, to) of a text whose run is given, with tabs to the next stop from the line start.
    int Width(const std::u16string& s, const CTextLayoutCache::Run& run, size_t from, size_t to) const
    {
        // positions holds running offsets, so a stretch without tabs is a plain subtraction. When
        // no tab is found, find returns npos, which is also >= to.
        if (!(format & DT_EXPANDTABS) || s.find(u'\t', from) >= to)
            return run.positions[to] - run.positions[from];
        int x = 0;
        size_t segment = from;
        for (size_t i = from; i < to; ++i) {
            if (s[i] != u'\t')
                continue;
            x += run.positions[i] - run.positions[segment];
            // The stop is strictly beyond x: with tabWidth 40, x = 13 moves to 40 and x = 40 moves
            // to 80. The tab's own advance in the run is left out, since the next segment starts
            // after it.
            x = (x / tabWidth + 1) * tabWidth;
            segment = i + 1;
        }
        return x + run.positions[to] - run.positions[segment];
    }

    int Width(const std::u16string& s)
    {
        const auto& run = RunOf(s);
        return Width(s, run, 0, s.size());
    }

    // Removes prefix marks: "&&" is "&", "&x" underlines x.
    void StripPrefixes(std::u16string& s, int& underline) const
    {
        // The index counts units of the stripped text, not of the input. With several marks the
        // last one wins: "&a&b" becomes "ab" with underline 1, while "a&&b" becomes "a&b" with -1.
        underline = -1;
        if (format & DT_NOPREFIX)
            return;
        std::u16string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == u'&' && i + 1 < s.size()) {
                ++i;
                // out does not hold the character yet, so its size is the index the character is
                // about to take.
                if (s[i] != u'&')
                    underline = int(out.size());
            } else if (s[i] == u'&') {
                continue; // a last lone "&" shows nothing
            }
            out += s[i];
        }
        s = std::move(out);
    }

    // Splits a paragraph into lines no wider than the rectangle where it can.
    void Break(const std::u16string& paragraph, int underline, std::vector<Line>& lines)
    {
        // Without wrapping the paragraph stays whole, however wide it is. DT_SINGLELINE overrides
        // DT_WORDBREAK here.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            lines.push_back(Line{paragraph, underline, 0});
            return;
        }
        const auto& run = RunOf(paragraph);
        size_t start = 0;
        const size_t n = paragraph.size();
        // A blank paragraph still yields a line, so it takes up its height when drawn and
        // measured.
        if (n == 0) {
            lines.push_back(Line{});
            return;
        }
        // Say each character is 10 wide, maxWidth is 50 and "aaa bbb ccc" can break before 4 and
        // 8. Break 4 measures "aaa" as 30 and fits; break 8 measures "aaa bbb" as 70 and ends the
        // scan. The line is "aaa" and the next one starts at 4.
        while (start < n) {
            // fitEnd stays 0 when no break fits. A real break cannot be 0, because i starts at
            // start + 1.
            size_t end = start, fitEnd = 0;
            // The furthest break whose line (without trailing white space) fits.
            for (size_t i = start + 1; i <= n; ++i) {
                if (i < n && !run.breakBefore[i])
                    continue;
                // White space before the break is not measured, so a word that just fits is not
                // pushed down by the space after it.
                size_t visible = i;
                while (visible > start && run.white[visible - 1])
                    --visible;
                if (Width(paragraph, run, start, visible) <= maxWidth)
                    fitEnd = i;
                else
                    break;
                if (i == n)
                    break;
            }
            end = fitEnd;
            if ((end == 0 || end <= start) && (format & DT_EDITCONTROL)) {
                // As an edit control shows it: a word wider than the line breaks where the line is full.
                end = start + 1;
                while (end < n && Width(paragraph, run, start, end + 1) <= maxWidth)
                    ++end;
                if (end < n && end > start + 1 && paragraph[end] >= 0xDC00 && paragraph[end] < 0xE000)
                    --end; // not inside a surrogate pair
            } else if (end == 0 || end <= start) {
                // A word wider than the line stands alone on it.
                end = start + 1;
                while (end < n && !run.breakBefore[end])
                    ++end;
            }
            size_t visible = end;
            while (visible > start && run.white[visible - 1])
                --visible;
            // The underline is counted from the start of the paragraph, so it is moved to the
            // line's own start: underline 5 in a line starting at 4 becomes 1. A mark on white
            // space cut from the line's end is dropped.
            Line line{paragraph.substr(start, visible - start), -1, 0};
            if (underline >= int(start) && underline < int(visible))
                line.underline = underline - int(start);
            lines.push_back(std::move(line));
            start = end;
            // White space at a wrap is swallowed so that the next line starts with a visible
            // character. A tab is kept, because it indents that line.
            while (start < n && run.white[start] && paragraph[start] != u'\t')
                ++start;
        }
    }

    // The longest start of the text that fits with the ellipsis after it.
    size_t FittingPrefix(const std::u16string& s, int room)
    {
        // Units are dropped from the end until the rest fits, then the cut moves back to a
        // grapheme boundary so that a base letter is not parted from its combining marks. The
        // result is 0 when nothing fits.
        const auto& run = RunOf(s);
        size_t k = s.size();
        while (k > 0 && Width(s, run, 0, k) > room)
            --k;
        return GraphemeBoundaryAtOrBefore(s, k);
    }

    void Ellipsize(Line& line)
    {
        // line.width must be current here, as it alone decides whether anything is cut.
        if (line.width <= maxWidth)
            return;
        line.ellipsized = true;
        int ellipsisWidth = Width(kEllipsis);
        if (format & DT_PATH_ELLIPSIS) {
            // The last separator and what follows it are kept and the cut is made before them, so
            // "C:\dir\file.txt" keeps "\file.txt". A separator at index 0 has nothing before it to
            // cut, so such text is cut at its end instead.
            size_t slash = line.text.find_last_of(u"\\/");
            if (slash != std::u16string::npos && slash > 0) {
                std::u16string tail = line.text.substr(slash);
                int room = maxWidth - ellipsisWidth - Width(tail);
                if (room >= 0) {
                    size_t k = FittingPrefix(line.text.substr(0, slash), room);
                    line.text = line.text.substr(0, k) + kEllipsis + tail;
                    // Everything from k on is cut or shifted, so an underline there is dropped,
                    // even one on a character of the kept tail.
                    if (line.underline >= int(k))
                        line.underline = -1;
                    line.width = Width(line.text);
                    return;
                }
                // Not even the ellipsis and the tail fit by their separate widths. The joined text
                // is measured as one run, and if it is still too wide the end cut below works on
                // this shortened text, so dots can stand at both ends.
                line.text = kEllipsis + tail;
                line.underline = -1;
                line.width = Width(line.text);
                if (line.width <= maxWidth)
                    return;
            }
        }
        // In a rectangle narrower than the ellipsis the room becomes 0, and the dots are still
        // appended although they overrun it.
        size_t k = FittingPrefix(line.text, std::max(0, maxWidth - ellipsisWidth));
        if (format & DT_WORD_ELLIPSIS) {
            // The search includes index k, so a cut that already falls on a space stays. For "open
            // the file" with k = 10 the last space is at 8, giving "open the...". Without a usable
            // space the word itself is cut.
            size_t space = line.text.find_last_of(u' ', k);
            if (space != std::u16string::npos && space > 0 && space < k)
                k = space;
        }
        while (k > 0 && line.text[k - 1] == u' ')
            --k;
        line.text = line.text.substr(0, k) + kEllipsis;
        if (line.underline >= int(k))
            line.underline = -1;
        line.width = Width(line.text);
    }

    std::vector<Line> Lines(const std::u16string& text)
    {
        std::vector<std::u16string> paragraphs;
        if (format & DT_SINGLELINE) {
            // Line ends are removed with nothing in their place, so "a\r\nb" becomes "ab".
            std::u16string one;
            for (char16_t c : text)
                if (c != u'\r' && c != u'\n')
                    one += c;
            paragraphs.push_back(std::move(one));
        } else {
            std::u16string current;
            for (size_t i = 0; i < text.size(); ++i) {
                if (text[i] == u'\r' || text[i] == u'\n') {
                    // CR LF counts as one line end, while a lone CR or a lone LF is also one.
                    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                        ++i;
                    paragraphs.push_back(std::move(current));
                    current.clear();
                } else {
                    current += text[i];
                }
            }
            // Pushed even when empty: text ending in a line end gets a last blank line, and empty
            // text still gives one line. DrawTextW therefore has at least one line to measure.
            paragraphs.push_back(std::move(current));
        }
        std::vector<Line> lines;
        for (std::u16string& p : paragraphs) {
            int underline;
            StripPrefixes(p, underline);
            Break(p, underline, lines);
        }
        for (Line& line : lines) {
            // Measured on the line's own run rather than taken from the paragraph's, because the
            // line is shaped again by itself when drawn.
            line.width = Width(line.text);
            if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
                Ellipsize(line);
        }
        return lines;
    }

    void DrawLine(cairo_t* cr, const Line& line, int x, int top, COLORREF color)
    {
        int baseline = top + face->metrics.tmAscent;
        const auto& whole = RunOf(line.text);
        if ((format & DT_EXPANDTABS) && line.text.find(u'\t') != std::u16string::npos) {
            size_t segment = 0;
            int pen = 0;
            // i runs one past the last unit so that the piece after the last tab is drawn too. The
            // stops follow the same rule as in Width, which keeps drawing and measuring in step.
            for (size_t i = 0; i <= line.text.size(); ++i) {
                if (i < line.text.size() && line.text[i] != u'\t')
                    continue;
                std::u16string part = line.text.substr(segment, i - segment);
                const auto& run = RunOf(part);
                DrawRun(cr, face, run, part, x + pen, baseline, color);
                pen += run.width;
                if (i < line.text.size())
                    pen = (pen / tabWidth + 1) * tabWidth;
                segment = i + 1;
            }
        } else {
            DrawRun(cr, face, whole, line.text, x, baseline, color);
        }
        if (line.underline >= 0 && !(format & DT_HIDEPREFIX)) {
            // The underline spans the advance of its one unit, found from the same run and tab
            // rule as the text.
            int from = Width(line.text, whole, 0, size_t(line.underline));
            int to = Width(line.text, whole, 0, size_t(line.underline) + 1);
            SetSource(cr, color);
            cairo_rectangle(cr, x + from, baseline + face->underlinePosition, to - from, face->underlineThickness);
            cairo_fill(cr);
        }
    }
};

// DT_MODIFYSTRING: the caller's text becomes the text as shown. The platform's rule gives the buffer
// room for four characters more than the text, so nothing beyond that is written.
void WriteBack(LPWSTR buffer, size_t length, const std::u16string& shown)
{
    // The room includes the terminator. For a length of 10 it is 14: 13 units shown are followed
    // by a zero, while 14 or more fill the room and no zero is written.
    size_t room = length + 4;
    size_t n = std::min(shown.size(), room);
    std::copy_n(shown.data(), n, buffer);
    if (n < room)
        buffer[n] = 0;
}
} // namespace

// Lays out in device units and converts the results back to logical ones. Returns the text height,
// or 0 without a known DC, a rectangle, or text for a nonzero length.
int DrawTextW(HDC handle, LPCWSTR text, int length, RECT* rect, UINT format)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !rect || (!text && length != 0))
        return 0;
    // A negative length means zero-terminated text. Null text with length 0 is laid out as an
    // empty string.
    std::u16string s = !text ? std::u16string() : length < 0 ? std::u16string(text) : std::u16string(text, size_t(length));
    const CFontFace* face = CurrentFace(*dc);
    const TEXTMETRICW& tm = face->metrics;
    int tabChars = 8;
    if (format & DT_TABSTOP) {
        // With DT_TABSTOP, bits 8 to 15 hold the tab size and must be cleared, since other DT_
        // flags share them. A format of 0x0480 means 4 characters per tab; left in place, 0x0400
        // would be taken for DT_CALCRECT.
        tabChars = int((format >> 8) & 0xFF);
        format &= ~0xFF00u;
        if (tabChars == 0)
            tabChars = 8;
    }
    RECT r = dc->ToDevice(*rect);
    Formatter f{*dc, face, format, RectWidth(r), std::max<int>(1, tabChars * tm.tmAveCharWidth)};
    std::vector<Line> lines = f.Lines(s);
    // Done before the DT_CALCRECT return, so measuring rewrites the caller's text too. The cut for
    // wrapped text further down is not written back.
    if ((format & DT_MODIFYSTRING) && text && lines.size() == 1 && lines[0].ellipsized)
        WriteBack(const_cast<LPWSTR>(text), length < 0 ? s.size() : size_t(length), lines[0].text);
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int height = int(lines.size()) * lineHeight;
    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, line.width);

    if (format & DT_CALCRECT) {
        // Both corners are converted and subtracted, so the origin's offset cancels out. Only
        // right and bottom change, and right may grow when a line is wider than the rectangle.
        POINT corner = dc->ToLogical(POINT{r.left + widest, r.top + height});
        POINT origin = dc->ToLogical(POINT{r.left, r.top});
        rect->right = rect->left + (corner.x - origin.x);
        rect->bottom = rect->top + (corner.y - origin.y);
        return dc->ToLogicalY(height);
    }

    // Wrapped text that runs past the rectangle's foot ends in an ellipsis on its last whole line (at
    // least the first): the rest of the text is joined to it and cut to the width.
    if ((format & DT_WORDBREAK) && (format & DT_END_ELLIPSIS) && !(format & (DT_SINGLELINE | DT_NOCLIP)) && lineHeight > 0) {
        // A height of 50 with lines of 16 holds 3 whole lines, so the third is joined with the
        // fourth and the rest are dropped. The width is measured again before Ellipsize, which
        // reads it.
        const size_t fitting = size_t(std::max(1, RectHeight(r) / lineHeight));
        if (lines.size() > fitting) {
            Line& last = lines[fitting - 1];
            last.text += u' ';
            last.text += lines[fitting].text;
            last.width = f.Width(last.text);
            f.Ellipsize(last);
            lines.resize(fitting);
        }
    }

    int top = r.top;
    if (format & DT_SINGLELINE) {
        // DT_VCENTER wins over DT_BOTTOM. A line of 16 in a height of 30 starts 7 below the top; a
        // line taller than the rectangle starts above it.
        if (format & DT_VCENTER)
            top = r.top + (RectHeight(r) - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = r.bottom - lineHeight;
    }
    cairo_t* cr = dc->Cairo();
    if (!cr)
        return 0;
    // The clip set below lasts until cairo_restore, so nothing in between may return early.
    cairo_save(cr);
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(cr, r.left, r.top, RectWidth(r), RectHeight(r));
        cairo_clip(cr);
    }
    COLORREF color = dc->TargetColor(dc->state.textColor);
    int y = top;
    for (const Line& line : lines) {
        // The y > top test lets the first line through even when the rectangle is too low for it.
        if ((format & DT_EDITCONTROL) && y > top && y + lineHeight > r.bottom)
            break; // an edit control shows no partly visible last line
        int x = (format & DT_CENTER) ? r.left + (RectWidth(r) - line.width) / 2
                : (format & DT_RIGHT) ? r.right - line.width
                                      : r.left;
        // The fill must come before the text, or it would cover it. It spans the line's width and
        // full height, external leading included.
        if (dc->state.bkMode == OPAQUE) {
            SetSource(cr, dc->TargetColor(dc->state.bkColor));
            cairo_rectangle(cr, x, y, line.width, lineHeight);
            cairo_fill(cr);
        }
        RecordDrawn(cr, line.text, x, y + tm.tmAscent);
        f.DrawLine(cr, line, x, y, color);
        y += lineHeight;
        if (!(format & DT_NOCLIP) && y >= r.bottom + lineHeight)
            break; // the lines below the rectangle would be clipped away
    }
    cairo_restore(cr);
    // For a centred or bottom-aligned single line this is the distance from the rectangle's top to
    // the foot of the text: 7 + 16 = 23 in the centred case above. Otherwise it counts all lines,
    // including those the loop did not draw.
    int bottom = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? top - r.top + height : height;
    return dc->ToLogicalY(bottom);
}
