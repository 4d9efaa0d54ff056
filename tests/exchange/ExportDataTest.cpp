/*
 * Checks the export of selected list rows to iCalendar and vCard files, the saving of single items
 * to files, and the orders used for rows. The fixture stores items in a temporary database and
 * hands over rows with kind and uid; the export finds the items by these, and the tests count the
 * components in the written file. The SaveAs tests work on items in memory without a database. The
 * last test compares plain rows only.
 */
#include "exchange/ExportData.h"

#include "dbman/ItemSession.h"
#include "db/DbOperationBoundary.h"
#include "dbman/StoredItems.h"
#include "exchange/vcard/VCardLibrary.h"
#include "items/CLoadItemParams.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/ItemOperationRows.h"
#include "platform/files/ProcessLauncher.h"
#include "procs/DbEventForEdit.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace eventtest;

namespace {

// The search moves on by one character after each hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Records instead of updating a view: one operation for each call, and the total number of items
// over the calls.
class RecordingUpdates : public IItemUpdateTarget {
public:
    void UpdateObjects(int operation, CItemRefreshList& items) override
    {
        operations.push_back(operation);
        count += items.GetSize();
    }
    std::vector<int> operations;
    int count = 0;
};

class SelectionExport : public ::testing::Test {
protected:
    // The export session keeps pointers to other members of the fixture, so it must not be used
    // beyond the fixture's life.
    SelectionExport() : m_session(m_env)
    {
        m_selection.dbManager = &m_session.manager;
        m_selection.userName = u"DBA";
        m_selection.updateTarget = &m_updates;
    }

    int Folder(int kind) { return m_session.DefaultFolder(kind); }
    // The weekly form repeats on Mondays and ends after ten occurrences, so the start passed in
    // should be a Monday, as 3 March 2025 is. The returned event carries the uid it got when it
    // was stored. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    CEventObj StoredEvent(const char16_t* name, const COleDateTime& start, const COleDateTime& end, bool weekly = false)
    {
        CEventObj event = storeditems::NewEvent(Folder(itemkind::kEvent), name);
        SetTimed(event, start, end, Zone("Europe/Berlin", u"Berlin"));
        if (weekly)
            event.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kEndsAfterCount, 2, 1,
                                0, 10, start, COleDateTime());
        EXPECT_EQ(storeditems::Store(m_session.manager, event), 0);
        return event;
    }
    // The date matters for rows that mean one occurrence of a series; list rows leave it unset.
    static CSelectedRow Row(int kind, int uid, DWORD attributes = 0, const COleDateTime& date = COleDateTime())
    {
        CSelectedRow row;
        row.kind = kind;
        row.uid = uid;
        row.attributes = attributes;
        row.date = date;
        return row;
    }
    std::string Path(const char* name) { return m_env.Dir().File(name); }

    sessiontest::SessionEnvironment m_env;
    sessiontest::ItemSession m_session;
    platform::CRecordingProcessLauncher m_launcher;
    // Bound to m_launcher, so it has to be declared after it. Launches made by the export are then
    // recorded there and can be counted.
    platform::CScopedProcessLauncher m_scopedLauncher{m_launcher};
    RecordingUpdates m_updates;
    SelectionExportSession m_selection;
};

TEST_F(SelectionExport, EventsComeBeforeTasksWhateverTheSelectionOrder)
{
    CTaskObj task = storeditems::NewTask(Folder(itemkind::kTask), u"Task");
    ASSERT_EQ(storeditems::Store(m_session.manager, task), 0);
    const CEventObj event = StoredEvent(u"Event", Date(2025, 3, 3, 9), Date(2025, 3, 3, 10));
    const std::string path = Path("selection.ics");

    // The task is put first on purpose, so that merely following the selection would give the
    // wrong order.
    ASSERT_EQ(ExportSelectedItemsToICalendar(CString(path.c_str()),
                                             {Row(itemkind::kTask, task.GetUid()), Row(itemkind::kEvent, event.GetUid())},
                                             FALSE, m_selection),
              0)
        << m_env.Log();
    const std::string file = testsupport::ReadFileBytes(path);
    ASSERT_NE(file.find("BEGIN:VEVENT"), std::string::npos);
    ASSERT_NE(file.find("BEGIN:VTODO"), std::string::npos);
    EXPECT_LT(file.find("BEGIN:VEVENT"), file.find("BEGIN:VTODO"));
    // The event's zone is the only one in the file; the task brings none.
    EXPECT_EQ(CountOf(file, "BEGIN:VTIMEZONE"), 1u);
    // The two lists are added up because the test does not care which way the file was opened,
    // only that it happened once.
    EXPECT_EQ(m_launcher.Started().size() + m_launcher.Ran().size(), 1u); // the file is shown
}

