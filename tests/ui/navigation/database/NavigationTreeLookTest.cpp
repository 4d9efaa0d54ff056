// Pictures of the navigation trees for the eye in build/look/navigation at 96 and 144 DPI in the
// white, dark and "Majorelle blue" themes: the calendar tree (calendar colour boxes, a fully and a
// partly checked group, the active calendar, a long Greek name), the same with the filter "wor",
// and a contacts tree without check boxes (colour boxes with the folder glyph).
#include "ui/controls/ThemedControlsFixture.h"
#include "ui/navigation/NavigationTestSupport.h"

#include "controls/ControlClock.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/navigation/CNavigationGroupTreeCtrl.h"
#include "ui/navigation/NavigationTreeMetrics.h"

#include <algorithm>
#include <string>
#include <utility>

using namespace themedtest;

namespace {

// Fills the trees by hand, without a database, and saves pictures of their windows. A round runs
// in a fixed order: create the tree, give it fonts, add items, take the pictures, destroy the
// window, release the fonts.
class NavigationTreeLookTest : public ThemedControlsTest {
protected:
    // Appends one item after its siblings and returns its handle for use as a parent or for
    // checking. A colour of -1 stands for none.
    HTREEITEM Add(CNavigationGroupTreeCtrl& tree, HTREEITEM parent, int kind, int uid, const char16_t* name, int type,
                  COLORREF colour, int flags = 0)
    {
        auto* data = new CCtrlTreeFolderElem(kind, uid, 0, 0, 0, flags, folderroot::kAllFolders,
                                             kind == treeitemkind::kFolderGroup ? folderkind::kNone : folderkind::kFolder,
                                             type, name, RGB(255, 255, 255), colour, RGB(0, 0, 0));
        // The frame colour is derived from the box colour, so an item without a colour keeps the
        // frame its constructor gave it.
        if (colour != COLORREF(-1))
            data->m_frameColor = ColourBoxFrameColor(colour);
        return tree.InsertFolderItem(parent, data, TVI_LAST);
    }
    // The tree with its fonts at the screen's DPI.
    void Fonts(CNavigationGroupTreeCtrl& tree, int dpi)
    {
        LOGFONTW font{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
        // A negative height asks for the character height without the internal leading. Nine
        // points come to 12 pixels at 96 DPI and 18 at 144.
        font.lfHeight = -MulDiv(9, dpi, 72);
        m_font = CreateFontIndirectW(&font);
        font.lfWeight = FW_BOLD;
        m_bold = CreateFontIndirectW(&font);
        tree.SetFonts(m_font, m_bold);
    }
    // Call it once the tree's window is gone, because the tree draws with these fonts. Fonts
    // overwrites both handles without deleting the old ones, so each call to it needs its own
    // release before the next.
    void ReleaseFonts()
    {
        DeleteObject(m_font);
        DeleteObject(m_bold);
    }
    // The window is invalidated and painted at once, children included, so the picture shows its
    // present state and not what was last drawn. A failed picture is reported, but the remaining
    // ones are still taken.
    void Shoot(HWND window, const std::string& name)
    {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
        EXPECT_TRUE(testsupport::RenderWindowToPng(window, testsupport::LookPath("navigation/" + name))) << name;
    }

    // The calendar tree: two groups, one fully and one partly checked, "Work" active, a Greek name
    // too long for the pane.
    void BuildCalendar(CNavigationGroupTreeCtrl& calendar, int dpi, const CRect& area)
    {
        // The background is taken from the theme manager at creation, so the theme has to be
        // applied before this is called.
        EXPECT_TRUE(calendar.CreateTree(3, 3, m_manager.GetPaneBackgroundColor(), &m_frame, 701));
        calendar.MoveWindow(area);
        Fonts(calendar, dpi);
        HTREEITEM mine = Add(calendar, TVI_ROOT, treeitemkind::kFolderGroup, 1001, u"My Calendars", 3, -1,
                             folderflag::kSystem);
        Add(calendar, mine, treeitemkind::kFolder, 17, u"Calendar", 3, RGB(66, 133, 244), folderflag::kSystem);
        HTREEITEM work = Add(calendar, mine, treeitemkind::kFolder, 31, u"Work", 3, RGB(219, 68, 55));
        Add(calendar, mine, treeitemkind::kFolder, 32, u"Network meetings", 3, RGB(15, 157, 88));
        HTREEITEM shared = Add(calendar, TVI_ROOT, treeitemkind::kFolderGroup, 1002, u"Shared", 3, -1);
        HTREEITEM greek = Add(calendar, shared, treeitemkind::kFolder, 41,
                              u"Συναντήσεις του τμήματος πωλήσεων Θεσσαλονίκης", 3, RGB(244, 180, 0));
        Add(calendar, shared, treeitemkind::kFolder, 42, u"Birthdays", 3, RGB(171, 71, 188));
        calendar.Expand(mine, TVE_EXPAND);
        calendar.Expand(shared, TVE_EXPAND);
        // Walks the direct children only and checks all three, which makes the first group fully
        // checked.
        for (HTREEITEM item = calendar.GetChildItem(mine); item; item = calendar.GetNextSiblingItem(item))
            calendar.SetCheck(item, 1);
        // One of the two calendars under the second group is checked, which makes that group
        // partly checked.
        calendar.SetCheck(greek, 1);
        // The groups' marks are worked out after their children have been checked; done earlier,
        // they would reflect an older state.
        calendar.UpdateGroupCheck(mine);
        calendar.UpdateGroupCheck(shared);
        calendar.SetActiveItem(work);
    }

    // The pointer rests on the item's name until its tip shows; the tip's own picture.
    void ShootTip(CNavigationGroupTreeCtrl& tree, int uid, const std::string& name)
    {
        // The controls now read a clock that moves only when s_now is changed, so the tip's delay
        // can pass without the test waiting for it.
        SetControlClock(&LookClock);
        ::SetActiveWindow(m_frame.m_hWnd);
        RECT text{};
        tree.GetItemRect(tree.FindFolderItem(uid, FALSE), &text, TRUE);
        // Ten pixels in from the start of the label and halfway down the row, turned into screen
        // coordinates for the pointer event.
        POINT at{text.left + 10, (text.top + text.bottom) / 2};
        ::ClientToScreen(tree.m_hWnd, &at);
        RoutePointer(PointerEvent::Move, at);
        // The clock moves on only after the pointer has come to rest. The timer message is then
        // sent by hand, so the tip finds its waiting time over.
        s_now += 1000;
        HWND tip = tree.GetToolTips();
        ::SendMessageW(tip, WM_TIMER, 1, 0);
        EXPECT_TRUE(::IsWindowVisible(tip)) << name;
        ::RedrawWindow(tip, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        EXPECT_TRUE(testsupport::RenderWindowToPng(tip, testsupport::LookPath("navigation/" + name))) << name;
        // Takes the pointer far from a tree that measures at most 360 by 375 pixels, so that the
        // pictures that follow show no hovered row or tip. The real clock returns only after this
        // move.
        RoutePointer(PointerEvent::Move, POINT{1200, 900});
        SetControlClock(nullptr);
    }
    static DWORD LookClock() { return s_now; }
    // Shared by all shots and only ever increased, so time does not run backwards from one tip to
    // the next. The clock function is static too, because it is handed over as a plain function
    // pointer.
    static inline DWORD s_now = 700000;

    HFONT m_font = nullptr, m_bold = nullptr;
};

// Each theme and DPI pair gets three trees of its own: the calendar tree with its tip and filter,
// a longer one that scrolls, and the contacts tree.
TEST_F(NavigationTreeLookTest, CalendarAndContactsTreesInEveryThemeAt96And144Dpi)
{
    RegisterUiImageResources();
    for (const auto& theme : navigationtest::kLookThemes)
        for (int dpi : {96, 144}) {
            // The DPI is set before the resources are loaded and the fonts made, since both depend
            // on it.
            SetScreenDpi(dpi, dpi);
            PV_DATA resources; // the folder glyphs of the screen's DPI
            LoadUiResources();
            ApplyTheme(theme.base);
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            // The pane keeps its logical size: 240 by 250 pixels at 96 DPI become 360 by 375 at
            // 144.
            const CRect area(0, 0, MulDiv(240, dpi, 96), MulDiv(250, dpi, 96));

            CNavigationGroupTreeCtrl calendar;
            BuildCalendar(calendar, dpi, area);
            Shoot(calendar.m_hWnd, "calendar-tree" + suffix);
            // 41 is the uid of the long Greek name. The tip is taken before the filter is set,
            // while that row is still certain to be in the tree.
            ShootTip(calendar, 41, "calendar-tree-tip" + suffix);
            // Apart from case, the text occurs at the start of "Work" and in the middle of
            // "Network meetings", so both kinds of match are in the tree.
            calendar.SetFilterText(u"wor", TRUE);
            Shoot(calendar.m_hWnd, "calendar-tree-filter" + suffix);
            calendar.DestroyWindow();
            ReleaseFonts();

            // More calendars than the pane shows: the drawn scroll bar, scrolled part of the way.
            CNavigationGroupTreeCtrl many;
            BuildCalendar(many, dpi, area);
            HTREEITEM team = Add(many, TVI_ROOT, treeitemkind::kFolderGroup, 1003, u"Team calendars", 3, -1);
            // Rooms A to X with the uids 60 to 83, clear of those already in the tree. The colours
            // stay within a byte: red runs from 40 to 224 and blue from 200 down to 85.
            for (int i = 0; i < 24; ++i) {
                const std::u16string name = u"Room " + std::u16string(1, char16_t(u'A' + i));
                HTREEITEM room = Add(many, team, treeitemkind::kFolder, 60 + i, name.c_str(), 3,
                                     RGB(40 + i * 8, 120, 200 - i * 5));
                // Every third room is checked, 8 of 24, so this group too ends up partly checked.
                many.SetCheck(room, i % 3 == 0);
            }
            many.UpdateGroupCheck(team);
            // Expanding comes after the rooms are added, since an item without children has
            // nothing to expand. The two line-down messages then move the list off its top.
            many.Expand(team, TVE_EXPAND);
            ::SendMessageW(many.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
            ::SendMessageW(many.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
            Shoot(many.m_hWnd, "calendar-tree-scroll" + suffix);
            many.DestroyWindow();
            ReleaseFonts();

            CNavigationGroupTreeCtrl contacts;
            ASSERT_TRUE(contacts.CreateTree(4, 4, m_manager.GetPaneBackgroundColor(), &m_frame, 702));
            contacts.MoveWindow(area);
            Fonts(contacts, dpi);
            HTREEITEM group = Add(contacts, TVI_ROOT, treeitemkind::kFolderGroup, 2001, u"My Contacts", 4, -1,
                                  folderflag::kSystem);
            // This folder has no colour of its own, unlike the two after it, so one picture shows
            // both cases. It is also the active item.
            HTREEITEM people = Add(contacts, group, treeitemkind::kFolder, 18, u"Contacts", 4, -1, folderflag::kSystem);
            Add(contacts, group, treeitemkind::kFolder, 36, u"Friends", 4, RGB(15, 157, 88));
            Add(contacts, group, treeitemkind::kFolder, 37, u"Clients", 4, RGB(219, 68, 55));
            contacts.Expand(group, TVE_EXPAND);
            contacts.SetActiveItem(people);
            Shoot(contacts.m_hWnd, "contacts-tree" + suffix);
            contacts.DestroyWindow();
            ReleaseFonts();
        }
    // The screen's DPI is global and would otherwise carry over into the next test.
    SetScreenDpi(96, 96);
}

// The rows take the geometry of the screen's DPI: height, box and gap even, the indent the tree's.
TEST_F(NavigationTreeLookTest, RowsFollowTheDpiWhenTheFontsAreGiven)
{
    RegisterUiImageResources();
    // Holds the calendar row height of the previous DPI. The DPI values rise, so each height must
    // be greater than the one before.
    int lastHeight = 0;
    for (int dpi : {96, 120, 144, 192}) {
        SetScreenDpi(dpi, dpi);
        PV_DATA resources;
        LoadUiResources();
        for (int section : {3, 4}) {
            CNavigationGroupTreeCtrl tree;
            ASSERT_TRUE(tree.CreateTree(section, section, RGB(255, 255, 255), &m_frame, 701));
            Fonts(tree, dpi);
            const NavigationTreeMetrics& m = tree.GetMetrics();
            EXPECT_EQ(tree.GetItemHeight(), m.itemHeight) << dpi;
            EXPECT_EQ(int(tree.GetIndent()), m.indent) << dpi;
            EXPECT_EQ(m.gap % 2, 0) << dpi;
            EXPECT_EQ(m.itemHeight % 2, 0) << dpi;
            EXPECT_EQ(m.box % 2, 0) << dpi;
            // Half the box, but at least 9: a box of 16 gives 9 and one of 26 gives 13. Without
            // check boxes the row height takes the box's place: a height of 34 gives 30, then 15.
            EXPECT_EQ(m.indent, section == 3 ? std::max(m.box / 2, 9) : std::max(std::max(m.itemHeight - 4, 13) / 2, 9))
                << "check boxes in the calendar tree only";
            // Only the calendar section is compared from one DPI to the next; the contacts rows
            // have other contents, and mixing them in would compare unlike heights.
            if (section == 3) {
                EXPECT_GT(m.itemHeight, lastHeight) << dpi;
                lastHeight = m.itemHeight;
            }
            tree.DestroyWindow();
            ReleaseFonts();
        }
    }
    SetScreenDpi(96, 96);
}

// The calendar tree against its golden images, white and dark at 96 DPI.
TEST_F(NavigationTreeLookTest, GoldenCalendarTreeWhiteAndDarkAt96Dpi)
{
    // A few pixels may differ (anti-aliased text and marks); a moved box or a lost colour does not.
    constexpr int kTolerance = 8, kMaxDiffering = 30;
    RegisterUiImageResources();
    SetScreenDpi(96, 96);
    PV_DATA resources;
    LoadUiResources();
    for (const auto& theme : {std::pair<const char*, COLORREF>{"white", 0xFFFFFF}, {"dark", 0}}) {
        ApplyTheme(theme.second);
        CNavigationGroupTreeCtrl calendar;
        // The size is part of the golden image: a different rectangle calls for new goldens.
        BuildCalendar(calendar, 96, CRect(0, 0, 240, 180));
        const std::string name = std::string("calendar-tree-") + theme.first + "-96.png";
        // The extra "golden-" in the name keeps this picture from overwriting the calendar-tree
        // pictures the first test writes to the same folder, which are taller.
        const std::string rendered = testsupport::LookPath("navigation/golden-" + name);
        ::RedrawWindow(calendar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
        // The comparison reads this file back, so there is no point in going on without it.
        ASSERT_TRUE(testsupport::RenderWindowToPng(calendar.m_hWnd, rendered));
        cairo_surface_t* picture = cairo_image_surface_create_from_png(rendered.c_str());
        const int differing = testsupport::CompareWithGolden(picture, name, kTolerance);
        cairo_surface_destroy(picture);
        // A negative result is no pixel count, so it is reported with the golden's path; too many
        // differing pixels are reported with the path of the rendered picture.
        EXPECT_GE(differing, 0) << testsupport::GoldenPath(name);
        EXPECT_LE(differing, kMaxDiffering) << name << ": see " << rendered;
        calendar.DestroyWindow();
        ReleaseFonts();
    }
}

} // namespace
