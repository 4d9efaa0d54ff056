/*
 * Turns the helper's arguments into a log entry, an archive and a word to the user.
 * RunCrashReportHelper leads: it checks the arguments, opens the log, and then either shows the
 * bare message or logs the system lines, builds the archive and passes its path on. An empty
 * archive path travels through the later functions as the sign that there is none. The dialog is a
 * pointer shared by the whole process, so it has to be set before the report gets as far as asking
 * the user.
 */
#include "app/CrashReport.h"

#include "app/CCrashHandler.h"
#include "core/log/CLogMan.h"
#include "core/log/CPrepareLogsData.h"
#include "core/log/CThreadSendEmail.h"
#include "core/log/ProductInfo.h"
#include "core/log/ProgramLogPath.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ShellLaunch.h"
#include "platform/base/MemoryStatus.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"

#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Null until SetCrashReportDialog is called; ShowCrashReportDialog tests it at each call and falls
// back to ShowCrashMessage.
CrashReportDialog g_dialog = nullptr;

void Warn(const CString& text)
{
    QLOG_LINE(text, 2);
}

// The narrow form keeps the low 32 bits only, which is enough for an exception code; addresses
// need the wide one.
CString Hex(uint64_t value, bool wide)
{
    return CString((wide ? FormatHex64(value) : FormatHex32(uint32_t(value))).c_str());
}

// Shifting by 20 divides by 1,048,576 and drops the rest, so 1,572,864 bytes read as 1. The text
// in what brings its own leading space.
CString Megabytes(ULONGLONG bytes, const char16_t* what)
{
    CString line;
    line.Format(u"%llu%s", (unsigned long long)(bytes >> 20), what);
    return line;
}

// Accepts the text only when all of it is a number that fits 64 bits. "C0000005" and "0xC0000005"
// both give 3221225477, while "12z" and an empty string fail. errno is cleared first because
// strtoull sets it on overflow but leaves it alone on success.
bool ParseHex(const char* text, uint64_t& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 16);
    return errno == 0 && end && *end == 0 && end != text;
}

} // namespace

void SetCrashReportDialog(CrashReportDialog dialog)
{
    g_dialog = dialog;
}

void LogSystemInformation(DWORD code, uint64_t address)
{
    Warn(CString(u"Exception code: ") + Hex(code, false) + u" address: " + Hex(address, true));
    utsname machine {};
    ::uname(&machine);
    CString processors;
    processors.Format(u"%ld processor(s), type %s", ::sysconf(_SC_NPROCESSORS_ONLN),
                      platform::Utf8ToUtf16(machine.machine).c_str());
    Warn(processors);
    MEMORYSTATUSEX memory {};
    // GlobalMemoryStatusEx requires the structure's size to be filled in before the call.
    memory.dwLength = sizeof memory;
    // A failure costs only the memory lines; the exception and processor lines are already in the
    // log.
    if (!GlobalMemoryStatusEx(&memory)) {
        QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), CString(u"GlobalMemoryStatusEx"));
        return;
    }
    CString load;
    load.Format(u"%u percent of memory in use.", memory.dwMemoryLoad);
    Warn(load);
    Warn(Megabytes(memory.ullTotalPhys, u" MB physical memory."));
    Warn(Megabytes(memory.ullAvailPhys, u" MB physical memory free."));
    Warn(Megabytes(memory.ullTotalPageFile, u" MB paging file."));
    Warn(Megabytes(memory.ullAvailPageFile, u" MB paging file free."));
    Warn(Megabytes(memory.ullTotalVirtual, u" MB user address space."));
    Warn(Megabytes(memory.ullAvailVirtual, u" MB user address space free."));
    Warn(Megabytes(memory.ullAvailExtendedVirtual, u" MB extended memory free."));
}

void ShowCrashMessage(DWORD code, const CString& archivePath)
{
    if (!archivePath.IsEmpty()) {
        QLOG_LINE(archivePath, 3);
        // Flushed before the folder opens and the box waits for an answer, so the archive's path
        // does not sit in a buffer meanwhile.
        GetAppLog()->Flush();
        CString folder, file;
        SplitFilePath(archivePath, folder, file);
        // The file manager runs in a session of its own, so it stays when this helper ends: no
        // wait for it here.
        ShellOpen(folder);
    }
    if (code == crashcode::kStackOverflow)
        return;
    CString text(u"The program has encountered a problem and needs to close.\nWe are sorry for the inconvenience.");
    if (!archivePath.IsEmpty()) {
        CString more;
        more.Format(u"\n\nWe have saved some diagnostic information in the following file: %s"
                    u"\n\nPlease attach the prepared file to an email and send it to %s"
                    u"\n\nUse the opened File Explorer to access the prepared file.",
                    archivePath.GetString(), product::SupportEmail().GetString());
        text += more;
    }
    // The desktop is named as the owner, not a window of the program, and MB_TOPMOST keeps the box
    // above the other windows.
    const int answer = MessageBoxW(GetDesktopWindow(), text, product::kName, MB_TOPMOST | MB_ICONERROR);
    CString result;
    result.Format(u"%d", answer);
    QLOG_LINE(result, 3);
    GetAppLog()->Flush();
}

