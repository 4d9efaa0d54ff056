/*
 * Checks the procedures that insert and update notes and tasks, comparing the stored rows with
 * what the objects held. Note and Task build unsaved items in the right folder, InsertNote and
 * InsertTask save them and return a result code, and Where addresses the stored rows afterwards.
 * The order matters: an item has no UID until its insert succeeds, so Where and Age make sense
 * only after that. The update tests pass a field mask and change flags, which decide whether the
 * item's row is written, its modified time merely moves, or nothing happens.
 */
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "procs/DbNoteTaskWriters.h"
#include "support/items/EventTestSupport.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using writertest::WriterDatabase;

// Sets what both kinds of item need before an insert. The UID is left alone, because the insert
// assigns it and the tests take a nonzero UID as a sign of success.
void Prepare(WriterDatabase& database, CBaseObj& item, int folderType, const char16_t* name)
{
    item.SetCurrentUser(u"DBA");
    item.SetUserOwner(u"DBA");
    item.SetFolderUid(database.FolderOfType(folderType));
    // The counter lives as long as the test process, so items get the distinct GUIDs note-task-1,
    // note-task-2 and so on, even across databases.
    static int made = 0;
    CString guid;
    guid.Format(u"note-task-%d", ++made);
    item.SetGuid(guid);
    item.SetName(name);
}

CNoteObj Note(WriterDatabase& database)
{
    CNoteObj note;
    Prepare(database, note, 5, u"Shopping");
    return note;
}

CTaskObj Task(WriterDatabase& database)
{
    CTaskObj task;
    Prepare(database, task, 6, u"Report");
    return task;
}

// Returns 0 when the insert succeeded, otherwise the error code of the refused write. The note is
// passed by reference because the insert fills in its UID, times and plain text.
HRESULT InsertNote(WriterDatabase& database, CNoteObj& note)
{
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_NOTE(db, tr, note); });
}

HRESULT InsertTask(WriterDatabase& database, CTaskObj& task)
{
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_TASK(db, tr, task); });
}

// The leading space lets the result follow a table name or an UPDATE directly, and callers append
// further conditions with AND. For UID 12 it yields " WHERE UID = 12".
std::string Where(const CBaseObj& item) { return " WHERE UID = " + std::to_string(item.GetUid()); }

// Marks the stored item as written long ago, so that any stamp of this save shows. Twice: the engine
// stamps a row whose time a statement sets to the time it has already.
void Age(WriterDatabase& database, const CBaseObj& item)
{
    database.Exec("UPDATE BASE SET DT_MODIFIED = '2019-01-01 00:00:00'" + Where(item));
    // This second value is the one the update test looks for when it decides whether a save moved
    // the time.
    database.Exec("UPDATE BASE SET DT_MODIFIED = '2020-01-01 00:00:00'" + Where(item));
}

} // namespace

// The note date is stored exactly as given. Berlin is two hours ahead of UTC in May, so a
// conversion would turn 09:30 into 07:30 and the count would miss the row.
TEST(DbNoteTaskWriters, ANewNoteIsStoredWithItsDateAsGivenOrNullAndItsNotesAsText)
{
    eventtest::ScopedZone zone("Europe/Berlin");
    WriterDatabase database;
    CNoteObj dated = Note(database);
    dated.SetNoteDate(COleDateTime(2030, 5, 1, 9, 30, 0));
    // The insert derives plain text from the rich text, turning \par into a CR LF pair, and puts
    // it both in NOTES_TB and back into the object.
    dated.SetNotesRtf("{\\rtf1\\ansi Milk\\par Bread}");
    ASSERT_EQ(InsertNote(database, dated), 0);
    EXPECT_NE(dated.GetUid(), 0);
    EXPECT_EQ(database.Count("NOTES" + Where(dated) + " AND DT_START = '2030-05-01 09:30:00' AND SZ_NAME = "
                                                      "'Shopping' AND NOTES_RB IS NOT NULL"),
              1);
    EXPECT_EQ(database.Text("SELECT CAST(NOTES_TB AS VARCHAR(100)) FROM NOTES" + Where(dated)), "Milk\r\nBread");
    EXPECT_EQ(dated.GetNotesText(), CString(u"Milk\r\nBread"));
    EXPECT_EQ(database.Count("BASE" + Where(dated) + " AND OBJ = 5 AND SZ_USER_OWNER = 'DBA' AND "
                                                     "SZ_USER_DELETED IS NULL AND FLAG_ACCESS = 0"),
              1);
    EXPECT_EQ(database.Count("FOLDERCONTENT" + Where(dated) + " AND UIDFOLDER = " +
                             std::to_string(database.FolderOfType(5))),
              1);
    // A new note has been modified at the moment it was created, so the two times must agree, and
    // they must not be left at zero.
    EXPECT_EQ(platform::FileTimeToTicks(dated.GetCreated()), platform::FileTimeToTicks(dated.GetModified()));
    EXPECT_NE(platform::FileTimeToTicks(dated.GetModified()), 0);

    CNoteObj undated = Note(database);
    // State flags end up in columns: kDeleted stores the current user as SZ_USER_DELETED, and
    // kLocked sets FLAG_LOCKED to 1.
    undated.SetStateFlags(itemstate::kDeleted | itemstate::kLocked);
    ASSERT_EQ(InsertNote(database, undated), 0);
    EXPECT_EQ(database.Count("NOTES" + Where(undated) + " AND DT_START IS NULL AND NOTES_RB IS NULL"), 1);
    EXPECT_EQ(database.Count("BASE" + Where(undated) + " AND SZ_USER_DELETED = 'DBA' AND FLAG_LOCKED = 1"), 1);
}

