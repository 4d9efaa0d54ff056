// The navigation pane's folder commands on a real database (made by the program's creation code, changed
// through the item manager): the folder context menu fitted to the item under the pointer, a new folder
// and a new group through their dialogs, moving a folder through the folder selection, deleting it into
// Deleted Items, restoring it and emptying Deleted Items; the dialogs' own checks. After each change the
// database, the program's folder tree and the trees agree.
#include "ui/controls/ThemedControlsFixture.h"
#include "ui/common/UiImageResources.h"
#include "ui/navigation/NavigationTestSupport.h"

#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "framework/DialogManager.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "framework/Resources.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FolderColorPalette.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "ui/controls/CFolderDialogTreeCtrl.h"
#include "ui/controls/CEditFolderCustomColorsDlg.h"
#include "ui/controls/CFolderColorPopupMenu.h"
#include "core/windowing/ColorShades.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DbQueries.h"
#include "support/net/LocalHttpServer.h"
#include "support/ScopedCoreOptions.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "exchange/CICalContext.h"
#include "ui/controls/CFolderGroupNewDlg.h"
#include "ui/controls/CFolderNewDlg.h"
#include "ui/controls/CMoveCopyFolderToFolderDlg.h"
#include "ui/controls/CMoveCopyItemsToFolderDlg.h"
#include "ui/controls/FolderColorPick.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/extensions/MainCommands.h"
#include "items/CInternetCalendarFolderInfo.h"
#include "ui/navigation/CFolderICalendarSubscribeDlg.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CNavigationGroupTreeCtrl.h"
#include "ui/navigation/NavigationCommandNames.h"
#include "platform/window/SystemColors.h"
#include "ui/controls/PageDialogColors.h"
#include "ui/extensions/FlatPalette.h"

#include <deque>
#include <functional>
#include <string>

using namespace themedtest;

namespace {

// The dialogs the code under test opens, answered in order while each waits: a step runs once the
// active window is a dialog that holds the step's control.
struct DialogStep {
    UINT control;
    std::function<void(HWND dialog)> act;
};
std::deque<DialogStep> g_steps;
void CALLBACK RunDialogStep(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_steps.empty())
        return;
    HWND dialog = ::GetActiveWindow();
    if (!dialog || !::GetDlgItem(dialog, g_steps.front().control))
        return;
    DialogStep step = std::move(g_steps.front());
    g_steps.pop_front();
    step.act(dialog);
}

void PressOk(HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, IDOK, 0); }

// The properties sheet a new folder opens, cancelled; any other dialog waits for its own step.
void CloseFolderProperties(HWND dialog)
{
    char16_t caption[64] = {};
    ::GetWindowTextW(dialog, caption, 64);
    if (std::u16string(caption) != u"Folder Properties") {
        g_steps.push_front({IDCANCEL, CloseFolderProperties});
        return;
    }
    ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Whether the menu holds the command, and whether it is offered enabled.
bool Holds(HMENU menu, UINT id) { return ::GetMenuState(menu, id, MF_BYCOMMAND) != UINT(-1); }
bool Enabled(HMENU menu, UINT id) { return Holds(menu, id) && !(::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED); }

// While the context menu is up: a click on the item of the given command, through the pointer's routing.
UINT g_menuCommand = 0;
void CALLBACK ClickMenuCommand(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND windows[1] = {};
    if (GetTrackedMenuWindows(windows, 1) != 1)
        return;
    ::KillTimer(nullptr, timer);
    HMENU menu = HMENU(::SendMessageW(windows[0], MN_GETHMENU, 0, 0));
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        if (::GetMenuItemID(menu, i) == g_menuCommand) {
            RECT r{};
            ::GetMenuItemRect(nullptr, menu, UINT(i), &r);
            const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            RouteInputEvent(PointerEvent{PointerEvent::Move, 0, at, 0, 0});
            RouteInputEvent(PointerEvent{PointerEvent::Press, 0, at, 0, 0});
            RouteInputEvent(PointerEvent{PointerEvent::Release, 0, at, 0, 0});
            return;
        }
    ::PostMessageW(windows[0], WM_KEYDOWN, VK_ESCAPE, 0);
}

// A click at the middle of the rectangle of the window (client coordinates), or a right click.
void RoutedClick(HWND window, const RECT& r, int button = 0)
{
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(window, &at);
    PointerEvent event{PointerEvent::Move, 0, at, 0, 0};
    RouteInputEvent(event);
    event.button = button;
    event.kind = PointerEvent::Press;
    RouteInputEvent(event);
    event.kind = PointerEvent::Release;
    RouteInputEvent(event);
}

class FolderCommandsTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        SetMessageBoxPresenter(&m_boxes);
        ResetFolderColorIndexForTesting();
        m_path = m_dir.File("commands.fdb");
        dbtest::CopyCreatedDatabase(m_path);
        HRESULT last = 0;
        ASSERT_EQ(Db().Connect(CString(), CString(m_path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                               FALSE),
                  0);
        ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
        m_calendar = Folders().GetDefaultFolderUid(3);
        m_work = navigationtest::NewColouredFolder(Db(), m_calendar, u"Work", foldertype::kEvents, m_made);
        m_reports = navigationtest::NewColouredFolder(Db(), m_work, u"Reports", foldertype::kEvents, m_made);
        Folders().Clear();
        ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
        m_bin = Folders().GetDefaultFolder(foldertype::kAnyItem, false)->m_uid;

        m_bar = std::make_unique<CNavigationBar>(&Folders(), nullptr, [this](HRESULT code) { m_fatal.push_back(code); });
        m_bar->SetItemManager(&m_items);
        ASSERT_TRUE(m_bar->CreateSectionBar(u"Calendar", &m_frame, CRect(0, 0, 260, 700), 700,
                                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
        m_bar->ReloadFolders(TRUE, &Db(), 1);
        m_bar->SetActiveTab(m_bar->FindTabBySection(2));
        m_frame.ShowWindow(SW_SHOW);
        Pump();
        m_timer = ::SetTimer(nullptr, 0, 10, RunDialogStep);
    }
    void TearDown() override
    {
        ::KillTimer(nullptr, m_timer);
        g_steps.clear();
        m_bar.reset();
        SetMessageBoxPresenter(nullptr);
        ResetKeyboardState();
        ResetFolderColorIndexForTesting();
        ThemedControlsTest::TearDown();
    }
    CDbManager& Db() { return m_items.GetDbManager(); }
    CDbTreeFolderStorage& Folders() { return m_items.GetFolderTreeStorage(); }
    CNavigationTreeCtrl& Tree(int section) { return *m_bar->GetTreeOfSection(section); }
    HTREEITEM Item(int uid) { return Tree(2).FindFolderItemByUid(uid); }
    void ExpandAllFolders(HTREEITEM item = TVI_ROOT)
    {
        CNavigationTreeCtrl& tree = Tree(2);
        for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
            tree.Expand(child, TVE_EXPAND);
            ExpandAllFolders(child);
        }
    }

    // The folder as the database has it now, and whether the program's tree and the Folders tree agree.
    struct Stored {
        bool exists = false;
        CString name;
        int parent = 0;
        bool deleted = false;
    };
    Stored Read(int uid)
    {
        CDbTreeFolderStorage fresh;
        EXPECT_EQ(Db().LoadFolderTree(fresh), 0);
        Stored stored;
        if (const CDbTreeFolderElem* element = fresh.FindByUid(uid)) {
            stored.exists = true;
            stored.name = element->GetName();
            stored.parent = element->GetParent() ? element->GetParent()->m_uid : 0;
            stored.deleted = element->IsDeleted();
        }
        const CDbTreeFolderElem* element = fresh.FindByUid(uid);
        const int folderType = element ? element->m_folderType : -1;
        // The section of the folder's kind shows a live folder in its group tree; no section tree shows a
        // folder that is gone or deleted.
        for (const auto [section, type] : {std::pair{3, foldertype::kEvents}, {4, foldertype::kContacts},
                                           {5, foldertype::kNotes}, {6, foldertype::kTasks}}) {
            CNavigationTreeCtrl* tree = m_bar->GetTreeOfSection(section);
            if (!tree)
                continue;
            const bool shown = tree->FindFolderItem(uid, FALSE) != nullptr;
            const bool live = stored.exists && !stored.deleted;
            if (!live || folderType != type)
                EXPECT_FALSE(shown && !live) << uid << " in section " << section;
            else
                EXPECT_TRUE(shown) << uid << " in section " << section;
        }
        const CDbTreeFolderElem* held = Folders().FindByUid(uid);
        EXPECT_EQ(held != nullptr, stored.exists) << uid;
        if (held && stored.exists) {
            EXPECT_EQ(held->GetParent() ? held->GetParent()->m_uid : 0, stored.parent) << uid;
            EXPECT_EQ(held->IsDeleted(), stored.deleted) << uid;
        }
        HTREEITEM item = Item(uid);
        EXPECT_EQ(item != nullptr, stored.exists) << uid;
        if (item && stored.exists) {
            const CCtrlTreeFolderElem* parent = Tree(2).GetFolderData(Tree(2).GetParentItem(item));
            EXPECT_TRUE(parent && parent->m_uid == stored.parent) << uid;
        }
        return stored;
    }
    int UidOfName(const char16_t* name)
    {
        CDbTreeFolderStorage fresh;
        EXPECT_EQ(Db().LoadFolderTree(fresh), 0);
        CArray<CFolderInfo> all;
        fresh.CollectAllFolders(all);
        for (int i = 0; i < all.GetSize(); ++i)
            if (const CDbTreeFolderElem* element = fresh.FindByUid(all[i].m_uid); element && element->GetName() == name)
                return element->m_uid;
        return 0;
    }
    // The sub-menu of menu 364 the bar offers for the item, fitted.
    HMENU FittedMenu(CNavigationTreeCtrl& tree, HTREEITEM item, int& index)
    {
        if (!m_menu)
            m_menu = ::LoadMenuW(nullptr, 364);
        else {
            ::DestroyMenu(m_menu);
            m_menu = ::LoadMenuW(nullptr, 364);
        }
        index = m_bar->ContextMenuIndexOf(tree, item);
        HMENU menu = ::GetSubMenu(m_menu, index);
        m_bar->FitFolderMenu(menu, index, tree, item);
        return menu;
    }
    CString BoxText(size_t i) const
    {
        const auto boxes = m_boxes.Boxes();
        return i < boxes.size() ? boxes[i].text : CString(u"<none>");
    }

    testsupport::TempDir m_dir;
    std::string m_path;
    CScriptedMessageBoxPresenter m_boxes;
    CItemObjMan m_items;
    std::unique_ptr<CNavigationBar> m_bar;
    std::vector<HRESULT> m_fatal;
    UINT_PTR m_timer = 0;
    HMENU m_menu = nullptr;
    int m_made = 0;
    int m_calendar = 0, m_work = 0, m_reports = 0, m_bin = 0;
};

} // namespace

