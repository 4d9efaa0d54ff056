/*
 * Finds out which system the program runs on and gives it as a class number, as kernel version
 * numbers or as a line of text. The class comes from the version record of RtlGetVersion, while
 * the numbers and the text come from the platform's system facts. GetWindowsVersionText wraps
 * FormatSystemDescription for callers that bring their own buffer.
 */
#include "core/log/WindowsVersion.h"

#include "core/log/CLogMan.h"

#include <cstring>

namespace {

constexpr const char* kWindowsVersionLog = "SupportWindowsVersion";

} // namespace

bool GetRtlVersion(OSVERSIONINFOEXW& info)
{
    std::memset(&info, 0, sizeof info);
    // RtlGetVersion tells from the size which form of the record it is to fill, so this must be
    // set before the call.
    info.dwOSVersionInfoSize = sizeof info;
    NTSTATUS status = RtlGetVersion(&info);
    if (status != STATUS_SUCCESS) {
        GetAppLog()->LogError(HRESULT(status), CString(u"RtlGetVersion"), CString(), 3, kWindowsVersionLog, __LINE__);
        return false;
    }
    return true;
}

int WindowsVersionClassOf(const OSVERSIONINFOEXW& info)
{
    if (info.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return 7;
    DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
    if (major == 5 && minor >= 1)
        return 2;
    // Minor 0 to 3 maps to class 3 to 6, so 6.1 gives 4.
    if (major == 6 && minor <= 3)
        return int(3 + minor);
    return 7;
}

int GetWindowsVersionClass()
{
    // A failed read is kept as well: the class then stays 7 for the whole run and the error is
    // logged once.
    static const int versionClass = [] {
        OSVERSIONINFOEXW info;
        return GetRtlVersion(info) ? WindowsVersionClassOf(info) : 7;
    }();
    return versionClass;
}

bool GetKernelFileVersion(WORD& major, WORD& minor, WORD& build, WORD& revision)
{
    platform::SystemFacts facts;
    // On failure the four outputs keep the values they had.
    if (!platform::ReadSystemFacts(facts))
        return false;
    WORD numbers[4];
    platform::ParseKernelRelease(facts.kernelRelease, numbers);
    major = numbers[0], minor = numbers[1], build = numbers[2], revision = numbers[3];
    return true;
}

CString FormatSystemDescription(const platform::SystemFacts& facts)
{
    std::string name = facts.osPrettyName;
    // The name falls back in steps: pretty name, name with version, kernel name, then "Unknown".
    if (name.empty())
        name = facts.osVersion.empty() ? facts.osName : facts.osName + " " + facts.osVersion;
    if (name.empty())
        name = facts.kernelName.empty() ? "Unknown" : facts.kernelName;
    int bits = platform::MachineBits(facts.machine);
    // An unknown word size (0) adds nothing to the text.
    if (bits)
        name += bits == 64 ? ", 64-bit" : ", 32-bit";
    std::string kernel = facts.kernelName;
    for (const std::string* part : {&facts.kernelRelease, &facts.machine})
        if (!part->empty())
            kernel += (kernel.empty() ? "" : " ") + *part;
    if (!kernel.empty())
        name += " (" + kernel + ")";
    CString text(name.c_str());
    if (text.GetLength() > kVersionTextLength) {
        int cut = kVersionTextLength;
        // A cut after the first half of a surrogate pair would leave a broken character. If
        // character 260 is such a half, the text ends at 259.
        if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF)
            --cut;
        text.Truncate(cut);
    }
    return text;
}

void GetWindowsVersionText(LPWSTR text)
{
    if (!text)
        return;
    text[0] = 0;
    platform::SystemFacts facts;
    if (!platform::ReadSystemFacts(facts)) {
        GetAppLog()->LogError(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED), CString(u"uname"), CString(), 3, kWindowsVersionLog, __LINE__);
        return;
    }
    CString description = FormatSystemDescription(facts);
    // The extra one copies the terminator. With the cut at 260 characters, at most 261 are
    // written.
    std::char_traits<char16_t>::copy(text, description.GetString(), size_t(description.GetLength()) + 1);
}
