// The program's ribbon elements measured and drawn on their own: labels that never wrap, hidden
// buttons, menu items' margins and heights, arrow colours, undo tooltips, owned icons, the font-size
// steps and the check box's size.
#include "core/paths/Profile.h"
#include "draw/Gdi.h"
#include "draw/FlatShapes.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCRibbonBar.h"
#include "platform/window/Icons.h"
#include "platform/window/SystemMetrics.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/FontList.h"
#include "ui/extensions/CVLMFCRibbonButton.h"
#include "ui/extensions/CVLMFCRibbonCheckBox.h"
#include "ui/extensions/CVLMFCRibbonFontNameComboBox.h"
#include "ui/extensions/CVLMFCRibbonFontSizeComboBox.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

using testsupport::CDrawingSheet;
using testsupport::TempHome;

namespace {

// Builds ribbon elements directly, with no frame window, and checks what they report as size,
// text, icon or selection, measuring and drawing where needed on an off-screen sheet. Colours
// reach the elements through the visual manager, which has to be refreshed after the base colour
// in the profile changes. The system DPI, the undo action source and the font list outlive a
// single element, so the tests that change them put them back. Most expectations are exact
// numbers, and those on text height depend on the font chosen in FontDC.
class RibbonElementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_manager.OnUpdateSystemColors();
    }
    // Runs even when a failed ASSERT leaves a test early, so the DPI set by the menu-item and
    // check-box tests does not carry over.
    void TearDown() override { SetSystemDpi(0); }
    // A DC with a font whose lines are 15 pixels high at 96 DPI.
    struct FontDC {
        CDrawingSheet sheet{400, 200};
        HFONT font;
        FontDC()
        {
            // A negative height asks for 12-pixel characters without internal leading; the whole
            // line is taller, 15 pixels with this font.
            font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"DejaVu Sans");
            SelectObject(sheet.Dc(), font);
        }
        ~FontDC() { DeleteObject(font); }
        int LineHeight() const
        {
            TEXTMETRICW metrics{};
            GetTextMetricsW(sheet.Dc(), &metrics);
            return metrics.tmHeight;
        }
    };
    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
};

} // namespace

TEST_F(RibbonElementsTest, LabelsWithoutWrapStayOnOneLineAndHiddenButtonsTakeNoRoom)
{
    FontDC dc;
    CVLMFCRibbonButton wrapping(1, u"Work Week", 0, 0, TRUE), single(2, u"Work Week", 0, 0, FALSE);
    // One break per space: "Work Week" gives one, "Next Seven Days" two.
    EXPECT_EQ(wrapping.GetWordBreaks().size(), 1u);
    EXPECT_TRUE(single.GetWordBreaks().empty());
    // A new text has its breaks worked out again, and that must still respect the no-wrap flag
    // given to the constructor.
    single.SetText(u"Next Seven Days");
    EXPECT_TRUE(single.GetWordBreaks().empty());
    wrapping.SetText(u"Next Seven Days");
    EXPECT_EQ(wrapping.GetWordBreaks().size(), 2u);
    // Unwrapped the label is as wide as on one line.
    SIZE line{};
    GetTextExtentPoint32W(dc.sheet.Dc(), u"Next Seven Days", 15, &line);
    // At least, not equal, because the button may add margins around the label. The wrapping
    // button comes out narrower than the bare line, which shows that its label really was split.
    EXPECT_GE(single.GetSize(dc.sheet.Dc()).cx, line.cx);
    EXPECT_LT(wrapping.GetSize(dc.sheet.Dc()).cx, line.cx);

    single.SetVisible(FALSE);
    EXPECT_EQ(single.GetSize(dc.sheet.Dc()), CSize(0, 0));
    // Being hidden must win over the intermediate layout as well, or the panel would leave a gap
    // for the button.
    single.SetIntermediateMode(TRUE);
    EXPECT_EQ(single.GetSize(dc.sheet.Dc()), CSize(0, 0));
}

