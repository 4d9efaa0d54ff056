// The program's item clipboard block: the bytes the writer lays down, and a reader that takes only what
// the block really holds.
#include "items/ItemClipboardData.h"

#include "core/log/ResultCodesProgram.h"
#include "items/ItemFlags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

CItemClipboardData TwoItemsAndAGap()
{
    CItemClipboardData data;
    data.flags = itemclip::kCopied;
    data.userName = u"DBA";
    CItemClipboardEntry event;
    event.kind = itemkind::kEvent;
    event.uid = 12;
    event.occurrence = TRUE;
    event.startStatus = 0;
    event.start = 46083.375;
    event.guid = u"{E}";
    CItemClipboardEntry task;
    task.kind = itemkind::kTask;
    task.uid = 14;
    task.guid = u"t";
    data.entries = {event, CItemClipboardEntry(), task};
    return data;
}

DWORD DwordAt(const std::vector<BYTE>& bytes, size_t offset)
{
    DWORD value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

} // namespace

TEST(ItemClipboardData, TheWriterLaysDownTheHeaderAndTheEntries)
{
    const std::vector<BYTE> bytes = WriteItemClipboardData(TwoItemsAndAGap());
    EXPECT_EQ(DwordAt(bytes, 0), 0x00010000u);
    EXPECT_EQ(DwordAt(bytes, 4), 0x5u) << "bit 0x1 is always set";
    EXPECT_EQ(DwordAt(bytes, 8), 3u);
    EXPECT_EQ(std::memcmp(bytes.data() + 12, u"DBA", 6), 0);
    EXPECT_EQ(DwordAt(bytes, 18), 3u) << "three entries";
    EXPECT_EQ(DwordAt(bytes, 22), 0xB1971202u);
    EXPECT_EQ(DwordAt(bytes, 26), 12u);
    EXPECT_EQ(DwordAt(bytes, 30), 1u) << "one occurrence";
    EXPECT_EQ(DwordAt(bytes, 34), 0u) << "a valid start";
    double start = 0;
    std::memcpy(&start, bytes.data() + 38, 8);
    EXPECT_EQ(start, 46083.375);
    EXPECT_EQ(DwordAt(bytes, 46), 3u);
    EXPECT_EQ(DwordAt(bytes, 56), 0u) << "the row left out";
    EXPECT_EQ(DwordAt(bytes, 60), 0xD1971204u);
    EXPECT_EQ(bytes.size(), 60u + 4 + 4 + 4 + 4 + 8 + 4 + 2);

    CItemClipboardData read;
    ASSERT_EQ(ReadItemClipboardData(bytes.data(), bytes.size(), read), 0);
    EXPECT_TRUE(read.WasCopied());
    EXPECT_EQ(read.userName, CString(u"DBA"));
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[0].kind, itemkind::kEvent);
    EXPECT_EQ(read.entries[0].guid, CString(u"{E}"));
    EXPECT_EQ(read.entries[1].kind, 0);
    EXPECT_EQ(read.entries[2].uid, 14);
    EXPECT_FALSE(read.entries[2].occurrence);
}

// Every cut of the block, counts and lengths that promise more than there is, an unknown version or tag:
// 0x80040501 and nothing read. Bytes after the last entry (a block grown in steps) are fine.
TEST(ItemClipboardData, AShortOrOversizedBlockIsRefused)
{
    const std::vector<BYTE> whole = WriteItemClipboardData(TwoItemsAndAGap());
    for (size_t size = 0; size < whole.size(); ++size) {
        CItemClipboardData read;
        read.userName = u"stale";
        EXPECT_EQ(ReadItemClipboardData(whole.data(), size, read), QRVN_E_MISSING_ARGUMENT) << size;
        EXPECT_TRUE(read.entries.empty());
        EXPECT_TRUE(read.userName.IsEmpty());
    }
    const struct {
        size_t offset;
        DWORD value;
    } lies[] = {
        {0, 0x00020000},  // another version
        {8, 0x7FFFFFFF},  // the user name's length
        {18, 0x40000000}, // the entry count
        {46, 0xFFFFFFFF}, // the first GUID's length
        {60, 0xE1971205}, // no item kind
    };
    for (const auto& lie : lies) {
        std::vector<BYTE> bytes = whole;
        std::memcpy(bytes.data() + lie.offset, &lie.value, sizeof lie.value);
        CItemClipboardData read;
        EXPECT_EQ(ReadItemClipboardData(bytes.data(), bytes.size(), read), QRVN_E_MISSING_ARGUMENT) << lie.offset;
    }
    std::vector<BYTE> padded = whole;
    padded.resize(4096, 0);
    CItemClipboardData read;
    EXPECT_EQ(ReadItemClipboardData(padded.data(), padded.size(), read), 0);
    EXPECT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(ReadItemClipboardData(nullptr, 10, read), QRVN_E_MISSING_ARGUMENT);
}

TEST(ItemClipboardData, AnOccurrenceWithoutAValidStartIsReadAsARowLeftOut)
{
    const struct {
        const char* name;
        int status;
        double start;
        bool kept;
    } cases[] = {
        {"a valid start", 0, 46083.375, true},
        {"a start marked invalid", 1, 46083.375, false},
        {"a null start", 2, 0.0, false},
        {"not a number", 0, std::nan(""), false},
        {"past the calendar's last day", 0, 1e12, false},
    };
    for (const auto& c : cases) {
        CItemClipboardData data;
        data.userName = u"DBA";
        data.entries.resize(2);
        data.entries[0].kind = itemkind::kEvent;
        data.entries[0].uid = 7;
        data.entries[0].occurrence = TRUE;
        data.entries[0].startStatus = c.status;
        data.entries[0].start = c.start;
        data.entries[1].kind = itemkind::kNote;
        data.entries[1].uid = 8;
        const std::vector<BYTE> bytes = WriteItemClipboardData(data);
        CItemClipboardData read;
        ASSERT_EQ(ReadItemClipboardData(bytes.data(), bytes.size(), read), 0) << c.name;
        ASSERT_EQ(read.entries.size(), 2u) << c.name;
        EXPECT_EQ(read.entries[0].kind, c.kept ? itemkind::kEvent : 0) << c.name;
        EXPECT_EQ(read.entries[0].uid, c.kept ? 7 : 0) << c.name;
        EXPECT_EQ(read.entries[1].uid, 8) << c.name;
    }
}
