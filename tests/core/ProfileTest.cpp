/*
 * Checks reading, writing, removing and moving of profile values, which are kept in a registry
 * stored as a file below the home folder. Every test creates a temporary home first, so it starts
 * with an empty profile and leaves the real one alone. Written values are read back through the
 * profile functions and, in the first test, through the registry and its file as well.
 */
#include "core/paths/Profile.h"
#include "core/paths/ProfileSections.h"
#include "platform/registry/Registry.h"
#include "core/paths/RegistryHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Profile, ValuesLiveUnderTheApplicationsKeyOfTheCurrentUser)
{
    testsupport::TempHome home;
    EXPECT_EQ(GetProfileRegistryPath(), CString(u"SOFTWARE\\Velmoor Software\\Quorvane"));
    ASSERT_TRUE(WriteProfileString(u"Database", u"DDF", u"/data/quorvane"));
    ASSERT_TRUE(WriteProfileInt(u"Common", u"LRM", 5));
    // Reads the same key with "Software" in another letter case than the profile path, so key
    // names have to match without regard to case.
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, u"Software\\Velmoor Software\\Quorvane\\Database", u"DDF", u""),
              CString(u"/data/quorvane"));
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, u"SOFTWARE\\Velmoor Software\\Quorvane\\Common", u"LRM", 0), 5u);
    // The file is read while the program still runs: a write must reach the disk by itself and not
    // wait for the program to end.
    EXPECT_NE(testsupport::ReadFileBytes(home.Dir().File(".config/quorvane/registry/HKCU.reg")).find("\"LRM\"=dword:00000005"),
              std::string::npos);
}

TEST(Profile, ReadsGiveTheStoredValueOrTheDefault)
{
    testsupport::TempHome home;
    EXPECT_EQ(GetProfileInt(u"Common", u"LogD", 1), 1u);
    EXPECT_EQ(GetProfileString(u"Common", u"Name", u"fallback"), CString(u"fallback"));
    EXPECT_EQ(GetProfileString(u"Common", u"Name"), CString());
    // Starts with one byte to show that a failed binary read empties the vector.
    std::vector<BYTE> bytes{1};
    EXPECT_FALSE(GetProfileBinary(u"Window", u"FR", bytes));
    EXPECT_TRUE(bytes.empty());

    ASSERT_TRUE(WriteProfileInt(u"Common", u"LogD", 0));
    ASSERT_TRUE(WriteProfileInt(u"Common", u"Neg", -2));
    ASSERT_TRUE(WriteProfileString(u"Common", u"Name", u"Stored \u00e9"));
    const BYTE placement[] = {44, 0, 0, 0, 1, 2};
    ASSERT_TRUE(WriteProfileBinary(u"Window", u"FR", placement, sizeof placement));
    EXPECT_EQ(GetProfileInt(u"Common", u"LogD", 1), 0u);
    // The value comes back unsigned, as 0xFFFFFFFE, so a caller that stores negative numbers has
    // to cast it to int to get -2.
    EXPECT_EQ(int(GetProfileInt(u"Common", u"Neg", 0)), -2);
    EXPECT_EQ(GetProfileString(u"common", u"name", u""), CString(u"Stored \u00e9")) << "names ignore case";
    ASSERT_TRUE(GetProfileBinary(u"Window", u"FR", bytes));
    EXPECT_EQ(bytes, std::vector<BYTE>(placement, placement + sizeof placement));

    // A value of another type is not taken for the one asked for.
    EXPECT_EQ(GetProfileInt(u"Common", u"Name", 7), 7u);
    EXPECT_EQ(GetProfileString(u"Common", u"LogD", u"d"), CString(u"d"));
    // The text "1" with its closing null takes two UTF-16 units, 4 bytes, just as many as a
    // number. The size alone cannot tell them apart, so the stored type has to be checked.
    ASSERT_TRUE(WriteProfileString(u"Common", u"One", u"1"));
    EXPECT_EQ(GetProfileInt(u"Common", u"One", 9), 9u) << "a 4-byte text is not a number";
}