// The sub-menu and what it offers, by the item under the pointer and the tree.
TEST_F(FolderCommandsTest, TheContextMenuFitsTheItemUnderThePointer)
{
    int index = -1;
    // Below the last item: the "none" menu; outside the calendar no holidays or subscription, and the
    // plain tree has no groups.
    HMENU menu = FittedMenu(Tree(2), nullptr, index);
    EXPECT_EQ(index, foldermenu::kNone);
    EXPECT_TRUE(Enabled(menu, cmd::kTreeNewFolder));
    EXPECT_FALSE(Holds(menu, cmd::kNewFolderGroup));
    EXPECT_FALSE(Holds(menu, cmd::kTreeAddHolidays));
    EXPECT_TRUE(Holds(menu, cmd::kCustomizeNavigationPane));

    // A folder of the user's in the Folders tree: rename, delete and move offered; no unsubscribe; only
    // the new item of its kind.
    menu = FittedMenu(Tree(2), Item(m_work), index);
    EXPECT_EQ(index, foldermenu::kFolderTree);
    for (UINT id : {cmd::kRenameFolder, cmd::kDeleteTreeFolder, cmd::kTreeMoveFolder, cmd::kTreeNewFolder})
        EXPECT_TRUE(Enabled(menu, id)) << id;
    EXPECT_FALSE(Holds(menu, cmd::kUnsubscribeInternetCalendar));
    EXPECT_TRUE(Holds(menu, cmd::kNewEvent));
    for (UINT id : {cmd::kNewContact, cmd::kNewNote, cmd::kNewTask})
        EXPECT_FALSE(Holds(menu, id)) << id;

    // A system folder: nothing that changes it.
    menu = FittedMenu(Tree(2), Item(m_calendar), index);
    EXPECT_EQ(index, foldermenu::kFolderTree);
    for (UINT id : {cmd::kRenameFolder, cmd::kDeleteTreeFolder, cmd::kTreeMoveFolder})
        EXPECT_FALSE(Enabled(menu, id)) << id;

    // Deleted Items: a new folder and emptying it.
    menu = FittedMenu(Tree(2), Item(m_bin), index);
    EXPECT_EQ(index, foldermenu::kDeletedItems);
    EXPECT_TRUE(Enabled(menu, cmd::kEmptyDeletedItems));

    // The calendar's group tree: a group, and a calendar with its colours.
    CNavigationTreeCtrl& calendars = Tree(3);
    HTREEITEM group = calendars.GetParentItem(calendars.FindFolderItem(m_work, FALSE));
    menu = FittedMenu(calendars, group, index);
    EXPECT_EQ(index, foldermenu::kGroup);
    menu = FittedMenu(calendars, calendars.FindFolderItem(m_work, FALSE), index);
    EXPECT_EQ(index, foldermenu::kCalendar);
    EXPECT_TRUE(Holds(menu, ID_CHANGE_FOLDER_COLORS));
    EXPECT_TRUE(Enabled(menu, cmd::kDeleteTreeFolder));
    EXPECT_FALSE(Holds(menu, cmd::kTreeMoveFolder)) << "folders move in the Folders tree";
    // No separator twice, first or last.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        const bool separator = ::GetMenuItemID(menu, i) == 0;
        EXPECT_FALSE(separator && (i == 0 || i == ::GetMenuItemCount(menu) - 1)) << i;
        if (i > 0)
            EXPECT_FALSE(separator && ::GetMenuItemID(menu, i - 1) == 0) << i;
    }
    ::DestroyMenu(m_menu);
    EXPECT_TRUE(m_fatal.empty());
}

