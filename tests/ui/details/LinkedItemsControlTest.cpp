// The linked-items control on the event editor's page over a real database: the ribbon's count before
// and after the first show, adding the edited item itself (a beep), deleting a link and adding it again
// (one entry to insert), the kind tree's filter and counts, the links stored with the item; and the
// "Insert Item" dialog: a folder's items, the filter without regard to case, the size kept.
#include "ui/details/CAttachmentControl.h"
#include "ui/details/CInsertLinkedItemsDlg.h"
#include "items/FieldIds.h"
#include "items/views/CBaseVisualItem.h"
#include "ui/details/CLinkedItemsControl.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/editors/EditorLookThemes.h"

#include "ui/editors/database/EventEditorSession.h"
#include "controls/CommonControls.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "ui/common/FontSettings.h"
#include "ui/extensions/MainCommands.h"
#include "featurepack/CMFCRibbonBaseElement.h"
#include "items/CContactObj.h"
#include "items/CNoteObj.h"
#include "support/db/DbQueries.h"
#include "ui/editors/CCommonLinkedItemsDialogBar.h"
#include "ui/editors/EditorCommands.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/CoreWindows.h"
#include "ui/details/DetailsRawInput.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace eventeditortest;

namespace {

template <class Item>
void MakeItem(Item& item, CItemObjMan& manager, int kind, const char16_t* name)
{
    item.SetCurrentUser(u"DBA");
    item.SetUserOwner(u"DBA");
    item.AddUser(u"DBA");
    item.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(kind));
    item.SetName(name);
}

struct LinkedItemsControlTest : EventEditorSession {
    LinkedItemsControlTest()
    {
        // The program registers the list and tree classes at its start; the Insert Item dialog shown alone
        // needs them before any editor made them.
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&init);
        InstallDetailsPageLists();
    }
    ~LinkedItemsControlTest() override { SetEditorPageListFactories(nullptr, nullptr); }

    int StoreContact(const char16_t* first, const char16_t* last)
    {
        CContactObj contact;
        MakeItem(contact, manager, itemkind::kContact, u"");
        contact.SetFieldText(contactslot::kFirstName, first);
        contact.SetFieldText(contactslot::kLastName, last);
        EXPECT_EQ(manager.SaveContact(contact, 0, 0), 0) << env.Log();
        return contact.GetUid();
    }
    int StoreNote(const char16_t* name)
    {
        CNoteObj note;
        MakeItem(note, manager, itemkind::kNote, name);
        EXPECT_EQ(manager.SaveNote(note, 0, 0), 0) << env.Log();
        return note.GetUid();
    }
    static CCommonLinkedItemsDialogBar* Page(CEventEditWnd& editor)
    {
        return dynamic_cast<CCommonLinkedItemsDialogBar*>(
            CWnd::FromHandlePermanent(::GetDlgItem(editor.m_hWnd, CBaseEditWnd::kFirstPageId + 2)));
    }
    static CString Caption(CEventEditWnd& editor) { return editor.GetRibbonBar()->FindByID(cmd::kLinkedItems)->GetText(); }
    // A stored event's editor, shown and active, on its Linked Items page.
    CEventEditWnd* OpenOnLinkedItemsPage()
    {
        CEventObj meeting = MakeEvent(On(3, 6, 10), On(3, 6, 11));
        CEventEditWnd* editor = Open(Store(meeting));
        if (!editor)
            return nullptr;
        editor->ShowWindow(SW_SHOW);
        ::SetActiveWindow(editor->m_hWnd);
        editor->SendMessage(WM_COMMAND, cmd::kLinkedItems);
        return editor;
    }
};

} // namespace

