#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Options whose values all carry the same number, so that a reader can tell a snapshot mixed from
// two publications.
std::shared_ptr<const CCoreOptions> Numbered(int n)
{
    auto options = std::make_shared<CCoreOptions>();
    options->dbPort = n;
    options->logCopies = n;
    options->recentLocationsMax = n;
    options->defaultSnoozeMinutes = n;
    options->databaseIdentityKeyText = CStringA(std::to_string(n).c_str());
    return options;
}

bool AllCarry(const CCoreOptions& options, int n)
{
    return options.dbPort == n && options.logCopies == n && options.recentLocationsMax == n &&
           options.defaultSnoozeMinutes == n && options.databaseIdentityKeyText == CStringA(std::to_string(n).c_str());
}

TEST(CoreOptions, AReaderKeepsItsSnapshotWhileAnotherThreadPublishes)
{
    ScopedCoreOptions restore;
    PublishCoreOptions(Numbered(0));
    constexpr int kPublications = 2000;
    std::atomic<bool> readerHolds{false};
    std::atomic<bool> writerDone{false};
    int heldChanged = 0, mixed = 0, wentBack = 0, lastSeen = 0;

    std::thread reader([&] {
        const std::shared_ptr<const CCoreOptions> held = GetCoreOptions();
        readerHolds = true;
        for (bool done = false; !done;) {
            done = writerDone.load();
            const std::shared_ptr<const CCoreOptions> now = GetCoreOptions();
            mixed += !AllCarry(*now, now->dbPort);
            wentBack += now->dbPort < lastSeen; // publications are seen in their order
            lastSeen = now->dbPort;
            heldChanged += !AllCarry(*held, 0);
        }
    });
    while (!readerHolds)
        std::this_thread::yield();
    for (int i = 1; i <= kPublications; ++i)
        PublishCoreOptions(Numbered(i));
    writerDone = true;
    reader.join();

    EXPECT_EQ(heldChanged, 0);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(wentBack, 0);
    EXPECT_EQ(lastSeen, kPublications); // the read after the last publication sees it
}

TEST(CoreOptions, ChangesOfTwoThreadsAreAllKept)
{
    ScopedCoreOptions restore;
    PublishCoreOptions(Numbered(0));
    constexpr int kChanges = 500;
    auto changeMany = [](int CCoreOptions::*field) {
        for (int i = 0; i < kChanges; ++i)
            ChangeCoreOptions([field](CCoreOptions& options) { ++(options.*field); });
    };
    std::thread ports(changeMany, &CCoreOptions::dbPort);
    std::thread copies(changeMany, &CCoreOptions::logCopies);
    ports.join();
    copies.join();

    EXPECT_EQ(GetCoreOptions()->dbPort, kChanges);
    EXPECT_EQ(GetCoreOptions()->logCopies, kChanges);
}

TEST(CoreOptions, PublishingNothingPutsTheDefaultsBack)
{
    ScopedCoreOptions restore;
    PublishCoreOptions(Numbered(7));
    PublishCoreOptions(nullptr);
    const std::shared_ptr<const CCoreOptions> options = GetCoreOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->dbPort, 16040);
    EXPECT_EQ(options->logCopies, 9);
    EXPECT_TRUE(options->databaseIdentityKeyText.IsEmpty());
}

// A module's private copy releases its state before it is unloaded; a read after that must not
// crash (the engine may still call in while its library goes away) and sees the defaults.
TEST(CoreOptions, AReadAfterTheReleaseSeesTheDefaults)
{
    ScopedCoreOptions restore;
    PublishCoreOptions(Numbered(5));
    const std::shared_ptr<const CCoreOptions> held = GetCoreOptions();
    ReleaseCoreOptions();
    EXPECT_TRUE(AllCarry(*held, 5)); // a snapshot taken before stays valid
    const std::shared_ptr<const CCoreOptions> options = GetCoreOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->dbPort, 16040);
}

} // namespace
