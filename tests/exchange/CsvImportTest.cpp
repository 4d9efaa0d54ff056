/*
 * Checks the CSV import from the bytes of a file to the rows in the database, and the date and
 * time parsers by themselves. Import writes the text to a temporary file, describes its columns by
 * a list of field numbers and runs DoImportCSV; SQL queries then show what was stored. Tests that
 * need another target folder or a locked file fill the run parameters themselves. The parser tests
 * are tables of texts with expected values and codes and need no database.
 */
#include "exchange/CThreadImportCSV.h"

#include "core/log/CLogMan.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "dbman/ItemSession.h"
#include "exchange/ImportFields.h"
#include "exchange/csv/CFileCSV.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

class CsvImport : public ::testing::Test {
protected:
    // The start delay and the completion pause are set outside the fixture. Zero keeps the many
    // short imports quick, and the destructor puts the values back for later tests.
    CsvImport() : m_session(m_env)
    {
        CThreadBase::SetDefaultStartDelay(0);
        SetWorkerCompletionPause(0);
    }
    ~CsvImport() override
    {
        CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay);
        SetWorkerCompletionPause(2000);
    }

    // Imports the text as a file of the kind with the mapping; the header row flag set.
    HRESULT Import(int kind, const std::string& text, std::initializer_list<int> mapping, int headerRow = 1)
    {
        // Repeated calls in one test use the same path, so each import replaces the file of the
        // one before, while the database rows stay.
        const std::string path = m_env.Dir().File("import.csv");
        testsupport::WriteFileBytes(path, text);
        CsvImportRunParams params;
        params.path = CString(path.c_str());
        params.categories = &m_session.categories;
        CImportInfoCSV& info = params.description;
        info.m_dbManager = &m_session.manager;
        info.m_ownerUser = info.m_currentUser = u"DBA";
        info.m_targetFolder = UINT(m_session.DefaultFolder(kind));
        info.m_itemKind = kind;
        info.m_headerRow = headerRow;
        // The mapping follows the order of the file's columns: with {6, 7} the first column is the
        // last name and the second the first name.
        for (int value : mapping)
            info.m_mapping.Add(value);
        return DoImportCSV(params, nullptr);
    }
    long long Query(const std::string& sql) { return m_session.Query(sql); }
    std::string Text(const std::string& sql) { return sessiontest::QueryText(m_session.manager.GetConnection(), sql); }

    sessiontest::SessionEnvironment m_env;
    sessiontest::ItemSession m_session;
};

TEST_F(CsvImport, AFileWithOnlyItsHeaderRowImportsNothingAndRollsBack)
{
    // The header row does not count as a record, so the file is treated as having nothing to
    // import and ends with a code of its own.
    EXPECT_EQ(Import(itemkind::kContact, "Last Name,Category\r\n", {6, 3}), HRESULT(0x8004058F));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM CONTACTS"), 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM MCATEGORIES WHERE SZ_CATEGORY = 'Last Name'"), 0);
}

