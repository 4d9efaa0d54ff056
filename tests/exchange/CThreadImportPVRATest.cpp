// The older product's import: its record readers on records the import library's own writers make,
// and whole runs of the worker that load the real libImpPVRA.so on data files the legacy writers make
// (a stand-in library hands over the descriptors the real one never sends), into a database made by
// the program's creation code. A run that is killed midway leaves nothing of itself.
#include "exchange/CThreadImportPVRA.h"

#include "core/log/ResultCodeTexts.h"
#include "exchange/ImportSession.h"
#include "core/text/CByteStream.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "exchange/CEventObjPVRA.h"
#include "exchange/CImportInfoPVRA.h"
#include "exchange/CTaskObjPVRA.h"
#include "exchange/ImportPVRACallbacks.h"
#include "items/CFolderInfo.h"
#include "items/ItemFlags.h"
#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/CItemTypeMan.h"
#include "legacy/SharedFiles/CTaskObj.h"
#include "platform/base/Exceptions.h"
#include "support/ChildProcess.h"
#include "support/db/DbQueries.h"
#include "support/items/EventTestSupport.h"
#include "support/legacy/OldDataFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace pvraimporttest {

// All three have the top bit set, so they count as failures. They let a test tell a library that
// could not be loaded from one that lacks the export, and both from an import that was given up.
constexpr HRESULT kLibraryMissing = HRESULT(0x80040580);
constexpr HRESULT kExportMissing = HRESULT(0x80040581);
constexpr HRESULT kImportFailed = HRESULT(0x80040582);

std::vector<BYTE> Bytes(const pvra::CByteStream& stream)
{
    // Copies just the written part into a vector of its own, because the streams in the two
    // functions below end with their call.
    return std::vector<BYTE>(stream.GetData(), stream.GetData() + stream.GetWrittenLength());
}

std::vector<BYTE> EventRecord(pvra::CEventObj event)
{
    // The event came in by value, so Serialize works on this function's own object; a caller who
    // still needs his event passes a copy, the others move it in.
    pvra::CByteStream out;
    event.Serialize(out);
    return Bytes(out);
}

std::vector<BYTE> TaskRecord(const pvra::CTaskObj& task)
{
    pvra::CByteStream out;
    task.Write(out, true);
    return Bytes(out);
}

pvra::CEventObj OldEvent(const COleDateTime& start, double days)
{
    pvra::CEventObj event;
    event.name = u"Event";
    event.start = start;
    // The span counts days: 1.0 / 24 is one hour, 1.0 / 1440 one minute and 1.0 / 86400 one
    // second.
    event.duration = COleDateTimeSpan(days);
    return event;
}

pvra::CTaskObj OldTask(DWORD flags, const COleDateTime& due, const COleDateTime& start)
{
    pvra::CTaskObj task;
    task.name = u"Task";
    task.stateFlags = flags;
    task.dueDate = due;
    task.startDate = start;
    task.priority = 2;
    task.extraByte = 17 + 1; // in progress
    return task;
}

// Reads a record as the record callback does; false when the reader refused it.
template <typename Item>
bool Read(const std::vector<BYTE>& record, Item& item, CString* itemType = nullptr, CString* categories = nullptr)
{
    CByteStream in;
    in.Wrap(record.data(), record.size());
    CString type, names;
    try {
        // The item is filled directly, while type and names go through locals; after a refusal the
        // caller's strings are unchanged, but the item should not be relied on.
        item.ReadRecord(in, type, names);
    } catch (CException* e) {
        // An MFC exception is caught by pointer and has to be released through Delete().
        e->Delete();
        return false;
    }
    if (itemType)
        *itemType = type;
    if (categories)
        *categories = names;
    return true;
}

void PutDword(std::vector<BYTE>& record, size_t offset, uint32_t value)
{
    // Overwrites four bytes in place, at any alignment and in the machine's byte order. The record
    // never grows, so the caller must make sure that offset + 4 lies within it.
    std::memcpy(record.data() + offset, &value, 4);
}

uint32_t GetDword(const std::vector<BYTE>& record, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, record.data() + offset, 4);
    return value;
}

