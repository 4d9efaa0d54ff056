// The iCalendar import worker on its own thread, as the callers run it: real calendar files in a
// temporary folder, imported into a database made by the program's creation code.
#include "exchange/CThreadImportICAL.h"

#include "core/log/ResultCodesExchange.h"
#include "exchange/ICalTestSupport.h"
#include "exchange/ImportSession.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "exchange/LibicalSupport.h"
#include "items/CFolderInfo.h"
#include "items/CLoadItemParams.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/db/DatabaseContents.h"
#include "support/db/DbQueries.h"
#include "support/ical/ImportBenchCalendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace workertest {

using icaltest::Calendar;

std::string OneEvent(const char* uid, const char* summary, const char* extra = "")
{
    return std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTART:20300303T090000Z\r\nDURATION:PT1H\r\nSUMMARY:" +
           summary + "\r\n" + extra + "END:VEVENT\r\n";
}

const std::string kTask = "BEGIN:VTODO\r\nUID:task\r\nSUMMARY:Task\r\nDUE;VALUE=DATE:20300310\r\nEND:VTODO\r\n";
const std::string kZoneOnly = "BEGIN:VTIMEZONE\r\nTZID:Z\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
                              "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

class ImportWorker : public ::testing::Test {
protected:
    ImportWorker()
    {
        CThreadBase::SetDefaultStartDelay(0);
        SetWorkerCompletionPause(0);
    }
    ~ImportWorker() override
    {
        CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay);
        SetWorkerCompletionPause(2000);
    }

    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = m_session.dir.File(name);
        testsupport::WriteFileBytes(path, text);
        return path;
    }

    // Runs the worker over the paths as a dropped-files import does.
    HRESULT Run(const std::vector<std::string>& paths, int target = 0, int checkFilesFirst = 0)
    {
        CStringArray list;
        for (const std::string& path : paths)
            list.Add(CString(path.c_str()));
        CThreadImportBase::CInputParams block;
        block.folderStorage = &m_session.tree;
        block.dbManager = &m_session.manager;
        block.categories = &m_session.categories;
        block.rootFolder = &m_session.tree;
        block.targetFolderUid = target;
        block.checkFilesFirst = checkFilesFirst;
        block.userName = u"DBA";
        block.sourcePaths = &list;
        CThreadImportICAL worker;
        EXPECT_TRUE(worker.Start(block));
        const HRESULT hr = RunImportWorker(worker, nullptr, ImportRunKind::TableOrFile);
        m_results = worker.GetResults();
        return hr;
    }

    long long Events() { return m_session.Query("SELECT COUNT(*) FROM EVENTS"); }

    icaltest::ScopedZones m_zones;
    importtest::ImportSession m_session;
    CThreadImportBase::Results m_results;
};

TEST_F(ImportWorker, EveryFileIsStoredInOneRunEventsInTheChosenFolderTasksInTheDefaultOne)
{
    const int calendar = m_session.DefaultFolder(foldertype::kEvents);
    const int tasks = m_session.DefaultFolder(foldertype::kTasks);
    const std::string first = File("first.ics", Calendar(OneEvent("a", "First") + kTask));
    const std::string second = File("second.ics", Calendar(OneEvent("b", "Second")));
    ASSERT_EQ(Run({first, second}, calendar), S_OK) << m_session.Log();

    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM FOLDERCONTENT F JOIN EVENTS E ON E.UID = F.UID WHERE F.UIDFOLDER = " +
                              std::to_string(calendar)),
              2);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM FOLDERCONTENT F JOIN TASKS T ON T.UID = F.UID WHERE F.UIDFOLDER = " +
                              std::to_string(tasks)),
              1);
    EXPECT_EQ(m_results.storedItemCount, 3);
    EXPECT_EQ(m_results.newFolderCount, 0);
    EXPECT_EQ(m_results.firstItemKind, itemkind::kEvent);
    EXPECT_EQ(m_results.firstItemFolder, calendar);
    EXPECT_NE(m_results.firstItemUid, 0);

    // The run's steps, in order.
    const std::string log = m_session.Log();
    size_t at = 0;
    for (const std::string& step : {std::string(" start "), " ICAL " + first, std::string(" ICAL "), " ICAL " + second,
                                    std::string(" opt "), std::string(" end ")}) {
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << log;
        at = found + 1;
    }
}

