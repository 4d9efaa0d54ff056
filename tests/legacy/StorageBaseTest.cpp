/*
 * Checks the block storage under the data files: the header, allocation and merging of blocks, the
 * tables that lead from a record id to its data, record locks, passwords and the cipher key.
 * Offsets handed out by the storage point at a block's data, and the block's own header lies in
 * the 9 bytes before it. Records are reached through three levels of tables, and a record that was
 * got or created stays locked until UnlockRecord. Several tests read raw bytes of the file, which
 * ties them to the exact layout.
 */
#include "core/log/ResultCodesLegacy.h"
#include "legacy/SharedFiles/CStorageBase.h"
#include "legacy/SharedFiles/CFileKey.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace pvra;
using namespace testsupport;

namespace {

// Reads a little-endian word. The casts to BYTE matter because char may be signed, and a byte of
// 0x80 or more would otherwise spread its sign over the higher bits.
DWORD Word(const std::string& bytes, size_t at)
{
    return DWORD(BYTE(bytes[at])) | DWORD(BYTE(bytes[at + 1])) << 8 | DWORD(BYTE(bytes[at + 2])) << 16 |
           DWORD(BYTE(bytes[at + 3])) << 24;
}

// The directory is declared first and so outlives the storage that has a file open in it.
struct NewStorage {
    TempDir dir;
    CStorageBase storage;
    NewStorage() { EXPECT_EQ(storage.Create(dir.WFile("data.pv")), 0); }
    DWORD BlockSize(DWORD dataOffset)
    {
        // The block header begins 9 bytes before the data, and its first four bytes are the size
        // of the whole block, header included.
        BYTE h[4];
        EXPECT_EQ(storage.ReadAt(dataOffset - 9, h, 4), 0);
        return DWORD(h[0]) | DWORD(h[1]) << 8 | DWORD(h[2]) << 16 | DWORD(h[3]) << 24;
    }
};

} // namespace

TEST(StorageBase, NewFileHasTheHeaderAndTheRootTable)
{
    NewStorage s;
    // Closed first, so that the bytes are read from a finished file.
    s.storage.Close();
    std::string bytes = ReadFileBytes(s.dir.File("data.pv"));
    // The file is a 2048-byte header plus the 80-byte block of the root table. The root table's
    // data starts at 2048 + 9 = 2057, the value stored at 64, and the end of the file, 2128, is
    // stored at 68.
    ASSERT_EQ(bytes.size(), 2128u);
    EXPECT_EQ(bytes.substr(0, 8), "!PVDATA$");
    EXPECT_EQ(Word(bytes, 8), 1u);
    EXPECT_EQ(Word(bytes, 64), 2057u);
    EXPECT_EQ(Word(bytes, 68), 2128u);
    EXPECT_EQ(Word(bytes, 76), 80u);
    EXPECT_EQ(Word(bytes, 2048), 80u);   // the root table's block
    EXPECT_EQ(Word(bytes, 2057), 0xdf8780c7u);
}

TEST(StorageBase, BlockSizesFollowTheRequest)
{
    // The size is the capacity plus 9, rounded up to a multiple of 16, and at least 32. So 8 gives
    // 17 and then 32, 24 gives 33 and then 48, and 100 gives 109 and then 112. The usable capacity
    // is the whole block less its header.
    const struct { DWORD capacity; DWORD size; } cases[] = {{1, 32}, {7, 32}, {8, 32}, {24, 48}, {40, 64}, {100, 112}};
    NewStorage s;
    for (const auto& c : cases) {
        DWORD offset = 0;
        ASSERT_EQ(s.storage.AllocateBlock(c.capacity, offset), 0);
        EXPECT_EQ(s.BlockSize(offset), c.size) << c.capacity;
        DWORD capacity = 0;
        EXPECT_EQ(s.storage.GetBlockCapacity(offset, capacity), 0);
        EXPECT_EQ(capacity, c.size - 9);
    }
}