TEST_F(CsvImport, ContactColumnsFillTheirFields)
{
    // The second record leaves its later columns empty, which must not keep it from being stored.
    const std::string file = "Last,First,Private,Gender,Street 2,Birthday,Anniversary,Mobile,Email\r\n"
                             "Berg,Anna,yes,female,Hinterhaus,03/15/1980,01/01/5000,+49 1,anna@example.org\r\n"
                             "Blom,Per,no,F,,,,,\r\n";
    ASSERT_EQ(Import(itemkind::kContact, file, {6, 7, 5, 85, 60, 83, 84, 43, 13}), 0) << m_env.Log();
    EXPECT_EQ(Query("SELECT COUNT(*) FROM CONTACTS"), 2);
    EXPECT_EQ(Text("SELECT NAME_FIRST FROM CONTACTS WHERE NAME_LAST = 'Berg'"), "Anna");
    // Only "yes" made its contact private.
    const std::string access = "SELECT b.FLAG_ACCESS FROM BASE b JOIN CONTACTS c ON c.UID = b.UID WHERE c.NAME_LAST = ";
    // The flag for "yes" is compared with the other contact's, not with a fixed value. The next
    // check then ties "no" to 0.
    EXPECT_NE(Query(access + "'Berg'"), Query(access + "'Blom'"));
    EXPECT_EQ(Query(access + "'Blom'"), 0);
    EXPECT_EQ(Query("SELECT GENDER FROM CONTACTS WHERE NAME_LAST = 'Berg'"), 1);
    // The single letter F is not taken as a gender, unlike the word female. COALESCE lets the
    // check accept either 0 or a null column.
    EXPECT_EQ(Query("SELECT COALESCE(GENDER, 0) FROM CONTACTS WHERE NAME_LAST = 'Blom'"), 0);
    EXPECT_EQ(Text("SELECT EXTRACT(YEAR FROM BIRTHDAY) FROM CONTACTS WHERE NAME_LAST = 'Berg'"), "1980");
    // The year 5000 leaves the anniversary empty, but the rest of the record is kept.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM CONTACTS WHERE NAME_LAST = 'Berg' AND ANNIVERSARY IS NULL"), 1);
    // The file has no column for this name; it is put together from the last and first names.
    EXPECT_EQ(Text("SELECT NAME_FILEAS FROM CONTACTS WHERE NAME_LAST = 'Berg'"), "Berg, Anna");
}

TEST_F(CsvImport, EventRecordsFollowTheirDatesAndTimes)
{
    // The records cover the combinations of dates and times. Dates without times make an all-day
    // event, and a missing end date is taken from the start. A start date alone gives an event of
    // no length, while a start time without any end, or no start date, means no event.
    const std::string file = "Title,Start Date,Start Time,End Date,End Time\r\n"
                             "Whole day,03/15/2024,,03/16/2024,\r\n"
                             "Meeting,03/15/2024,10:00,,11:30\r\n"
                             "Mark,03/15/2024,,,\r\n"
                             "Dropped,03/15/2024,10:00,,\r\n"
                             "No date,,10:00,,\r\n";
    ASSERT_EQ(Import(itemkind::kEvent, file, {1, 86, 87, 88, 89}), 0) << m_env.Log();
    EXPECT_EQ(Query("SELECT COUNT(*) FROM EVENTS"), 3);
    const std::string events = "SELECT %s FROM EVENTS e JOIN BASE b ON b.UID = e.UID WHERE e.SZ_NAME = '%s'";
    // Fills the column and the event name into the query template. The buffer holds 511
    // characters, which is ample for the short texts used here.
    auto value = [&](const std::string& column, const std::string& name) {
        char sql[512];
        std::snprintf(sql, sizeof sql, events.c_str(), column.c_str(), name.c_str());
        return Query(sql);
    };
    EXPECT_EQ(value("e.ALLDAY", "Whole day"), 1);
    // The end time 11:30 falls on the start date, so the event lasts from 10:00 to 11:30, which is
    // 90 minutes.
    EXPECT_EQ(value("DATEDIFF(MINUTE FROM e.DT_START TO e.DT_END)", "Meeting"), 90);
    EXPECT_EQ(value("e.ALLDAY", "Mark"), 0);
    EXPECT_EQ(value("DATEDIFF(MINUTE FROM e.DT_START TO e.DT_END)", "Mark"), 0);
}

TEST_F(CsvImport, ACategoryNamedInSeveralRecordsIsCreatedOnce)
{
    const std::string file = "Subject,Categories\r\nOne,Garden;Travel\r\nTwo,Garden\r\n";
    ASSERT_EQ(Import(itemkind::kNote, file, {4, 3}), 0) << m_env.Log();
    EXPECT_EQ(Query("SELECT COUNT(*) FROM NOTES"), 2);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM MCATEGORIES WHERE UPPER(SZ_CATEGORY) = 'GARDEN'"), 1);
    // One row per link between item and category: One has Garden and Travel, Two has Garden, which
    // makes 3.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM CATEGORIES"), 3);
}

