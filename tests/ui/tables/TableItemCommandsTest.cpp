// The item commands of the tables on real databases (delete, lock and unlock, show-time-as): a test list
// and a test calendar table whose rows stand for stored items, a command host that answers the occurrence
// questions, and the message boxes answered by script.
#include "ui/tables/CBaseTable.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/log/ResultCodesProgram.h"
#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/MenuTracking.h"
#include "platform/window/DataObject.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/WindowPaint.h"
#include "dbman/SessionTestSupport.h"
#include "itemman/CEditActionManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/ItemClipboardData.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "support/db/FaultLoop.h"
#include "support/items/EventTestSupport.h"
#include "support/items/ItemFingerprint.h"
#include "ui/tables/CDragInfo.h"
#include "ui/tables/ITableCommandHost.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/FieldIds.h"
#include "framework/OleDragDrop.h"
#include "platform/files/FileDialogs.h"
#include "ui/controls/CProgressDlg.h"
#include "ui/controls/CProgressDlgPresenter.h"
#include "ui/tables/CommandsLook.h"
#include "ui/tables/TableTestHost.h"
#include "controls/MessageBoxWindow.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/paths/Profile.h"
#include "featurepack/CMFCVisualManager.h"
#include "core/windowing/WindowHelpers.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "core/log/CoreOptions.h"
#include "core/windowing/ProgressPresenter.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace itemmantest;
using namespace sessiontest;

namespace {

class TestTable : public CBaseTable {
public:
    BOOL IsCalendarTable() override { return calendar; }
    BOOL IsInplaceEditing() override { return editing; }
    HRESULT PasteItems(COleDataObject* data, int) override { return PasteClipboardItems(data); }
    HRESULT PasteText(COleDataObject* data, int) override { return PasteClipboardText(data); }
    CString GetUserName() override { return user; }
    BOOL calendar = FALSE;
    BOOL editing = FALSE;
    CString user = u"DBA";
};

class TestCommandHost : public ITableCommandHost {
public:
    CItemObjMan* GetItemManager() override { return manager; }
    void UpdateObjects(CUpdateObjectsParams& params) override
    {
        ++broadcasts;
        for (int i = 0; i < params.m_items.GetSize(); ++i)
            announced.push_back(params.m_items[i]->GetUid());
    }
    int AskRecurringAction(int mode, int kind, const CString& text, BOOL offerApplyToAll, BOOL& applyToAll) override
    {
        asked.push_back(kind);
        offered.push_back(offerApplyToAll != FALSE);
        applyToAll = checkApplyToAll;
        return answer;
    }
    int AskDeleteRecurringSimple(const CString& text, BOOL offerApplyToAll, BOOL& applyToAll) override
    {
        asked.push_back(0);
        offered.push_back(offerApplyToAll != FALSE);
        applyToAll = checkApplyToAll;
        return simpleAnswer;
    }

    // Shows the items; after OK the first one counts as changed.
    int EditCategories(std::vector<CBaseObj*>& items) override
    {
        categoriesShown = int(items.size());
        if (categoriesReply == IDOK && !items.empty())
            items[0]->SetLoadFlags(itemload::kCarriesChange);
        return categoriesReply;
    }
    BOOL GetPasteTarget(CFolderInfo& folder) override
    {
        folder = pasteTarget;
        return pasteTarget.m_uid != 0;
    }
    void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly) override
    {
        opened.reset(item);
        openedOccurrence = occurrence;
        openedReadOnly = readOnly;
    }

    CItemObjMan* manager = nullptr;
    CFolderInfo pasteTarget;
    std::unique_ptr<CBaseObj> opened;
    void SetImportRunning(BOOL running) override { importFlags.push_back(running ? 1 : 0); }
    void RefreshAfterImport(BOOL) override { ++importRefreshes; }

    BOOL openedOccurrence = FALSE;
    BOOL openedReadOnly = FALSE;
    std::vector<int> importFlags;
    int importRefreshes = 0;
    int categoriesReply = IDCANCEL;
    int categoriesShown = 0;
    int answer = recurringanswer::kOccurrence;
    int simpleAnswer = IDYES;
    BOOL checkApplyToAll = FALSE;
    int broadcasts = 0;
    std::vector<int> announced;
    std::vector<int> asked;
    std::vector<bool> offered;
};

// The "ask before deleting" option for the length of the test.
class AskBeforeDeleting {
public:
    explicit AskBeforeDeleting(bool ask) : m_previous(GetGlobalOptionsData())
    {
        m_options.m_askBeforeDeleting = ask ? 1 : 0;
        SetGlobalOptionsData(&m_options);
    }
    ~AskBeforeDeleting() { SetGlobalOptionsData(m_previous); }

private:
    CGlobalOptionsData m_options;
    CGlobalOptionsData* m_previous;
};

// A session, a table of the type and a host on it.
struct DeleteFixture {
    explicit DeleteFixture(int tableType = tabletype::kNotes, BOOL calendar = FALSE)
    {
        host.manager = &session.item;
        table.m_nTableType = tableType;
        table.calendar = calendar;
        table.SetCommandHost(&host);
    }
    CItemObjMan& Items() { return session.item; }
    int DefaultFolder(int kind) { return Items().GetFolderTreeStorage().GetDefaultFolderUid(kind); }

