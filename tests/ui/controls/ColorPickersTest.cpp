// The colour pickers: the folder colour bar's cells and custom pair, the colour combo with its pop-up
// (pick, cancel, F4, press outside, "Custom Colors..." in the modal state), the colour button's swatch
// and default, the custom colours dialog and the coloured separator's shades.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/Themes.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/ColorShades.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CGdiObject.h"
#include "items/FolderColorPalette.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/SystemColors.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/controls/CColorPickerButton.h"
#include "ui/controls/CColorPickerComboBox.h"
#include "ui/controls/CColorPicture.h"
#include "ui/controls/CEditFolderCustomColorsDlg.h"
#include "ui/controls/CFolderColorBar.h"
#include "ui/controls/CFolderColorPopupMenu.h"
#include "ui/controls/FolderColorPick.h"

using namespace themedtest;

namespace colorpickertest {
namespace {

// Tests the folder colour pickers by sending routed clicks, keys and messages to real windows and
// reading back their state and pixels. Entry and Backgrounds supply the expected palette colours,
// and ClickScreen and CentreOnScreen turn a cell's rectangle into a full click. The bar, the
// pop-up and the combo share one global folder colour pick, so the fixture resets it before and
// after each test. Modal dialogs are either answered by an overridden method or driven from inside
// their own loop by a script.
COLORREF Entry(int index, COLORREF* text = nullptr)
{
    COLORREF background = 0, foreground = 0;
    GetColorPaletteEntry(index, background, foreground);
    if (text)
        *text = foreground;
    return background;
}

// In palette order, so a bar's colour cell follows the entry index, shifted by one where "None"
// takes cell 0.
std::vector<COLORREF> Backgrounds()
{
    std::vector<COLORREF> colors;
    for (int i = 0; i < kFolderPaletteSize; ++i)
        colors.push_back(Entry(i));
    return colors;
}

// Goes through the input routing and not straight to a window, so mouse capture counts: an open
// pop-up also hears a press outside itself. The move comes first, to put the pointer on the point
// before the press.
void ClickScreen(POINT p)
{
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, p, 0, 0});
    RouteInputEvent(PointerEvent{PointerEvent::Press, 0, p, 0, 0});
    RouteInputEvent(PointerEvent{PointerEvent::Release, 0, p, 0, 0});
}

// The rectangle is in the client coordinates of the given window; the centre keeps clear of
// borders shared with neighbouring cells.
POINT CentreOnScreen(HWND window, const RECT& r)
{
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(window, &p);
    return p;
}

// A combo whose custom colours dialog is answered by the test, which also sees the modal state.
class CAnsweredCombo : public CColorPickerComboBox {
public:
    int dialogs = 0;
    // Overwritten on each run of the dialog, so it tells of the latest one.
    bool modalDuringDialog = false;
    INT_PTR answer = IDOK;
    COLORREF newText = RGB(1, 2, 3), newBackground = RGB(200, 220, 240);

protected:
    // Takes the place of the real dialog, so no modal loop runs and the test goes straight on.
    INT_PTR RunCustomColorsDialog(COLORREF& text, COLORREF& background) override
    {
        ++dialogs;
        CWindowManager* manager = GetCoreWindows().windowManager;
        // Without a registered window manager this is false and the test fails instead of
        // crashing.
        modalDuringDialog = manager && manager->IsInModalState();
        // Cancel leaves both references untouched, as a dialog that was dismissed would.
        if (answer == IDOK) {
            text = newText;
            background = newBackground;
        }
        return answer;
    }
};

// The dialog, driven by a key script while it waits for input.
class CScriptedCustomColorsDlg : public CEditFolderCustomColorsDlg {
public:
    using CEditFolderCustomColorsDlg::CEditFolderCustomColorsDlg;
    testsupport::CKeyScript script;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The modal loop sends this message when its queue has run dry, so each script step runs
        // after the effects of the one before have been handled. Returning 0 says that no idle
        // work is left.
        if (message == WM_KICKIDLE) {
            script.Next();
            return 0;
        }
        return CEditFolderCustomColorsDlg::WindowProc(message, wParam, lParam);
    }
};