// The file's bytes for UTF-16 text in one byte order, after its mark.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Splits each unit into two bytes. U+00F6 becomes 00 F6 in big-endian order and F6 00 in
    // little-endian order.
    for (const char16_t unit : text) {
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        // The brace form builds a string of exactly two characters, so zero bytes are kept. A C
        // string would end at the first zero.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST_F(CsvImport, NamesComeThroughEveryEncodingAndAFileWithoutAMarkMayMixTwo)
{
    const std::u16string_view text = u"Last,First\r\nBergstr\u00F6m,Zo\u00EB\r\n";
    // Each file holds the same record in other bytes. In the last one C3 B6 is valid UTF-8, but a
    // lone EB at the end of a field is not, so that field is read in the legacy page.
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBFLast,First\r\nBergstr\xC3\xB6m,Zo\xC3\xAB\r\n"},
        {"UTF-16 little-endian", Utf16Bytes(text, false)},
        {"UTF-16 big-endian", Utf16Bytes(text, true)},
        // No mark: each field is UTF-8 when its bytes are, otherwise the legacy page.
        {"UTF-8 and windows-1252 side by side", "Last,First\r\nBergstr\xC3\xB6m,Zo\xEB\r\n"},
    };
    // The contacts of earlier rounds stay in the database, so after the third file three identical
    // ones are expected.
    long long imported = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        ASSERT_EQ(Import(itemkind::kContact, file.bytes, {6, 7}), 0) << m_env.Log();
        ++imported;
        EXPECT_EQ(Query("SELECT COUNT(*) FROM CONTACTS WHERE NAME_LAST = 'Bergstr\xC3\xB6m' AND NAME_FIRST = 'Zo\xC3\xAB'"),
                  imported);
    }
}

TEST_F(CsvImport, AFileOpenInAnotherProgramCannotBeRead)
{
    const std::string path = m_env.Dir().File("import.csv");
    testsupport::WriteFileBytes(path, "x\r\n");
    CFile holder;
    // The exclusive handle is held by this process, but it blocks the import's attempt to open the
    // file just as one in another program would.
    ASSERT_TRUE(holder.Open(CString(path.c_str()), CFile::modeRead | CFile::shareExclusive));
    CsvImportRunParams params;
    params.path = CString(path.c_str());
    params.categories = &m_session.categories;
    params.description.m_dbManager = &m_session.manager;
    params.description.m_itemKind = itemkind::kNote;
    // This is the plain system code for a sharing violation. It is positive, so FAILED would not
    // catch it; a caller has to compare with 0.
    EXPECT_EQ(DoImportCSV(params, nullptr), HRESULT(32));
}

TEST_F(CsvImport, ARecordThatCannotBeStoredEndsTheImportAndRollsItBack)
{
    const std::string file = "Title,Start Date\r\nFirst,03/15/2024\r\nSecond,03/16/2024\r\n";
    const std::string path = m_env.Dir().File("import.csv");
    testsupport::WriteFileBytes(path, file);
    // Filled by hand because Import uses the default folder of the kind, and this test needs a
    // folder that does not exist.
    CsvImportRunParams params;
    params.path = CString(path.c_str());
    params.categories = &m_session.categories;
    CImportInfoCSV& info = params.description;
    info.m_dbManager = &m_session.manager;
    info.m_ownerUser = info.m_currentUser = u"DBA";
    info.m_targetFolder = 987654; // no such folder
    info.m_itemKind = itemkind::kEvent;
    info.m_headerRow = 1;
    info.m_mapping.Add(1);
    info.m_mapping.Add(86);
    EXPECT_NE(DoImportCSV(params, nullptr), 0);
    // The dates and titles are good, so the folder is what stops the import. No event may remain
    // from the attempt.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM EVENTS"), 0);
}