TEST_F(SelectionExport, OccurrencesInACalendarGridAreOneVEventEachWithTheirZoneOnce)
{
    const CEventObj weekly = StoredEvent(u"Weekly", Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), true);
    std::vector<CSelectedRow> rows;
    // These are the first three Mondays of the series, each picked as an occurrence with its own
    // date.
    for (int day : {3, 10, 17})
        rows.push_back(Row(itemkind::kEvent, weekly.GetUid(), CSelectedRow::kRecurring, Date(2025, 3, day, 9)));
    const std::string path = Path("grid.ics");

    // TRUE says that the rows come from a calendar grid, where a recurring row stands for a single
    // occurrence and not for the whole series.
    ASSERT_EQ(ExportSelectedItemsToICalendar(CString(path.c_str()), rows, TRUE, m_selection), 0) << m_env.Log();
    const std::string file = testsupport::ReadFileBytes(path);
    EXPECT_EQ(CountOf(file, "BEGIN:VEVENT"), 3u);
    EXPECT_EQ(CountOf(file, "BEGIN:VTIMEZONE"), 1u);
    // An occurrence written on its own must not carry the rule, or a reader would repeat each of
    // the three events again.
    EXPECT_EQ(CountOf(file, "RRULE:FREQ=WEEKLY"), 0u);
}

TEST_F(SelectionExport, ASeriesSelectedInSeveralListRowsIsWrittenOnce)
{
    const CEventObj weekly = StoredEvent(u"Weekly", Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), true);
    const std::string path = Path("list.ics");

    // With FALSE a recurring row means the whole series. The same uid appears twice, and the
    // second row must not add another event.
    ASSERT_EQ(ExportSelectedItemsToICalendar(CString(path.c_str()),
                                             {Row(itemkind::kEvent, weekly.GetUid(), CSelectedRow::kRecurring),
                                              Row(itemkind::kEvent, weekly.GetUid(), CSelectedRow::kRecurring)},
                                             FALSE, m_selection),
              0)
        << m_env.Log();
    const std::string file = testsupport::ReadFileBytes(path);
    EXPECT_EQ(CountOf(file, "BEGIN:VEVENT"), 1u);
    EXPECT_EQ(CountOf(file, "RRULE:FREQ=WEEKLY"), 1u);
}

TEST_F(SelectionExport, ARowWhoseItemIsGoneIsSkippedAndTheRestWritten)
{
    const CEventObj kept = StoredEvent(u"Kept", Date(2025, 3, 3, 9), Date(2025, 3, 3, 10));
    const CEventObj gone = StoredEvent(u"Gone", Date(2025, 3, 4, 9), Date(2025, 3, 4, 10));
    // Deletes the event after its uid is known, so the selection holds a row with nothing behind
    // it.
    sessiontest::Exec(m_session.manager.GetConnection(), {"DELETE FROM BASE WHERE UID = " + std::to_string(gone.GetUid())});
    const std::string path = Path("partial.ics");

    ASSERT_EQ(ExportSelectedItemsToICalendar(CString(path.c_str()),
                                             {Row(itemkind::kEvent, kept.GetUid()), Row(itemkind::kEvent, gone.GetUid())},
                                             FALSE, m_selection),
              0)
        << m_env.Log();
    const std::string file = testsupport::ReadFileBytes(path);
    EXPECT_EQ(CountOf(file, "BEGIN:VEVENT"), 1u);
    EXPECT_NE(file.find("SUMMARY:Kept"), std::string::npos);
    // The missing item is passed over silently: the export succeeds and shows no box.
    EXPECT_EQ(m_env.Boxes().Boxes().size(), 0u);
}