    template <typename Item>
    Item Saved(const char16_t* name)
    {
        Item item;
        item.SetCurrentUser(u"DBA");
        item.SetUserOwner(u"DBA");
        item.AddUser(u"DBA");
        item.SetFolderUid(DefaultFolder(item.GetKind()));
        item.SetName(name);
        Save(item);
        return item;
    }
    void Save(CBaseObj& item)
    {
        if (CEventObj* event = item.AsEvent()) {
            EXPECT_EQ(Items().SaveEvent(*event, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
            return;
        }
        if (CTaskObj* task = item.AsTask()) {
            EXPECT_EQ(Items().SaveTask(*task, 0, 0), 0) << env.Log();
            return;
        }
        if (CNoteObj* note = item.AsNote()) {
            EXPECT_EQ(Items().SaveNote(*note, 0, 0), 0) << env.Log();
            return;
        }
        EXPECT_EQ(Items().SaveContact(*item.AsContact(), 0, 0), 0) << env.Log();
    }
    // A selected row of the item (of one occurrence when start is given).
    CBaseVisualItem* Row(const CBaseObj& item, DWORD flags = 0, const COleDateTime& start = COleDateTime())
    {
        auto* row = new CBaseVisualItem;
        row->TakeItemIdentity(item, nullptr);
        row->m_flags = flags;
        row->m_start = start;
        row->m_state = visualstate::kSelected;
        table.AddVisualItem(row);
        return row;
    }
    long long Query(const std::string& sql) { return QueryInt(Items().GetDbManager().GetConnection(), sql); }
    long long FolderOf(int uid)
    {
        return Query("SELECT UIDFOLDER FROM FOLDERCONTENT WHERE UID = " + std::to_string(uid));
    }
    bool Exists(int uid) { return Query("SELECT COUNT(*) FROM BASE WHERE UID = " + std::to_string(uid)) == 1; }
    std::vector<CString> BoxTexts()
    {
        std::vector<CString> texts;
        for (const MessageBoxRequest& box : env.Boxes().Boxes())
            texts.push_back(box.text);
        return texts;
    }
    std::unique_ptr<CBaseObj> Reload(const CBaseObj& item)
    {
        CNewObjContainer holder(item);
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        EXPECT_EQ(Items().GetItemForEdit(holder, load), 0);
        return std::unique_ptr<CBaseObj>(holder.Detach());
    }

    SessionEnvironment env;
    ItemManSession session{env};
    TestCommandHost host;
    TestTable table;
};

CEventObj DailyEvent(DeleteFixture& f, const COleDateTime& start, const COleDateTime& end = COleDateTime())
{
    CEventObj event;
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(f.DefaultFolder(itemkind::kEvent));
    event.SetName(u"Stand-up");
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    EXPECT_TRUE(event.SetTimes(FALSE, start, start + eventtest::Minutes(15), &zone, &zone, u"", u"", u"UTC", u"UTC"));
    eventtest::SetDaily(event, start, 1, end.m_dt != 0.0 ? recur::kHasEnd : 0, end);
    f.Save(event);
    return event;
}

// A daily event with its first three occurrences selected, and "this occurrence" with apply-to-all as
// the answer to the occurrence question.
CEventObj ThreeSelectedOccurrences(DeleteFixture& f, const COleDateTime& first)
{
    CEventObj event = DailyEvent(f, first);
    for (int day = 0; day < 3; ++day)
        f.Row(event, rowflag::kRecurring, first + eventtest::Days(day));
    f.host.answer = recurringanswer::kOccurrence;
    f.host.checkApplyToAll = TRUE;
    return event;
}

// How many of the three first occurrences are stored as exceptions that pass the test.
int CountStoredOccurrences(DeleteFixture& f, const CEventObj& event, const COleDateTime& first,
                           const std::function<bool(const CEventObj&, const CEventInstance&)>& test)
{
    const std::unique_ptr<CBaseObj> stored = f.Reload(event);
    int count = 0;
    for (int day = 0; day < 3; ++day)
        if (const CEventInstance* exception = stored->AsEvent()->FindException(first + eventtest::Days(day)))
            count += test(*stored->AsEvent(), *exception) ? 1 : 0;
    return count;
}

} // namespace

TEST(TableDelete, TheQuestionDependsOnTheRowsAndTheTable)
{
    const struct {
        int tableType;
        int rows;
        bool locked;
        bool ask;
        const char16_t* box; // null: no box
        bool deleted;
    } cases[] = {
        {tabletype::kNotes, 1, false, true, u"Are you sure you want to delete the selected item?", true},
        {tabletype::kNotes, 2, false, true, u"Are you sure you want to delete these 2 items?", true},
        {tabletype::kNotes, 1, true, true, u"The item is locked.", false},
        {tabletype::kNotes, 1, false, false, nullptr, true},
        {tabletype::kDeletedItems, 2, false, false, u"Are you sure you want to permanently delete these 2 items?", true},
        {tabletype::kDeletedItems, 1, true, true, u"Are you sure you want to permanently delete the selected item?",
         true},
    };
    for (const auto& c : cases) {
        AskBeforeDeleting option(c.ask);
        DeleteFixture f(c.tableType);
        std::vector<CNoteObj> notes;
        for (int i = 0; i < c.rows; ++i)
            notes.push_back(f.Saved<CNoteObj>(u"Note"));
        for (CNoteObj& note : notes)
            f.Row(note, c.locked ? rowflag::kLocked : 0);
        f.env.Boxes().QueueReply(IDYES);
        f.table.OnDeleteItems();
        const std::vector<CString> boxes = f.BoxTexts();
        if (c.box == nullptr) {
            EXPECT_TRUE(boxes.empty()) << c.tableType << " " << c.rows;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.tableType << " " << c.rows << f.env.Log();
            EXPECT_EQ(boxes[0], CString(c.box));
        }
        for (CNoteObj& note : notes) {
            const bool gone = c.tableType == tabletype::kDeletedItems ? !f.Exists(note.GetUid())
                                                                       : f.FolderOf(note.GetUid()) != note.GetFolderUid();
            EXPECT_EQ(gone, c.deleted) << c.tableType << " " << c.rows << f.env.Log();
        }
    }
}

TEST(TableDelete, NoOrCancelDeletesNothing)
{
    for (int reply : {IDNO, IDCANCEL}) {
        DeleteFixture f;
        CNoteObj note = f.Saved<CNoteObj>(u"Keep me");
        f.Row(note);
        f.env.Boxes().QueueReply(reply);
        f.table.OnDeleteItems();
        EXPECT_EQ(f.FolderOf(note.GetUid()), note.GetFolderUid());
        EXPECT_TRUE(f.Items().GetUndoList().IsEmpty());
    }
}

// Items of every kind go into the deleted items as one "Delete" step, which undo takes back.
TEST(TableDelete, DeletingIsOneStepThatUndoTakesBack)
{
    AskBeforeDeleting option(false);
    DeleteFixture f(tabletype::kSearch);
    CNoteObj note = f.Saved<CNoteObj>(u"Note");
    CContactObj contact = f.Saved<CContactObj>(u"Contact");
    CTaskObj task = f.Saved<CTaskObj>(u"Task");
    const std::vector<const CBaseObj*> items{&note, &contact, &task};
    for (const CBaseObj* item : items)
        f.Row(*item);
    f.table.OnDeleteItems();
    const CEditActionManager& undo = f.Items().GetUndoList();
    ASSERT_EQ(undo.GetCount(), 1);
    EXPECT_EQ(undo.GetActionName(), CString(u"Delete"));
    EXPECT_EQ(undo.GetHead()->m_entries.size(), 3u);
    EXPECT_EQ(f.host.broadcasts, 1);
    EXPECT_EQ(f.host.announced.size(), 3u);
    for (const CBaseObj* item : items)
        EXPECT_NE(f.FolderOf(item->GetUid()), item->GetFolderUid()) << item->GetKind();

    CItemRefreshList changed;
    EXPECT_EQ(f.Items().UndoLastAction(TRUE, changed), 0) << f.env.Log();
    for (const CBaseObj* item : items)
        EXPECT_EQ(f.FolderOf(item->GetUid()), item->GetFolderUid()) << item->GetKind();
    EXPECT_TRUE(f.BoxTexts().empty());
}

// Shift (or the deleted items table) deletes for good, and nothing before it can be undone any more.
TEST(TableDelete, DeletingForGoodEmptiesBothUndoLists)
{
    AskBeforeDeleting option(false);
    DeleteFixture f(tabletype::kNotes);
    CNoteObj first = f.Saved<CNoteObj>(u"First");
    CNoteObj second = f.Saved<CNoteObj>(u"Second");
    CBaseVisualItem* firstRow = f.Row(first);
    f.table.OnDeleteItems();
    firstRow->m_state = 0;
    f.Row(second);
    f.table.OnDeleteItems();
    CItemRefreshList changed;
    ASSERT_EQ(f.Items().UndoLastAction(TRUE, changed), 0);
    ASSERT_EQ(f.Items().GetUndoList().GetCount(), 1);
    ASSERT_EQ(f.Items().GetRedoList().GetCount(), 1);

    // The view shows the restored item afresh.
    f.table.DeleteAllVisualItems();
    f.Row(*f.Reload(second));
    f.table.m_nTableType = tabletype::kDeletedItems;
    f.env.Boxes().QueueReply(IDYES);
    f.table.OnDeleteItems();
    EXPECT_FALSE(f.Exists(second.GetUid())) << f.env.Log();
    EXPECT_TRUE(f.Exists(first.GetUid()));
    EXPECT_TRUE(f.Items().GetUndoList().IsEmpty());
    EXPECT_TRUE(f.Items().GetRedoList().IsEmpty());
}

// An item somebody else removed meanwhile only leaves the table: no message, no step.
TEST(TableDelete, AnItemGoneMeanwhileLeavesSilently)
{
    AskBeforeDeleting option(false);
    DeleteFixture f;
    CNoteObj note = f.Saved<CNoteObj>(u"Gone");
    f.Row(note);
    CNewObjContainer holder(note);
    ASSERT_EQ(f.Items().DeleteItem(holder), 0);
    f.table.OnDeleteItems();
    EXPECT_TRUE(f.BoxTexts().empty()) << f.env.Log();
    EXPECT_EQ(f.host.announced, std::vector<int>{note.GetUid()});
    EXPECT_TRUE(f.Items().GetUndoList().IsEmpty());
}

// Three occurrences of one event in a calendar, "this occurrence" with apply-to-all: one question, one
// save of the event, one entry; undo brings the occurrences back.
TEST(TableDelete, OccurrencesOfOneEventGoInOneSaveAndOneEntry)
{
    AskBeforeDeleting option(true);
    DeleteFixture f(tabletype::kMultiDay, TRUE);
    const COleDateTime monday(2026, 3, 2, 9, 0, 0);
    CEventObj event = ThreeSelectedOccurrences(f, monday);
    f.env.Boxes().QueueReply(IDYES);
    f.table.OnDeleteItems();
    EXPECT_EQ(f.BoxTexts(), std::vector<CString>{CString(u"Are you sure you want to delete these 3 items?")});
    EXPECT_EQ(f.host.asked, std::vector<int>{itemkind::kEvent});
    EXPECT_EQ(f.host.offered, std::vector<bool>{true});
    ASSERT_TRUE(f.Exists(event.GetUid()));
    const auto deletedOccurrences = [&] {
        return CountStoredOccurrences(f, event, monday,
                                      [](const CEventObj&, const CEventInstance& exception) { return exception.IsDeleted(); });
    };
    EXPECT_EQ(deletedOccurrences(), 3) << f.env.Log();
    const CEditActionManager& undo = f.Items().GetUndoList();
    ASSERT_EQ(undo.GetCount(), 1);
    ASSERT_EQ(undo.GetHead()->m_entries.size(), 1u);
    EXPECT_EQ(undo.GetHead()->m_entries[0].m_code, editcode::kChanged);

    CItemRefreshList changed;
    EXPECT_EQ(f.Items().UndoLastAction(TRUE, changed), 0) << f.env.Log();
    EXPECT_EQ(deletedOccurrences(), 0) << f.env.Log();
}

// Deleting the last remaining occurrences deletes the series.
TEST(TableDelete, TheLastOccurrencesTakeTheSeries)
{
    AskBeforeDeleting option(false);
    DeleteFixture f(tabletype::kMultiDay, TRUE);
    const COleDateTime monday(2026, 3, 2, 9, 0, 0);
    CEventObj event = DailyEvent(f, monday, monday + eventtest::Days(1));
    f.Row(event, rowflag::kRecurring, monday);
    f.Row(event, rowflag::kRecurring, monday + eventtest::Days(1));
    f.host.answer = recurringanswer::kOccurrence;
    f.host.checkApplyToAll = TRUE;
    f.table.OnDeleteItems();
    EXPECT_NE(f.FolderOf(event.GetUid()), event.GetFolderUid()) << f.env.Log();
    const CEditActionManager& undo = f.Items().GetUndoList();
    ASSERT_EQ(undo.GetCount(), 1);
    ASSERT_EQ(undo.GetHead()->m_entries.size(), 1u);
    EXPECT_EQ(undo.GetHead()->m_entries[0].m_code, editcode::kDeleted) << f.env.Log();
}

// With "ask before deleting" off nothing asks, but a recurring event in a calendar still gets the
// occurrence question, and a list asks about a recurring event's series; "No" keeps it.
TEST(TableDelete, RecurringRowsAreAskedAboutEvenWithoutTheQuestion)
{
    AskBeforeDeleting option(false);
    {
        DeleteFixture f(tabletype::kMultiDay, TRUE);
        const COleDateTime monday(2026, 3, 2, 9, 0, 0);
        CEventObj event = DailyEvent(f, monday);
        f.Row(event, rowflag::kRecurring, monday);
        f.host.answer = recurringanswer::kCancel;
        f.table.OnDeleteItems();
        EXPECT_TRUE(f.BoxTexts().empty());
        EXPECT_EQ(f.host.asked, std::vector<int>{itemkind::kEvent});
        EXPECT_EQ(f.host.offered, std::vector<bool>{false});
        EXPECT_EQ(f.FolderOf(event.GetUid()), event.GetFolderUid());
    }
    {
        DeleteFixture f(tabletype::kEvents);
        const COleDateTime monday(2026, 3, 2, 9, 0, 0);
        CEventObj first = DailyEvent(f, monday);
        CEventObj second = DailyEvent(f, monday);
        f.Row(first, rowflag::kRecurring);
        f.Row(second, rowflag::kRecurring);
        f.host.simpleAnswer = IDNO;
        f.table.OnDeleteItems();
        EXPECT_EQ(f.host.asked, (std::vector<int>{0, 0}));
        EXPECT_EQ(f.host.offered, (std::vector<bool>{true, true}));
        EXPECT_EQ(f.FolderOf(first.GetUid()), first.GetFolderUid());
        EXPECT_TRUE(f.Items().GetUndoList().IsEmpty());
    }
}

// Rows of two different series, the question answered once with "apply to all" ticked: it is not asked
// again for the second series, in a calendar (the occurrence question) or a list (the simple one), and
// both series take the answer.
TEST(TableDelete, ApplyToAllAsksOnceForTheRowsOfSeveralSeries)
{
    AskBeforeDeleting option(false);
    for (const bool calendar : {true, false}) {
        SCOPED_TRACE(calendar ? "calendar" : "list");
        DeleteFixture f(calendar ? tabletype::kMultiDay : tabletype::kEvents, calendar ? TRUE : FALSE);
        const COleDateTime monday(2026, 3, 2, 9, 0, 0);
        CEventObj first = DailyEvent(f, monday);
        CEventObj second = DailyEvent(f, monday + eventtest::Minutes(60));
        f.Row(first, rowflag::kRecurring, calendar ? monday : COleDateTime());
        f.Row(second, rowflag::kRecurring, calendar ? monday + eventtest::Minutes(60) : COleDateTime());
        f.host.answer = recurringanswer::kSeries;
        f.host.simpleAnswer = IDYES;
        f.host.checkApplyToAll = TRUE;
        f.table.OnDeleteItems();
        EXPECT_EQ(f.host.asked.size(), 1u) << "asked once, not once per row";
        EXPECT_EQ(f.host.offered, std::vector<bool>{true});
        EXPECT_NE(f.FolderOf(first.GetUid()), first.GetFolderUid()) << f.env.Log();
        EXPECT_NE(f.FolderOf(second.GetUid()), second.GetFolderUid()) << f.env.Log();
    }
}

// A locked row among others is refused and reported once; the others go.
TEST(TableDelete, ALockedRowIsRefusedAndReportedOnce)
{
    AskBeforeDeleting option(false);
    DeleteFixture f;
    CNoteObj locked = f.Saved<CNoteObj>(u"Locked");
    CNoteObj free = f.Saved<CNoteObj>(u"Free");
    f.Row(locked, rowflag::kLocked);
    f.Row(free);
    EXPECT_EQ(f.table.GetCommandHost(), &f.host);
    f.table.OnDeleteItems();
    EXPECT_EQ(f.FolderOf(locked.GetUid()), locked.GetFolderUid());
    EXPECT_NE(f.FolderOf(free.GetUid()), free.GetFolderUid());
    ASSERT_EQ(f.BoxTexts().size(), 1u) << f.env.Log();
    ASSERT_EQ(f.Items().GetUndoList().GetCount(), 1);
    EXPECT_EQ(f.Items().GetUndoList().GetHead()->m_entries.size(), 1u);
}

// One occurrence of a recurring task: the stored task becomes that occurrence and goes into the deleted
// items, the rest of the series goes on as a new task; undo brings the first back and removes the second.
TEST(TableDelete, ATaskOccurrenceSplitsOffTheRestOfTheSeries)
{
    AskBeforeDeleting option(false);
    DeleteFixture f(tabletype::kTasks);
    const COleDateTime due(2026, 3, 2, 0, 0, 0);
    CTaskObj task;
    task.SetCurrentUser(u"DBA");
    task.SetUserOwner(u"DBA");
    task.AddUser(u"DBA");
    task.SetFolderUid(f.DefaultFolder(itemkind::kTask));
    task.SetName(u"Water the plants");
    task.SetDueDate(due);
    task.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 1, 0, 0, due, COleDateTime());
    f.Save(task);
    f.Row(task, rowflag::kRecurring, due);
    f.host.answer = recurringanswer::kOccurrence;
    f.table.OnDeleteItems();
    EXPECT_EQ(f.host.asked, std::vector<int>{itemkind::kTask});
    EXPECT_NE(f.FolderOf(task.GetUid()), task.GetFolderUid()) << f.env.Log();
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM TASKS"), 2);
    const CEditActionManager& undo = f.Items().GetUndoList();
    ASSERT_EQ(undo.GetCount(), 1);
    ASSERT_EQ(undo.GetHead()->m_entries.size(), 2u);
    EXPECT_EQ(undo.GetHead()->m_entries[0].m_code, editcode::kDeleted) << f.env.Log();
    EXPECT_EQ(undo.GetHead()->m_entries[1].m_code, editcode::kCreated);
    const int added = undo.GetHead()->m_entries[1].GetItemUid();
    ASSERT_NE(added, task.GetUid());

    CItemRefreshList changed;
    EXPECT_EQ(f.Items().UndoLastAction(TRUE, changed), 0) << f.env.Log();
    EXPECT_EQ(f.FolderOf(task.GetUid()), task.GetFolderUid());
    EXPECT_FALSE(f.Exists(added));
}

