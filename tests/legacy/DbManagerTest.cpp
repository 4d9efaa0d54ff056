/*
 * Checks how CDbManager judges, lists, reads and writes data files, and how CCategoryMan loads and
 * saves the categories in them. Most tests write a small file, open it, call CheckFormat and only
 * then read items or settings; the damage tests change bytes of the closed file in between. The
 * category record tests skip the file and hand a hand-built record to ParseRecord. Several limits
 * are tested with sizes far beyond the real data, to show that the refusal comes before any work
 * is done.
 */
#include "core/log/ResultCodesLegacy.h"
#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CCategoryMan.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/CTaskObj.h"
#include "legacy/SharedFiles/FileFormatKeys.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "support/TestSupport.h"
#include "platform/base/Exceptions.h"
#include "support/legacy/OldDataFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace pvra;
using namespace pvra::testing;
using namespace testsupport;

namespace {

// Enumeration callback that keeps each id with its kind in the order reported, so tests can check
// the numbering as well as the count.
HRESULT Collect(DWORD id, DWORD kind, void* context)
{
    static_cast<std::vector<std::pair<DWORD, DWORD>>*>(context)->push_back({id, kind});
    return 0;
}

// Rewrites the info block of a closed file with another version or check value.
void PatchInfo(const std::string& path, DWORD version, DWORD check)
{
    std::string bytes = ReadFileBytes(path);
    CFileKey key;
    // The info block is 32 encrypted bytes at offset 1024, so it has to be decrypted, changed and
    // encrypted again with the same key. The version is its first four bytes and the check value
    // the next four.
    ASSERT_TRUE(MakeInfoBlockKey(key));
    BYTE info[32];
    std::memcpy(info, bytes.data() + 1024, 32);
    ASSERT_TRUE(key.Decrypt(info, 32));
    std::memcpy(info, &version, 4);
    std::memcpy(info + 4, &check, 4);
    ASSERT_TRUE(key.Encrypt(info, 32));
    bytes.replace(1024, 32, reinterpret_cast<const char*>(info), 32);
    WriteFileBytes(path, bytes);
}

} // namespace

TEST(DbManager, CheckFormatReportsVersionAndPasswordState)
{
    // The last column is the password state: 2 without a password, 1 when the file has one that
    // was not given, and 0 for the half converted file and the wrong check value. An older or
    // newer version still gets its state.
    const struct { DWORD version; const char16_t* password; WORD flags; DWORD check; HRESULT result; int state; } cases[] = {
        {0xB0000, u"", 0, kInfoBlockCheck, 0, 2},
        {0x70000, u"pw", 0, kInfoBlockCheck, QRVN_E_LEGACY_OLDER_FORMAT, 1},
        {0x10001, u"", 0, kInfoBlockCheck, QRVN_E_LEGACY_OLDER_FORMAT, 2},
        {0xB0000, u"", 0x0100, kInfoBlockCheck, QRVN_E_LEGACY_HALF_CONVERTED, 0},
        {0xB0000, u"", 0, 0x1234, QRVN_E_LEGACY_BAD_CHECK_VALUE, 0},
        {0xB0001, u"", 0, kInfoBlockCheck, QRVN_E_LEGACY_NEWER_FORMAT, 2},
    };
    for (const auto& c : cases) {
        TempDir dir;
        OldFileContent content;
        // The newer file is written as a current one and only its version number is patched
        // afterwards.
        content.version = c.version == 0xB0001 ? 0xB0000 : c.version;
        content.password = c.password;
        ASSERT_EQ(WriteOldDataFile(dir.WFile("f.pv"), content), 0);
        if (c.version == 0xB0001 || c.check != kInfoBlockCheck)
            PatchInfo(dir.File("f.pv"), c.version, c.check);
        // The flags lie unencrypted at offset 28, low byte first: 0x0100 becomes the bytes 00 01.
        if (c.flags) {
            std::string bytes = ReadFileBytes(dir.File("f.pv"));
            bytes[28] = char(c.flags & 0xFF);
            bytes[29] = char(c.flags >> 8);
            WriteFileBytes(dir.File("f.pv"), bytes);
        }
        CDbManager manager;
        // Opening succeeds for every case, the damaged ones included; the judgement is left to
        // CheckFormat.
        ASSERT_EQ(manager.Open(dir.WFile("f.pv"), true), 0);
        EXPECT_EQ(manager.CheckFormat(), c.result) << std::hex << c.version;
        EXPECT_EQ(manager.GetPasswordState(), c.state) << std::hex << c.version;
    }
}

