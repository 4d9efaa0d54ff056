#include "support/db/DatabaseCache.h"

#include "core/text/StringConversions.h"
#include "support/TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string LowerHex(std::string hex)
{
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return hex;
}

// The digest of a folder's .h and .cpp files as they are now in the source tree, by the build's rule.
std::string DigestOfSources(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(QRVN_MAKER_SOURCE_ROOT) / folder)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names) {
        const std::string content = testsupport::ReadFileBytes((fs::path(QRVN_MAKER_SOURCE_ROOT) / folder / name).string());
        listing += name + " " + LowerHex(CalcSha256Hex(content.c_str()).GetString()) + "\n";
    }
    return LowerHex(CalcSha256Hex(listing.c_str()).GetString());
}

} // namespace

// The cached databases are named after the code that made them: the digests the build compiled in are
// those of the makers' sources as they are, so an edit of a maker (how an old schema is made, say) names
// its files anew instead of leaving the files the old code made in use.
TEST(DatabaseCache, TheMakersDigestsAreThoseOfTheirSourcesAsTheyAre)
{
    for (const char* folder : {"tests/support/db", "bench"}) {
        const std::string built = dbtest::FolderDigest(folder);
        ASSERT_FALSE(built.empty()) << folder;
        EXPECT_EQ(built, DigestOfSources(folder)) << folder << ": the build did not digest the sources again";
    }
    // However the compiler names the calling file.
    for (const char* file : {"tests/support/db/OldDatabase.cpp", "../tests/support/db/OldDatabase.cpp",
                             QRVN_MAKER_SOURCE_ROOT "/tests/support/db/OldDatabase.cpp"})
        EXPECT_EQ(dbtest::MakerDigest(file), DigestOfSources("tests/support/db").substr(0, 16)) << file;
    const std::string benchMaker = dbtest::MakerDigest("bench/EventDatabase100k.h");
    EXPECT_EQ(benchMaker.size(), 16u);
    EXPECT_NE(benchMaker, dbtest::MakerDigest("tests/support/db/OldDatabase.cpp")) << "the benchmarks' code counts";
}

// A maker in a folder the build does not digest could change unseen: its call fails the test and makes
// nothing.
TEST(DatabaseCache, AMakerTheBuildDoesNotDigestIsRefused)
{
    bool made = false;
    std::string cached = "not asked";
    EXPECT_NONFATAL_FAILURE(cached = dbtest::CachedDatabase("undigested", "key",
                                                            [&](const std::string&) {
                                                                made = true;
                                                                return std::string();
                                                            }),
                            "whose folder the build does not digest");
    EXPECT_EQ(cached, "");
    EXPECT_FALSE(made);
}
