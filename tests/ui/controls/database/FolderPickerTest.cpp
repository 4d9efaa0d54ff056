// The folder picker over a real database's folders (made by the program's creation code, then a
// branch of calendar folders three levels deep with a long Greek name, a notes folder holding a
// calendar folder, a deleted and a read-only calendar folder): what the drop-down tree lists, where it
// opens and how high, what a click and Enter choose, which keys and clicks close it, and how it
// follows the folder tree's stamp.
#include "ui/controls/ThemedControlsFixture.h"

#include "dbman/CDbManager.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"
#include "ui/controls/FolderTreeSource.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"

#include <cairo.h>
#include <filesystem>
#include <functional>

#include <string>
#include <vector>

using namespace themedtest;

namespace {

constexpr UINT kFolderPickerId = 920;
constexpr UINT kFieldBeforeId = 921;
constexpr UINT kFieldAfterId = 922;
const char16_t* const kGreekName = u"Συναντήσεις του τμήματος πωλήσεων Θεσσαλονίκης";

class FolderPickerTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        SetMessageBoxPresenter(&m_boxes);
        const std::string path = m_dir.File("folders.fdb");
        dbtest::CopyCreatedDatabase(path);
        HRESULT last = 0;
        ASSERT_EQ(m_db.Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last, FALSE),
                  0);
        ASSERT_EQ(m_db.LoadFolderTree(m_tree), 0);
        m_calendar = m_tree.GetDefaultFolderUid(3);
        ASSERT_NE(m_calendar, 0);
        const int notes = m_tree.GetDefaultFolderUid(5);
        m_projects = NewFolder(m_calendar, u"Projects", 3);
        m_quarter = NewFolder(m_projects, u"Quarter", 3);
        m_greek = NewFolder(m_quarter, kGreekName, 3);
        m_archive = NewFolder(notes, u"Archive", 5);
        m_oldEvents = NewFolder(m_archive, u"Old Events", 3);
        m_gone = NewFolder(m_calendar, u"Gone", 3);
        m_shared = NewFolder(m_calendar, u"Shared", 3, folderflag::kReadOnly);
        ASSERT_EQ(m_db.DeleteFolder(m_gone, FALSE), 0);
        Reload();

        m_before.Create(u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 200, 34}, &m_frame, kFieldBeforeId);
        ASSERT_TRUE(m_picker.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, RECT{10, 40, 300, 300}, &m_frame, kFolderPickerId));
        m_after.Create(u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 80, 200, 104}, &m_frame, kFieldAfterId);
        m_picker.SetFolderType(3, FALSE, FALSE);
    }
    void TearDown() override
    {
        if (m_picker.m_hWnd)
            m_picker.DestroyWindow();
        SetFolderTreeSource(nullptr, nullptr);
        SetMessageBoxPresenter(nullptr);
        SetDisplayMonitors({});
        ResetKeyboardState();
        ThemedControlsTest::TearDown();
    }

    int NewFolder(int parent, const char16_t* name, int type, int flags = 0)
    {
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = type;
        folder.m_flags = flags;
        folder.SetName(name);
        EXPECT_EQ(m_db.CreateFolder(folder, parent), 0);
        return folder.m_uid;
    }
    // The database's folder tree again, under a new stamp.
    void Reload()
    {
        m_tree.Clear();
        ASSERT_EQ(m_db.LoadFolderTree(m_tree), 0);
        ++m_stamp.dwLowDateTime;
        SetFolderTreeSource(&m_tree, &m_stamp);
    }

    CCustomComboTreeFolders& Tree() { return m_picker.GetTree(); }
    // The uids the open tree lists, in order.
    std::vector<int> Listed()
    {
        std::vector<int> uids;
        for (HTREEITEM item = Tree().GetRootItem(); item; item = Tree().GetNextVisibleItem(item))
            uids.push_back(Tree().GetItemFolder(item)->m_uid);
        return uids;
    }
    bool Lists(int uid)
    {
        const std::vector<int> uids = Listed();
        return std::find(uids.begin(), uids.end(), uid) != uids.end();
    }
    HTREEITEM ItemOf(int uid)
    {
        for (HTREEITEM item = Tree().GetRootItem(); item; item = Tree().GetNextVisibleItem(item))
            if (Tree().GetItemFolder(item)->m_uid == uid)
                return item;
        return nullptr;
    }
    void Open()
    {
        ::SetFocus(m_picker.m_hWnd);
        m_picker.ShowTree(TRUE);
        Pump();
    }
    POINT PointOn(int uid)
    {
        HTREEITEM item = ItemOf(uid);
        EXPECT_NE(item, nullptr);
        Tree().EnsureVisible(item);
        RECT r{};
        Tree().GetItemRect(item, &r, TRUE);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(Tree().m_hWnd, &p);
        return p;
    }
    // A key as the message loop hands it out: to the focus, offered to its parents first.
    void Key(UINT message, WPARAM key)
    {
        HWND focus = GetFocus();
        MSG msg{focus, message, key, 0, 0, {0, 0}};
        if (!CWnd::WalkPreTranslateTree(m_frame.m_hWnd, &msg))
            ::SendMessageW(focus, message, key, 0);
        Pump();
    }
    int Chosen() const { return m_frame.Count(kFolderPickerId, CBN_SELENDOK); }
    CString FieldText()
    {
        CString text;
        if (m_picker.GetCount() > 0)
            m_picker.GetLBText(0, text);
        return text;
    }

    testsupport::TempDir m_dir;
    CScriptedMessageBoxPresenter m_boxes;
    CDbManager m_db;
    CDbTreeFolderStorage m_tree;
    FILETIME m_stamp{1, 0};
    CWnd m_before, m_after;
    CCustomComboBoxFoldersCtrl m_picker;
    int m_calendar = 0, m_projects = 0, m_quarter = 0, m_greek = 0, m_archive = 0, m_oldEvents = 0, m_gone = 0,
        m_shared = 0;
};