// The rows of a note, a contact, a task and two occurrences of an event go in one transaction: with any
// of its statements failed nothing is deleted, no step is recorded, nothing is announced, the rows are
// as they were and the failure is reported; the run that gets through deletes all and records one step.
TEST(TableDelete, AFailureAnywhereDeletesNothing)
{
    AskBeforeDeleting option(false);
    DeleteFixture f(tabletype::kMultiDay, TRUE);
    const COleDateTime monday(2026, 3, 2, 9, 0, 0);
    CNoteObj note = f.Saved<CNoteObj>(u"Note");
    CContactObj contact = f.Saved<CContactObj>(u"Contact");
    CTaskObj task = f.Saved<CTaskObj>(u"Task");
    f.Row(note);
    f.Row(contact);
    f.Row(task);
    CEventObj event = ThreeSelectedOccurrences(f, monday);
    const auto memory = [&] {
        std::string text = "broadcasts " + std::to_string(f.host.broadcasts) + " undo " +
                           std::to_string(f.Items().GetUndoList().GetCount()) + " redo " +
                           std::to_string(f.Items().GetRedoList().GetCount()) + "\n";
        for (int i = 0; i < f.table.GetVisualItemCount(); ++i)
            text += std::to_string(f.table.GetVisualItem(i)->m_state) + " ";
        return text;
    };
    size_t boxesSeen = 0;
    const auto reported = [&](HRESULT hr) {
        const bool shown = f.BoxTexts().size() > boxesSeen;
        boxesSeen = f.BoxTexts().size();
        return hr != 0 && shown;
    };
    const auto run = [&] {
        CTableDeleteRequest request;
        f.table.GetSelectedObjects(request.rows, kAnyItemKind, TRUE);
        request.ask = TRUE;
        return f.table.DeleteItems(request);
    };
    EXPECT_GT(faultloop::RunFaultLoop(f.Items().GetDbManager().GetConnection(), "delete of five rows", run, memory,
                                      reported),
              0)
        << f.env.Log();
    EXPECT_EQ(f.host.broadcasts, 1);
    const CEditActionManager& undo = f.Items().GetUndoList();
    ASSERT_EQ(undo.GetCount(), 1);
    EXPECT_EQ(undo.GetHead()->m_entries.size(), 4u);
    for (const CBaseObj* item : std::initializer_list<const CBaseObj*>{&note, &contact, &task})
        EXPECT_NE(f.FolderOf(item->GetUid()), item->GetFolderUid()) << item->GetKind();
    const auto deleted = [](const CEventObj&, const CEventInstance& exception) { return exception.IsDeleted(); };
    EXPECT_EQ(CountStoredOccurrences(f, event, monday, deleted), 3);
}

// Lock takes only the unlocked rows, as one "Editing" step that undo takes back; unlock the locked ones.
TEST(TableChange, LockingTakesOnlyTheUnlockedItems)
{
    DeleteFixture f;
    CNoteObj locked = f.Saved<CNoteObj>(u"Locked");
    locked.SetStateFlags(itemstate::kLocked);
    f.Save(locked);
    CNoteObj open = f.Saved<CNoteObj>(u"Open");
    f.Row(*f.Reload(locked), rowflag::kLocked);
    f.Row(open);
    const auto isLocked = [&](const CNoteObj& note) { return f.Reload(note)->HasStateFlags(itemstate::kLocked); };
    ASSERT_TRUE(isLocked(locked));

    f.table.OnLockItem(TRUE);
    EXPECT_TRUE(isLocked(open)) << f.env.Log();
    const CEditActionManager& undo = f.Items().GetUndoList();
    ASSERT_EQ(undo.GetCount(), 1);
    EXPECT_EQ(undo.GetActionName(), CString(u"Editing"));
    ASSERT_EQ(undo.GetHead()->m_entries.size(), 1u);
    EXPECT_EQ(undo.GetHead()->m_entries[0].GetItemUid(), open.GetUid());
    EXPECT_EQ(f.host.announced, std::vector<int>{open.GetUid()});

    CItemRefreshList changed;
    EXPECT_EQ(f.Items().UndoLastAction(TRUE, changed), 0) << f.env.Log();
    EXPECT_FALSE(isLocked(open));
    EXPECT_TRUE(isLocked(locked));

    f.table.DeleteAllVisualItems();
    f.Row(*f.Reload(locked), rowflag::kLocked);
    f.Row(*f.Reload(open));
    f.table.OnLockItem(FALSE);
    EXPECT_FALSE(isLocked(locked)) << f.env.Log();
    EXPECT_FALSE(isLocked(open));
    EXPECT_TRUE(f.BoxTexts().empty());
}

// "Busy" changes only the events that are not busy yet; undo gives them their old value back.
TEST(TableChange, ShowTimeAsChangesOnlyTheDifferingEvents)
{
    DeleteFixture f(tabletype::kEvents);
    const COleDateTime monday(2026, 3, 2, 9, 0, 0);
    CEventObj busy = DailyEvent(f, monday);
    busy.ClearRecurrence();
    busy.SetShowTimeAs(3);
    f.Save(busy);
    CEventObj free = DailyEvent(f, monday);
    free.ClearRecurrence();
    free.SetShowTimeAs(1);
    f.Save(free);
    f.Row(*f.Reload(busy));
    f.Row(*f.Reload(free));
    f.table.OnShowTimeAs(cmd::kShowAsBusy);
    const auto showTimeAs = [&](const CEventObj& event) { return f.Reload(event)->AsEvent()->GetShowTimeAs(); };
    EXPECT_EQ(showTimeAs(free), 3) << f.env.Log();
    const CEditActionManager& undo = f.Items().GetUndoList();
    ASSERT_EQ(undo.GetCount(), 1);
    ASSERT_EQ(undo.GetHead()->m_entries.size(), 1u);
    EXPECT_EQ(undo.GetHead()->m_entries[0].GetItemUid(), free.GetUid());
    CItemRefreshList changed;
    EXPECT_EQ(f.Items().UndoLastAction(TRUE, changed), 0) << f.env.Log();
    EXPECT_EQ(showTimeAs(free), 1);
    EXPECT_EQ(showTimeAs(busy), 3);
}

// Three occurrences of one event in a calendar, "this occurrence" with apply-to-all: one question, one
// entry, three stored exceptions; undo returns them to the series.
TEST(TableChange, ShowTimeAsOnOccurrencesIsOneSaveAndOneEntry)
{
    DeleteFixture f(tabletype::kMultiDay, TRUE);
    const COleDateTime monday(2026, 3, 2, 9, 0, 0);
    CEventObj event = ThreeSelectedOccurrences(f, monday);
    f.table.OnShowTimeAs(cmd::kShowAsOutOfOffice);
    EXPECT_EQ(f.host.asked, std::vector<int>{itemkind::kEvent});
    const auto outOfOffice = [&] {
        return CountStoredOccurrences(f, event, monday, [](const CEventObj& stored, const CEventInstance& exception) {
            return stored.GetOccurrenceShowTimeAs(&exception) == 4;
        });
    };
    EXPECT_EQ(outOfOffice(), 3) << f.env.Log();
    EXPECT_EQ(f.Reload(event)->AsEvent()->GetShowTimeAs(), event.GetShowTimeAs());
    const CEditActionManager& undo = f.Items().GetUndoList();
    ASSERT_EQ(undo.GetCount(), 1);
    ASSERT_EQ(undo.GetHead()->m_entries.size(), 1u);
    CItemRefreshList changed;
    EXPECT_EQ(f.Items().UndoLastAction(TRUE, changed), 0) << f.env.Log();
    EXPECT_EQ(outOfOffice(), 0) << f.env.Log();
}

// The categories dialog: cancelled, nothing is saved, recorded or announced; after OK only the items it
// changed are saved, as one step.
TEST(TableChange, CategoriesSaveOnlyWhatTheDialogChanged)
{
    for (const int reply : {IDCANCEL, IDOK}) {
        DeleteFixture f;
        CNoteObj first = f.Saved<CNoteObj>(u"First");
        CNoteObj second = f.Saved<CNoteObj>(u"Second");
        f.Row(first);
        f.Row(second);
        f.host.categoriesReply = reply;
        f.table.OnCategories();
        EXPECT_EQ(f.host.categoriesShown, 2) << reply;
        const FILETIME before = first.GetModified();
        const FILETIME after = f.Reload(first)->GetModified();
        const bool saved = before.dwLowDateTime != after.dwLowDateTime || before.dwHighDateTime != after.dwHighDateTime;
        EXPECT_EQ(saved, reply == IDOK) << f.env.Log();
        EXPECT_EQ(f.host.broadcasts, reply == IDOK ? 1 : 0);
        EXPECT_EQ(f.Items().GetUndoList().GetCount(), reply == IDOK ? 1 : 0);
        if (reply == IDOK) {
            ASSERT_EQ(f.Items().GetUndoList().GetHead()->m_entries.size(), 1u);
            EXPECT_EQ(f.host.announced, std::vector<int>{first.GetUid()});
        }
    }
}

namespace {

CTaskObj SavedTask(DeleteFixture& f, const char16_t* name, const COleDateTime& due, bool recurring)
{
    CTaskObj task;
    task.SetCurrentUser(u"DBA");
    task.SetUserOwner(u"DBA");
    task.AddUser(u"DBA");
    task.SetFolderUid(f.DefaultFolder(itemkind::kTask));
    task.SetName(name);
    task.SetDueDate(due);
    if (recurring)
        task.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 1, 0, 0, due, COleDateTime());
    f.Save(task);
    return task;
}

bool IsCompleted(DeleteFixture& f, const CTaskObj& task) { return f.Reload(task)->AsTask()->IsCompleted(); }

} // namespace

// Mark complete takes the open tasks only (the completion box toggles every task), as one "Editing" step
// that undo takes back; locked rows are refused.
TEST(TableChange, MarkCompleteTakesTheOpenTasks)
{
    DeleteFixture f(tabletype::kTasks);
    const COleDateTime due(2026, 3, 2, 0, 0, 0);
    CTaskObj open = SavedTask(f, u"Open", due, false);
    CTaskObj done = SavedTask(f, u"Done", due, false);
    done.MarkCompleted(due);
    f.Save(done);
    CTaskObj locked = SavedTask(f, u"Locked", due, false);
    f.Row(open);
    f.Row(*f.Reload(done), rowflag::kTaskCompleted);
    f.Row(locked, rowflag::kLocked);
    f.table.OnMarkComplete();
    EXPECT_TRUE(IsCompleted(f, open)) << f.env.Log();
    EXPECT_TRUE(IsCompleted(f, done));
    EXPECT_FALSE(IsCompleted(f, locked));
    // Three rows: the general text of several items.
    EXPECT_EQ(f.BoxTexts(), std::vector<CString>{CString(u"Some items have not been modified.")});
    const CEditActionManager& undo = f.Items().GetUndoList();
    ASSERT_EQ(undo.GetCount(), 1);
    EXPECT_EQ(undo.GetActionName(), CString(u"Editing"));
    ASSERT_EQ(undo.GetHead()->m_entries.size(), 1u);
    EXPECT_EQ(undo.GetHead()->m_entries[0].GetItemUid(), open.GetUid());
    EXPECT_EQ(f.host.announced, std::vector<int>{open.GetUid()});

    CItemRefreshList changed;
    EXPECT_EQ(f.Items().UndoLastAction(TRUE, changed), 0) << f.env.Log();
    EXPECT_FALSE(IsCompleted(f, open));

    // The completion box toggles: the completed task opens again.
    f.table.DeleteAllVisualItems();
    CVisualItemList rows(true);
    f.Row(*f.Reload(done), rowflag::kTaskCompleted);
    f.table.GetSelectedObjects(rows, itemkind::kTask, FALSE);
    EXPECT_EQ(f.table.CompleteTasks(TRUE, rows), 0);
    EXPECT_FALSE(IsCompleted(f, done)) << f.env.Log();
}