TEST_F(ImportWorker, ASecondFileThatFailsLeavesNothingOfTheFirst)
{
    // The database refuses the event of the second file, as it would refuse any write it cannot take.
    dbtest::Exec(m_session.manager.GetConnection(),
                 {"CREATE EXCEPTION TEST_REFUSED 'refused by the test'",
                  "CREATE TRIGGER TEST_REFUSE FOR EVENTS BEFORE INSERT AS BEGIN "
                  "IF (NEW.SZ_NAME = 'Refused') THEN EXCEPTION TEST_REFUSED; END"});
    const std::string first = File("first.ics", Calendar(OneEvent("a", "Kept") + kTask));
    const std::string second = File("second.ics", Calendar(OneEvent("b", "Refused")));
    const std::string third = File("third.ics", Calendar(OneEvent("c", "Never read")));
    const HRESULT hr = Run({first, second, third});
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    EXPECT_EQ(Events(), 0);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM TASKS"), 0);
    EXPECT_EQ(m_results.storedItemCount, 0);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM LOG WHERE OBJ = 100"), 0) << "nor the run's change-log rows";
    EXPECT_EQ(m_session.Log().find(" ICAL " + third), std::string::npos) << "no file after the failure is read";
}

TEST_F(ImportWorker, AFileThatCannotBeOpenedIsSkippedAndTheOthersAreStored)
{
    const std::string missing = m_session.dir.File("missing.ics");
    const std::string good = File("good.ics", Calendar(OneEvent("a", "Good")));
    ASSERT_EQ(Run({missing, good}), S_OK) << m_session.Log();
    EXPECT_EQ(Events(), 1);
    EXPECT_NE(m_session.Log().find("2 2 " + missing), std::string::npos) << m_session.Log();
}

// A fifo (no writer: its open would block, its reads wait for ever), a device that never ends (/dev/zero) and
// a folder are no files to import: each is skipped at once with the reason, and the file after them is stored.
// A file whose line has no end in sight is read up to the bound and refused with the reason.
TEST_F(ImportWorker, OnlyRegularFilesAreReadAndALineHasABoundedLength)
{
    const std::string fifo = m_session.dir.File("pipe.ics");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = m_session.dir.File("folder.ics");
    std::filesystem::create_directories(folder);
    const std::string good = File("good.ics", Calendar(OneEvent("a", "Good")));
    ASSERT_EQ(Run({fifo, "/dev/zero", folder, good}), S_OK) << m_session.Log();
    EXPECT_EQ(Events(), 1);
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder})
        EXPECT_NE(m_session.Log().find("\"" + path + "\" is not a regular file"), std::string::npos) << m_session.Log();

    // A summary of 17 MB on one line.
    const std::string longLine = File("long.ics", Calendar(OneEvent("b", std::string(17u << 20, 'x').c_str())));
    EXPECT_EQ(Run({longLine}), QRVN_E_ICAL_NOT_FORMATTED) << m_session.Log();
    EXPECT_NE(m_session.Log().find("is longer than 16 MB"), std::string::npos);
    EXPECT_EQ(Events(), 1);
}

TEST_F(ImportWorker, AChosenFolderThatIsNotACalendarEndsTheRunBeforeAnyFileIsOpened)
{
    const std::string file = File("one.ics", Calendar(OneEvent("a", "A")));
    for (const int target : {m_session.DefaultFolder(foldertype::kTasks), m_session.DefaultFolder(foldertype::kContacts),
                             987654}) {
        EXPECT_EQ(Run({file}, target), HRESULT(0x800405A2)) << target;
    }
    EXPECT_EQ(Events(), 0);
    EXPECT_EQ(m_session.Log().find(file), std::string::npos) << m_session.Log();
}