struct RecordTest : ::testing::Test {
    // Held as a member, so the zone applies for the whole test and the results do not depend on
    // the zone of the machine.
    eventtest::ScopedZone zone{"Europe/Berlin"};
};

TEST_F(RecordTest, AWholeDayFromMidnightIsAllDayAndANegativeDurationBecomesZero)
{
    // All-day needs both a start at 00:00 and a length of whole days. One day from 00:01 fails the
    // first condition, 23 hours from 00:00 the second. A length of minus one minute or minus ten
    // seconds is read as zero, and the start stays where it was.
    const struct {
        COleDateTime start;
        double days;
        bool allDay;
        double expectedDays;
    } cases[] = {
        {COleDateTime(2030, 3, 4, 0, 0, 0), 1.0, true, 1.0},
        {COleDateTime(2030, 3, 4, 0, 1, 0), 1.0, false, 1.0},
        {COleDateTime(2030, 3, 4, 0, 0, 0), 2.0, true, 2.0},
        {COleDateTime(2030, 3, 4, 0, 0, 0), 23.0 / 24, false, 23.0 / 24},
        {COleDateTime(2030, 3, 4, 9, 0, 0), -1.0 / 1440, false, 0.0},
        {COleDateTime(2030, 3, 4, 9, 0, 0), -10.0 / 86400, false, 0.0},
        // Taken to whole seconds.
        {COleDateTime(2030, 3, 4, 9, 0, 0) + COleDateTimeSpan(0.4 / 86400), 1.0 / 24, false, 1.0 / 24},
    };
    for (const auto& c : cases) {
        CEventObjPVRA event;
        ASSERT_TRUE(Read(EventRecord(OldEvent(c.start, c.days)), event)) << eventtest::Text(c.start);
        EXPECT_EQ(event.IsAllDay() != FALSE, c.allDay) << eventtest::Text(c.start) << " " << c.days;
        // The span is a floating-point number of days, so it is compared with a tolerance; 1e-9
        // days is less than a tenth of a millisecond.
        EXPECT_NEAR(event.GetDuration().m_span, c.expectedDays, 1e-9) << eventtest::Text(c.start);
        // The first 16 characters reach to the minute, as in "2030-03-04 09:00". The seconds are
        // checked apart, because the last case starts 0.4 seconds late and must still read as
        // second 0.
        EXPECT_EQ(eventtest::Text(event.GetStart()).substr(0, 16), eventtest::Text(c.start).substr(0, 16));
        EXPECT_EQ(event.GetStart().GetSecond(), 0);
    }
}

