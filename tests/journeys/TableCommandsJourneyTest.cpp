// A person copies three events in the event list, pastes them into the task list, deletes one of the new
// tasks with the Delete key, undoes that and finds the task again: two list windows over a real database
// under the item manager, rows built by the program's row builders from the stored items, clicks and keys
// routed as the display routes them. The clipboard commands come to the focused list as the main window
// hands them on.
#include "core/log/CGlobalOptionsData.h"
#include "dbman/SessionTestSupport.h"
#include "itemman/CEditActionManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/EventTaskVisualItems.h"
#include "items/views/IVisualItemTable.h"
#include "platform/window/DataObject.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/db/DbQueries.h"
#include "support/items/EventTestSupport.h"
#include "support/tables/EventListTable.h"
#include "ui/tables/ITableCommandHost.h"

#include "controls/CommonControls.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace itemmantest;
using namespace sessiontest;

namespace tablecommandsjourney {
namespace {

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Route(PointerEvent::Kind kind, POINT screen)
{
    static DWORD time = 90000;
    time += 1000;
    PointerEvent e;
    e.kind = kind;
    e.screen = screen;
    e.time = time;
    RouteInputEvent(e);
    Pump();
}

void PressKey(WORD key)
{
    static DWORD time = 190000;
    for (const KeyEvent::Kind kind : {KeyEvent::Down, KeyEvent::Up}) {
        KeyEvent e;
        e.kind = kind;
        e.vk = key;
        e.time = time += 50;
        RouteKeyEvent(e);
        Pump();
    }
}

class ColumnsOf : public IVisualItemTable {
public:
    explicit ColumnsOf(CBaseTableReport& table) : m_table(table) {}
    bool IsListTable() const override { return true; }
    void GetColumnFieldIds(CUIntArray& ids) const override { m_table.GetColumnFieldIds(ids); }
    void GetSortingFieldIds(CUIntArray& ids) const override { ids.RemoveAll(); }

private:
    CBaseTableReport& m_table;
};

// The event list's columns, showing the items of the session's own user.
class UserList : public tabletest::EventListTable {
public:
    CString GetUserName() override { return CString(u"DBA"); }
};

// A list window over one folder of the session: it shows the folder's stored items and shows them
// afresh whenever the commands announce a change, as the list views will.
class FolderList : public ITableCommandHost {
public:
    FolderList(ItemManSession& session, int kind, int y) : m_session(session), m_kind(kind)
    {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        m_frame.m_hWnd = CreateWindowExW(0, CWnd::DefaultClassName(), u"List", WS_POPUP | WS_VISIBLE, 40, y, 600, 300,
                                         nullptr, nullptr, nullptr, nullptr);
        table.m_nTableType = kind == itemkind::kEvent ? tabletype::kEvents : tabletype::kTasks;
        table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 600, 300},
                       &m_frame, 1);
        table.RefreshFonts();
        table.SetCommandHost(this);
        Show();
    }
    ~FolderList() override
    {
        table.DestroyWindow();
        HWND frame = m_frame.m_hWnd;
        m_frame.m_hWnd = nullptr;
        DestroyWindow(frame);
    }

    int Folder() { return m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(m_kind); }
    // The stored items of the folder as rows.
    void Show()
    {
        table.DeleteAllVisualItems();
        ColumnsOf columns(table);
        CVisualItemRequest request;
        request.table = &columns;
        const std::string sql = "SELECT UID FROM FOLDERCONTENT WHERE UIDFOLDER = " + std::to_string(Folder()) +
                                " ORDER BY UID";
        for (const std::vector<std::string>& uid : dbtest::QueryRows(m_session.item.GetDbManager().GetConnection(), sql, 1)) {
            CNewObjContainer holder(m_kind);
            holder.GetObj()->SetUid(std::stoi(uid[0]));
            holder.GetObj()->SetCurrentUser(u"DBA");
            CLoadItemParams load(0.0, holder.GetObj(), 0);
            if (m_session.item.GetItemForEdit(holder, load) != 0)
                continue;
            CBaseVisualItem* row = nullptr;
            const BOOL made = m_kind == itemkind::kEvent
                                  ? CreateEventVisualItem(*holder.GetObj()->AsEvent(), &row, request)
                                  : CreateTaskVisualItem(*holder.GetObj()->AsTask(), &row, request);
            if (made && row)
                table.AddVisualItem(row);
        }
        table.Relayout(TRUE);
        table.InvalidateAll();
        Pump();
    }
    POINT RowPoint(int index)
    {
        RECT rect{};
        table.GetItemRect(index, rect);
        POINT point{rect.left + 150, (rect.top + rect.bottom) / 2};
        ::ClientToScreen(table.m_hWnd, &point);
        return point;
    }
    void Click(int index, bool shift = false)
    {
        BYTE state[256] = {};
        if (shift)
            state[VK_SHIFT] = 0x80;
        SetKeyboardState(state);
        // The pointer comes over the row first: the list it leaves lets go of its hot tracking.
        Route(PointerEvent::Move, RowPoint(index));
        Route(PointerEvent::Press, RowPoint(index));
        Route(PointerEvent::Release, RowPoint(index));
        BYTE none[256] = {};
        SetKeyboardState(none);
    }
    // A command of the ribbon or a key, as the main window hands it to the focused list.
    void Command(UINT id)
    {
        table.SendMessage(WM_COMMAND, id, 0);
        Pump();
    }