// The import turns the log's flushing of every line off for its run on its own thread, while the
// user-interface thread goes on reading the switch (the item manager asks it before each save): the
// switch is shared between threads, and it is on again afterwards.
TEST_F(CsvImport, TheLogFlushSwitchIsSharedSafelyWithTheThreadsThatReadIt)
{
    std::atomic<bool> importing{true};
    std::atomic<long> reads{0};
    // Reads the switch without pause until the import is over. The sum gives the reads a use and
    // is not checked.
    std::thread reader([&] {
        while (importing) {
            reads += GetAppLog()->m_flushEachLine != 0 ? 1 : 0;
            std::this_thread::yield();
        }
    });
    std::string file = "Last Name\r\n";
    for (int i = 0; i < 50; ++i)
        file += "Name" + std::to_string(i) + "\r\n";
    // The result is kept and checked after the join, so that no failed check can leave the test
    // while the thread is still running.
    const HRESULT hr = Import(itemkind::kContact, file, {6});
    // Has to come before the join, as the reader's loop ends only when this turns false.
    importing = false;
    reader.join();
    EXPECT_EQ(hr, 0) << m_env.Log();
    EXPECT_EQ(Query("SELECT COUNT(*) FROM CONTACTS"), 50);
    EXPECT_EQ(GetAppLog()->m_flushEachLine, 1);
}

TEST(CsvDates, DatesReadInTheirOrderAndYearsAreHeldToTheirRange)
{
    // Two-digit years are placed in a century: 05 and 7 become 2005 and 2007, while 15 and 99
    // become 1915 and 1999. Years below 1753 are raised to it, as with 150 and 1600. An empty text
    // has its own code, different from the one for unreadable dates, impossible days such as 29
    // February 2021, missing or extra parts, and an unknown order.
    const struct { const char16_t* text; int order; int year, month, day; HRESULT result; } cases[] = {
        {u"03/15/2024", csvdateorder::kMonthDayYear, 2024, 3, 15, 0},
        {u"15.03.2024", csvdateorder::kDayMonthYear, 2024, 3, 15, 0},
        {u"2024-03-15", csvdateorder::kYearMonthDay, 2024, 3, 15, 0},
        {u" 3/5/7 ", csvdateorder::kMonthDayYear, 2007, 3, 5, 0},
        {u"3/5/99", csvdateorder::kMonthDayYear, 1999, 3, 5, 0},
        {u"3/5/1600", csvdateorder::kMonthDayYear, 1753, 3, 5, 0},
        {u"", csvdateorder::kMonthDayYear, 0, 0, 0, HRESULT(0x80040501)},
        {u"tomorrow", csvdateorder::kMonthDayYear, 0, 0, 0, HRESULT(0x80040503)},
        {u"13/15/2024", csvdateorder::kMonthDayYear, 0, 0, 0, HRESULT(0x80040503)},
        {u"1/2/3/4", csvdateorder::kMonthDayYear, 0, 0, 0, HRESULT(0x80040503)},
        {u"12/31/2020", csvdateorder::kMonthDayYear, 2020, 12, 31, 0},
        {u"31.12.2020", csvdateorder::kDayMonthYear, 2020, 12, 31, 0},
        {u"2020-12-31", csvdateorder::kYearMonthDay, 2020, 12, 31, 0},
        {u"1/2/15", csvdateorder::kMonthDayYear, 1915, 1, 2, 0},
        {u"1/2/05", csvdateorder::kMonthDayYear, 2005, 1, 2, 0},
        {u"1/2/150", csvdateorder::kMonthDayYear, 1753, 1, 2, 0},
        {u"2/29/2021", csvdateorder::kMonthDayYear, 0, 0, 0, HRESULT(0x80040503)},
        {u"12/31", csvdateorder::kMonthDayYear, 0, 0, 0, HRESULT(0x80040503)},
        {u"12//2020", csvdateorder::kMonthDayYear, 0, 0, 0, HRESULT(0x80040503)},
        {u"12/31/2020/", csvdateorder::kMonthDayYear, 0, 0, 0, HRESULT(0x80040503)},
        {u"12/31/2020", 3, 0, 0, 0, HRESULT(0x80040503)},
    };
    for (const auto& c : cases) {
        COleDateTime date;
        EXPECT_EQ(ParseImportDate(c.text, c.order, date), c.result) << CStringA(c.text).GetString();
        // The date is compared for successful rows only; the table makes no promise about its
        // value after a failure.
        if (c.result == 0)
            EXPECT_EQ(date, COleDateTime(c.year, c.month, c.day, 0, 0, 0)) << CStringA(c.text).GetString();
    }
}