// "Change Folder Colors" from a calendar's context menu: the colour pop-up opens with the folder's pair;
// a cell, "None" and "Custom Colors..." each store the folder's colours for the user and every tree shows
// them at once.
TEST_F(FolderCommandsTest, TheColourMenuStoresThePairNoneAndCustomColoursAndTheTreesShowThem)
{
    constexpr COLORREF kColorNone = 0xFF000000;
    m_bar->SetActiveTab(m_bar->FindTabBySection(3));
    Pump();
    CNavigationTreeCtrl& calendars = Tree(3);
    // The colours as stored, as the program's folder tree holds them and as both trees draw them.
    const auto expectColours = [&](COLORREF text, COLORREF background, const char* what) {
        CDbTreeFolderStorage fresh;
        ASSERT_EQ(Db().LoadFolderTree(fresh), 0);
        const CDbTreeFolderElem* stored = fresh.FindByUid(m_work);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->m_backgroundColor, background) << what;
        EXPECT_EQ(stored->m_textColor, text) << what;
        EXPECT_EQ(Folders().FindByUid(m_work)->m_backgroundColor, background) << what;
        EXPECT_EQ(Folders().FindByUid(m_work)->m_textColor, text) << what;
        if (background != kColorNone)
            EXPECT_EQ(Folders().FindByUid(m_work)->m_darkBackground, GetDarkShade(background)) << what;
        for (CNavigationTreeCtrl* tree : {&calendars, &Tree(2)}) {
            HTREEITEM item = tree == &calendars ? calendars.FindFolderItem(m_work, FALSE) : Item(m_work);
            const CCtrlTreeFolderElem* data = tree->GetFolderData(item);
            ASSERT_NE(data, nullptr) << what;
            EXPECT_EQ(data->m_textColor, text) << what;
            EXPECT_EQ(data->m_folderColor, background) << what;
        }
    };
    // The context menu of Work by a right click, its colour command by a click; the pop-up it opens.
    const auto openColourMenu = [&]() -> CMFCColorBar* {
        HTREEITEM item = calendars.FindFolderItem(m_work, FALSE);
        calendars.EnsureVisible(item);
        RECT r{};
        calendars.GetItemRect(item, &r, TRUE);
        g_menuCommand = ID_CHANGE_FOLDER_COLORS;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, ClickMenuCommand);
        RoutedClick(calendars.m_hWnd, r, 1);
        Pump(); // the menu comes from the posted WM_CONTEXTMENU
        ::KillTimer(nullptr, timer);
        Pump();
        CFolderColorPopupMenu* popup = m_bar->GetFolderColorMenu();
        return popup && ::IsWindow(popup->m_hWnd) ? popup->GetMenuBar() : nullptr;
    };

    // A palette cell (None first, then the 18 entries): the pair and its dark frame.
    COLORREF text = 0, background = 0;
    GetColorPaletteEntry(8, background, text);
    CMFCColorBar* bar = openColourMenu();
    ASSERT_NE(bar, nullptr) << "the colour pop-up opens";
    EXPECT_EQ(SharedFolderColorPick().background, Folders().FindByUid(m_work)->m_backgroundColor)
        << "it shows the folder's pair";
    RoutedClick(bar->m_hWnd, bar->GetButtonRect(1 + 8));
    Pump();
    expectColours(text, background, "entry 8");
    EXPECT_EQ(SharedFolderColorPick().background, kNoColorPicked) << "the pick is reset";

    // "None" stores no colour: 0xFF000000.
    bar = openColourMenu();
    ASSERT_NE(bar, nullptr);
    RoutedClick(bar->m_hWnd, bar->GetButtonRect(0));
    Pump();
    expectColours(kColorNone, kColorNone, "None");

    // "Custom Colors...": the program's dialog, on OK its pair.
    static COLORREF s_chosen = 0;
    CEditFolderCustomColorsDlg::SetColorChooser([](COLORREF& color, HWND) {
        color = s_chosen;
        return 1;
    });
    g_steps.push_back({IDC_CUSTOM_COLORS_BACKGROUND, [](HWND dialog) {
                           s_chosen = RGB(40, 80, 120);
                           ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CUSTOM_COLORS_BACKGROUND, BN_CLICKED), 0);
                           s_chosen = RGB(250, 250, 210);
                           ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CUSTOM_COLORS_TEXT, BN_CLICKED), 0);
                           PressOk(dialog);
                       }});
    bar = openColourMenu();
    ASSERT_NE(bar, nullptr);
    RoutedClick(bar->m_hWnd, bar->GetButtonRect(bar->GetButtonCount() - 2));
    Pump();
    CEditFolderCustomColorsDlg::SetColorChooser(nullptr);
    EXPECT_TRUE(g_steps.empty()) << "the dialog was shown";
    expectColours(RGB(250, 250, 210), RGB(40, 80, 120), "custom");

    // A press outside closes the pop-up and changes nothing.
    bar = openColourMenu();
    ASSERT_NE(bar, nullptr);
    RoutedClick(m_frame.m_hWnd, CRect(600, 600, 602, 602));
    Pump();
    expectColours(RGB(250, 250, 210), RGB(40, 80, 120), "cancelled");
    EXPECT_EQ(SharedFolderColorPick().background, kNoColorPicked);
    EXPECT_TRUE(m_fatal.empty());
}

// New Folder from the Folders tree: the dialog refuses a blank name and a sibling's name in another
// case, then makes "Projects" below the chosen folder in the next palette colour; every tree shows it.
TEST_F(FolderCommandsTest, ANewFolderIsMadeWhereChosenAfterTheNameChecks)
{
    WriteProfileInt(u"Common", u"FCI", 17);
    ResetFolderColorIndexForTesting(); // read again from the profile
    ASSERT_TRUE(Tree(2).SelectItem(Item(m_calendar)));
    g_steps.push_back({IDC_FOLDER_NAME, [](HWND dialog) {
                           EXPECT_EQ(::SendDlgItemMessageW(dialog, IDC_FOLDER_TYPE, CB_GETCURSEL, 0, 0), 0)
                               << "Calendar Items";
                           ::SetDlgItemTextW(dialog, IDC_FOLDER_NAME, u" \t ");
                           PressOk(dialog);
                       }});
    g_steps.push_back({IDC_FOLDER_NAME, [](HWND dialog) {
                           ::SetDlgItemTextW(dialog, IDC_FOLDER_NAME, u"wORK");
                           PressOk(dialog);
                       }});
    g_steps.push_back({IDC_FOLDER_NAME, [](HWND dialog) {
                           ::SetDlgItemTextW(dialog, IDC_FOLDER_NAME, u"  Projects\tQ3 ");
                           PressOk(dialog);
                       }});
    // The new calendar's properties follow; closed unchanged.
    g_steps.push_back({IDCANCEL, CloseFolderProperties});
    m_bar->NewFolder();
    Pump();
    EXPECT_TRUE(g_steps.empty());
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(BoxText(0), CString(u"Please specify a name."));
    EXPECT_EQ(BoxText(1), CString(u"A folder with this name already exists. Please use another name."));
    const int made = UidOfName(u"Projects Q3");
    ASSERT_NE(made, 0);
    const Stored stored = Read(made);
    EXPECT_EQ(stored.parent, m_calendar);
    const CDbTreeFolderElem* folder = Folders().FindByUid(made);
    ASSERT_NE(folder, nullptr);
    COLORREF background = 0, text = 0;
    ASSERT_TRUE(GetColorPaletteEntry(17, background, text));
    EXPECT_EQ(folder->m_backgroundColor, background) << "palette entry 17";
    EXPECT_EQ(GetFolderColorIndex(), 0) << "the index wraps";
    EXPECT_EQ(int(GetProfileInt(u"Common", u"FCI", -1)), 0);
    EXPECT_NE(Tree(3).FindFolderItem(made, FALSE), nullptr) << "the calendar tree shows it";
    EXPECT_TRUE(m_fatal.empty());
}

