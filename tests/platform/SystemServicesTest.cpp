/*
 * Checks a group of separate system services: environment expansion, text mapping, system facts,
 * GUIDs, deletion through the shell and module loading. The helpers at the top turn calls that
 * fill buffers into plain return values, so that most checks are simple comparisons. Buffer rules
 * come up repeatedly, because the calls differ in whether a length counts the terminator and in
 * what they do when space runs out. Changes to the environment, the home and files go through
 * scoped helpers, while the user name override is cleared by hand.
 */
#include "platform/base/Environment.h"
#include "platform/base/Guid.h"
#include "platform/kernel/ModuleLoader.h"
#include "platform/files/ShellFileOperation.h"
#include "platform/base/SystemInfo.h"
#include "platform/base/TextMapping.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

CString Expand(LPCWSTR text)
{
    char16_t buffer[512];
    DWORD needed = ExpandEnvironmentStringsW(text, buffer, 512);
    // The count includes the terminator. Zero means failure and more than 512 means that the text
    // did not fit, so both give the marker.
    return needed && needed <= 512 ? CString(buffer) : CString(u"<failed>");
}

CString Title(const CString& text)
{
    char16_t buffer[128];
    // An explicit length leaves the terminator out of the output, so the result is built from the
    // returned count and not by looking for a zero.
    int n = LCMapStringW(0, LCMAP_TITLECASE, text, text.GetLength(), buffer, 128);
    return CString(buffer, n);
}

CString Scripts(LPCWSTR text, DWORD flags = 0)
{
    char16_t buffer[64] = {};
    return GetStringScripts(flags, text, -1, buffer, 64) ? CString(buffer) : CString(u"<failed>");
}

int DeleteWith(const std::string& path, FILEOP_FLAGS flags)
{
    std::u16string from = CString(path.c_str()).GetString();
    // pFrom is a list of names, each ended by a zero, with one more zero to close the list.
    // Without the second one the call could read on past the name.
    from.append(2, u'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = flags;
    return SHFileOperationW(&op);
}

} // namespace

TEST(Environment, ReferencesAreExpandedAndUnknownOnesKept)
{
    testsupport::ScopedEnv a("QRVN_TEST_A", std::string("alpha"));
    testsupport::ScopedEnv unset("QRVN_TEST_UNSET", std::nullopt);
    // The variable is set in upper case and also found in lower case. A name that is not set, or a
    // lone percent sign, leaves the text as it was.
    const struct {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"%QRVN_TEST_A%/x", u"alpha/x"},
        {u"[%qrvn_test_a%]", u"[alpha]"},
        {u"%QRVN_TEST_UNSET%/x", u"%QRVN_TEST_UNSET%/x"},
        {u"100% sure", u"100% sure"},
        {u"%%", u"%%"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expand(c.text), CString(c.expected)) << CStringA(CString(c.text)).GetString();
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%QRVN_TEST_A%", nullptr, 0), 6u) << "characters and terminator";
}

