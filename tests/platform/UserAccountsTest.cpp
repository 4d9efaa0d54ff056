/*
 * Checks user and group lookups by numeric id, and that the home folder is taken from the account
 * entry when HOME is not set.
 */
#include "platform/files/KnownFolders.h"
#include "platform/base/UserAccounts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(UserAccounts, KnownAndUnknownIds)
{
    // Every system has the superuser and its group; an id far past any allocation range has no entry.
    EXPECT_EQ(platform::LookUpUserName(0), std::optional<std::string>("root"));
    EXPECT_EQ(platform::LookUpGroupName(0), std::optional<std::string>("root"));
    // An id without an entry gives an empty optional, not an empty string.
    EXPECT_EQ(platform::LookUpUserName(uid_t(4000000000u)), std::nullopt);
    EXPECT_EQ(platform::LookUpUserHome(uid_t(4000000000u)), std::nullopt);
    EXPECT_EQ(platform::LookUpGroupName(gid_t(4000000000u)), std::nullopt);
}

TEST(UserAccounts, WithoutHomeTheHomeFolderComesFromTheAccount)
{
    // The effective user id is used, so the expected value belongs to the account the test runs
    // as.
    std::optional<std::string> home = platform::LookUpUserHome(::geteuid());
    ASSERT_TRUE(home.has_value());
    testsupport::ScopedEnv unset("HOME", std::nullopt);
    std::string expected = *home;
    // The folder is expected without trailing slashes, so /home/a/ becomes /home/a. The size check
    // keeps a home of / from becoming empty.
    while (expected.size() > 1 && expected.back() == '/')
        expected.pop_back();
    EXPECT_EQ(platform::GetHomeFolder(), expected);
}
