/*
 * Checks the holder that creates a new item of a given kind and owns it until it is detached. It
 * can be filled by kind, by section, from an existing item or from a calendar occurrence record,
 * and each later New call replaces what it held. The typed getters return null unless the held
 * item is of their kind, so the tests use them to see both the type and the contents. The record
 * tests follow start, duration, texts and flags into the item that is made.
 */
#include "items/CNewObjContainer.h"

#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "core/dates/DateTimeUtils.h"
#include "items/FieldIds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::Date;

namespace {

// Gives 0 for an empty container, so one table can list both the kinds that create an item and
// those that do not.
int HeldKind(const CNewObjContainer& container)
{
    const CBaseObj* item = container.GetObj();
    return item ? item->GetKind() : 0;
}
} // namespace

// An unknown kind leaves the container empty, while an unknown section falls back to kind 4. So 7
// gives nothing as a kind but an item as a section, and -1 is accepted as well.
TEST(CNewObjContainer, KindsAndSections)
{
    const struct {
        int kind;
        int expected;
    } kinds[] = {{3, 3}, {4, 4}, {5, 5}, {6, 6}, {10, 0}, {0, 0}, {7, 0}};
    for (const auto& c : kinds)
        EXPECT_EQ(HeldKind(CNewObjContainer(c.kind)), c.expected) << c.kind;

    const struct {
        int section;
        int expected;
    } sections[] = {{0, 3}, {1, 4}, {2, 5}, {3, 6}, {4, 4}, {7, 4}, {-1, 4}};
    for (const auto& c : sections) {
        CNewObjContainer container;
        container.CreateForSection(c.section);
        EXPECT_EQ(HeldKind(container), c.expected) << c.section;
    }
}

TEST(CNewObjContainer, TypedGettersDetachAndReplacement)
{
    CNewObjContainer container(itemkind::kNote);
    EXPECT_NE(container.GetNote(), nullptr);
    EXPECT_EQ(container.GetEvent(), nullptr);
    EXPECT_EQ(container.GetTask(), nullptr);
    // The new task takes the place of the note, so pointers fetched earlier must not be used after
    // a New call. The pointer returned here is compared only until NewEvent replaces the task.
    CTaskObj* task = container.NewTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(container.GetTask(), task);
    EXPECT_EQ(container.GetNote(), nullptr);
    EXPECT_NE(container.NewEvent(), nullptr);
    EXPECT_NE(container.NewContact(), nullptr);
    EXPECT_NE(container.NewNote(), nullptr);

    // Detach passes ownership to the caller, hence the unique_ptr. It returns the note, as NewNote
    // was the last call, and leaves the container empty, so a second Detach gives null.
    std::unique_ptr<CBaseObj> detached(container.Detach());
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->GetKind(), itemkind::kNote);
    EXPECT_EQ(container.GetObj(), nullptr);
    EXPECT_EQ(container.Detach(), nullptr);
}

// What is taken is the item's identity: its uid, folder, guid, times and user. The contents are
// not, so the name stays empty and has to be filled in separately.
TEST(CNewObjContainer, FromAnItemTakesWhatASavedCopyNeeds)
{
    CContactObj contact(12);
    contact.SetFolderUid(3);
    contact.SetGuid(u"{X}");
    contact.SetCreated(FILETIME{1, 1});
    contact.SetModified(FILETIME{2, 2});
    contact.SetCurrentUser(u"ANNA");
    contact.SetName(u"Not taken");
    CNewObjContainer container(contact);
    CContactObj* copy = container.GetContact();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetUid(), 12);
    EXPECT_EQ(copy->GetFolderUid(), 3);
    EXPECT_EQ(copy->GetGuid(), CString(u"{X}"));
    EXPECT_EQ(copy->GetCreated().dwLowDateTime, 1u);
    EXPECT_EQ(copy->GetModified().dwLowDateTime, 2u);
    EXPECT_EQ(copy->GetCurrentUser(), CString(u"ANNA"));
    EXPECT_EQ(copy->GetStoredName(), CString());
}

TEST(CNewObjContainer, TaskOfACalendarOccurrence)
{
    CCalendarOccurrenceRecord record;
    record.kind = itemkind::kTask;
    record.uid = 8;
    record.start = Date(2024, 3, 10, 10);
    record.duration = COleDateTimeSpan(1.0);
    record.name = u"Report";
    // The 300 characters exceed the limit for notes from a record, so the check below can see the
    // cut at 255.
    record.notes = CString(u'n', 300);
    CNewObjContainer container(record);
    CTaskObj* task = container.GetTask();
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->HasDueDate());
    // The due date is the last day covered, without the time: 10 March plus one day minus one is
    // 10 March. With three days it is 10 + 3 - 1, so 12 March.
    EXPECT_EQ(task->GetDueDate(), Date(2024, 3, 10));
    EXPECT_TRUE(task->HasTaskStartDate());
    EXPECT_TRUE(IsSameDate(task->GetTaskStartDate(), Date(2024, 3, 10)));
    EXPECT_EQ(task->GetNotesText().GetLength(), 255);

    record.duration = COleDateTimeSpan(3.0);
    record.flags = calendaroccurrenceflag::kTaskCompleted;
    record.completed = Date(2024, 3, 11);
    CNewObjContainer longer(record);
    EXPECT_EQ(longer.GetTask()->GetDueDate(), Date(2024, 3, 12));
    EXPECT_FALSE(longer.GetTask()->HasTaskStartDate());
    EXPECT_TRUE(longer.GetTask()->IsCompleted());
    EXPECT_EQ(longer.GetTask()->GetCompletedDate(), Date(2024, 3, 11));
}