// A folder moved through the dialog, deleted into Deleted Items, restored out of it with the dialog,
// deleted again and removed for good by emptying Deleted Items.
TEST_F(FolderCommandsTest, AFolderIsMovedDeletedRestoredAndEmptiedAway)
{
    const int other = navigationtest::NewColouredFolder(Db(), m_calendar, u"Other", foldertype::kEvents, m_made);
    ASSERT_EQ(m_items.ReloadFolderTree(), 0);
    m_bar->ReloadFolders(TRUE, &Db(), 1);
    const auto choose = [](int uid) {
        return [uid](HWND dialog) {
            CWnd* tree = CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_FOLDER_SELECT_TREE));
            auto* folders = dynamic_cast<CFolderDialogTreeCtrl*>(tree);
            ASSERT_NE(folders, nullptr);
            folders->SelectItem(folders->FindItemByUid(uid));
            PressOk(dialog);
        };
    };
    // Into one of its own subfolders: refused with the warning; onto its own parent: a beep.
    g_steps.push_back({IDC_FOLDER_SELECT_TREE, choose(m_reports)});
    m_bar->MoveFolderOf(&Tree(2), Item(m_work));
    Pump();
    EXPECT_EQ(BoxText(0), CString(u"A folder cannot be moved into one of its subfolders."));
    EXPECT_EQ(Read(m_work).parent, m_calendar);
    m_boxes.Clear();
    g_steps.push_back({IDC_FOLDER_SELECT_TREE, choose(m_calendar)});
    m_bar->MoveFolderOf(&Tree(2), Item(m_work));
    Pump();
    EXPECT_EQ(m_boxes.Beeps().size(), 1u);
    // Into another folder: moved with its subfolder.
    g_steps.push_back({IDC_FOLDER_SELECT_TREE, choose(other)});
    m_bar->MoveFolderOf(&Tree(2), Item(m_work));
    Pump();
    EXPECT_EQ(Read(m_work).parent, other);
    EXPECT_EQ(Read(m_reports).parent, m_work);

    // Deleted: asked first, then in Deleted Items with its subfolder.
    m_boxes.Clear();
    m_boxes.QueueReply(IDYES);
    m_bar->DeleteFolderOf(&Tree(2), Item(m_work));
    Pump();
    EXPECT_EQ(BoxText(0),
              CString(u"Are you sure you want to move the 'Work' folder and its contents into the 'Deleted Items' folder?"));
    EXPECT_EQ(Read(m_work).parent, m_bin);
    EXPECT_TRUE(Read(m_work).deleted);
    EXPECT_TRUE(Read(m_reports).deleted);
    EXPECT_EQ(Tree(3).FindFolderItem(m_work, FALSE), nullptr) << "the calendar tree lets it go";

    // A deleted folder's Delete asks the permanent question; No keeps it.
    m_boxes.Clear();
    m_boxes.QueueReply(IDNO);
    m_bar->DeleteFolderOf(&Tree(2), Item(m_work));
    EXPECT_EQ(BoxText(0), CString(u"Are you sure you want to permanently delete the 'Work' folder and all its contents?"));
    EXPECT_TRUE(Read(m_work).exists);

    // Restored by the move dialog: a deleted place is refused, a live folder taken.
    m_boxes.Clear();
    g_steps.push_back({IDC_FOLDER_SELECT_TREE, choose(m_reports)});
    g_steps.push_back({IDC_FOLDER_SELECT_TREE, choose(m_calendar)});
    m_bar->MoveFolderOf(&Tree(2), Item(m_work));
    Pump();
    EXPECT_EQ(BoxText(0), CString(u"Please select a non-deleted folder to restore the deleted folder."));
    EXPECT_EQ(Read(m_work).parent, m_calendar);
    EXPECT_FALSE(Read(m_work).deleted);
    EXPECT_FALSE(Read(m_reports).deleted);
    EXPECT_NE(Tree(3).FindFolderItem(m_work, FALSE), nullptr) << "back in the calendar tree";

    // Deleted again and emptied away.
    m_boxes.Clear();
    m_boxes.QueueReply(IDYES);
    m_bar->DeleteFolderOf(&Tree(2), Item(m_work));
    m_boxes.QueueReply(IDYES);
    EXPECT_TRUE(m_bar->EmptyDeletedItems(Tree(2), Item(m_bin)));
    Pump();
    EXPECT_EQ(BoxText(1), CString(u"Are you sure you want to permanently delete all items and subfolders in the "
                                  u"'Deleted Items' folder?"));
    EXPECT_FALSE(Read(m_work).exists);
    EXPECT_FALSE(Read(m_reports).exists);
    EXPECT_TRUE(m_fatal.empty());
}