// The list commands' rows of stored items: sorted in the order the commands treat them, and the later
// rows of a recurring series marked once its first row took the series along.
TEST_F(SelectionExport, RowsOfStoredItemsSortStablyAndASeriesIsTakenOnce)
{
    const CEventObj weekly = StoredEvent(u"Weekly", Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), true);
    const CEventObj single = StoredEvent(u"Single", Date(2025, 3, 4, 9), Date(2025, 3, 4, 10));
    CTaskObj task = storeditems::NewTask(Folder(itemkind::kTask), u"Task");
    ASSERT_EQ(storeditems::Store(m_session.manager, task), 0);

    // Builds a row as a list would hold it for a stored item. The recurring flag is taken from the
    // item, so a series and a single event differ in their rows.
    auto row = [](const CBaseObj& item, const COleDateTime& date) {
        auto r = std::make_unique<CBaseVisualItem>();
        r->m_kind = item.GetKind();
        r->m_uid = item.GetUid();
        r->m_date = date;
        if (item.IsRecurring())
            r->m_flags |= rowflag::kRecurring;
        return r;
    };
    // The positions are used below: 0 is the task, 1, 3 and 4 are rows of the series, and 2 is the
    // single event.
    std::vector<std::unique_ptr<CBaseVisualItem>> owned;
    owned.push_back(row(task, COleDateTime()));
    owned.push_back(row(weekly, Date(2025, 3, 10, 9)));
    owned.push_back(row(single, Date(2025, 3, 4, 9)));
    owned.push_back(row(weekly, Date(2025, 3, 3, 9)));
    owned.push_back(row(weekly, Date(2025, 3, 17, 9)));
    std::vector<CBaseVisualItem*> rows;
    for (auto& r : owned)
        rows.push_back(r.get());
    // The sort has to be stable, because rows of one series compare as equal and an ordinary sort
    // could change their order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CBaseVisualItem* a, const CBaseVisualItem* b) { return CompareExportRows(a, b) < 0; });
    // The rows of the series are equal for the order and keep theirs (10, 3, 17 March).
    const int first = weekly.GetUid() < single.GetUid() ? 0 : 1;
    ASSERT_EQ(rows[size_t(first)], owned[1].get());
    EXPECT_EQ(rows[size_t(first) + 1], owned[3].get());
    EXPECT_EQ(rows[4], owned[0].get()); // the task last
    EXPECT_EQ(CompareExportRows(owned[1].get(), owned[3].get()), 0);

    // The items as the commands reload them from the database.
    auto load = [&](int uid, CEventObj& event) {
        // The uid and the user have to be set before the load, as the event object itself says
        // what is to be read.
        event.SetUid(uid);
        event.SetCurrentUser(m_session.manager.GetConnection().GetUser());
        CLoadItemParams request(0.0, &event, 0);
        return RunDbTransaction(
            m_session.manager.GetConnection(), TransactionMode::ReadNoWait,
            [&](CDbTransaction& tr) { DbLoadEventForEdit(&m_session.manager.GetConnection(), &tr, event, &request); },
            __FILE__, __LINE__);
    };
    CEventObj reloadedSeries;
    CEventObj reloadedSingle;
    ASSERT_EQ(load(weekly.GetUid(), reloadedSeries), 0);
    ASSERT_EQ(load(single.GetUid(), reloadedSingle), 0);
    ASSERT_TRUE(reloadedSeries.IsRecurring());
    // The series has three rows. The one at first stands for the series, and the two after it are
    // marked, which is the number returned.
    EXPECT_EQ(MarkRowsOfSameSeries(rows, first, reloadedSeries), 2);
    // A row may be marked only if it belongs to the series and comes after first. The single event
    // and the task must stay unmarked.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows[size_t(i)]->HasState(visualstate::kNotPlaced), rows[size_t(i)]->m_uid == weekly.GetUid() && i > first)
            << i;
    // A single event's rows are each its own, and a task is never a series of events.
    EXPECT_EQ(MarkRowsOfSameSeries(rows, 0, reloadedSingle), 0);
    EXPECT_EQ(MarkRowsOfSameSeries(rows, 0, task), 0);
}

