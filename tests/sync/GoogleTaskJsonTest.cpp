// Tasks of the Google Tasks API and the program's tasks, both ways.
#include "core/crypto/Crc32.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "richtext/RichTextConversion.h"
#include "sync/GoogleTaskJson.h"
#include "sync/SyncLogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A record with a new task read from the JSON text; the result of the read in result.
std::unique_ptr<CSyncObj> Read(const std::string& json, HRESULT& result)
{
    // The record starts with an empty id, so an id found in it later must have come from the JSON.
    auto record = std::make_unique<CSyncObj>(6, 0, CString(), new CTaskObj());
    CParserJSON parser;
    const void* root = nullptr;
    // EXPECT is used because gtest's ASSERT macros need a function returning void. The record is
    // returned even when the task is refused, and the caller judges by result.
    EXPECT_EQ(parser.Parse(json.c_str(), &root), 1) << json;
    result = JsonToTask(*record, root);
    return record;
}

// The reference is good only while the record lives, so keep the pointer returned by Read in a
// variable before calling this.
CTaskObj& TaskOf(CSyncObj& record) { return *record.item->AsTask(); }

// Parses the body and writes it out again, so the expected strings depend on the content and
// member order but not on the spacing TaskToJson uses. The call also changes the record, because
// TaskToJson updates its notesChecksum.
std::string Body(CSyncObj& record)
{
    CStringA body;
    EXPECT_EQ(TaskToJson(record, body), 0);
    CParserJSON parser;
    const void* root = nullptr;
    EXPECT_EQ(parser.Parse(body.GetString(), &root), 1);
    return WideToUtf8Std(CParserJSON::WriteDocument(root));
}

CString PlainNotes(const CTaskObj& task)
{
    CStringA plain;
    EXPECT_TRUE(RtfToPlainText(task.GetNotesRtf().GetString(), plain, true));
    return Utf8ToWide(plain.GetString());
}

} // namespace

// Google sends the due day as midnight UTC. Converted to local time, 5 March 00:00 UTC would be 4
// March 13:00 in Pago Pago. In the other direction, local midnight of 5 March in Kiritimati is 4
// March 10:00 UTC. The day must therefore be copied without any zone conversion, both in and out.
TEST(GoogleTaskJson, TheDueDayIsTheSameInEveryZoneAndGoesBackUnchanged)
{
    for (const char* zone : {"UTC", "Pacific/Kiritimati", "Pacific/Pago_Pago", "Europe/Berlin", "America/New_York"}) {
        testsupport::ScopedTimeZone tz(zone);
        HRESULT result = 1;
        auto record = Read(R"({"id":"t1","updated":"2024-03-01T10:00:00.000Z","title":"Pay",
                               "due":"2024-03-05T00:00:00.000Z","status":"needsAction"})",
                           result);
        ASSERT_EQ(result, 0) << zone;
        const CTaskObj& task = TaskOf(*record);
        ASSERT_TRUE(task.HasDueDate()) << zone;
        EXPECT_EQ(task.GetDueDate(), testsupport::Date(2024, 3, 5)) << zone;
        EXPECT_FALSE(task.IsCompleted());
        // Empty notes are sent as an empty string rather than left out, and the "updated" time is
        // not sent back.
        EXPECT_EQ(Body(*record), R"({"id":"t1","kind":"tasks#task","due":"2024-03-05T00:00:00.000Z",)"
                                 R"("status":"needsAction","title":"Pay","notes":""})")
            << zone;
    }
}

// Unlike the due day, the completion date is converted on the way out. 22:30 UTC on 5 March is
// kept as the plain date 5 March, and midnight of that date in Berlin goes out as 23:00 UTC on 4
// March.
TEST(GoogleTaskJson, ACompletedTaskTakesTheUtcDateAndSendsItsLocalMidnight)
{
    testsupport::ScopedTimeZone tz("Europe/Berlin"); // one hour east of UTC in March
    HRESULT result = 1;
    auto record = Read(R"({"id":"t2","updated":"2024-03-06T08:00:00.000Z","title":"Done",
                           "status":"completed","completed":"2024-03-05T22:30:00.000Z"})",
                       result);
    ASSERT_EQ(result, 0);
    CTaskObj& task = TaskOf(*record);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.GetCompletedDate(), testsupport::Date(2024, 3, 5));
    record->SetIdText(u"");
    // A new task without a due date: no "id" and no "due".
    EXPECT_EQ(Body(*record), R"({"kind":"tasks#task","status":"completed","completed":"2024-03-04T23:00:00.000Z",)"
                             R"("title":"Done","notes":""})");

    // Without a completion time the status alone makes the task completed. The missing title goes
    // back as an empty string.
    auto bare = Read(R"({"id":"t3","updated":"2024-03-06T08:00:00.000Z","status":"completed"})", result);
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(TaskOf(*bare).IsCompleted());
    EXPECT_EQ(TaskOf(*bare).GetCompletedDate(), COleDateTime()) << "no completion time: the zero date";
    EXPECT_EQ(Body(*bare), R"({"id":"t3","kind":"tasks#task","status":"completed","title":"","notes":""})")
        << "the zero date is not sent back";
}

