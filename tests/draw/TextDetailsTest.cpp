// The finer points of text output and stretching: ExtTextOut's advances, rectangle and rotation,
// DrawText's edit-control mode and written-back ellipses, and the stretching modes.
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CDrawingSheet;

namespace {
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kMarker = RGB(255, 255, 0);

// The box around every pixel that is not white, within the area; empty when there is none.
RECT InkBox(const CDrawingSheet& sheet, RECT area)
{
    RECT box{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (sheet.Pixel(x, y) != kPaper) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box.left < box.right ? box : RECT{0, 0, 0, 0};
}

class TextDetails : public ::testing::Test {
protected:
    void SetUp() override { Use(0); }
    void TearDown() override { Use(-1); }
    // Selects a 16-pixel Segoe UI turned by the escapement (-1: none).
    void Use(int escapement)
    {
        if (m_font) {
            SelectObject(m_sheet.Dc(), m_old);
            DeleteObject(m_font);
            m_font = nullptr;
        }
        if (escapement < 0)
            return;
        m_font = CreateFontW(-16, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
        m_old = SelectObject(m_sheet.Dc(), m_font);
        GetTextMetricsW(m_sheet.Dc(), &m_tm);
    }
    void Clear()
    {
        RECT all{0, 0, 400, 300};
        HBRUSH white = CreateSolidBrush(kPaper);
        FillRect(m_sheet.Dc(), &all, white);
        DeleteObject(white);
    }
    CDrawingSheet m_sheet{400, 300};
    HFONT m_font = nullptr;
    HGDIOBJ m_old = nullptr;
    TEXTMETRICW m_tm{};
};
} // namespace

TEST_F(TextDetails, ExtTextOutPlacesEachCharacterByTheAdvancesGiven)
{
    SetBkMode(m_sheet.Dc(), TRANSPARENT);
    const int advances[] = {40, 40, 40};
    ExtTextOutW(m_sheet.Dc(), 20, 20, 0, nullptr, u"lll", 3, advances);
    // Each "l" is a thin stroke: three strokes 40 pixels apart.
    for (int i = 0; i < 3; ++i) {
        RECT ink = InkBox(m_sheet, RECT{20 + 40 * i, 20, 20 + 40 * i + 30, 20 + m_tm.tmHeight});
        EXPECT_GT(RectWidth(ink), 0) << i;
        EXPECT_LT(ink.left, 20 + 40 * i + 8) << i;
    }
    // The current position moves by the sum of the advances.
    Clear();
    SetTextAlign(m_sheet.Dc(), TA_UPDATECP);
    MoveToEx(m_sheet.Dc(), 10, 100, nullptr);
    ExtTextOutW(m_sheet.Dc(), 0, 0, 0, nullptr, u"lll", 3, advances);
    POINT at{};
    MoveToEx(m_sheet.Dc(), 0, 0, &at);
    EXPECT_EQ(at.x, 130);
    SetTextAlign(m_sheet.Dc(), TA_TOP | TA_LEFT);
}

TEST_F(TextDetails, ExtTextOutFillsAndClipsToItsRectangle)
{
    SetBkColor(m_sheet.Dc(), kMarker);
    RECT box{50, 50, 90, 70};
    // The text runs far to the right of the box: clipped, nothing shows beyond it.
    ExtTextOutW(m_sheet.Dc(), 52, 52, ETO_OPAQUE | ETO_CLIPPED, &box, u"MMMMMMMMMM", 10, nullptr);
    EXPECT_EQ(m_sheet.Pixel(50, 50), kMarker);
    EXPECT_EQ(m_sheet.Pixel(89, 69), kMarker);
    EXPECT_EQ(m_sheet.Pixel(90, 60), kPaper);
    EXPECT_EQ(RectWidth(InkBox(m_sheet, RECT{90, 40, 400, 90})), 0);
    EXPECT_GT(RectWidth(InkBox(m_sheet, RECT{52, 52, 90, 70})), 0);
    // Without ETO_CLIPPED the text goes on past the filled box.
    Clear();
    SetBkMode(m_sheet.Dc(), TRANSPARENT);
    ExtTextOutW(m_sheet.Dc(), 52, 52, ETO_OPAQUE, &box, u"MMMMMMMMMM", 10, nullptr);
    EXPECT_GT(RectWidth(InkBox(m_sheet, RECT{90, 40, 400, 90})), 0);
}

TEST_F(TextDetails, AnEscapementTurnsTheLineAboutItsReferencePoint)
{
    SetBkMode(m_sheet.Dc(), TRANSPARENT);
    const struct { int escapement; } cases[] = {{0}, {900}, {2700}, {450}};
    RECT all{0, 0, 400, 300};
    for (const auto& c : cases) {
        Use(c.escapement);
        Clear();
        TextOutW(m_sheet.Dc(), 200, 150, u"HHHHHHHH", 8);
        RECT ink = InkBox(m_sheet, all);
        SCOPED_TRACE(c.escapement);
        ASSERT_GT(RectWidth(ink), 0);
        switch (c.escapement) {
        case 0: // right of the point, the cell below it
            EXPECT_GT(RectWidth(ink), 2 * RectHeight(ink));
            EXPECT_GE(ink.left, 199);
            EXPECT_GE(ink.top, 150);
            break;
        case 900: // upwards, the cell to the right
            EXPECT_GT(RectHeight(ink), 2 * RectWidth(ink));
            EXPECT_LE(ink.bottom, 151);
            EXPECT_GE(ink.left, 150);
            break;
        case 2700: // downwards, the cell to the left
            EXPECT_GT(RectHeight(ink), 2 * RectWidth(ink));
            EXPECT_GE(ink.top, 149);
            EXPECT_LE(ink.right, 201);
            break;
        default: // up and to the right
            EXPECT_GE(ink.left, 195);
            EXPECT_LE(ink.bottom, 175);
            EXPECT_LT(ink.top, 120);
            break;
        }
    }
}

TEST_F(TextDetails, ModifyStringWritesTheEllipsizedTextBack)
{
    const std::u16string original = u"A sentence far too long for the box";
    char16_t buffer[64] = {};
    std::copy(original.begin(), original.end(), buffer);
    RECT r{0, 0, 90, 30};
    DrawTextW(m_sheet.Dc(), buffer, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    std::u16string shown(buffer);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
    EXPECT_EQ(original.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << "the start stays";
    SIZE size{};
    GetTextExtentPoint32W(m_sheet.Dc(), buffer, int(shown.size()), &size);
    EXPECT_LE(size.cx, 90);

    // Without the flag, or when the text fits, the text stays as it was.
    std::u16string kept = original;
    DrawTextW(m_sheet.Dc(), kept.data(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(kept, original);
    char16_t fits[16] = u"Short";
    RECT wide{0, 0, 300, 30};
    DrawTextW(m_sheet.Dc(), fits, -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_EQ(std::u16string(fits), u"Short");
}

TEST_F(TextDetails, EditControlModeBreaksLongWordsAndHidesAPartialLastLine)
{
    SIZE six{};
    GetTextExtentPoint32W(m_sheet.Dc(), u"abcdef", 6, &six);
    const std::u16string word = u"abcdefghijklmnopqr";
    RECT plain{0, 0, six.cx, 0};
    DrawTextW(m_sheet.Dc(), word.c_str(), -1, &plain, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(RectHeight(plain), m_tm.tmHeight) << "a word stands alone on its line";
    EXPECT_GT(RectWidth(plain), six.cx);
    RECT edit{0, 0, six.cx, 0};
    DrawTextW(m_sheet.Dc(), word.c_str(), -1, &edit, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
    EXPECT_GE(RectHeight(edit), 3 * m_tm.tmHeight);
    EXPECT_LE(RectWidth(edit), six.cx);

    // Two lines in a rectangle one and a half lines high.
    SetBkMode(m_sheet.Dc(), TRANSPARENT);
    const int h = m_tm.tmHeight;
    for (UINT mode : {0u, UINT(DT_EDITCONTROL)}) {
        Clear();
        RECT r{10, 10, 300, 10 + h + h / 2};
        DrawTextW(m_sheet.Dc(), u"HHHH\nHHHH", -1, &r, mode);
        RECT second = InkBox(m_sheet, RECT{10, 10 + h, 300, 10 + h + h / 2});
        EXPECT_GT(RectWidth(InkBox(m_sheet, RECT{10, 10, 300, 10 + h})), 0) << mode;
        EXPECT_EQ(RectWidth(second) > 0, mode == 0) << mode;
    }
}

TEST(StretchModes, HalftoneBlendsWhereColorOnColorTakesTheNearestPixel)
{
    CDrawingSheet sheet(40, 10);
    HDC memory = CreateCompatibleDC(sheet.Dc());
    HBITMAP bitmap = CreateCompatibleBitmap(sheet.Dc(), 4, 1);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (int x = 0; x < 4; ++x)
        SetPixel(memory, x, 0, x % 2 ? kPaper : kInk); // black, white, black, white
    const struct { int mode; int width; std::vector<COLORREF> expected; } cases[] = {
        // Shrunk to half: every second pixel, or the average of each pair.
        {COLORONCOLOR, 2, {kInk, kInk}},
        {HALFTONE, 2, {RGB(128, 128, 128), RGB(128, 128, 128)}},
        // Enlarged: the nearest pixels repeat, or neighbours blend between their centres.
        {COLORONCOLOR, 8, {kInk, kInk, kPaper, kPaper, kInk, kInk, kPaper, kPaper}},
    };
    for (const auto& c : cases) {
        SetStretchBltMode(sheet.Dc(), c.mode);
        EXPECT_EQ(GetStretchBltMode(sheet.Dc()), c.mode);
        StretchBlt(sheet.Dc(), 0, 0, c.width, 1, memory, 0, 0, 4, 1, SRCCOPY);
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(sheet.Pixel(x, 0), c.expected[size_t(x)]) << c.mode << " " << c.width << " at " << x;
    }
    SetStretchBltMode(sheet.Dc(), HALFTONE);
    StretchBlt(sheet.Dc(), 0, 2, 8, 1, memory, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(sheet.Pixel(0, 2), kInk) << "the edge keeps its pixel";
    COLORREF between = sheet.Pixel(1, 2);
    EXPECT_GT(GetRValue(between), 0);
    EXPECT_LT(GetRValue(between), 255);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}