// Registers its own window manager, because the combo's modal state is entered through the global
// one.
class ColorPickersTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        // A pair or an open-menu flag left by another test would change which cell starts checked.
        ResetFolderColorPick();
        GetCoreWindows().windowManager = &m_windows;
    }
    void TearDown() override
    {
        // The global pointer leads into this fixture, so it is cleared before the fixture goes.
        GetCoreWindows().windowManager = nullptr;
        ResetFolderColorPick();
        ThemedControlsTest::TearDown();
    }
    void MakeCombo(CColorPickerComboBox& combo)
    {
        // An ASSERT in a helper returns from the helper only; the calling test runs on.
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                 RECT{20, 20, 140, 44}, &m_frame, 700));
        combo.SetColors(Colors());
    }
    // Presses the combo where a person would.
    static void ClickCombo(CColorPickerComboBox& combo)
    {
        CRect r;
        combo.GetClientRect(&r);
        ClickScreen(CentreOnScreen(combo.m_hWnd, r));
        // Handles what the click posted, so that callers can look at the pop-up at once.
        Pump();
    }
    CWindowManager m_windows;
};

} // namespace

TEST_F(ColorPickersTest, PaletteObjectHoldsTheEighteenBackgroundsOnce)
{
    CPalette palette;
    ASSERT_TRUE(CreateColorPalette(palette));
    // Remembered so that the second CreateColorPalette below can be shown to keep this very
    // object.
    HGDIOBJ first = palette.GetSafeHandle();
    // An ASSERT, because the loop reads kFolderPaletteSize entries.
    ASSERT_EQ(palette.GetEntryCount(), kFolderPaletteSize);
    std::vector<PALETTEENTRY> entries(kFolderPaletteSize);
    ASSERT_EQ(palette.GetPaletteEntries(0, kFolderPaletteSize, entries.data()), UINT(kFolderPaletteSize));
    for (int i = 0; i < kFolderPaletteSize; ++i) {
        EXPECT_EQ(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue), Entry(i)) << i;
        EXPECT_EQ(entries[i].peFlags, 0) << i;
    }
    EXPECT_TRUE(CreateColorPalette(palette));
    EXPECT_EQ(palette.GetSafeHandle(), first) << "an existing palette is kept";
}

TEST_F(ColorPickersTest, TheCurrentPairIsCheckedInThePaletteOrShownAsTheCustomCell)
{
    const struct {
        COLORREF background, text;
        int checked; // the checked cell; -1 the custom pair cell
    } cases[] = {
        {Entry(3), 0, 1 + 3},
        {RGB(10, 200, 30), RGB(0, 0, 0), -1},
        {0xFFFFFFFF, 0xFFFFFFFF, 0},
    };
    for (const auto& c : cases) {
        FolderColorPick& pick = SharedFolderColorPick();
        COLORREF text = 0;
        Entry(3, &text);
        pick.background = c.background;
        // The table cannot name the text colour of entry 3 and holds 0 there; the case that
        // expects cell 4 takes the real one, since a pair matches by both colours.
        pick.text = c.checked == 4 ? text : c.text;
        CFolderColorBar bar(Backgrounds(), u"None", u"Custom Colors...", 6, ID_CHANGE_FOLDER_COLORS, TRUE);
        const SIZE size = bar.CalcSize();
        // Six cells on a step of 21 with a margin of 4 on both sides, less 1: 133 pixels.
        EXPECT_EQ(size.cx, 2 * 4 + 21 * 6 - 1);
        // Three colour rows of 21, 4 of margin and two button rows of 27: 121 pixels.
        EXPECT_EQ(size.cy, 21 * 3 + 4 + 27 * 2);
        ASSERT_TRUE(bar.CreateBar(&m_frame, CRect(0, 0, size.cx, size.cy), 710));
        const int custom = bar.GetCustomPairIndex();
        // The custom pair's cell is last and exists even when it is not shown; an empty rectangle
        // then stands for hidden.
        ASSERT_EQ(custom, bar.GetButtonCount() - 1);
        if (c.checked >= 0) {
            EXPECT_EQ(bar.GetCheckedIndex(), c.checked) << c.background;
            EXPECT_FALSE(bar.IsCustomPairShown());
            EXPECT_TRUE(CRect(bar.GetButtonRect(custom)).IsRectEmpty());
        } else {
            EXPECT_EQ(bar.GetCheckedIndex(), custom);
            EXPECT_TRUE(bar.IsCustomPairShown());
            // The cell just before the custom pair is the "Custom Colors..." button.
            const CRect other = bar.GetButtonRect(custom - 1), cell = bar.GetButtonRect(custom);
            EXPECT_GE(cell.left, other.right) << "right of Custom Colors...";
            EXPECT_LE(cell.right, size.cx);
            EXPECT_TRUE(cell.top >= other.top && cell.bottom <= other.bottom + 1) << "on its row";
            EXPECT_EQ(bar.GetCellText(custom), c.text);
        }
        // The cells: 18 in rows of six under "None", "Custom Colors..." under them.
        EXPECT_EQ(CRect(bar.GetButtonRect(1)).TopLeft(), CPoint(4, 4 + 27));
        // Cell 7 is the first of the second row, after "None" and six colours, and starts at 4 +
        // 27 + 21 = 52.
        EXPECT_EQ(CRect(bar.GetButtonRect(7)).TopLeft(), CPoint(4, 4 + 27 + 21));
        // Below all three colour rows: 4 + 27 + 63 = 94.
        EXPECT_EQ(CRect(bar.GetButtonRect(custom - 1)).top, 4 + 27 + 3 * 21);
        bar.DestroyWindow();
    }
}