TEST_F(ImportWorker, FilesWithoutItemsEndTheRunWithTheirCode)
{
    const struct {
        const char* what;
        std::string text;
        int checkFilesFirst;
        HRESULT result;
    } cases[] = {
        {"zones only, counted first", Calendar(kZoneOnly), 1, HRESULT(0x80040587)},
        {"zones only, read", Calendar(kZoneOnly), 0, HRESULT(0x80040587)},
        {"no calendar at all", "Just a line of text\r\n", 0, HRESULT(0x80040585)},
        {"an empty file", "", 0, HRESULT(0x80040585)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run({File("empty.ics", c.text)}, 0, c.checkFilesFirst), c.result) << c.what;
    }
    EXPECT_EQ(Run({}), HRESULT(0x80040552)) << "no file";
    // A file counted first and found empty is skipped; the next one is imported.
    ASSERT_EQ(Run({File("zones.ics", Calendar(kZoneOnly)), File("one.ics", Calendar(OneEvent("a", "A")))}, 0, 1),
              S_OK);
    EXPECT_EQ(Events(), 1);
    EXPECT_NE(m_session.Log().find(" W 0x80040587"), std::string::npos) << m_session.Log();
}

TEST_F(ImportWorker, TheRunSaysHowManyItemsWereImportedAndSkippedAndWhy)
{
    const std::string unknownZone = "BEGIN:VEVENT\r\nUID:lost\r\nSUMMARY:Lost\r\n"
                                    "DTSTART;TZID=Nowhere/Atlantis:20300303T090000\r\nEND:VEVENT\r\n";
    // Part of the file refused: the rest is stored, and the run says so.
    ASSERT_EQ(Run({File("part.ics", Calendar(OneEvent("a", "Kept") + unknownZone))}), S_OK) << m_session.Log();
    EXPECT_EQ(Events(), 1);
    EXPECT_EQ(m_results.storedItemCount, 1);
    EXPECT_EQ(m_results.skippedItemCount, 1);
    EXPECT_EQ(std::string(CStringA(DescribeSkippedItems(m_results)).GetString()),
              "1 item was imported, 1 was skipped:\n\"Lost\": the time zone \"Nowhere/Atlantis\" is unknown");

    // Every item refused: not "no items", but that none could be imported, with the reasons.
    EXPECT_EQ(Run({File("none.ics", Calendar(unknownZone + unknownZone))}), HRESULT(0x8004058E));
    EXPECT_EQ(m_results.skippedItemCount, 2);
    EXPECT_EQ(m_results.skipReasons.GetSize(), 2);
    EXPECT_EQ(Events(), 1);

    // A bare event without its calendar is read as libical reads it.
    ASSERT_EQ(Run({File("bare.ics", OneEvent("bare", "Bare"))}), S_OK) << m_session.Log();
    EXPECT_EQ(Events(), 2);
    EXPECT_EQ(m_results.skippedItemCount, 0);
    EXPECT_EQ(DescribeSkippedItems(m_results), CString());
}

TEST_F(ImportWorker, APartialImportTellsTheUserAfterTheProgressWindow)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter shown(boxes);
    const std::string unknownZone = "BEGIN:VEVENT\r\nUID:lost\r\nSUMMARY:Lost\r\n"
                                    "DTSTART;TZID=Nowhere/Atlantis:20300303T090000\r\nEND:VEVENT\r\n";
    ASSERT_EQ(Run({File("part.ics", Calendar(OneEvent("a", "Kept") + unknownZone))}), S_OK) << m_session.Log();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const CString text = boxes.Boxes()[0].text;
    EXPECT_EQ(text.Find(u"1 item was imported, 1 was skipped:\n\"Lost\": the time zone \"Nowhere/Atlantis\" is unknown"),
              0) << CStringA(text).GetString();
    EXPECT_NE(text.Find(u"The program's log lists every item that was skipped"), -1) << CStringA(text).GetString();

    // More skipped than reasons kept: the box says there are more.
    CThreadImportBase::Results many;
    many.storedItemCount = 2;
    many.skippedItemCount = 5;
    for (const char16_t* reason : {u"one", u"two", u"three"})
        many.skipReasons.Add(reason);
    EXPECT_EQ(DescribePartialImport(many, u"/var/log/x.txt"),
              CString(u"2 items were imported, 5 were skipped:\none\ntwo\nthree\n...\n\n"
                      u"The program's log lists every item that was skipped: /var/log/x.txt"));

    // A whole import shows nothing.
    boxes.Clear();
    ASSERT_EQ(Run({File("whole.ics", Calendar(OneEvent("b", "Whole")))}), S_OK);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ImportWorker, AnOversizedValueIsLeftOutOfItsItemAndReported)
{
    // A description of 5 MB, folded as the format folds long lines: the event is kept without it.
    std::string description = "DESCRIPTION:";
    for (int i = 0; i < 5 * 1024 * 16 - 1; ++i) // just under 5 MB unfolded
        description += std::string(63, 'x') + "\r\n ";
    description += "end\r\n";
    const std::string event = "BEGIN:VEVENT\r\nUID:big\r\nSUMMARY:Big\r\nDTSTART:20300303T090000Z\r\n" +
                              description + "END:VEVENT\r\n";
    ASSERT_EQ(Run({File("big.ics", Calendar(event + OneEvent("a", "Small")))}), S_OK) << m_session.Log();
    EXPECT_EQ(Events(), 2);
    EXPECT_EQ(m_results.skippedItemCount, 1);
    ASSERT_EQ(m_results.skipReasons.GetSize(), 1);
    EXPECT_EQ(m_results.skipReasons[0], CString(u"a DESCRIPTION value of 5 MB was left out (values are kept up to 4 MB)"));
}

