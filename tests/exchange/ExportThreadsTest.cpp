/*
 * Runs the CSV, iCalendar and vCard exports on a folder of a scratch item session and checks the
 * files they leave behind. The fixture opens the session, makes an output folder and fixes the
 * locale. A test then stores its items, fills an ExportRunParams through Params and calls the run
 * function directly with a null second argument, so no worker has to be started. Results are
 * judged by return code, by the bytes written and by the exact set of names in the output folder,
 * which also exposes stray leftovers. The last two tests need no session and check only how a
 * contact's file name and path are built.
 */
#include "exchange/ExportThreads.h"

#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "dbman/ItemSession.h"
#include "dbman/StoredItems.h"
#include "exchange/ExportDataToVCARD.h"
#include "exchange/LibicalSupport.h"
#include "exchange/vcard/VCardLibrary.h"
#include "items/CContactObj.h"
#include "items/ItemFlags.h"
#include "platform/base/LocaleData.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using namespace eventtest;
namespace fs = std::filesystem;

namespace {

// The names of the files in a folder.
std::set<std::string> FileNames(const std::string& folder)
{
    // The listing is not recursive and does not tell files from folders: a subfolder appears under
    // its own name, which the test with the blocked fifth card counts on. A folder that does not
    // exist makes the iterator throw.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The search resumes one character after each hit, not after its end, so overlapping hits count
// too: "aa" is found twice in "aaa". The parts searched for here cannot overlap themselves.
size_t CountParts(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Holds the session and the output folder for the export tests. The start delay, completion pause,
// locale and date formats it changes live outside the object, so the destructor has to put them
// back for the tests that follow.
class FolderExport : public ::testing::Test {
protected:
    FolderExport() : m_session(m_env)
    {
        // Without these two zeros a worker would wait before it starts and after it finishes,
        // which would only slow the tests down.
        CThreadBase::SetDefaultStartDelay(0);
        SetWorkerCompletionPause(0);
        platform::SetUserLocaleOverride("en_US");
        // Has to follow the locale override, so that the date formats are set up for en_US. The
        // CSV test depends on it when it looks for dates such as 3/10/2025.
        InitDateTimeFormats();
        fs::create_directories(m_out);
    }
    ~FolderExport() override
    {
        CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay);
        SetWorkerCompletionPause(2000);
        platform::SetUserLocaleOverride("");
        // Repeated after the override is taken back; otherwise the en_US formats would stay in
        // force for later tests.
        InitDateTimeFormats();
    }

    // Fills in what every run needs and takes the session's default folder of the given kind as
    // the source. The range is left at its defaults, so a test that wants one sets it afterwards.
    // The path is a file for CSV and iCalendar, but a folder for vCard.
    ExportRunParams Params(int kind, const std::string& path)
    {
        ExportRunParams params;
        params.dbManager = &m_session.manager;
        params.itemKind = kind;
        params.folderUid = m_session.DefaultFolder(kind);
        params.path = CString(path.c_str());
        return params;
    }
    // A failed ASSERT in this helper leaves only the helper; the calling test is marked as failed
    // but goes on. The same holds for StoreContact and SetOverwrite.
    void StoreEvent(CEventObj event) { ASSERT_EQ(storeditems::Store(m_session.manager, event), 0); }
    void StoreContact(const char16_t* first, const char16_t* last, const char16_t* company = u"")
    {
        CContactObj contact = storeditems::NewContact(m_session.DefaultFolder(itemkind::kContact));
        contact.SetFieldText(contactslot::kFirstName, first);
        contact.SetFieldText(contactslot::kLastName, last);
        contact.SetFieldText(contactslot::kCompany, company);
        ASSERT_EQ(storeditems::Store(m_session.manager, contact), 0);
    }
    // Writes the profile setting that decides what happens when a contact's file already exists:
    // with 1 the file is replaced. Tests that do not call this expect a numbered name instead. It
    // must be set before the export runs.
    void SetOverwrite(DWORD value)
    {
        ASSERT_TRUE(WriteProfileInt(u"IE\\Export", u"OFV", int(value)));
    }

    // The order of these members matters: the session is built from the environment, and m_out
    // asks it for its path. Destruction runs the other way, so the session goes before the
    // environment it uses.
    sessiontest::SessionEnvironment m_env;
    sessiontest::ItemSession m_session;
    std::string m_out = m_env.Dir().File("out");
};

// None of the workers is started here. The preset result is a failure code, so a worker that never
// got to its work cannot be mistaken for one that succeeded.
TEST_F(FolderExport, TheWorkersLogUnderTheirLetterAndStartWithThePresetResult)
{
    CThreadExportICAL ical;
    CThreadExportVCARD vcard;
    CThreadExportCSV csv;
    for (CThreadBase* worker : std::initializer_list<CThreadBase*>{&ical, &vcard, &csv}) {
        EXPECT_EQ(worker->GetThreadLetter(), 'E');
        EXPECT_EQ(worker->GetResult(), HRESULT(0x80040559));
    }
}

TEST_F(FolderExport, ACsvExportWritesOneRowPerOccurrenceInTheRange)
{
    CEventObj weekly = storeditems::NewEvent(m_session.DefaultFolder(itemkind::kEvent), u"Stand-up");
    // Both times are in UTC and 17 February 2025 is a Monday, matching the kMonday flag below.
    SetTimed(weekly, Date(2025, 2, 17, 9), Date(2025, 2, 17, 10), UtcZone());
    // Ten weekly occurrences from 17 February; 10, 17, 24 and 31 March fall into the range.
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kEndsAfterCount, 2, 1, 0, 10,
                         Date(2025, 2, 17, 9), COleDateTime());
    StoreEvent(weekly);
    const std::string path = m_out + "/events.csv";
    ExportRunParams params = Params(itemkind::kEvent, path);
    params.rangeStart = Date(2025, 3, 10);
    // The end is midnight at the start of 7 April. The eighth occurrence begins that day at 9:00,
    // after the end, so it gets no row, and the last one exported is 31 March.
    params.rangeEnd = Date(2025, 4, 7);

    ASSERT_EQ(DoExportCSV(params, nullptr), 0) << m_env.Log();
    const std::string file = testsupport::ReadFileBytes(path);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the file begins with the UTF-8 byte order mark and then the header row.
    EXPECT_EQ(file.rfind("\xEF\xBB\xBF\"Title\",\"Location\",\"Start Date\"", 0), 0u);
    EXPECT_EQ(CountParts(file, "\"Stand-up\""), 4u);
    for (int day : {10, 17, 24, 31})
        EXPECT_NE(file.find("\"3/" + std::to_string(day) + "/2025\""), std::string::npos) << day;
    EXPECT_EQ(FileNames(m_out), std::set<std::string>{"events.csv"});
}

// Exactly one BEGIN: means the calendar itself and nothing within it: no event, and no time zone
// either, as no event refers to one.
TEST_F(FolderExport, AnEmptyCalendarFolderGivesHeaderAndFooterOnly)
{
    const std::string path = m_out + "/empty.ics";
    ASSERT_EQ(RunICalendarExport(Params(itemkind::kEvent, path), nullptr), 0) << m_env.Log();
    const std::string file = testsupport::ReadFileBytes(path);
    EXPECT_EQ(file.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
    EXPECT_EQ(CountParts(file, "BEGIN:"), 1u);
    EXPECT_NE(file.find("END:VCALENDAR\r\n"), std::string::npos);
}

// Both events use the same Berlin zone, so two VEVENTs must share a single VTIMEZONE, and it has
// to come before the first event.
TEST_F(FolderExport, EventsComeWithTheirZonesOnceAndTheirStoredOccurrences)
{
    const int folder = m_session.DefaultFolder(itemkind::kEvent);
    CEventObj single = storeditems::NewEvent(folder, u"Single");
    SetTimed(single, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), Zone("Europe/Berlin", u"Berlin"));
    StoreEvent(single);
    CEventObj other = storeditems::NewEvent(folder, u"Other");
    SetTimed(other, Date(2025, 3, 4, 9), Date(2025, 3, 4, 10), Zone("Europe/Berlin", u"Berlin"));
    StoreEvent(other);
    const std::string path = m_out + "/events.ics";

    ASSERT_EQ(RunICalendarExport(Params(itemkind::kEvent, path), nullptr), 0) << m_env.Log();
    const std::string file = testsupport::ReadFileBytes(path);
    EXPECT_EQ(CountParts(file, "BEGIN:VTIMEZONE"), 1u);
    EXPECT_EQ(CountParts(file, "BEGIN:VEVENT"), 2u);
    EXPECT_LT(file.find("BEGIN:VTIMEZONE"), file.find("BEGIN:VEVENT"));
    EXPECT_NE(file.find("SUMMARY:Single"), std::string::npos);
    EXPECT_NE(file.find("SUMMARY:Other"), std::string::npos);
}

TEST_F(FolderExport, AFailedICalendarExportLeavesTheOlderFileIntactAndNothingBesideIt)
{
    const std::string path = m_out + "/events.ics";
    testsupport::WriteFileBytes(path, "older");
    // Disconnecting the database makes the export fail while a file already stands at the target
    // path. That file must keep its bytes, and the listing shows that no partial or temporary file
    // stays next to it.
    m_session.manager.Disconnect(FALSE);

    EXPECT_NE(RunICalendarExport(Params(itemkind::kEvent, path), nullptr), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(path), "older");
    EXPECT_EQ(FileNames(m_out), std::set<std::string>{"events.ics"});
}

TEST_F(FolderExport, AFailedCsvExportLeavesTheOlderFileIntact)
{
    const std::string path = m_out + "/events.csv";
    testsupport::WriteFileBytes(path, "older");
    m_session.manager.Disconnect(FALSE);

    EXPECT_NE(DoExportCSV(Params(itemkind::kEvent, path), nullptr), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(path), "older");
    EXPECT_EQ(FileNames(m_out), std::set<std::string>{"events.csv"});
}

// Each load fault is cleared before the next step, as it would otherwise reach later tests. The
// checks are EXPECT and not ASSERT, so the clearing runs even if one fails. The two libraries have
// separate error codes, and neither run may leave anything in the folder.
TEST_F(FolderExport, WithoutTheLibrariesTheThreadsReportThemMissing)
{
    SetICalLoadFaultForTest(ICalLoadFault::OtherVersion, 0x12345678);
    EXPECT_EQ(RunICalendarExport(Params(itemkind::kEvent, m_out + "/x.ics"), nullptr), HRESULT(0x80040583));
    SetICalLoadFaultForTest(ICalLoadFault::None);
    SetVCardLoadFaultForTest(LibraryLoadFault::FileMissing);
    EXPECT_EQ(RunVCardExport(Params(itemkind::kContact, m_out), nullptr), HRESULT(0x80040588));
    SetVCardLoadFaultForTest(LibraryLoadFault::None);
    EXPECT_TRUE(FileNames(m_out).empty());
}

TEST_F(FolderExport, ContactsOfTheSameNameGetNumberedFilesAndASecondRunGoesOn)
{
    StoreContact(u"Anna", u"Berg");
    StoreContact(u"Anna", u"Berg");
    StoreContact(u"", u"");
    // With both names empty the company names the file. The percent sign has to come through
    // unchanged.
    StoreContact(u"", u"", u"50% off");

    ASSERT_EQ(RunVCardExport(Params(itemkind::kContact, m_out), nullptr), 0) << m_env.Log();
    EXPECT_EQ(FileNames(m_out),
              (std::set<std::string>{"Anna Berg.vcf", "Anna Berg-2.vcf", "Untitled.vcf", "50% off.vcf"}));
    EXPECT_NE(testsupport::ReadFileBytes(m_out + "/Anna Berg.vcf").find("FN:Anna Berg\r\n"), std::string::npos);

    ASSERT_EQ(RunVCardExport(Params(itemkind::kContact, m_out), nullptr), 0) << m_env.Log();
    // The second run replaces nothing and adds four files to the first four: Anna Berg-3 and -4,
    // Untitled-2 and 50% off-2.
    EXPECT_EQ(FileNames(m_out).size(), 8u);
    EXPECT_EQ(FileNames(m_out).count("Anna Berg-4.vcf"), 1u);
    EXPECT_EQ(FileNames(m_out).count("Untitled-2.vcf"), 1u);
}

// Both contacts lead to Anna Berg.vcf. The second card takes the place of the first, so one file
// remains and its ORG line tells which contact it came from.
TEST_F(FolderExport, WithOverwriteTheLastContactOfANameIsTheFile)
{
    SetOverwrite(1);
    StoreContact(u"Anna", u"Berg", u"First");
    StoreContact(u"Anna", u"Berg", u"Second");

    ASSERT_EQ(RunVCardExport(Params(itemkind::kContact, m_out), nullptr), 0) << m_env.Log();
    EXPECT_EQ(FileNames(m_out), std::set<std::string>{"Anna Berg.vcf"});
    EXPECT_NE(testsupport::ReadFileBytes(m_out + "/Anna Berg.vcf").find("ORG:Second"), std::string::npos);
}

TEST_F(FolderExport, AVCardExportThatFailsAtTheFifthContactKeepsTheFourFilesBefore)
{
    // With overwriting on, the fifth contact aims at E Berg.vcf itself and does not move on to a
    // numbered name, so it meets the folder created below.
    SetOverwrite(1);
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E", u"F"})
        StoreContact(name, u"Berg");
    // The fifth card cannot take the place of a folder of its name.
    fs::create_directories(m_out + "/E Berg.vcf/inside");

    EXPECT_NE(RunVCardExport(Params(itemkind::kContact, m_out), nullptr), 0);
    // E Berg.vcf in this list is the folder, not a card. F Berg.vcf is missing because the run
    // ends at the first failure, while the four cards written before it stay.
    EXPECT_EQ(FileNames(m_out), (std::set<std::string>{"A Berg.vcf", "B Berg.vcf", "C Berg.vcf", "D Berg.vcf",
                                                       "E Berg.vcf"}));
    EXPECT_TRUE(fs::is_directory(m_out + "/E Berg.vcf"));
}

TEST(ContactFileName, TheFullNameOrCompanyMadeAValidNameElseUntitled)
{
    const struct { const char16_t* fullName; const char16_t* company; const char16_t* name; } cases[] = {
        {u"Anna Berg", u"Acme", u"Anna Berg"},
        {u"", u"Acme", u"Acme"},
        {u"", u"", u"Untitled"},
        {u"Dr. Jane Q. Public", u"", u"Dr Jane Q Public"},
        {u"50% off", u"", u"50% off"},
        {u"???", u"", u"Untitled"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetContactFileName(c.fullName, c.company), CString(c.name)) << CStringA(c.fullName).GetString();
}

TEST(ContactFilePath, ANameTooLongForTheFolderBuildsNoPath)
{
    testsupport::TempDir dir;
    CString path;
    EXPECT_TRUE(BuildContactFilePath(CString(dir.Path().c_str()), u"Anna Berg", false, path));
    EXPECT_EQ(path, CString((dir.Path() + "/Anna Berg.vcf").c_str()));
    // The folder alone has 270 characters; with the separator, name and extension the path would
    // come to 284. The builder must report this by returning false.
    const CString longFolder(std::string(270, 'x').c_str());
    EXPECT_FALSE(BuildContactFilePath(longFolder, u"Anna Berg", false, path));
}

} // namespace