TEST(Profile, WritingNullRemovesAnEntryOrTheWholeSection)
{
    testsupport::TempHome home;
    ASSERT_TRUE(WriteProfileString(u"RecentLocations", u"A", u"x"));
    ASSERT_TRUE(WriteProfileString(u"RecentLocations", u"B", u"y"));
    // A section nested in RecentLocations, there to show later that removing a section takes its
    // subsections along.
    ASSERT_TRUE(WriteProfileString(u"RecentLocations\\db1", u"C", u"z"));
    ASSERT_TRUE(WriteProfileString(u"Other", u"D", u"w"));

    // A null value removes the one entry and leaves its neighbour B. Removing an entry that does
    // not exist counts as success too.
    ASSERT_TRUE(WriteProfileString(u"RecentLocations", u"A", nullptr));
    EXPECT_EQ(GetProfileString(u"RecentLocations", u"A", u"gone"), CString(u"gone"));
    EXPECT_EQ(GetProfileString(u"RecentLocations", u"B", u""), CString(u"y"));
    EXPECT_TRUE(WriteProfileString(u"RecentLocations", u"Missing", nullptr));

    // A null entry name removes the whole section. A null section is refused below, since by the
    // same logic it would wipe the complete profile.
    ASSERT_TRUE(WriteProfileString(u"RecentLocations", nullptr, nullptr));
    EXPECT_EQ(GetProfileString(u"RecentLocations", u"B", u"gone"), CString(u"gone"));
    EXPECT_EQ(GetProfileString(u"RecentLocations\\db1", u"C", u"gone"), CString(u"gone"));
    EXPECT_EQ(GetProfileString(u"Other", u"D", u""), CString(u"w"));
    EXPECT_TRUE(WriteProfileString(u"RecentLocations", nullptr, nullptr)) << "removing a missing section is fine";
    EXPECT_FALSE(WriteProfileString(nullptr, nullptr, nullptr)) << "never the whole profile";
}

// The ribbons' states were once written under the profile's path repeated below the profile: moved into
// their workspace sections, the doubled levels go, a value already in place stays and other sections stay.
TEST(Profile, ASectionMovesWithItsEntriesAndTheEmptyLevelsAboveItGo)
{
    testsupport::TempHome home;
    // Used as a section name, the profile's path is appended to itself, so these values lie under
    // SOFTWARE\Velmoor Software\Quorvane twice over.
    const CString doubled = GetProfileRegistryPath();
    // No backslash is added, so the last level is named QuorvaneEditWindow: a sibling of the
    // doubled Quorvane key and not a child of it.
    const CString doubledEditors = GetProfileRegistryPath() + u"EditWindow";
    ASSERT_TRUE(WriteProfileString(doubled, u"QuickAccess", u"57603,"));
    ASSERT_TRUE(WriteProfileInt(doubled, u"Minimized", 1));
    ASSERT_TRUE(WriteProfileInt(doubledEditors, u"Minimized", 1));
    // The target already holds 0 where the old place holds 1, so the result after the move tells
    // which of them won.
    ASSERT_TRUE(WriteProfileInt(GetWorkspaceSection(u"EditWindow"), u"Minimized", 0));
    ASSERT_TRUE(WriteProfileInt(u"Common", u"LRM", 5));

    // The sibling still needs the upper doubled levels, so this first move must leave them; they
    // can go when the second move has emptied them.
    EXPECT_TRUE(MoveProfileSection(doubled, GetWorkspaceSection()));
    EXPECT_EQ(GetWorkspaceSection(), CString(u"Workspace"));
    EXPECT_EQ(GetProfileString(u"Workspace", u"QuickAccess"), CString(u"57603,"));
    EXPECT_EQ(GetProfileInt(u"Workspace", u"Minimized", -1), 1u);
    // The default of -1 differs from the stored 0 and 1, so getting it back proves that the entry
    // is gone.
    EXPECT_EQ(GetProfileInt(doubled, u"Minimized", -1), UINT(-1));
    EXPECT_EQ(GetProfileInt(doubledEditors, u"Minimized", -1), 1u) << "a sibling below the same levels stays";

    EXPECT_TRUE(MoveProfileSection(doubledEditors, GetWorkspaceSection(u"EditWindow")));
    EXPECT_EQ(GetProfileInt(u"Workspace\\EditWindow", u"Minimized", -1), 0u) << "the value in place stays";
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, GetProfileRegistryPath() + u"\\SOFTWARE", 0, KEY_READ, &key),
              ERROR_SUCCESS)
        << "no doubled level is left";
    EXPECT_FALSE(MoveProfileSection(doubled, GetWorkspaceSection())) << "nothing left to move";
    EXPECT_EQ(GetProfileInt(u"Common", u"LRM", 0), 5u);
}