// A recurring task: the stored task becomes the completed occurrence and the series goes on as a new task
// in the same save; undo deletes the new task and opens the first again.
TEST(TableChange, MarkCompleteSplitsARecurringTask)
{
    DeleteFixture f(tabletype::kTasks);
    const COleDateTime due(2026, 3, 2, 0, 0, 0);
    CTaskObj task = SavedTask(f, u"Water the plants", due, true);
    f.Row(task, rowflag::kRecurring);
    f.table.OnMarkComplete();
    EXPECT_TRUE(IsCompleted(f, task)) << f.env.Log();
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM TASKS"), 2);
    const CEditActionManager& undo = f.Items().GetUndoList();
    ASSERT_EQ(undo.GetCount(), 1);
    ASSERT_EQ(undo.GetHead()->m_entries.size(), 2u);
    EXPECT_EQ(undo.GetHead()->m_entries[0].m_code, editcode::kChanged);
    EXPECT_EQ(undo.GetHead()->m_entries[1].m_code, editcode::kCreated);
    const int series = undo.GetHead()->m_entries[1].GetItemUid();
    ASSERT_NE(series, task.GetUid());
    EXPECT_EQ(f.host.announced, (std::vector<int>{task.GetUid(), series}));
    CTaskObj continuing(series);
    continuing.SetCurrentUser(u"DBA");
    const std::unique_ptr<CBaseObj> rest = f.Reload(continuing);
    EXPECT_FALSE(rest->AsTask()->IsCompleted());
    EXPECT_GT(rest->AsTask()->GetDueDate(), due);

    CItemRefreshList changed;
    EXPECT_EQ(f.Items().UndoLastAction(TRUE, changed), 0) << f.env.Log();
    EXPECT_FALSE(IsCompleted(f, task));
    EXPECT_FALSE(f.Exists(series));
}

// With "delete completed tasks" the completed task goes into the deleted items, recorded as changed and
// deleted (code 5): undo brings it back, open, into its folder.
TEST(TableChange, ACompletedTaskThatDeletesItselfComesBackOnUndo)
{
    DeleteFixture f(tabletype::kTasks);
    CTaskObj task = SavedTask(f, u"Throw away", COleDateTime(2026, 3, 2, 0, 0, 0), false);
    task.SetStateFlags(itemstate::kTaskDeleteCompleted);
    f.Save(task);
    f.Row(task);
    f.table.OnMarkComplete();
    EXPECT_NE(f.FolderOf(task.GetUid()), task.GetFolderUid()) << f.env.Log();
    const CEditActionManager& undo = f.Items().GetUndoList();
    ASSERT_EQ(undo.GetCount(), 1);
    ASSERT_EQ(undo.GetHead()->m_entries.size(), 1u);
    EXPECT_EQ(undo.GetHead()->m_entries[0].m_code, editcode::kChangedDeleted);

    CItemRefreshList changed;
    EXPECT_EQ(f.Items().UndoLastAction(TRUE, changed), 0) << f.env.Log();
    EXPECT_EQ(f.FolderOf(task.GetUid()), task.GetFolderUid());
    EXPECT_FALSE(IsCompleted(f, task));
}

// Re-activating a snoozed reminder ends the snooze without an undo step; it beeps when the reminder was
// still to show again later, not when that time has passed; a reminder that is off only beeps.
TEST(TableChange, ReactivatingAReminderEndsTheSnooze)
{
    eventtest::ScopedClock clock(2030, 3, 12, 9, 50);
    const struct {
        bool on;
        COleDateTime showsAgain;
        bool beeps;
        bool snoozedAfter;
    } cases[] = {
        {true, COleDateTime(2030, 3, 12, 9, 45, 0), false, false},
        {true, COleDateTime(2030, 3, 12, 9, 55, 0), true, false},
        {false, COleDateTime(2030, 3, 12, 9, 45, 0), true, false},
    };
    for (const auto& c : cases) {
        DeleteFixture f(tabletype::kReminders);
        const COleDateTime start(2030, 3, 12, 10, 0, 0);
        CEventObj event = DailyEvent(f, start);
        event.ClearRecurrence();
        CReminderSpanArray spans;
        spans.Add(eventtest::Minutes(15));
        event.SetReminder(c.on ? TRUE : FALSE, &spans);
        f.Save(event);
        if (c.on) {
            event.SetReminderState(c.showsAgain, start, eventtest::Minutes(5), COleDateTime(2030, 3, 12, 9, 45, 0),
                                   TRUE);
            ASSERT_EQ(f.Items().GetDbManager().SaveReminderState(event), 0) << f.env.Log();
            ASSERT_TRUE(f.Reload(event)->AsEvent()->IsSnoozed());
        }
        f.Row(*f.Reload(event), rowflag::kReminder | rowflag::kReminderSnoozed, start);
        f.table.OnReactivateReminder();
        EXPECT_EQ(bool(f.Reload(event)->AsEvent()->IsSnoozed()), c.snoozedAfter) << f.env.Log();
        EXPECT_EQ(f.env.Boxes().Beeps().size(), c.beeps ? 1u : 0u) << c.on;
        EXPECT_EQ(f.host.broadcasts, c.on ? 1 : 0);
        EXPECT_TRUE(f.Items().GetUndoList().IsEmpty());
    }
}

namespace {

// The enabled state (and check mark) a menu would show for the command.
struct RecordedUi : CCmdUI {
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int check) override { checked = check; }
    BOOL enabled = -1;
    int checked = -1;
};

BOOL Enabled(CBaseTable& table, UINT id)
{
    RecordedUi ui;
    ui.m_nID = id;
    EXPECT_TRUE(table.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return ui.enabled;
}

// Keyboard state with Shift held (or not) for the length of a scope.
class HeldShift {
public:
    explicit HeldShift(bool held)
    {
        BYTE state[256] = {};
        if (held)
            state[VK_SHIFT] = 0x80;
        SetKeyboardState(state);
    }
    ~HeldShift()
    {
        BYTE none[256] = {};
        SetKeyboardState(none);
    }
};

} // namespace

// When each item command is enabled: the selection, the table type, an open in-place editor, a row in a
// read-only folder, the reminder mark and whose items the view shows.
TEST(TableCommands, EachCommandIsEnabledByItsRule)
{
    using namespace tablecommand;
    DeleteFixture f(tabletype::kNotes);
    CNoteObj note = f.Saved<CNoteObj>(u"Note");
    for (UINT id : {cmd::kOpenItem, cmd::kDeleteItem, cmd::kLockItem, cmd::kUnlockItem, cmd::kMarkComplete, cmd::kCategories, cmd::kShowAsBusy, cmd::kReactivateReminder})
        EXPECT_FALSE(Enabled(f.table, id)) << "nothing selected: " << id;
    CBaseVisualItem* row = f.Row(note);
    for (UINT id : {cmd::kOpenItem, cmd::kDeleteItem, cmd::kLockItem, cmd::kUnlockItem, cmd::kMarkComplete, cmd::kCategories})
        EXPECT_TRUE(Enabled(f.table, id)) << id;
    EXPECT_FALSE(Enabled(f.table, cmd::kShowAsBusy)) << "one row that is no event";
    EXPECT_FALSE(Enabled(f.table, cmd::kReactivateReminder)) << "no reminder mark";

    row->m_flags = rowflag::kReadOnlyFolder;
    EXPECT_FALSE(Enabled(f.table, cmd::kDeleteItem));
    EXPECT_FALSE(Enabled(f.table, cmd::kCategories));
    EXPECT_TRUE(Enabled(f.table, cmd::kLockItem));
    row->m_flags = rowflag::kReminder;
    EXPECT_TRUE(Enabled(f.table, cmd::kReactivateReminder));
    f.table.user = u"SOMEONE";
    EXPECT_FALSE(Enabled(f.table, cmd::kReactivateReminder)) << "only for the view's own user";
    f.table.user = u"DBA";

    f.table.editing = TRUE;
    for (UINT id : {cmd::kDeleteItem, cmd::kLockItem, cmd::kMarkComplete, cmd::kCategories})
        EXPECT_FALSE(Enabled(f.table, id)) << "in-place edit: " << id;
    EXPECT_TRUE(Enabled(f.table, cmd::kOpenItem));
    f.table.editing = FALSE;

    f.table.m_nTableType = tabletype::kDeletedItems;
    EXPECT_FALSE(Enabled(f.table, cmd::kMarkComplete));
    EXPECT_FALSE(Enabled(f.table, cmd::kCategories));
    EXPECT_TRUE(Enabled(f.table, cmd::kDeleteItem));

    // Commands that are not the table's go on to the window's own map.
    RecordedUi other;
    EXPECT_FALSE(f.table.OnCmdMsg(cmd::kEditUndo, CN_UPDATE_COMMAND_UI, &other, nullptr));
    // A command asked for while disabled does nothing.
    f.table.m_nTableType = tabletype::kNotes;
    row->m_state = 0;
    EXPECT_TRUE(f.table.OnCmdMsg(cmd::kLockItem, CN_COMMAND, nullptr, nullptr));
    row->m_state = visualstate::kSelected;
    EXPECT_TRUE(f.table.OnCmdMsg(cmd::kLockItem, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(f.Reload(note)->HasStateFlags(itemstate::kLocked)) << f.env.Log();
    EXPECT_EQ(f.Items().GetUndoList().GetCount(), 1);
}

// The Delete key on the table's window deletes the selection (asking first); without a selection nothing.
TEST(TableCommands, TheDeleteKeyDeletesTheSelection)
{
    AskBeforeDeleting option(true);
    DeleteFixture f(tabletype::kNotes);
    tabletest::CTableHost window;
    ASSERT_TRUE(f.table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200},
                                 window.Wnd(), 1));
    CNoteObj note = f.Saved<CNoteObj>(u"Note");
    CBaseVisualItem* row = f.Row(note);
    row->m_state = 0;
    f.table.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_TRUE(f.BoxTexts().empty());
    row->m_state = visualstate::kSelected;
    f.env.Boxes().QueueReply(IDYES);
    f.table.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(f.BoxTexts(), std::vector<CString>{CString(u"Are you sure you want to delete the selected item?")});
    EXPECT_NE(f.FolderOf(note.GetUid()), note.GetFolderUid()) << f.env.Log();
    f.table.DestroyWindow();
}

// Open takes the occurrence of a recurring event in a calendar and in the reminders table, the series
// with Shift held and in lists; a deleted item opens read-only; nothing selected beeps.
TEST(TableCommands, OpenTakesTheOccurrenceOrTheSeries)
{
    const struct {
        int tableType;
        BOOL calendar;
        bool shift;
        BOOL occurrence;
    } cases[] = {
        {tabletype::kMultiDay, TRUE, false, TRUE},
        {tabletype::kMultiDay, TRUE, true, FALSE},
        {tabletype::kReminders, FALSE, false, TRUE},
        {tabletype::kEvents, FALSE, false, FALSE},
    };
    for (const auto& c : cases) {
        DeleteFixture f(c.tableType, c.calendar);
        const COleDateTime monday(2026, 3, 2, 9, 0, 0);
        CEventObj event = DailyEvent(f, monday);
        f.Row(event, rowflag::kRecurring, monday + eventtest::Days(1));
        {
            HeldShift shift(c.shift);
            f.table.OnOpenItem();
        }
        ASSERT_NE(f.host.opened, nullptr) << c.tableType << f.env.Log();
        EXPECT_EQ(f.host.opened->GetUid(), event.GetUid());
        EXPECT_EQ(f.host.openedOccurrence, c.occurrence) << c.tableType << " " << c.shift;
        EXPECT_FALSE(f.host.openedReadOnly);
    }
    DeleteFixture f(tabletype::kNotes);
    f.table.OnOpenItem();
    EXPECT_EQ(f.env.Boxes().Beeps().size(), 1u);
    EXPECT_EQ(f.host.opened, nullptr);
}

