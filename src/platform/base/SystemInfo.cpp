/*
 * Answers who and where the program runs, from the account lookup, the host name, uname and
 * os-release. The calls with a caller's buffer build the whole text first and copy only when it
 * fits with its terminator, otherwise reporting the size needed. The parsing functions take plain
 * text and do no input of their own, so they can be run on any sample. The sole shared state is
 * the account name override, guarded by a mutex.
 */
#include "platform/base/SystemInfo.h"

#include "platform/base/UserAccounts.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Held for both reading and replacing the override, since a string must not be copied while
// another thread assigns it.
std::mutex g_userNameMutex;
std::optional<std::string> g_userNameOverride;

std::string AccountName()
{
    {
        // The inner block releases the lock before the slower account lookup; the override is
        // returned as a copy made under the lock.
        std::lock_guard<std::mutex> guard(g_userNameMutex);
        if (g_userNameOverride)
            return *g_userNameOverride;
    }
    // Uses the effective user id, so a process running under a changed id reports that account.
    // The USER variable serves only when the lookup gives no name or an empty one.
    if (std::optional<std::string> name = platform::LookUpUserName(::geteuid()); name && !name->empty())
        return *name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

// Removes the quotes and backslash escapes of an os-release value.
std::string Unquote(std::string_view value)
{
    // Quotes go only as a matching pair; the length test keeps a lone quote from counting as both
    // ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        out += value[i];
    }
    return out;
}

} // namespace

BOOL GetUserNameW(LPWSTR buffer, DWORD* size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string name = platform::Utf8ToUtf16(AccountName());
    if (name.empty()) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    // A null buffer works as a size query: for "anna" the call fails with 5 in *size, four letters
    // and the terminator.
    if (!buffer || *size < name.size() + 1) {
        *size = DWORD(name.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::char_traits<char16_t>::copy(buffer, name.c_str(), name.size() + 1);
    *size = DWORD(name.size() + 1);
    return TRUE;
}

BOOL GetComputerNameW(LPWSTR buffer, DWORD* size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The zeroed array and the withheld last byte keep the name terminated even if gethostname
    // cuts it.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return FALSE;
    }
    std::string name(host);
    // "build7.lan" gives "build7"; without a dot, find returns npos and substr keeps the whole
    // name.
    name = name.substr(0, name.find('.'));
    std::u16string wide = platform::Utf8ToUtf16(name).substr(0, MAX_COMPUTERNAME_LENGTH);
    if (!buffer || *size < wide.size() + 1) {
        *size = DWORD(wide.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::char_traits<char16_t>::copy(buffer, wide.c_str(), wide.size() + 1);
    *size = DWORD(wide.size());
    return TRUE;
}

NTSTATUS RtlGetVersion(OSVERSIONINFOEXW* info)
{
    if (!info)
        return STATUS_UNSUCCESSFUL;
    utsname names {};
    if (::uname(&names) != 0)
        return STATUS_UNSUCCESSFUL;
    WORD numbers[4];
    platform::ParseKernelRelease(names.release, numbers);
    // Saved because the memset would wipe the caller's size field. The service pack fields are not
    // set afterwards and stay zero.
    DWORD size = info->dwOSVersionInfoSize;
    std::memset(info, 0, sizeof *info);
    info->dwOSVersionInfoSize = size;
    info->dwMajorVersion = numbers[0];
    info->dwMinorVersion = numbers[1];
    info->dwBuildNumber = numbers[2];
    info->dwPlatformId = VER_PLATFORM_LINUX;
    info->wProductType = VER_NT_WORKSTATION;
    return STATUS_SUCCESS;
}

namespace platform {

void ParseOsRelease(std::string_view text, SystemFacts& facts)
{
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        std::string value = Unquote(std::string_view(line).substr(equals + 1));
        // Other keys are ignored, a repeated key takes its last value, and fields whose key is
        // absent keep what they held.
        if (key == "PRETTY_NAME")
            facts.osPrettyName = value;
        else if (key == "NAME")
            facts.osName = value;
        else if (key == "VERSION")
            facts.osVersion = value;
    }
}

bool ReadSystemFacts(SystemFacts& facts)
{
    facts = SystemFacts();
    // The first file that opens is the only one used; the two are not merged. With neither, the os
    // fields stay empty and the call can still succeed.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        if (!in)
            continue;
        std::ostringstream text;
        text << in.rdbuf();
        ParseOsRelease(text.str(), facts);
        break;
    }
    utsname names {};
    if (::uname(&names) != 0)
        return false;
    facts.kernelName = names.sysname;
    facts.kernelRelease = names.release;
    facts.machine = names.machine;
    return true;
}

int MachineBits(std::string_view machine)
{
    // Names match by prefix, so the 64-bit list must be tried first: "x86_64" also begins with
    // "x86", and "arm64" with "arm". "armv7l" matches nothing here and falls through to "arm",
    // giving 32.
    for (std::string_view bits64 : {"x86_64", "amd64", "aarch64", "arm64", "ppc64", "s390x", "riscv64", "mips64", "sparc64", "loongarch64", "alpha", "ia64"})
        if (machine.substr(0, bits64.size()) == bits64)
            return 64;
    for (std::string_view bits32 : {"i386", "i486", "i586", "i686", "x86", "arm", "ppc", "s390", "riscv32", "mips", "sparc", "m68k", "sh"})
        if (machine.substr(0, bits32.size()) == bits32)
            return 32;
    return 0;
}

void ParseKernelRelease(std::string_view release, WORD numbers[4])
{
    // Cleared up front, so stopping early at a non-digit leaves the remaining numbers at 0.
    for (int i = 0; i < 4; ++i)
        numbers[i] = 0;
    size_t pos = 0;
    for (int i = 0; i < 4 && pos < release.size(); ++i) {
        if (release[pos] < '0' || release[pos] > '9')
            break;
        unsigned value = 0;
        // Capping after each digit keeps the value within a WORD and the next multiplication far
        // from overflow: 70000 becomes 65535.
        while (pos < release.size() && release[pos] >= '0' && release[pos] <= '9')
            value = std::min(value * 10 + unsigned(release[pos++] - '0'), 0xFFFFu);
        numbers[i] = WORD(value);
        // Just one separator is skipped, so the next number must follow directly: "5.15.0-rc1"
        // gives 5, 15, 0 and stops at the "r".
        if (pos < release.size() && (release[pos] == '.' || release[pos] == '-'))
            ++pos;
    }
}

void SetUserNameForTesting(const std::optional<std::string>& name)
{
    std::lock_guard<std::mutex> guard(g_userNameMutex);
    g_userNameOverride = name;
}

} // namespace platform