// The group dialog: a blank name and a taken one in another case refused; the new group joins the tree.
TEST_F(FolderCommandsTest, ANewGroupJoinsTheActiveTree)
{
    m_bar->SetActiveTab(m_bar->FindTabBySection(3));
    std::vector<CString> names;
    EXPECT_EQ(m_bar->GetGroupNames(names), 3);
    ASSERT_FALSE(names.empty());
    CFolderGroupNewDlg dialog(m_items, &m_frame);
    dialog.m_takenNames = names;
    dialog.m_group.m_sectionType = 3;
    dialog.m_group.m_folderType = 3;
    CString taken = names.front();
    taken.MakeUpper();
    g_steps.push_back({IDC_FOLDER_NAME, [](HWND d) { PressOk(d); }});
    g_steps.push_back({IDC_FOLDER_NAME, [taken](HWND d) {
                           ::SetDlgItemTextW(d, IDC_FOLDER_NAME, taken.GetString());
                           PressOk(d);
                       }});
    g_steps.push_back({IDC_FOLDER_NAME, [](HWND d) {
                           ::SetDlgItemTextW(d, IDC_FOLDER_NAME, u"Family");
                           PressOk(d);
                       }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(BoxText(0), CString(u"Please specify a name."));
    EXPECT_EQ(BoxText(1), CString(u"A folder group with this name already exists. Use another name."));
    ASSERT_NE(dialog.m_group.m_uid, 0);
    m_bar->AddGroupNode(dialog.m_group);
    bool found = false;
    CNavigationTreeCtrl& tree = Tree(3);
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
        found = found || tree.GetFolderData(root)->m_uid == dialog.m_group.m_uid;
    EXPECT_TRUE(found);
    EXPECT_TRUE(m_fatal.empty());
}

// The new-folder dialog's type and the folder types it refuses to preselect.
TEST_F(FolderCommandsTest, TheNewFolderDialogShowsItsTypeAndPlace)
{
    const struct {
        int type;
        int parent;
        int comboItem;
        bool parentSelected;
    } cases[] = {{3, 0, 0, true}, {5, 0, 2, true}, {6, 0, 3, true}, {7, 0, 1, false}, {4, 0, 1, true}};
    for (const auto& c : cases) {
        const int parent = c.type == 7 ? m_calendar : m_work;
        CFolderNewDlg dialog(m_items, TRUE, parent, c.type, &m_frame);
        g_steps.push_back({IDC_FOLDER_NAME, [&](HWND d) {
                               EXPECT_EQ(int(::SendDlgItemMessageW(d, IDC_FOLDER_TYPE, CB_GETCURSEL, 0, 0)), c.comboItem)
                                   << c.type;
                               const CFolderInfo* selected = dialog.GetTree().GetSelectedFolder();
                               ASSERT_NE(selected, nullptr);
                               EXPECT_EQ(selected->m_uid == parent, c.parentSelected) << c.type;
                               ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
                           }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

// Moving items: the folder must be of the items' kind; a lone occurrence is refused with the long
// warning and the dialog stays; a transfer failing as a whole keeps it open, a partial refusal closes it.
TEST_F(FolderCommandsTest, TheItemsDialogChecksTheFolderAndKeepsOpenOnAFailedTransfer)
{
    const int notes = Folders().GetDefaultFolderUid(foldertype::kNotes);
    std::vector<int> targets;
    HRESULT answer = HRESULT(0x80004005);
    auto transfer = [&](const CFolderInfo& target) {
        targets.push_back(target.m_uid);
        return answer;
    };
    const auto choose = [](int uid) {
        return [uid](HWND dialog) {
            auto* tree = dynamic_cast<CFolderDialogTreeCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_FOLDER_SELECT_TREE)));
            ASSERT_NE(tree, nullptr);
            tree->SelectItem(tree->FindItemByUid(uid));
            PressOk(dialog);
        };
    };
    {
        CMoveCopyItemsToFolderDlg dialog(m_items, {ItemTransferRow{3, 101, m_calendar, 0x3}}, FALSE, transfer, &m_frame);
        g_steps.push_back({IDC_FOLDER_SELECT_TREE, [&](HWND d) {
                               CString caption;
                               dialog.GetWindowText(caption);
                               EXPECT_EQ(caption, CString(u"Move Event"));
                               choose(m_work)(d);
                           }});
        g_steps.push_back({IDC_FOLDER_SELECT_TREE, [](HWND d) { ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0); }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(BoxText(0).Find(u"You cannot move one occurrence of a recurring event") >= 0) << "the long warning";
        EXPECT_TRUE(targets.empty());
    }
    m_boxes.Clear();
    {
        const std::vector<ItemTransferRow> rows{{3, 101, m_calendar, 0}, {3, 102, m_calendar, 0x3}};
        CMoveCopyItemsToFolderDlg dialog(m_items, rows, FALSE, transfer, &m_frame);
        g_steps.push_back({IDC_FOLDER_SELECT_TREE, [&](HWND d) {
                               CString caption;
                               dialog.GetWindowText(caption);
                               EXPECT_EQ(caption, CString(u"Move Events"));
                               choose(notes)(d);
                           }});
        g_steps.push_back({IDC_FOLDER_SELECT_TREE, choose(m_work)}); // fails as a whole: stays
        g_steps.push_back({IDC_FOLDER_SELECT_TREE, [&](HWND d) {
                               answer = HRESULT(0x80040503);
                               choose(m_work)(d);
                           }});
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(BoxText(0), CString(u"Please select a Calendar folder."));
        EXPECT_EQ(targets, (std::vector<int>{m_work, m_work}));
    }
}

// For the eye: build/look/navigation/folders-<dialog>-<theme>-<dpi>.png, the five folder dialogs as the
// navigation pane and the views open them, over the calendar's Work and Reports folders.
// The colour pop-up of a calendar in the calendar tree, showing the calendar's pair, and the tree after a
// colour was chosen for Work and none for Reports, in every theme at 96 and 144 DPI.
TEST_F(FolderCommandsTest, PicturesOfTheColourMenuAndTheRecolouredCalendar)
{
    RegisterUiImageResources();
    m_bar->SetActiveTab(m_bar->FindTabBySection(3));
    COLORREF text = 0, background = 0;
    GetColorPaletteEntry(4, background, text);
    ASSERT_EQ(m_bar->SetFolderColors(m_work, text, background, GetDarkShade(background)), 0);
    ASSERT_EQ(m_bar->SetFolderColors(m_reports, 0xFF000000, 0xFF000000, 0xFF000000), 0); // "None"
    for (const auto& theme : navigationtest::kLookThemes)
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            ApplyTheme(theme.base);
            m_bar->ApplyVisualStyle();
            m_bar->ReloadFolders(TRUE, &Db(), 1);
            Pump();
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            CNavigationTreeCtrl& calendars = Tree(3);
            HTREEITEM item = calendars.FindFolderItem(m_work, FALSE);
            ASSERT_NE(item, nullptr);
            calendars.SelectItem(item);
            ::RedrawWindow(m_frame.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            EXPECT_TRUE(testsupport::RenderWindowToPng(m_frame.m_hWnd,
                                                       testsupport::LookPath("navigation/folders-coloured-calendar" + suffix)));
            m_bar->RunFolderMenuCommand(ID_CHANGE_FOLDER_COLORS, calendars, item);
            Pump();
            CFolderColorPopupMenu* popup = m_bar->GetFolderColorMenu();
            ASSERT_NE(popup, nullptr);
            ::RedrawWindow(popup->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            EXPECT_TRUE(testsupport::RenderWindowToPng(popup->m_hWnd,
                                                       testsupport::LookPath("navigation/folders-colour-menu" + suffix)));
            ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
            Pump();
            EXPECT_EQ(m_bar->GetFolderColorMenu(), nullptr) << "Escape closes it";
        }
    SetScreenDpi(96, 96);
}

TEST_F(FolderCommandsTest, PicturesOfTheFiveFolderDialogsInEveryThemeAt96And144Dpi)
{
    RegisterUiImageResources(); // the folders' icons, as the program has them
    // The dialogs' trees draw each folder's square from the tree the program reads, as the program sets it.
    const FolderTreeSource previous = SetFolderTreeSource(&Folders(), &m_items.GetFolderTreeStamp());
    const auto shoot = [](const std::string& name) {
        return [name](HWND d) {
            ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            // The folder tree is one of the dialog's fields: the theme's field colour below its last row
            // (it stayed white in the dark and custom themes).
            for (UINT id : {IDC_FOLDER_NEW_TREE, IDC_FOLDER_SELECT_TREE})
                if (HWND tree = ::GetDlgItem(d, int(id))) {
                    RECT client{};
                    ::GetClientRect(tree, &client);
                    const ControlColorSet* colors = DialogControlColors();
                    const COLORREF expected = colors ? colors->window : ::GetSysColor(COLOR_WINDOW);
                    EXPECT_EQ(testsupport::WindowPixel(tree, POINT{client.right / 2, client.bottom - 4}), expected) << name;
                }
            EXPECT_TRUE(testsupport::RenderWindowToPng(d, testsupport::LookPath("navigation/" + name))) << name;
            ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
        };
    };
    for (const auto& theme : navigationtest::kLookThemes)
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            ApplyTheme(theme.base);
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            {
                CFolderNewDlg dialog(m_items, TRUE, m_work, foldertype::kEvents, &m_frame);
                g_steps.push_back({IDC_FOLDER_NAME, [&, shot = shoot("folders-new-folder" + suffix)](HWND d) {
                                       ::SetDlgItemTextW(d, IDC_FOLDER_NAME, u"Projects");
                                       shot(d);
                                   }});
                EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            }
            {
                CFolderGroupNewDlg dialog(m_items, &m_frame);
                dialog.m_group.m_sectionType = 3;
                g_steps.push_back({IDOK, [shot = shoot("folders-new-group" + suffix)](HWND d) {
                                       ::SetDlgItemTextW(d, IDC_FOLDER_NAME, u"Family");
                                       shot(d);
                                   }});
                EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            }
            {
                CInternetCalendarFolderInfo subscription;
                CFolderICalendarSubscribeDlg dialog(Db(), subscription, &m_frame);
                g_steps.push_back({1121, [shot = shoot("folders-subscribe" + suffix)](HWND d) {
                                       ::SetDlgItemTextW(d, 1121, u"webcal://calendars.example.org/holidays/lt.ics");
                                       shot(d);
                                   }});
                EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            }
            {
                CMoveCopyFolderToFolderDlg dialog(m_items, *Folders().FindByUid(m_reports), FALSE, &m_frame);
                g_steps.push_back({IDC_FOLDER_SELECT_TREE, shoot("folders-move-folder" + suffix)});
                EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            }
            {
                const std::vector<ItemTransferRow> rows{{3, 101, m_calendar, 0}, {3, 102, m_calendar, 0}};
                CMoveCopyItemsToFolderDlg dialog(m_items, rows, FALSE, [](const CFolderInfo&) { return S_OK; }, &m_frame);
                g_steps.push_back({IDC_FOLDER_SELECT_TREE, shoot("folders-move-items" + suffix)});
                EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            }
        }
    SetFolderTreeSource(previous.tree, previous.stamp);
    SetScreenDpi(96, 96);
}

// Menu 364 as a person opens it with the right button: over the Folders tree's own folder, Deleted Items,
// the empty part of the tree, a group and a calendar of the calendar's group tree; the pane and the open
// menu taken together, in every theme at 96 and 144 DPI.
TEST_F(FolderCommandsTest, PicturesOfTheFolderMenuInEveryThemeAt96And144Dpi)
{
    RegisterUiImageResources();
    static std::function<void()> onOpen;
    const auto shootMenu = [&](CNavigationTreeCtrl& tree, HTREEITEM item, const std::string& name) {
        POINT at{20, 0};
        if (item) {
            tree.EnsureVisible(item);
            RECT row{};
            EXPECT_TRUE(tree.GetItemRect(item, &row, TRUE)) << name;
            at = POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
        } else {
            // Below the last item.
            RECT last{};
            HTREEITEM below = tree.GetRootItem();
            for (HTREEITEM next = below; next; next = tree.GetNextVisibleItem(next))
                below = next;
            tree.GetItemRect(below, &last, FALSE);
            at.y = last.bottom + 30;
        }
        ::ClientToScreen(tree.GetSafeHwnd(), &at);
        bool shot = false;
        onOpen = [&] {
            HWND menu[1] = {};
            ASSERT_EQ(GetTrackedMenuWindows(menu, 1), 1);
            // The pane as far as its frame shows it, and the menu.
            RECT bar, frame, area, popup, both;
            m_bar->GetWindowRect(&bar);
            m_frame.GetWindowRect(&frame);
            ::IntersectRect(&area, &bar, &frame);
            ::GetWindowRect(menu[0], &popup);
            ::UnionRect(&both, &area, &popup);
            cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(both), RectHeight(both));
            cairo_t* cr = cairo_create(out);
            PasteWindow(cr, m_bar->GetSafeHwnd(), both);
            PasteWindow(cr, menu[0], both);
            cairo_destroy(cr);
            shot = cairo_surface_write_to_png(out, testsupport::LookPath("navigation/" + name).c_str()) ==
                   CAIRO_STATUS_SUCCESS;
            cairo_surface_destroy(out);
            ::PostMessageW(menu[0], WM_KEYDOWN, VK_ESCAPE, 0);
        };
        ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
            HWND menu[1] = {};
            if (GetTrackedMenuWindows(menu, 1) == 0)
                return;
            ::KillTimer(nullptr, id);
            if (onOpen)
                onOpen();
            onOpen = nullptr;
        });
        m_bar->ShowFolderContextMenu(tree, CPoint(at));
        Pump();
        EXPECT_TRUE(shot) << name;
    };
    for (const auto& theme : navigationtest::kLookThemes)
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            ApplyTheme(theme.base);
            ::SetWindowPos(m_frame.GetSafeHwnd(), nullptr, 0, 0, MulDiv(260, dpi, 96), MulDiv(700, dpi, 96),
                           SWP_NOMOVE | SWP_NOZORDER);
            m_bar->MoveWindow(CRect(0, 0, MulDiv(260, dpi, 96), MulDiv(700, dpi, 96)));
            m_bar->SetActiveTab(m_bar->FindTabBySection(2));
            Pump();
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            shootMenu(Tree(2), Item(m_work), "folders-menu-folder" + suffix);
            shootMenu(Tree(2), Item(m_bin), "folders-menu-deleted-items" + suffix);
            shootMenu(Tree(2), nullptr, "folders-menu-none" + suffix);
            m_bar->SetActiveTab(m_bar->FindTabBySection(3));
            Pump();
            CNavigationTreeCtrl& calendars = Tree(3);
            const HTREEITEM work = calendars.FindFolderItem(m_work, FALSE);
            shootMenu(calendars, calendars.GetParentItem(work), "folders-menu-group" + suffix);
            shootMenu(calendars, work, "folders-menu-calendar" + suffix);
        }
    SetScreenDpi(96, 96);
    EXPECT_TRUE(m_fatal.empty());
}