TEST_F(LinkedItemsControlTest, LinksAreAddedOnceFilteredByKindAndStoredWithTheItem)
{
    const int ada = StoreContact(u"Ada", u"Lovelace");
    const int grace = StoreContact(u"Grace", u"Hopper");
    const int ideas = StoreNote(u"Ideas for the budget");
    CEventObj event = MakeEvent(On(3, 6, 10), On(3, 6, 11));
    event.SetName(u"Budget review");
    CLinkedItemInfo stored;
    stored.m_linkedUid = ada;
    stored.m_linkedKind = itemkind::kContact;
    stored.m_state = linkstate::kNew;
    event.GetLinkedItems().Add(stored);
    const int uid = Store(event);
    CEventEditWnd* editor = Open(uid);
    ASSERT_NE(editor, nullptr);
    editor->ShowWindow(SW_SHOW);
    CCommonLinkedItemsDialogBar* page = Page(*editor);
    ASSERT_NE(page, nullptr);
    auto* control = dynamic_cast<CLinkedItemsControl*>(&page->GetList());
    ASSERT_NE(control, nullptr) << "the page hosts the linked-items control";
    EXPECT_EQ(Caption(*editor), CString(u"Linked Items (1)")) << "the entries count before the first show";

    editor->SendMessage(WM_COMMAND, cmd::kLinkedItems);
    ASSERT_EQ(control->GetTable().GetShownRowCount(), 1) << env.Log();
    EXPECT_EQ(control->GetTable().GetShownRow(0)->GetFieldText(fieldid::kTitleName), CString(u"Ada Lovelace"));
    EXPECT_EQ(control->GetTable().GetShownRow(0)->m_kind, itemkind::kContact);

    // The edited item itself only beeps; Grace and the note are added; Ada is linked already.
    m_boxes.Clear();
    EXPECT_EQ(control->AddItems({{uid, itemkind::kEvent, u"Budget review", u""},
                                 {grace, itemkind::kContact, u"Grace Hopper", u""},
                                 {ideas, itemkind::kNote, u"Ideas for the budget", u""},
                                 {ada, itemkind::kContact, u"Ada Lovelace", u""}}),
              2);
    EXPECT_EQ(m_boxes.Beeps().size(), 1u);
    EXPECT_EQ(control->GetTable().GetShownRowCount(), 3);
    EXPECT_EQ(Caption(*editor), CString(u"Linked Items (3)"));

    // Deleted and added again: one entry, to be inserted.
    for (int row = 0; row < control->GetTable().GetShownRowCount(); ++row)
        if (control->GetTable().GetShownRow(row)->m_uid == grace)
            control->GetTable().GetShownRow(row)->m_state |= visualstate::kSelected;
    control->DeleteSelected();
    EXPECT_EQ(control->GetTable().GetShownRowCount(), 2);
    EXPECT_EQ(control->AddItems({{grace, itemkind::kContact, u"Grace Hopper", u""}}), 1);
    int entries = 0;
    for (int i = 0; i < control->GetLinks().GetSize(); ++i)
        if (control->GetLinks()[i].m_linkedUid == grace) {
            ++entries;
            EXPECT_EQ(control->GetLinks()[i].m_state, linkstate::kNew);
        }
    EXPECT_EQ(entries, 1);

    // The kind tree filters the table and counts each kind.
    control->ShowKind(itemkind::kNote);
    ASSERT_EQ(control->GetTable().GetShownRowCount(), 1);
    EXPECT_EQ(control->GetTable().GetShownRow(0)->GetFieldText(fieldid::kTitle), CString(u"Ideas for the budget"));
    EXPECT_EQ(control->GetTable().GetTableKind(), itemkind::kNote) << "the notes' columns";
    EXPECT_EQ(control->CountRows(itemkind::kContact), 2);
    control->ShowKind(CLinkedItemsControl::kAllKinds);
    EXPECT_EQ(control->GetTable().GetShownRowCount(), 3);
    EXPECT_EQ(control->GetTable().GetVisualItemCount(), 3);

    editor->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_FALSE(editor->IsModified()) << env.Log();
    std::unique_ptr<CEventObj> again = Load(uid);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetLinkedItems().GetActiveCount(), 3);
}