TEST(StorageBase, AFreeBlockIsSplitOnlyWhenMuchLarger)
{
    // The request for 40 bytes needs a block of 64. A free block is split only if it is larger
    // than 64 + 128 = 192. Capacity 199 makes a block of exactly 208, which splits into 64 + 144;
    // capacity 200 is rounded up to 224, which splits into 64 + 160.
    const struct { DWORD freeCapacity; DWORD usedSize; DWORD tailSize; } cases[] = {
        {183, 192, 0},  // 192 is not more than 64 + 128: handed out whole
        {199, 64, 144}, // a 208-byte block: 64 used, 144 stay free
        {200, 64, 160},
    };
    for (const auto& c : cases) {
        NewStorage s;
        DWORD big = 0, guard = 0, reused = 0;
        ASSERT_EQ(s.storage.AllocateBlock(c.freeCapacity, big), 0);
        ASSERT_EQ(s.storage.AllocateBlock(8, guard), 0); // keeps the freed block from the end
        ASSERT_EQ(s.storage.FreeBlock(big), 0);
        ASSERT_EQ(s.storage.AllocateBlock(40, reused), 0);
        EXPECT_EQ(reused, big);
        EXPECT_EQ(s.BlockSize(reused), c.usedSize) << c.freeCapacity;
        if (c.tailSize) {
            // Adding the size of the used part to its data offset gives the data offset of the
            // tail, because both headers are 9 bytes long.
            EXPECT_EQ(s.BlockSize(reused + c.usedSize), c.tailSize);
            DWORD again = 0;
            ASSERT_EQ(s.storage.AllocateBlock(100, again), 0);
            EXPECT_EQ(again, reused + c.usedSize) << "the tail serves the next request";
        }
    }
}

// Three neighbouring blocks of 64 are freed with the middle one last, so that a single call has to
// merge in both directions: 3 * 64 = 192. The fourth block keeps them away from the end of the
// file.
TEST(StorageBase, NeighboursMergeWhenFreed)
{
    NewStorage s;
    DWORD a = 0, b = 0, c = 0, after = 0;
    ASSERT_EQ(s.storage.AllocateBlock(40, a), 0);
    ASSERT_EQ(s.storage.AllocateBlock(40, b), 0);
    ASSERT_EQ(s.storage.AllocateBlock(40, c), 0);
    ASSERT_EQ(s.storage.AllocateBlock(8, after), 0);
    ASSERT_EQ(s.storage.FreeBlock(a), 0);
    ASSERT_EQ(s.storage.FreeBlock(c), 0);
    ASSERT_EQ(s.storage.FreeBlock(b), 0);
    EXPECT_EQ(s.BlockSize(a), 192u);
    BYTE h[8];
    ASSERT_EQ(s.storage.ReadAt(after - 9, h, 8), 0);
    // Bytes 4 to 7 of a header hold the size of the block before it. That is how a block finds its
    // left neighbour, so merging must update it in the block that follows.
    EXPECT_EQ(DWORD(h[4]) | DWORD(h[5]) << 8, 192u) << "the next block records the merged size";
    DWORD whole = 0;
    // 180 + 9 rounds up to 192, so the request fits only if the three blocks really became one.
    ASSERT_EQ(s.storage.AllocateBlock(180, whole), 0);
    EXPECT_EQ(whole, a);
}

// The freed block of 112 bytes would be large enough for the request, yet its link shows the list
// is damaged. The first call reports the damage; after that the storage refuses every change of
// structure, even freeing a block that is in order.
TEST(StorageBase, ADamagedFreeListStopsAllocationForGood)
{
    NewStorage s;
    DWORD a = 0, guard = 0;
    ASSERT_EQ(s.storage.AllocateBlock(100, a), 0);
    ASSERT_EQ(s.storage.AllocateBlock(8, guard), 0);
    ASSERT_EQ(s.storage.FreeBlock(a), 0);
    // Two bytes are enough for the offset because the file is still far smaller than 64 KB. The
    // link of a free block is kept where its data was, at the block start plus 9.
    BYTE self[4] = {BYTE(a - 9), BYTE((a - 9) >> 8), 0, 0}; // the block's next link points to itself
    ASSERT_EQ(s.storage.WriteAt(a - 9 + 9, self, 4), 0);
    DWORD offset = 0;
    EXPECT_EQ(s.storage.AllocateBlock(40, offset), QRVN_E_LEGACY_DAMAGED);
    EXPECT_EQ(s.storage.AllocateBlock(40, offset), QRVN_E_LEGACY_STRUCTURE_WRITE);
    EXPECT_EQ(s.storage.FreeBlock(guard), QRVN_E_LEGACY_STRUCTURE_WRITE);
}

