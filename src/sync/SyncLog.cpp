/*
 * Writes the synchronization library's log lines through the log object of the calling thread.
 * Each call looks that object up again by way of the module's thread map, and a thread without one
 * is silently skipped. AttachSyncLog has to come before the banner and other lines, because
 * nothing is written until the log object is open.
 */
#include "sync/SyncLog.h"

#include "core/log/ProductInfo.h"
#include "core/log/WindowsVersion.h"
#include "platform/base/SystemInfo.h"
#include "platform/dates/Clock.h"
#include "platform/kernel/KernelObjects.h"
#include "sync/CWorkerSyncDllApp.h"

#include "core/libraries/CurlLibrary.h"

#include <string>

#include <unistd.h>

namespace {

// The banner's lines name "App" as their source, as the program's support tools expect.
constexpr const char* kBannerSource = "App";

// Every line passed here carries this one source position, as __LINE__ expands inside this
// function.
void BannerLine(const CString& text) { SyncLogLine(text, 0, kBannerSource, __LINE__); }

CString FormatVersion(DWORD packed)
{
    CString text;
    text.Format(u"%d.%d.%d.%d", int(packed >> 24), int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF),
                int(packed & 0xFF));
    return text;
}

CString HttpLibraryLine()
{
    // The library is loaded at run time, so its version is asked for only after LoadCurl succeeds;
    // both failures end in the null branch.
    const curl_version_info_data* info = SUCCEEDED(LoadCurl()) ? curl_version_info(CURLVERSION_NOW) : nullptr;
    if (!info) {
        SyncLogLine(u"The HTTP library's version cannot be read", 2, kBannerSource, __LINE__);
        return u"-.-.-.-";
    }
    const unsigned number = info->version_num;
    CString text;
    text.Format(u"%d.%d.%d.%d libcurl", int((number >> 16) & 0xFF), int((number >> 8) & 0xFF), int(number & 0xFF), 0);
    return text;
}

CString ReadName(BOOL (*reader)(LPWSTR, DWORD*))
{
    char16_t buffer[256] = {};
    DWORD size = 256;
    if (reader(buffer, &size))
        return CString(buffer);
    // The reason is logged and a placeholder returned, so the banner still gets its computer and
    // user line.
    SyncLogError(HRESULT_FROM_WIN32(GetLastError()), CString(), kBannerSource, __LINE__);
    return u"<null>";
}

} // namespace

CLogMan* GetSyncLog()
{
    CWorkerSyncDllApp* module = GetSyncModule();
    return module ? module->Threads().GetCurrent() : nullptr;
}

void SyncLogLine(const CString& text, int level, const char* sourceFile, int sourceLine)
{
    if (CLogMan* log = GetSyncLog(); log && log->IsOpen())
        log->WriteLine(text, level, sourceFile, sourceLine);
}

HRESULT SyncLogError(HRESULT code, const CString& text, const char* sourceFile, int sourceLine)
{
    if (CLogMan* log = GetSyncLog(); log && log->IsOpen() && code != 0)
        log->LogError(code, text, CString(), 3, sourceFile, sourceLine);
    // The code comes back whether or not a line was written, which lets callers log and return in
    // one statement.
    return code;
}

HRESULT AttachSyncLog(HANDLE file, char letter)
{
    CLogMan* log = GetSyncLog();
    if (!log)
        return 0;
    if (log->IsOpen()) {
        log->RegisterThreadLetter(letter);
        return 0;
    }
    const HRESULT hr = log->AttachHandle(file, letter);
    return SyncLogError(hr, CString(), __FILE__, __LINE__);
}

CString FormatProductLine(DWORD libraryVersion, bool beta, DWORD programVersion, int kind)
{
    CString line = product::kName;
    line += u" " + FormatVersion(libraryVersion) + (beta ? u"b" : u"r");
    if (programVersion != 0)
        line += u" (" + FormatVersion(programVersion) + u")";
    line += kind != 0 ? u" (sync)" : u" (settings)";
    return line;
}

void WriteLogBanner(int kind, DWORD programVersion)
{
    BannerLine(CString(std::u16string(79, u'*')));
    char16_t system[kVersionTextLength + 1] = {};
    GetWindowsVersionText(system);
    BannerLine(system);
    const DWORD ours = (DWORD(product::kVersionMajor) << 24) | (DWORD(product::kVersionMinor) << 16) |
                       (DWORD(product::kVersionBuild) << 8) | DWORD(product::kVersionRevision);
    BannerLine(FormatProductLine(ours, std::string(product::kSpecialBuild) == "beta", programVersion, kind));
    CString uptime;
    const CLogMan* log = GetSyncLog();
    uptime.Format(u"%llu %s", static_cast<unsigned long long>(GetTickCount64()),
                  log ? log->GetFilePath().GetString() : u"");
    BannerLine(uptime);
    BannerLine(HttpLibraryLine());
    const CString computer = ReadName(GetComputerNameW);
    const CString user = ReadName(GetUserNameW);
    BannerLine(computer + u" [" + user + (geteuid() == 0 ? u"] 1" : u"] 0"));
    CString priority;
    priority.Format(u"%d", GetThreadPriority(GetCurrentThread()));
    BannerLine(priority);
}