TEST_F(FolderPickerTest, TheTreeListsTheTypesFoldersAndTheirAncestorsOnly)
{
    // The item manager's stamp stays 0 until the folders first change: the first drop-down fills all
    // the same.
    const FILETIME never{0, 0};
    SetFolderTreeSource(&m_tree, &never);
    Open();
    EXPECT_EQ(Tree().GetFillCount(), 1);
    SetFolderTreeSource(&m_tree, &m_stamp);
    for (int uid : {m_calendar, m_projects, m_quarter, m_greek, m_archive, m_oldEvents})
        EXPECT_TRUE(Lists(uid)) << uid;
    EXPECT_FALSE(Lists(m_gone));   // deleted
    EXPECT_FALSE(Lists(m_shared)); // read-only
    EXPECT_FALSE(Lists(m_tree.GetDefaultFolderUid(4)));
    // The notes folder is listed only as the way to a calendar folder.
    EXPECT_TRUE(Lists(m_tree.GetDefaultFolderUid(5)));
    m_picker.ShowTree(FALSE);

    m_picker.SetFolderType(3, FALSE, TRUE);
    Open();
    EXPECT_TRUE(Lists(m_shared));
    m_picker.ShowTree(FALSE);

    // Any type: contacts too, but never the calendar's notes and tasks.
    m_picker.SetFolderType(kAnyFolderType, FALSE, FALSE);
    Open();
    EXPECT_TRUE(Lists(m_tree.GetDefaultFolderUid(4)));
    for (HTREEITEM item = Tree().GetRootItem(); item; item = Tree().GetNextVisibleItem(item)) {
        const int type = Tree().GetItemFolder(item)->m_folderType;
        EXPECT_NE(type, 8);
        EXPECT_NE(type, 9);
    }
}

TEST_F(FolderPickerTest, AClickOnADeepFolderChoosesItAndShowsItsPath)
{
    Open();
    ASSERT_TRUE(m_picker.IsDroppedDown());
    ClickAt(PointOn(m_greek));
    EXPECT_FALSE(m_picker.IsDroppedDown());
    EXPECT_EQ(m_picker.GetFolder(), m_greek);
    EXPECT_EQ(Chosen(), 1);
    EXPECT_EQ(FieldText(), m_tree.FindByUid(m_greek)->GetDisplayPath());
    EXPECT_NE(FieldText().Find(u"Projects"), -1);
    EXPECT_EQ(GetFocus(), m_picker.m_hWnd);
    EXPECT_FALSE(CCustomComboBoxFoldersCtrl::IsAnyTreeOpen());
    EXPECT_TRUE(m_boxes.Beeps().empty());
}

// A folder of another type shown only on the way to a calendar folder is never chosen, neither by a
// click nor by Enter: both beep and keep the tree open.
TEST_F(FolderPickerTest, AnAncestorOfAnotherTypeBeepsByClickAndByEnter)
{
    Open();
    ClickAt(PointOn(m_archive));
    EXPECT_TRUE(m_picker.IsDroppedDown());
    EXPECT_EQ(m_boxes.Beeps(), std::vector<UINT>{MB_ICONWARNING});
    EXPECT_TRUE(Tree().SelectFolder(m_archive));
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_TRUE(m_picker.IsDroppedDown());
    EXPECT_EQ(m_boxes.Beeps().size(), 2u);
    EXPECT_EQ(Chosen(), 0);
    EXPECT_EQ(m_picker.GetFolder(), 0);

    EXPECT_TRUE(Tree().SelectFolder(m_oldEvents));
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(m_picker.IsDroppedDown());
    EXPECT_EQ(m_picker.GetFolder(), m_oldEvents);
    EXPECT_EQ(Chosen(), 1);
}