TEST(DbManager, ItemsTakeIdsFromSixteenAndDeletedOnesAreMarked)
{
    TempDir dir;
    OldFileContent content;
    for (int i = 0; i < 130; ++i)
        content.events.push_back(SampleEvent(u"e", 1 + i % 28));
    CTaskObj deleted = SampleTask(u"gone", 2);
    deleted.stateFlags |= kStateDeleted;
    content.tasks = {SampleTask(u"kept", 1), deleted};
    ASSERT_EQ(WriteOldDataFile(dir.WFile("f.pv"), content), 0);
    CDbManager manager;
    ASSERT_EQ(manager.Open(dir.WFile("f.pv"), true), 0);
    ASSERT_EQ(manager.CheckFormat(), 0);
    std::vector<std::pair<DWORD, DWORD>> events, live, gone;
    // The last argument chooses the entries: 0 gives the live ones, 1 the deleted ones.
    ASSERT_EQ(manager.EnumerateEvents(Collect, &events, 0), 0);
    ASSERT_EQ(events.size(), 130u);
    // Ids follow the order of writing without gaps: 130 events take 16 to 145.
    EXPECT_EQ(events.front().first, 16u);
    EXPECT_EQ(events.back().first, 16u + 129);
    ASSERT_EQ(manager.EnumerateTasks(Collect, &live, 0), 0);
    ASSERT_EQ(manager.EnumerateTasks(Collect, &gone, 1), 0);
    ASSERT_EQ(live.size(), 1u);
    ASSERT_EQ(gone.size(), 1u);
    // Tasks count from 0x100010, so the second one is 0x100011. Kind 2 marks it as deleted.
    EXPECT_EQ(gone[0], std::make_pair(DWORD(0x100011), DWORD(2)));
    CTaskObj task(gone[0].first);
    ASSERT_EQ(manager.LoadTask(task, 0xB0000), 0);
    EXPECT_FALSE(task.IsDeleted()) << "the deleted flag lives in the directory, not the record";
    EXPECT_EQ(task.name, CString(u"gone"));
}

TEST(DbManager, OldLiveMarksAreFoundOnlyInOldFiles)
{
    const struct { DWORD version; size_t found; } cases[] = {{0x60000, 1}, {0x70000, 1}, {0x50000, 1}};
    for (const auto& c : cases) {
        TempDir dir;
        OldFileContent content;
        content.version = c.version;
        content.events = {SampleEvent(u"one", 3)};
        ASSERT_EQ(WriteOldDataFile(dir.WFile("f.pv"), content), 0);
        CDbManager manager;
        ASSERT_EQ(manager.Open(dir.WFile("f.pv"), true), 0);
        // The result is not checked, because for these versions the call reports an older format;
        // the entries must be listed all the same.
        manager.CheckFormat();
        std::vector<std::pair<DWORD, DWORD>> found;
        ASSERT_EQ(manager.EnumerateEvents(Collect, &found, 0), 0);
        EXPECT_EQ(found.size(), c.found) << std::hex << c.version;
    }
}

