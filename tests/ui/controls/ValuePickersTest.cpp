// The priority, show-time-as and colour-theme pickers: their fixed lists, their pictures, and the
// theme picker's custom entry; the themed link and static controls' background.
#include "ui/controls/ThemedControlsFixture.h"

#include "platform/window/SystemColors.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/ColorThemeTable.h"
#include "ui/common/InterfaceResources.h"
#include "ui/controls/CCustomComboBoxPriorityCtrl.h"
#include "ui/controls/CCustomComboBoxShowTimeAsCtrl.h"
#include "ui/controls/CCustomComboBoxThemePicker.h"
#include "ui/controls/CCustomLinkCtrl.h"
#include "ui/controls/CCustomStatic.h"
#include "ui/extensions/FlatPalette.h"

#include <string>

using namespace themedtest;

namespace {} // namespace

// Creates each control under the fixture's frame and checks it from outside: list texts and item
// data through the combo box calls, painting by sampling single pixels. The priority and
// show-time-as pickers have their entries once created, whereas the theme picker gets them from
// the test's Fill call. Item data carries the value behind an entry: position plus one for the
// first two, a colour for the themes. The swatch tests load the settings colours first and compare
// with the resource object made just before.
TEST_F(ThemedControlsTest, ThePriorityAndShowTimeAsPickersFillThemselves)
{
    CCustomComboBoxPriorityCtrl priority;
    CCustomComboBoxShowTimeAsCtrl showTimeAs;
    ASSERT_TRUE(priority.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                RECT{10, 10, 160, 200}, &m_frame, 701));
    ASSERT_TRUE(showTimeAs.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                  RECT{200, 10, 350, 200}, &m_frame, 702));
    const char16_t* priorities[] = {u"Urgent", u"High", u"Normal", u"Low", u"Lowest"};
    ASSERT_EQ(priority.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ItemText(priority, i), priorities[i]);
        EXPECT_EQ(priority.GetItemData(i), uintptr_t(i + 1));
    }
    const char16_t* states[] = {u"Free", u"Tentative", u"Busy", u"Out of Office"};
    ASSERT_EQ(showTimeAs.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ItemText(showTimeAs, i), states[i]);
        EXPECT_EQ(showTimeAs.GetItemData(i), uintptr_t(i + 1));
    }
    // Marks: urgent first; the second half on a dark window background.
    EXPECT_EQ(CCustomComboBoxPriorityCtrl::MarkOf(1, RGB(255, 255, 255)), 4);
    // The mark is 5 minus the priority, so 1 gives 4 and 5 gives 0.
    EXPECT_EQ(CCustomComboBoxPriorityCtrl::MarkOf(5, RGB(255, 255, 255)), 0);
    // A dark background adds 5 to reach the second half: 4 + 5 = 9.
    EXPECT_EQ(CCustomComboBoxPriorityCtrl::MarkOf(1, RGB(25, 25, 25)), 9);
    // Zero has no mark; it yields -1 and gets no offset for the dark background.
    EXPECT_EQ(CCustomComboBoxPriorityCtrl::MarkOf(0, RGB(25, 25, 25)), -1);
}

TEST_F(ThemedControlsTest, TheShowTimeAsFieldShowsTheStatesSwatch)
{
    // The expected swatch colours are read from this object, so it is made before
    // LoadSettingsColors and lives until the last pixel check.
    PV_DATA resources;
    LoadSettingsColors();
    CCustomComboBoxShowTimeAsCtrl combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             RECT{10, 10, 160, 200}, &m_frame, 703));
    combo.SetColors(Colors());
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    combo.GetComboBoxInfo(&info);
    // A point inside the swatch, scaled by the field's height: with a field 18 high it lies 2 + 6
    // = 8 pixels from the left edge.
    const int centreX = info.rcItem.left + 2 + (info.rcItem.bottom - info.rcItem.top) / 3;
    const int centreY = (info.rcItem.top + info.rcItem.bottom) / 2;
    combo.SetCurSel(2); // Busy
    EXPECT_EQ(Pixel(combo, centreX, centreY), resources.m_busyColor);
    combo.SetCurSel(3);
    EXPECT_EQ(Pixel(combo, centreX, centreY), resources.m_outOfOfficeColor);
}

