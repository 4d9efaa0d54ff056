// An automatic backup cut short: a program of the tests makes a real backup into a folder that already
// holds earlier backups and their slot records, and is killed with SIGKILL at random moments. Each
// time the earlier backups are still there, unchanged, and the slots name them as before; at the end
// every backup the slots name restores.
#include "itemman/CThreadBackup.h"

#include "itemman/ItemManTestSupport.h"
#include "core/paths/Profile.h"
#include "dbtools/RestoreDatabase.h"
#include "dbtools/RestoreFromFile.h"
#include "support/ChildProcess.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

namespace backupcrashtest {

namespace fs = std::filesystem;
using namespace sessiontest;

constexpr const char16_t* kSection = u"Backup";

// The profile's slot records: "QRVN-I" and every "QRVN-nn" that names a file.
std::map<std::string, std::string> Slots()
{
    std::map<std::string, std::string> slots;
    slots["QRVN-I"] = std::to_string(GetProfileInt(kSection, u"QRVN-I", 0));
    for (int slot = 1; slot <= 15; ++slot) {
        CString key;
        key.Format(u"QRVN-%02d", slot);
        const CString file = GetProfileString(kSection, key);
        if (!file.IsEmpty())
            slots[CStringA(key).GetString()] = CStringA(file).GetString();
    }
    return slots;
}

// The content of every file the slots name.
std::map<std::string, std::string> SlotFiles(const std::map<std::string, std::string>& slots)
{
    std::map<std::string, std::string> files;
    for (const auto& [key, value] : slots)
        if (key != "QRVN-I")
            files[value] = testsupport::ReadFileBytes(value);
    return files;
}

// One run of the program, with an engine lock folder of its own.
class BackupRun {
public:
    BackupRun(const std::string& database, int minute, const std::string& locks)
        : m_child({QRVN_BACKUP_CRASH_CHILD, database, std::to_string(minute)}, testsupport::PrivateEngineLocks(locks))
    {
    }
    bool Started() { return m_child.ReadLine() == "backing up"; }
    std::string Result() { return m_child.ReadLine(); }
    void Kill() { m_child.Kill(); }

private:
    testsupport::ChildProcess m_child;
};

TEST(BackupCrash, AKilledBackupLeavesEarlierBackupsAndSlotsAsTheyWere)
{
    eventtest::ScopedZone zone("Etc/UTC");
    SessionEnvironment env;
    // The children work on a copy the tests' own engine has never opened.
    const std::string database = env.Dir().File("calendar.fdb");
    fs::copy_file(env.NewDatabase(), database);
    const std::string folder = env.Dir().File("backups");
    fs::create_directories(folder);
    WriteProfileInt(kSection, u"FD", 1);
    // Two slots: every backup that completes deletes the oldest one.
    WriteProfileInt(kSection, u"Limit", 2);
    WriteProfileString(kSection, u"Folder", CString(folder.c_str()));

    // The earlier backups, made to the end; they also tell how long one backup takes. The kills below
    // come within the shorter of the two: a backup after the first is often quicker (the engine's and the
    // disk's caches are warm), and kills after the longer one's time could all miss a run.
    std::chrono::steady_clock::duration shortest = std::chrono::steady_clock::duration::max();
    for (int minute = 0; minute < 2; ++minute) {
        BackupRun run(database, minute, env.Dir().File("locks-" + std::to_string(minute)));
        ASSERT_TRUE(run.Started());
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_EQ(run.Result(), "done 0") << env.Log();
        shortest = std::min(shortest, std::chrono::steady_clock::now() - begin);
    }
    auto slots = Slots();
    ASSERT_EQ(slots.size(), 3u);
    auto files = SlotFiles(slots);

    std::random_device seed;
    const unsigned seedValue = seed();
    std::mt19937 random(seedValue);
    std::uniform_int_distribution<long long> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(shortest).count());
    int cutShort = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        BackupRun run(database, 10 + attempt, env.Dir().File("locks-" + std::to_string(10 + attempt)));
        ASSERT_TRUE(run.Started());
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        run.Kill();
        const auto now = Slots();
        if (now.at("QRVN-I") != slots.at("QRVN-I")) {
            // The backup was complete and recorded: it is the new state, and its slots name files that exist.
            for (const auto& [file, bytes] : SlotFiles(now))
                EXPECT_TRUE(fs::exists(file)) << file;
            slots = now;
            files = SlotFiles(slots);
            continue;
        }
        ++cutShort;
        EXPECT_EQ(now, slots) << "seed " << seedValue << ", attempt " << attempt;
        for (const auto& [file, bytes] : files)
            EXPECT_EQ(testsupport::ReadFileBytes(file), bytes) << file << ", seed " << seedValue;
    }
    EXPECT_GT(cutShort, 0) << "no run was cut short; seed " << seedValue;

    int restores = 0;
    for (const auto& [file, bytes] : files) {
        // A file of its own for each restore: the engine may still hold the one before.
        const std::string restored = env.Dir().File("restored-" + std::to_string(++restores) + ".fdb");
        CString password;
        EXPECT_EQ(RunRestoreFromFile(CString(file.c_str()), CString(restored.c_str()), [](CString&) { return false; },
                                     RestoreDatabase, password),
                  1)
            << file << env.Log();
    }
}

} // namespace backupcrashtest