TEST(DbManager, ARecordWhoseEnvelopeDoesNotFitItsBlockIsRefused)
{
    TempDir dir;
    OldFileContent content;
    content.events = {SampleEvent(u"one", 3)};
    ASSERT_EQ(WriteOldDataFile(dir.WFile("f.pv"), content), 0);
    // Each pair overwrites one four-byte value at that distance from the record's start. The
    // damage is applied to a fresh copy each time, so the cases do not add up.
    const struct { size_t at; DWORD value; } damage[] = {{4, 0x100000}, {8, 400}, {8, 4}, {4, 263}};
    for (const auto& d : damage) {
        std::string bytes = ReadFileBytes(dir.File("f.pv"));
        // Looks up where record 16, the first event, starts in the file. The position is used
        // below as an index into the file's bytes.
        CDbManager probe;
        ASSERT_EQ(probe.Open(dir.WFile("f.pv"), true), 0);
        DWORD offset = 0;
        ASSERT_EQ(probe.Storage().GetRecord(16, offset), 0);
        probe.Storage().UnlockRecord(16);
        probe.Close();
        std::string damaged = bytes;
        damaged.replace(offset + d.at, 4, reinterpret_cast<const char*>(&d.value), 4);
        WriteFileBytes(dir.File("g.pv"), damaged);
        CDbManager manager;
        ASSERT_EQ(manager.Open(dir.WFile("g.pv"), true), 0);
        ASSERT_EQ(manager.CheckFormat(), 0);
        std::vector<BYTE> image;
        EXPECT_EQ(manager.ReadRecord(16, image), QRVN_E_LEGACY_BAD_RECORD) << d.at << " " << d.value;
        // A refused record must not leave part of its data with the caller.
        EXPECT_TRUE(image.empty());
    }
}

TEST(DbManager, WritingSettingsThroughAReadOnlyManagerChangesNothing)
{
    TempDir dir;
    ASSERT_EQ(WriteOldDataFile(dir.WFile("f.pv"), OldFileContent()), 0);
    std::string before = ReadFileBytes(dir.File("f.pv"));
    CDbManager manager;
    ASSERT_EQ(manager.Open(dir.WFile("f.pv"), true), 0);
    ASSERT_EQ(manager.CheckFormat(), 0);
    CCategoryMan categories;
    categories.Categories().emplace_back(u"x");
    // Saving reports success although nothing is stored, so a caller cannot learn from the result
    // that the file was read-only.
    EXPECT_EQ(categories.Save(manager), 0);
    // Closed before the comparison, so a write that happened only on closing would show too.
    manager.Close();
    EXPECT_EQ(ReadFileBytes(dir.File("f.pv")), before);
}

TEST(Categories, AFileWithoutTheRecordGetsTheEightDefaults)
{
    TempDir dir;
    ASSERT_EQ(WriteOldDataFile(dir.WFile("f.pv"), OldFileContent()), 0);
    CDbManager manager;
    // Opened for writing, because loading the categories also stores the defaults.
    ASSERT_EQ(manager.Open(dir.WFile("f.pv"), false), 0);
    ASSERT_EQ(manager.CheckFormat(), 0);
    CCategoryMan categories;
    ASSERT_EQ(categories.Load(manager), 0);
    std::vector<CString> names;
    for (const auto& c : categories.Categories())
        names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<CString>{u"Business", u"Gifts", u"Holiday", u"Ideas", u"Miscellaneous", u"Personal",
                                           u"Phone Calls", u"Waiting"}));
    CCategoryMan again;
    ASSERT_EQ(again.Load(manager), 0);
    EXPECT_EQ(again.Categories().size(), 8u) << "the defaults were saved";
}

TEST(Categories, EveryVersionLoadsInNameOrderAndSavesTheCurrentForm)
{
    for (DWORD version : {0x10001u, 0x10004u, 0x20005u, 0x50000u, 0x60000u, 0x70000u, 0xB0000u}) {
        TempDir dir;
        OldFileContent content;
        content.version = version;
        content.writeCategories = true;
        // Given out of order, so the expected Alpha first and Zeta last prove the sorting.
        content.categoryNames = {u"Zeta", u"Alpha", u"Mid"};
        ASSERT_EQ(WriteOldDataFile(dir.WFile("f.pv"), content), 0);
        CDbManager manager;
        ASSERT_EQ(manager.Open(dir.WFile("f.pv"), true), 0);
        manager.CheckFormat();
        CCategoryMan categories;
        ASSERT_EQ(categories.Load(manager), 0) << std::hex << version;
        ASSERT_EQ(categories.Categories().size(), 3u);
        EXPECT_EQ(categories.Categories()[0].name, CString(u"Alpha"));
        EXPECT_EQ(categories.Categories()[2].name, CString(u"Zeta"));
        std::vector<BYTE> record = categories.BuildRecord();
        // Behind the first 12 bytes the record is a whole number of 16-byte units, whichever
        // version was loaded.
        EXPECT_EQ((record.size() - 12) % 16, 0u);
    }
}

