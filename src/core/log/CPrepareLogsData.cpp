/*
 * Collects the files chosen by the request's mode and flags and packs them into one zip.
 * PrepareZipReal checks and empties a staging folder, then lets each source add an entry to a
 * shared list of records. Most sources are first copied there under fixed names, while the logs
 * folder is listed where it lies. A source that fails adds no record, so MakeArchive packs
 * whatever the others delivered. The application log is flushed and copied last, so its copy also
 * tells how the earlier steps went.
 */
#include "core/log/CPrepareLogsData.h"

#include "core/log/CLogMan.h"
#include "core/log/ProductInfo.h"
#include "core/paths/CZipHelper.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryExport.h"
#include "core/paths/SyncSupport.h"
#include "core/text/StringConversions.h"
#include "platform/files/CFile.h"

#include <ctime>
#include <filesystem>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kSource = "HelperPrepareLogs";

// One item for MakeArchive. The folder name is used only when the path is a directory.
struct LogRecordInfo {
    CString folder; // inside the archive: "Base" for the logs folder, empty for single files
    CString path;
};

void Log(const CString& text, int level, int line)
{
    GetAppLog()->WriteLine(text, level, kSource, line);
}

void LogBare(int level, int line)
{
    Log(CString(u"0"), level, line);
}

void LogResult(HRESULT code, const CString& detail, int line)
{
    GetAppLog()->LogError(code, CString(), detail, 3, kSource, line);
}

std::filesystem::path Native(const CString& path)
{
    return std::filesystem::path(WideToUtf8Std(path));
}

CString Joined(const CString& folder, const char16_t* name)
{
    CString path = folder;
    AppendPath(path, name);
    return path;
}

// The file's size, or -1 when its status cannot be read.
long long FileSize(const CString& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(Native(path), error);
    return error ? -1 : static_cast<long long>(size);
}

bool Exists(const CString& path)
{
    std::error_code error;
    // With the error_code overload a failed status lookup does not throw.
    return std::filesystem::exists(Native(path), error);
}

// Copies a file into the staging folder under the name (replacing) and records the copy.
void Stage(const CString& source, const CString& staging, const char16_t* name, std::vector<LogRecordInfo>& records,
           int line)
{
    const CString target = Joined(staging, name);
    std::error_code error;
    std::filesystem::copy_file(Native(source), Native(target), std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
        LogResult(HRESULT_FROM_WIN32(DWORD(error.value())), source, line);
        return;
    }
    // Recorded only after a successful copy, so the list never names a target that was not
    // written.
    records.push_back({CString(), target});
}

// A log file copied when it has content: a missing status is an error, an empty file a warning.
void StageLogFile(const CString& source, const CString& staging, const char16_t* name,
                  std::vector<LogRecordInfo>& records, int line)
{
    // The -1 case must be tested before the others, or an unreadable file would be taken for one
    // with content.
    const long long size = FileSize(source);
    if (size < 0)
        Log(source, 3, line);
    else if (size == 0)
        LogBare(2, line);
    else
        Stage(source, staging, name, records, line);
}

// Clears what an earlier run left, its archive included, since the zip is written to this same
// folder. Entries that cannot be deleted are passed over. They do not slip into the new archive,
// because only recorded paths are packed.
void EmptyFolder(const CString& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Native(folder), error))
        std::filesystem::remove_all(entry.path(), error);
}

// Secrets never go into a support archive: the proxy's user and password, and anything named as a
// token or password.
bool IsSecretValue(const CString& name)
{
    // Lowering a copy makes the tests ignore case. The two short names must match whole, the
    // others anywhere: "AccessToken" contains "token" and matches, "gspw2" does not.
    CString lower = name;
    lower.MakeLower();
    return lower == u"gspw" || lower == u"gspu" || lower.Find(u"token") >= 0 || lower.Find(u"password") >= 0;
}