TEST_F(ImportWorker, AnItemOfManyLargeValuesIsCutAtItsBoundAndReported)
{
    // Five comments of 3.5 MB each: every value is within its bound, the event's 17.5 MB are not. It is
    // kept with what came before its bound; the next event is whole.
    std::string comment = "COMMENT:";
    for (int i = 0; i < 56 * 1024 - 1; ++i) // 3.5 MB unfolded, folded as the format folds long lines
        comment += std::string(63, 'x') + "\r\n ";
    comment += "end\r\n";
    std::string event = "BEGIN:VEVENT\r\nUID:big\r\nSUMMARY:Big\r\nDTSTART:20300303T090000Z\r\n";
    for (int i = 0; i < 5; ++i)
        event += comment;
    event += "END:VEVENT\r\n";
    ASSERT_EQ(Run({File("many.ics", Calendar(event + OneEvent("a", "Small")))}), S_OK) << m_session.Log();
    EXPECT_EQ(Events(), 2);
    ASSERT_EQ(m_results.skipReasons.GetSize(), 1);
    EXPECT_EQ(m_results.skipReasons[0],
              CString(u"an event of more than 16 MB was cut: its later properties were left out (items are kept up "
                      u"to 16 MB)"));
}

TEST_F(ImportWorker, WithoutTheLibraryNothingIsDone)
{
    SetICalLoadFaultForTest(ICalLoadFault::FileMissing);
    const HRESULT hr = Run({File("one.ics", Calendar(OneEvent("a", "A")))});
    SetICalLoadFaultForTest(ICalLoadFault::None);
    EXPECT_EQ(hr, HRESULT(0x80040583));
    EXPECT_EQ(Events(), 0);
}

TEST_F(ImportWorker, AllFilesAreWrittenInOneTransactionThatWaitsAndReadsCommittedRecordVersions)
{
    // A trigger notes the transaction of every stored event as the engine describes it.
    dbtest::Exec(m_session.manager.GetConnection(),
                 {"CREATE TABLE TEST_WRITERS (ID BIGINT, ISOLATION SMALLINT, LOCK_TIMEOUT INTEGER, READ_ONLY SMALLINT)",
                  "CREATE TRIGGER TEST_NOTE_WRITER FOR EVENTS AFTER INSERT AS BEGIN "
                  "INSERT INTO TEST_WRITERS SELECT MON$TRANSACTION_ID, MON$ISOLATION_MODE, MON$LOCK_TIMEOUT, "
                  "MON$READ_ONLY FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION; END"});
    ASSERT_EQ(Run({File("first.ics", Calendar(OneEvent("a", "A") + OneEvent("b", "B"))),
                   File("second.ics", Calendar(OneEvent("c", "C")))}),
              S_OK)
        << m_session.Log();
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM TEST_WRITERS"), 3);
    EXPECT_EQ(m_session.Query("SELECT COUNT(DISTINCT ID) FROM TEST_WRITERS"), 1);
    // Read committed with record versions (2), waiting on locks (-1), writing (0).
    EXPECT_EQ(m_session.Query("SELECT MIN(ISOLATION) * 100 + MAX(ISOLATION) FROM TEST_WRITERS"), 202);
    EXPECT_EQ(m_session.Query("SELECT MIN(LOCK_TIMEOUT) * 100 + MAX(LOCK_TIMEOUT) FROM TEST_WRITERS"), -101);
    EXPECT_EQ(m_session.Query("SELECT MAX(READ_ONLY) FROM TEST_WRITERS"), 0);
}