TEST_F(ThemedControlsTest, AnUnknownColourSelectsTheCustomEntryWhichTakesIt)
{
    CCustomComboBoxThemePicker picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                              RECT{10, 10, 200, 300}, &m_frame, 704));
    picker.Fill(TRUE);
    // The themes take indexes 0 to kColorThemeCount - 1, which makes kColorThemeCount the index of
    // the custom entry.
    ASSERT_EQ(picker.GetCount(), kColorThemeCount + 1);
    EXPECT_EQ(ItemText(picker, kColorThemeCount), u"Custom...");
    EXPECT_EQ(COLORREF(picker.GetItemData(kColorThemeCount)), GetSysColor(COLOR_WINDOW));
    const ColorThemeEntry& third = GetColorThemeEntry(2);
    picker.SelectTheme(third.key);
    EXPECT_EQ(picker.GetCurSel(), 2);
    picker.SelectTheme(RGB(1, 2, 3));
    EXPECT_EQ(picker.GetCurSel(), kColorThemeCount);
    EXPECT_EQ(COLORREF(picker.GetItemData(kColorThemeCount)), RGB(1, 2, 3));
    // The custom entry is drawn in its colour.
    const int height = int(picker.SendMessage(CB_GETITEMHEIGHT, WPARAM(-1)));
    EXPECT_EQ(Pixel(picker, 100, 3 + height / 2 + 2), RGB(1, 2, 3));

    // Filling again replaces the entries, as the count shows. Without a custom entry an unknown
    // colour falls back to the last theme, whose own item data must stay untouched.
    picker.Fill(FALSE);
    ASSERT_EQ(picker.GetCount(), kColorThemeCount);
    picker.SelectTheme(RGB(1, 2, 3));
    EXPECT_EQ(picker.GetCurSel(), kColorThemeCount - 1);
    EXPECT_NE(COLORREF(picker.GetItemData(kColorThemeCount - 1)), RGB(1, 2, 3));
    // "White (default)" shows in the window colours.
    picker.SelectTheme(0x00FFFFFF);
    EXPECT_EQ(ItemText(picker, picker.GetCurSel()), u"White (default)");
    ::SetFocus(m_frame.m_hWnd);
    EXPECT_EQ(Pixel(picker, 100, 3 + height / 2 + 2), GetSysColor(COLOR_WINDOW));
}

TEST_F(ThemedControlsTest, ThemedLinksAndStaticsEraseInTheOwnersColourOnlyWhileTheSetIsInForce)
{
    CCustomLinkCtrl link;
    CCustomStatic label;
    ASSERT_TRUE(link.Create(u"<a href=\"https://example.org\">Open</a>", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 30},
                            &m_frame, 801));
    ASSERT_TRUE(label.Create(u"Label", WS_CHILD | WS_VISIBLE, RECT{10, 40, 110, 60}, &m_frame, 802));
    // A private copy, so that switching inForce leaves the fixture's set alone. The controls keep
    // the pointer: the flag is changed below without another SetColors, and the next erase already
    // follows it.
    ControlColorSet colors = *Colors();
    const COLORREF owner = RGB(10, 80, 160);
    for (CWnd* control : {static_cast<CWnd*>(&link), static_cast<CWnd*>(&label)}) {
        // A new sheet for each control, so the owner's colour painted by the link cannot pass for
        // the label's result.
        testsupport::CDrawingSheet sheet(100, 20);
        colors.inForce = 0;
        if (control == &link)
            link.SetColors(&colors, owner);
        else
            label.SetColors(&colors, owner);
        EXPECT_EQ(control->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(sheet.Dc())), 1);
        EXPECT_EQ(sheet.Pixel(50, 10), RGB(255, 255, 255));
        colors.inForce = 1;
        EXPECT_EQ(control->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(sheet.Dc())), 1);
        EXPECT_EQ(sheet.Pixel(50, 10), owner);
    }
}

TEST_F(ThemedControlsTest, TheOpenListOfAPickerDrawsItsItemsThroughThePicker)
{
    PV_DATA resources;
    LoadSettingsColors();
    CCustomComboBoxShowTimeAsCtrl combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL,
                             RECT{10, 10, 160, 200}, &m_frame, 705));
    combo.SetColors(Colors());
    combo.ShowDropDown(TRUE);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    combo.GetComboBoxInfo(&info);
    // Item 0 asks for the height of a list row; the theme picker's test passes -1 for the closed
    // field's height.
    const int row = int(combo.SendMessage(CB_GETITEMHEIGHT, 0));
    // The third entry (Busy): its swatch in the busy colour, its background the theme's.
    const int swatchX = 4 + row / 3, y = 2 * row + row / 2 + 1;
    // With rows 18 high the point is x = 4 + 6 = 10 and y = 36 + 9 + 1 = 46, about the middle of
    // the third row.
    EXPECT_EQ(Pixel(info.hwndList, swatchX, y), resources.m_busyColor);
    EXPECT_EQ(Pixel(info.hwndList, 140, 2 * row + 2), Colors()->window);
    combo.ShowDropDown(FALSE);
}