// Tries both edges of the accepted range. Midnight at the start of 4001-01-01 is still taken, one
// second more is refused for a note, and a moment in 1600 is too early for either kind. A refusal
// must come before anything is written, so the row counts are checked as well as the codes.
TEST(DbNoteTaskWriters, InsertsTakeDatesUpToTheLastStoredMomentAndRefuseLaterOnesBeforeWriting)
{
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    const COleDateTime last(4001, 1, 1, 0, 0, 0);
    const COleDateTime later(4001, 1, 1, 0, 0, 1);
    const COleDateTime tooEarly(1600, 12, 31, 23, 59, 59);
    // A task holds whole days: the day after the last moment is its first date beyond the range.
    const COleDateTime dayLater(4001, 1, 2, 0, 0, 0);
    const struct {
        COleDateTime noteDate;
        COleDateTime taskDate;
        bool accepted;
    } cases[] = {{last, last, true}, {later, dayLater, false}, {tooEarly, tooEarly, false}};
    const long long items = database.Count("BASE");
    for (const auto& c : cases) {
        CNoteObj note = Note(database);
        note.SetNoteDate(c.noteDate);
        EXPECT_EQ(InsertNote(database, note), c.accepted ? 0 : E_INVALIDARG) << eventtest::Text(c.noteDate);
        CTaskObj task = Task(database);
        task.SetDueDate(c.taskDate);
        EXPECT_EQ(InsertTask(database, task), c.accepted ? 0 : E_INVALIDARG) << eventtest::Text(c.taskDate);
        // A refused task keeps UID 0, so a caller cannot mistake it for a stored one.
        EXPECT_EQ(task.GetUid() != 0, c.accepted);
    }
    // Three cases with a note and a task each make six attempts, of which only the first pair
    // succeeds; hence two more rows.
    EXPECT_EQ(database.Count("BASE"), items + 2);
    EXPECT_EQ(database.Count("TASKS WHERE DT_DUE = '4001-01-01 00:00:00'"), 1);

    // A start before the range, a completion or a recurrence end after it.
    const long long before = database.Count("BASE");
    CTaskObj earlyStart = Task(database);
    earlyStart.SetDueDate(COleDateTime(2030, 1, 1, 0, 0, 0));
    // The object itself accepts a start in 1600, so the refusal that follows comes from the
    // insert.
    ASSERT_TRUE(earlyStart.SetStartDate(COleDateTime(1600, 6, 1, 0, 0, 0)));
    EXPECT_EQ(InsertTask(database, earlyStart), E_INVALIDARG);
    CTaskObj completed = Task(database);
    completed.MarkCompleted(dayLater);
    EXPECT_EQ(InsertTask(database, completed), E_INVALIDARG);
    CTaskObj recurrenceEnd = Task(database);
    recurrenceEnd.SetDueDate(COleDateTime(2030, 1, 1, 0, 0, 0));
    // The recurrence starts within the range and only its end lies one second past it, so the end
    // alone causes the refusal.
    recurrenceEnd.SetRecurrence(0x2000000, 1, 1, 0, 0, COleDateTime(2030, 1, 1, 0, 0, 0), later);
    EXPECT_EQ(InsertTask(database, recurrenceEnd), E_INVALIDARG);
    EXPECT_EQ(database.Count("BASE"), before);
}

