/*
 * Runs whole conversions through the DoConvert function of the separately loaded conversion module
 * and reads the outcome back with CDbManager. The fixture writes an old file into the sandbox's
 * temporary folder, calls the module and compares files, result codes and the message boxes the
 * sandbox recorded. A conversion either writes a separate destination and leaves the source alone,
 * or works in place and keeps the old file as a backup. Replies to a question must be queued
 * before the call, since the box is answered while Convert is still running.
 */
#include "core/log/ResultCodesLegacy.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/CItemTypeMan.h"
#include "legacy/SharedFiles/CLocationMan.h"
#include "legacy/SharedFiles/CPrintingSettings.h"
#include "legacy/SharedFiles/CWebSettings.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "support/legacy/OldDataFileWriter.h"
#include "support/legacy/LegacyModules.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace pvra;
using namespace pvra::testing;
using namespace testsupport;

namespace {

// Members are built in the order written: the sandbox has to exist before the module is loaded,
// and the function pointer is only valid while the module member lives.
struct ConversionFixture : ::testing::Test {
    LegacySandbox sandbox;
    CLoadedModule module{QRVN_CONVPVRA_PATH};
    DoConvertFn convert = module.Get<DoConvertFn>("DoConvert");

    // Fills in the arguments that are the same for every test. In place, the destination is left
    // empty.
    HRESULT Convert(DWORD format, int inPlace, int quiet, const CString& source, const CString& destination,
                    const char16_t* password = u"")
    {
        return convert(nullptr, u"qvmn", 0x01000000, format, inPlace, quiet, source, destination, nullptr, password);
    }
    // Writes a file with the given number of live events plus one deleted event and one task, and
    // returns its path. Fewer than 8 print styles makes the settings record a broken one.
    std::string MakeFile(const std::string& name, DWORD version, int events = 2, size_t printStyles = 8)
    {
        OldFileContent content;
        content.version = version;
        content.writeSettings = true;
        CTypeObj type;
        type.SetName(u"Meeting");
        content.itemTypes = {type};
        // Unsorted and with two equal names, so a later check can see both the sorting and the
        // order among equals.
        content.locations = {{1, u"b"}, {2, u"a"}, {3, u"a"}};
        content.printHeaders = std::vector<CString>(printStyles, CString(u"Head"));
        for (int i = 0; i < events; ++i)
            content.events.push_back(SampleEvent(u"Event", 1 + i % 28));
        CEventObj gone = SampleEvent(u"Gone", 9);
        gone.stateFlags |= kStateDeleted;
        content.events.push_back(gone);
        content.tasks = {SampleTask(u"Task", 3)};
        std::string path = sandbox.temp.File(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(WriteOldDataFile(CString(path.c_str()), content), 0);
        return path;
    }
    // Sorted, because the order in which a directory is listed is not specified.
    std::vector<std::string> FilesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Enumeration callback that counts entries by kind. The context must be an array with room for
// every kind that can come; the callers give three elements for kinds up to 2.
HRESULT Count(DWORD, DWORD kind, void* context)
{
    auto* counts = static_cast<int*>(context);
    ++counts[kind];
    return 0;
}

} // namespace

TEST_F(ConversionFixture, AnotherFormatCodeIsRefusedWithoutOpeningTheSource)
{
    // A null pointer would mean the module does not export the function.
    ASSERT_NE(convert, nullptr);
    // Neither path exists, so an attempt to open the source first would end in another result than
    // the refusal of the format code.
    EXPECT_EQ(Convert(0xa0000, 0, 1, u"/nonexistent/x.pv", u"/nonexistent/y.pv"), QRVN_E_LEGACY_BAD_FORMAT_CODE);
    EXPECT_TRUE(sandbox.boxes.Boxes().empty());
}

TEST_F(ConversionFixture, ACurrentFileIsNeverConverted)
{
    std::string source = MakeFile("current.pv", 0xB0000);
    std::string before = ReadFileBytes(source);
    // Even a quiet conversion shows its failure. The text ends with the result code, and its last
    // ten characters are 0x and eight digits.
    EXPECT_EQ(Convert(0xB0000, 0, 1, CString(source.c_str()), sandbox.temp.WFile("out.pv")), QRVN_E_LEGACY_CONVERSION_FAILED);
    ASSERT_EQ(sandbox.boxes.Boxes().size(), 1u);
    EXPECT_TRUE(sandbox.boxes.Boxes()[0].text.Right(10) == CString(u"0x8004050c"))
        << CStringA(sandbox.boxes.Boxes()[0].text).GetString();
    EXPECT_EQ(ReadFileBytes(source), before);
}

TEST_F(ConversionFixture, DestinationModeWritesACurrentFileAndLeavesTheSource)
{
    for (DWORD version : {0x10001u, 0x10004u, 0x20005u, 0x50000u, 0x60000u, 0x70000u}) {
        std::string source = MakeFile("src.pv", version);
        std::string before = ReadFileBytes(source);
        std::string out = sandbox.temp.File("out.pv");
        ASSERT_EQ(Convert(0xB0000, 0, 1, CString(source.c_str()), CString(out.c_str())), QRVN_S_LEGACY_CONVERTED)
            << std::hex << version;
        EXPECT_EQ(ReadFileBytes(source), before);
        CDbManager converted;
        ASSERT_EQ(converted.Open(CString(out.c_str()), true), 0);
        EXPECT_EQ(converted.CheckFormat(), 0);
        EXPECT_EQ(converted.GetTitle(), CString(u"Fixture")) << std::hex << version;
        // Indexed by kind: 1 is a live entry and 2 a deleted one. The argument 2 below asks for
        // both sorts.
        int events[3] = {}, tasks[3] = {};
        ASSERT_EQ(converted.EnumerateEvents(Count, events, 2), 0);
        ASSERT_EQ(converted.EnumerateTasks(Count, tasks, 2), 0);
        EXPECT_EQ(events[1], 2) << std::hex << version;
        EXPECT_EQ(events[2], 1) << "a deleted event stays a deleted entry";
        EXPECT_EQ(tasks[1], 1);
        // The next round reuses both names, so the file is closed before it is removed.
        converted.Close();
        std::filesystem::remove(source);
        std::filesystem::remove(out);
    }
}

TEST_F(ConversionFixture, InPlaceAsksNamesTheBackupAndKeepsIt)
{
    std::string source = MakeFile("cal.dat", 0x70000);
    std::string before = ReadFileBytes(source);
    // The first pass answers no: the call fails, the source keeps its bytes and the folder holds
    // nothing else.
    sandbox.boxes.QueueReply(IDNO);
    EXPECT_EQ(Convert(0xB0000, 1, 0, CString(source.c_str()), CString()), QRVN_E_LEGACY_CONVERSION_FAILED);
    ASSERT_EQ(sandbox.boxes.Boxes().size(), 1u);
    CString question = sandbox.boxes.Boxes()[0].text;
    EXPECT_NE(question.Find(CString((sandbox.temp.Path() + "/cal_saved.pv6").c_str())), -1)
        << CStringA(question).GetString();
    EXPECT_EQ(ReadFileBytes(source), before);
    EXPECT_EQ(FilesIn(sandbox.temp.Path()), std::vector<std::string>{"cal.dat"}) << "no work file is left behind";

    // Takes the name the question announced, so the second pass has to find another one. The
    // earlier backup must survive, and the old file goes to the name with (2).
    WriteFileBytes(sandbox.temp.File("cal_saved.pv6"), "an earlier backup");
    sandbox.boxes.QueueReply(IDYES);
    ASSERT_EQ(Convert(0xB0000, 1, 0, CString(source.c_str()), CString()), QRVN_S_LEGACY_CONVERTED);
    EXPECT_EQ(ReadFileBytes(sandbox.temp.File("cal_saved.pv6")), "an earlier backup");
    EXPECT_EQ(ReadFileBytes(sandbox.temp.File("cal_saved(2).pv6")), before);
    // The name with the bracket comes first because '(' sorts before '.'.
    EXPECT_EQ(FilesIn(sandbox.temp.Path()), (std::vector<std::string>{"cal.dat", "cal_saved(2).pv6", "cal_saved.pv6"}));
    CDbManager converted;
    ASSERT_EQ(converted.Open(CString(source.c_str()), true), 0);
    EXPECT_EQ(converted.CheckFormat(), 0);
}

TEST_F(ConversionFixture, AKilledInPlaceConversionLeavesTheSourceUntouched)
{
    // 3000 events make the conversion long enough to be caught in the middle.
    std::string source = MakeFile("big.pv", 0x60000, 3000);
    std::string before = ReadFileBytes(source);
    pid_t child = ::fork();
    if (child == 0) {
        // The child leaves through _exit, so it does not run the exit handlers or flush the output
        // buffers it inherited from the test process.
        Convert(0xB0000, 1, 1, CString(source.c_str()), CString());
        ::_exit(0);
    }
    // The work file appears beside the source once the conversion is under way.
    bool started = false;
    // Polls without a pause to catch the work file early. The check for an ended child keeps the
    // loop from running forever when no work file ever shows.
    while (!started) {
        for (const auto& name : FilesIn(sandbox.temp.Path()))
            started = started || name.rfind("big.pv.conv", 0) == 0;
        int status = 0;
        if (!started && ::waitpid(child, &status, WNOHANG) == child)
            FAIL() << "the conversion ended before it could be interrupted";
    }
    ::kill(child, SIGKILL);
    // Waiting until the killed child is gone makes sure nothing can still write when the source is
    // compared.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(ReadFileBytes(source), before);
}

TEST_F(ConversionFixture, SettingsAreCarriedOrTakenFromTheProfile)
{
    for (DWORD version : {0x10001u, 0x20005u, 0x50000u, 0x60000u, 0x70000u}) {
        std::string source = MakeFile("src.pv", version);
        std::string out = sandbox.temp.File("out.pv");
        ASSERT_EQ(Convert(0xB0000, 0, 1, CString(source.c_str()), CString(out.c_str())), QRVN_S_LEGACY_CONVERTED)
            << std::hex << version << sandbox.ConversionLog();
        CDbManager converted;
        ASSERT_EQ(converted.Open(CString(out.c_str()), true), 0);
        ASSERT_EQ(converted.CheckFormat(), 0);
        CItemTypeMan types;
        ASSERT_EQ(types.Load(converted), 0);
        ASSERT_EQ(types.types.size(), 1u);
        EXPECT_EQ(types.types[0].name, CString(u"Meeting"));
        CLocationMan locations;
        ASSERT_EQ(locations.Load(converted), 0);
        CPrintingSettings printing;
        ASSERT_EQ(printing.Load(converted), 0);
        CWebSettings web;
        ASSERT_EQ(web.Load(converted), 0);
        // Locations and print texts come from the file from 0x50000 on. They are sorted by name
        // with equals in their old order, so (1 b, 2 a, 3 a) becomes 2, 3, 1 and the first value
        // is 2. Older files get the empty profile's values.
        if (version >= 0x50000) {
            ASSERT_EQ(locations.Entries().size(), 3u) << std::hex << version;
            EXPECT_EQ(locations.Entries()[0].value, 2);
            EXPECT_EQ(printing.styles[0].texts[0], CString(u"Head"));
        } else {
            EXPECT_TRUE(locations.Entries().empty());
            EXPECT_EQ(printing.styles[0].texts[0], CString()) << "an empty profile";
        }
        // Web settings come from the file only from 0x60000 on. Versions 0x20005 and 0x50000 fall
        // between the two branches and are not checked here.
        if (version >= 0x60000) {
            EXPECT_EQ(web.Text(39), CString(u"Verdana"));
        } else if (version < 0x20005) {
            EXPECT_EQ(web.Text(39), CString(u"Arial")) << "the profile's default";
            EXPECT_EQ(web.Number(47), 420u);
        }
        converted.Close();
        std::filesystem::remove(source);
        std::filesystem::remove(out);
    }
}

TEST_F(ConversionFixture, ABrokenSettingsRecordFailsTheConversion)
{
    // Seven print headers instead of eight. The conversion fails as a whole rather than going on
    // with default settings.
    std::string source = MakeFile("src.pv", 0x60000, 2, 7);
    EXPECT_EQ(Convert(0xB0000, 0, 1, CString(source.c_str()), sandbox.temp.WFile("out.pv")), QRVN_E_LEGACY_CONVERSION_FAILED);
    ASSERT_EQ(sandbox.boxes.Boxes().size(), 1u);
    EXPECT_TRUE(sandbox.boxes.Boxes()[0].text.Right(10) == CString(u"0x8004050d"));
}