// The context menu by table type and by the kind of the row under the pointer (the menu key: the first
// selected row).
TEST(TableCommands, TheContextMenuFitsTheTableAndTheRow)
{
    const struct {
        int tableType;
        int rowKind; // 0: no row
        int popup;
    } cases[] = {
        {tabletype::kDeletedItems, itemkind::kNote, 25}, {tabletype::kDeletedItems, 0, 8},
        {tabletype::kSearch, itemkind::kEvent, 19},      {tabletype::kSearch, 0, 18},
        {tabletype::kLinkedItems, itemkind::kTask, 26},  {tabletype::kLinkedItems, 0, 28},
        {tabletype::kReminders, itemkind::kEvent, 16},   {tabletype::kReminders, 0, 15},
        {tabletype::kEvents, itemkind::kEvent, 22},      {tabletype::kContacts, itemkind::kContact, 21},
        {tabletype::kNotes, itemkind::kNote, 23},        {tabletype::kTasks, itemkind::kTask, 24},
        {tabletype::kMultiDay, 0, 1},                    {tabletype::kMonth, 0, 2},
        {tabletype::kAgenda, 0, 12},                     {tabletype::kContacts, 0, 3},
        {tabletype::kPeople, 0, 3},                      {tabletype::kBusinessCards, 0, 4},
        {tabletype::kEvents, 0, 5},                      {tabletype::kNotes, 0, 6},
        {tabletype::kTasks, 0, 7},                       {tabletype::kAgendaPad, 0, 13},
        {tabletype::kTaskPad, 0, 14},                    {tabletype::kPrintOptions, 0, -1},
    };
    for (const auto& c : cases) {
        TestTable table;
        table.m_nTableType = c.tableType;
        if (c.rowKind != 0) {
            auto* row = new CBaseVisualItem;
            row->m_kind = c.rowKind;
            row->m_uid = 7;
            row->m_state = visualstate::kSelected;
            table.AddVisualItem(row);
        }
        EXPECT_EQ(table.GetContextMenuId(CPoint(-1, -1)), c.popup) << c.tableType << " " << c.rowKind;
    }
}

// A context menu command nobody handles goes to the parent, then the main window, then the parent's
// frame; the first that handles it ends the road.
TEST(TableCommands, AMenuCommandGoesOnUntilOneHandlesIt)
{
    struct Target : CFrameWnd {
        explicit Target(std::vector<std::string>& trail, std::string name, bool handles)
            : m_trail(trail), m_name(std::move(name)), m_handles(handles) {}
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_COMMAND && LOWORD(wParam) == 35230) {
                m_trail.push_back(m_name);
                return m_handles ? 1 : 0;
            }
            return CFrameWnd::WindowProc(message, wParam, lParam);
        }
        std::vector<std::string>& m_trail;
        std::string m_name;
        bool m_handles;
    };
    for (const bool frameHandles : {true, false}) {
        std::vector<std::string> trail;
        CWinApp app;
        // Frames delete themselves when their window goes.
        auto* main = new Target(trail, "main", false);
        auto* frame = new Target(trail, "frame", frameHandles);
        ASSERT_TRUE(main->Create(nullptr, u"main"));
        ASSERT_TRUE(frame->Create(nullptr, u"frame"));
        app.m_pMainWnd = main;
        auto* parent = new Target(trail, "parent", false);
        ASSERT_TRUE(parent->CreateEx(0, CWnd::DefaultClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300},
                                     frame, 1));
        TestTable table;
        ASSERT_TRUE(table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200},
                                   parent, 1));
        EXPECT_EQ(table.RouteMenuCommand(35230, parent), frameHandles ? TRUE : FALSE);
        EXPECT_EQ(trail, (std::vector<std::string>{"parent", "main", "frame"}));
        table.DestroyWindow();
        frame->DestroyWindow();
        main->DestroyWindow();
        app.m_pMainWnd = nullptr;
    }
}

namespace {

// What the clipboard holds now: the item block (read back) and the text.
struct ClipboardNow {
    ClipboardNow()
    {
        std::string bytes;
        hasBlock = ReadClipboardBytes(CBaseTable::ItemClipboardFormat(), bytes);
        if (hasBlock)
            EXPECT_EQ(ReadItemClipboardData(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), block), 0);
        std::string units;
        if (ReadClipboardBytes(CF_UNICODETEXT, units))
            text = CString(reinterpret_cast<const char16_t*>(units.data()));
    }
    std::vector<int> Uids() const
    {
        std::vector<int> uids;
        for (const CItemClipboardEntry& entry : block.entries)
            uids.push_back(entry.kind == 0 ? 0 : entry.uid);
        return uids;
    }
    bool hasBlock = false;
    CItemClipboardData block;
    CString text;
};

void EmptyTheClipboard()
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

// The default folder of the kind as the navigation pane would hand it over.
CFolderInfo FolderOf(DeleteFixture& f, int kind)
{
    const CDbTreeFolderElem* folder = f.Items().GetFolderTreeStorage().FindByUid(f.DefaultFolder(kind));
    EXPECT_NE(folder, nullptr);
    return folder ? CFolderInfo(*folder) : CFolderInfo();
}

} // namespace

// Copy writes every selected row's entry and the rows' text; a cut leaves out the locked ones (entry 0)
// and still gives the text.
TEST(TableClipboard, CopyWritesTheRowsAndACutLeavesOutTheLockedOnes)
{
    DeleteFixture f(tabletype::kNotes);
    CNoteObj open = f.Saved<CNoteObj>(u"Open");
    CNoteObj locked = f.Saved<CNoteObj>(u"Locked");
    locked.SetStateFlags(itemstate::kLocked);
    f.Save(locked);
    f.Row(open);
    CBaseVisualItem* lockedRow = f.Row(*f.Reload(locked), rowflag::kLocked);
    EmptyTheClipboard();
    f.table.OnCmdMsg(cmd::kCopy, CN_COMMAND, nullptr, nullptr);
    {
        ClipboardNow clipboard;
        ASSERT_TRUE(clipboard.hasBlock) << f.env.Log();
        EXPECT_EQ(clipboard.block.flags, itemclip::kAlwaysSet | itemclip::kCopied | itemclip::kNotReport);
        EXPECT_EQ(clipboard.block.userName, CString(u"DBA"));
        EXPECT_EQ(clipboard.Uids(), (std::vector<int>{open.GetUid(), locked.GetUid()}));
        EXPECT_EQ(clipboard.block.entries[0].guid, open.GetGuid());
        EXPECT_EQ(clipboard.text, CString(u"Open\r\nLocked\r\n"));
    }
    f.table.OnCmdMsg(cmd::kCut, CN_COMMAND, nullptr, nullptr);
    {
        ClipboardNow clipboard;
        EXPECT_EQ(clipboard.block.flags, itemclip::kAlwaysSet | itemclip::kNotReport);
        EXPECT_EQ(clipboard.Uids(), (std::vector<int>{open.GetUid(), 0}));
    }
    f.table.DeleteAllVisualItems();
    f.Row(*f.Reload(locked), rowflag::kLocked);
    f.table.OnCopy(FALSE);
    {
        ClipboardNow clipboard;
        EXPECT_EQ(clipboard.Uids(), std::vector<int>{0});
        EXPECT_EQ(clipboard.text, CString(u"Locked\r\n"));
    }
    (void)lockedRow;
}

// Copied events pasted into a task folder become tasks, as one "Copy" step whose undo removes them.
TEST(TableClipboard, CopiedEventsPastedIntoTasksBecomeTasks)
{
    DeleteFixture f(tabletype::kEvents);
    const COleDateTime monday(2026, 3, 2, 9, 0, 0);
    std::vector<CEventObj> events;
    for (int i = 0; i < 3; ++i) {
        events.push_back(DailyEvent(f, monday + eventtest::Days(i)));
        events.back().ClearRecurrence();
        f.Save(events.back());
        f.Row(events.back());
    }
    f.table.OnCopy(TRUE);
    f.host.pasteTarget = FolderOf(f, itemkind::kTask);
    EXPECT_TRUE(f.table.IsCommandEnabled(cmd::kPaste));
    EXPECT_EQ(f.table.PasteClipboardItems(nullptr), 0) << f.env.Log();
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM TASKS"), 3);
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM EVENTS"), 3) << "copies leave the events";
    const CEditActionManager& undo = f.Items().GetUndoList();
    ASSERT_EQ(undo.GetCount(), 1);
    EXPECT_EQ(undo.GetActionName(), CString(u"Copy"));
    EXPECT_EQ(undo.GetHead()->m_entries.size(), 3u);
    EXPECT_EQ(f.host.announced.size(), 3u);
    CItemRefreshList changed;
    EXPECT_EQ(f.Items().UndoLastAction(TRUE, changed), 0) << f.env.Log();
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM TASKS WHERE UID IN (SELECT UID FROM FOLDERCONTENT WHERE UIDFOLDER = " +
                      std::to_string(f.DefaultFolder(itemkind::kTask)) + ")"),
              0);
}

// Two copied notes pasted into a task folder go in one transaction: with any of its statements failed
// nothing is stored, recorded or announced and the failure is reported; the run that gets through
// stores both as one step.
TEST(TableClipboard, AFailureAnywherePastesNothing)
{
    DeleteFixture f(tabletype::kNotes);
    for (const char16_t* name : {u"First", u"Second"})
        f.Row(f.Saved<CNoteObj>(name));
    f.table.OnCopy(TRUE);
    f.host.pasteTarget = FolderOf(f, itemkind::kTask);
    const auto memory = [&] {
        return "broadcasts " + std::to_string(f.host.broadcasts) + " undo " +
               std::to_string(f.Items().GetUndoList().GetCount());
    };
    size_t boxesSeen = 0;
    const auto reported = [&](HRESULT hr) {
        const bool shown = f.BoxTexts().size() > boxesSeen;
        boxesSeen = f.BoxTexts().size();
        return hr != 0 && shown;
    };
    EXPECT_GT(faultloop::RunFaultLoop(f.Items().GetDbManager().GetConnection(), "paste of two notes",
                                      [&] { return f.table.PasteClipboardItems(nullptr); }, memory, reported),
              0)
        << f.env.Log();
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM TASKS"), 2);
    ASSERT_EQ(f.Items().GetUndoList().GetCount(), 1);
    EXPECT_EQ(f.Items().GetUndoList().GetHead()->m_entries.size(), 2u);
}

// Cut events pasted into a contact folder are all refused (reported once), and the clipboard is emptied:
// cut items paste once. A cut occurrence is refused too.
TEST(TableClipboard, CutItemsOfAnotherKindAreRefused)
{
    DeleteFixture f(tabletype::kMultiDay, TRUE);
    const COleDateTime monday(2026, 3, 2, 9, 0, 0);
    CEventObj single = DailyEvent(f, monday);
    single.ClearRecurrence();
    f.Save(single);
    CEventObj series = DailyEvent(f, monday);
    f.Row(single);
    f.Row(series, rowflag::kRecurring, monday);
    f.table.OnCopy(FALSE);
    ASSERT_EQ(ClipboardNow().Uids(), (std::vector<int>{single.GetUid(), series.GetUid()}));
    EXPECT_TRUE(ClipboardNow().block.entries[1].occurrence);
    for (const int kind : {itemkind::kContact, itemkind::kEvent}) {
        f.table.OnCopy(FALSE);
        f.env.Boxes().QueueReply(IDOK);
        f.host.pasteTarget = FolderOf(f, kind);
        EXPECT_EQ(f.table.PasteClipboardItems(nullptr), QRVN_E_ITEMS_REFUSED) << kind << f.env.Log();
        EXPECT_FALSE(ClipboardNow().hasBlock) << "emptied";
    }
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM CONTACTS"), 0);
    EXPECT_EQ(f.BoxTexts().size(), 2u) << "one report per paste";
    EXPECT_TRUE(f.Items().GetUndoList().IsEmpty()) << "the single event already lies in the folder";
}

// Cut notes pasted into another note folder move there as one "Move" step; undo moves them back.
TEST(TableClipboard, CutItemsMoveIntoTheFolder)
{
    DeleteFixture f(tabletype::kNotes);
    CNoteObj note = f.Saved<CNoteObj>(u"Moving");
    f.Row(note);
    f.table.OnCopy(FALSE);
    CDbTreeFolderElem folder;
    folder.m_kind = folderkind::kFolder;
    folder.m_folderType = foldertype::kNotes;
    folder.SetName(u"Elsewhere");
    ASSERT_EQ(f.Items().InsertFolder(note.GetFolderUid(), folder), 0) << f.env.Log();
    const int created = folder.m_uid;
    CFolderInfo other(folder);
    f.host.pasteTarget = other;
    EXPECT_EQ(f.table.PasteClipboardItems(nullptr), 0) << f.env.Log();
    EXPECT_EQ(f.FolderOf(note.GetUid()), created);
    ASSERT_EQ(f.Items().GetUndoList().GetCount(), 1);
    EXPECT_EQ(f.Items().GetUndoList().GetActionName(), CString(u"Move"));
    CItemRefreshList changed;
    EXPECT_EQ(f.Items().UndoLastAction(TRUE, changed), 0) << f.env.Log();
    EXPECT_EQ(f.FolderOf(note.GetUid()), note.GetFolderUid());
}