TEST_F(RibbonElementsTest, MenuItemsMarginsAndIntermediateHeight)
{
    FontDC dc;
    // The height of 33 expected below holds only for a 15-pixel line, so the test stops here if
    // the font measures differently.
    ASSERT_EQ(dc.LineHeight(), 15);
    CVLMFCRibbonButtonMenuItem item(3, u"Open", 0, -1);
    EXPECT_EQ(item.GetIntermediateSize(dc.sheet.Dc()).cy, 33);
    SetSystemDpi(144);
    item.SetRect(CRect(0, 0, 200, 40));
    item.OnAfterChangeRect(dc.sheet.Dc());
    EXPECT_EQ(item.m_szMargin, CSize(33, 8));
    // In the quick-access tool bar the margins are left as they are.
    CVLMFCRibbonButtonMenuItem inBar(4, u"Open", 0, -1);
    inBar.SetQATMode(TRUE);
    // A marker unlike the (33, 8) worked out above at the same 144 DPI, so any recalculation would
    // show.
    inBar.m_szMargin = CSize(1, 1);
    inBar.OnAfterChangeRect(dc.sheet.Dc());
    EXPECT_EQ(inBar.m_szMargin, CSize(1, 1));
}

TEST_F(RibbonElementsTest, DropDownArrowsFollowTheWindowsDarkness)
{
    struct Case {
        COLORREF base;
        BOOL disabled;
        COLORREF arrow, shadow;
    };
    // A white base expects a black arrow on a white shadow and a black base the reverse; a
    // disabled arrow is the same grey on both.
    const Case cases[] = {
        {0xFFFFFF, FALSE, RGB(0, 0, 0), RGB(255, 255, 255)},
        {0xFFFFFF, TRUE, RGB(128, 128, 128), RGB(255, 255, 255)},
        {0, FALSE, RGB(255, 255, 255), RGB(0, 0, 0)},
        {0, TRUE, RGB(128, 128, 128), RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        WriteProfileInt(u"Colors", u"B", int(c.base));
        // Has to follow the profile write, since the manager takes up the new base colour only
        // when refreshed.
        m_manager.OnUpdateSystemColors();
        CDrawingSheet sheet(40, 40);
        // The background is a colour that no case expects, so a matching pixel must have been
        // drawn by the arrow code.
        FillSolid(sheet.Dc(), RECT{0, 0, 40, 40}, RGB(1, 2, 3));
        CVLMFCRibbonButton button(5, u"Menu", 0, -1, TRUE);
        button.SetDisabled(c.disabled);
        const CRect rect(10, 10, 30, 30);
        button.DrawDropDownArrow(sheet.Dc(), rect, FALSE);
        // The arrow's middle, and the shadow's row below the arrow's point.
        EXPECT_EQ(sheet.Pixel(20, 18), c.arrow) << c.base << " " << c.disabled;
        // Any row from 19 to 25 will do, which leaves the arrow's exact height open. Arrow and
        // shadow differ in every case, so the arrow's own pixels cannot pass for the shadow.
        bool shadow = false;
        for (int y = 19; y < 26; ++y)
            shadow = shadow || sheet.Pixel(20, y) == c.shadow;
        EXPECT_TRUE(shadow) << c.base << " " << c.disabled;
    }
}

TEST_F(RibbonElementsTest, UndoAndRedoTooltipsNameTheAction)
{
    // Static so that the lambda can read it without a capture; changing it between calls shows
    // that the name is fetched for each tooltip.
    static CString next;
    CVLMFCRibbonButtonUndoRedo::SetActionNameSource([](BOOL) { return next; });
    CVLMFCRibbonButtonUndoRedo undo(cmd::kUndo, u"Undo", 0), redo(cmd::kEditRedo, u"Redo", 1), other(40000, u"Other", 2);
    next = u"Typing";
    EXPECT_EQ(undo.GetToolTipText(), CString(u"Undo Typing (Ctrl+Z)"));
    EXPECT_EQ(redo.GetToolTipText(), CString(u"Redo Typing (Ctrl+Y)"));
    // Without an action name the tooltip also loses the space before it: "Undo (Ctrl+Z)".
    next = u"";
    EXPECT_EQ(undo.GetToolTipText(), CString(u"Undo (Ctrl+Z)"));
    // The command is neither undo nor redo, so it gets no text even though a source is set.
    EXPECT_EQ(other.GetToolTipText(), CString());
    // A description shown beside the button replaces the tooltip, except on the quick-access bar.
    undo.SetAlwaysShowDescription(TRUE);
    undo.SetDescription(u"Undo the last change");
    EXPECT_EQ(undo.GetToolTipText(), CString());
    undo.SetQATMode(TRUE);
    EXPECT_EQ(undo.GetToolTipText(), CString(u"Undo (Ctrl+Z)"));
    // The source belongs to the class, not to one button, so it is cleared for whatever runs next.
    CVLMFCRibbonButtonUndoRedo::SetActionNameSource(nullptr);
}

TEST_F(RibbonElementsTest, SetIconKeepsTheIconItHoldsAndDestroysAReplacedOne)
{
    // GetIconSize serves as a probe here: it succeeds while the icon exists and fails once it has
    // been destroyed.
    SIZE size;
    HICON first = CreateIconOfSize(16, 16), second = CreateIconOfSize(16, 16);
    {
        CVLMFCRibbonButton button(6, u"Icon");
        button.SetIcon(first);
        // Destroying the old icon without comparing handles would leave the button holding a dead
        // one.
        button.SetIcon(first); // given again: kept
        EXPECT_TRUE(GetIconSize(first, &size));
        button.SetIcon(second);
        EXPECT_FALSE(GetIconSize(first, &size));
        EXPECT_TRUE(GetIconSize(second, &size));
    }
    EXPECT_FALSE(GetIconSize(second, &size)) << "owned by the button";

    HICON collapsed = CreateIconOfSize(16, 16), other = CreateIconOfSize(16, 16);
    {
        CVLMFCRibbonButtonToggleState toggle;
        // The second icon follows the same ownership rule as the first: the same handle is kept, a
        // replaced one destroyed, the last one freed with the button.
        toggle.SetSecondIcon(collapsed);
        toggle.SetSecondIcon(collapsed);
        EXPECT_TRUE(GetIconSize(collapsed, &size));
        toggle.SetSecondIcon(other);
        EXPECT_FALSE(GetIconSize(collapsed, &size));
        EXPECT_EQ(toggle.GetToolTipText(), CString(u"Collapse the ribbon"));
        EXPECT_EQ(toggle.GetDescriptionText(), CString(u"Show only the tab names."));
    }
    EXPECT_FALSE(GetIconSize(other, &size));
}

TEST_F(RibbonElementsTest, FontSizeSteps)
{
    struct Case {
        const char16_t* typed;
        int selected; // size selected instead of typed text (0: none)
        int direction;
        int expected;
        int selectedAfter; // 0: nothing selected
    };
    // A typed size between two entries goes to its neighbour: 13 gives 12 or 14. A typed size that
    // is in the list is only selected, so 12 stays 12 in both directions. Below the list the step
    // is one, 8 to 7 and 7 to 6, but never under 1. Above it, 100 smaller drops to 72 and 100
    // larger stays, while 2000 is cut to 1638. Text that is no number ends at 1.
    const Case cases[] = {
        {u"13", 0, -1, 12, 12}, {u"13", 0, +1, 14, 14}, {u"7", 0, -1, 6, 0},   {u"7", 0, +1, 8, 8},
        {u"12", 0, -1, 12, 12}, {u"12", 0, +1, 12, 12}, {nullptr, 72, +1, 72, 72}, {u"100", 0, +1, 100, 0},
        {u"100", 0, -1, 72, 72}, {u"1", 0, -1, 1, 0},   {u"2000", 0, +1, 1638, 0}, {u"abc", 0, +1, 1, 0},
        {nullptr, 8, -1, 7, 0}, {nullptr, 14, -1, 12, 12},
    };
    for (const Case& c : cases) {
        // A new box for each case, so no selection or text is left from the one before.
        CVLMFCRibbonFontSizeComboBox box(7);
        box.FillSizes();
        ASSERT_EQ(box.GetCount(), 16);
        if (c.selected)
            box.SelectSize(c.selected);
        else
            box.SetEditText(c.typed);
        const int result = box.StepSize(c.direction);
        const std::string name = (c.typed ? std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed))
                                          : std::to_string(c.selected)) +
                                 (c.direction < 0 ? " smaller" : " larger");
        EXPECT_EQ(result, c.expected) << name;
        // No selection is mapped to 0, which is no size in the list, so one comparison covers both
        // outcomes.
        EXPECT_EQ(box.GetCurSel() >= 0 ? int(box.GetItemData(box.GetCurSel())) : 0, c.selectedAfter) << name;
        // A result outside the list has no item to select, so it must appear as the field's text.
        if (!c.selectedAfter) {
            CString shown;
            shown.Format(u"%d", c.expected);
            EXPECT_EQ(box.GetEditText(), shown) << name;
        }
    }
    CVLMFCRibbonFontSizeComboBox box(7);
    box.FillSizes();
    EXPECT_TRUE(box.SelectSize(36));
    // A failed selection also clears the earlier one: 36 does not stay selected.
    EXPECT_FALSE(box.SelectSize(37));
    EXPECT_EQ(box.GetCurSel(), -1);
}