namespace {

// A category record of the oldest formats (0x10001, 0x10004): the names as counted 8-bit strings, then
// the values. claimed is the count the record states.
std::vector<BYTE> OldCategoryRecord(DWORD claimed, const std::vector<std::string>& names,
                                    const std::vector<DWORD>& values)
{
    // The stated count is a parameter of its own, so a test can make the record claim more names
    // than it holds. It is the last of the six leading words.
    pvra::CByteStream stream;
    for (DWORD word : {0xFF505C54u, 0u, 12u, 0xFF505C54u, 0u, claimed})
        stream.WriteInt32(word);
    for (const std::string& name : names) {
        // The length takes one byte, so a name can have at most 255 characters.
        stream.WriteInt8(BYTE(name.size()));
        for (char c : name)
            stream.WriteInt8(BYTE(c));
    }
    stream.WriteInt32(0);
    stream.WriteInt32(DWORD(values.size()));
    for (DWORD value : values)
        stream.WriteInt32(value);
    // Copied out, because the stream and its buffer end with this function.
    return std::vector<BYTE>(stream.GetData(), stream.GetData() + stream.GetWrittenLength());
}

} // namespace

// A category of the oldest formats can be one byte: the names are sorted once, equal names keeping
// their order, and the values go to the sorted list as they always did.
TEST(Categories, OldRecordsSortTheirNamesOnceAndStably)
{
    const std::vector<std::string> names = {"b", "a", "", "b", "a"};
    const std::vector<BYTE> record = OldCategoryRecord(DWORD(names.size()), names, {10, 11, 12, 13, 14});
    pvra::CByteStream stream;
    stream.Attach(record.data(), record.size());
    CCategoryMan categories;
    categories.ParseRecord(stream, 0x10001);
    std::vector<std::string> order;
    for (const auto& category : categories.Categories())
        order.push_back(std::string(CStringA(category.name).GetString()));
    EXPECT_EQ(order, (std::vector<std::string>{"", "a", "a", "b", "b"}));
    ASSERT_EQ(categories.Categories().size(), 5u);
    // Values go by position in the sorted list and do not travel with their names: the empty name
    // was third in the record, beside 12, but comes first after sorting and gets 10.
    EXPECT_EQ(categories.Categories()[0].categoryValue, 10u);
    EXPECT_EQ(categories.Categories()[4].categoryValue, 14u);

    // Tens of thousands of one-byte categories read in one pass.
    std::vector<std::string> many;
    // Every seventh name is empty and the others are a single scattered letter, so the list is
    // unsorted and full of equal names. For i = 1 the remainder is 15, which gives p.
    for (int i = 0; i < 40000; ++i)
        many.push_back(i % 7 == 0 ? std::string() : std::string(1, char('a' + (i * 7919) % 26)));
    const std::vector<BYTE> large = OldCategoryRecord(DWORD(many.size()), many, {});
    pvra::CByteStream big;
    big.Attach(large.data(), large.size());
    CCategoryMan lots;
    lots.ParseRecord(big, 0x10004);
    ASSERT_EQ(lots.Categories().size(), many.size());
    EXPECT_TRUE(std::is_sorted(lots.Categories().begin(), lots.Categories().end(),
                               [](const CCategoryObj& a, const CCategoryObj& b) { return a.name < b.name; }));
}

// A count that the record's bytes cannot hold is refused before a single category is taken.
TEST(Categories, ARecordClaimingMoreCategoriesThanItsBytesIsRefusedWhole)
{
    const std::vector<std::string> names(100, "x");
    for (const DWORD version : {0x10001u, 0x20005u, 0x60000u}) {
        // About 230 bytes that claim a million categories; even at one byte each they could not
        // fit.
        const std::vector<BYTE> record = OldCategoryRecord(1000000, names, {});
        pvra::CByteStream stream;
        stream.Attach(record.data(), record.size());
        CCategoryMan categories;
        bool refused = false;
        try {
            categories.ParseRecord(stream, version);
        } catch (CException* e) {
            // The exception is thrown as a pointer, so the handler has to release it.
            e->Delete();
            refused = true;
        }
        EXPECT_TRUE(refused) << std::hex << version;
        EXPECT_TRUE(categories.Categories().empty()) << std::hex << version;
    }
}