// A cut whose paste fails at any statement stores nothing, and the cut stays on the clipboard for
// another try: the items are still where they were, and only the paste that gets through empties it.
TEST(TableClipboard, ACutWhosePasteStoredNothingStaysOnTheClipboard)
{
    DeleteFixture f(tabletype::kNotes);
    std::vector<int> uids;
    for (const char16_t* name : {u"First", u"Second"}) {
        const CNoteObj note = f.Saved<CNoteObj>(name);
        uids.push_back(note.GetUid());
        f.Row(note);
    }
    const int home = f.DefaultFolder(itemkind::kNote);
    f.table.OnCopy(FALSE);
    ASSERT_EQ(ClipboardNow().Uids(), uids);
    CDbTreeFolderElem folder;
    folder.m_kind = folderkind::kFolder;
    folder.m_folderType = foldertype::kNotes;
    folder.SetName(u"Elsewhere");
    ASSERT_EQ(f.Items().InsertFolder(home, folder), 0) << f.env.Log();
    f.host.pasteTarget = CFolderInfo(folder);
    // What a failed paste must leave as it was: the cut on the clipboard, no announcement, no step.
    const auto memory = [&] {
        std::string kept;
        for (const int uid : ClipboardNow().Uids())
            kept += std::to_string(uid) + " ";
        return "clipboard " + kept + "broadcasts " + std::to_string(f.host.broadcasts) + " undo " +
               std::to_string(f.Items().GetUndoList().GetCount());
    };
    EXPECT_GT(faultloop::RunFaultLoop(f.Items().GetDbManager().GetConnection(), "paste of two cut notes",
                                      [&] { return f.table.PasteClipboardItems(nullptr); }, memory),
              0)
        << f.env.Log();
    for (const int uid : uids)
        EXPECT_EQ(f.FolderOf(uid), folder.m_uid);
    EXPECT_FALSE(ClipboardNow().hasBlock) << "a cut that was pasted pastes once";
    ASSERT_EQ(f.Items().GetUndoList().GetCount(), 1);
    EXPECT_EQ(f.Items().GetUndoList().GetActionName(), CString(u"Move"));
}

// Text becomes a new item of the folder's kind in its editor: one line an event's subject, two lines its
// notes; a read-only folder is said ("The current folder is read only.").
TEST(TableClipboard, PastedTextBecomesANewItem)
{
    DeleteFixture f(tabletype::kEvents);
    const auto putText = [](const CString& text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        std::vector<BYTE> bytes(size_t(text.GetLength() + 1) * 2, 0);
        std::memcpy(bytes.data(), text.GetString(), size_t(text.GetLength()) * 2);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    };
    f.host.pasteTarget = FolderOf(f, itemkind::kEvent);
    putText(u"Lunch with Ana");
    EXPECT_EQ(f.table.PasteData(nullptr, 0), 0);
    ASSERT_NE(f.host.opened, nullptr);
    EXPECT_EQ(f.host.opened->GetKind(), itemkind::kEvent);
    EXPECT_EQ(f.host.opened->GetName(), CString(u"Lunch with Ana"));
    EXPECT_EQ(f.host.opened->GetFolderUid(), f.DefaultFolder(itemkind::kEvent));
    putText(u"first line\r\nsecond line");
    EXPECT_EQ(f.table.PasteData(nullptr, 0), 0);
    ASSERT_NE(f.host.opened, nullptr);
    EXPECT_TRUE(f.host.opened->GetName().IsEmpty());
    EXPECT_FALSE(f.host.opened->GetNotesRtf().IsEmpty());

    f.host.opened.reset();
    f.host.pasteTarget.m_flags |= folderflag::kReadOnly;
    f.table.OnPaste();
    EXPECT_EQ(f.host.opened, nullptr);
    EXPECT_EQ(f.BoxTexts(), std::vector<CString>{CString(u"The current folder is read only.")});
}

namespace {

// The drag's data object as a drop target receives it.
struct DragData {
    explicit DragData(CBaseTable& table) : source(table.CreateDataSource(TRUE, 0))
    {
        if (source)
            data.Attach(source->GetDataObject(), FALSE);
    }
    UINT Count()
    {
        HGLOBAL memory = data.GetGlobalData(CLIPFORMAT(CBaseTable::TableDragFormat()));
        if (memory == nullptr)
            return 0;
        UINT count = 0;
        EXPECT_EQ(GlobalSize(memory), sizeof(count));
        std::memcpy(&count, GlobalLock(memory), sizeof(count));
        GlobalUnlock(memory);
        GlobalFree(memory);
        return count;
    }
    std::unique_ptr<COleDataSource> source;
    COleDataObject data;
};

} // namespace

// Three selected rows of one series, two of them the same occurrence: the data object carries the
// count of selected rows, and the drag objects are one per occurrence, collected as the drag enters.
TEST(TableDrag, ThreeRowsOfTwoOccurrencesGiveTwoObjects)
{
    DeleteFixture f(tabletype::kEvents);
    const COleDateTime first(2026, 3, 2, 9, 0, 0);
    CEventObj event = DailyEvent(f, first);
    f.Row(event, rowflag::kRecurring, first);
    f.Row(event, rowflag::kRecurring, COleDateTime(first.m_dt + 0.25 / 86400));
    f.Row(event, rowflag::kRecurring, first + eventtest::Days(1));
    f.table.m_nFocusIndex = 2;
    ASSERT_TRUE(f.table.StartDrag(dragkind::kMouse));
    CDragInfo* drag = CDragInfo::GetCurrent();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->m_draggedItems.size(), 3u);
    EXPECT_EQ(drag->m_nSourceTableType, tabletype::kEvents);
    EXPECT_EQ(drag->m_nStartIndex, 2);
    EXPECT_EQ(drag->m_strUserName, CString(u"DBA"));
    EXPECT_EQ(drag->GetObjectCount(), 0) << "a mouse drag collects its objects where it enters";
    EXPECT_FALSE(drag->HoldsNotifications()) << "the drag loop holds them";

    DragData data(f.table);
    EXPECT_EQ(data.Count(), 3u);
    f.table.OnDragEnter(&data.data, 0, CPoint(1, 1));
    ASSERT_EQ(drag->GetObjectCount(), 2);
    EXPECT_EQ(drag->GetObject(0)->m_occurrenceStart, first);
    EXPECT_EQ(drag->GetObject(1)->m_occurrenceStart, first + eventtest::Days(1));
    EXPECT_EQ(drag->GetObject(0)->m_uid, event.GetUid());
    EXPECT_EQ(drag->GetObject(0)->m_flags, dragflag::kRecurring | dragflag::kAlwaysSet);
    EXPECT_EQ(drag->GetObject(0)->GetItemType(), itemkind::kEvent);
    f.table.EndDrag();
    EXPECT_EQ(CDragInfo::GetCurrent(), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(f.table.GetVisualItem(i)->HasState(visualstate::kSelected)) << "an ended drag keeps the selection";

    f.table.DeleteAllVisualItems();
    EXPECT_FALSE(f.table.StartDrag(dragkind::kMouse)) << "nothing selected, nothing dragged";
    EXPECT_EQ(CDragInfo::GetCurrent(), nullptr);
}

// Each item flag becomes its drag flag; a calendar item adds 0x4; 0xC00000 is always there.
TEST(TableDrag, ItemFlagsBecomeDragFlags)
{
    const struct {
        DWORD row;
        DWORD drag;
    } cases[] = {
        {0, 0},           {0x1, 0x1},         {0x2, 0x2},         {0x4, 0x8000},   {0x10, 0x2000},
        {0x20, 0x4000},   {0x200, 0x1000},    {0x400, 0x200000},  {0x800, 0x100000}, {0x1000, 0x10000},
        {0x2000, 0x20000}, {0x40000, 0x8},    {0x8 | 0x40 | 0x80000, 0},
        {0x1 | 0x1000 | 0x40000, 0x1 | 0x10000 | 0x8},
    };
    for (const auto& c : cases) {
        CBaseVisualItem row;
        row.m_flags = c.row;
        EXPECT_EQ(CDragObjInfo::DragFlagsOf(row), c.drag | 0xC00000u) << std::hex << c.row;
        CCalendarVisualItem block;
        block.m_flags = c.row;
        EXPECT_EQ(CDragObjInfo::DragFlagsOf(block), c.drag | 0xC00004u) << std::hex << c.row;
    }
}