// An internet calendar and a Google calendar, made below their roots as the subscription and the Google
// synchronization make them: the menu offers the calendar's Unsubscribe in place of Delete and changes
// nothing of the Google folder's; the Delete key beeps on the Google folder; an internet calendar or Shift
// asks the permanent question; the last internet calendar takes its root along.
TEST_F(FolderCommandsTest, InternetAndGoogleCalendarsAreOfferedWhatTheirRootsAllow)
{
    const auto below = [&](int rootType, const char16_t* name) {
        const CDbTreeFolderElem* root = Folders().FindChildByRootType(rootType);
        EXPECT_NE(root, nullptr) << rootType;
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = foldertype::kEvents;
        folder.m_rootType = rootType;
        folder.SetName(name);
        EXPECT_EQ(Db().CreateFolder(folder, root ? root->m_uid : 0), 0) << rootType;
        return folder.m_uid;
    };
    const int holidays = below(folderroot::kInternetCalendars, u"Holidays");
    const int google = below(folderroot::kGoogle, u"Team (Google)");
    Folders().Clear();
    ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
    m_bar->ReloadFolders(TRUE, &Db(), 1);
    ExpandAllFolders();
    ASSERT_NE(Item(holidays), nullptr);
    ASSERT_NE(Item(google), nullptr);

    int index = -1;
    HMENU menu = FittedMenu(Tree(2), Item(holidays), index);
    EXPECT_EQ(index, foldermenu::kFolderTree);
    EXPECT_TRUE(Enabled(menu, cmd::kUnsubscribeInternetCalendar));
    EXPECT_FALSE(Holds(menu, cmd::kDeleteTreeFolder)) << "Unsubscribe takes Delete's place";
    EXPECT_FALSE(Enabled(menu, cmd::kTreeMoveFolder));
    menu = FittedMenu(Tree(2), Item(google), index);
    for (UINT id : {cmd::kRenameFolder, cmd::kDeleteTreeFolder, cmd::kTreeMoveFolder})
        EXPECT_FALSE(Enabled(menu, id)) << id;
    EXPECT_FALSE(Holds(menu, cmd::kUnsubscribeInternetCalendar));
    ::DestroyMenu(m_menu);
    m_menu = nullptr;

    // The Delete key on the Google calendar and on the internet calendar: a beep, nothing deleted.
    for (int uid : {google, holidays}) {
        m_boxes.Clear();
        ASSERT_TRUE(Tree(2).SelectItem(Item(uid)));
        navigationtest::PressKey(m_frame.GetSafeHwnd(), Tree(2).GetSafeHwnd(), VK_DELETE);
        Pump();
        EXPECT_EQ(m_boxes.Beeps(), (std::vector<UINT>{MB_ICONWARNING})) << uid;
        EXPECT_TRUE(m_boxes.Boxes().empty()) << uid;
        EXPECT_TRUE(Read(uid).exists) << uid;
    }

    // Shift+Delete on a folder of the user's asks the permanent question; No keeps it.
    m_boxes.Clear();
    m_boxes.QueueReply(IDNO);
    ASSERT_TRUE(Tree(2).SelectItem(Item(m_reports)));
    BYTE keys[256] = {};
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    m_bar->DeleteFolder();
    ResetKeyboardState();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(BoxText(0), CString(u"Are you sure you want to permanently delete the 'Reports' folder and all its contents?"));
    EXPECT_FALSE(Read(m_reports).deleted);

    // Unsubscribing the internet calendar is for good, and its root goes with the last one.
    m_boxes.Clear();
    m_boxes.QueueReply(IDYES);
    ASSERT_TRUE(Tree(2).SelectItem(Item(holidays)));
    m_bar->DeleteFolder();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(BoxText(0), CString(u"Are you sure you want to permanently delete the 'Holidays' folder and all its contents?"));
    EXPECT_FALSE(Read(holidays).exists);
    bool rootShown = false;
    for (HTREEITEM root = Tree(2).GetRootItem(); root; root = Tree(2).GetNextSiblingItem(root))
        if (const CCtrlTreeFolderElem* data = Tree(2).GetFolderData(root))
            rootShown = rootShown || data->m_rootType == folderroot::kInternetCalendars;
    EXPECT_FALSE(rootShown) << "the internet calendars' root leaves the Folders tree with its last calendar";
    // The calendar section's tree shows it no more either.
    EXPECT_EQ(Tree(3).FindFolderItem(holidays, FALSE), nullptr);
    EXPECT_TRUE(m_fatal.empty());
}

