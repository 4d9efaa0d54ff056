// The one look of the controls' small parts: arrows sized by the DPI, the spin buttons of the up-down
// control and the time picker alike, links underlined, one 1-pixel field frame that shows the focus,
// an editable combo box apart from a drop-down list, and a check mark that reads at 96 DPI.
#include "controls/ControlNotify.h"
#include "controls/ControlPixels.h"
#include "controls/ControlStyles.h"
#include "controls/ControlTestParent.h"
#include "controls/DateTimeControl.h"
#include "controls/LinkControl.h"
#include "controls/UpDownControl.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace controlstest;
using testsupport::CDrawingSheet;

namespace {
// A colour the shapes are drawn in and the sheet has nowhere else, so pixels can be counted by
// exact comparison.
constexpr COLORREF kInk = RGB(200, 0, 0);

// The bounding box of the pixels of a colour.
RECT InkBox(const CDrawingSheet& sheet, int w, int h, COLORREF color)
{
    // Starts inside out, so the first hit sets all four sides. Without a hit the width comes out
    // negative and the size checks fail instead of passing on an empty picture.
    RECT box{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (sheet.Pixel(x, y) == color) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // Right and bottom lie one past the last pixel: ink in columns 3 to 9 gives 3 and
                // 10, a width of 7.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}
} // namespace

TEST(FlatLook, ChevronIsSizedByTheDpiAndShrinksOnlyToFit)
{
    // In the first three rows the cell has room to spare and the DPI decides: 7, 11 and 15 pixels
    // wide. The last two repeat 96 and 144 DPI in tight cells, where the arrow shrinks to 5 and 7.
    const struct { int dpi, cellW, cellH, w, h; } cases[] = {
        {96, 30, 30, 7, 6}, {144, 30, 30, 11, 9}, {192, 40, 40, 15, 12}, {96, 9, 7, 5, 4}, {144, 12, 8, 7, 5}};
    for (const auto& c : cases) {
        CDrawingSheet sheet(c.cellW, c.cellH, c.dpi);
        FillChevron(sheet.Dc(), RECT{0, 0, c.cellW, c.cellH}, ChevronDirection::Down, kInk, c.dpi);
        const RECT box = InkBox(sheet, c.cellW, c.cellH, kInk);
        EXPECT_EQ(box.right - box.left, c.w) << c.dpi << " " << c.cellW;
        EXPECT_EQ(box.bottom - box.top, c.h) << c.dpi << " " << c.cellW;
        // Even in the tight cells a free pixel must remain at the left and top, so the arrow
        // doesn't touch a frame.
        EXPECT_GE(box.left, 1);
        EXPECT_GE(box.top, 1);
    }
}

TEST(FlatLook, CheckMarkHasAStrokeOfTwoPixelsAt96Dpi)
{
    CDrawingSheet sheet(13, 13);
    DrawCheckMarkGlyph(sheet.Dc(), RECT{0, 0, 13, 13}, RGB(255, 255, 255), kInk);
    const RECT box = InkBox(sheet, 13, 13, kInk);
    EXPECT_GE(box.right - box.left, 8);
    EXPECT_GE(box.bottom - box.top, 6);
    int ink = 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            ink += sheet.Pixel(x, y) == kInk;
    // The box alone would also fit a thin line. A stroke one pixel wide across a mark of this size
    // falls short of 20 pixels.
    EXPECT_GE(ink, 2 * 10); // two pixels across along both arms
}

TEST(FlatLook, SpinButtonsOfTheUpDownAndTheTimePickerLookAlike)
{
    CTestParent parent;
    // Both controls are 26 pixels high, so their button halves, and the chevrons fitted into them,
    // can be compared.
    HWND upDown = parent.Add(UPDOWN_CLASSW, u"", 0, 1, RECT{10, 10, 27, 36});
    HWND picker = parent.Add(DATETIMEPICK_CLASSW, u"", DTS_UPDOWN, 2, RECT{40, 10, 200, 36});
    RepaintNow(upDown);
    // Compared pixel for pixel, so this has to stay the same mix the controls use for their button
    // edges.
    const COLORREF edge = MixColors(GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW), 55);
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    RECT client;
    GetClientRect(upDown, &client);
    const int upDownInk = CountColor(upDown, client, ink);
    GetClientRect(picker, &client);
    // Just the right-hand 20 pixels of the picker are counted, to keep the date text out of the
    // comparison.
    const RECT spin{client.right - 20, client.top, client.right, client.bottom};
    const int pickerInk = CountColor(picker, spin, ink);
    // Framed halves, and two chevrons of the same size in each.
    EXPECT_GT(CountColor(upDown, RECT{0, 0, 17, 26}, edge), 20);
    EXPECT_GT(CountColor(picker, spin, edge), 20);
    // A lower bound for two chevrons, without which the equality below would hold for two controls
    // that drew no arrow.
    EXPECT_GE(upDownInk, 2 * 12);
    EXPECT_EQ(upDownInk, pickerInk);
}

TEST(FlatLook, LinksAreUnderlinedAt96Dpi)
{
    CTestParent parent;
    HWND link = parent.Add(WC_LINK, u"Read the <a>privacy notes</a> now", 0, 1, RECT{10, 10, 390, 40});
    RepaintNow(link);
    const COLORREF color = GetSysColor(COLOR_HOTLIGHT);
    // The underline is the longest run of the link's colour on one row.
    int longest = 0;
    for (int y = 0; y < 30; ++y) {
        int run = 0;
        for (int x = 0; x < 380; ++x) {
            // A pixel of another colour sets the run back to zero. Strokes of letters give short
            // runs; an underline goes on beneath the words and passes 40.
            run = ControlPixel(link, x, y) == color ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_GT(longest, 40);
}

TEST(FlatLook, OneFieldFrameWhateverTheStylesAndTheAccentWhileFocused)
{
    // The inset is the width of the frame the styles reserve: 1 for the border, 2 for the client
    // edge, 3 for both together, 1 for the static edge.
    const struct { DWORD style, exStyle; int inset; } cases[] = {
        {WS_BORDER, 0, 1}, {0, WS_EX_CLIENTEDGE, 2}, {WS_BORDER, WS_EX_CLIENTEDGE, 3}, {0, WS_EX_STATICEDGE, 1}};
    for (const auto& c : cases) {
        CTestParent parent;
        HWND edit = CreateWindowExW(c.exStyle, WC_EDITW, u"text", c.style | WS_CHILD | WS_VISIBLE, 10, 10, 200, 24,
                                    parent.Hwnd(), reinterpret_cast<HMENU>(uintptr_t(1)), nullptr, nullptr);
        HWND other = parent.Add(WC_EDITW, u"", WS_BORDER, 2, RECT{10, 50, 200, 74});
        SetFocus(other);
        RepaintNow(edit);
        // Client coordinates below zero lie in the frame, and -inset is its outermost column,
        // where the one visible line belongs.
        EXPECT_EQ(ControlPixel(edit, -c.inset, 8), GetSysColor(COLOR_BTNSHADOW)) << c.inset;
        // The rest of a wider frame must look like the field's background. With an inset of 3 that
        // is columns -2 and -1; with an inset of 1 the loop has nothing to check.
        for (int x = -c.inset + 1; x < 0; ++x)
            EXPECT_EQ(ControlPixel(edit, x, 8), GetSysColor(COLOR_WINDOW)) << c.inset << " " << x;
        SetFocus(edit);
        RepaintNow(edit);
        EXPECT_EQ(ControlPixel(edit, -c.inset, 8), GetSysColor(COLOR_HIGHLIGHT)) << c.inset;
        // The field that just lost the focus must be back to the plain frame, so the accent shows
        // in one place at a time.
        EXPECT_EQ(ControlPixel(other, -1, 8), GetSysColor(COLOR_BTNSHADOW)) << c.inset;
    }
}

TEST(FlatLook, AnEditableComboBoxHasItsButtonApart)
{
    for (DWORD kind : {CBS_DROPDOWN, CBS_DROPDOWNLIST}) {
        CTestParent parent;
        HWND combo = parent.Add(WC_COMBOBOXW, u"", kind | WS_VSCROLL, 1, RECT{10, 10, 200, 200});
        RepaintNow(combo);
        RECT client;
        GetClientRect(combo, &client);
        // The button is as wide as a vertical scroll bar, which makes this its first column, where
        // the dividing line is drawn.
        const int x = client.right - GetSystemMetrics(SM_CXVSCROLL);
        // Comparing two conditions covers both kinds: the line must be there for the editable box
        // and must be missing for the drop-down list.
        EXPECT_EQ(ControlPixel(combo, x, 8) == GetSysColor(COLOR_BTNSHADOW), kind == CBS_DROPDOWN) << kind;
    }
}

TEST(FlatLook, AComboFieldIsAsHighAsAFourteenUnitEditSoLabelsLineUp)
{
    CTestParent parent;
    HWND combo = parent.Add(WC_COMBOBOXW, u"", CBS_DROPDOWNLIST | WS_VSCROLL, 1, RECT{10, 10, 200, 200});
    HDC dc = CreateCompatibleDC(nullptr);
    // The previous font is put back before the DC is deleted, and the stock font is not ours to
    // delete.
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Index -1 asks for the height of the selection field rather than of a list item; three pixels
    // above and three below are added to it.
    const int field = int(SendMessageW(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0)) + 2 * 3;
    // A vertical dialog unit is an eighth of the font height, so a font 16 pixels high would give
    // 16 * 14 / 8 = 28.
    EXPECT_EQ(field, MulDiv(tm.tmHeight, 14, 8)); // 14 dialog units: the standard edit's height
}

TEST(FlatLook, FocusIsTheAccentFrameOnButtonsAndCheckBoxesToo)
{
    for (DWORD kind : {DWORD(BS_PUSHBUTTON), DWORD(BS_AUTOCHECKBOX)}) {
        CTestParent parent;
        HWND button = parent.Add(WC_BUTTONW, u"Remind me", kind | WS_TABSTOP, 1, RECT{10, 10, 130, 36});
        // Done before the first count, so finding no accent there is due to the missing focus and
        // not to focus marks being hidden.
        NoteKeyboardUse(parent.Hwnd());
        RECT client;
        GetClientRect(button, &client);
        RepaintNow(button);
        EXPECT_EQ(CountColor(button, client, GetSysColor(COLOR_HIGHLIGHT)), 0) << kind;
        SetFocus(button);
        RepaintNow(button);
        // More than 80 pixels asks for a frame: the control is 120 wide, and a small mark or a few
        // dots would not reach that.
        EXPECT_GT(CountColor(button, client, GetSysColor(COLOR_HIGHLIGHT)), 2 * 40) << kind;
    }
}

TEST(FlatLook, ABorderedPanelDoesNotLightUpAroundAFieldInside)
{
    CTestParent parent;
    HWND panel = parent.Add(WC_STATICW, u"", WS_BORDER, 1, RECT{10, 10, 300, 200});
    // The field sits two levels below the bordered panel. The panel must not take the focus of
    // such a descendant for its own.
    HWND inner = CreateWindowExW(0, WC_STATICW, u"", WS_CHILD | WS_VISIBLE, 10, 10, 250, 150, panel, nullptr, nullptr,
                                 nullptr);
    HWND edit = CreateWindowExW(0, WC_EDITW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, inner, nullptr,
                                nullptr, nullptr);
    SetFocus(edit);
    RepaintNow(panel);
    EXPECT_EQ(ControlPixel(panel, -1, 50), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(ControlPixel(edit, -1, 8), GetSysColor(COLOR_HIGHLIGHT));
}