TEST_F(RecordTest, AnEventCarriesItsValuesRecurrenceRemindersAndExceptions)
{
    // 4 March 2030 is a Monday, so the weekly Monday pattern begins on its own start day, and 11
    // and 18 March, used for the exceptions below, are real occurrences.
    pvra::CEventObj old = OldEvent(COleDateTime(2030, 3, 4, 9, 0, 0), 1.0 / 24);
    old.stateFlags = pvra::kStateRecurring | pvra::kStateReminder | 0x4 | 0x40 | 0x40000;
    old.recurrenceFlags = recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kHasEnd;
    old.interval = 1;
    old.weekStart = 2;
    old.dayOfMonth = 0;
    old.recurrenceEnd = COleDateTime(2030, 4, 29, 0, 0, 0);
    old.priority = 1;
    old.access = 2;
    old.showTimeAs = 4;
    old.location = u"Room 4";
    old.notes = u"line one\rline two\r";
    old.itemTypeName = u"Meeting";
    old.categoryNames = u"Work, Home";
    // Fifteen minutes and one day, both in days; the reader must keep the two of them.
    old.reminderSpans = {COleDateTimeSpan(15.0 / 1440), COleDateTimeSpan(1.0)};
    auto moved = std::make_unique<pvra::CEventInstance>();
    // An exception names its occurrence by day alone. The reader adds the series' start time, so
    // this one comes back as 11 March 09:00, although the occurrence itself is moved to 12 March
    // 14:00.
    moved->instanceDate = COleDateTime(2030, 3, 11, 0, 0, 0);
    moved->overrideFlags = 0x20 | 0x1000;
    moved->start = COleDateTime(2030, 3, 12, 14, 0, 0);
    moved->duration = COleDateTimeSpan(2.0 / 24);
    moved->priority = 5;
    moved->name = u"Moved";
    auto deleted = std::make_unique<pvra::CEventInstance>();
    deleted->state = pvra::kStateDeleted;
    deleted->instanceDate = COleDateTime(2030, 3, 18, 0, 0, 0);
    old.exceptions.push_back(std::move(moved));
    old.exceptions.push_back(std::move(deleted));

    CEventObjPVRA event;
    CString itemType, categories;
    // The old event is moved from here and must not be used afterwards. The assertion ends the
    // test on a refused record, since the checks below would then look at a half-read item.
    ASSERT_TRUE(Read(EventRecord(std::move(old)), event, &itemType, &categories));
    EXPECT_TRUE(event.IsHidden());
    EXPECT_TRUE(event.HasStateFlags(itemstate::kLocked));
    EXPECT_EQ(event.GetPriority(), 1);
    EXPECT_EQ(event.GetAccess(), 2);
    EXPECT_EQ(event.GetShowTimeAs(), 4);
    EXPECT_EQ(event.GetLocation(), CString(u"Room 4"));
    // The notes were plain text with \r line ends and come back as RTF, so the test looks for the
    // second line's words instead of comparing the whole text.
    EXPECT_NE(CString(event.GetNotesRtf()).Find(u"line two"), -1);
    EXPECT_EQ(itemType, CString(u"Meeting"));
    EXPECT_EQ(categories, CString(u"Work, Home"));
    // Day 0 repeats on the start's day of the month; the range ends at 23:59 of its last day.
    EXPECT_EQ(event.GetDayOfMonth(), 4);
    EXPECT_EQ(eventtest::Text(event.GetEndDate()), "2030-04-29 23:59:00");
    EXPECT_TRUE(event.IsReminderOn());
    EXPECT_EQ(event.GetReminderSpans().GetSize(), 2);
    EXPECT_NE(event.GetReminderFlags() & reminderflag::kDontShowIfOver, 0u);
    // An assertion and not an expectation, because the lines below fetch the exceptions at 0 and
    // 1.
    ASSERT_EQ(event.GetExceptionCount(), 2);
    const CEventInstance* first = event.GetExceptionAt(0);
    EXPECT_EQ(eventtest::Text(first->GetInstanceDate()), "2030-03-11 09:00:00");
    EXPECT_EQ(first->GetName(), CString(u"Moved"));
    EXPECT_EQ(first->GetPriority(), 5);
    EXPECT_EQ(eventtest::Text(first->GetStart()), "2030-03-12 14:00:00");
    EXPECT_TRUE(event.GetExceptionAt(1)->IsDeleted());
    // The deleted occurrence was given no start of its own, so its start is its day, 18 March, at
    // the series' 09:00.
    EXPECT_EQ(eventtest::Text(event.GetExceptionAt(1)->GetStart()), "2030-03-18 09:00:00");
}