TEST(GoogleTaskJson, NotesAreNormalizedAndChecksummedOverTheSameText)
{
    HRESULT result = 1;
    auto record = Read(R"({"id":"t4","updated":"2024-03-06T08:00:00.000Z","title":"N","notes":"a\r\nb\nc"})", result);
    ASSERT_EQ(result, 0);
    // Both "\r\n" and "\n" become a single "\r", and the last line gets one as well. The text is
    // then "a\rb\rc\r", the six characters the checksum below covers. Going back, each "\r" is
    // sent as "\n", so the notes gain a final line break.
    EXPECT_EQ(PlainNotes(TaskOf(*record)), CString(u"a\rb\rc\r"));
    EXPECT_EQ(DWORD(record->notesChecksum), CalcCrc32("a\rb\rc\r", 6, false));
    EXPECT_EQ(Body(*record), R"({"id":"t4","kind":"tasks#task","status":"needsAction","title":"N",)"
                             R"("notes":"a\nb\nc\n"})");
    // Any nonzero value would do here: it shows that building the body overwrites an old checksum
    // with 0 when there are no notes.
    record->notesChecksum = 77;
    TaskOf(*record).SetNotesRtf(CStringA());
    Body(*record);
    EXPECT_EQ(record->notesChecksum, 0) << "no notes: checksum 0";
}

// Reading a deleted task succeeds with 0. The id, the modified time and the deleted marks are
// taken over, while the title and due day in the same JSON are ignored.
TEST(GoogleTaskJson, ADeletedTaskChangesOnlyItsTimesAndDeletedMark)
{
    HRESULT result = 1;
    auto record = Read(R"({"id":"t5","updated":"2024-03-06T08:00:00.000Z","deleted":true,"title":"Gone",
                           "due":"2024-03-05T00:00:00.000Z"})",
                       result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(record->remoteState, syncstate::kDeleted);
    const CTaskObj& task = TaskOf(*record);
    EXPECT_TRUE(task.HasStateFlags(itemstate::kDeleted));
    EXPECT_TRUE(task.GetStoredName().IsEmpty()) << "the title is not read";
    EXPECT_FALSE(task.HasDueDate());
    // A file time in 2024 has a nonzero high half, so zero would mean the time was not set.
    EXPECT_NE(task.GetModified().dwHighDateTime, 0u);
    EXPECT_EQ(record->id, CString(u"t5"));
}

TEST(GoogleTaskJson, TasksWithoutIdOrReadableTimesAreRefused)
{
    synctest::SyncLogCapture log;
    // A missing or empty id and a missing or unreadable "updated" give 0x80040710, while an
    // unreadable due or completion time gives 0x80040552. The last case is well formed but names
    // 30 February, a day that does not exist, so the date itself is checked and not just its
    // pattern.
    const struct {
        const char* json;
        HRESULT result;
    } cases[] = {
        {R"({"updated":"2024-03-06T08:00:00.000Z"})", HRESULT(0x80040710)},
        {R"({"id":"","updated":"2024-03-06T08:00:00.000Z"})", HRESULT(0x80040710)},
        {R"({"id":"x"})", HRESULT(0x80040710)},
        {R"({"id":"x","updated":"yesterday"})", HRESULT(0x80040710)},
        {R"({"id":"x","updated":"2024-03-06T08:00:00.000Z","due":"soon"})", HRESULT(0x80040552)},
        {R"({"id":"x","updated":"2024-03-06T08:00:00.000Z","status":"completed","completed":"2024-02-30T00:00:00Z"})",
         HRESULT(0x80040552)},
    };
    for (const auto& c : cases) {
        HRESULT result = 0;
        Read(c.json, result);
        EXPECT_EQ(result, c.result) << c.json;
    }
    // The log must quote the text that could not be read, so that a refused task can be traced to
    // its value.
    EXPECT_TRUE(log.Contains("yesterday")) << log.Text();
    EXPECT_TRUE(log.Contains("[Storage_Google_Tasks_JSON:")) << log.Text();
}
