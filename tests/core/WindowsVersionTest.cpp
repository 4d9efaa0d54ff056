/*
 * Checks how a system version is turned into a version class and a line of description. Hand-made
 * versions and system facts give fixed expected results, while the last test asks the running
 * system and compares the answers with each other.
 */
#include "core/log/WindowsVersion.h"

#include <gtest/gtest.h>

namespace {

OSVERSIONINFOEXW Version(DWORD major, DWORD minor, DWORD platformId = VER_PLATFORM_WIN32_NT)
{
    OSVERSIONINFOEXW info{};
    // The Win32 version calls expect the structure's size in this field.
    info.dwOSVersionInfoSize = sizeof info;
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    info.dwPlatformId = platformId;
    return info;
}

} // namespace

TEST(WindowsVersion, VersionClasses)
{
    // 5.1 and 5.2 share class 2, and 6.0 to 6.3 give 3 to 6. The other rows fall to 7: the older
    // 5.0, later versions, and a platform that isn't NT even with the numbers 6.1.
    const struct {
        DWORD major, minor, platformId;
        int versionClass;
    } cases[] = {
        {5, 0, VER_PLATFORM_WIN32_NT, 7}, {5, 1, VER_PLATFORM_WIN32_NT, 2}, {5, 2, VER_PLATFORM_WIN32_NT, 2},
        {6, 0, VER_PLATFORM_WIN32_NT, 3}, {6, 1, VER_PLATFORM_WIN32_NT, 4}, {6, 2, VER_PLATFORM_WIN32_NT, 5},
        {6, 3, VER_PLATFORM_WIN32_NT, 6}, {6, 4, VER_PLATFORM_WIN32_NT, 7}, {10, 0, VER_PLATFORM_WIN32_NT, 7},
        {6, 1, VER_PLATFORM_LINUX, 7},    {0, 0, 0, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowsVersionClassOf(Version(c.major, c.minor, c.platformId)), c.versionClass)
            << c.major << "." << c.minor << " platform " << c.platformId;
    EXPECT_EQ(GetWindowsVersionClass(), 7) << "this system gets the newest behaviour";
}

TEST(WindowsVersion, DescriptionOfTheSystem)
{
    platform::SystemFacts facts;
    facts.osPrettyName = "Debian GNU/Linux 12 (bookworm)";
    facts.kernelName = "Linux";
    facts.kernelRelease = "6.1.0-18-amd64";
    facts.machine = "x86_64";
    EXPECT_EQ(FormatSystemDescription(facts), CString(u"Debian GNU/Linux 12 (bookworm), 64-bit (Linux 6.1.0-18-amd64 x86_64)"));

    facts.machine = "i686";
    // Without the pretty name the text is put together from name and version, here with the same
    // result; i686 turns 64-bit into 32-bit.
    facts.osPrettyName.clear();
    facts.osName = "Debian GNU/Linux";
    facts.osVersion = "12 (bookworm)";
    EXPECT_EQ(FormatSystemDescription(facts), CString(u"Debian GNU/Linux 12 (bookworm), 32-bit (Linux 6.1.0-18-amd64 i686)"));

    // With just a kernel name, that name also stands in for the system's, and the bit width is
    // left out.
    platform::SystemFacts bare;
    bare.kernelName = "Linux";
    EXPECT_EQ(FormatSystemDescription(bare), CString(u"Linux (Linux)"));

    // A name of 300 characters is cut so that the whole text has kVersionTextLength characters,
    // which fits a buffer with one more for the terminator.
    facts.osPrettyName = std::string(300, 'n');
    EXPECT_EQ(FormatSystemDescription(facts).GetLength(), kVersionTextLength);
}

TEST(WindowsVersion, TheRunningSystemIsDescribed)
{
    char16_t text[kVersionTextLength + 1];
    GetWindowsVersionText(text);
    platform::SystemFacts facts;
    ASSERT_TRUE(platform::ReadSystemFacts(facts));
    EXPECT_NE(CString(text).Find(CString(facts.kernelRelease.c_str())), -1) << CStringA(CString(text)).GetString();
    WORD major = 0, minor = 0, build = 0, revision = 0;
    EXPECT_TRUE(GetKernelFileVersion(major, minor, build, revision));
    EXPECT_GT(major, 0);
    OSVERSIONINFOEXW info;
    ASSERT_TRUE(GetRtlVersion(info));
    // Both calls must report the same major number, as they describe the same kernel.
    EXPECT_EQ(info.dwMajorVersion, DWORD(major));
}