TEST_F(RecordTest, TaskDatesFollowTheirFlagsAndARecurringTaskStartsOnItsDueDay)
{
    // The flag 0x100 makes the due date count and 0x200 the start date; the dates themselves are
    // always in the record. With the due date on 10 March, a start on 8 March is kept, one on 12
    // March is pulled back to the 10th, and a recurring task starts on the 10th even when the
    // record says the 8th.
    const COleDateTime due(2030, 3, 10, 0, 0, 0), early(2030, 3, 8, 0, 0, 0), late(2030, 3, 12, 0, 0, 0);
    const struct {
        DWORD flags;
        COleDateTime start;
        bool recurs;
        bool hasDue;
        const char* expectedStart; // "" for none
    } cases[] = {
        {0x100, early, false, true, ""},
        {0x100 | 0x200, early, false, true, "2030-03-08 00:00:00"},
        {0x100 | 0x200, late, false, true, "2030-03-10 00:00:00"},  // after the due date
        {0x200, early, false, false, ""},                          // no due date: no start either
        {0x100 | 0x200, early, true, true, "2030-03-10 00:00:00"},  // recurring: moved to the due day
    };
    for (const auto& c : cases) {
        pvra::CTaskObj old = OldTask(c.flags, due, c.start);
        if (c.recurs) {
            old.stateFlags |= pvra::kStateRecurring;
            old.recurrenceFlags = recur::kDaily | recur::kIntervalForm | recur::kHasEnd;
            old.interval = 2;
            old.recurrenceStart = due;
            // The end has a time of 17:00 to show that it is dropped: a task's pattern ends at
            // 00:00 of the day, whereas an event's runs to 23:59.
            old.recurrenceEnd = COleDateTime(2030, 5, 1, 17, 0, 0);
        }
        CTaskObjPVRA task;
        ASSERT_TRUE(Read(TaskRecord(old), task)) << c.flags;
        EXPECT_EQ(task.HasDueDate(), c.hasDue) << c.flags;
        EXPECT_EQ(task.HasTaskStartDate() ? eventtest::Text(task.GetTaskStartDate()) : std::string(), c.expectedStart)
            << c.flags << " " << c.recurs;
        EXPECT_EQ(task.GetStatus(), taskstatus::kInProgress);
        EXPECT_EQ(task.GetPriority(), 2);
        if (c.recurs) {
            EXPECT_EQ(eventtest::Text(task.GetEndDate()), "2030-05-01 00:00:00") << "a task's pattern ends at 00:00";
        }
    }
}

TEST_F(RecordTest, FieldsAWriterAppendsBeforeTheEndMarkerAreSteppedOver)
{
    pvra::CEventObj old = OldEvent(COleDateTime(2030, 3, 4, 9, 0, 0), 1.0 / 24);
    old.name = CString(u'x', 3000); // a name of any length is read (the item keeps what its column holds)
    std::vector<BYTE> record = EventRecord(std::move(old));
    std::vector<BYTE> longer = record;
    // The last four bytes are the end marker, so the 16 foreign bytes go in just before it, where
    // a newer writer would put more fields.
    longer.insert(longer.end() - 4, 16, BYTE(0xAB));
    // The record states its total length twice, at offset 4 and right after the middle marker.
    // Both must include the 16 added bytes, or the reader refuses the record as damaged.
    PutDword(longer, 4, uint32_t(longer.size()));
    PutDword(longer, importrecord::kMiddleMarkerOffset + 4, uint32_t(longer.size()));
    CEventObjPVRA plain, extended;
    ASSERT_TRUE(Read(record, plain));
    ASSERT_TRUE(Read(longer, extended));
    EXPECT_EQ(extended.GetName(), plain.GetName());
    EXPECT_EQ(extended.GetName(), CString(u'x', kMaxItemNameLength));
}

TEST_F(RecordTest, ADamagedRecordIsRefused)
{
    // These two records are intact; each case below damages one place in a copy, so a refusal can
    // be traced to that place.
    const std::vector<BYTE> event = EventRecord(OldEvent(COleDateTime(2030, 3, 4, 9, 0, 0), 1.0 / 24));
    const std::vector<BYTE> task = TaskRecord(OldTask(0x100, COleDateTime(2030, 3, 10, 0, 0, 0), COleDateTime()));
    const struct {
        const char* what;
        bool isTask;
        size_t offset; // where the damage goes; SIZE_MAX: the record is cut instead
        uint32_t value;
    } cases[] = {
        {"start marker", false, 0, 0x12345678},
        {"length beyond the bytes", false, 4, 0x7FFFFFF0},
        {"length too small", false, 4, 8},
        {"middle marker", false, importrecord::kMiddleMarkerOffset, 0},
        {"repeated length", false, importrecord::kMiddleMarkerOffset + 4, 12},
        {"end marker", false, event.size() - 4, 0},
        {"cut short", false, SIZE_MAX, 0},
        {"task start marker", true, 0, importrecord::kEventMarker},
        {"task repeated length", true, importrecord::kMiddleMarkerOffset + 4, 12},
        {"task end marker", true, task.size() - 4, 0},
        {"task cut short", true, SIZE_MAX, 0},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the damage of one from reaching the next.
        std::vector<BYTE> record = c.isTask ? task : event;
        if (c.offset == SIZE_MAX)
            record.resize(record.size() / 2);
        else
            PutDword(record, c.offset, c.value);
        if (c.isTask) {
            CTaskObjPVRA item;
            EXPECT_FALSE(Read(record, item)) << c.what;
        } else {
            CEventObjPVRA item;
            EXPECT_FALSE(Read(record, item)) << c.what;
        }
    }
    // Confirms that the marker really sits at offset 0, where the "start marker" case strikes.
    EXPECT_EQ(GetDword(event, 0), importrecord::kEventMarker);
}