// 0x1000000 is the first id that needs a 25th bit. The id 0x0FFFFF uses the last entry of its
// level-1 and level-2 tables, and 0x100000 moves on to the next root entry. Looking up an id never
// created gives an error and creates nothing.
TEST(StorageBase, RecordIdsAreTwentyFourBits)
{
    NewStorage s;
    DWORD offset = 0;
    EXPECT_EQ(s.storage.GetOrCreateRecord(0x1000000, offset), QRVN_E_LEGACY_BAD_RECORD_ID);
    ASSERT_EQ(s.storage.GetOrCreateRecord(0x0FFFFF, offset), 0);
    s.storage.UnlockRecord(0x0FFFFF);
    EXPECT_EQ(s.storage.GetRecord(0x100000, offset), QRVN_E_LEGACY_RECORD_FREE) << "another level-1 table";
    EXPECT_EQ(s.storage.GetRecord(0x0FFFFE, offset), QRVN_E_LEGACY_RECORD_FREE);
    ASSERT_EQ(s.storage.GetRecord(0x0FFFFF, offset), 0);
    s.storage.UnlockRecord(0x0FFFFF);
}

TEST(StorageBase, OpeningRefusesOtherFilesAndReadOnlyNeverWrites)
{
    TempDir dir;
    // The file is as long as a real header, so it is refused for its content and not for its
    // length.
    WriteFileBytes(dir.File("other.pv"), std::string(2048, 'x'));
    CStorageBase storage;
    EXPECT_EQ(storage.Open(dir.WFile("other.pv"), true), QRVN_E_LEGACY_NOT_DATA_FILE);
    EXPECT_FALSE(storage.IsOpen());

    {
        // The inner scope closes this storage before its file is read and changed below.
        CStorageBase made;
        ASSERT_EQ(made.Create(dir.WFile("made.pv")), 0);
        DWORD offset = 0;
        ASSERT_EQ(made.GetOrCreateRecord(1, offset), 0); // the tables of ids below 4096
    }
    std::string before = ReadFileBytes(dir.File("made.pv"));
    before.replace(48, 8, std::string(8, '\0')); // no creation time: a writer would fill it in
    WriteFileBytes(dir.File("made.pv"), before);
    ASSERT_EQ(storage.Open(dir.WFile("made.pv"), true), 0);
    DWORD offset = 0;
    // A read-only storage still answers a request to create a record with success, but the file
    // must be the same, byte for byte, after closing.
    EXPECT_EQ(storage.GetOrCreateRecord(77, offset), 0);
    storage.UnlockRecord(77);
    storage.Close();
    EXPECT_EQ(ReadFileBytes(dir.File("made.pv")), before);
}

TEST(StorageBase, PasswordsVerifyOnlyWithTheirOwnBytes)
{
    TempDir dir;
    CStorageBase storage;
    ASSERT_EQ(storage.Create(dir.WFile("p.pv")), 0);
    // An empty password is a password of its own: it matches zero bytes and nothing else. Lengths
    // are in bytes, so the six characters used below count as 12.
    ASSERT_EQ(storage.SetPassword(CString()), 0);
    EXPECT_EQ(storage.VerifyPassword(nullptr, 0), 0);
    EXPECT_EQ(storage.VerifyPassword(u"a", 2), QRVN_E_LEGACY_WRONG_PASSWORD);
    ASSERT_EQ(storage.SetPassword(u"secret"), 0);
    EXPECT_EQ(storage.VerifyPassword(nullptr, 0), QRVN_E_LEGACY_WRONG_PASSWORD);
    EXPECT_EQ(storage.VerifyPassword(u"secret", 12), 0);
}

