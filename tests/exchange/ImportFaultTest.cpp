// Import runs with each of their statements failed in turn: an iCalendar file (events with a changed
// occurrence, a task, a new category, into a new folder) and a vCard file. After each failure the
// database is as before, the application's folder tree and categories are as before, and the run's
// result is a code.
#include "exchange/CThreadImportICAL.h"
#include "exchange/CThreadImportVCARD.h"

#include "exchange/ICalTestSupport.h"
#include "exchange/ImportSession.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "items/CCategoryObj.h"
#include "items/CFolderInfo.h"
#include "support/db/FaultLoop.h"
#include "support/items/ItemFingerprint.h"

#include <gtest/gtest.h>

namespace importfaults {

using icaltest::Calendar;

// Both tests share this fixture: a session on its own database, and the worker's waits set to zero
// while a test runs. A test writes its file into the session's folder, hands Block to a new worker
// in each pass, and compares the Application text with the stored count added.
class ImportFaults : public ::testing::Test {
protected:
    ImportFaults()
    {
        // The fault loop runs the import again and again, so a fixed wait before or after the
        // worker would be paid once per pass.
        CThreadBase::SetDefaultStartDelay(0);
        SetWorkerCompletionPause(0);
    }
    ~ImportFaults() override
    {
        // Both settings outlive the fixture object, so they are put back here; otherwise later
        // tests in the same process would run without the waits.
        CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay);
        SetWorkerCompletionPause(2000);
    }

    // The block holds plain pointers to the session's members and to the caller's path array, so
    // the array must live until the worker has finished. The folder tree serves both as storage
    // and as root folder.
    CThreadImportBase::CInputParams Block(CStringArray& paths)
    {
        CThreadImportBase::CInputParams block;
        block.folderStorage = &m_session.tree;
        block.dbManager = &m_session.manager;
        block.categories = &m_session.categories;
        block.rootFolder = &m_session.tree;
        block.userName = u"DBA";
        block.sourcePaths = &paths;
        return block;
    }

    // What the application holds: its folder tree and categories (the run works on copies of them).
    std::string Application()
    {
        // Category names follow the tree's fingerprint, one per line in their stored order, so an
        // added, lost, renamed or reordered category changes the text.
        std::string text = itemtest::FolderTreeFingerprint(m_session.tree);
        for (int i = 0; i < m_session.categories.GetCount(); ++i)
            text += itemtest::Utf8(m_session.categories.GetAt(i)->GetName()) + "\n";
        return text;
    }

    icaltest::ScopedZones m_zones;
    importtest::ImportSession m_session;
};

TEST_F(ImportFaults, AnICalendarRunLeavesNothingBehind)
{
    // The override shares its UID with the series and names 5 March, the third of five daily
    // occurrences from 3 March; it moves that one from 09:00 to 10:00.
    const std::string path = m_session.dir.File("team.ics");
    testsupport::WriteFileBytes(
        path, Calendar("BEGIN:VEVENT\r\nUID:series\r\nDTSTART:20300303T090000Z\r\nDURATION:PT1H\r\nSUMMARY:Daily\r\n"
                       "RRULE:FREQ=DAILY;COUNT=5\r\nCATEGORIES:Imported\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                       "TRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:series\r\nRECURRENCE-ID:20300305T090000Z\r\nDTSTART:20300305T100000Z\r\n"
                       "DURATION:PT1H\r\nSUMMARY:Daily, later\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:single\r\nDTSTART:20300310T090000Z\r\nDURATION:PT2H\r\nSUMMARY:Once\r\n"
                       "END:VEVENT\r\n"
                       "BEGIN:VTODO\r\nUID:task\r\nSUMMARY:Task\r\nDUE;VALUE=DATE:20300310\r\nEND:VTODO\r\n"));
    CStringArray paths;
    paths.Add(CString(path.c_str()));
    // Declared outside the loop because both lambdas use it: the run fills it and the state text
    // reads its stored count afterwards.
    CThreadImportBase::Results results;
    const int points = faultloop::RunFaultLoop(
        m_session.manager.GetConnection(), "import of an iCalendar file",
        [&] {
            // A new worker per pass keeps anything a failed run left in the worker's members out
            // of the next pass.
            CThreadImportICAL worker;
            // ASSERT_TRUE can't be used here, since it returns without a value and the lambda
            // returns the run's code.
            EXPECT_TRUE(worker.Start(Block(paths)));
            const HRESULT hr = RunImportWorker(worker, nullptr, ImportRunKind::TableOrFile);
            results = worker.GetResults();
            return hr;
        },
        [&] { return Application() + "stored " + std::to_string(results.storedItemCount); }, {}, true);
    // Without this check, a loop that met no statement to fail would pass while proving nothing.
    EXPECT_GT(points, 0) << m_session.Log();
    // Each pass overwrites results, so this is the count of the last one: 1 + 1 + 1 + 1, with the
    // changed occurrence counted as an item of its own.
    EXPECT_EQ(results.storedItemCount, 4) << "the series, its changed occurrence, the single event, the task";
}

TEST_F(ImportFaults, AVCardRunLeavesNothingBehind)
{
    const std::string path = m_session.dir.File("people.vcf");
    // The first card carries mail, phone and a category, so its import writes more than the
    // contact; the second has names alone.
    testsupport::WriteFileBytes(path, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Lovelace\r\nN:Lovelace;Ada;;;\r\n"
                                      "EMAIL;TYPE=INTERNET:ada@example.org\r\nTEL;TYPE=WORK:+44 20 1234\r\n"
                                      "CATEGORIES:Mathematicians\r\nEND:VCARD\r\n"
                                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Charles Babbage\r\nN:Babbage;Charles;;;\r\n"
                                      "END:VCARD\r\n");
    CStringArray paths;
    paths.Add(CString(path.c_str()));
    CThreadImportBase::Results results;
    const int points = faultloop::RunFaultLoop(
        m_session.manager.GetConnection(), "import of a vCard file",
        [&] {
            CThreadImportVCARD worker;
            EXPECT_TRUE(worker.Start(Block(paths)));
            // This run goes through the Wizard kind, while the calendar test uses TableOrFile.
            const HRESULT hr = RunImportWorker(worker, nullptr, ImportRunKind::Wizard);
            results = worker.GetResults();
            return hr;
        },
        [&] { return Application() + "stored " + std::to_string(results.storedItemCount); }, {}, true);
    EXPECT_GT(points, 0) << m_session.Log();
    EXPECT_EQ(results.storedItemCount, 2);
}

} // namespace importfaults