TEST_F(ColorPickersTest, APickInThePopupSetsTheComboWithoutTellingTheParent)
{
    CColorPickerComboBox combo;
    MakeCombo(combo);
    combo.SetFolderColors(Entry(0), RGB(255, 255, 255));
    ClickCombo(combo);
    // An ASSERT, because the pop-up is used through a pointer from here on.
    ASSERT_TRUE(combo.IsDropped());
    CFolderColorPopupMenu* popup = combo.GetPopupMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(SharedFolderColorPick().menuOpen);
    CRect comboRect, popupRect;
    combo.GetWindowRect(&comboRect);
    popup->GetWindowRect(&popupRect);
    EXPECT_EQ(popupRect.TopLeft(), CPoint(comboRect.left, comboRect.bottom)) << "under the combo";
    CMFCColorBar* bar = popup->GetMenuBar();
    // The capture is what lets the bar hear presses anywhere on the screen while it is open.
    EXPECT_EQ(::GetCapture(), bar->m_hWnd);
    // Opening may send notifications too; only those after this mark are judged.
    const size_t notesBefore = m_frame.notes.size();

    // The ninth colour (no "None" offered here).
    COLORREF text = 0;
    const COLORREF background = Entry(8, &text);
    // Without "None" the cell index equals the palette index, so cell 8 is entry 8.
    ClickScreen(CentreOnScreen(bar->m_hWnd, bar->GetButtonRect(8)));
    Pump();
    EXPECT_EQ(combo.GetBackgroundColor(), background);
    EXPECT_EQ(combo.GetTextColor(), text);
    EXPECT_FALSE(combo.IsDropped());
    EXPECT_FALSE(SharedFolderColorPick().menuOpen);
    EXPECT_EQ(SharedFolderColorPick().background, kNoColorPicked) << "the pick is reset";
    // Focus moves are allowed, since closing the pop-up returns the focus; a selection
    // notification would fail here.
    for (size_t i = notesBefore; i < m_frame.notes.size(); ++i)
        EXPECT_TRUE(m_frame.notes[i].code == CBN_SETFOCUS || m_frame.notes[i].code == CBN_KILLFOCUS)
            << "the parent hears of no colour: " << m_frame.notes[i].id << " " << m_frame.notes[i].code;
    EXPECT_EQ(Pixel(combo.m_hWnd, 6, 12), background) << "repainted in the new pair";
}