// The insert and the update treat a start without a due date differently. The insert stores NULL
// for DT_START although the object still holds 1 June 2030, and the later update sends that date.
// A change to one of the two must not be copied blindly to the other.
TEST(DbNoteTaskWriters, AStartWithoutDueIsLeftOutOfTheInsertAndSentByTheUpdate)
{
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    CTaskObj task = Task(database);
    task.SetDueDate(COleDateTime(2030, 6, 10, 0, 0, 0));
    ASSERT_TRUE(task.SetStartDate(COleDateTime(2030, 6, 1, 0, 0, 0)));
    // Clearing the flag removes the due date but keeps the start, which produces the combination
    // under test.
    task.ClearStateFlags(itemstate::kTaskDueDate);
    task.SetLocation(u"Office");
    task.SetPriority(1);
    task.SetStatus(taskstatus::kInProgress);
    task.SetPercentComplete(40);
    task.SetStateFlags(itemstate::kTaskDeleteCompleted);
    ASSERT_EQ(InsertTask(database, task), 0);
    EXPECT_EQ(database.Count("TASKS" + Where(task) + " AND DT_START IS NULL AND DT_DUE IS NULL AND "
                                                     "SZ_LOCATION = 'Office' AND PRIORITY = 1 AND STATUS = 1 AND "
                                                     "PERCENTAGE = 40 AND FLAG_DELETE_COMPLETED = 1 AND "
                                                     "DT_COMPLETED IS NULL AND SZ_USER_COMPLETED IS NULL"),
              1);
    EXPECT_EQ(database.Count("BASE" + Where(task) + " AND OBJ = 6"), 1);

    task.MarkCompleted(COleDateTime(2030, 6, 5, 0, 0, 0));
    // Field mask 0x100 alone is enough to have the task's row written. The start goes along with
    // the completion, although nothing has changed it since the insert.
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_U_TASK(db, tr, task, 0x100, 0); }), 0);
    EXPECT_EQ(database.Count("TASKS" + Where(task) + " AND DT_START = '2030-06-01 00:00:00' AND DT_DUE IS NULL AND "
                                                     "DT_COMPLETED = '2030-06-05 00:00:00' AND STATUS = 2 AND "
                                                     "SZ_USER_COMPLETED = 'DBA'"),
              1);
}

// Each row pairs a field mask and change flags with one of three outcomes. For a note, mask 0x40
// or flag 0x10 writes the row, mask 0x80 only moves the modified time, and flags 0x48 do neither.
// A task reads the same words differently: mask 0x100 writes its row but merely touches a note.
TEST(DbNoteTaskWriters, TheUpdatesWriteTouchOrLeaveTheRowByTheChangeWords)
{
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    CNoteObj note = Note(database);
    ASSERT_EQ(InsertNote(database, note), 0);
    CTaskObj task = Task(database);
    ASSERT_EQ(InsertTask(database, task), 0);
    const struct {
        bool isTask;
        DWORD fieldMask;
        DWORD changeFlags;
        bool rowWritten;
        bool touched;
    } cases[] = {
        {false, 0x80, 0, false, true},  {false, 0, 0x10, true, true},  {false, 0x100, 0, false, true},
        {false, 0, 0x48, false, false}, {false, 0, 0x2000, false, true}, {false, 0x40, 0, true, true},
        {true, 0x100, 0, true, true},   {true, 0, 0x2, true, true},     {true, 0x8, 0, false, true},
        {true, 0, 0x80, false, false},  {true, 0, 0x4, false, true},
    };
    for (const auto& c : cases) {
        // The cast gives both branches a common type; without it the conditional would mix two
        // unrelated classes and not compile.
        CBaseObj& item = c.isTask ? static_cast<CBaseObj&>(task) : note;
        const std::string table = c.isTask ? "TASKS" : "NOTES";
        // The row says Stored and the object says Renamed, so the name found afterwards tells
        // whether the save wrote the row.
        database.Exec("UPDATE " + table + " SET SZ_NAME = 'Stored'" + Where(item));
        // Ageing comes last among the direct statements, so a newer modified time can stem only
        // from the save.
        Age(database, item);
        item.SetName(u"Renamed");
        // The two objects are reused from case to case, so a flag set by an earlier save would
        // otherwise show up in this one.
        item.ClearLoadFlags(0x100000);
        ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
            if (c.isTask)
                DbExec_U_TASK(db, tr, task, c.fieldMask, c.changeFlags);
            else
                DbExec_U_NOTE(db, tr, note, c.fieldMask, c.changeFlags);
        }), 0);
        // Labels a failure with the decimal values; the first case reads "NOTES 128/0".
        const std::string what = table + " " + std::to_string(c.fieldMask) + "/" + std::to_string(c.changeFlags);
        EXPECT_EQ(database.Count(table + Where(item) + " AND SZ_NAME = 'Renamed'"), c.rowWritten ? 1 : 0) << what;
        EXPECT_EQ(database.Count("BASE" + Where(item) + " AND DT_MODIFIED = '2020-01-01 00:00:00'"), c.touched ? 0 : 1)
            << what;
        // Only a task's update asks the save to read the time back; a note's save stamps it.
        EXPECT_EQ(item.HasLoadFlags(0x100000), c.isTask && c.rowWritten) << what;
    }
}

// The masks 0x40 and 0x100 are ones that write the row, so the updates really reach the missing
// item. With flags that leave the row alone, nothing might fail.
TEST(DbNoteTaskWriters, AnUpdateOfAMissingItemFailsWithTheProcedureException)
{
    WriterDatabase database;
    CNoteObj note = Note(database);
    note.SetUid(999999);
    EXPECT_NE(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_U_NOTE(db, tr, note, 0x40, 0); }), 0);
    CTaskObj task = Task(database);
    task.SetUid(999999);
    EXPECT_NE(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_U_TASK(db, tr, task, 0x100, 0); }), 0);
}