// Where a dragged item lies in time: a calendar item's start and length; a task row's dates.
TEST(TableDrag, ObjectsTakeTheirSpanFromTheItem)
{
    const COleDateTime today(2026, 5, 10, 0, 0, 0);
    const COleDateTime due(2026, 5, 20, 0, 0, 0);
    const COleDateTime start(2026, 5, 17, 0, 0, 0);
    const COleDateTimeSpan day(1, 0, 0, 0);
    const struct {
        bool hasStart, hasDue;
        COleDateTime start;
        COleDateTimeSpan span;
    } cases[] = {
        {false, false, today, day},
        {true, false, today, day},
        {false, true, due - day, day},
        {true, true, start, COleDateTimeSpan(4, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        CBaseVisualItem row;
        row.m_kind = itemkind::kTask;
        if (c.hasStart)
            row.AddField(new CDateTimeColumnField(fieldid::kStartDate, start, TRUE));
        if (c.hasDue)
            row.AddField(new CDateTimeColumnField(fieldid::kDueDate, due, TRUE));
        const CDragObjInfo object(row, today);
        EXPECT_EQ(object.m_start, c.start) << c.hasStart << c.hasDue;
        EXPECT_EQ(object.m_span, c.span) << c.hasStart << c.hasDue;
        EXPECT_EQ(object.m_completed.m_dt, 0.0);
    }
    CBaseVisualItem completed;
    completed.m_kind = itemkind::kTask;
    completed.m_flags = rowflag::kTaskCompleted;
    completed.AddField(new CDateTimeColumnField(fieldid::kDateCompleted, start, TRUE));
    EXPECT_EQ(CDragObjInfo(completed, today).m_completed, start);

    CCalendarVisualItem block;
    block.m_kind = itemkind::kEvent;
    block.m_begin = COleDateTime(2026, 5, 11, 9, 0, 0);
    block.m_end = COleDateTime(2026, 5, 11, 10, 30, 0);
    block.m_location = u"Room 4";
    block.m_showTimeAs = 3;
    const CDragObjInfo object(block, today);
    EXPECT_EQ(object.m_start, block.m_begin);
    EXPECT_EQ(object.m_span, COleDateTimeSpan(0, 1, 30, 0));
    EXPECT_EQ(object.m_location, CString(u"Room 4"));
    EXPECT_EQ(object.GetAvailability(), 3);
    CBaseVisualItem note;
    note.m_kind = itemkind::kNote;
    EXPECT_EQ(CDragObjInfo(note, today).m_start.m_dt, 0.0) << "other rows keep a zero start";
}

// After a move the source's dragged items go; after a copy they stay, unselected. The notification hold
// of the drag is released once, whichever way it ends.
TEST(TableDrag, ADropRemovesMovedItemsAndReleasesTheHoldOnce)
{
    for (DROPEFFECT effect : {DROPEFFECT_MOVE, DROPEFFECT_COPY}) {
        DeleteFixture f(tabletype::kEvents);
        CNoteObj kept = f.Saved<CNoteObj>(u"Kept");
        CNoteObj first = f.Saved<CNoteObj>(u"First");
        CNoteObj second = f.Saved<CNoteObj>(u"Second");
        f.Row(kept)->m_state = 0;
        f.Row(first);
        f.Row(second);
        const auto& holds = f.Items().GetNotificationState().holdCount;
        ASSERT_TRUE(f.table.StartDrag(dragkind::kBarStartEdge));
        EXPECT_EQ(holds.load(), 1) << "a drag inside a table holds notifications at once";
        EXPECT_EQ(CDragInfo::GetCurrent()->GetObjectCount(), 2) << "and collects its objects at once";
        for (CBaseVisualItem* item : CDragInfo::GetCurrent()->m_draggedItems)
            item->m_state |= visualstate::kHidden; // what the table shows while the items are dragged
        f.table.FinishDrop(effect);
        EXPECT_EQ(CDragInfo::GetCurrent(), nullptr);
        EXPECT_EQ(holds.load(), 0);
        f.table.EndDrag();
        f.table.FinishDrop(effect);
        EXPECT_EQ(holds.load(), 0) << "released once";
        if (effect == DROPEFFECT_MOVE) {
            ASSERT_EQ(f.table.GetVisualItemCount(), 1);
            EXPECT_EQ(f.table.GetVisualItem(0)->m_uid, kept.GetUid());
            continue;
        }
        ASSERT_EQ(f.table.GetVisualItemCount(), 3);
        for (int i = 1; i < 3; ++i) {
            EXPECT_FALSE(f.table.GetVisualItem(i)->HasState(visualstate::kSelected | visualstate::kHidden));
            EXPECT_TRUE(f.table.GetVisualItem(i)->HasState(visualstate::kFocused));
        }
    }
}

// Rows hidden while dragged show again, selected, when the drag ends without a drop: Escape ends the drag
// loop with no effect, or the drop is refused everywhere after the pointer left the table.
TEST(TableDrag, RowsHiddenWhileDraggedShowAgainSelectedWhenNothingIsDropped)
{
    for (const bool leftTheTable : {false, true}) {
        SCOPED_TRACE(leftTheTable ? "refused everywhere" : "Escape");
        DeleteFixture f(tabletype::kEvents);
        CNoteObj kept = f.Saved<CNoteObj>(u"Kept");
        CNoteObj first = f.Saved<CNoteObj>(u"First");
        CNoteObj second = f.Saved<CNoteObj>(u"Second");
        f.Row(kept)->m_state = 0;
        f.Row(first);
        f.Row(second);
        ASSERT_TRUE(f.table.StartDrag(dragkind::kBarStartEdge));
        for (CBaseVisualItem* item : CDragInfo::GetCurrent()->m_draggedItems)
            item->m_state = visualstate::kHidden; // what the table shows while the items are dragged
        if (leftTheTable)
            f.table.OnDragLeave();
        f.table.EndDrag(); // the drag's loop ended with no effect
        EXPECT_EQ(CDragInfo::GetCurrent(), nullptr);
        ASSERT_EQ(f.table.GetVisualItemCount(), 3);
        EXPECT_FALSE(f.table.GetVisualItem(0)->HasState(visualstate::kSelected | visualstate::kHidden));
        for (int i = 1; i < 3; ++i) {
            EXPECT_FALSE(f.table.GetVisualItem(i)->HasState(visualstate::kHidden)) << i;
            EXPECT_TRUE(f.table.GetVisualItem(i)->HasState(visualstate::kSelected)) << i;
        }
        EXPECT_EQ(f.table.GetSelectedCount(), 2);
    }
}

// Save As proposes the single row's subject as a name that cannot leave the chosen folder, in the
// format the row's kind takes; several rows propose no name; a cancelled dialog writes nothing.
TEST(TableSaveAs, TheProposedNameCannotLeaveTheChosenFolder)
{
    DeleteFixture f(tabletype::kEvents);
    const COleDateTime first(2026, 3, 2, 9, 0, 0);
    CEventObj event = DailyEvent(f, first);
    CBaseVisualItem* row = f.Row(event);
    row->AddField(new CTextColumnField(fieldid::kTitle, u"../../etc/Plan: Q3 *review*\\x"));
    EXPECT_TRUE(f.table.IsCommandEnabled(cmd::kSaveAsICalendar));
    EXPECT_FALSE(f.table.IsCommandEnabled(cmd::kSaveAsVCard));
    EXPECT_TRUE(f.table.IsCommandEnabled(tablecommand::kQuickPrint));

    CScriptedFileDialogPresenter dialogs;
    CScopedFileDialogPresenter install(dialogs);
    f.table.OnCmdMsg(cmd::kSaveAsICalendar, CN_COMMAND, nullptr, nullptr);
    f.Row(event, rowflag::kRecurring, first + eventtest::Days(1));
    f.table.OnCmdMsg(cmd::kSaveAsICalendar, CN_COMMAND, nullptr, nullptr);
    const std::vector<FileDialogRequest> requests = dialogs.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].fileName, CString(u"etcPlan Q3 reviewx"));
    EXPECT_EQ(requests[0].defaultExtension, CString(u"ics"));
    EXPECT_TRUE(requests[1].fileName.IsEmpty()) << "several rows propose no name";
    EXPECT_EQ(CBaseTable::ProposedFileName(CVisualItemList(false)), CString());

    f.table.DeleteAllVisualItems();
    f.Row(f.Saved<CContactObj>(u"Ann"));
    EXPECT_TRUE(f.table.IsCommandEnabled(cmd::kSaveAsVCard));
    EXPECT_FALSE(f.table.IsCommandEnabled(cmd::kSaveAsICalendar));
    f.table.OnCmdMsg(cmd::kSaveAsVCard, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(dialogs.Requests().size(), 3u);
    EXPECT_EQ(dialogs.Requests()[2].defaultExtension, CString(u"vcf"));
    EXPECT_TRUE(f.env.Boxes().Boxes().empty()) << "cancelling writes and shows nothing";
}

namespace {

// The progress as the import shows it.
class RecordedProgress : public IProgressPresenter {
public:
    bool Begin(HWND, const CString& text) override
    {
        texts.push_back(text);
        return true;
    }
    void Step() override {}
    void SetMarquee(bool) override {}
    void Complete() override {}
    void End() override {}
    std::vector<CString> texts;
};

// Files dropped from another program, as the clipboard's CF_HDROP block carries them.
void PutDroppedFiles(const std::vector<std::string>& paths)
{
    std::u16string units;
    for (const std::string& path : paths) {
        const CString wide(path.c_str());
        units.append(wide.GetString(), size_t(wide.GetLength()));
        units.push_back(0);
    }
    units.push_back(0);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DROPFILES) + units.size() * 2);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(bytes, &header, sizeof(header));
    std::memcpy(bytes + sizeof(header), units.data(), units.size() * 2);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_HDROP, block);
    CloseClipboard();
}

// A fixture whose imports run at once, with the zones the calendar import converts with.
// A quit an earlier test of the run left queued (a destroyed main window posts one) ends the next modal
// loop at once: each fixture that runs one drops it first.
void DropStaleQuit()
{
    MSG stale{};
    while (PeekMessageW(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

struct DropFixture : DeleteFixture {
    explicit DropFixture(int tableType) : DeleteFixture(tableType)
    {
        CThreadBase::SetDefaultStartDelay(0);
        SetWorkerCompletionPause(0);
        DropStaleQuit(); // it would end the import's wait early
        auto zones = std::make_shared<CTimeZoneInfoStorage>();
        zones->Load();
        options.Change([zones](CCoreOptions& o) { o.timeZones = zones; });
    }
    ~DropFixture()
    {
        CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay);
        SetWorkerCompletionPause(2000);
    }
    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = env.Dir().File(name);
        testsupport::WriteFileBytes(path, text);
        return path;
    }
    int NewFolder(int kind, const char16_t* name)
    {
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = kind;
        folder.SetName(name);
        EXPECT_EQ(Items().InsertFolder(DefaultFolder(kind), folder), 0) << env.Log();
        return folder.m_uid;
    }
    long long Count(const std::string& table, int folder)
    {
        return Query("SELECT COUNT(*) FROM " + table + " E JOIN FOLDERCONTENT F ON F.UID = E.UID WHERE F.UIDFOLDER = " +
                     std::to_string(folder));
    }

    ScopedCoreOptions options;
    RecordedProgress progress;
    CScopedProgressPresenter presenting{progress};
};

std::string CalendarOf(const std::string& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n";
}

std::string EventOf(const char* uid, const char* summary)
{
    return std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTART:20300303T090000Z\r\nDURATION:PT1H\r\nSUMMARY:" +
           summary + "\r\nEND:VEVENT\r\n";
}

std::string CardOf(const char* family, const char* given)
{
    return std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nN:") + family + ";" + given + ";;;\r\nFN:" + given + " " +
           family + "\r\nEND:VCARD\r\n";
}

} // namespace

// An iCalendar file dropped on the event list (its path past 260 characters, a folder beside it)
// goes into the list's one folder behind "Importing items..." and its one event opens; on the month
// table it goes too; a vCard file of two cards dropped on the contacts opens nothing; the agenda
// refuses files.
TEST(TableDropFiles, FilesGoToTheImporterOfTheTableType)
{
    {
        DropFixture f(tabletype::kEvents);
        const int archive = f.NewFolder(foldertype::kEvents, u"Archive");
        f.Items().GetDbManager().LoadFolderTree(f.Items().GetFolderTreeStorage());
        f.table.m_folders.Add(CFolderInfo(*f.Items().GetFolderTreeStorage().FindByUid(archive)));
        std::string deep = f.env.Dir().Path();
        for (const char* part : {"/a-folder-with-a-long-name-that-the-person-chose-for-calendars-of-the-family",
                                 "/and-below-it-another-one-named-after-the-year-and-the-people-who-share-it",
                                 "/and-one-more-level-so-the-path-runs-past-what-an-old-buffer-holds-here",
                                 "/events-2030"}) {
            deep += part;
            std::filesystem::create_directories(deep);
        }
        const std::string file = deep + "/dentist.ics";
        testsupport::WriteFileBytes(file, CalendarOf(EventOf("d1", "Dentist")));
        ASSERT_GT(file.size(), 260u);
        PutDroppedFiles({deep, file});
        EXPECT_EQ(f.table.PasteData(nullptr, 0), 0) << f.env.Log();
        EXPECT_EQ(f.Count("EVENTS", archive), 1) << f.env.Log();
        EXPECT_EQ(f.progress.texts, std::vector<CString>{CString(u"Importing items...")});
        EXPECT_EQ(f.host.importFlags, (std::vector<int>{1, 0}));
        EXPECT_EQ(f.host.importRefreshes, 1);
        ASSERT_NE(f.host.opened, nullptr) << "one imported item opens in its editor";
        EXPECT_EQ(f.host.opened->GetName(), CString(u"Dentist"));
        EXPECT_TRUE(f.BoxTexts().empty());
    }
    {
        DropFixture f(tabletype::kMonth);
        PutDroppedFiles({f.File("two.ics", CalendarOf(EventOf("m1", "Plumber") + EventOf("m2", "Barber")))});
        EXPECT_EQ(f.table.PasteData(nullptr, 0), 0) << f.env.Log();
        EXPECT_EQ(f.Count("EVENTS", f.DefaultFolder(itemkind::kEvent)), 2) << "no one folder: the default";
        EXPECT_EQ(f.host.opened, nullptr) << "several items open nothing";
    }
    {
        DropFixture f(tabletype::kContacts);
        PutDroppedFiles({f.File("cards.vcf", CardOf("Lima", "Ana") + CardOf("Sato", "Ken"))});
        EXPECT_EQ(f.table.PasteData(nullptr, 0), 0) << f.env.Log();
        EXPECT_EQ(f.Count("CONTACTS", f.DefaultFolder(itemkind::kContact)), 2) << f.env.Log();
        EXPECT_EQ(f.host.opened, nullptr);
    }
    {
        DropFixture f(tabletype::kAgenda);
        PutDroppedFiles({f.File("refused.ics", CalendarOf(EventOf("r1", "Refused")))});
        EXPECT_EQ(f.table.PasteData(nullptr, 0), QRVN_E_INVALID_DATA);
        EXPECT_EQ(f.Query("SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = 'Refused'"), 0);
        EXPECT_TRUE(f.progress.texts.empty());
        EXPECT_TRUE(f.host.importFlags.empty());
    }
}

// A drop of folders alone, or of a file that does not hold a calendar, imports nothing and says why
// only for what is not a plain "nothing found".
TEST(TableDropFiles, ADropOfFoldersOnlyImportsNothing)
{
    DropFixture f(tabletype::kEvents);
    PutDroppedFiles({f.env.Dir().Path()});
    EXPECT_EQ(f.table.PasteData(nullptr, 0), QRVN_S_NOTHING_DONE);
    EXPECT_TRUE(f.progress.texts.empty());
    EXPECT_TRUE(f.host.importFlags.empty());
    EXPECT_NE(f.env.Log().find("Skipped (attributes"), std::string::npos) << f.env.Log();
}

using tabletest::CommandsLookTheme;
using tabletest::ShootCommandBox;