TEST_F(ColorPickersTest, EscapeOrAPressOutsideCancelsAndF4OpensOnce)
{
    CColorPickerComboBox combo;
    MakeCombo(combo);
    combo.SetOfferNone(TRUE);
    combo.SetFolderColors(0xFFFFFFFF, 0xFFFFFFFF);
    // Built by hand, because F4 is taken in PreTranslateMessage, before a message would be
    // dispatched.
    MSG f4{combo.m_hWnd, WM_KEYDOWN, VK_F4, 0, 0, {}};
    EXPECT_TRUE(combo.PreTranslateMessage(&f4));
    ASSERT_TRUE(combo.IsDropped());
    CFolderColorPopupMenu* popup = combo.GetPopupMenu();
    ASSERT_NE(popup, nullptr);
    // The current pair is "None", so the hot cell starts at index 0.
    EXPECT_EQ(popup->GetMenuBar()->GetHotIndex(), 0) << "the keyboard starts on None";
    // With the pop-up open the next key would go to the focused window, so the message names that
    // one.
    f4.hwnd = ::GetFocus();
    // FALSE means not consumed, and the same pop-up must still be there afterwards.
    EXPECT_FALSE(combo.PreTranslateMessage(&f4)) << "a second F4 goes to the framework";
    EXPECT_EQ(combo.GetPopupMenu(), popup);
    ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_RIGHT, 0);
    ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    // Right has moved the hot cell off "None" before Escape, so an unchanged pair shows that the
    // hot cell was not taken as a pick.
    Pump();
    EXPECT_FALSE(combo.IsDropped());
    EXPECT_EQ(combo.GetBackgroundColor(), 0xFFFFFFFF) << "unchanged";
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(::GetFocus(), combo.m_hWnd) << "the focus comes back";

    // A press anywhere else while the pop-up has the mouse.
    ClickCombo(combo);
    ASSERT_TRUE(combo.IsDropped());
    ClickScreen(POINT{400, 300});
    Pump();
    EXPECT_FALSE(combo.IsDropped());
    EXPECT_EQ(combo.GetBackgroundColor(), 0xFFFFFFFF);
    // "None" itself is a pick.
    combo.SetFolderColors(Entry(2), 0);
    // The combo was just given entry 2, so ending on 0xFFFFFFFF is a real change and not the old
    // value.
    ClickCombo(combo);
    CMFCColorBar* bar = combo.GetPopupMenu()->GetMenuBar();
    ClickScreen(CentreOnScreen(bar->m_hWnd, bar->GetButtonRect(0)));
    Pump();
    EXPECT_EQ(combo.GetBackgroundColor(), 0xFFFFFFFF);
}

TEST_F(ColorPickersTest, CustomColoursRunInTheModalStateAndCancelKeepsThePair)
{
    CAnsweredCombo combo;
    MakeCombo(combo);
    combo.SetFolderColors(Entry(5), RGB(255, 255, 255));
    // Cancel goes first, so the pair read after the loop must come from the second answer.
    for (INT_PTR answer : {INT_PTR(IDCANCEL), INT_PTR(IDOK)}) {
        combo.answer = answer;
        ClickCombo(combo);
        CMFCColorBar* bar = combo.GetPopupMenu()->GetMenuBar();
        const int other = bar->GetButtonCount() - 2; // "Custom Colors...", before the custom pair cell
        ClickScreen(CentreOnScreen(bar->m_hWnd, bar->GetButtonRect(other)));
        Pump();
        EXPECT_TRUE(combo.modalDuringDialog);
        EXPECT_FALSE(m_windows.IsInModalState()) << "ended";
        // The flag that asked for the dialog has to be down again, or the next opening would start
        // from it.
        EXPECT_FALSE(SharedFolderColorPick().customChosen);
        EXPECT_FALSE(combo.IsDropped());
    }
    EXPECT_EQ(combo.dialogs, 2);
    EXPECT_EQ(combo.GetBackgroundColor(), combo.newBackground);
    EXPECT_EQ(combo.GetTextColor(), combo.newText);
}

