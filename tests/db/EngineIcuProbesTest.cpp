// The database engine's search for ICU: the names of other ICU versions are refused, the build's own
// and every other library pass; the program's own dlopen answers the engine's search.
#include "db/EngineIcuProbes.h"

#include <gtest/gtest.h>

#include <unicode/uvernum.h>

#include <string>

TEST(EngineIcuProbes, OnlyOtherVersionsOfTheTwoIcuLibrariesAreRefused)
{
    const struct {
        const char* name;
        bool refused;
    } cases[] = {
        {"libicuuc.so.52", true},    // the engine's first try
        {"libicuuc.so.5_2", true},
        {"libicuuc.so.4", true},
        {"libicui18n.so.7", true},   // the engine's collation load of "7.2"
        {"libicui18n.so.7_2", true},
        {"libicuuc.so.72", false},   // the build's own
        {"libicui18n.so.72", false},
        {"libicuuc.so.", true},
        {"libicudata.so.52", false}, // not a library the engine opens
        {"/usr/lib/x86_64-linux-gnu/libicuuc.so.52", false},
        {"libicuuc.so", false},
        {"libfbintl.so", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsForeignIcuLibraryName(c.name, "72"), c.refused) << c.name;
}

TEST(EngineIcuProbes, TheBuildsOwnVersionPassesAndRefusalsAreCounted)
{
    const std::string own = std::string("libicuuc.so.") + U_ICU_VERSION_SHORT;
    const long before = GetRefusedIcuProbes();
    EXPECT_FALSE(IsForeignIcuLibrary(own.c_str()));
    EXPECT_FALSE(IsForeignIcuLibrary(nullptr));
    EXPECT_EQ(GetRefusedIcuProbes(), before);
    EXPECT_TRUE(IsForeignIcuLibrary("libicuuc.so.4_19"));
    EXPECT_EQ(GetRefusedIcuProbes(), before + 1);
}