// ---- Whole runs ----

class PvraImport : public ::testing::Test {
protected:
    PvraImport()
    {
        CThreadBase::SetDefaultStartDelay(0);
        SetWorkerCompletionPause(0);
        // A new database already holds rows of its own, so the tests compare with these counts and
        // not with zero. The session is a member and therefore ready when this body runs.
        baseline.events = session.Query("SELECT COUNT(*) FROM EVENTS");
        baseline.tasks = session.Query("SELECT COUNT(*) FROM TASKS");
        baseline.folders = session.Query("SELECT COUNT(*) FROM FOLDERS");
        baseline.categories = session.Query("SELECT COUNT(*) FROM MCATEGORIES");
    }
    ~PvraImport() override
    {
        CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay);
        SetWorkerCompletionPause(2000);
    }

public:
    // A data file of the current format with its settings records, as the older product writes them.
    static pvra::testing::OldFileContent Content()
    {
        // Static and public, because the crash test has no fixture object and still needs the same
        // settings.
        pvra::testing::OldFileContent content;
        content.writeSettings = true;
        content.printHeaders = std::vector<CString>(8, CString());
        return content;
    }

protected:
    std::string DataFile(const pvra::testing::OldFileContent& content, const char* name = "data.pv")
    {
        const std::string path = session.dir.File(name);
        // A test may write the same name twice, so an older file goes first; remove() does not
        // mind when there is none.
        std::filesystem::remove(path);
        EXPECT_EQ(pvra::testing::WriteOldDataFile(CString(path.c_str()), content), 0);
        return path;
    }
    HRESULT Run(const std::string& path, bool newFolders, const char* library = QRVN_IMPPVRA_PATH)
    {
        PvraImportRequest request;
        request.path = CString(path.c_str());
        request.newFolders = newFolders;
        request.perItemType = perItemType;
        request.hiddenEventsApart = hiddenEventsApart;
        request.dbManager = &session.manager;
        request.categories = &session.categories;
        request.folderTree = &session.tree;
        request.userName = u"DBA";
        request.libraryPath = CString(library);
        // The result is kept before the reload, which takes place after a failed run as well, so
        // that the checks that follow look at the database and not at what the session held before
        // the run.
        const HRESULT hr = ImportFromPVRA(request);
        session.Reload();
        return hr;
    }
    void ExpectNothingStored()
    {
        // Folders and categories are counted along with the items, because a run creates those too
        // and they have to vanish with it.
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTS"), baseline.events);
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM TASKS"), baseline.tasks);
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM FOLDERS"), baseline.folders);
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM MCATEGORIES"), baseline.categories);
    }
    long long FolderOf(const std::string& table, const std::string& name)
    {
        // FIRST 1 without an order returns any one of several matches, so an item looked up here
        // needs a name no other item in its table has.
        return session.Query("SELECT FIRST 1 C.UIDFOLDER FROM " + table + " T JOIN FOLDERCONTENT C ON C.UID = T.UID "
                             "WHERE T.SZ_NAME = '" + name + "'");
    }
    long long FolderNamed(const std::string& name)
    {
        // Searches the whole tree, so it suits only names that occur once; "Calendar" and "Tasks"
        // are looked up below their parent instead.
        return session.Query("SELECT FIRST 1 UID FROM FOLDERS WHERE SZ_NAME = '" + name + "'");
    }
    long long ParentOf(long long folder)
    {
        return session.Query("SELECT PARENT FROM FOLDERTREE WHERE UID = " + std::to_string(folder));
    }

    importtest::ImportSession session;
    struct {
        long long events, tasks, folders, categories;
    } baseline{};
    // Run() copies both switches into the request, so a test sets them before it calls Run().
    bool perItemType = false;
    bool hiddenEventsApart = false;
};