TEST(CsvDates, AnAllZeroDateIsReadAndLeavesTheValue)
{
    COleDateTime date(2020, 1, 1, 0, 0, 0);
    // Zeros count as a date left blank: the call succeeds but does not write to the variable. A
    // caller must therefore give it a sensible value beforehand.
    EXPECT_EQ(ParseImportDate(u"0/0/0", csvdateorder::kMonthDayYear, date), 0);
    EXPECT_EQ(date, COleDateTime(2020, 1, 1, 0, 0, 0));
}

TEST(CsvTimes, TimesReadWithOrWithoutColonAndDayHalf)
{
    // Without a colon the last two digits are the minutes, so 930 is 9:30 and 1730 is 17:30. PM
    // adds twelve hours to 2:15, and 12:05 AM is five minutes past midnight. Seconds may be
    // present, but the table does not check them.
    const struct { const char16_t* text; int hour, minute; HRESULT result; } cases[] = {
        {u"10:00", 10, 0, 0},       {u"11:30:00", 11, 30, 0},  {u"930", 9, 30, 0},
        {u"1730", 17, 30, 0},       {u"2:15 PM", 14, 15, 0},   {u"12:05 AM", 0, 5, 0},
        {u"", 0, 0, HRESULT(0x80040501)}, {u"noon", 0, 0, HRESULT(0x80040503)}, {u"25:00", 0, 0, HRESULT(0x80040503)},
        {u"9:30 PM", 21, 30, 0},    {u"0930", 9, 30, 0},       {u"25:99", 0, 0, HRESULT(0x80040503)},
    };
    for (const auto& c : cases) {
        COleDateTime time;
        EXPECT_EQ(ParseImportTime(c.text, time), c.result) << CStringA(c.text).GetString();
        if (c.result == 0) {
            EXPECT_EQ(time.GetHour(), c.hour) << CStringA(c.text).GetString();
            EXPECT_EQ(time.GetMinute(), c.minute) << CStringA(c.text).GetString();
        }
    }
}

} // namespace

namespace {

// The one box a run showed after its progress window, or an empty text.
CString ShownText(const CScriptedMessageBoxPresenter& boxes)
{
    // Two or more boxes also give an empty text, so a test that looks for its message fails in
    // that case as well.
    return boxes.Boxes().size() == 1 ? boxes.Boxes()[0].text : CString();
}

} // namespace

TEST_F(CsvImport, AFieldOrRecordPastTheBoundsIsCutAndTheUserIsTold)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter shown(boxes);
    // A note of 5 MB: the contact is kept without it. A record of 5,000 fields: its first fields are
    // kept. Both are reported; the short record between them is whole.
    std::string manyFields = "Many,Also";
    // Together with the first two this makes 5,002 fields, past the bound of 4,096.
    for (int i = 0; i < 5000; ++i)
        manyFields += ",x";
    // The note has 5 x 1,048,576 = 5,242,880 characters, above the bound of 4,194,304, and is
    // quoted as one field.
    const std::string file = "Last,First,Notes\r\nBig,Anna,\"" + std::string(size_t(5) << 20, 'n') +
                             "\"\r\nSmall,Per,short\r\n" + manyFields + "\r\n";
    ASSERT_EQ(Import(itemkind::kContact, file, {6, 7, 4}), 0) << m_env.Log();
    EXPECT_EQ(Query("SELECT COUNT(*) FROM CONTACTS"), 3);
    EXPECT_EQ(Text("SELECT NAME_FIRST FROM CONTACTS WHERE NAME_LAST = 'Many'"), "Also");
    EXPECT_EQ(Text("SELECT NAME_FIRST FROM CONTACTS WHERE NAME_LAST = 'Big'"), "Anna");
    const CString text = ShownText(boxes);
    // Records are numbered with the header as record 1, so Big is record 2 and Many is record 4.
    // The two skipped items are lost parts, not lost records: all three contacts were stored.
    EXPECT_EQ(text.Find(u"3 items were imported, 2 were skipped:\nrecord 2: 1 field was longer than 4 MB left out\n"
                        u"record 4: the fields past the first 4096 or 16 MB were left out"),
              0)
        << CStringA(text).GetString();
}