TEST_F(ImportWorker, TheWizardsRunCarriesTheReminderAndAgeChoicesIntoTheRead)
{
    const std::string text =
        Calendar(OneEvent("birthday", "Birthday",
                          "RRULE:FREQ=YEARLY\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"));
    const struct {
        bool importReminders;
        bool showAge;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        ICalImportRequest request;
        request.path = CString(File("wizard.ics", text).c_str());
        request.importReminders = c.importReminders;
        request.showAge = c.showAge;
        request.dbManager = &m_session.manager;
        request.categories = &m_session.categories;
        request.folderTree = &m_session.tree;
        request.userName = u"DBA";
        ASSERT_EQ(DoImportICAL(request), S_OK) << m_session.Log();
        const int uid = int(m_session.Query("SELECT MAX(UID) FROM EVENTS"));
        CEventObj stored(uid);
        stored.SetCurrentUser(u"DBA");
        CLoadItemParams load;
        ASSERT_EQ(m_session.manager.GetItemForEdit(nullptr, stored, &load), 0);
        EXPECT_EQ(stored.IsReminderOn() != FALSE, c.importReminders);
        EXPECT_EQ((stored.GetRecurrenceFlags() & recur::kCountsAge) != 0, c.showAge);
    }
    // The wizard's run logs the file and its size.
    EXPECT_NE(m_session.Log().find(" " + std::to_string(text.size()) + " "), std::string::npos) << m_session.Log();
}

} // namespace workertest