TEST_F(PvraImport, NewFoldersTakeTheEventsAndTasksAndItemTypesBecomeCategories)
{
    pvra::testing::OldFileContent content = Content();
    content.events = {OldEvent(COleDateTime(2030, 3, 4, 0, 0, 0), 1.0), OldEvent(COleDateTime(2030, 3, 5, 0, 1, 0), 1.0)};
    content.events[0].name = u"Holiday";
    // Commas separate the names in a category list, as in "Work, Home", so a type's name cannot
    // keep its own. The comma turns into a blank next to the one already there, which gives "Leave
    // paid" with two blanks in the queries below.
    content.events[0].itemTypeName = u"Leave, paid";
    content.events[1].name = u"Almost a day";
    content.events[1].categoryNames = u"Work";
    content.tasks = {OldTask(0x100, COleDateTime(2030, 3, 10, 0, 0, 0), COleDateTime())};
    pvra::CTypeObj type;
    type.SetName(u"Leave, paid");
    type.flags = 0x01 | 0x80;
    type.valueA = 0x000000;
    // This value comes back as the category's background colour, which the query on COLOR_BKGR
    // checks.
    type.valueB = 0x00FFFF;
    content.itemTypes = {type};
    perItemType = true;

    ASSERT_EQ(Run(DataFile(content), true), 0) << session.Log();
    const long long top = FolderNamed("Imported from Plovander");
    // Restricted to children of the new top folder, since a folder of the same name elsewhere must
    // not answer.
    const long long calendar = session.Query("SELECT FIRST 1 F.UID FROM FOLDERS F JOIN FOLDERTREE T ON T.UID = F.UID "
                                             "WHERE F.SZ_NAME = 'Calendar' AND T.PARENT = " + std::to_string(top));
    const long long tasks = session.Query("SELECT FIRST 1 F.UID FROM FOLDERS F JOIN FOLDERTREE T ON T.UID = F.UID "
                                          "WHERE F.SZ_NAME = 'Tasks' AND T.PARENT = " + std::to_string(top));
    ASSERT_GT(top, 0);
    EXPECT_EQ(ParentOf(calendar), top);
    EXPECT_GT(tasks, 0);
    // The item type's events go into a calendar of its own below "Calendar", in the type's colours.
    const long long typeCalendar = FolderNamed("Leave  paid");
    EXPECT_EQ(ParentOf(typeCalendar), calendar);
    EXPECT_EQ(FolderOf("EVENTS", "Holiday"), typeCalendar);
    // This event has a category but no item type, and a category alone opens no calendar of its
    // own.
    EXPECT_EQ(FolderOf("EVENTS", "Almost a day"), calendar);
    EXPECT_EQ(FolderOf("TASKS", "Task"), tasks);
    EXPECT_EQ(session.Query("SELECT ALLDAY FROM EVENTS WHERE SZ_NAME = 'Holiday'"), 1);
    EXPECT_EQ(session.Query("SELECT ALLDAY FROM EVENTS WHERE SZ_NAME = 'Almost a day'"), 0);
    // One category comes from the item type's name, the other from the second event's category
    // list.
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM MCATEGORIES WHERE SZ_CATEGORY IN ('Leave  paid', 'Work')"), 2);
    EXPECT_EQ(session.Query("SELECT U.COLOR_BKGR FROM MCATEGORIES M JOIN MCATEGORIESU U ON U.UID = M.UID "
                            "WHERE M.SZ_CATEGORY = 'Leave  paid'"),
              0x00FFFF);
    // The log gives the counts as events, then tasks: two events and one task.
    EXPECT_NE(session.Log().find("2,1"), std::string::npos) << session.Log();
}