// Without a control colour set the picker's face is the plain combo box's field: the colour theme's
// field, its disabled field when greyed (the system's window and face colours without a theme).
TEST_F(ColorPickersTest, NoneShowsInTheFieldColoursAndDisabledInTheDisabledFieldColours)
{
    for (const COLORREF base : {COLORREF(0), COLORREF(0xFFFFFF)}) {
        ApplyTheme(base);
        // Read after ApplyTheme, since the colours belong to the theme just set.
        const ThemePartColors themed = GetThemePartColors();
        // CLR_NONE means that the theme gives no field colour; the system colours are expected
        // then.
        const bool themedField = themed.field != CLR_NONE;
        CColorPickerComboBox combo;
        MakeCombo(combo);
        // Takes back the colour set that MakeCombo gave.
        combo.SetColors(nullptr); // the plain combo: the face is all the picker's
        combo.SetFolderColors(0xFFFFFFFF, 0xFFFFFFFF);
        // The same point is read for "None", for a set pair and when disabled, so only the fill
        // can make the difference.
        EXPECT_EQ(Pixel(combo.m_hWnd, 5, 4), themedField ? themed.field : GetSysColor(COLOR_WINDOW)) << base;
        combo.SetFolderColors(RGB(0, 150, 136), RGB(255, 255, 255));
        EXPECT_EQ(Pixel(combo.m_hWnd, 5, 4), RGB(0, 150, 136)) << base;
        combo.EnableWindow(FALSE);
        // The pair set above must no longer show: a disabled picker falls back to the field.
        EXPECT_EQ(Pixel(combo.m_hWnd, 5, 4), themedField ? themed.fieldDisabled : GetSysColor(COLOR_BTNFACE)) << base;
        // The next round creates its combo with the same id on the same frame.
        combo.DestroyWindow();
    }
}

TEST_F(ColorPickersTest, TheButtonKeepsItsDefaultAndShowsNoSwatchWhenDisabled)
{
    ApplyTheme(0xFFFFFF);
    CColorPickerButton button;
    ASSERT_TRUE(button.Create(u" ", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{20, 60, 90, 88},
                              &m_frame, 1136));
    EXPECT_TRUE(button.IsDefault());
    // The low four bits hold the button type, and BS_DEFPUSHBUTTON would read 1 there. Being the
    // default is kept apart from the style, so both checks hold together.
    EXPECT_EQ(button.GetStyle() & 0xF, 0u) << "an ordinary push button";
    // This answer is how a dialog finds its default button, so it has to report what the style
    // bits do not.
    EXPECT_EQ(button.SendMessage(WM_GETDLGCODE) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON), DLGC_DEFPUSHBUTTON);
    // A dialog moves the default between its buttons with this message, so it has to switch the
    // kept flag off and, below, on again.
    button.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(button.SendMessage(WM_GETDLGCODE) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON), DLGC_UNDEFPUSHBUTTON);
    button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_TRUE(button.IsDefault());
    EXPECT_EQ(button.GetStyle() & 0xF, 0u);

    const COLORREF swatch = RGB(239, 108, 0);
    button.SetColor(swatch);
    EXPECT_EQ(Pixel(button.m_hWnd, 12, 14), swatch);
    // Five pixels in lies the one-colour edge; the point read before it is well inside the swatch.
    EXPECT_EQ(Pixel(button.m_hWnd, 5, 5), GetSysColor(COLOR_WINDOWFRAME)) << "the swatch's edge";
    button.EnableWindow(FALSE);
    // Only the loss of the swatch is checked, not which colour takes its place.
    EXPECT_NE(Pixel(button.m_hWnd, 12, 14), swatch);
}

