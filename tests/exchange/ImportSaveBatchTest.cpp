#include "exchange/ImportSaveBatch.h"

#include "exchange/ICalTestSupport.h"
#include "core/text/StringConversions.h"
#include "items/CEventObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using icaltest::Calendar;
using icaltest::CollectingStore;
using icaltest::ImportRun;

std::unique_ptr<CEventObj> Named(const char16_t* name)
{
    auto event = std::make_unique<CEventObj>();
    event->SetName(name);
    return event;
}

std::vector<CString> Names(const CollectingStore& store)
{
    std::vector<CString> names;
    for (const auto& stored : store.items)
        names.push_back(stored.item->GetStoredName());
    return names;
}

TEST(ImportSaveBatch, StoresWhenFullAndOnFlushInTheOrderGivenEachItemsExtraDatesRightAfterIt)
{
    CollectingStore store;
    ImportSaveBatch batch(store, 2);
    batch.Add(Named(u"a"), COleDateTime(), importexception::kNone, 0, {});
    EXPECT_TRUE(store.items.empty());
    std::vector<std::unique_ptr<CEventObj>> extra;
    extra.push_back(Named(u"b1"));
    extra.push_back(Named(u"b2"));
    const COleDateTime instance(2027, 3, 1, 9, 0, 0);
    batch.Add(Named(u"b"), instance, importexception::kByTime, 5, std::move(extra));
    EXPECT_EQ(Names(store), (std::vector<CString>{u"a", u"b", u"b1", u"b2"}));
    EXPECT_EQ(store.items[1].instanceDate, instance);
    EXPECT_EQ(store.items[1].isException, importexception::kByTime);
    EXPECT_EQ(store.items[1].overrideFlags, 5u);
    EXPECT_EQ(store.items[2].isException, importexception::kNone);
    batch.Add(Named(u"c"), COleDateTime(), importexception::kNone, 0, {});
    EXPECT_EQ(batch.Pending(), 1u);
    batch.Flush();
    EXPECT_EQ(Names(store).back(), u"c");
    EXPECT_EQ(batch.Pending(), 0u);
}

// A store that fails (the database store throws its status) ends the batch: nothing is left to be stored twice.
class FailingStore : public CollectingStore {
public:
    void SaveImportedItem(CBaseObj& item, const COleDateTime& date, int isException, DWORD flags) override
    {
        if (items.size() == 1)
            throw 7;
        CollectingStore::SaveImportedItem(item, date, isException, flags);
    }
};

TEST(ImportSaveBatch, AStoreThatThrowsLeavesNothingPending)
{
    FailingStore store;
    ImportSaveBatch batch(store, 8);
    for (const char16_t* name : {u"a", u"b", u"c"})
        batch.Add(Named(name), COleDateTime(), importexception::kNone, 0, {});
    EXPECT_THROW(batch.Flush(), int);
    EXPECT_EQ(batch.Pending(), 0u);
    EXPECT_EQ(store.items.size(), 1u);
}

// Over more items than a batch holds, the store gets what it got when each item was stored as it was
// read: the series and single items in the file's order (an event's extra dates right after it), then the
// overrides.
TEST(ImportSaveBatch, AReadersRunOverSeveralBatchesStoresEveryItemInReadingOrder)
{
    const icaltest::ScopedZones zones;
    const int count = int(ImportSaveBatch::kDefaultCapacity) * 2 + 7;
    std::string events;
    std::vector<CString> expected;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        events += "BEGIN:VEVENT\r\nUID:e" + n + "\r\nSUMMARY:e" + n + "\r\nDTSTART:20270301T0900" +
                  (i % 60 < 10 ? "0" : "") + std::to_string(i % 60) + "Z\r\nDURATION:PT1H\r\n";
        if (i == 0) // the series the override below belongs to
            events += "RRULE:FREQ=DAILY;COUNT=5\r\n";
        if (i == 300)
            events += "RDATE:20270310T090000Z\r\n";
        events += "END:VEVENT\r\n";
        if (i == 1) // an override, read after every series and single item
            events += "BEGIN:VEVENT\r\nUID:e0\r\nSUMMARY:moved\r\nRECURRENCE-ID:20270302T090000Z\r\n"
                      "DTSTART:20270302T100000Z\r\nDURATION:PT1H\r\nEND:VEVENT\r\n";
        expected.push_back(CString(("e" + n).c_str()));
        if (i == 300)
            expected.push_back(u"e300");
    }
    expected.push_back(u"moved");
    ImportRun run(Calendar(events));
    ASSERT_EQ(run.result, S_OK);
    EXPECT_EQ(run.context.m_skippedItemCount, 0) << (run.context.m_skipReasons.GetSize() ? WideToUtf8Std(run.context.m_skipReasons[0]) : std::string());
    ASSERT_EQ(Names(run.store), expected);
    EXPECT_NE(run.store.items.back().isException, importexception::kNone);
}

} // namespace