TEST_F(FolderPickerTest, KeysOutsideClicksAndFocusLossCloseWithoutAChoice)
{
    ASSERT_TRUE(m_picker.SelectFolder(m_projects));
    struct Case {
        const char* name;
        std::function<void()> close;
        UINT focusId; // where the focus ends
    };
    const std::vector<Case> cases{
        {"Esc", [&] { Key(WM_KEYDOWN, VK_ESCAPE); }, kFolderPickerId},
        {"F4", [&] { Key(WM_KEYDOWN, VK_F4); }, kFolderPickerId},
        {"Alt+Down", [&] { Key(WM_SYSKEYDOWN, VK_DOWN); }, kFolderPickerId},
        {"outside click", [&] { ClickAt(POINT{390, 300}); }, kFolderPickerId},
        {"Tab", [&] { Key(WM_KEYDOWN, VK_TAB); }, kFieldAfterId},
        {"Shift+Tab",
         [&] {
             BYTE keys[256] = {};
             keys[VK_SHIFT] = 0x80;
             SetKeyboardState(keys);
             Key(WM_KEYDOWN, VK_TAB);
             ResetKeyboardState();
         },
         kFieldBeforeId},
        {"focus loss", [&] { ::SetFocus(m_after.m_hWnd); Pump(); }, kFieldAfterId},
    };
    for (const Case& c : cases) {
        Open();
        ASSERT_TRUE(m_picker.IsDroppedDown()) << c.name;
        Tree().SelectFolder(m_greek);
        c.close();
        EXPECT_FALSE(m_picker.IsDroppedDown()) << c.name;
        EXPECT_FALSE(Tree().IsWindowVisible()) << c.name;
        EXPECT_EQ(m_picker.GetFolder(), m_projects) << c.name;
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), int(c.focusId)) << c.name;
    }
    EXPECT_EQ(Chosen(), 0);
    // F4 and Alt+Down on the closed picker open it.
    ::SetFocus(m_picker.m_hWnd);
    Key(WM_KEYDOWN, VK_F4);
    EXPECT_TRUE(m_picker.IsDroppedDown());
    Key(WM_KEYDOWN, VK_ESCAPE);
    Key(WM_SYSKEYDOWN, VK_DOWN);
    EXPECT_TRUE(m_picker.IsDroppedDown());
}

TEST_F(FolderPickerTest, TheTreeIsAtMostHalfTheWorkAreaAndOpensAboveNearTheBottom)
{
    SetDisplayMonitors({DisplayMonitor{RECT{0, 0, 800, 300}, RECT{0, 0, 800, 260}, true}});
    Open();
    RECT tree, picker;
    Tree().GetWindowRect(&tree);
    m_picker.GetWindowRect(&picker);
    const int rows = int(Tree().GetCount());
    ASSERT_GE(rows, 6);
    const int itemHeight = Tree().GetItemHeight();
    EXPECT_LE(RectHeight(tree) - 2, 130);
    EXPECT_EQ((RectHeight(tree) - 2) % itemHeight, 0);
    EXPECT_EQ(tree.top, picker.bottom);
    m_picker.ShowTree(FALSE);

    // Near the bottom of the work area it opens above the field.
    ::SetWindowPos(m_picker.m_hWnd, nullptr, 10, 200, 290, 24, SWP_NOZORDER | SWP_NOACTIVATE);
    Open();
    Tree().GetWindowRect(&tree);
    m_picker.GetWindowRect(&picker);
    EXPECT_LE(tree.bottom, picker.top);
    EXPECT_GT(tree.bottom, picker.top - 4);
    EXPECT_GE(tree.top, 0);
    m_picker.ShowTree(FALSE);

    // A single item is as high as the picker.
    m_picker.SetFolderType(6, FALSE, FALSE);
    ::SetWindowPos(m_picker.m_hWnd, nullptr, 10, 40, 290, 24, SWP_NOZORDER | SWP_NOACTIVATE);
    Open();
    ASSERT_EQ(Tree().GetCount(), 2u); // the top-level entry and the tasks folder
    m_picker.ShowTree(FALSE);
    Tree().DeleteAllItems();
    Tree().InsertItem(u"Only");
    m_picker.ShowTree(TRUE);
    Tree().GetWindowRect(&tree);
    m_picker.GetWindowRect(&picker);
    EXPECT_EQ(RectHeight(tree) - 2, RectHeight(picker));
}