// In the calendar's group tree: the last folder of a group moved down becomes the first of the next group
// of its root, and moved up again lands after the last folder of the group before; removing a group keeps
// its system folders (back at the end of the system group) and moves the others with their subfolders
// into Deleted Items. The database, the program's tree and the trees agree after each step.
TEST_F(FolderCommandsTest, FoldersMoveBetweenGroupsAndARemovedGroupKeepsItsSystemFolders)
{
    CDbFolderGroupObj projects;
    projects.m_name = u"Projects";
    projects.m_sectionType = 3;
    projects.m_folderType = 3;
    ASSERT_EQ(m_items.InsertFolderGroup(projects), 0);
    m_bar->ReloadFolders(TRUE, &Db(), 1);
    m_bar->SetActiveTab(m_bar->FindTabBySection(3));
    Pump();
    auto& tree = static_cast<CNavigationGroupTreeCtrl&>(Tree(3));
    const auto groupOf = [&](int uid) {
        const CCtrlTreeFolderElem* group = tree.GetFolderData(tree.GetParentItem(tree.FindFolderItem(uid, FALSE)));
        return group ? group->m_uid : 0;
    };
    const auto lastOf = [&](int group) {
        HTREEITEM last = nullptr;
        for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
            if (const CCtrlTreeFolderElem* data = tree.GetFolderData(item); data && data->m_uid == group)
                for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
                    last = child;
        const CCtrlTreeFolderElem* data = last ? tree.GetFolderData(last) : nullptr;
        return data ? data->m_uid : 0;
    };
    const int mine = groupOf(m_calendar);
    ASSERT_NE(mine, 0);
    ASSERT_EQ(lastOf(mine), m_reports);

    m_bar->MoveTreeItem(tree, tree.FindFolderItem(m_reports, FALSE), FALSE);
    EXPECT_EQ(groupOf(m_reports), projects.m_uid) << "down into the next group, first";
    m_bar->MoveTreeItem(tree, tree.FindFolderItem(m_reports, FALSE), TRUE);
    EXPECT_EQ(groupOf(m_reports), mine) << "up: after the last folder of the group before";
    EXPECT_EQ(lastOf(mine), m_reports);

    // The system calendar and Work (with Reports below it in the Folders tree) in Projects, then the group
    // removed: the calendar stays, last of the system group; Work goes to Deleted Items with Reports.
    ASSERT_EQ(m_items.MoveFolderToGroup(m_calendar, 0, projects.m_uid, mine), 0);
    ASSERT_EQ(m_items.MoveFolderToGroup(m_work, m_calendar, projects.m_uid, mine), 0);
    m_bar->ReloadFolders(TRUE, &Db(), 1);
    Pump();
    ASSERT_EQ(groupOf(m_calendar), projects.m_uid);
    HTREEITEM group = tree.GetParentItem(tree.FindFolderItem(m_work, FALSE));
    m_boxes.Clear();
    m_boxes.QueueReply(IDYES);
    EXPECT_TRUE(m_bar->DeleteTreeItem(tree, group, FALSE));
    Pump();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(BoxText(0), CString(u"Are you sure you want to remove the 'Projects' group and move its contents into "
                                  u"the 'Deleted Items' folder?"));
    EXPECT_EQ(groupOf(m_calendar), mine) << "the system folder stays";
    EXPECT_EQ(lastOf(mine), m_calendar) << "at the end of the system group";
    const Stored work = Read(m_work), reports = Read(m_reports);
    EXPECT_TRUE(work.deleted);
    EXPECT_EQ(work.parent, m_bin);
    EXPECT_TRUE(reports.deleted);
    EXPECT_EQ(reports.parent, m_work) << "a subtree moves as one";
    EXPECT_EQ(tree.FindFolderItem(m_work, FALSE), nullptr);
    EXPECT_TRUE(m_fatal.empty());
}

