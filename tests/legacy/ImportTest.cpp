/*
 * Runs the import function of a loaded module on old data files that the tests write themselves,
 * then checks the result code, the items handed over, the log and what is left on disk. The
 * fixture installs a scripted password prompt, loads the module and opens a log descriptor before
 * a test body starts. A test usually calls MakeFile for a file of a chosen version and passes its
 * path to Import, whose callback fills an ImportedItems. Two tests call the entry point directly,
 * one for a module copied elsewhere and one for the item type callback.
 */
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesLegacy.h"
#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/CTaskObj.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "core/windowing/DataFilePasswordPrompt.h"
#include "support/legacy/OldDataFileWriter.h"
#include "support/legacy/LegacyModules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace pvra;
using namespace pvra::testing;
using namespace testsupport;

namespace {

// Stands in for the user at the password prompt by typing the queued passwords in order. A test
// must fill the queue before it imports; an empty queue acts as an immediate Cancel.
class CScriptedPasswordPrompt : public IDataFilePasswordPrompt {
public:
    bool Ask(const DataFilePasswordRequest& request, CString& password) override
    {
        // Counts calls of Ask, not tries: "wrong" and "right" typed within one call add 1.
        ++asked;
        while (!typed.empty()) {
            CString next = typed.front();
            typed.pop_front();
            // A result of 0 from verify means the password fits. Wrong entries are already off the
            // queue by then, so they are not tried again.
            if (request.verify(next) == 0) {
                password = next;
                return true;
            }
        }
        return false; // the user gives up: Cancel
    }
    std::deque<CString> typed;
    int asked = 0;
};

// The members depend on their order of declaration: the sandbox must exist before logFd is opened
// in it, the prompt before it is installed, and the module before a function is looked up in it.
struct ImportFixture : ::testing::Test {
    LegacySandbox sandbox;
    CScriptedPasswordPrompt prompt;
    // Installing the prompt returns the one set before, which is kept so that the destructor can
    // put it back.
    IDataFilePasswordPrompt* previous = SetDataFilePasswordPrompt(&prompt);
    CLoadedModule module{QRVN_IMPPVRA_PATH};
    DoImportFn import = module.Get<DoImportFn>("DoImpPVRA2QRVN");
    int logFd = ::open(sandbox.temp.File("main.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);

    ~ImportFixture() override
    {
        // The destructor body runs before the members are destroyed, so the global prompt no
        // longer points at this fixture's prompt when that goes away.
        SetDataFilePasswordPrompt(previous);
        ::close(logFd);
    }
    // Passes no item type callback, so just events and tasks are collected. The default interface
    // version is the one the module accepts, and '1' is the letter that shows up as "[1] " in the
    // log.
    HRESULT Import(const std::string& path, ImportedItems& items, DWORD interfaceVersion = 0x2000200)
    {
        CString wide(path.c_str());
        return import(nullptr, interfaceVersion, CollectItem, nullptr, &items, wide, logFd, '1');
    }
    // Writes data.pv with three events, one of them deleted, plus one task and two item types, and
    // returns its path. A full import therefore yields 3 items: First, Second and Do. An empty
    // password is the case without one.
    std::string MakeFile(DWORD version, const CString& password = CString())
    {
        OldFileContent content;
        content.version = version;
        content.password = password;
        content.events = {SampleEvent(u"First", 2), SampleEvent(u"Second", 3)};
        CEventObj gone = SampleEvent(u"Gone", 4);
        // Must not reach the importer's callback; if it did, the tests would count 4 items instead
        // of 3.
        gone.stateFlags |= kStateDeleted;
        content.events.push_back(gone);
        content.tasks = {SampleTask(u"Do", 5)};
        content.writeSettings = true;
        CTypeObj meeting, call;
        meeting.SetName(u"Meeting");
        // Together 0xE9, of which the item type test expects a plain 1 to arrive as the callback's
        // flag.
        meeting.flags = 0x68 | 0x01 | 0x80;
        meeting.valueA = 11;
        meeting.valueB = 22;
        // valueA stays unset here on purpose: the item type test expects -1 for it.
        call.SetName(u"Call");
        call.text = u"phone";
        content.itemTypes = {meeting, call};
        // Eight entries make a valid print-styles record; the failure test writes seven to break
        // the conversion.
        content.printHeaders = std::vector<CString>(8, CString());
        std::string path = sandbox.home.Dir().File("data.pv");
        // Tests that loop call this repeatedly with the same path, so the file of the previous
        // round goes first.
        std::filesystem::remove(path);
        // An ASSERT macro cannot be used in a function that returns a value, so a failed write is
        // recorded and the path is still returned.
        EXPECT_EQ(WriteOldDataFile(CString(path.c_str()), content), 0);
        return path;
    }
    // The "work" folder must exist, or is_empty throws. It is separate from sandbox.temp itself
    // because main.log lies there and would make the folder look used.
    bool TempFolderIsEmpty() { return std::filesystem::is_empty(sandbox.temp.Path() + "/work"); }
};

// Reads a handed-over record in the current format, whatever version the source file had.
CString EventName(const std::vector<BYTE>& record)
{
    pvra::CByteStream in;
    in.Attach(record.data(), record.size());
    CEventObj event(16);
    event.DeserializeCurrent(in);
    return event.name;
}

} // namespace

TEST_F(ImportFixture, AnotherInterfaceVersionIsRefused)
{
    ASSERT_NE(import, nullptr);
    ImportedItems items;
    // The file itself is valid, so the interface version is the sole reason for the refusal.
    EXPECT_EQ(Import(MakeFile(0xB0000), items, 0x2000100), QRVN_E_IMPORT_LIBRARY_VERSION);
    EXPECT_TRUE(items.items.empty());
    std::string log = ReadFileBytes(sandbox.temp.File("main.log"));
    EXPECT_NE(log.find("[1] "), std::string::npos);
    EXPECT_NE(log.find("0x80040581"), std::string::npos);
}

TEST_F(ImportFixture, EveryVersionWithAndWithoutPasswordHandsOverEventsThenTasks)
{
    // Seven versions with two passwords give 14 imports, each from a freshly written file.
    for (DWORD version : {0x10001u, 0x10004u, 0x20005u, 0x50000u, 0x60000u, 0x70000u, 0xB0000u}) {
        for (const char16_t* password : {u"", u"Pässword"}) {
            std::string path = MakeFile(version, password);
            // Kept to prove below that the import leaves the source file unchanged byte for byte.
            std::string before = ReadFileBytes(path);
            prompt.typed = {CString(password)};
            ImportedItems items;
            std::filesystem::create_directories(sandbox.temp.Path() + "/work");
            // Must be set before the import, so that temporary copies land in the folder that
            // TempFolderIsEmpty inspects.
            ScopedEnv work("TMPDIR", sandbox.temp.Path() + "/work");
            ASSERT_EQ(Import(path, items), 0) << std::hex << version << " " << CStringA(password).GetString() << "\n"
                                              << sandbox.ConversionLog();
            ASSERT_EQ(items.items.size(), 3u) << std::hex << version;
            // The first member tells the kind: 1 for an event, 2 for a task.
            EXPECT_EQ(items.items[0].first, 1);
            EXPECT_EQ(EventName(items.items[0].second), CString(u"First"));
            EXPECT_EQ(items.items[1].first, 1);
            EXPECT_EQ(items.items[2].first, 2);
            const std::vector<BYTE>& task = items.items[2].second;
            DWORD extraTextUnits = 0;
            // A count of 16-bit units sits at offset 192 and its text follows at 196, so the
            // 8-byte slot moves with the text. With 5 units it covers bytes 206 to 213.
            std::memcpy(&extraTextUnits, task.data() + 192, 4);
            EXPECT_EQ(std::vector<BYTE>(task.begin() + 196 + 2 * extraTextUnits, task.begin() + 204 + 2 * extraTextUnits),
                      std::vector<BYTE>(8, 0))
                << "the reminderDate slot";
            EXPECT_EQ(ReadFileBytes(path), before);
            EXPECT_TRUE(TempFolderIsEmpty()) << std::hex << version;
        }
    }
}

TEST_F(ImportFixture, AnUnknownOlderFormatIsRefusedBeforeAnyConversion)
{
    // 0x30000 lies between the accepted 0x20005 and 0x50000, so a mere check for a lowest version
    // would let it through.
    std::string path = MakeFile(0x30000);
    ImportedItems items;
    EXPECT_EQ(Import(path, items), QRVN_E_LEGACY_OLDER_FORMAT);
    EXPECT_TRUE(items.items.empty());
}

TEST_F(ImportFixture, PasswordsAreAskedAgainUntilRightOrCancelled)
{
    std::string path = MakeFile(0x70000, u"right");
    ImportedItems items;
    // With nothing to type the prompt cancels at once: the import fails, but no message box
    // appears.
    prompt.typed = {};
    EXPECT_EQ(Import(path, items), QRVN_E_LEGACY_WRONG_PASSWORD);
    EXPECT_TRUE(sandbox.boxes.Boxes().empty());

    prompt.typed = {u"wrong", u"right"};
    ASSERT_EQ(Import(path, items), 0);
    // The cancelled import left no box, so this one belongs to the single wrong entry.
    ASSERT_EQ(sandbox.boxes.Boxes().size(), 1u);
    EXPECT_EQ(sandbox.boxes.Boxes()[0].text.Left(31), CString(u"The password you entered was in"));
    // The mask drops the button bits, leaving the icon to compare.
    EXPECT_EQ(sandbox.boxes.Boxes()[0].type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(items.items.size(), 3u);
}

TEST_F(ImportFixture, ARefusedItemDoesNotStopTheWalkButIsReported)
{
    for (int refused : {0, 1, 2}) {
        std::string path = MakeFile(0xB0000);
        ImportedItems items;
        items.refuseAt = {refused};
        // 1 is not a failure as an HRESULT, since the high bit is clear; it tells the caller that
        // something was left out.
        EXPECT_EQ(Import(path, items), 1) << refused;
        EXPECT_EQ(items.items.size(), 3u) << "every item is offered";
    }
}

TEST_F(ImportFixture, WithoutTheConversionLibraryAnOlderFileIsRefused)
{
    std::string folder = sandbox.temp.Path() + "/alone";
    std::filesystem::create_directories(folder);
    // Copies the import library by itself, so the new folder holds no conversion library beside
    // it.
    std::filesystem::copy_file(QRVN_IMPPVRA_PATH, folder + "/libImpPVRA.so");
    CLoadedModule alone(folder + "/libImpPVRA.so");
    auto importAlone = alone.Get<DoImportFn>("DoImpPVRA2QRVN");
    ASSERT_NE(importAlone, nullptr);
    std::string path = MakeFile(0x50000);
    ImportedItems items;
    CString wide(path.c_str());
    // The fixture's Import would use the module loaded from the normal place, hence the direct
    // call.
    EXPECT_EQ(importAlone(nullptr, 0x2000200, CollectItem, nullptr, &items, wide, logFd, '1'), QRVN_E_LEGACY_CONVERTER_MISSING);
}

namespace {

// Holds copies of the callback's strings, so they can be checked after the import has returned.
struct TypeCall {
    CString name;
    int flag;
    CString text;
    // valueB stands before valueA as in the callback; the brace initialisation relies on that
    // order, and a swap would silently exchange 11 and 22.
    int valueB, valueA;
};

// Returning 1 asks for the next type and 0 stops the walk. The context must be the vector of
// TypeCall.
int CollectType(const char16_t* name, int flag, DWORD, DWORD, DWORD, const char16_t* text, int valueB, int valueA,
                void* context)
{
    auto* calls = static_cast<std::vector<TypeCall>*>(context);
    calls->push_back({CString(name), flag, CString(text), valueB, valueA});
    return calls->size() < 2 ? 1 : 0; // stops at the second type
}

} // namespace

TEST_F(ImportFixture, ItemTypesComeFirstAndTheProgramMayStopThere)
{
    std::string path = MakeFile(0x50000);
    std::vector<TypeCall> calls;
    CString wide(path.c_str());
    // The item callback is null because the context is a vector of TypeCall here, not an
    // ImportedItems. Stopping early gives 1, the same result as a refused item.
    EXPECT_EQ(import(nullptr, 0x2000200, nullptr, CollectType, &calls, wide, logFd, '1'), 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, CString(u"Meeting"));
    EXPECT_EQ(calls[0].flag, 1);
    EXPECT_EQ(calls[0].valueA, 11);
    EXPECT_EQ(calls[0].valueB, 22);
    EXPECT_EQ(calls[1].text, CString(u"phone"));
    EXPECT_EQ(calls[1].valueA, -1);
}

TEST_F(ImportFixture, FailuresReturnCodesAndLeaveNoTemporaryCopy)
{
    std::filesystem::create_directories(sandbox.temp.Path() + "/work");
    ScopedEnv work("TMPDIR", sandbox.temp.Path() + "/work");

    // A conversion that fails (a broken print-styles record) keeps nothing behind either.
    OldFileContent broken;
    broken.version = 0x60000;
    broken.writeSettings = true;
    // One entry short of the eight that MakeFile writes.
    broken.printHeaders = std::vector<CString>(7, CString());
    std::string brokenPath = sandbox.home.Dir().File("broken.pv");
    ASSERT_EQ(WriteOldDataFile(CString(brokenPath.c_str()), broken), 0);
    ImportedItems items;
    EXPECT_EQ(Import(brokenPath, items), QRVN_E_LEGACY_CONVERSION_FAILED);
    EXPECT_TRUE(TempFolderIsEmpty());

    // A damaged event record ends the import with a code, not an exception.
    std::string path = MakeFile(0xB0000);
    // Opens the file just to learn where record 16 begins, and is closed before the bytes are
    // changed.
    CDbManager probe;
    ASSERT_EQ(probe.Open(CString(path.c_str()), true), 0);
    DWORD offset = 0;
    ASSERT_EQ(probe.Storage().GetRecord(16, offset), 0);
    probe.Storage().UnlockRecord(16);
    probe.Close();
    std::string bytes = ReadFileBytes(path);
    // XOR with a non-zero value is certain to change the byte, whatever it held.
    bytes[offset + 164 + 3] ^= 0x55; // inside the enciphered body
    WriteFileBytes(path, bytes);
    EXPECT_EQ(Import(path, items), QRVN_E_LEGACY_ITEM_UNREADABLE);
    // The file still holds the damaged bytes, so the failed import neither repaired nor rewrote
    // it.
    EXPECT_EQ(ReadFileBytes(path), bytes);
}