TEST_F(FolderPickerTest, TheTreeRefillsOnlyUnderANewStampAndClearsAFolderDeletedMeanwhile)
{
    ASSERT_TRUE(m_picker.SelectFolder(m_quarter));
    Open();
    m_picker.ShowTree(FALSE);
    const int fills = Tree().GetFillCount();
    Open();
    // The focus leaving the tree it hid does not close the next opening.
    EXPECT_TRUE(m_picker.IsDroppedDown());
    m_picker.ShowTree(FALSE);
    EXPECT_EQ(Tree().GetFillCount(), fills);
    EXPECT_EQ(m_picker.GetFolder(), m_quarter);

    ASSERT_EQ(m_db.DeleteFolder(m_quarter, FALSE), 0);
    Reload();
    Open();
    EXPECT_EQ(Tree().GetFillCount(), fills + 1);
    EXPECT_EQ(m_picker.GetFolder(), 0);
    EXPECT_TRUE(FieldText().IsEmpty());
    EXPECT_FALSE(Lists(m_quarter));
    EXPECT_FALSE(Lists(m_greek));
}

// The rows fit the folder glyphs of the screen's DPI, and a font given again after the DPI changed
// back measures them afresh (not from the boxes of the larger DPI).
TEST_F(FolderPickerTest, RowsFollowTheDpiWhenTheFontIsGivenAgain)
{
    RegisterUiImageResources();
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    std::vector<int> heights;
    for (int dpi : {96, 144, 96}) {
        SetScreenDpi(dpi, dpi);
        PV_DATA resources; // reads the screen's DPI when made
        LoadUiResources();
        m_picker.SendMessage(WM_SETFONT, WPARAM(font), FALSE);
        m_picker.SendMessage(WM_SETFONT, WPARAM(font), FALSE);
        heights.push_back(Tree().GetItemHeight());
        EXPECT_EQ(Tree().GetBoxSize().cy, heights.back() - MulDiv(2, dpi, 96) - (MulDiv(2, dpi, 96) % 2)) << dpi;
    }
    EXPECT_GE(heights[0], 16 + 2 + 8); // the 16-pixel glyph, the gap and the margin
    EXPECT_GT(heights[1], heights[0]);
    EXPECT_EQ(heights[2], heights[0]);
    SetScreenDpi(96, 96);
    m_picker.SendMessage(WM_SETFONT, 0, FALSE);
    DeleteObject(font);
}

TEST_F(FolderPickerTest, AllFoldersModeNamesTheRootAfterTheType)
{
    m_picker.SetFolderType(3, TRUE, FALSE);
    ASSERT_TRUE(m_picker.SelectFolder(0));
    EXPECT_EQ(FieldText(), CString(u"All Calendar Folders"));
    Open();
    ASSERT_NE(Tree().GetRootItem(), nullptr);
    EXPECT_EQ(Tree().GetItemText(Tree().GetRootItem()), CString(u"All Calendar Folders"));
    // A top-level entry may be chosen in this mode.
    Tree().SelectItem(Tree().GetRootItem());
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(Chosen(), 1);
    EXPECT_EQ(m_picker.GetFolder(), 0);
    EXPECT_EQ(FieldText(), CString(u"All Calendar Folders"));
    // Outside that mode folder 0 is no choice.
    m_picker.SetFolderType(3, FALSE, FALSE);
    EXPECT_FALSE(m_picker.SelectFolder(0));
    EXPECT_FALSE(m_picker.SelectFolder(987654));
}