TEST(DbManager, ADirectoryNeverReachesAMillionEntries)
{
    TempDir dir;
    ASSERT_EQ(WriteOldDataFile(dir.WFile("f.pv"), OldFileContent()), 0);
    CDbManager manager;
    ASSERT_EQ(manager.Open(dir.WFile("f.pv"), false), 0);
    ASSERT_EQ(manager.CheckFormat(), 0);
    CStorageBase& storage = manager.Storage();
    // 1048448 entries of four bytes each. Event ids start at 16 and task ids at 0x100010, which is
    // 0x100000 apart, so an event directory with more entries than that would run into the task
    // ids.
    const DWORD entries = 0x100000 - 128;
    DWORD offset = 0, block = 0;
    ASSERT_EQ(storage.GetOrCreateRecord(CDbManager::kEventDirectory, offset), 0);
    ASSERT_EQ(storage.AllocateBlock(4 * entries, block), 0);
    // The block may be larger than what was asked for. Filling its whole capacity leaves no free
    // entry at the end that the new event could take.
    DWORD capacity = 0;
    ASSERT_EQ(storage.GetBlockCapacity(block, capacity), 0);
    std::vector<BYTE> taken(capacity, 0x0F); // every entry in use
    ASSERT_EQ(storage.WriteAt(block, taken.data(), DWORD(taken.size())), 0);
    // The directory now points at the full block. The lock taken by GetOrCreateRecord is given
    // back before the manager uses the directory itself.
    ASSERT_EQ(storage.SetRecordOffset(CDbManager::kEventDirectory, block), 0);
    storage.UnlockRecord(CDbManager::kEventDirectory);
    CEventObj event = SampleEvent(u"one too many", 1);
    EXPECT_EQ(manager.SaveNewEvent(event), QRVN_E_LEGACY_DIRECTORY_FULL);
    CTaskObj task = SampleTask(u"tasks have their own directory", 1);
    EXPECT_EQ(manager.SaveNewTask(task), 0);
    // The first task number: the full event directory does not touch the one for tasks.
    EXPECT_EQ(task.recordNumber, 0x100010u);
}

TEST(DbManager, ABlockClaimingMoreThanTheFileHoldsIsRefusedBeforeAnyAllocation)
{
    TempDir dir;
    OldFileContent content;
    content.events = {SampleEvent(u"one", 3)};
    ASSERT_EQ(WriteOldDataFile(dir.WFile("f.pv"), content), 0);
    DWORD offset = 0;
    {
        // The inner block closes this manager before the file is rewritten and opened again.
        CDbManager probe;
        ASSERT_EQ(probe.Open(dir.WFile("f.pv"), true), 0);
        ASSERT_EQ(probe.Storage().GetRecord(16, offset), 0);
        probe.Storage().UnlockRecord(16);
    }
    std::string bytes = ReadFileBytes(dir.File("f.pv"));
    // The size claims 1 GiB for the block, and the file end stored in the header is raised above
    // it. A check against the stored end alone would let the block through, so only the real
    // length of the file can reveal it.
    const DWORD hugeSize = 0x40000000, hugeEnd = 0xFFFFFFF0; // both damaged alike
    bytes.replace(offset - 9, 4, reinterpret_cast<const char*>(&hugeSize), 4);
    bytes.replace(68, 4, reinterpret_cast<const char*>(&hugeEnd), 4);
    WriteFileBytes(dir.File("f.pv"), bytes);
    CDbManager manager;
    ASSERT_EQ(manager.Open(dir.WFile("f.pv"), true), 0);
    ASSERT_EQ(manager.CheckFormat(), 0);
    std::vector<BYTE> image;
    EXPECT_EQ(manager.ReadRecord(16, image), QRVN_E_LEGACY_BAD_BLOCK);
    // Capacity and not just size: a vector that was enlarged and then cleared would be empty too,
    // but would still show the allocation.
    EXPECT_EQ(image.capacity(), 0u);
}