TEST_F(ColorPickersTest, TheCustomColoursDialogStartsOnWindowColoursAndRefusesEqualOnes)
{
    ApplyTheme(0xFFFFFF);
    CScriptedMessageBoxPresenter boxes;
    // Declared after the presenter it refers to, so it is undone first when the test ends.
    CScopedMessageBoxPresenter scoped(boxes);
    // Static, so that the chooser, a lambda without captures, can reach it; the test sets it
    // before each click on a colour button.
    static COLORREF s_next = 0;
    CEditFolderCustomColorsDlg::SetColorChooser([](COLORREF& color, HWND) {
        color = s_next;
        return 1;
    });
    {
        CScriptedCustomColorsDlg dialog(&m_frame);
        // Confirms without touching anything, so the colours read afterwards are the ones the
        // dialog started with.
        dialog.script.Check([&] { ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0); });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_clrText, GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_EQ(dialog.m_clrBackground, GetSysColor(COLOR_WINDOW));
    }
    {
        CScriptedCustomColorsDlg dialog(&m_frame);
        dialog.m_clrText = RGB(0, 0, 0);
        dialog.m_clrBackground = RGB(255, 255, 0);
        COLORREF sample = 0;
        // Black is also the text colour, so the next background choice makes both equal.
        s_next = RGB(0, 0, 0);
        // Two steps, because the first OK is refused and the dialog stays; the second step runs in
        // a later idle turn of the same DoModal.
        dialog.script
            .Check([&] {
                ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_CUSTOM_COLORS_BACKGROUND, BN_CLICKED), 0);
                // Read inside the step, while the window still exists, and before OK can change
                // anything.
                sample = Pixel(::GetDlgItem(dialog.m_hWnd, IDC_CUSTOM_COLORS_SAMPLE), 3, 3);
                ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
            })
            .Check([&] {
                // A confirmed dialog would be closing by now; this one must still be open, with
                // the focus back on OK.
                EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "equal colours are not confirmed";
                EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog.m_hWnd, IDOK));
                s_next = RGB(40, 80, 120);
                ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_CUSTOM_COLORS_BACKGROUND, BN_CLICKED), 0);
                ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
            });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(sample, RGB(0, 0, 0)) << "the sample follows the background";
        // One box for the refused OK and none for the accepted one; an ASSERT, since the box is
        // read next.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, CString(u"Please select different colors."));
        EXPECT_EQ(dialog.m_clrBackground, RGB(40, 80, 120));
        EXPECT_EQ(dialog.m_clrText, RGB(0, 0, 0));
    }
    // The chooser is shared by all dialogs of the class, so it is taken out for the tests that
    // follow.
    CEditFolderCustomColorsDlg::SetColorChooser(nullptr);
}

TEST_F(ColorPickersTest, TheSeparatorIsDrawnInTwoShadesOfItsColour)
{
    const struct {
        COLORREF base;
    } cases[] = {{RGB(0, 0, 128)}, {RGB(250, 250, 250)}, {RGB(121, 85, 72)}};
    for (const auto& c : cases) {
        WORD h = 0, l = 0, s = 0;
        RgbToHls(c.base, h, l, s);
        for (bool vertical : {false, true}) {
            CColorPicture picture;
            // Both directions are created with the same style, so only the shape, 2 wide or 2
            // high, can tell the control which way to draw.
            const RECT rect = vertical ? RECT{200, 20, 202, 80} : RECT{20, 200, 200, 202};
            ASSERT_TRUE(picture.Create(u"", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, rect, &m_frame, 720));
            const COLORREF dark = picture.SetColor(c.base);
            // Two thirds of the lightness, multiplied before the whole-number division: 60 gives
            // 40.
            EXPECT_EQ(dark, HlsToRgb(h, WORD(2 * l / 3), s));
            // Halfway from the lightness to 240: 60 gives 30 + 120 = 150. From 242 on the sum
            // would pass 240 (242 gives 241), so it is capped.
            EXPECT_EQ(picture.GetLightShade(), HlsToRgb(h, l >= 242 ? 240 : WORD(l / 2 + 120), s));
            if (vertical) {
                // The dark shade takes the first pixel across the line and the light one the
                // second.
                EXPECT_EQ(Pixel(picture.m_hWnd, 0, 30), dark);
                EXPECT_EQ(Pixel(picture.m_hWnd, 1, 30), picture.GetLightShade());
            } else {
                EXPECT_EQ(Pixel(picture.m_hWnd, 50, 0), dark);
                EXPECT_EQ(Pixel(picture.m_hWnd, 50, 1), picture.GetLightShade());
            }
            picture.DestroyWindow();
        }
    }
}

