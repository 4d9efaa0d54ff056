/*
 * Compares the CSV text written for events byte for byte with the expected file. The fixture fixes
 * the locale, the date range and two categories, so that dates, times and names come out the same
 * on any machine. Export opens a temporary file, writes the header, passes the events on to the
 * writer and returns the bytes read back.
 */
#include "exchange/CsvEventWriter.h"

#include "core/dates/DateTimeTexts.h"
#include "exchange/csv/CFileCSV.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "platform/base/LocaleData.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace eventtest;

namespace {

// The file opens with the UTF-8 byte order mark, ahead of the quoted titles.
const std::string kHeader = "\xEF\xBB\xBF\"Title\",\"Location\",\"Start Date\",\"Start Time\",\"End Date\",\"End Time\","
                            "\"Private\",\"Categories\",\"Notes\"\r\n";

class CsvEventExport : public ::testing::Test {
protected:
    CsvEventExport()
    {
        // The locale has to be set before the formats are initialised, as the expected rows use US
        // forms such as 3/10/2025 and 9:00 AM.
        platform::SetUserLocaleOverride("en_US");
        InitDateTimeFormats();
        for (UINT uid : {1u, 2u}) {
            auto* category = new CCategoryObj();
            category->m_uid = uid;
            category->SetName(uid == 1 ? u"Work" : u"Home");
            m_categories.Add(category);
        }
        m_context.rangeStart = Date(2025, 3, 10);
        // The range ends at midnight, so an occurrence at 9:00 on 7 April already lies outside.
        m_context.rangeEnd = Date(2025, 4, 7);
        m_context.categories = &m_categories;
    }
    ~CsvEventExport() override
    {
        // Same order as in the constructor: the override is cleared first, then the formats are
        // set up again for later tests.
        platform::SetUserLocaleOverride("");
        InitDateTimeFormats();
    }

    // The file the writer makes for the events: the header, then each event as the folder export
    // hands it on (a recurring one through WriteCsvEvent).
    std::string Export(std::vector<CEventObj*> events)
    {
        const std::string path = m_dir.File("events.csv");
        CFileCSV file;
        EXPECT_TRUE(file.Open(CString(path.c_str()), CFile::modeCreate | CFile::modeWrite));
        // The context points to a local file object, so it is valid for writing only during this
        // call.
        m_context.file = &file;
        WriteCsvEventHeader(m_context);
        for (CEventObj* event : events) {
            if (event->IsRecurring())
                WriteCsvEvent(m_context, *event);
            else
                WriteCsvOccurrences(m_context, *event);
        }
        // Closed before reading, so that the bytes read back are complete.
        file.Close();
        return testsupport::ReadFileBytes(path);
    }

    testsupport::TempDir m_dir;
    CCategoryMan m_categories;
    CsvExportContext m_context;
};

TEST_F(CsvEventExport, AFolderWithoutEventsGivesTheMarkAndTheTitles)
{
    EXPECT_EQ(Export({}), kHeader);
}

TEST_F(CsvEventExport, EachOccurrenceInTheRangeIsOneRowWithItsOwnDates)
{
    CEventObj weekly;
    SetTimed(weekly, Date(2025, 2, 17, 9), Date(2025, 2, 17, 10), UtcZone());
    weekly.SetName(u"Stand-up");
    // Ten weekly occurrences from 17 February; 10, 17, 24 and 31 March fall into the range.
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kEndsAfterCount, 2, 1, 0, 10,
                         Date(2025, 2, 17, 9), COleDateTime());
    CEventObj outside;
    SetTimed(outside, Date(2025, 5, 1, 9), Date(2025, 5, 1, 10), UtcZone());
    const std::string file = Export({&weekly, &outside});
    std::string expected = kHeader;
    for (int day : {10, 17, 24, 31}) {
        const std::string date = "\"3/" + std::to_string(day) + "/2025\"";
        // An empty location or category list is written as a pair of quotes, while empty notes
        // leave nothing after the last comma.
        expected += "\"Stand-up\",\"\"," + date + ",\"9:00 AM\"," + date + ",\"10:00 AM\",\"False\",\"\",\r\n";
    }
    EXPECT_EQ(file, expected);
}

TEST_F(CsvEventExport, FieldsAreQuotedCategoriesJoinedAndNoteBreaksBecomeCrLf)
{
    CEventObj event;
    SetTimed(event, Date(2025, 3, 12, 14, 30), Date(2025, 3, 12, 15), UtcZone());
    event.SetName(u"Say \"hello\"");
    event.SetLocation(u"Room 4, east");
    event.SetAccess(itemaccess::kPrivate);
    event.GetCategories().Add(1);
    event.GetCategories().Add(2);
    // The text mixes CR, LF and CRLF. Each break inside it becomes CRLF, and the one at the end is
    // dropped.
    event.SetNotesText(u"First part\rsecond\nthird\r\n", 4096);
    const std::string file = Export({&event});
    // Quotes inside a value are doubled, and the category ids 1 and 2 appear as their names joined
    // by a semicolon.
    EXPECT_EQ(file.substr(kHeader.size()),
              "\"Say \"\"hello\"\"\",\"Room 4, east\",\"3/12/2025\",\"2:30 PM\",\"3/12/2025\",\"3:00 PM\",\"True\","
              "\"Work;Home\",\"First part\r\nsecond\r\nthird\"\r\n");
}

} // namespace