// For the eye: build/look/controls/custom-folders-<theme>-<dpi>.png, the picker showing a coloured
// deep folder with its tree open below it (coloured boxes, a collapsed and expanded branches, the
// long Greek name), a second picker with the colour square instead of the filled field, and a
// disabled one.
TEST_F(FolderPickerTest, PicturesOfTheOpenTreeInEveryThemeAt96And144Dpi)
{
    RegisterUiImageResources();
    const COLORREF colours[][2] = {{RGB(0x2E, 0x7D, 0x32), RGB(255, 255, 255)}, {RGB(0xF9, 0xA8, 0x25), RGB(0, 0, 0)},
                                   {RGB(0x15, 0x65, 0xC0), RGB(255, 255, 255)}};
    int next = 0;
    for (int uid : {m_projects, m_greek, m_oldEvents}) {
        m_tree.FindByUid(uid)->SetColors(colours[next][1], colours[next][0], colours[next][0]);
        ++next;
    }
    m_tree.FindByUid(m_quarter)->SetColors(kNoColor, kNoColor, kNoColor); // a folder without colours
    m_tree.FindByUid(m_archive)->SetColors(RGB(255, 255, 255), RGB(0x6A, 0x1B, 0x9A), RGB(0x4A, 0x12, 0x6B));
    struct Theme {
        const char* name;
        COLORREF base;
        bool themed;
    };
    for (const Theme& theme : {Theme{"white", 0xFFFFFF, false}, Theme{"dark", 0, true}, Theme{"majorelle", 0x00C1474E, true}}) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            PV_DATA resources; // reads the screen's DPI when made
            LoadUiResources();
            auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
            HFONT font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
            m_frame.background = theme.themed ? m_manager.m_clrDialogBarBackground : GetSysColor(COLOR_BTNFACE);
            ::SetWindowPos(m_frame.m_hWnd, nullptr, 0, 0, s(560), s(420), SWP_NOZORDER | SWP_NOACTIVATE);
            m_before.ShowWindow(SW_HIDE);
            m_after.ShowWindow(SW_HIDE);
            CCustomComboBoxFoldersCtrl square, disabled;
            WriteProfileInt(u"Common", u"EWABF", 0);
            square.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{s(320), s(20), s(540), s(300)}, &m_frame, 930);
            WriteProfileInt(u"Common", u"EWABF", 1);
            disabled.Create(WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_VSCROLL, RECT{s(320), s(60), s(540), s(300)}, &m_frame, 931);
            for (CCustomComboBoxFoldersCtrl* picker : {&m_picker, &square, &disabled}) {
                picker->SendMessage(WM_SETFONT, WPARAM(font), TRUE);
                picker->GetTree().SendMessage(WM_SETFONT, WPARAM(font), FALSE);
                picker->GetTree().InitMetrics();
                picker->SetFolderType(3, FALSE, FALSE);
                picker->SetColors(theme.themed ? Colors() : nullptr);
            }
            ::SetWindowPos(m_picker.m_hWnd, nullptr, s(20), s(20), s(280), s(24), SWP_NOZORDER | SWP_NOACTIVATE);
            m_picker.SelectFolder(m_greek);
            square.SelectFolder(m_oldEvents);
            disabled.SelectFolder(m_projects);
            m_picker.ShowTree(TRUE);
            Tree().Expand(Tree().GetParentItem(ItemOf(m_oldEvents)), TVE_COLLAPSE);
            Pump();

            RECT area;
            m_frame.GetWindowRect(&area);
            cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
            cairo_t* cr = cairo_create(out);
            PasteWindow(cr, m_frame.m_hWnd, area);
            PasteWindow(cr, Tree().m_hWnd, area);
            cairo_destroy(cr);
            const std::string name = std::string("custom-folders-") + theme.name + "-" + std::to_string(dpi) + ".png";
            const std::string path = testsupport::LookPath("controls/" + name);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            EXPECT_EQ(cairo_surface_write_to_png(out, path.c_str()), CAIRO_STATUS_SUCCESS) << name;
            // The greyed picker writes the folder's name in the folder's text colour on its colour (white
            // on green here): grey text on a dark folder colour could not be read.
            RECT field;
            disabled.GetWindowRect(&field);
            int white = 0;
            cairo_surface_flush(out);
            const unsigned char* pixels = cairo_image_surface_get_data(out);
            const int stride = cairo_image_surface_get_stride(out);
            for (int y = field.top - area.top; y < field.bottom - area.top; ++y)
                for (int x = field.left - area.left; x < field.right - area.left - s(24); ++x) {
                    const unsigned char* p = pixels + y * stride + x * 4;
                    white += p[0] > 235 && p[1] > 235 && p[2] > 235;
                }
            EXPECT_GT(white, s(30)) << name << ": the greyed field's name is drawn in the folder's text colour";
            cairo_surface_destroy(out);

            // The rows are as high as the glyphs need and the tree is wide enough for the Greek name.
            RECT tree;
            Tree().GetWindowRect(&tree);
            EXPECT_GE(RectWidth(tree), Tree().GetContentWidth()) << name;
            m_picker.ShowTree(FALSE);
            square.DestroyWindow();
            disabled.DestroyWindow();
            m_picker.SendMessage(WM_SETFONT, 0, FALSE);
            DeleteObject(font);
        }
    }
    SetScreenDpi(96, 96);
}

} // namespace