// An event becomes all-day only if it starts at midnight and lasts whole days. Half a day, a day
// and a half, or a full day from 09:00 stay timed, in line with what SetTimes accepts for all-day
// events.
TEST(CNewObjContainer, EventsAndNotesOfACalendarOccurrence)
{
    const struct {
        COleDateTime start;
        double days;
        bool allDay;
    } cases[] = {
        {Date(2024, 3, 10), 1.0, true},
        {Date(2024, 3, 10), 2.0, true},
        {Date(2024, 3, 10), 0.5, false},
        {Date(2024, 3, 10), 1.5, false},
        {Date(2024, 3, 10, 9), 1.0, false},
    };
    for (const auto& c : cases) {
        CCalendarOccurrenceRecord record;
        record.kind = itemkind::kEvent;
        record.start = c.start;
        record.duration = COleDateTimeSpan(c.days);
        record.location = CString(u'L', 300);
        CNewObjContainer container(record);
        CEventObj* event = container.GetEvent();
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(bool(event->IsAllDay()), c.allDay) << c.days;
        EXPECT_EQ(event->GetStart(), c.start);
        EXPECT_EQ(event->GetEndTime(), c.start + COleDateTimeSpan(c.days));
        EXPECT_EQ(event->GetLocation().GetLength(), 250);
    }

    CCalendarOccurrenceRecord noteRecord;
    noteRecord.kind = itemkind::kNote;
    noteRecord.start = Date(2024, 3, 10, 12);
    CNewObjContainer note(noteRecord);
    ASSERT_NE(note.GetNote(), nullptr);
    // Unlike a task's due date, the note's date keeps its time of day.
    EXPECT_EQ(note.GetNote()->GetNoteDate(), Date(2024, 3, 10, 12));
}

// Some flags depend on the kind or on each other. A reminder and sharing with all count for kind 3
// only. Private gives access 2 and cancels sharing with all, but sharing with several stays at 2.
TEST(CNewObjContainer, FlagsOfACalendarOccurrence)
{
    namespace flag = calendaroccurrenceflag;
    const struct {
        int kind;
        DWORD flags;
        DWORD state, load;
        BYTE access, sharing;
        bool reminder;
    } cases[] = {
        {3, flag::kReminder, 0, 0, 0, 0, true},
        {5, flag::kReminder, 0, 0, 0, 0, false},
        {5, flag::kLocked | flag::kHasAttachments, itemstate::kLocked | itemstate::kHasAttachments, 0, 0, 0, false},
        {4, flag::kOwner | flag::kAccess, 0, itemload::kOwner | itemload::kAccess, 0, 0, false},
        {3, flag::kPrivate | flag::kSharedWithAll, 0, 0, 2, 0, false},
        {3, flag::kSharedWithAll, 0, 0, 0, 3, false},
        {6, flag::kSharedWithAll, 0, 0, 0, 0, false},  // only events are shared with all
        {3, flag::kPrivate | flag::kSharedWithSeveral, 0, 0, 2, 2, false},
    };
    for (const auto& c : cases) {
        CCalendarOccurrenceRecord record;
        record.kind = c.kind;
        record.folderUid = 6;
        record.categoryUid = 9;
        record.flags = c.flags;
        record.start = Date(2024, 3, 10);
        record.duration = COleDateTimeSpan(1.0);
        CNewObjContainer container(record);
        CBaseObj* item = container.GetObj();
        ASSERT_NE(item, nullptr);
        // The mask limits the check to the two state bits under test, so other state bits do not
        // matter. The load flags are compared whole, so an extra one would fail.
        EXPECT_EQ(item->GetStateFlags() & (itemstate::kLocked | itemstate::kHasAttachments), c.state) << c.flags;
        EXPECT_EQ(item->GetLoadFlags(), c.load) << c.flags;
        EXPECT_EQ(item->GetAccess(), c.access) << c.flags;
        EXPECT_EQ(item->GetSharing(), c.sharing) << c.flags;
        // The cast makes any nonzero answer equal to true.
        EXPECT_EQ(bool(item->IsReminderSet()), c.reminder) << c.flags;
        EXPECT_EQ(item->GetFolderUid(), 6);
        EXPECT_EQ(item->GetPrimaryCategoryUid(), 9u);
    }
}