TEST_F(SelectionExport, ContactsFollowEachOtherAndOtherKindsAreLeftOut)
{
    CContactObj anna = storeditems::NewContact(Folder(itemkind::kContact));
    anna.SetFieldText(contactslot::kFirstName, u"Anna");
    ASSERT_EQ(storeditems::Store(m_session.manager, anna), 0);
    CContactObj per = storeditems::NewContact(Folder(itemkind::kContact));
    per.SetFieldText(contactslot::kFirstName, u"Per");
    ASSERT_EQ(storeditems::Store(m_session.manager, per), 0);
    CNoteObj note = storeditems::NewNote(Folder(itemkind::kNote), u"Note");
    ASSERT_EQ(storeditems::Store(m_session.manager, note), 0);
    const std::string path = Path("cards.vcf");

    // Per is selected before Anna, with a note between them. The file must still have Anna first,
    // since she was stored first and contacts are ordered by id, and the note leaves no trace.
    ASSERT_EQ(ExportSelectedContactsToVCard({Row(itemkind::kContact, per.GetUid()),
                                             Row(itemkind::kNote, note.GetUid()),
                                             Row(itemkind::kContact, anna.GetUid())},
                                            CString(path.c_str()), m_selection),
              0)
        << m_env.Log();
    const std::string file = testsupport::ReadFileBytes(path);
    EXPECT_EQ(CountOf(file, "BEGIN:VCARD"), 2u);
    EXPECT_LT(file.find("FN:Anna"), file.find("FN:Per"));
    // With start position 0, rfind matches at the very beginning or not at all, so nothing, not
    // even a byte order mark, may precede the first card.
    EXPECT_EQ(file.rfind("BEGIN:VCARD", 0), 0u);
}

TEST_F(SelectionExport, WithoutTheLibraryAnOlderFileStaysAndTheMessageIsShown)
{
    const std::string path = Path("cards.vcf");
    testsupport::WriteFileBytes(path, "older");
    // The fault stays in force until it is reset, so it is cleared right after the call and before
    // any check.
    SetVCardLoadFaultForTest(LibraryLoadFault::FileMissing);
    const HRESULT hr = ExportSelectedContactsToVCard({Row(itemkind::kContact, 1)}, CString(path.c_str()), m_selection);
    SetVCardLoadFaultForTest(LibraryLoadFault::None);
    EXPECT_EQ(hr, HRESULT(0x80040588));
    // The library must be known to load before the target file is touched, otherwise the older
    // content would be lost.
    EXPECT_EQ(testsupport::ReadFileBytes(path), "older");
    EXPECT_EQ(m_env.Boxes().Boxes().size(), 1u);
}