// The staging folder is the user's own: made private, and refused when it is a link or belongs to
// somebody else (a shared temporary folder lets others plant either).
bool IsPrivateFolder(const CString& folder)
{
    CString path = folder;
    // With a trailing slash lstat would follow a link and describe its target, so the slashes go
    // first. The length test keeps a bare "/" intact.
    while (path.GetLength() > 1 && path.Right(1) == u"/")
        path = path.Left(path.GetLength() - 1);
    const std::string native = Native(path).string();
    struct stat status {};
    // lstat describes a link itself, so a link to a directory fails S_ISDIR here, where stat would
    // accept it.
    if (::lstat(native.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    // Only the owner keeps access. If the mode cannot be set, the folder is refused as well.
    return ::chmod(native.c_str(), 0700) == 0;
}

void ExportSettings(const CString& staging, std::vector<LogRecordInfo>& records)
{
    const CString temporary = CreateTempFileName(CString());
    if (temporary.IsEmpty()) {
        LogBare(2, __LINE__);
        return;
    }
    Log(temporary, 0, __LINE__);
    CFile file;
    CFileException error;
    if (file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite, &error)) {
        const CString profile = GetProfileRegistryPath();
        // All four exports go one after another into the same open file, each with IsSecretValue
        // as its filter.
        ExportRegistryKey(HKEY_CURRENT_USER, profile, file, IsSecretValue);
        ExportRegistryKey(HKEY_LOCAL_MACHINE, profile, file, IsSecretValue);
        ExportRegistryKey(HKEY_CLASSES_ROOT, CString(u".ics"), file, IsSecretValue);
        ExportRegistryKey(HKEY_CLASSES_ROOT, CString(u"Quorvane.File.ics"), file, IsSecretValue);
        file.Close();
    } else {
        LogResult(HRESULT_FROM_WIN32(DWORD(error.m_lOsError)), temporary, __LINE__);
    }
    if (!Exists(temporary)) {
        Log(temporary, 2, __LINE__);
        return;
    }
    const CString target = Joined(staging, u"settings.txt");
    std::error_code moveError;
    std::filesystem::rename(Native(temporary), Native(target), moveError);
    if (moveError) {
        // Across file systems a rename cannot move it: copy, then remove the original.
        std::filesystem::copy_file(Native(temporary), Native(target),
                                   std::filesystem::copy_options::overwrite_existing, moveError);
        std::filesystem::remove(Native(temporary), moveError);
    }
    // The target's presence decides here, since moveError now holds the result of the removal and
    // not of the copy.
    if (!Exists(target)) {
        LogResult(E_FAIL, temporary, __LINE__);
        return;
    }
    records.push_back({CString(), target});
}

// Builds the name from the kind of request and the local time to the minute. A bug report in
// kAllLogs mode gets "-bugreport-all". tm_mon counts from 0, so 2 is written as "03", and hour 9
// with minute 7 gives "0907".
CString ArchiveName(const CPrepareLogsData& request)
{
    CString prefix(product::kAbbreviation);
    prefix += request.m_bBugReport ? u"-bugreport" : u"-logs";
    if (request.m_nMode == preparelogs::kAllLogs)
        prefix += u"-all";
    const time_t now = time(nullptr);
    struct tm local {};
    // localtime_r fills the caller's struct, so other threads calling localtime cannot change it.
    localtime_r(&now, &local);
    CString name;
    name.Format(u"%s-%d-%02d-%02d-%02d%02d.zip", prefix.GetString(), local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
    return name;
}

// Zips the records; the staged copies go once they are in. Empty when no archive was made.
CString MakeArchive(const CPrepareLogsData& request, const CString& staging,
                    const std::vector<LogRecordInfo>& records)
{
    const CString archivePath = Joined(staging, ArchiveName(request).GetString());
    Log(archivePath, 0, __LINE__);
    CZipHelper zip;
    if (!zip.Open(archivePath)) {
        LogResult(E_FAIL, archivePath, __LINE__);
        return CString();
    }
    int added = 0;
    for (const LogRecordInfo& record : records) {
        std::error_code error;
        // A record whose path has vanished since it was listed is skipped, and the rest still go
        // in.
        const auto status = std::filesystem::status(Native(record.path), error);
        if (error)
            continue;
        const bool isFolder = std::filesystem::is_directory(status);
        // Tells copies from originals by their path: targets built by Joined start with the
        // staging path. Originals such as the logs folder must give false here, because true marks
        // an item for removal once packed.
        const bool staged = record.path.Left(staging.GetLength()) == staging;
        if (zip.AddPath(isFolder ? record.folder : CString(), record.path, true, staged) != 0)
            ++added;
    }
    zip.Close();
    // An archive without entries is deleted, and the empty result tells the caller there is
    // nothing to send.
    if (added == 0) {
        LogBare(3, __LINE__);
        std::error_code error;
        std::filesystem::remove(Native(archivePath), error);
        if (error)
            LogResult(HRESULT_FROM_WIN32(DWORD(error.value())), archivePath, __LINE__);
        return CString();
    }
    return archivePath;
}

} // namespace

void CPrepareLogsData::PrepareZipReal()
{
    // Cleared first, so the early returns below leave no path from a previous run.
    m_strArchive.Empty();
    CString baseName(u"baselog");
    bool includeAppLog = m_bBugReport || m_nMode == preparelogs::kCurrentLogs;
    const CString appLogPath = GetAppLog()->GetFilePath();
    // Takes the extension after the last dot. For "/tmp/x.tmp" the dot is at 6 and Mid(7) gives
    // "tmp", so the copy is named "baselog.tmp.txt"; other logs become "baselog.txt".
    const int dot = appLogPath.ReverseFind(u'.');
    if (dot >= 0 && appLogPath.Mid(dot + 1).CompareNoCase(u"tmp") == 0) {
        // The log is a temporary fallback file: it always goes along.
        baseName += u".tmp";
        includeAppLog = true;
    }
    // Dumps and plain logs have separate staging folders, so emptying one leaves the other's last
    // archive in place.
    CString stagingName(product::kName);
    stagingName += m_bBugReport ? u" Dump Files" : u" Log Files";

    // With nothing requested the job ends before the staging folder is touched.
    if (m_nMode != preparelogs::kCurrentLogs && m_nMode != preparelogs::kAllLogs && !m_bSettings && !m_bBugReport) {
        Log(CString(u"Done"), 0, __LINE__);
        return;
    }
    const CString staging = GetTempFolder(stagingName);
    // This check has to come before EmptyFolder, which deletes everything it finds there.
    if (staging.IsEmpty() || !IsPrivateFolder(staging)) {
        LogBare(3, __LINE__);
        Log(CString(u"Done"), 0, __LINE__);
        return;
    }
    Log(staging, 0, __LINE__);
    EmptyFolder(staging);
    GetAppLog()->Flush();

    std::vector<LogRecordInfo> records;
    // The logs folder is not copied: its record points at the original, which is packed under
    // "Base".
    if (m_nMode == preparelogs::kAllLogs) {
        const CString logs = GetProgramDataFolder(CString(u"qrvn_logs"), CString());
        Log(logs, 0, __LINE__);
        if (!logs.IsEmpty() && Exists(logs))
            records.push_back({CString(u"Base"), logs});
        else
            LogBare(0, __LINE__);
        GetAppLog()->Flush();
    }
    // The dump goes through Stage and not StageLogFile, so even an empty one is included.
    if (m_bBugReport) {
        Log(m_strDumpFile, 0, __LINE__);
        if (Exists(m_strDumpFile))
            Stage(m_strDumpFile, staging, u"bugreport.dmp", records, __LINE__);
        else
            Log(m_strDumpFile, 2, __LINE__);
        GetAppLog()->Flush();
    }
    if (m_bSettings) {
        ExportSettings(staging, records);
        GetAppLog()->Flush();
    }
    if (m_nMode == preparelogs::kCurrentLogs) {
        const CString syncLog = GetFullSyncLogName();
        Log(syncLog, 0, __LINE__);
        if (Exists(syncLog))
            StageLogFile(syncLog, staging, u"synclog.txt", records, __LINE__);
        else
            Log(syncLog, 2, __LINE__);
        GetAppLog()->Flush();

        // The database engine writes its log in its root folder (the program's own folder on the
        // original system).
        const char* engineRoot = std::getenv("FIREBIRD");
        // An unset and an empty variable both mean there is no server log to look for.
        if (engineRoot && *engineRoot) {
            const CString serverLog = Joined(CString(Utf8ToWide(engineRoot)), u"firebird.log");
            Log(serverLog, 0, __LINE__);
            // No Exists test comes first, so a missing server log reaches the -1 case of
            // StageLogFile and is logged at level 3, not 2.
            StageLogFile(serverLog, staging, u"svrlog.txt", records, __LINE__);
        }
        GetAppLog()->Flush();
    }
    if (includeAppLog && !appLogPath.IsEmpty()) {
        Log(CString(u"Log"), 0, __LINE__);
        GetAppLog()->Flush();
        Log(appLogPath, 0, __LINE__);
        // Flushed right before the copy, so the lines written so far are in the file being copied.
        GetAppLog()->Flush();
        if (Exists(appLogPath))
            StageLogFile(appLogPath, staging, (baseName + u".txt").GetString(), records, __LINE__);
        else
            Log(appLogPath, 2, __LINE__);
        GetAppLog()->Flush();
    }
    // Also called with no records; it then adds nothing and returns an empty path.
    m_strArchive = MakeArchive(*this, staging, records);
    GetAppLog()->Flush();
    Log(CString(u"Done"), 0, __LINE__);
}

// Thread entry around PrepareZipReal. The data must be a CPrepareLogsData pointer converted
// straight to void*, and the object must outlive the call. The result is 0 even without an
// archive, so callers have to look at m_strArchive.
HRESULT PrepareLogsWorker(CThreadBase*, void* data)
{
    Log(CString(u"10"), 0, __LINE__);
    static_cast<CPrepareLogsData*>(data)->PrepareZipReal();
    Log(CString(u"11"), 0, __LINE__);
    return 0;
}
