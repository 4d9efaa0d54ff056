// SystemInfo: who and where the program runs: the user's account name, the computer's name, and the
// system's version (the kernel's version record of the original platform, filled from uname, and the
// distribution's description from os-release).
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <optional>
#include <string>
#include <string_view>

constexpr DWORD UNLEN = 256;                    // longest account name
constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;

// The account name of the process's user into a buffer of *size characters. On success *size is the
// length including the terminator; FALSE with ERROR_INSUFFICIENT_BUFFER and the size needed in *size
// when the buffer is too small.
QRVN_PLATFORM_EXPORT BOOL GetUserNameW(LPWSTR buffer, DWORD* size);
// The computer's host name without its domain, cut to MAX_COMPUTERNAME_LENGTH characters. On success
// *size is the length without terminator; FALSE with ERROR_BUFFER_OVERFLOW and the size needed.
QRVN_PLATFORM_EXPORT BOOL GetComputerNameW(LPWSTR buffer, DWORD* size);

// The kernel's version record in the original platform's shape.
struct QRVN_PLATFORM_EXPORT OSVERSIONINFOEXW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
using NTSTATUS = LONG;
constexpr NTSTATUS STATUS_SUCCESS = 0;
constexpr NTSTATUS STATUS_UNSUCCESSFUL = static_cast<NTSTATUS>(0xC0000001);
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
// The platform id this system reports: not of the original's family.
constexpr DWORD VER_PLATFORM_LINUX = 0x4C;
constexpr BYTE VER_NT_WORKSTATION = 1;

// Fills the record from the kernel: major, minor and build are the first three numbers of the kernel
// release ("6.1.0-18-amd64" gives 6, 1, 0), the platform id is VER_PLATFORM_LINUX, the product type a
// workstation. STATUS_UNSUCCESSFUL when the kernel cannot be asked.
QRVN_PLATFORM_EXPORT NTSTATUS RtlGetVersion(OSVERSIONINFOEXW* info);

namespace platform {

// What the system says about itself.
struct QRVN_PLATFORM_EXPORT SystemFacts {
    std::string osPrettyName; // os-release PRETTY_NAME, e.g. "Debian GNU/Linux 12 (bookworm)"
    std::string osName;       // NAME
    std::string osVersion;    // VERSION
    std::string kernelName;   // uname sysname, e.g. "Linux"
    std::string kernelRelease; // uname release
    std::string machine;      // uname machine: the kernel's (native) architecture, e.g. "x86_64"
};

// Reads os-release (/etc/os-release, else /usr/lib/os-release) and uname; false when uname fails.
QRVN_PLATFORM_EXPORT bool ReadSystemFacts(SystemFacts& facts);
// Applies the NAME=value lines of an os-release text (quotes and backslash escapes removed).
QRVN_PLATFORM_EXPORT void ParseOsRelease(std::string_view text, SystemFacts& facts);
// 64 for a 64-bit machine name (x86_64, aarch64, ...), 32 for a 32-bit one (i686, armv7l, ...), 0
// when unknown.
QRVN_PLATFORM_EXPORT int MachineBits(std::string_view machine);
// The first numbers of a kernel release ("6.1.0-18-amd64" gives 6, 1, 0, 18); missing ones are 0.
QRVN_PLATFORM_EXPORT void ParseKernelRelease(std::string_view release, WORD numbers[4]);

// Replaces the account name that GetUserNameW reports (for tests); nullopt restores the real one.
QRVN_PLATFORM_EXPORT void SetUserNameForTesting(const std::optional<std::string>& name);

} // namespace platform