TEST_F(PvraImport, AnEmptyFileCommitsTheNewFoldersAndCountsNothing)
{
    ASSERT_EQ(Run(DataFile(Content()), true), 0) << session.Log();
    // The three are the top folder with "Calendar" and "Tasks" below it; they are created even
    // when no item follows.
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM FOLDERS"), baseline.folders + 3);
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTS"), baseline.events);
    EXPECT_NE(session.Log().find("0,0"), std::string::npos) << session.Log();
}

TEST_F(PvraImport, DefaultFoldersAndAHiddenEventsCalendar)
{
    pvra::testing::OldFileContent content = Content();
    content.events = {OldEvent(COleDateTime(2030, 3, 4, 9, 0, 0), 0.1), OldEvent(COleDateTime(2030, 3, 5, 9, 0, 0), 0.1)};
    content.events[1].name = u"Secret";
    // This bit alone makes the event hidden; the first event lacks it and stays in the default
    // calendar.
    content.events[1].stateFlags = 0x4;
    hiddenEventsApart = true;
    ASSERT_EQ(Run(DataFile(content), false), 0) << session.Log();
    const int calendar = session.DefaultFolder(foldertype::kEvents);
    EXPECT_EQ(FolderOf("EVENTS", "Event"), calendar);
    const long long hidden = FolderNamed("Hidden Events");
    EXPECT_EQ(ParentOf(hidden), calendar);
    EXPECT_EQ(FolderOf("EVENTS", "Secret"), hidden);
}

TEST_F(PvraImport, ALibraryThatCannotBeUsedStopsTheRunBeforeAnythingIsWritten)
{
    // The data file is valid and the same for every case, so only the library can cause the
    // failure.
    const std::string path = DataFile(Content());
    const std::string missing = session.dir.File("nowhere/libImpPVRA.so");
    const struct {
        std::string library;
        HRESULT expected;
    } cases[] = {
        {missing, kLibraryMissing},
        // A bare name is never searched for, even where a library of that name lies.
        {"libImpPVRA.so", kLibraryMissing},
        // A library that needs another one which is missing.
        {QRVN_NEEDY_IMPPVRA_PATH, kLibraryMissing},
        // A library without the export: the conversion library.
        {QRVN_CONVPVRA_PATH, kExportMissing},
    };
    for (const auto& c : cases) {
        // New folders are asked for, so a run that began writing before it had loaded the library
        // would show in the folder count.
        EXPECT_EQ(Run(path, true, c.library.c_str()), c.expected) << c.library;
        ExpectNothingStored();
    }
    EXPECT_NE(GetErrorMessageText(kLibraryMissing).Find(u"could not be found"), -1);
}

// Records written to a file of descriptors for the stand-in library.
class Descriptors {
public:
    Descriptors& Add(int32_t kind, const std::vector<BYTE>& bytes)
    {
        const int32_t size = int32_t(bytes.size());
        // Each descriptor is the kind, the size and then the bytes, both numbers four bytes wide
        // in the machine's order; a record of 100 bytes takes 108 in the file.
        m_bytes.append(reinterpret_cast<const char*>(&kind), 4).append(reinterpret_cast<const char*>(&size), 4);
        m_bytes.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return *this;
    }
    Descriptors& AddNull(int32_t kind)
    {
        // A size of -1 with no bytes after it keeps a missing record apart from one that is
        // present but has length 0.
        const int32_t size = -1;
        m_bytes.append(reinterpret_cast<const char*>(&kind), 4).append(reinterpret_cast<const char*>(&size), 4);
        return *this;
    }
    std::string Write(const std::string& path) const
    {
        testsupport::WriteFileBytes(path, m_bytes);
        // Returns the path it was given, so that the call can stand directly in the arguments of
        // Run().
        return path;
    }

private:
    std::string m_bytes;
};

