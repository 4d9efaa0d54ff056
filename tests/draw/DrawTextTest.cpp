/*
 * Checks how DrawTextW measures, shortens, places and clips text. Expected sizes come from the
 * extents and metrics of the same font in the same context, so they follow whatever font the name
 * resolves to instead of fixed pixel numbers. The fixture selects that font before each test and
 * puts the old one back afterwards. Measuring tests work through DT_CALCRECT and draw nothing; the
 * drawing tests look for pixels that are no longer white. The ellipsis test at the end takes ICU's
 * character boundaries as its reference.
 */
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <unicode/ubrk.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using testsupport::CDrawingSheet;

namespace {
// Owns the font for the length of one test; the sheet owns the context, which must have its
// earlier font back before this one is deleted.
class DrawTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A negative height asks for 12 pixels of character height without the internal leading,
        // so a line's height is taken from tmHeight and never assumed to be 12.
        m_font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
        m_old = SelectObject(m_sheet.Dc(), m_font);
        // The metrics are those of the font selected at the time of the call, so this has to
        // follow SelectObject.
        GetTextMetricsW(m_sheet.Dc(), &m_tm);
    }
    void TearDown() override
    {
        // GDI does not delete an object still selected into a context, so the old font goes back
        // first.
        SelectObject(m_sheet.Dc(), m_old);
        DeleteObject(m_font);
    }
    // The width on one line of the text as it stands: an ampersand counts as a character here, so
    // expectations for prefixed text pass it without its marker.
    int Extent(const std::u16string& s)
    {
        SIZE size{};
        GetTextExtentPoint32W(m_sheet.Dc(), s.c_str(), int(s.size()), &size);
        return size.cx;
    }
    // The rectangle starts away from the origin and without height, so a result that loses the
    // offset or leaves the bottom alone shows up. DT_CALCRECT rewrites the rectangle and draws
    // nothing.
    RECT Calc(const std::u16string& s, int width, UINT format)
    {
        RECT r{10, 20, 10 + width, 20};
        DrawTextW(m_sheet.Dc(), s.c_str(), int(s.size()), &r, format | DT_CALCRECT);
        return r;
    }

    CDrawingSheet m_sheet{400, 200};
    HFONT m_font = nullptr;
    HGDIOBJ m_old = nullptr;
    TEXTMETRICW m_tm{};
};
} // namespace

TEST_F(DrawTextTest, CalcRectMeasuresLinesPrefixesAndTabs)
{
    const int h = m_tm.tmHeight;
    // DT_EXPANDTABS without a tab length puts a stop every eight average character widths, so the
    // "b" of "a\tb" starts at the first stop, not right behind the "a".
    const int tab = 8 * m_tm.tmAveCharWidth;
    const int twoWords = Extent(u"alpha beta");
    // With a width of exactly twoWords, "alpha beta" still fits and "gamma" wraps, giving two
    // lines as wide as the wider one. A single word too long for the width is not broken:
    // "unbreakable" stays on one line and the right edge moves out past the 10 pixels asked for.
    const struct {
        std::u16string text;
        int width;
        UINT format;
        int right, bottom; // relative to (10, 20)
    } cases[] = {
        {u"alpha beta", 300, DT_SINGLELINE, twoWords, h},
        {u"alpha beta gamma", twoWords, DT_WORDBREAK, std::max(twoWords, Extent(u"gamma")), 2 * h},
        // One pixel less: "alpha beta" no longer fits, and neither does "beta gamma".
        {u"alpha beta gamma", twoWords - 1, DT_WORDBREAK, std::max({Extent(u"alpha"), Extent(u"beta"), Extent(u"gamma")}),
         3 * h},
        {u"one\ntwo\r\nthree", 300, 0, Extent(u"three"), 3 * h},
        {u"&File", 300, DT_SINGLELINE, Extent(u"File"), h},
        {u"A&&B", 300, DT_SINGLELINE, Extent(u"A&B"), h},
        {u"&File", 300, DT_SINGLELINE | DT_NOPREFIX, Extent(u"&File"), h},
        {u"a\tb", 300, DT_SINGLELINE | DT_EXPANDTABS, tab + Extent(u"b"), h},
        {u"unbreakable", 10, DT_WORDBREAK, Extent(u"unbreakable"), h},
    };
    for (const auto& c : cases) {
        RECT r = Calc(c.text, c.width, c.format);
        std::string what(c.text.begin(), c.text.end());
        EXPECT_EQ(r.left, 10) << what;
        EXPECT_EQ(r.top, 20) << what;
        EXPECT_EQ(r.right - 10, c.right) << what;
        EXPECT_EQ(r.bottom - 20, c.bottom) << what;
    }
}