TEST(SaveAs, ATaskNeverWritesAZoneAndANoteIsItsRichText)
{
    testsupport::TempDir dir;
    CTaskObj task;
    task.SetGuid(u"task-1");
    task.SetName(u"Call Anna");
    task.SetDueDate(Date(2025, 3, 3));
    ASSERT_EQ(SaveTaskAsICalendar(dir.WFile("task.ics"), task), 0);
    const std::string ics = testsupport::ReadFileBytes(dir.File("task.ics"));
    // Searches without BEGIN, so a lone closing line would be found as well.
    EXPECT_EQ(CountOf(ics, "BEGIN:VTODO"), 1u);
    EXPECT_EQ(CountOf(ics, "VTIMEZONE"), 0u);

    CNoteObj note;
    const CStringA rtf("{\\rtf1\\ansi \\u228?hnlich\\par}\r\n");
    note.SetNotesRtf(rtf);
    ASSERT_EQ(SaveNoteAsRtf(dir.WFile("note.rtf"), note), 0);
    // The rich text goes to the file byte for byte, including the escape for the character and the
    // final line break.
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("note.rtf")), std::string(rtf.GetString()));
    // Exactly the two saved files are in the folder, so no temporary file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(SaveAs, AnEventBringsTheZonesItUses)
{
    testsupport::TempDir dir;
    CEventObj event;
    event.SetGuid(u"event-1");
    event.SetName(u"Flight");
    SetTimed(event, Date(2025, 3, 3, 9), Date(2025, 3, 3, 12), Zone("Europe/Berlin", u"Berlin"));
    ASSERT_EQ(SaveEventAsICalendar(dir.WFile("event.ics"), event, nullptr), 0);
    const std::string ics = testsupport::ReadFileBytes(dir.File("event.ics"));
    // Start and end use the same zone, but it is written once.
    EXPECT_EQ(CountOf(ics, "BEGIN:VTIMEZONE"), 1u);
    EXPECT_EQ(CountOf(ics, "BEGIN:VEVENT"), 1u);
    // The zone stands before the event that refers to it.
    EXPECT_LT(ics.find("BEGIN:VTIMEZONE"), ics.find("BEGIN:VEVENT"));
}

TEST(SaveAs, AnItemNeverSavedIsWrittenWithAUidOfItsOwnAndKeepsNone)
{
    testsupport::TempDir dir;
    CEventObj event;
    event.SetName(u"Draft");
    SetTimed(event, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), Zone("Europe/Berlin", u"Berlin"));
    CTaskObj task;
    task.SetName(u"Draft task");
    ASSERT_EQ(SaveEventAsICalendar(dir.WFile("event.ics"), event, nullptr), 0);
    ASSERT_EQ(SaveTaskAsICalendar(dir.WFile("task.ics"), task), 0);
    const std::string eventFile = testsupport::ReadFileBytes(dir.File("event.ics"));
    const std::string taskFile = testsupport::ReadFileBytes(dir.File("task.ics"));
    EXPECT_EQ(CountOf(eventFile, "BEGIN:VEVENT"), 1u);
    // The line break in the pattern restricts the count to lines that begin with UID, so other
    // text containing these letters is not counted.
    EXPECT_EQ(CountOf(eventFile, "\nUID:"), 1u);
    EXPECT_EQ(CountOf(taskFile, "BEGIN:VTODO"), 1u);
    EXPECT_EQ(CountOf(taskFile, "\nUID:"), 1u);
    // The editor's items stay unsaved: their GUID comes when the database stores them.
    EXPECT_TRUE(event.GetGuid().IsEmpty());
    EXPECT_TRUE(task.GetGuid().IsEmpty());
}

TEST(SelectedRowOrder, EventsThenExceptionsByDateThenTasksThenTheRestEachById)
{
    auto row = [](int kind, int uid, DWORD attributes, double date) {
        CSelectedRow r;
        r.kind = kind;
        r.uid = uid;
        r.attributes = attributes;
        r.date = COleDateTime(date);
        return r;
    };
    // The arguments are kind, uid, attributes and date. Kind 3 is the event, 6 the task and 4 one
    // of the rest; attribute 2 marks an exception. The rows are mixed so that neither the given
    // order nor the uid alone yields the expected result.
    std::vector<CSelectedRow> rows = {row(4, 1, 0, 0), row(6, 5, 0, 0), row(3, 9, 2, 200), row(3, 8, 0, 0),
                                      row(3, 2, 2, 100), row(6, 3, 0, 0), row(3, 7, 1, 0)};
    std::stable_sort(rows.begin(), rows.end(), CompareSelectedRows);
    std::vector<int> uids;
    for (const CSelectedRow& r : rows)
        uids.push_back(r.uid);
    // Events 7 and 8 come first by id. The exceptions follow by date, 2 at 100 before 9 at 200,
    // although sorting all events by id would put 2 first. Then come tasks 3 and 5, and the
    // remaining kind is last despite having the lowest uid.
    EXPECT_EQ(uids, (std::vector<int>{7, 8, 2, 9, 3, 5, 1}));
}

} // namespace
