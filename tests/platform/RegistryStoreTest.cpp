/*
 * Exercises the registry store against real files in a temporary folder. Each store works on one
 * hive file, a text format with a header line, bracketed key paths and one line per value, and
 * several stores or processes may share that file. Tests usually write through one store and read
 * through a fresh one, so that the answer has to come from the file. Write faults and held writes
 * are switched by static functions, outside any single store, so each test that turns one on must
 * turn it off again before it ends.
 */
#include "platform/registry/RegistryStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using platform::RegistryStore;
using platform::RegistryValue;

namespace {

// Writes each unit low byte first, the layout of registry text data: u"1" becomes 31 00, then 00
// 00 for the terminator. Passing false leaves the terminator out, to build data that is not
// properly ended.
std::string Utf16Bytes(std::u16string_view text, bool terminator = true)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    if (terminator)
        bytes.append(2, '\0');
    return bytes;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no set order, so they are sorted before a test compares
    // them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

const RegistryStore::KeyPath kAppKey{u"SOFTWARE", u"Velmoor Software", u"Quorvane"};

} // namespace

TEST(RegistryStore, EveryTypeAndNameReadsBackExactlyFromAFreshStore)
{
    testsupport::TempDir dir;
    // The folder "hive" does not exist yet, so the store has to make it before it can write the
    // file.
    const std::string file = dir.File("hive/HKCU.reg");
    // Besides ordinary values, the table holds data that quoted text or a dword cannot express
    // plainly: an odd byte count, a missing terminator, an inner null, half a surrogate pair, a
    // two-byte dword. All must come back byte for byte under their original type. Literals with
    // zero bytes carry an explicit length, as the string would otherwise end at the first zero.
    const struct {
        std::u16string name;
        DWORD type;
        std::string data;
    } values[] = {
        {u"Text", 1, Utf16Bytes(u"Caf\u00e9 \"quoted\" C:\\path\ttab\nline \U0001F600")},
        {u"Expand", 2, Utf16Bytes(u"%HOME%/x")},
        {u"Number", 4, std::string("\x2a\x00\x00\x80", 4)},
        {u"Big", 11, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
        {u"Bytes", 3, std::string("\x00\xff\x10", 3)},
        {u"Empty", 3, std::string()},
        {u"Multi", 7, Utf16Bytes(std::u16string(u"a\0b\0", 4))},
        {u"NoTerminator", 1, Utf16Bytes(u"abc", false)},
        {u"InnerNul", 1, Utf16Bytes(std::u16string(u"ab\0cd", 5))},
        {u"OddLength", 1, std::string("a", 1)},
        {u"LoneSurrogate", 1, Utf16Bytes(std::u16string(1, char16_t(0xD800)))},
        {u"ShortDword", 4, std::string("\x01\x02", 2)},
        {u"", 1, Utf16Bytes(u"default value")},
        {u"we\"ird\\ name\x01", 1, Utf16Bytes(u"x")},
    };
    {
        // The writer lives in its own block, so it is gone before the reader is made and the two
        // share nothing but the file.
        RegistryStore writer(file, 0600, 0700);
        ASSERT_EQ(writer.CreateKey(kAppKey, nullptr), ERROR_SUCCESS);
        for (const auto& v : values)
            ASSERT_EQ(writer.SetValue(kAppKey, v.name, v.type, v.data), ERROR_SUCCESS) << CStringA(CString(v.name.c_str())).GetString();
    }
    RegistryStore reader(file, 0600, 0700);
    for (size_t i = 0; i < std::size(values); ++i) {
        RegistryValue read;
        ASSERT_EQ(reader.GetValue(kAppKey, values[i].name, read), ERROR_SUCCESS) << i;
        EXPECT_EQ(read.type, values[i].type) << i;
        EXPECT_EQ(read.data, values[i].data) << i;
        RegistryValue enumerated;
        // Index i works for both the table and EnumValue only because the store keeps values in
        // the order they were first set.
        ASSERT_EQ(reader.EnumValue(kAppKey, DWORD(i), enumerated), ERROR_SUCCESS);
        EXPECT_EQ(enumerated.name, values[i].name) << "values keep the order they were set in";
    }
    std::string text = testsupport::ReadFileBytes(file);
    EXPECT_EQ(text.rfind("QRVNREG 1\n", 0), 0u);
    // Key paths are quoted with each separating backslash doubled in the file; the C++ literal
    // doubles them once more.
    EXPECT_NE(text.find("[\"SOFTWARE\\\\Velmoor Software\\\\Quorvane\"]\n"), std::string::npos);
    // The stored bytes 2a 00 00 80 are read as a little-endian number, hence 8000002a.
    EXPECT_NE(text.find("\"Number\"=dword:8000002a\n"), std::string::npos);
    EXPECT_NE(text.find("\"Expand\"=expand_sz:\"%HOME%/x\"\n"), std::string::npos);
    // The value with the empty name is written as @ instead of a quoted name.
    EXPECT_NE(text.find("@=sz:\"default value\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"Bytes\"=hex(3):00,ff,10\n"), std::string::npos);
}

TEST(RegistryStore, NamesCompareWithoutCaseAndKeepTheirSpelling)
{
    testsupport::TempDir dir;
    RegistryStore store(dir.File("h.reg"), 0600, 0700);
    ASSERT_EQ(store.CreateKey({u"Software", u"Classes"}, nullptr), ERROR_SUCCESS);
    // Starts as true so that the check below proves the store wrote false for a key that was
    // already there.
    bool created = true;
    ASSERT_EQ(store.CreateKey({u"SOFTWARE", u"classes"}, &created), ERROR_SUCCESS);
    EXPECT_FALSE(created);
    // This key was never created by itself; it came into being as the parent of Classes.
    ASSERT_EQ(store.SetValue({u"software"}, u"Value", 1, Utf16Bytes(u"1")), ERROR_SUCCESS);
    ASSERT_EQ(store.SetValue({u"SOFTWARE"}, u"VALUE", 1, Utf16Bytes(u"2")), ERROR_SUCCESS);
    RegistryValue value;
    ASSERT_EQ(store.EnumValue({u"Software"}, 0, value), ERROR_SUCCESS);
    // The second set replaced the data but not the name: the first spelling stays, and index 1 is
    // already past the end.
    EXPECT_EQ(value.name, u"Value");
    EXPECT_EQ(value.data, Utf16Bytes(u"2"));
    EXPECT_EQ(store.EnumValue({u"Software"}, 1, value), LONG(ERROR_NO_MORE_ITEMS));
    std::u16string name;
    // An empty path stands for the root of the hive, whose subkeys are the top-level keys.
    ASSERT_EQ(store.EnumKey({}, 0, name), ERROR_SUCCESS);
    EXPECT_EQ(name, u"Software");
}

TEST(RegistryStore, EmptyKeysSurviveAndSubKeysEnumerateInNameOrder)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("h.reg");
    {
        RegistryStore store(file, 0600, 0700);
        // Created out of order on purpose: beta comes before Alpha here, but after it in the
        // enumeration.
        for (const char16_t* name : {u"beta", u"Alpha", u"gamma"})
            ASSERT_EQ(store.CreateKey({u"Root", name}, nullptr), ERROR_SUCCESS);
    }
    RegistryStore store(file, 0600, 0700);
    std::vector<std::u16string> names;
    std::u16string name;
    for (DWORD i = 0; store.EnumKey({u"Root"}, i, name) == ERROR_SUCCESS; ++i)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
    platform::RegistryKeyInfo info;
    ASSERT_EQ(store.QueryInfo({u"Root"}, info), ERROR_SUCCESS);
    EXPECT_EQ(info.subKeys, 3u);
    // The length is in characters without a terminator: Alpha and gamma have 5 each.
    EXPECT_EQ(info.maxSubKeyLength, 5u);
}