// The boxes the table commands show, as the user meets them: the delete questions (one item, several,
// for good), the locked item, the read-only folder and the report of refused items; white and dark at 96
// and 144 DPI. Each box follows the theme.
TEST(TableCommandsLook, TheCommandsBoxesInBothThemesAt96And144Dpi)
{
    AskBeforeDeleting option(true);
    for (const auto& [theme, base] : {std::pair{"white", COLORREF(0xFFFFFF)}, std::pair{"dark", COLORREF(0)}})
        for (const int dpi : {96, 144}) {
            DeleteFixture f(tabletype::kNotes);
            CommandsLookTheme look(base, dpi);
            const CNoteObj first = f.Saved<CNoteObj>(u"Shopping list for the weekend at the farmers' market");
            const CNoteObj second = f.Saved<CNoteObj>(u"Книги на лето");
            CNoteObj locked = f.Saved<CNoteObj>(u"Locked");
            locked.SetStateFlags(itemstate::kLocked);
            f.Save(locked);
            const auto rows = [&](std::vector<const CBaseObj*> items, DWORD flags = 0) {
                f.table.DeleteAllVisualItems();
                for (const CBaseObj* item : items)
                    f.Row(*item, flags);
            };
            const std::string tail = std::string("-") + theme + "-" + std::to_string(dpi) + ".png";
            const struct {
                const char* name;
                std::function<void()> command;
            } boxes[] = {
                {"commands-delete-one", [&] { rows({&first}); f.table.OnDeleteItems(); }},
                {"commands-delete-several", [&] { rows({&first, &second}); f.table.OnDeleteItems(); }},
                {"commands-delete-for-good",
                 [&] {
                     f.table.m_nTableType = tabletype::kDeletedItems;
                     rows({&first, &second});
                     f.table.OnDeleteItems();
                     f.table.m_nTableType = tabletype::kNotes;
                 }},
                {"commands-locked", [&] { rows({&locked}, rowflag::kLocked); f.table.OnDeleteItems(); }},
                {"commands-read-only",
                 [&] {
                     f.host.pasteTarget = FolderOf(f, itemkind::kNote);
                     f.host.pasteTarget.m_flags |= folderflag::kReadOnly;
                     rows({&first});
                     f.table.OnCopy(TRUE);
                     f.table.OnPaste();
                 }},
                {"commands-refused",
                 [&] {
                     f.host.pasteTarget = FolderOf(f, itemkind::kContact);
                     rows({&first, &second});
                     f.table.OnCopy(FALSE);
                     f.table.PasteClipboardItems(nullptr);
                 }},
            };
            for (const auto& box : boxes) {
                const COLORREF background = ShootCommandBox(std::string("tables/") + box.name + tail, box.command);
                ASSERT_NE(background, CLR_INVALID) << box.name << tail << f.env.Log();
                EXPECT_EQ(IsDarkColor(background) != FALSE, std::string(theme) == "dark") << box.name << tail;
            }
            EXPECT_EQ(f.FolderOf(first.GetUid()), first.GetFolderUid()) << "every box answered No";
        }
}

namespace {

// Runs once the menu loop of the next context menu waits: a thread timer's procedure is dispatched by
// that loop like any other message.
std::function<void(HWND)> g_onMenuOpen;
void CALLBACK RunOnMenuOpen(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND windows[1] = {};
    ::KillTimer(nullptr, id);
    if (GetTrackedMenuWindows(windows, 1) == 0) {
        // Not open yet (the menu is being laid out): once more a little later.
        ::SetTimer(nullptr, 0, 10, RunOnMenuOpen);
        return;
    }
    if (g_onMenuOpen)
        g_onMenuOpen(windows[0]);
    g_onMenuOpen = nullptr;
}

// Opens the table's context menu from the keyboard (the menu key), runs the action on the open menu
// and gives the command chosen (0 when the menu was closed without one).
void WithContextMenu(CBaseTable& table, const std::function<void(HWND)>& action)
{
    g_onMenuOpen = action;
    ::SetTimer(nullptr, 0, 10, RunOnMenuOpen);
    table.SendMessage(WM_CONTEXTMENU, WPARAM(table.m_hWnd), LPARAM(0xFFFFFFFF));
    g_onMenuOpen = nullptr;
}

void PressInMenu(HWND menu, WPARAM key)
{
    ::PostMessageW(menu, WM_KEYDOWN, key, 0);
}

// The windows a context menu's command passes: the table's parent, the main window and the frame.
class MenuTarget : public CFrameWnd {
public:
    MenuTarget(std::vector<std::pair<std::string, UINT>>& trail, std::string name)
        : m_trail(trail), m_name(std::move(name)) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) {
            m_trail.emplace_back(m_name, UINT(LOWORD(wParam)));
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<std::pair<std::string, UINT>>& m_trail;
    std::string m_name;
};

// A table window over a real database with the main window, its frame and its parent.
struct MenuFixture : DeleteFixture {
    explicit MenuFixture(int tableType) : DeleteFixture(tableType)
    {
        DropStaleQuit(); // it would close the menus at once
        main = new MenuTarget(trail, "main");
        frame = new MenuTarget(trail, "frame");
        EXPECT_TRUE(main->Create(nullptr, u"main"));
        EXPECT_TRUE(frame->Create(nullptr, u"frame"));
        app.m_pMainWnd = main;
        parent = new MenuTarget(trail, "parent");
        EXPECT_TRUE(parent->CreateEx(0, CWnd::DefaultClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300},
                                     frame, 1));
        EXPECT_TRUE(table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200},
                                   parent, 1));
    }
    ~MenuFixture()
    {
        // The main window is no longer the application's before it goes: a frame that is posts the quit
        // message, which would end every later menu loop (and the test's timer with it) at once.
        app.m_pMainWnd = nullptr;
        table.DestroyWindow();
        frame->DestroyWindow();
        main->DestroyWindow();
    }

    std::vector<std::pair<std::string, UINT>> trail;
    CWinApp app;
    // Frames delete themselves when their window goes.
    MenuTarget* main = nullptr;
    MenuTarget* frame = nullptr;
    MenuTarget* parent = nullptr;
};

} // namespace

// The menu key over a selected event opens the event's menu: its first item is Open, Down and Enter
// choose the next (Quick Print), and the command goes to the parent, the main window and the frame in
// turn; Escape closes the menu and nothing goes anywhere. Over a note that cannot be changed (0x800),
// Cut is greyed: its mnemonic chooses nothing.
TEST(TableCommands, TheContextMenuChoosesACommandAndPassesItOn)
{
    {
        MenuFixture f(tabletype::kEvents);
        f.Row(DailyEvent(f, COleDateTime(2027, 3, 1, 9, 0, 0)));
        WithContextMenu(f.table, [](HWND menu) {
            PressInMenu(menu, VK_DOWN);
            PressInMenu(menu, VK_DOWN);
            PressInMenu(menu, VK_RETURN);
        });
        EXPECT_EQ(f.trail, (std::vector<std::pair<std::string, UINT>>{
                               {"parent", 57608}, {"main", 57608}, {"frame", 57608}}));
        f.trail.clear();
        WithContextMenu(f.table, [](HWND menu) { PressInMenu(menu, VK_ESCAPE); });
        EXPECT_TRUE(f.trail.empty());
    }
    {
        MenuFixture f(tabletype::kNotes);
        f.Row(f.Saved<CNoteObj>(u"Fixed"), rowflag::kReadOnlyFolder);
        ASSERT_FALSE(f.table.IsCommandEnabled(cmd::kCut));
        WithContextMenu(f.table, [](HWND menu) {
            ::PostMessageW(menu, WM_CHAR, 't', 0); // Cu&t, greyed
            PressInMenu(menu, VK_ESCAPE);
        });
        EXPECT_TRUE(f.trail.empty());
        WithContextMenu(f.table, [](HWND menu) { ::PostMessageW(menu, WM_CHAR, 'c', 0); }); // &Copy
        ASSERT_FALSE(f.trail.empty());
        EXPECT_EQ(f.trail[0], (std::pair<std::string, UINT>{"parent", cmd::kCopy}));
    }
}

// The context menus as the user meets them: over an event, a contact, a note, a task and a deleted
// item, and over an empty note list; white and dark at 96 and 144 DPI.
TEST(TableCommandsLook, TheContextMenusInBothThemesAt96And144Dpi)
{
    for (const auto& [theme, base] : {std::pair{"white", COLORREF(0xFFFFFF)}, std::pair{"dark", COLORREF(0)}})
        for (const int dpi : {96, 144}) {
            const std::string tail = std::string("-") + theme + "-" + std::to_string(dpi) + ".png";
            const struct {
                const char* name;
                int tableType;
                int kind; // 0: no row
            } menus[] = {
                {"event", tabletype::kEvents, itemkind::kEvent},
                {"contact", tabletype::kContacts, itemkind::kContact},
                {"note", tabletype::kNotes, itemkind::kNote},
                {"task", tabletype::kTasks, itemkind::kTask},
                {"deleted-item", tabletype::kDeletedItems, itemkind::kNote},
                {"empty-notes", tabletype::kNotes, 0},
            };
            for (const auto& menu : menus) {
                MenuFixture f(menu.tableType);
                CommandsLookTheme look(base, dpi);
                switch (menu.kind) {
                case itemkind::kEvent: f.Row(DailyEvent(f, COleDateTime(2027, 3, 1, 9, 0, 0))); break;
                case itemkind::kContact: f.Row(f.Saved<CContactObj>(u"Jörg Müller")); break;
                case itemkind::kNote: f.Row(f.Saved<CNoteObj>(u"Книги на лето")); break;
                case itemkind::kTask: f.Row(f.Saved<CTaskObj>(u"Call the plumber")); break;
                default: break;
                }
                const std::string name = std::string("tables/commands-menu-") + menu.name + tail;
                bool shot = false;
                COLORREF background = CLR_INVALID;
                WithContextMenu(f.table, [&](HWND window) {
                    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                    shot = testsupport::RenderWindowToPng(window, testsupport::LookPath(name));
                    background = testsupport::WindowPixel(window, POINT{4, 4});
                    PressInMenu(window, VK_ESCAPE);
                });
                EXPECT_TRUE(shot) << name;
                EXPECT_EQ(IsDarkColor(background) != FALSE, std::string(theme) == "dark") << name;
            }
        }
}

namespace {

// The program's progress dialog, taken into a picture as soon as it shows its first step.
class ShootingProgress : public IProgressPresenter {
public:
    explicit ShootingProgress(std::string name) : m_name(std::move(name)) {}
    bool Begin(HWND owner, const CString& text) override { return m_dialog.Begin(owner, text); }
    void Step() override
    {
        m_dialog.Step();
        Shoot();
    }
    void SetMarquee(bool marquee) override { m_dialog.SetMarquee(marquee); }
    void Complete() override
    {
        Shoot();
        m_dialog.Complete();
    }
    void End() override { m_dialog.End(); }

    bool shot = false;
    COLORREF background = CLR_INVALID;

private:
    void Shoot()
    {
        HWND window = m_dialog.GetDialog() ? m_dialog.GetDialog()->GetSafeHwnd() : nullptr;
        if (shot || window == nullptr)
            return;
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        shot = testsupport::RenderWindowToPng(window, testsupport::LookPath(m_name));
        background = testsupport::WindowPixel(window, POINT{2, 2});
    }

    std::string m_name;
    CProgressDlgPresenter m_dialog;
};

} // namespace

// The progress an iCalendar file dropped on the event list shows while it is imported, white and dark
// at 96 and 144 DPI; the dialog follows the theme. (Nothing here registers the bar's class before: the
// dialog does so itself.)
TEST(TableCommandsLook, TheFileDropProgressInBothThemesAt96And144Dpi)
{
    for (const auto& [theme, base] : {std::pair{"white", COLORREF(0xFFFFFF)}, std::pair{"dark", COLORREF(0)}})
        for (const int dpi : {96, 144}) {
            DropFixture f(tabletype::kEvents);
            CommandsLookTheme look(base, dpi);
            const std::string name =
                std::string("tables/commands-drop-progress-") + theme + "-" + std::to_string(dpi) + ".png";
            ShootingProgress progress(name);
            CScopedProgressPresenter presenting(progress);
            PutDroppedFiles({f.File("two.ics", CalendarOf(EventOf("p1", "Plumber") + EventOf("p2", "Barber")))});
            EXPECT_EQ(f.table.PasteData(nullptr, 0), 0) << f.env.Log();
            EXPECT_TRUE(progress.shot) << name;
            EXPECT_EQ(IsDarkColor(progress.background) != FALSE, std::string(theme) == "dark") << name;
            EXPECT_EQ(f.Count("EVENTS", f.DefaultFolder(itemkind::kEvent)), 2);
        }
}