TEST(FileKey, TwofishKnownAnswerAndCopies)
{
    const BYTE zero[16] = {};
    CFileKey key;
    ASSERT_TRUE(key.SetKey(zero));
    BYTE block[16] = {};
    ASSERT_TRUE(key.Encrypt(block, 16));
    const BYTE expected[16] = {0x9F, 0x58, 0x9F, 0x5C, 0xF6, 0x12, 0x2C, 0x32,
                               0xB6, 0xBF, 0xEC, 0x2F, 0x2A, 0xE8, 0xC3, 0x5A};
    EXPECT_EQ(0, std::memcmp(block, expected, 16));
    CFileKey copy(key);
    key.Clear();
    ASSERT_TRUE(copy.Decrypt(block, 16)) << "a copy keeps the key after the original is gone";
    EXPECT_EQ(0, std::memcmp(block, zero, 16));
    // 20 bytes are not a whole number of 16-byte blocks, so the call is refused instead of padding
    // the data.
    BYTE ragged[20] = {};
    EXPECT_FALSE(copy.Encrypt(ragged, 20));
}

namespace {

// The kind of lock another open file description holds on one byte (F_UNLCK when none).
short LockHeldOnByte(const std::string& path, DWORD offset, short wanted)
{
    // Open file description locks belong to the opened file, not to the process. A descriptor of
    // its own is therefore needed to see the lock that a storage in the same process holds.
    int fd = ::open(path.c_str(), O_RDWR);
    // Zeroing the structure matters, since the OFD commands require l_pid to be 0.
    struct flock probe {};
    probe.l_type = wanted;
    probe.l_whence = SEEK_SET;
    probe.l_start = off_t(offset);
    probe.l_len = 1;
    ::fcntl(fd, F_OFD_GETLK, &probe);
    ::close(fd);
    // The kernel replaces the wanted type with that of the lock in the way, or with F_UNLCK if
    // there is none. Asking for a write lock finds both kinds, as it conflicts with read locks
    // too.
    return probe.l_type;
}

} // namespace

TEST(StorageBase, RecordsAreLockedWhileInUseReadOnlyStoragesTakeReadLocks)
{
    TempDir dir;
    {
        CStorageBase made;
        ASSERT_EQ(made.Create(dir.WFile("f.pv")), 0);
        DWORD offset = 0;
        ASSERT_EQ(made.GetOrCreateRecord(5, offset), 0);
    }
    const std::string path = dir.File("f.pv");
    const struct { bool readOnly; short held; } cases[] = {{false, F_WRLCK}, {true, F_RDLCK}};
    for (const auto& c : cases) {
        CStorageBase storage;
        ASSERT_EQ(storage.Open(dir.WFile("f.pv"), c.readOnly), 0);
        // The entry of record 5 lies in the level-2 table; its lock byte is the entry's sixth byte.
        BYTE word[4];
        // Follows the tables by hand: the word at 64 leads to the root table, whose first entry
        // leads to the level-1 table, whose first entry leads to level 2. Four bytes at the start
        // of each table are skipped. Record 5 uses the first entry on both upper levels because
        // its id is below 4096.
        ASSERT_EQ(storage.ReadAt(64, word, 4), 0);
        DWORD root = Word(std::string(reinterpret_cast<char*>(word), 4), 0);
        ASSERT_EQ(storage.ReadAt(root + 4, word, 4), 0);
        DWORD level1 = Word(std::string(reinterpret_cast<char*>(word), 4), 0);
        ASSERT_EQ(storage.ReadAt(level1 + 4, word, 4), 0);
        DWORD level2 = Word(std::string(reinterpret_cast<char*>(word), 4), 0);
        // Entries of the level-2 table are 6 bytes long, so entry 5 starts at 4 + 30 = 34 and its
        // sixth byte is at 39.
        const DWORD lockByte = level2 + 4 + 6 * 5 + 5;
        DWORD offset = 0;
        ASSERT_EQ(storage.GetRecord(5, offset), 0);
        EXPECT_EQ(LockHeldOnByte(path, lockByte, F_WRLCK), c.held) << c.readOnly;
        storage.UnlockRecord(5);
        EXPECT_EQ(LockHeldOnByte(path, lockByte, F_WRLCK), F_UNLCK) << c.readOnly;
    }
}