TEST(RegistryStore, DeletingRefusesAKeyWithSubKeysUnlessTheWholeTreeGoes)
{
    testsupport::TempDir dir;
    RegistryStore store(dir.File("h.reg"), 0600, 0700);
    ASSERT_EQ(store.CreateKey({u"A", u"B", u"C"}, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(store.DeleteKey({u"A"}, false), LONG(ERROR_ACCESS_DENIED));
    // C has nothing below it, so it can go without the tree flag. It is then created again to give
    // the recursive delete a tree of three levels.
    EXPECT_EQ(store.DeleteKey({u"A", u"B", u"C"}, false), ERROR_SUCCESS);
    ASSERT_EQ(store.CreateKey({u"A", u"B", u"C"}, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(store.DeleteKey({u"A"}, true), ERROR_SUCCESS);
    EXPECT_EQ(store.OpenKey({u"A"}), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(store.DeleteKey({u"A"}, true), LONG(ERROR_FILE_NOT_FOUND));
    // Setting a value does not bring a missing key back, and it reports a different error from
    // opening or deleting that key.
    EXPECT_EQ(store.SetValue({u"A"}, u"x", 4, std::string(4, '\0')), LONG(ERROR_KEY_DELETED));
}

TEST(RegistryStore, AFailedWriteLeavesTheFileAsItWasAndNoTemporaryFile)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("h.reg");
    RegistryStore store(file, 0600, 0700);
    ASSERT_EQ(store.CreateKey({u"Key"}, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(store.SetValue({u"Key"}, u"Kept", 1, Utf16Bytes(u"old")), ERROR_SUCCESS);
    const std::string before = testsupport::ReadFileBytes(file);

    // The fault is static, not tied to this store. The result is therefore kept in a variable and
    // checked only after -1 has switched the fault off, so that no check runs while it is still
    // active.
    RegistryStore::SetWriteFaultForTesting(10); // the write stops after 10 bytes, as a crash would
    LONG result = store.SetValue({u"Key"}, u"Kept", 1, Utf16Bytes(u"new"));
    RegistryStore::SetWriteFaultForTesting(-1);

    EXPECT_EQ(result, LONG(ERROR_WRITE_FAULT));
    EXPECT_EQ(testsupport::ReadFileBytes(file), before);
    // The lock file stays beside the hive after a write; a leftover temporary file would appear
    // here as a third name.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"h.reg", "h.reg.lock"}));
    RegistryValue value;
    ASSERT_EQ(store.GetValue({u"Key"}, u"Kept", value), ERROR_SUCCESS);
    EXPECT_EQ(value.data, Utf16Bytes(u"old")) << "the store forgets the change that did not reach the file";
}

TEST(RegistryStore, TwoStoresOnOneFileSeeAndKeepEachOthersChanges)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("h.reg");
    RegistryStore first(file, 0600, 0700), second(file, 0600, 0700);
    ASSERT_EQ(first.CreateKey({u"Key"}, nullptr), ERROR_SUCCESS);
    RegistryValue value;
    // This read matters for the test: it gives the second store a view of the file without A,
    // which is out of date after the next write.
    EXPECT_EQ(second.GetValue({u"Key"}, u"A", value), LONG(ERROR_FILE_NOT_FOUND)); // second has read the file now

    ASSERT_EQ(first.SetValue({u"Key"}, u"A", 1, Utf16Bytes(u"from first")), ERROR_SUCCESS);
    // The second store must take in A from the file before it writes B; writing out its earlier
    // view would drop A.
    ASSERT_EQ(second.SetValue({u"Key"}, u"B", 1, Utf16Bytes(u"from second")), ERROR_SUCCESS);

    ASSERT_EQ(first.GetValue({u"Key"}, u"B", value), ERROR_SUCCESS);
    EXPECT_EQ(value.data, Utf16Bytes(u"from second"));
    ASSERT_EQ(second.GetValue({u"Key"}, u"A", value), ERROR_SUCCESS);
    EXPECT_EQ(value.data, Utf16Bytes(u"from first"));
}

TEST(RegistryStore, TwoProcessesWritingAtOnceLoseNothing)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("h.reg");
    {
        RegistryStore store(file, 0600, 0700);
        ASSERT_EQ(store.CreateKey({u"Key"}, nullptr), ERROR_SUCCESS);
    }
    constexpr int kEach = 40;
    // Opens its own store inside the lambda, after the fork, so parent and child share only the
    // file. It counts failures instead of asserting, because the child can report nothing but its
    // exit status.
    auto writeValues = [&](char16_t prefix) {
        RegistryStore store(file, 0600, 0700);
        int failures = 0;
        for (int i = 0; i < kEach; ++i) {
            // The prefix keeps the two sets of names apart, c0 to c39 and p0 to p39, so no write
            // replaces another and a lost one shows in the final count.
            std::u16string name(1, prefix);
            name += CString(std::to_string(i).c_str()).GetString();
            failures += store.SetValue({u"Key"}, name, 4, std::string(4, char(i))) != ERROR_SUCCESS;
        }
        return failures;
    };
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once, without running destructors or exit handlers: it must neither
    // go on with the remaining tests nor clean up the folder that the parent is still using.
    if (child == 0)
        ::_exit(writeValues(u'c') == 0 ? 0 : 1);
    // Runs while the child is writing; waiting for the child first would remove the contention
    // that the test is about.
    int parentFailures = writeValues(u'p');
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(parentFailures, 0);

    RegistryStore check(file, 0600, 0700);
    platform::RegistryKeyInfo info;
    ASSERT_EQ(check.QueryInfo({u"Key"}, info), ERROR_SUCCESS);
    // 40 values from each process make 80; fewer would mean that one process had overwritten the
    // other's changes.
    EXPECT_EQ(info.values, DWORD(2 * kEach));
}

TEST(RegistryStore, AFileThatIsNotAHiveIsNeitherReadNorOverwritten)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("h.reg");
    // Header and key line are well formed and only the value is unreadable. The whole file is
    // refused all the same, so not even Key can be opened, and a write fails rather than replacing
    // the contents.
    const std::string garbage = "QRVNREG 1\n[\"Key\"]\n\"x\"=nonsense\n";
    testsupport::WriteFileBytes(file, garbage);
    RegistryStore store(file, 0600, 0700);
    EXPECT_EQ(store.OpenKey({u"Key"}), LONG(ERROR_BADDB));
    EXPECT_EQ(store.CreateKey({u"Other"}, nullptr), LONG(ERROR_BADDB));
    EXPECT_EQ(testsupport::ReadFileBytes(file), garbage);
}

TEST(RegistryStore, AHiveThatCannotBeReadGivesAccessDenied)
{
    testsupport::TempDir dir;
    // Unlike a missing file, which counts as an empty hive, something that exists but cannot be
    // read is an error.
    std::filesystem::create_directories(dir.File("h.reg")); // a folder in the hive file's place
    RegistryStore store(dir.File("h.reg"), 0600, 0700);
    EXPECT_EQ(store.OpenKey({}), LONG(ERROR_ACCESS_DENIED));
}

// While writes are held the file stays as it was and reads see the changes; another store's write to the
// same file meanwhile (another process) is kept, and the held changes are written once over it at the end.
TEST(RegistryStore, HeldWritesReachTheFileOnceAtTheEndOverAnotherWritersChanges)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("h.reg");
    RegistryStore mine(file, 0600, 0700);
    ASSERT_EQ(mine.CreateKey(kAppKey, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(mine.SetValue(kAppKey, u"Kept", 1, Utf16Bytes(u"before")), ERROR_SUCCESS);
    const std::string before = testsupport::ReadFileBytes(file);

    RegistryStore::HoldWrites();
    bool created = false;
    EXPECT_EQ(mine.CreateKey({u"New", u"Below"}, &created), ERROR_SUCCESS);
    EXPECT_TRUE(created);
    // Twenty sets of one value leave only the last to be seen: i ends at 19, so every byte of the
    // data is 19.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(mine.SetValue(kAppKey, u"Count", 4, std::string(4, char(i))), ERROR_SUCCESS);
    ASSERT_EQ(mine.DeleteValue(kAppKey, u"Kept"), ERROR_SUCCESS);
    EXPECT_EQ(testsupport::ReadFileBytes(file), before) << "nothing is written while the writes are held";
    RegistryValue value;
    ASSERT_EQ(mine.GetValue(kAppKey, u"Count", value), ERROR_SUCCESS);
    EXPECT_EQ(value.data, std::string(4, char(19)));
    EXPECT_EQ(mine.GetValue(kAppKey, u"Kept", value), LONG(ERROR_FILE_NOT_FOUND));

    // Another process replaces the file meanwhile (written straight to it here): its change is read and
    // kept, and the held changes are applied over it.
    RegistryStore::HoldWrites();
    // Holds are counted. Two are open at this point, so this call only takes the count back to
    // one, and the flush further down is the one that writes.
    EXPECT_EQ(RegistryStore::FlushHeldWrites(), ERROR_SUCCESS) << "an inner hold ends without writing";
    EXPECT_EQ(testsupport::ReadFileBytes(file), before);
    // Built from the earlier contents, so it still contains Kept. The held deletion has to be
    // applied again over this newer file, not just the values that were set.
    std::string changed = before + "[\"Elsewhere\"]\n\"From\"=sz:\"another process\"\n";
    testsupport::WriteFileBytes(file + ".new", changed);
    // The rename puts the complete file in place in one step and leaves no .new file behind to
    // disturb the folder check at the end.
    std::filesystem::rename(file + ".new", file);
    ASSERT_EQ(mine.GetValue({u"Elsewhere"}, u"From", value), ERROR_SUCCESS) << "the file was read again";
    ASSERT_EQ(mine.GetValue(kAppKey, u"Count", value), ERROR_SUCCESS) << "the held changes stay over it";
    EXPECT_EQ(value.data, std::string(4, char(19)));

    EXPECT_EQ(RegistryStore::FlushHeldWrites(), ERROR_SUCCESS);
    // A new store has no held changes of its own, so what it finds was really written.
    RegistryStore fresh(file, 0600, 0700);
    ASSERT_EQ(fresh.GetValue(kAppKey, u"Count", value), ERROR_SUCCESS);
    EXPECT_EQ(value.data, std::string(4, char(19)));
    EXPECT_EQ(fresh.GetValue(kAppKey, u"Kept", value), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(fresh.OpenKey({u"New", u"Below"}), ERROR_SUCCESS);
    ASSERT_EQ(fresh.GetValue({u"Elsewhere"}, u"From", value), ERROR_SUCCESS);
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"h.reg", "h.reg.lock"}));
}

// A store that goes while it holds changes writes them first.
TEST(RegistryStore, AStoreDestroyedDuringAHoldWritesItsChanges)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("h.reg");
    // The hold starts before the store exists and still applies to it, as it belongs to no single
    // store.
    RegistryStore::HoldWrites();
    {
        RegistryStore store(file, 0600, 0700);
        ASSERT_EQ(store.CreateKey(kAppKey, nullptr), ERROR_SUCCESS);
        ASSERT_EQ(store.SetValue(kAppKey, u"A", 4, std::string(4, '\1')), ERROR_SUCCESS);
        // With no file yet, anything found later must have been written when the block ends and
        // the store is destroyed.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    // The store is already gone, but the hold has to be ended all the same, or it would carry over
    // to stores made later in this process.
    EXPECT_EQ(RegistryStore::FlushHeldWrites(), ERROR_SUCCESS);
    RegistryStore check(file, 0600, 0700);
    RegistryValue value;
    ASSERT_EQ(check.GetValue(kAppKey, u"A", value), ERROR_SUCCESS);
    EXPECT_EQ(value.data, std::string(4, '\1'));
}