TEST_F(RibbonElementsTest, CheckBoxScalesItsBoxWithTheDpi)
{
    // The side is 16 pixels at 96 DPI and grows in proportion: 16 * 120 / 96 = 20 and 16 * 144 /
    // 96 = 24.
    const std::pair<int, int> cases[] = {{96, 16}, {120, 20}, {144, 24}};
    for (auto [dpi, side] : cases) {
        SetSystemDpi(UINT(dpi));
        CVLMFCRibbonCheckBox box(8, u"Preview");
        box.SetRect(CRect(0, 0, 100, 40));
        EXPECT_EQ(box.GetBoxRect().Size(), CSize(side, side)) << dpi;
    }
}

TEST_F(RibbonElementsTest, FontFacesByCharacterCode)
{
    std::vector<std::u16string> faces = {u"liberation", u"Zapf", u"DejaVu Sans", u"Ärial", u"Arial", u"abc"};
    CVLMFCRibbonFontNameComboBox::SortFaces(faces);
    // Plain code order, not a dictionary's: capitals come before small letters, and Ä (U+00C4)
    // after all of ASCII.
    EXPECT_EQ(faces, (std::vector<std::u16string>{u"Arial", u"DejaVu Sans", u"Zapf", u"abc", u"liberation", u"Ärial"}));

    CVLMFCRibbonFontNameComboBox box(9);
    box.RebuildFonts();
    ASSERT_GT(box.GetCount(), 0) << "the machine has scalable fonts";
    for (int i = 0; i < box.GetCount(); ++i) {
        // Windows puts an @ before the names of faces for vertical text; these must not be
        // offered.
        EXPECT_NE(box.GetItem(i)[0], u'@');
        EXPECT_NE(box.GetItemData(i), DWORD_PTR(0));
        // Strictly less, so this checks for duplicates as well as order.
        if (i > 0)
            EXPECT_LT(std::u16string(box.GetItem(i - 1).GetString()), std::u16string(box.GetItem(i).GetString()));
    }
    EXPECT_EQ(box.GetTextIndent(), 4);
    // Unchanged arguments keep the list; the list's records stay the program's.
    const DWORD_PTR first = box.GetItemData(0);
    box.RebuildFonts();
    EXPECT_EQ(box.GetItemData(0), first);
}