TEST_F(DrawTextTest, EllipsesShortenToTheWidth)
{
    const std::u16string text = u"A rather long subject line";
    // Room for these words but not for the dots too, so the cut has to fall earlier than "long"
    // ends.
    int width = Extent(u"A rather long");
    int dots = Extent(u"...");
    // End ellipsis: the longest start that fits with "..." after it.
    std::u16string expected;
    // Going from the longest start downwards makes the first one that fits the longest possible.
    for (size_t k = text.size(); k > 0; --k)
        if (Extent(text.substr(0, k)) + dots <= width) {
            expected = text.substr(0, k);
            // Spaces before the cut are dropped, so the dots follow a letter directly.
            while (!expected.empty() && expected.back() == u' ')
                expected.pop_back();
            expected += u"...";
            break;
        }
    RECT end = Calc(text, width, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(end.right - 10, Extent(expected));
    EXPECT_LE(end.right - 10, width);

    const std::u16string path = u"C:\\Users\\someone\\Documents\\Report.txt";
    // Only bounds are checked for a path: it must fit, and be at least as wide as the dots with
    // the whole file name, however much of the folders is kept.
    int pathWidth = Extent(u"C:\\Users\\...\\Report.txt");
    RECT p = Calc(path, pathWidth, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    EXPECT_LE(p.right - 10, pathWidth);
    EXPECT_GE(p.right - 10, Extent(u"...\\Report.txt"));
}

TEST_F(DrawTextTest, SingleLineVCenterReturnsTheBottomOffset)
{
    RECT r{0, 0, 200, 40};
    int result = DrawTextW(m_sheet.Dc(), u"Mid", 3, &r, DT_SINGLELINE | DT_VCENTER);
    int top = (40 - m_tm.tmHeight) / 2;
    EXPECT_EQ(result, top + m_tm.tmHeight);
    // The ink lies in the centred line.
    int inkTop = 99, inkBottom = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (m_sheet.Pixel(x, y) != RGB(255, 255, 255)) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
    EXPECT_GE(inkTop, top);
    EXPECT_LT(inkBottom, top + m_tm.tmHeight);
}

TEST_F(DrawTextTest, PrefixUnderlineShowsUnlessHidden)
{
    // Each call draws on a new sheet, so the underline of one format is not counted for the next.
    auto inkBelowBaseline = [&](UINT format) {
        CDrawingSheet sheet(100, 30);
        HGDIOBJ old = SelectObject(sheet.Dc(), m_font);
        RECT r{0, 0, 100, 30};
        // "o" has no descender: ink below the baseline is the underline.
        DrawTextW(sheet.Dc(), u"&o", 2, &r, DT_SINGLELINE | format);
        SelectObject(sheet.Dc(), old);
        int count = 0;
        // The text's cell starts at row 0, which puts the baseline at tmAscent; the scan begins a
        // row below that and ends with the cell.
        for (int y = m_tm.tmAscent + 1; y < m_tm.tmHeight; ++y)
            for (int x = 0; x < 100; ++x)
                count += sheet.Pixel(x, y) != RGB(255, 255, 255);
        return count;
    };
    EXPECT_GT(inkBelowBaseline(0), 0);
    EXPECT_EQ(inkBelowBaseline(DT_HIDEPREFIX), 0);
}

TEST_F(DrawTextTest, TextOutsideTheRectangleIsClippedUnlessNoClip)
{
    // Eight wide letters in 20 pixels must run over; the right edge is exclusive, so column 30 is
    // the first that has to stay white.
    RECT r{10, 10, 30, 10 + m_tm.tmHeight};
    DrawTextW(m_sheet.Dc(), u"WWWWWWWW", 8, &r, DT_SINGLELINE);
    for (int y = 0; y < 40; ++y)
        for (int x = 30; x < 200; ++x)
            ASSERT_EQ(m_sheet.Pixel(x, y), RGB(255, 255, 255)) << x << "," << y;
    // Drawn below the rows scanned above, so neither text can affect the other's check.
    RECT n{10, 50, 30, 50 + m_tm.tmHeight};
    DrawTextW(m_sheet.Dc(), u"WWWWWWWW", 8, &n, DT_SINGLELINE | DT_NOCLIP);
    int beyond = 0;
    for (int y = 50; y < 50 + m_tm.tmHeight; ++y)
        for (int x = 30; x < 200; ++x)
            beyond += m_sheet.Pixel(x, y) != RGB(255, 255, 255);
    EXPECT_GT(beyond, 0);
}

namespace {

// Where the text's user-perceived characters begin and end (ICU's character boundaries).
std::set<size_t> GraphemeBoundaries(const std::u16string& text)
{
    // ICU functions return at once when handed a failure code, so the status has to start as
    // success.
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* breaks =
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
    std::set<size_t> boundaries;
    // The positions are UTF-16 units, like the string's own indexes, and include both 0 and the
    // text's length: an empty start and the uncut text count as whole too.
    for (int32_t at = ubrk_first(breaks); at != UBRK_DONE; at = ubrk_next(breaks))
        boundaries.insert(size_t(at));
    ubrk_close(breaks);
    return boundaries;
}

} // namespace

// An emoji is a surrogate pair, with a skin tone two, a family several joined; an accent may follow its
// letter: the ellipsis never cuts one of them, whatever the width.
TEST_F(DrawTextTest, EndEllipsisCutsOnlyBetweenWholeCharacters)
{
    const std::u16string text = u"Ok \U0001F44D\U0001F3FD\U0001F44D e\u0301e\u0301 "
                                u"\U0001F468\u200D\U0001F469\u200D\U0001F467 x\U0001F600\U0001F600 end";
    const std::set<size_t> boundaries = GraphemeBoundaries(text);
    for (int width = 0; width <= Extent(text); ++width) {
        // DT_MODIFYSTRING writes the shortened text back, so every width needs a fresh copy. The
        // zeros behind it leave room for the dots and end the string when it is read back.
        std::vector<char16_t> buffer(text.begin(), text.end());
        buffer.resize(text.size() + 8, 0);
        RECT r{0, 0, width, 40};
        DrawTextW(m_sheet.Dc(), buffer.data(), int(text.size()), &r,
                  DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
        std::u16string shown(buffer.data());
        // The dots are taken off only where the text was changed; what remains has to be a start
        // of the original.
        if (shown.size() >= 3 && shown.compare(shown.size() - 3, 3, u"...") == 0 && shown != text)
            shown.resize(shown.size() - 3);
        while (!shown.empty() && shown.back() == u' ')
            shown.pop_back();
        ASSERT_EQ(text.compare(0, shown.size(), shown), 0) << width;
        // The first thumb and its skin tone take units 3 to 6, so 3 and 7 are allowed cuts, while
        // 5 would separate the tone from its hand.
        EXPECT_TRUE(boundaries.count(shown.size())) << "cut at unit " << shown.size() << " for width " << width;
    }
}
