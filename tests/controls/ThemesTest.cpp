// Themes: which class names open a theme, the switch, and the flat parts drawn in the system colours.
#include "controls/Themes.h"

#include "draw/Gdi.h"
#include "platform/window/SystemColors.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

// Hands each class list to OpenThemeData and looks at whether a handle comes back. A list is split
// at semicolons and an unknown name is passed over, so NOSUCH;TreeView opens through its second
// name, while Explorer::TreeView counts as one unknown name and gives null, as the empty list
// does.
TEST(Themes, ClassListsOpenTheFirstKnownClassIgnoringCase)
{
    const struct { const char16_t* list; bool opens; } cases[] = {
        {u"BUTTON", true}, {u"button", true}, {u"Explorer::TreeView", false}, {u"NOSUCH;TreeView", true},
        {u"WINDOW", true}, {u"TAB", true},    {u"ComboBox", true},           {u"EDIT", true},
        {u"", false},      {u"LISTVIEW", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenThemeData(nullptr, c.list) != nullptr, c.opens) << std::string(c.list, c.list + std::char_traits<char16_t>::length(c.list));
    // One class gives one handle however its name is cased, and two classes give different
    // handles, so handles can be compared.
    EXPECT_EQ(OpenThemeData(nullptr, u"button"), OpenThemeData(nullptr, u"BUTTON"));
    EXPECT_NE(OpenThemeData(nullptr, u"EDIT"), OpenThemeData(nullptr, u"BUTTON"));
}

TEST(Themes, SwitchedOffGivesNoHandlesButTheControlsKeepTheirLook)
{
    // The switch is shared by the whole process, so it has to be on again when the test ends, or
    // later tests would get null handles.
    SetThemeActive(FALSE);
    EXPECT_FALSE(IsThemeActive());
    EXPECT_EQ(OpenThemeData(nullptr, u"BUTTON"), nullptr);
    EXPECT_NE(OpenControlTheme(u"BUTTON"), nullptr);
    SetThemeActive(TRUE);
    EXPECT_TRUE(IsThemeActive());
    EXPECT_NE(OpenThemeData(nullptr, u"BUTTON"), nullptr);
}

TEST(Themes, UnknownPartsAndNullThemesAreRefused)
{
    testsupport::CDrawingSheet sheet(40, 40);
    RECT r{0, 0, 20, 20};
    EXPECT_EQ(DrawThemeBackground(nullptr, sheet.Dc(), BP_PUSHBUTTON, PBS_NORMAL, &r, nullptr), E_INVALIDARG);
    // Part 99 is unknown to BUTTON. The next line asks EDIT for a part that belongs to BUTTON, so
    // a part is checked against its own class.
    EXPECT_EQ(DrawThemeBackground(OpenControlTheme(u"BUTTON"), sheet.Dc(), 99, 1, &r, nullptr), E_INVALIDARG);
    EXPECT_EQ(DrawThemeBackground(OpenControlTheme(u"EDIT"), sheet.Dc(), BP_GROUPBOX, 1, &r, nullptr), E_INVALIDARG);
    EXPECT_EQ(DrawThemeText(nullptr, sheet.Dc(), 1, 1, u"x", -1, 0, 0, &r), E_INVALIDARG);
}

// The look's promises: a checked box is filled with the highlight colour, an unchecked one with the
// window colour; a focused field's border is the highlight colour; the clip rectangle is kept.
TEST(Themes, FlatPartsUseTheSystemColours)
{
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), window = GetSysColor(COLOR_WINDOW);
    // The points are chosen by what they hit in the 20 by 20 rectangle: x = 0 lies on the border,
    // (5, 5) inside it. CBS_UNCHECKEDNORMAL + 3 is the disabled unchecked state, filled with the
    // button face.
    const struct { const char16_t* cls; int part, state; int x, y; COLORREF expected; } cases[] = {
        {u"BUTTON", BP_CHECKBOX, CBS_CHECKEDNORMAL, 2, 2, highlight},
        {u"BUTTON", BP_CHECKBOX, CBS_UNCHECKEDNORMAL, 5, 5, window},
        {u"BUTTON", BP_CHECKBOX, CBS_UNCHECKEDNORMAL + 3, 5, 5, GetSysColor(COLOR_BTNFACE)},
        {u"BUTTON", BP_PUSHBUTTON, PBS_DEFAULTED, 0, 10, highlight},
        {u"BUTTON", BP_PUSHBUTTON, PBS_PRESSED, 0, 10, highlight},
        {u"EDIT", EP_EDITTEXT, ETS_FOCUSED, 0, 5, highlight},
        {u"EDIT", EP_EDITTEXT, ETS_NORMAL, 5, 5, window},
        {u"EDIT", EP_EDITTEXT, ETS_READONLY, 5, 5, GetSysColor(COLOR_BTNFACE)},
    };
    for (const auto& c : cases) {
        testsupport::CDrawingSheet sheet(30, 30);
        RECT r{0, 0, 20, 20};
        ASSERT_EQ(DrawThemeBackground(OpenControlTheme(c.cls), sheet.Dc(), c.part, c.state, &r, nullptr), S_OK);
        EXPECT_EQ(sheet.Pixel(c.x, c.y), c.expected) << c.part << " " << c.state;
        EXPECT_EQ(sheet.Pixel(25, 25), RGB(255, 255, 255)) << "outside the rectangle";
    }
    testsupport::CDrawingSheet sheet(30, 30);
    RECT r{0, 0, 20, 20}, clip{0, 0, 10, 20};
    // The clip ends at x = 10, so of one filled box (2, 2) is painted and (15, 2) keeps the
    // sheet's white.
    DrawThemeBackground(OpenControlTheme(u"BUTTON"), sheet.Dc(), BP_CHECKBOX, CBS_CHECKEDNORMAL, &r, &clip);
    EXPECT_EQ(sheet.Pixel(2, 2), highlight);
    EXPECT_EQ(sheet.Pixel(15, 2), RGB(255, 255, 255));
}