    // ITableCommandHost
    CItemObjMan* GetItemManager() override { return &m_session.item; }
    void UpdateObjects(CUpdateObjectsParams&) override { ++announced; }
    int AskRecurringAction(int, int, const CString&, BOOL, BOOL&) override { return recurringanswer::kOccurrence; }
    int AskDeleteRecurringSimple(const CString&, BOOL, BOOL&) override { return IDYES; }
    int EditCategories(std::vector<CBaseObj*>&) override { return IDCANCEL; }
    BOOL GetPasteTarget(CFolderInfo& folder) override
    {
        const CDbTreeFolderElem* elem = m_session.item.GetFolderTreeStorage().FindByUid(Folder());
        if (elem != nullptr)
            folder = *elem;
        return elem != nullptr;
    }

    UserList table;
    int announced = 0;

private:
    ItemManSession& m_session;
    int m_kind;
    CWnd m_frame;
};

} // namespace
} // namespace tablecommandsjourney

using tablecommandsjourney::FolderList;
using tablecommandsjourney::PressKey;

TEST(TableCommandsJourney, CopyEventsIntoTasksDeleteOneAndUndo)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CGlobalOptionsData options;
    options.m_askBeforeDeleting = 1;
    CGlobalOptionsData* previous = GetGlobalOptionsData();
    SetGlobalOptionsData(&options);
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    const int eventFolder = session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent);
    for (const char16_t* name : {u"Pay the rent", u"Call the plumber", u"Book the flights"}) {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(eventFolder);
        event.SetName(name);
        const COleDateTime start(2026, 3, 2, 9, 0, 0);
        ASSERT_TRUE(event.SetTimes(FALSE, start, start + eventtest::Minutes(30), &zone, &zone, u"", u"", u"UTC", u"UTC"));
        ASSERT_EQ(session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
    }
    {
        FolderList events(session, itemkind::kEvent, 20);
        FolderList tasks(session, itemkind::kTask, 360);
        ASSERT_EQ(events.table.GetVisualItemCount(), 3);
        ASSERT_EQ(tasks.table.GetVisualItemCount(), 0);

        // Select the three events and copy them.
        events.Click(0);
        events.Click(2, true);
        ASSERT_EQ(events.table.GetSelectedCount(), 3);
        EXPECT_TRUE(events.table.IsCommandEnabled(cmd::kCopy));
        events.Command(cmd::kCopy);
        EXPECT_TRUE(IsClipboardFormatAvailable(CBaseTable::ItemClipboardFormat()));

        // Paste them into the task list: three tasks of the same names.
        ::SetFocus(tasks.table.m_hWnd);
        EXPECT_TRUE(tasks.table.IsCommandEnabled(cmd::kPaste));
        tasks.Command(cmd::kPaste);
        tasks.Show();
        ASSERT_EQ(tasks.table.GetVisualItemCount(), 3) << env.Log();
        std::vector<CString> names;
        for (int i = 0; i < 3; ++i)
            names.push_back(tasks.table.GetVisualItem(i)->GetDisplayText());
        EXPECT_NE(std::find(names.begin(), names.end(), CString(u"Call the plumber")), names.end());
        EXPECT_EQ(session.item.GetUndoList().GetActionName(), CString(u"Copy"));

        // Delete the second task with the Delete key, answering the question.
        tasks.Click(1);
        const CString deleted = tasks.table.GetVisualItem(1)->GetDisplayText();
        env.Boxes().QueueReply(IDYES);
        ::SetForegroundWindow(::GetParent(tasks.table.m_hWnd));
        ::SetFocus(tasks.table.m_hWnd);
        ASSERT_EQ(tasks.table.GetSelectedCount(), 1);
        ASSERT_TRUE(tasks.table.CanDeleteItems());
        ASSERT_EQ(::GetFocus(), tasks.table.m_hWnd);
        PressKey(VK_DELETE);
        ASSERT_EQ(env.Boxes().Boxes().size(), 1u) << env.Log();
        EXPECT_EQ(env.Boxes().Boxes()[0].text, CString(u"Are you sure you want to delete the selected item?"));
        tasks.Show();
        ASSERT_EQ(tasks.table.GetVisualItemCount(), 2);

        // Undo brings it back.
        EXPECT_EQ(session.item.GetUndoList().GetActionName(), CString(u"Delete"));
        CItemRefreshList changed;
        ASSERT_EQ(session.item.UndoLastAction(TRUE, changed), 0) << env.Log();
        tasks.Show();
        ASSERT_EQ(tasks.table.GetVisualItemCount(), 3);
        bool found = false;
        for (int i = 0; i < 3; ++i)
            found = found || tasks.table.GetVisualItem(i)->GetDisplayText() == deleted;
        EXPECT_TRUE(found);
    }
    SetGlobalOptionsData(previous);
}