// Two calendars subscribed from a web server on this machine share the internet-calendar group of the
// calendar tree, under the internet calendars' root of the Folders tree; unsubscribing one keeps both, the
// last takes the group from the database and the trees and the root from the Folders tree. The database,
// the program's tree and the trees agree after each step.
TEST_F(FolderCommandsTest, InternetCalendarsShareTheirGroupAndTheLastTakesItsRootAndGroupAlong)
{
    auto zones = std::make_shared<CTimeZoneInfoStorage>();
    zones->Load();
    ScopedCoreOptions options;
    options.Change([&](CCoreOptions& core) { core.timeZones = zones; });
    CICalContext ical;
    testsupport::LocalHttpServer server;
    const auto calendar = [](const char* name) {
        return std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Fixture//EN\r\nX-WR-CALNAME:") + name +
               "\r\nBEGIN:VEVENT\r\nUID:" + name + "@example.org\r\nDTSTART:20300501T100000Z\r\n"
               "DTEND:20300501T110000Z\r\nSUMMARY:Match\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    server.Set("/club.ics", {200, calendar("Club")});
    server.Set("/school.ics", {200, calendar("School")});
    auto& groups = static_cast<CNavigationGroupTreeCtrl&>(Tree(3));
    const auto internetGroups = [&] {
        return QueryInt(Db().GetConnection(), "select count(*) from FOLDERGROUPS where RTYPE = 102");
    };
    const auto rootShown = [&] {
        for (HTREEITEM root = Tree(2).GetRootItem(); root; root = Tree(2).GetNextSiblingItem(root))
            if (const CCtrlTreeFolderElem* data = Tree(2).GetFolderData(root);
                data && data->m_rootType == folderroot::kInternetCalendars)
                return true;
        return false;
    };
    const auto subscribe = [&](const char* path, const char16_t* name) {
        g_steps.push_back({IDOK, PressOk}); // the new subscription's properties, as the calendar proposes them
        const CString address(server.Url(path).c_str());
        m_bar->SubscribeToInternetCalendar(&address);
        Pump();
        EXPECT_TRUE(g_steps.empty()) << path;
        return UidOfName(name);
    };
    ASSERT_EQ(internetGroups(), 0);
    ASSERT_FALSE(rootShown());
    ASSERT_EQ(groups.FindGroupItemOfRootType(folderroot::kInternetCalendars), nullptr);

    const int club = subscribe("/club.ics", u"Club");
    const int school = subscribe("/school.ics", u"School");
    ASSERT_NE(club, 0);
    ASSERT_NE(school, 0);
    EXPECT_EQ(internetGroups(), 1);
    ASSERT_NE(Folders().FindChildByRootType(folderroot::kInternetCalendars), nullptr);
    const int root = Folders().FindChildByRootType(folderroot::kInternetCalendars)->m_uid;
    HTREEITEM group = groups.FindGroupItemOfRootType(folderroot::kInternetCalendars);
    ASSERT_NE(group, nullptr) << "the calendar tree has a group of the internet calendars";
    EXPECT_EQ(groups.GetItemText(group), CString(u"Internet Calendars"));
    for (int uid : {club, school}) {
        EXPECT_EQ(Read(uid).parent, root) << uid;
        EXPECT_EQ(groups.GetParentItem(groups.FindFolderItem(uid, FALSE)), group) << "not under My Calendars";
    }
    EXPECT_TRUE(rootShown());
    // The group is the system's: Delete on it beeps, and a new calendar folder still joins My Calendars.
    m_boxes.Clear();
    ASSERT_TRUE(groups.SelectItem(group));
    navigationtest::PressKey(m_frame.GetSafeHwnd(), groups.GetSafeHwnd(), VK_DELETE);
    Pump();
    EXPECT_EQ(m_boxes.Beeps(), (std::vector<UINT>{MB_ICONWARNING}));
    const int trip = navigationtest::NewColouredFolder(Db(), m_calendar, u"Trip", foldertype::kEvents, m_made);
    Folders().Clear();
    ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
    m_bar->ReloadFolders(TRUE, &Db(), 1);
    ASSERT_NE(groups.FindFolderItem(trip, FALSE), nullptr);
    EXPECT_NE(groups.GetParentItem(groups.FindFolderItem(trip, FALSE)),
              groups.FindGroupItemOfRootType(folderroot::kInternetCalendars));

    // Unsubscribing one: the other keeps root and group.
    ExpandAllFolders();
    m_boxes.Clear();
    m_boxes.QueueReply(IDYES);
    ASSERT_TRUE(Tree(2).SelectItem(Item(club)));
    m_bar->DeleteFolder();
    EXPECT_FALSE(Read(club).exists);
    EXPECT_EQ(Read(school).parent, root);
    EXPECT_EQ(internetGroups(), 1);
    group = groups.FindGroupItemOfRootType(folderroot::kInternetCalendars);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(groups.GetParentItem(groups.FindFolderItem(school, FALSE)), group);
    EXPECT_TRUE(rootShown());

    // Unsubscribing the last one, from the calendar tree: root and group go with it.
    m_boxes.Clear();
    m_boxes.QueueReply(IDYES);
    m_bar->DeleteTreeItem(groups, groups.FindFolderItem(school, FALSE), TRUE);
    EXPECT_FALSE(Read(school).exists);
    EXPECT_EQ(internetGroups(), 0);
    EXPECT_EQ(groups.FindGroupItemOfRootType(folderroot::kInternetCalendars), nullptr);
    EXPECT_FALSE(rootShown());
    EXPECT_TRUE(Read(trip).exists);
    EXPECT_TRUE(m_fatal.empty());

    // The next subscription brings the group back.
    const int again = subscribe("/club.ics", u"Club");
    EXPECT_EQ(Read(again).parent, root) << "the root stays in the database for the next subscription";
    EXPECT_EQ(internetGroups(), 1);
    EXPECT_NE(groups.FindGroupItemOfRootType(folderroot::kInternetCalendars), nullptr);
    EXPECT_TRUE(m_fatal.empty());
}
