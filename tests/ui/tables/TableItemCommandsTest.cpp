// The item commands of the tables on real databases (delete, lock and unlock, show-time-as): a test list
// and a test calendar table whose rows stand for stored items, a command host that answers the occurrence
// questions, and the message boxes answered by script.
#include "ui/tables/CBaseTable.h"

#include "core/log/CGlobalOptionsData.h"
#include "dbman/SessionTestSupport.h"
#include "itemman/CEditActionManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "support/items/EventTestSupport.h"
#include "ui/tables/ITableCommandHost.h"

#include <gtest/gtest.h>

#include <functional>

using namespace itemmantest;
using namespace sessiontest;

namespace {

class TestTable : public CBaseTable {
public:
    BOOL IsCalendarTable() override { return calendar; }
    CString GetUserName() override { return CString(u"DBA"); }
    BOOL calendar = FALSE;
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

    CItemObjMan* manager = nullptr;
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
    f.table.OnShowTimeAs(34893);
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
    f.table.OnShowTimeAs(34894);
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
