/*
 * Turns a database status into a log entry and, where asked, into a thrown exception. LogDbStatus
 * hands back the status it was given, so ThrowDbStatus can copy that result straight into a new
 * CDbStatus. ThrowDbCode does the same for a bare code.
 */
#include "db/LogDbStatus.h"

#include "core/log/CLogMan.h"
#include "platform/base/MemoryStatus.h"

namespace {

void LogPhysicalMemory(CLogMan* log)
{
    MEMORYSTATUSEX memory{};
    // The call requires the structure's size to be filled in first.
    memory.dwLength = sizeof memory;
    if (!GlobalMemoryStatusEx(&memory)) {
        log->LogError(HRESULT_FROM_WIN32(GetLastError()), u"GlobalMemoryStatusEx", CString(), 3, __FILE__, __LINE__);
        return;
    }
    CString line;
    // Shifting by 20 bits turns bytes into whole megabytes: 8589934592 becomes 8192.
    line.Format(u"%llu / %llu MB", memory.ullTotalPhys >> 20, memory.ullAvailPhys >> 20);
    log->WriteLine(line, 0, __FILE__, __LINE__);
}

} // namespace

CDbStatus& LogDbStatus(CLogMan* log, CDbStatus& status, const CString& text, const CString& details, int level,
                       const char* sourceFile, int sourceLine, BOOL addLocation, BOOL endLine)
{
    const HRESULT code = status.GetCode();
    if (log == nullptr || status.IsToleratedCode(status.m_code) || status.IsToleratedCode(code))
        return status;
    CString allDetails(details);
    if (!allDetails.IsEmpty())
        allDetails += u"#";
    allDetails += status.GetErrorText();
    log->LogError(code == 0 ? 0x20000000 : code, text, allDetails, level, sourceFile, sourceLine, addLocation, endLine);
    if (status.m_code == kDbStatusOutOfMemory)
        LogPhysicalMemory(log);
    return status;
}

void ThrowDbStatus(CDbStatus& status, const char* sourceFile, int sourceLine)
{
    // A tolerated status is left out of the log but is thrown all the same.
    throw new CDbStatus(LogDbStatus(GetAppLog(), status, CString(), CString(), 3, sourceFile, sourceLine));
}

void ThrowDbStatusOnFailure(CDbStatus& status, HRESULT code, const char* sourceFile, int sourceLine)
{
    // Tests for any value but 0, not with FAILED: engine codes such as 335544721 are positive and
    // would pass as success there.
    if (code != 0)
        ThrowDbStatus(status, sourceFile, sourceLine);
}

void ThrowDbCode(HRESULT code, const CString& text, const CString& details, const char* sourceFile, int sourceLine)
{
    GetAppLog()->LogError(code, text, details, 3, sourceFile, sourceLine);
    throw new CDbStatus(code);
}