// The widths are minimums: address 401000 is padded to [00401000], while 7F12345678AB is printed
// with all its twelve digits.
CString FormatCrashReportSubject(const CString& productName, DWORD code, uint64_t address)
{
    CString subject;
    subject.Format(u"[Bug Report] %s %d.%d %08X [%08llX]", productName.GetString(), int(product::kVersionMajor),
                   int(product::kVersionMinor), unsigned(code), (unsigned long long)address);
    return subject;
}

// The subject is taken by value because the suffix is added to it here; the caller's string stays
// as it was.
void SendCrashReport(CString subject, const CString& body, const CString& archivePath)
{
    CStringArray files;
    if (!archivePath.IsEmpty()) {
        files.Add(archivePath);
        CString folder, file;
        SplitFilePath(archivePath, folder, file);
        ShellOpen(folder);
    } else {
        subject += u" -zip";
    }
    CThreadSendEmail job;
    job.Setup(GetCurrentThreadId(), mailrequest::kCrashReport, &files, &subject, &body);
    // Called directly, not started as a thread, so the list and strings whose addresses Setup
    // received are still alive while the job works.
    job.DoWork();
}

void ShowCrashReportDialog(DWORD code, uint64_t address, const CString& productName, const CString& archivePath)
{
    if (!g_dialog) {
        ShowCrashMessage(code, archivePath);
        return;
    }
    const CString subject = FormatCrashReportSubject(productName, code, address);
    CString description;
    // A false result ends here with nothing sent; the archive is left where it was made.
    if (!g_dialog(productName, archivePath, description)) {
        Warn(CString(u"Cancel"));
        return;
    }
    if (!description.IsEmpty())
        QLOG_LINE(description, 3);
    SendCrashReport(subject, description, archivePath);
}

int RunCrashReportHelper(int argc, const char* const* argv)
{
    uint64_t code = 0, address = 0;
    // The count is tested first, so no argument is read before it is known to exist. argv[1] is
    // the mode, then come the code, the address, the dump and the process id, which makes six with
    // the program's name.
    if (argc < 6 || !ParseHex(argv[2], code) || !ParseHex(argv[3], address))
        return 2;
    const bool report = std::strcmp(argv[1], "--report") == 0;
    // An unknown mode is turned away before the log is opened, so a bad call writes nothing there.
    if (!report && std::strcmp(argv[1], "--message") != 0)
        return 2;
    GetAppLog()->OpenLogFile(GetProgramLogPath(), 'C', TRUE, 0);
    CString start;
    start.Format(u"Crash report of process %s", platform::Utf8ToUtf16(argv[5]).c_str());
    QLOG_LINE(start, 3);
    if (!report) {
        // The empty path means no archive: no folder is opened and the text leaves out the
        // paragraph about the saved file.
        ShowCrashMessage(DWORD(code), CString());
        GetAppLog()->Close();
        return 0;
    }
    // Logged before the archive is built, because the archive takes the log along and should
    // contain these lines.
    LogSystemInformation(DWORD(code), address);
    CPrepareLogsData logs;
    logs.m_nMode = preparelogs::kBasic;
    logs.m_bSettings = 1;
    logs.m_bBugReport = 1;
    logs.m_strDumpFile = CString(platform::Utf8ToUtf16(argv[4]).c_str());
    logs.PrepareZipReal();
    // PrepareZipReal has to run before m_strArchive is read here; both branches accept an empty
    // path.
    if (DWORD(code) == crashcode::kStackOverflow)
        ShowCrashMessage(DWORD(code), logs.m_strArchive);
    else
        ShowCrashReportDialog(DWORD(code), address, CString(product::kName), logs.m_strArchive);
    QLOG_LINE(CString(u"END"), 3);
    GetAppLog()->Close();
    return 0;
}