// Pictures for the eye (build/look/editors/dialog-30924-*): "Choose Custom Colors" with a pair set, in
// the white, dark and "Majorelle blue" themes at 96 and 144 DPI.
TEST_F(ColorPickersTest, TheCustomColoursDialogsPicturesInThreeThemes)
{
    for (const auto& [theme, base] : {std::pair{"white", COLORREF(0xFFFFFF)}, std::pair{"dark", COLORREF(0)},
                                      std::pair{"custom", COLORREF(0x00C1474E)}}) {
        ApplyTheme(base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            // Built after the theme and DPI are set, so that it is laid out for them.
            CScriptedCustomColorsDlg dialog(&m_frame);
            dialog.m_clrText = RGB(255, 255, 255);
            dialog.m_clrBackground = RGB(121, 85, 72);
            const std::string name = std::string("editors/dialog-30924-") + theme + "-" + std::to_string(dpi) + ".png";
            // The window exists only while DoModal runs, so the picture is taken from within; the
            // Cancel that follows ends the loop and lets DoModal return.
            dialog.script.Check([&] {
                EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, testsupport::LookPath(name))) << name;
                ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
            dialog.DoModal();
        }
    }
    // Theme and DPI are global and would carry over into the next test.
    ApplyTheme(0xFFFFFF);
    SetScreenDpi(96, 96);
}

// The folder colour bar as the folder menu's Change Folder Colors opens it: "None", the eighteen pairs with
// the current one checked, "Custom Colors..."; and with a pair of no entry, its cell beside the button.
TEST_F(ColorPickersTest, PicturesOfTheFolderColourBarInEveryThemeAt96And144Dpi)
{
    for (const auto& [theme, base] : {std::pair{"white", COLORREF(0xFFFFFF)}, std::pair{"dark", COLORREF(0)},
                                      std::pair{"majorelle", RGB(96, 80, 220)}})
        for (int dpi : {96, 144}) {
            ApplyTheme(base);
            SetScreenDpi(dpi, dpi);
            for (const bool custom : {false, true}) {
                FolderColorPick& pick = SharedFolderColorPick();
                COLORREF text = 0;
                // Entry also fills in the text colour, which the next line reads, so the two lines
                // must keep their order.
                pick.background = custom ? RGB(10, 200, 30) : Entry(3, &text);
                pick.text = custom ? RGB(0, 0, 0) : text;
                CFolderColorBar bar(Backgrounds(), u"None", u"Custom Colors...", 6, ID_CHANGE_FOLDER_COLORS, TRUE);
                const SIZE size = bar.CalcSize();
                ASSERT_TRUE(bar.CreateBar(&m_frame, CRect(0, 0, size.cx, size.cy), 710));
                ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
                // For example "folders-colour-bar-dark-96.png", or
                // "folders-colour-bar-custom-dark-96.png" with the custom pair.
                const std::string name = std::string("navigation/folders-colour-bar") + (custom ? "-custom-" : "-") +
                                         theme + "-" + std::to_string(dpi) + ".png";
                RECT area;
                bar.GetWindowRect(&area);
                // The surface has the size of the bar's window rectangle, and the same rectangle
                // tells PasteWindow which part to copy.
                cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
                cairo_t* cr = cairo_create(out);
                PasteWindow(cr, bar.m_hWnd, area);
                // The context goes before the file is written; the surface has its own reference
                // and is released after that.
                cairo_destroy(cr);
                EXPECT_EQ(cairo_surface_write_to_png(out, testsupport::LookPath(name).c_str()), CAIRO_STATUS_SUCCESS)
                    << name;
                cairo_surface_destroy(out);
                bar.DestroyWindow();
            }
        }
    // The bar was built straight from the shared pick, with no combo to reset it on closing, so
    // the pair is taken out by hand.
    SharedFolderColorPick().background = kNoColorPicked;
    SharedFolderColorPick().text = kNoColorPicked;
    ApplyTheme(0xFFFFFF);
    SetScreenDpi(96, 96);
}

} // namespace colorpickertest