namespace workertest {

// The rows an import stored for its items, table by table, in a form that does not depend on the run:
// each item named by its subject instead of its number, each folder by its name, blobs as hashes, and
// without the modification stamps, the GUIDs and the numbers of log and notification rows. Items older
// than firstUid are left out.
// Columns of more characters are compared by their hashes.
constexpr int kRowColumnWidth = 300;

std::string StoredItemRows(CDbDataBase& db, int firstUid)
{
    static const std::set<std::string> kLeftOut = {"GUID", "DT_CREATED", "DT_MODIFIED", "DT_MODIFIED_E",
                                                   "DT_MODIFIED_X", "NUM"};
    const auto fields = dbtest::QueryRows(
        db,
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
        "COALESCE(F.RDB$CHARACTER_LENGTH, 0) FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME IN "
        "('BASE', 'FOLDERCONTENT', 'EVENTS', 'EVENTSX', 'REMINDERS', 'EVENT_REMINDER_VALUES', 'CATEGORIES', "
        "'SEARCH_TEXTS') ORDER BY 1, RF.RDB$FIELD_POSITION",
        4);
    std::map<std::string, std::vector<std::string>> columns;
    for (const auto& field : fields) {
        const std::string& name = field[1];
        if (kLeftOut.count(name))
            continue;
        if (name == "UID")
            columns[field[0]].push_back("(SELECT SZ_NAME FROM EVENTS E WHERE E.UID = T.UID)");
        else if (name == "UIDFOLDER")
            columns[field[0]].push_back("(SELECT SZ_NAME FROM FOLDERS F WHERE F.UID = T.UIDFOLDER)");
        else if (std::stoi(field[2]) == 261 || std::stoi(field[3]) > kRowColumnWidth)
            columns[field[0]].push_back("HASH(T." + name + ")");
        else
            columns[field[0]].push_back("T." + name);
    }
    std::string text;
    for (const auto& [table, list] : columns)
        text += dbtest::TableContents(db, table, list, kRowColumnWidth, "T.UID >= " + std::to_string(firstUid));
    return text;
}

// Per table: its rows and a hash (FNV-1a) of their text.
std::string RowsSummary(const std::string& rows)
{
    std::map<std::string, std::pair<int, uint64_t>> tables;
    std::istringstream in(rows);
    for (std::string line; std::getline(in, line);) {
        auto& [count, hash] = tables[line.substr(0, line.find(':'))];
        if (count++ == 0)
            hash = 14695981039346656037ull;
        for (const char c : line + "\n")
            hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    }
    std::ostringstream out;
    for (const auto& [table, entry] : tables)
        out << table << " " << entry.first << " " << std::hex << entry.second << std::dec << "\n";
    return out.str();
}

TEST_F(ImportWorker, TheBenchmarksFileStoresTheRowsItStoredBefore)
{
    // The first 1,000 events of the import benchmark's file (200 weekly series with a deleted occurrence, in
    // three zones): the rows the import stores stay those it stored before its statements were made
    // faster. QRVN_WRITE_GOLDEN=1 writes the summary anew (look at the rows written beside it first).
    std::string text;
    ASSERT_TRUE(importbench::WriteDocument(importbench::MakeEvents(m_zones.Zones(), 1000), text));
    const int firstUid = int(m_session.Query("SELECT GEN_ID(UIDGEN, 0) FROM RDB$DATABASE")) + 1;
    ASSERT_EQ(Run({File("bench.ics", text)}), S_OK) << m_session.Log();
    EXPECT_EQ(m_results.storedItemCount, 1000 + 1000 / importbench::kSeriesEvery);

    const std::string rows = StoredItemRows(m_session.manager.GetConnection(), firstUid);
    const std::string summary = RowsSummary(rows);
    testsupport::WriteFileBytes(m_session.dir.File("rows.txt"), rows);
    const std::string golden = std::string(QRVN_IMPORT_FIXTURES) + "/bench-1000-rows.txt";
    if (const char* write = std::getenv("QRVN_WRITE_GOLDEN"); write && std::string(write) == "1")
        testsupport::WriteFileBytes(golden, summary);
    std::ifstream file(golden);
    ASSERT_TRUE(file.good()) << "no summary at " << golden;
    const std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(summary, expected) << "the first rows:\n" << rows.substr(0, 3000);
}

TEST_F(ImportWorker, ARunIsLoggedOncePerFolderAndToldToEveryOtherUserOnce)
{
    dbtest::Exec(m_session.manager.GetConnection(), {"INSERT INTO USERS (SZ_USER, SZ_NAME) VALUES ('ANNA', 'Anna')"});
    const long long logBefore = m_session.Query("SELECT COUNT(*) FROM LOG");
    const long long others = m_session.Query(
        "SELECT COUNT(*) FROM USERS WHERE SZ_USER <> 'DBA' AND SZ_USER NOT STARTING WITH '$'");
    ASSERT_GE(others, 1);
    std::string events;
    for (int i = 0; i < 5; ++i)
        events += OneEvent(("e" + std::to_string(i)).c_str(), "Meeting");
    ASSERT_EQ(Run({File("five.ics", Calendar(events + kTask))}), S_OK) << m_session.Log();

    const int calendar = m_session.DefaultFolder(foldertype::kEvents);
    const int tasks = m_session.DefaultFolder(foldertype::kTasks);
    // One row per folder with the number of its items and the folder's name; none per item.
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM LOG") - logBefore, 2);
    EXPECT_EQ(m_session.Query("SELECT EXTRA FROM LOG WHERE OBJ = 100 AND SZ_ACTION = 'I' AND UID = " +
                              std::to_string(calendar)),
              5);
    EXPECT_EQ(m_session.Query("SELECT EXTRA FROM LOG WHERE OBJ = 100 AND SZ_ACTION = 'I' AND UID = " +
                              std::to_string(tasks)),
              1);
    EXPECT_EQ(m_session.QueryText("SELECT SZ_TEXT FROM LOG WHERE OBJ = 100 AND UID = " + std::to_string(calendar)),
              m_session.QueryText("SELECT SZ_NAME FROM FOLDERS WHERE UID = " + std::to_string(calendar)));
    // Every other user learns once per folder that it changed, and nothing per item.
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM NOTIFICATIONS WHERE OBJ BETWEEN 3 AND 6"), 0);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM NOTIFICATIONS WHERE OBJ = 100 AND SZ_ACTION = 'U' AND UID = " +
                              std::to_string(calendar)),
              others);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM NOTIFICATIONS WHERE SZ_USER = 'ANNA' AND OBJ = 100"), 2);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM NOTIFICATIONS WHERE SZ_USER = 'DBA' AND OBJ = 100"), 0);

}

} // namespace workertest