TEST_F(RibbonElementsTest, FontListFilledFromGivenFacesLeavesOutTheSameFaces)
{
    // The list is shared by the whole program and may already be filled by an earlier test.
    ResetFontList();
    // Three of the six remain: the @ face, the empty name and the second "Beta" are dropped. Names
    // are compared by case, so "beta" and "Beta" both stay.
    FillFontList({{u"beta", false, false}, {u"@Vertical", false, false}, {u"Beta", true, false},
                  {u"Beta", false, false}, {u"", false, false}, {u"Symbols", false, true}});
    EnsureFontList(); // filled already: the screen's faces do not come in
    CVLMFCRibbonFontNameComboBox box(9);
    box.SetEditText(u"Symbols"); // shown before the list is read, as an editor's box shows the selection's face
    box.RebuildFonts(7, 0, 0);
    ASSERT_EQ(box.GetCount(), 3);
    // The text set before the list existed is matched against the new items, which selects
    // "Symbols" at index 1.
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.GetEditText(), CString(u"Symbols"));
    EXPECT_EQ(box.GetItem(0), CString(u"Beta"));
    EXPECT_EQ(box.GetItem(1), CString(u"Symbols"));
    EXPECT_EQ(box.GetItem(2), CString(u"beta"));
    EXPECT_EQ(reinterpret_cast<const CFontRecord*>(box.GetItemData(0))->kind, 2) << "the first of a name stays";
    EXPECT_EQ(reinterpret_cast<const CFontRecord*>(box.GetItemData(1))->symbol, 1);
    // The items' data point at records in the font list, so the box is emptied before the list is
    // reset.
    box.RemoveAllItems();
    ResetFontList();
    EXPECT_TRUE(GetFontList().empty());
}