TEST_F(PvraImport, AnyRefusedRecordDropsTheWholeRun)
{
    const std::vector<BYTE> good = EventRecord(OldEvent(COleDateTime(2030, 3, 4, 9, 0, 0), 0.1));
    pvra::CTaskObj oldTask = OldTask(0x100, COleDateTime(2030, 3, 10, 0, 0, 0), COleDateTime());
    // Gives the run a new category to create, so that the category count in ExpectNothingStored()
    // has something to catch.
    oldTask.categoryNames = u"Fresh";
    const std::vector<BYTE> task = TaskRecord(oldTask);
    std::vector<BYTE> badMarker = good;
    PutDword(badMarker, 0, 0x0BADF00D);
    const struct {
        const char* what;
        std::function<void(Descriptors&)> last;
    } cases[] = {
        {"bad marker", [&](Descriptors& d) { d.Add(importrecord::kKindEvent, badMarker); }},
        {"unknown kind", [&](Descriptors& d) { d.Add(7, good); }},
        {"empty task", [&](Descriptors& d) { d.AddNull(importrecord::kKindTask); }},
    };
    for (const auto& c : cases) {
        Descriptors descriptors;
        // A good event and a good task come before the bad descriptor, so the run has accepted
        // work to undo when it fails.
        descriptors.Add(importrecord::kKindEvent, good).Add(importrecord::kKindTask, task);
        c.last(descriptors);
        const std::string file = descriptors.Write(session.dir.File("descriptors.bin"));
        EXPECT_EQ(Run(file, true, QRVN_FAKE_IMPPVRA_PATH), kImportFailed) << c.what;
        ExpectNothingStored();
    }
    // An empty event descriptor is only skipped.
    Descriptors skipped;
    // The good event after the empty one proves that the run goes on: exactly one event is added
    // and the result is 0.
    skipped.AddNull(importrecord::kKindEvent).Add(importrecord::kKindEvent, good);
    EXPECT_EQ(Run(skipped.Write(session.dir.File("skipped.bin")), false, QRVN_FAKE_IMPPVRA_PATH), 0) << session.Log();
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTS"), baseline.events + 1);
}

// A run of 10,000 events killed with SIGKILL when half of them are stored: the database then opens
// and holds nothing of the run, neither items nor the new folders nor the item types' categories.
TEST(PvraImportCrash, AnImportKilledHalfwayLeavesNothingOfItsRun)
{
    constexpr int kEvents = 10000;
    importtest::ImportSession session;
    // Counted while the session is still connected, and needed at the end as the measure for the
    // database left by the killed run.
    const importtest::CrashBaseline before = importtest::CountBeforeRun(session);
    // The database file is copied further down, so the connection is closed first; a copy taken
    // from a database in use could be incomplete.
    session.Disconnect();
    pvra::testing::OldFileContent content = PvraImport::Content();
    for (int i = 0; i < kEvents; ++i) {
        // Spreads the events over 28 days and twelve starting hours, 6 to 17; number 30, for
        // example, falls on 3 March at 12:00.
        content.events.push_back(OldEvent(COleDateTime(2030, 3, 1 + i % 28, 6 + i % 12, 0, 0), 1.0 / 24));
        // Two item types in turn, so the run also has categories to create that must not survive
        // the kill.
        content.events.back().itemTypeName = i % 2 ? u"Odd" : u"Even";
    }
    const std::string data = session.dir.File("large.pv");
    ASSERT_EQ(pvra::testing::WriteOldDataFile(CString(data.c_str()), content), 0);

    const std::string run = session.dir.File("run.fdb");
    // The child works on this copy, which leaves the session's own database out of the crash.
    std::filesystem::copy_file(session.DatabasePath(), run);
    // The import runs in a process of its own, because SIGKILL cannot be caught and would
    // otherwise end the test program as well.
    testsupport::ChildProcess child({QRVN_IMPORT_CRASH_CHILD, "pvra", run, data, QRVN_IMPPVRA_PATH},
                                    importtest::CrashChildEnvironment(session));
    // Waits for the child to report 5000 stored events before killing it. Without the assertion, a
    // child that ended early could pass the next check without ever having been interrupted.
    ASSERT_TRUE(importtest::KillWhenReported(child, "stored ", kEvents / 2));
    importtest::ExpectNothingOfTheRun(run, before);
}

} // namespace pvraimporttest