TEST(TextMapping, TitleCaseAndCaseMappings)
{
    EXPECT_EQ(Title(u"hello WORLD"), CString(u"Hello World"));
    EXPECT_EQ(Title(u"birth date"), CString(u"Birth Date"));
    char16_t buffer[8];
    EXPECT_EQ(LCMapStringW(0, LCMAP_UPPERCASE, u"abc", -1, buffer, 8), 4) << "-1 counts the terminator";
    EXPECT_EQ(CString(buffer), CString(u"ABC"));
    // Six characters do not fit in three, and the call then returns 0 with an error instead of a
    // shortened result.
    EXPECT_EQ(LCMapStringW(0, LCMAP_UPPERCASE, u"abcdef", 6, buffer, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // A zero size asks for the length needed. The input length was given explicitly, so no
    // terminator is counted.
    EXPECT_EQ(LCMapStringW(0, LCMAP_TITLECASE, u"abc", 3, nullptr, 0), 3);
}

TEST(TextMapping, ScriptsAreListedAlphabeticallyWithoutCommonOnes)
{
    // The order is that of the script codes, not of the text: Cyrl comes first although the Latin
    // word does. Digits and spaces add no entry.
    EXPECT_EQ(Scripts(u"Hello \u041c\u0438\u0440 123"), CString(u"Cyrl;Latn;"));
    EXPECT_EQ(Scripts(u"123 !?"), CString(u""));
    EXPECT_EQ(Scripts(u"a1", GSS_ALLOW_INHERITED_COMMON), CString(u"Latn;Zyyy;"));
    char16_t small[4];
    // "Latn;" and its terminator need 6 units, so 4 are too few.
    EXPECT_EQ(GetStringScripts(0, u"abc", -1, small, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(SystemInfo, OsReleaseKernelAndMachineFacts)
{
    platform::SystemFacts facts;
    // Covers a comment line, both kinds of quotes, and escaped quotes inside a quoted value.
    platform::ParseOsRelease("# comment\nNAME=\"Debian GNU/Linux\"\nVERSION='12 (bookworm)'\n"
                             "PRETTY_NAME=\"Debian \\\"GNU\\\"/Linux 12\"\nID=debian\n",
                             facts);
    EXPECT_EQ(facts.osName, "Debian GNU/Linux");
    EXPECT_EQ(facts.osVersion, "12 (bookworm)");
    EXPECT_EQ(facts.osPrettyName, "Debian \"GNU\"/Linux 12");

    const struct {
        const char* machine;
        int bits;
    } machines[] = {{"x86_64", 64}, {"aarch64", 64}, {"ppc64le", 64}, {"i686", 32}, {"armv7l", 32}, {"", 0}, {"vax", 0}};
    // An unknown machine name gives 0 and not a guessed width.
    for (const auto& m : machines)
        EXPECT_EQ(platform::MachineBits(m.machine), m.bits) << m.machine;

    WORD numbers[4];
    platform::ParseKernelRelease("6.1.0-18-amd64", numbers);
    EXPECT_EQ((std::vector<WORD>(numbers, numbers + 4)), (std::vector<WORD>{6, 1, 0, 18}));
    platform::ParseKernelRelease("5.15", numbers);
    // The array still holds 6, 1, 0, 18 from the call before, so the parser has to clear the
    // places that a short release does not fill.
    EXPECT_EQ((std::vector<WORD>(numbers, numbers + 4)), (std::vector<WORD>{5, 15, 0, 0}));

    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_EQ(RtlGetVersion(&info), STATUS_SUCCESS);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_LINUX);
    EXPECT_GT(info.dwMajorVersion, 0u);
}

TEST(SystemInfo, UserAndComputerNamesFollowTheBufferRules)
{
    platform::SetUserNameForTesting(std::string("JSmith"));
    char16_t buffer[UNLEN + 1];
    // Three characters cannot hold "JSmith". The failed call replaces the size with the 7 needed,
    // terminator included, and success reports the same 7.
    DWORD size = 3;
    EXPECT_FALSE(GetUserNameW(buffer, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, 7u);
    size = UNLEN + 1;
    EXPECT_TRUE(GetUserNameW(buffer, &size));
    EXPECT_EQ(CString(buffer), CString(u"JSmith"));
    EXPECT_EQ(size, 7u);
    // Back to the real user, whose name differs between machines, so success is all that is
    // checked.
    platform::SetUserNameForTesting(std::nullopt);
    size = UNLEN + 1;
    EXPECT_TRUE(GetUserNameW(buffer, &size));

    char16_t computer[MAX_COMPUTERNAME_LENGTH + 1];
    size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(computer, &size));
    // On success this count leaves the terminator out, unlike GetUserNameW's.
    EXPECT_LE(size, MAX_COMPUTERNAME_LENGTH);
    EXPECT_EQ(CString(computer).Find(u'.'), -1);
}

TEST(Guid, NewGuidsAreRandomVersionFour)
{
    std::set<uint32_t> seen;
    for (int i = 0; i < 16; ++i) {
        GUID guid{};
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        // The top four bits of Data3 hold the version, and the top two bits of Data4[0] must be
        // binary 10, the standard variant.
        EXPECT_EQ(guid.Data3 >> 12, 4);
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
        seen.insert(guid.Data1);
    }
    // Compares the first 32 bits alone, so one chance repeat among the 16 is allowed.
    EXPECT_GT(seen.size(), 14u);
}

// The random bytes come a batch at a time: GUIDs across several batches and threads stay distinct, and a
// forked child does not repeat what its parent hands out next from the batch it inherited.
TEST(Guid, GuidsStayDistinctAcrossBatchesThreadsAndForks)
{
    // A GUID is 16 bytes with no padding, so its raw bytes can serve as the key of an ordered set.
    const auto key = [](const GUID& g) { return std::string(reinterpret_cast<const char*>(&g), sizeof g); };
    std::set<std::string> seen;
    GUID guid{};
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        seen.insert(key(guid));
    }
    std::vector<GUID> other(300);
    // Joined at once, so the vector is complete before it is read. The two threads do not create
    // GUIDs at the same time: this checks for repeated values, not for locking.
    std::thread([&] {
        for (GUID& g : other)
            CoCreateGuid(&g);
    }).join();
    for (const GUID& g : other)
        seen.insert(key(g));
    EXPECT_EQ(seen.size(), 600u);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Forked after hundreds of GUIDs were made, so the child inherits a generator already in use.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child reports through the pipe and its exit code, and leaves with _exit so that it
        // does not run the parent's exit handlers or carry on with the tests.
        GUID mine{};
        const bool made = CoCreateGuid(&mine) == S_OK;
        const ssize_t written = made ? ::write(pipeEnds[1], &mine, sizeof mine) : 0;
        ::_exit(written == ssize_t(sizeof mine) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    GUID fromChild{};
    // The parent has closed its own write end, so if the child dies without writing, this read
    // returns 0 instead of waiting forever.
    const ssize_t got = ::read(pipeEnds[0], &fromChild, sizeof fromChild);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(got, ssize_t(sizeof fromChild));
    // This is the parent's next GUID after the fork, the very one a child would have produced by
    // continuing the inherited batch.
    ASSERT_EQ(CoCreateGuid(&guid), S_OK);
    EXPECT_FALSE(fromChild == guid);
    EXPECT_EQ(seen.count(key(fromChild)), 0u);
}

TEST(ShellFileOperation, DeletingWithUndoMovesIntoTheTrash)
{
    testsupport::TempHome home;
    testsupport::TempDir work;
    const std::string file = work.File("notes file.txt");
    // The same name is trashed twice, so the second copy has to get a new name, ending in .2, and
    // not replace the first.
    for (int round = 0; round < 2; ++round) {
        testsupport::WriteFileBytes(file, "content " + std::to_string(round));
        ASSERT_EQ(DeleteWith(file, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT), 0);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    const std::string trash = home.Dir().File(".local/share/Trash");
    EXPECT_EQ(testsupport::ReadFileBytes(trash + "/files/notes file.txt"), "content 0");
    EXPECT_EQ(testsupport::ReadFileBytes(trash + "/files/notes file.txt.2"), "content 1");
    std::string info = testsupport::ReadFileBytes(trash + "/info/notes file.txt.trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u);
    // The trash info file stores the path percent-encoded, so the space appears as %20.
    EXPECT_NE(info.find("notes%20file.txt\n"), std::string::npos);
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);

    // The error number is the return value itself, so there is no need to ask GetLastError.
    EXPECT_EQ(DeleteWith(work.File("missing"), FOF_ALLOWUNDO), int(ERROR_FILE_NOT_FOUND));
    // The folder is not empty, so the delete has to work its way down through the contents.
    std::filesystem::create_directories(work.File("folder/inner"));
    EXPECT_EQ(DeleteWith(work.File("folder"), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(work.File("folder")));
    EXPECT_FALSE(std::filesystem::exists(trash + "/files/folder")) << "without undo nothing goes to the trash";
}

TEST(ModuleLoader, SystemLibrariesLoadAndMissingOnesReportTheirError)
{
    HMODULE math = LoadLibraryW(u"libm.so.6");
    ASSERT_NE(math, nullptr);
    EXPECT_NE(GetProcAddress(math, "cos"), nullptr);
    EXPECT_EQ(GetProcAddress(math, "no_such_function"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    char16_t path[1024];
    EXPECT_GT(GetModuleFileNameW(math, path, 1024), 0u);
    EXPECT_NE(CString(path).Find(u"libm"), -1);
    EXPECT_TRUE(FreeLibrary(math));

    EXPECT_EQ(LoadLibraryW(u"libqrvn-no-such-library.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_FALSE(platform::GetLoadErrorText().IsEmpty());

    testsupport::TempDir dir;
    // The file exists but is no library, which must be told apart from a module that cannot be
    // found.
    testsupport::WriteFileBytes(dir.File("libbroken.so"), "not a library");
    EXPECT_EQ(LoadLibraryW(dir.WFile("libbroken.so")), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);

    // A null module means the running program, so this test depends on the test binary's name
    // containing platform_tests.
    DWORD length = GetModuleFileNameW(nullptr, path, 1024);
    ASSERT_GT(length, 0u);
    EXPECT_NE(CString(path).Find(u"platform_tests"), -1);
    // When the path does not fit, the call returns the buffer size itself, so a caller has to
    // check the error to notice the cut.
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 4), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}