TEST_F(LinkedItemsControlTest, ADoubleClickOrOpenOpensTheLinkedItemAndDeleteRemovesOnlyTheLink)
{
    const int ada = StoreContact(u"Ada", u"Lovelace");
    CEventObj event = MakeEvent(On(3, 6, 10), On(3, 6, 11));
    event.SetName(u"Budget review");
    CLinkedItemInfo stored;
    stored.m_linkedUid = ada;
    stored.m_linkedKind = itemkind::kContact;
    stored.m_state = linkstate::kNew;
    event.GetLinkedItems().Add(stored);
    CEventEditWnd* editor = Open(Store(event));
    ASSERT_NE(editor, nullptr);
    editor->ShowWindow(SW_SHOW);
    auto* control = dynamic_cast<CLinkedItemsControl*>(&Page(*editor)->GetList());
    ASSERT_NE(control, nullptr);
    editor->SendMessage(WM_COMMAND, cmd::kLinkedItems);
    CLinkedItemsTable& table = control->GetTable();
    ASSERT_EQ(table.GetShownRowCount(), 1) << env.Log();

    // A double click on the row, as the desktop feeds it (the queued input pumped as the program does).
    RECT row{};
    ASSERT_TRUE(table.GetVisualItemRect(table.GetShownRow(0), row));
    POINT at{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ::ClientToScreen(table.m_hWnd, &at);
    auto feed = [](const PointerEvent& pointer) {
        RouteInputEvent(pointer);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    };
    PointerEvent pointer;
    pointer.screen = at;
    pointer.time = 500000;
    feed(pointer);
    for (int click = 0; click < 2; ++click) {
        pointer.kind = PointerEvent::Press;
        pointer.time += 50;
        feed(pointer);
        pointer.kind = PointerEvent::Release;
        pointer.time += 20;
        feed(pointer);
    }
    ASSERT_EQ(m_host.opened.size(), 1u) << env.Log();
    EXPECT_EQ(m_host.opened[0], std::make_pair(int(itemkind::kContact), ada));

    // The row menu's "&Open..." takes the same path.
    control->SendMessage(WM_COMMAND, cmd::kLinkedItemsOpen);
    ASSERT_EQ(m_host.opened.size(), 2u);
    EXPECT_EQ(m_host.opened[1].second, ada);
    EXPECT_TRUE(m_boxes.Boxes().empty()) << "a linked item opens without a question";

    // Delete in the table removes the link, never the contact.
    table.SetFocus();
    table.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(table.GetShownRowCount(), 0);
    CNewObjContainer holder(itemkind::kContact);
    holder.GetObj()->SetUid(ada);
    holder.GetObj()->SetCurrentUser(u"DBA");
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    ASSERT_EQ(manager.GetItemForEdit(holder, load), 0) << env.Log();
    EXPECT_FALSE(holder.GetObj()->HasStateFlags(itemstate::kDeleted));
}

TEST_F(LinkedItemsControlTest, AnEmptyPageShowsTheTablesBackgroundBelowItsHeader)
{
    editorlook::CLookThemes themes;
    themes.Use(editorlook::kWhite, 96);
    CEventObj event = MakeEvent(On(3, 6, 10), On(3, 6, 11));
    event.SetName(u"Budget review");
    CEventEditWnd* editor = Open(Store(event));
    ASSERT_NE(editor, nullptr);
    editor->ShowWindow(SW_SHOW);
    auto* control = dynamic_cast<CLinkedItemsControl*>(&Page(*editor)->GetList());
    ASSERT_NE(control, nullptr);
    editor->SendMessage(WM_COMMAND, cmd::kLinkedItems);
    CLinkedItemsTable& table = control->GetTable();
    ASSERT_EQ(table.GetShownRowCount(), 0);
    RECT client;
    table.GetClientRect(&client);
    const POINT below{client.right / 2, (table.GetHeaderHeight() + client.bottom) / 2};
    // The white theme's list background, as the pictures show it, not the page's grey.
    CVLMFCVisualManagerFlat* theme = CVLMFCVisualManagerFlat::GetActive();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(testsupport::ShownPixel(table.m_hWnd, below), theme->m_clrReportBackground);
    EXPECT_NE(theme->m_clrReportBackground, theme->m_clrDialogBarBackground);
}

TEST_F(LinkedItemsControlTest, TheInsertDialogFiltersWithoutRegardToCaseAndKeepsItsSize)
{
    StoreContact(u"Ada", u"Lovelace");
    StoreContact(u"Grace", u"HOPPER");
    StoreContact(u"Alan", u"Turing");
    CWnd* owner = CWnd::FromHandle(GetDesktopWindow());
    CInsertLinkedItemsDlg dialog(manager, owner);
    ASSERT_TRUE(dialog.Create(CInsertLinkedItemsDlg::kTemplateId, owner));
    dialog.LoadFolder(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
    ASSERT_EQ(dialog.GetShownCount(), 3) << CStringA(CString(env.Log().c_str())).GetString();
    dialog.SetFilterText(u"hoP");
    ASSERT_EQ(dialog.GetShownCount(), 1);
    EXPECT_EQ(dialog.GetShownRow(0).title, CString(u"Grace HOPPER"));
    EXPECT_EQ(dialog.GetTable().GetShownRow(0)->GetFieldText(fieldid::kFullName), CString(u"Grace HOPPER"))
        << "the table shows the contacts' columns";
    dialog.SetFilterText(u"");
    EXPECT_EQ(dialog.GetShownCount(), 3);

    CRect first;
    dialog.GetWindowRect(&first);
    MINMAXINFO limits{};
    dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, first.Width()) << "never below the first size";
    EXPECT_EQ(limits.ptMinTrackSize.y, first.Height());
    ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, first.Width() + 100, first.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
    dialog.GetTable().GetShownRow(0)->m_state |= visualstate::kSelected;
    dialog.OnOK();
    EXPECT_EQ(dialog.m_chosen.size(), 1u);
    EXPECT_EQ(GetProfileInt(u"LinkedItems", u"WS", 0),
              UINT(((first.Height() + 40) << 16) | (first.Width() + 100)));
}

TEST_F(LinkedItemsControlTest, CustomizeViewRunsTheSettingsSheetAndShowsTheListInItsFont)
{
    CEventObj event = MakeEvent(On(3, 6, 10), On(3, 6, 11));
    event.SetName(u"Budget review");
    const int uid = Store(event);
    CEventEditWnd* editor = Open(uid);
    ASSERT_NE(editor, nullptr);
    editor->ShowWindow(SW_SHOW);
    CCommonLinkedItemsDialogBar* page = Page(*editor);
    ASSERT_NE(page, nullptr);
    auto* control = dynamic_cast<CLinkedItemsControl*>(&page->GetList());
    ASSERT_NE(control, nullptr);
    auto listFontHeight = [&] {
        LOGFONTW font{};
        const HGDIOBJ handle = control->GetTable().GetDefaultFont();
        return handle && ::GetObjectW(handle, sizeof(font), &font) ? std::abs(font.lfHeight) : 0;
    };
    const int before = listFontHeight();

    int runs = 0;
    CLinkedItemsControl::SetCustomizeRunner([&](CWnd* owner, CBaseTable& table) {
        ++runs;
        EXPECT_EQ(owner, control);
        EXPECT_EQ(&table, &control->GetTable()) << "the sheet works on the list's own table";
        // The sheet's OK: a 14-point font stored for the linked items.
        LOGFONTW chosen{};
        chosen.lfWeight = FW_NORMAL;
        chosen.lfHeight = -MulDiv(14, GetScreenDpiY(), 72);
        std::char_traits<char16_t>::copy(chosen.lfFaceName, u"DejaVu Sans", 12);
        return SaveLogFontSetting(chosen, u"LinkedItems", u"Font") != FALSE;
    });
    control->SendMessage(WM_COMMAND, cmd::kCustomizeView);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(listFontHeight(), std::abs(FontPointsToHeight(nullptr, 14, 6)));
    EXPECT_NE(listFontHeight(), before);
    CLinkedItemsControl::SetCustomizeRunner(nullptr);
    control->SendMessage(WM_COMMAND, cmd::kCustomizeView);
    EXPECT_EQ(runs, 1) << "without the sheet nothing runs";
}

namespace {

// What the timer saw while "Insert Item" was up: the dialog, its owner and the top-level windows from
// the top down; then the dialog is cancelled.
struct OpenInsertDialog {
    HWND dialog = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> zOrder;
};
OpenInsertDialog g_insertSeen;

// A stand-in main window that counts the times it became active.
class CCountingMainWindow : public CWnd {
public:
    int activations = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE)
            ++activations;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void CALLBACK LookAtInsertDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = ::GetActiveWindow();
    CString caption;
    if (dialog)
        CWnd::FromHandle(dialog)->GetWindowText(caption);
    if (caption != u"Insert Item")
        return;
    ::KillTimer(nullptr, timer);
    g_insertSeen.dialog = dialog;
    g_insertSeen.owner = ::GetWindow(dialog, GW_OWNER);
    for (HWND top = ::GetTopWindow(nullptr); top; top = ::GetWindow(top, GW_HWNDNEXT))
        if (::IsWindowVisible(top))
            g_insertSeen.zOrder.push_back(top);
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

} // namespace

// "Insert Item", opened by a click on the page's tool bar, is owned by the editor and stands over it,
// with the editor still over the main window (the main window came up between them); after it the
// editor is active again.
TEST_F(LinkedItemsControlTest, InsertItemIsOwnedByTheEditorAndKeepsItAboveTheMainWindow)
{
    CWindowManager windows;
    GetCoreWindows().windowManager = &windows;
    CCountingMainWindow mainWindow;
    ASSERT_TRUE(mainWindow.CreateEx(0, nullptr, u"Quorvane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700),
                                    nullptr, 0));
    GetCoreWindows().mainWindow = mainWindow.m_hWnd;
    CEventEditWnd* editor = OpenOnLinkedItemsPage();
    ASSERT_NE(editor, nullptr);
    auto* control = dynamic_cast<CLinkedItemsControl*>(&Page(*editor)->GetList());
    ASSERT_NE(control, nullptr);
    ::RedrawWindow(editor->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    HWND bar = ::GetDlgItem(control->m_hWnd, CLinkedItemsControl::kToolBarId);
    ASSERT_TRUE(bar);
    auto* toolBar = dynamic_cast<CMFCToolBar*>(CWnd::FromHandlePermanent(bar));
    ASSERT_NE(toolBar, nullptr);
    g_insertSeen = {};
    mainWindow.activations = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, LookAtInsertDialog);
    detailsinput::ClickMiddleOf(bar, toolBar->GetButton(0)->Rect());
    ::KillTimer(nullptr, timer);

    ASSERT_TRUE(g_insertSeen.dialog) << "the dialog came up";
    EXPECT_EQ(mainWindow.activations, 0) << "the main window never came up";
    EXPECT_EQ(g_insertSeen.owner, editor->m_hWnd);
    auto place = [](HWND window) {
        return std::find(g_insertSeen.zOrder.begin(), g_insertSeen.zOrder.end(), window) - g_insertSeen.zOrder.begin();
    };
    EXPECT_EQ(place(g_insertSeen.dialog), 0) << "the dialog on top";
    EXPECT_LT(place(editor->m_hWnd), place(mainWindow.m_hWnd)) << "the editor above the main window";
    EXPECT_EQ(::GetActiveWindow(), editor->m_hWnd);
    EXPECT_TRUE(::IsWindowEnabled(editor->m_hWnd));
    EXPECT_TRUE(::IsWindowEnabled(mainWindow.m_hWnd));
    editor->DestroyWindow();
    GetCoreWindows().mainWindow = nullptr;
    GetCoreWindows().windowManager = nullptr;
    mainWindow.DestroyWindow();
}

namespace {

using detailsinput::PumpThrough;

void Key(HWND top, WORD vk, char16_t character = 0, bool shift = false)
{
    // Each event is handled before the next, so that Shift is down while the key is.
    auto route = [top](KeyEvent::Kind kind, WORD key, char16_t made) {
        KeyEvent event;
        event.kind = kind;
        event.vk = key;
        event.character = made;
        RouteKeyEvent(event);
        PumpThrough(top);
    };
    if (shift)
        route(KeyEvent::Down, VK_SHIFT, 0);
    route(KeyEvent::Down, vk, character);
    route(KeyEvent::Up, vk, character);
    if (shift)
        route(KeyEvent::Up, VK_SHIFT, 0);
}

// A press on the splitter's middle, moved by dx and released there.
void DragSplitter(HWND top, CSplitterBar& splitter, int dx)
{
    RECT bar{};
    ::GetWindowRect(splitter.m_hWnd, &bar);
    const POINT from{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
    const POINT to{from.x + dx, from.y};
    for (auto [kind, at] : {std::pair{PointerEvent::Move, from}, std::pair{PointerEvent::Press, from},
                            std::pair{PointerEvent::Move, to}, std::pair{PointerEvent::Release, to}}) {
        PointerEvent event;
        event.kind = kind;
        event.screen = at;
        RouteInputEvent(event);
        PumpThrough(top);
    }
}

} // namespace

// Insert Item's splitter, search bar and keys, by the pointer and the keyboard: the bar drags the tree's
// edge (the "Items:" label along), never past the least widths, and its place is kept in
// "LinkedItems"/"TP" for the next dialog; letters in the search bar filter, Escape clears it and goes
// to the items; Tab and F6 go tree -> table -> OK, Shift with them table -> tree -> search bar.
TEST_F(LinkedItemsControlTest, InsertItemsSplitterSearchBarAndKeysByRawInput)
{
    StoreContact(u"Ada", u"Lovelace");
    StoreContact(u"Grace", u"HOPPER");
    StoreContact(u"Alan", u"Turing");
    CWnd* owner = CWnd::FromHandle(GetDesktopWindow());
    auto rectOf = [](CInsertLinkedItemsDlg& dialog, UINT id) {
        CRect rect;
        ::GetWindowRect(::GetDlgItem(dialog.m_hWnd, int(id)), &rect);
        ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    int keptTree = 0;
    {
        CInsertLinkedItemsDlg dialog(manager, owner);
        ASSERT_TRUE(dialog.Create(CInsertLinkedItemsDlg::kTemplateId, owner));
        dialog.ShowWindow(SW_SHOW);
        ::SetActiveWindow(dialog.m_hWnd);
        dialog.LoadFolder(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
        ASSERT_EQ(dialog.GetShownCount(), 3);
        CRect window;
        dialog.GetWindowRect(&window);
        EXPECT_EQ(dialog.GetMinimumTreeWidth(), window.Width() / 5);
        EXPECT_EQ(dialog.GetMinimumTableWidth(), window.Width() / 2);

        const CRect tree = rectOf(dialog, CInsertLinkedItemsDlg::kFolderTree);
        const CRect table = rectOf(dialog, CInsertLinkedItemsDlg::kItems);
        const CRect bar = rectOf(dialog, CInsertLinkedItemsDlg::kSplitter);
        EXPECT_EQ(bar.Width(), CSplitterBar::kWidth);
        EXPECT_GE(bar.left, tree.right);
        EXPECT_LE(bar.right, table.left);
        DragSplitter(dialog.m_hWnd, dialog.GetSplitter(), 40);
        EXPECT_EQ(rectOf(dialog, CInsertLinkedItemsDlg::kFolderTree).Width(), tree.Width() + 40);
        EXPECT_EQ(rectOf(dialog, CInsertLinkedItemsDlg::kItems).left, table.left + 40);
        EXPECT_EQ(rectOf(dialog, CInsertLinkedItemsDlg::kItems).right, table.right) << "the table keeps its right edge";
        EXPECT_EQ(rectOf(dialog, CInsertLinkedItemsDlg::kItemsLabel).left, table.left + 40) << "Items: follows";
        EXPECT_EQ(GetProfileInt(u"LinkedItems", u"TP", 0), UINT(tree.Width() + 40));
        DragSplitter(dialog.m_hWnd, dialog.GetSplitter(), -1000);
        EXPECT_EQ(rectOf(dialog, CInsertLinkedItemsDlg::kFolderTree).Width(), dialog.GetMinimumTreeWidth());
        DragSplitter(dialog.m_hWnd, dialog.GetSplitter(), 1000);
        EXPECT_EQ(rectOf(dialog, CInsertLinkedItemsDlg::kItems).Width(), dialog.GetMinimumTableWidth());
        DragSplitter(dialog.m_hWnd, dialog.GetSplitter(), -100);
        keptTree = rectOf(dialog, CInsertLinkedItemsDlg::kFolderTree).Width();
        EXPECT_EQ(GetProfileInt(u"LinkedItems", u"TP", 0), UINT(keptTree));

        // The search bar: typed letters filter, Escape clears and goes on to the items.
        CWnd& search = dialog.GetSearchBar().GetEdit();
        EXPECT_EQ(::GetFocus(), search.m_hWnd) << "the dialog opens in its search bar";
        for (char16_t c : std::u16string(u"HOP"))
            Key(dialog.m_hWnd, WORD(c), c);
        EXPECT_EQ(dialog.GetShownCount(), 1);
        Key(dialog.m_hWnd, VK_ESCAPE, u'\x1b');
        EXPECT_EQ(dialog.GetShownCount(), 3);
        EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "Escape in the field does not close the dialog";
        EXPECT_EQ(::GetFocus(), dialog.GetTable().m_hWnd);

        // Tab and F6 around tree and table.
        Key(dialog.m_hWnd, VK_TAB, u'\t', true);
        EXPECT_EQ(::GetFocus(), dialog.GetFolderTree().m_hWnd);
        Key(dialog.m_hWnd, VK_F6);
        EXPECT_EQ(::GetFocus(), dialog.GetTable().m_hWnd);
        Key(dialog.m_hWnd, VK_TAB, u'\t');
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog.m_hWnd, IDOK));
        dialog.GetFolderTree().SetFocus();
        Key(dialog.m_hWnd, VK_TAB, u'\t');
        EXPECT_EQ(::GetFocus(), dialog.GetTable().m_hWnd);
        dialog.GetFolderTree().SetFocus();
        Key(dialog.m_hWnd, VK_F6, 0, true);
        EXPECT_EQ(::GetFocus(), search.m_hWnd);
        dialog.DestroyWindow();
    }
    // The next dialog opens with the tree where it was left.
    CInsertLinkedItemsDlg again(manager, owner);
    ASSERT_TRUE(again.Create(CInsertLinkedItemsDlg::kTemplateId, owner));
    EXPECT_EQ(rectOf(again, CInsertLinkedItemsDlg::kFolderTree).Width(), keptTree);
    again.DestroyWindow();
}

// The linked-items page's splitter, dragged by the pointer: the tree takes the new width, never less
// than its least, and the place is kept in "LinkedItems"/"TP".
TEST_F(LinkedItemsControlTest, ThePagesSplitterDragsTheTreesEdgeAndKeepsIt)
{
    CEventEditWnd* editor = OpenOnLinkedItemsPage();
    ASSERT_NE(editor, nullptr);
    auto* control = dynamic_cast<CLinkedItemsControl*>(&Page(*editor)->GetList());
    ASSERT_NE(control, nullptr);
    auto width = [](CWnd& window) {
        CRect rect;
        window.GetWindowRect(&rect);
        return rect.Width();
    };
    const int least = MulDiv(150, GetScreenDpiX(), 96);
    const int before = width(control->GetTree());
    DragSplitter(editor->m_hWnd, control->GetSplitter(), 50);
    EXPECT_EQ(width(control->GetTree()), before + 50);
    EXPECT_EQ(GetProfileInt(u"LinkedItems", u"TP", 0), UINT(before + 50));
    CRect tree, table;
    control->GetTree().GetWindowRect(&tree);
    control->GetTable().GetWindowRect(&table);
    EXPECT_EQ(table.left, tree.right + CSplitterBar::kWidth) << "the table right of the bar";
    DragSplitter(editor->m_hWnd, control->GetSplitter(), -1000);
    EXPECT_EQ(width(control->GetTree()), least);
    editor->DestroyWindow();
}

// The page made narrower than the tree's place and the table's least width: the bar gives way to the
// left, the table keeps its least width, the place kept in "LinkedItems"/"TP" stays, and it comes back
// when the page is wide again; a drag in the narrow page keeps the table's least width too.
TEST_F(LinkedItemsControlTest, ThePagesSplitterGivesWayWhenThePageNarrowsAndComesBack)
{
    CEventEditWnd* editor = OpenOnLinkedItemsPage();
    ASSERT_NE(editor, nullptr);
    auto* control = dynamic_cast<CLinkedItemsControl*>(&Page(*editor)->GetList());
    ASSERT_NE(control, nullptr);
    auto rectIn = [control](CWnd& window) {
        CRect rect;
        window.GetWindowRect(&rect);
        ::MapWindowPoints(nullptr, control->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    auto pageWidth = [control] {
        CRect client;
        control->GetClientRect(&client);
        return client.Width();
    };
    const int least = MulDiv(150, GetScreenDpiX(), 96);
    // The page sized as its dialog bar sizes it when the editor is resized (the editor opens at its least
    // size, so the page is narrowed below it here).
    CRect page;
    control->GetWindowRect(&page);
    auto resize = [editor, control, &page](int width) {
        ::SetWindowPos(control->m_hWnd, nullptr, 0, 0, width, page.Height(), SWP_NOMOVE | SWP_NOZORDER);
        PumpThrough(editor->m_hWnd);
    };
    // The tree as wide as the table's least width allows: the place kept is that width.
    DragSplitter(editor->m_hWnd, control->GetSplitter(), 1000);
    const int kept = rectIn(control->GetTree()).Width();
    ASSERT_EQ(rectIn(control->GetTable()).Width(), least);
    ASSERT_EQ(GetProfileInt(u"LinkedItems", u"TP", 0), UINT(kept));
    const int wide = pageWidth();

    resize(page.Width() - 80);
    const int narrow = pageWidth();
    ASSERT_EQ(narrow, wide - 80);
    EXPECT_EQ(rectIn(control->GetSplitter()).left, narrow - CSplitterBar::kWidth - least) << "the bar gives way";
    EXPECT_EQ(rectIn(control->GetTree()).right, rectIn(control->GetSplitter()).left);
    EXPECT_EQ(rectIn(control->GetTable()).left, rectIn(control->GetSplitter()).right);
    EXPECT_EQ(rectIn(control->GetTable()).Width(), least) << "the table keeps its least width";
    EXPECT_EQ(GetProfileInt(u"LinkedItems", u"TP", 0), UINT(kept)) << "the place kept is not overwritten";

    // A drag to the right in the narrow page cannot squeeze the table.
    DragSplitter(editor->m_hWnd, control->GetSplitter(), 30);
    EXPECT_EQ(rectIn(control->GetTable()).Width(), least);
    // Too narrow for both least widths: the table keeps its own, the tree the rest, and a drag either
    // way changes nothing (the bar would have jumped to the tree's least width over the table).
    resize(2 * least + CSplitterBar::kWidth - 40);
    EXPECT_EQ(rectIn(control->GetTree()).Width(), least - 40);
    EXPECT_EQ(rectIn(control->GetTable()).Width(), least);
    for (int dx : {30, -30}) {
        DragSplitter(editor->m_hWnd, control->GetSplitter(), dx);
        EXPECT_EQ(rectIn(control->GetTable()).Width(), least) << dx;
        EXPECT_EQ(rectIn(control->GetTree()).Width(), least - 40) << dx;
    }
    EXPECT_EQ(GetProfileInt(u"LinkedItems", u"TP", 0), UINT(kept)) << "no drop stored";

    resize(page.Width());
    EXPECT_EQ(pageWidth(), wide);
    EXPECT_EQ(rectIn(control->GetTree()).Width(), kept) << "the place comes back with the room";
    EXPECT_EQ(rectIn(control->GetSplitter()).left, kept);
    editor->DestroyWindow();
}

namespace {

// A key pressed with Ctrl held, each event handled before the next.
void ControlKey(HWND top, WORD vk)
{
    for (auto [kind, key] : {std::pair{KeyEvent::Down, int(VK_CONTROL)}, std::pair{KeyEvent::Down, int(vk)},
                             std::pair{KeyEvent::Up, int(vk)}, std::pair{KeyEvent::Up, int(VK_CONTROL)}}) {
        KeyEvent event;
        event.kind = kind;
        event.vk = WORD(key);
        RouteKeyEvent(event);
        PumpThrough(top);
    }
}

} // namespace

// The page's own keys by raw input in the editor: Tab and F6 go tree -> table -> out of the page, Shift
// with them table -> tree -> out of it (round again here, the page holding no other field); Ctrl+A selects every row of the table; Space and Enter in the tree
// show its node's kind; Insert in the tree opens "Insert Item".
TEST_F(LinkedItemsControlTest, ThePagesKeysMoveBetweenTreeTableAndPageAndFilterByRawInput)
{
    const int ada = StoreContact(u"Ada", u"Lovelace");
    const int ideas = StoreNote(u"Ideas for the budget");
    CEventObj event = MakeEvent(On(3, 6, 10), On(3, 6, 11));
    for (auto [uid, kind] : {std::pair{ada, itemkind::kContact}, std::pair{ideas, itemkind::kNote}}) {
        CLinkedItemInfo link;
        link.m_linkedUid = uid;
        link.m_linkedKind = kind;
        link.m_state = linkstate::kNew;
        event.GetLinkedItems().Add(link);
    }
    CEventEditWnd* editor = Open(Store(event));
    ASSERT_NE(editor, nullptr);
    editor->ShowWindow(SW_SHOW);
    ::SetActiveWindow(editor->m_hWnd);
    editor->SendMessage(WM_COMMAND, cmd::kLinkedItems);
    CCommonLinkedItemsDialogBar* page = Page(*editor);
    auto* control = dynamic_cast<CLinkedItemsControl*>(&page->GetList());
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->GetTable().GetShownRowCount(), 2) << env.Log();
    const HWND top = editor->m_hWnd;
    const HWND tree = control->GetTree().m_hWnd;
    const HWND table = control->GetTable().m_hWnd;
    control->SetFocus();
    ASSERT_EQ(::GetFocus(), table) << "the page's focus goes to the table";

    ControlKey(top, 'A');
    EXPECT_EQ(control->GetTable().GetSelectedCount(), 2) << "Ctrl+A selects every row";

    struct Step {
        HWND from;
        WORD vk;
        bool shift;
        HWND to;
    };
    // The event's page holds no other field, so leaving it comes round to the other end.
    for (const Step& step : {Step{table, VK_TAB, true, tree}, Step{tree, VK_TAB, false, table},
                             Step{table, VK_TAB, false, tree}, Step{tree, VK_F6, false, table},
                             Step{table, VK_F6, true, tree}, Step{tree, VK_F6, true, table},
                             Step{table, VK_F6, false, tree}, Step{tree, VK_TAB, true, table}}) {
        ::SetFocus(step.from);
        Key(top, step.vk, step.vk == VK_TAB ? u'\t' : 0, step.shift);
        EXPECT_EQ(::GetFocus(), step.to) << (step.shift ? "Shift+" : "") << (step.vk == VK_TAB ? "Tab" : "F6")
                                         << (step.from == tree ? " from the tree" : " from the table");
    }
    EXPECT_TRUE(::IsWindow(top)) << "the editor stays open";

    // The arrows walk the tree (All Items, Contacts, Events, Notes); Space and Enter show the node's kind.
    ::SetFocus(tree);
    for (int i = 0; i < 3; ++i)
        Key(top, VK_DOWN);
    ASSERT_EQ(control->GetTree().GetItemData(control->GetTree().GetSelectedItem()), DWORD_PTR(itemkind::kNote));
    for (auto [vk, character] : {std::pair{WORD(VK_SPACE), u' '}, std::pair{WORD(VK_RETURN), u'\r'}}) {
        control->ShowKind(CLinkedItemsControl::kAllKinds);
        ASSERT_EQ(control->GetTable().GetShownRowCount(), 2);
        Key(top, vk, character);
        EXPECT_EQ(control->GetShownKind(), itemkind::kNote) << vk;
        EXPECT_EQ(control->GetTable().GetShownRowCount(), 1) << vk;
        EXPECT_EQ(::GetFocus(), tree);
    }
    EXPECT_TRUE(::IsWindow(top)) << "Enter in the tree does not close the editor";

    // Insert in the tree opens "Insert Item" (closed again as it shows).
    g_insertSeen = {};
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, LookAtInsertDialog);
    Key(top, VK_INSERT);
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(g_insertSeen.dialog) << "Insert in the tree";
    editor->DestroyWindow();
}
