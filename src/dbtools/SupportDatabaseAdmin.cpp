#include "core/log/ResultCodesProgram.h"
#include "dbtools/SupportDatabaseAdmin.h"
#include "dbtools/TemporaryFiles.h"

#include "core/paths/OwnerOnlyModes.h"
#include "dbtools/BackupWorkFolder.h"

#include "core/crypto/EncryptedContainer.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ProgramFolders.h"
#include "core/text/StringConversions.h"
#include "db/CDbDataBase.h"
#include "db/CDbService.h"
#include "db/ConnectionStrings.h"
#include "db/LogDbStatus.h"
#include "db/ProtectedDatabaseCopy.h"
#include "platform/base/Exceptions.h"
#include "platform/files/FileMove.h"

#include <fcntl.h>
#include <ibase.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kStatisticsAnswerSize = 512;
constexpr int kBackupAnswerSize = 1024;
// The backup and restore blocks are built in a buffer of this size; a path that does not fit is refused.
constexpr size_t kBackupBlockCapacity = 1024;
constexpr unsigned kBackupOptions = isc_spb_bkp_no_garbage_collect;
constexpr unsigned kRestoreOptions = isc_spb_res_create | isc_spb_res_one_at_a_time;
// The verification copy is attached like the program's own connections.
inline constexpr const char16_t* kVerificationRole = u"STANDARD";
constexpr int kMaxSpbTextBytes = 0xFFFF; // a text of a service block carries a 2-byte length
constexpr unsigned kHeaderPagesOnly = isc_spb_sts_hdr_pages;
constexpr int kLineHeaderSize = 3;       // the item and the 2-byte length
// A backup or restore that ended before its data did.
constexpr HRESULT kBackupIncomplete = HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
// The last lines the engine's utility writes (verbose) when a backup or a restore went to its end.
constexpr const char* kBackupDoneLine = "closing file, committing, and finishing.";
constexpr const char* kRestoreDoneLine = "finishing, closing, and going home";

// The engine's utility runs inside this process. At the end of a backup file it asks for the next volume
// on the terminal (the controlling one, else standard input) and waits for an answer there: a cut file
// would wait for good, or be taken for whole on an empty answer. It gets no terminal: standard input
// reads nothing, and the process lets go of its controlling terminal (unless it leads the session,
// where that would hang up the terminal's other processes). The question then ends at once, and the
// missing last line of the run tells that the file was short.
void GiveTheUtilityNoTerminal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (::isatty(STDIN_FILENO)) {
            const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (nothing >= 0) {
                ::dup2(nothing, STDIN_FILENO);
                ::close(nothing);
            }
        }
        const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0)
            return;
        if (::getsid(0) != ::getpid())
            ::ioctl(terminal, TIOCNOTTY);
        else
            QLOG_LINE(u"The process leads its terminal's session: the backup utility may ask it", 2);
        ::close(terminal);
    });
}

// The number of bytes the backup's last line says were written, or -1.
long long BytesWrittenOf(const CStringA& line)
{
    const int done = line.Find(kBackupDoneLine);
    if (done < 0)
        return -1;
    const char* number = line.GetString() + done + std::strlen(kBackupDoneLine);
    char* end = nullptr;
    const long long bytes = std::strtoll(number, &end, 10);
    return end != number ? bytes : -1;
}

void AppendLength16(std::vector<char>& block, size_t length)
{
    block.push_back(char(length & 0xFF));
    block.push_back(char((length >> 8) & 0xFF));
}

void AppendNumber32(std::vector<char>& block, unsigned value)
{
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back(char((value >> shift) & 0xFF));
}

// The start block of the header statistics; false when the path is too long for it.
bool BuildStatisticsBlock(const CString& databasePath, std::vector<char>& block)
{
    const CStringA path = WideToUtf8(databasePath.GetString());
    if (path.GetLength() > kMaxSpbTextBytes)
        return false;
    block.clear();
    block.push_back(char(isc_action_svc_db_stats));
    block.push_back(char(isc_spb_dbname));
    AppendLength16(block, size_t(path.GetLength()));
    for (int i = 0; i < path.GetLength(); ++i)
        block.push_back(path[i]);
    block.push_back(char(isc_spb_options));
    AppendNumber32(block, kHeaderPagesOnly);
    return true;
}

// A service start block of bounded size: the texts are UTF-8 (paths outside ASCII survive), each after
// its tag and 2-byte length. A text that does not fit sets the failure instead of being cut.
class ServiceStartBlock {
public:
    ServiceStartBlock(char action, size_t capacity) : m_capacity(capacity) { m_bytes.push_back(action); }

    void AddText(char tag, const CString& text)
    {
        const CStringA bytes = WideToUtf8(text.GetString());
        const size_t length = size_t(bytes.GetLength());
        if (length > size_t(kMaxSpbTextBytes) || m_bytes.size() + 3 + length > m_capacity) {
            m_fits = false;
            return;
        }
        m_bytes.push_back(tag);
        AppendLength16(m_bytes, length);
        m_bytes.insert(m_bytes.end(), bytes.GetString(), bytes.GetString() + length);
    }
    // A tag without a value.
    void AddFlag(char tag)
    {
        if (m_bytes.size() + 1 > m_capacity) {
            m_fits = false;
            return;
        }
        m_bytes.push_back(tag);
    }
    void AddOptions(unsigned options)
    {
        if (m_bytes.size() + 5 > m_capacity) {
            m_fits = false;
            return;
        }
        m_bytes.push_back(char(isc_spb_options));
        AppendNumber32(m_bytes, options);
    }

    // A tag with a one-byte value, or with a 32-bit little-endian one.
    void AddByte(char tag, BYTE value)
    {
        if (m_bytes.size() + 2 > m_capacity) {
            m_fits = false;
            return;
        }
        m_bytes.push_back(tag);
        m_bytes.push_back(char(value));
    }
    void AddNumber(char tag, unsigned value)
    {
        if (m_bytes.size() + 5 > m_capacity) {
            m_fits = false;
            return;
        }
        m_bytes.push_back(tag);
        AppendNumber32(m_bytes, value);
    }

    bool Fits() const { return m_fits; }
    const std::vector<char>& Bytes() const { return m_bytes; }

private:
    size_t m_capacity;
    std::vector<char> m_bytes;
    bool m_fits = true;
};

CString Hex8(BYTE value)
{
    CString text;
    text.Format(u"%#04x", unsigned(value));
    return text;
}

// Reads the output of the started service until it ends. handleLine gets each line and returns true
// when the line failed the run, which ends the loop. Detaches the service at the end. The result: the
// status of a failed query, the code of a bad answer, 0x80040553 for a run a line failed, else 0.
HRESULT RunServiceOutputLoop(CDbService& service, char action, int answerSize,
                             const std::function<bool(const CStringA& line)>& handleLine)
{
    const char sendItems[] = {action};
    const char requestItems[] = {char(isc_info_svc_line)};
    std::vector<char> answer(size_t(answerSize), 0);
    bool failed = false;
    HRESULT result = 0;
    while (!failed) {
        if (service.Query(sizeof sendItems, sendItems, sizeof requestItems, requestItems,
                          static_cast<unsigned short>(answerSize), answer.data()) != 0) {
            failed = true;
            result = service.GetCode();
            break;
        }
        CStringA line;
        bool ended = false;
        result = ReadServiceOutputLine(answer.data(), answerSize, line, ended);
        if (result != 0 || ended)
            break;
        if (!line.IsEmpty())
            failed = handleLine(line);
    }
    service.Detach();
    if (failed && result == 0)
        result = QLOG_ERROR(QRVN_E_INTERNAL, CString());
    return result;
}

// Attaches to the service manager, starts the block and reads the output with handleLine (see
// RunServiceOutputLoop). Every exception becomes the code, logged with the context.
HRESULT RunServiceAction(int protocol, const CString& server, int port, const CString& user,
                         const CString& password, const ServiceStartBlock& block, int answerSize,
                         const std::function<bool(const CStringA& line)>& handleLine, const CString& context)
{
    if (const HRESULT refused = CheckConnectionProtocol(protocol, server); refused != 0)
        return refused;
    if (!block.Fits())
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"A path does not fit the service parameter block: " + context);
    try {
        CDbService service;
        if (service.Attach(service.m_status, BuildServiceManagerString(protocol, port, server), user, password) != 0)
            QDB_THROW(service);
        const std::vector<char>& bytes = block.Bytes();
        if (service.Start(static_cast<unsigned short>(bytes.size()), bytes.data()) != 0)
            QDB_THROW(service);
        return RunServiceOutputLoop(service, bytes[0], answerSize, handleLine);
    } catch (CDbStatus* status) {
        const HRESULT code = status->GetCode();
        delete status;
        return QLOG_ERROR(code, context);
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    } catch (...) {
    }
    return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, context);
}

// A line of the utility's verbose progress ("gbak:writing privilege for user DBA"): one for every object and
// table, thousands for the schema alone. What else it says (errors, warnings, its last line) tells of the run.
bool IsProgressLine(const CStringA& line)
{
    return line.Find("gbak:") >= 0 && line.Find("ERROR") < 0 && line.Find("WARNING") < 0;
}

// A backup or restore run of the utility, verbose, that counts only when it reached its last line.
HRESULT RunBackupAction(int protocol, const CString& server, int port, const CString& user, const CString& password,
                        ServiceStartBlock& block, const char* doneLine, CStringA& lastLine, const CString& context)
{
    GiveTheUtilityNoTerminal();
    block.AddFlag(char(isc_spb_verbose));
    bool done = false;
    // The progress lines are counted, not logged one by one: each log line is flushed to the disk, and a
    // backup with its verifying restore wrote some 17,000 of them. The last one is logged when the run
    // fails, so the log still says how far it got.
    int progressLines = 0;
    CString lastProgress;
    const HRESULT hr = RunServiceAction(
        protocol, server, port, user, password, block, kBackupAnswerSize,
        [&](const CStringA& line) {
            const bool last = line.Find(doneLine) >= 0;
            if (last) {
                done = true;
                lastLine = line;
            }
            CString text;
            const bool failed = ReadBackupServiceLine(line, text);
            if (failed || last || !IsProgressLine(line)) {
                QLOG_LINE(text, 0);
            } else {
                ++progressLines;
                lastProgress = text;
            }
            return failed;
        },
        context);
    CString count;
    count.Format(u"%d progress lines of the utility", progressLines);
    QLOG_LINE(count, 0);
    if ((hr != 0 || !done) && !lastProgress.IsEmpty())
        QLOG_LINE(u"The utility's last progress line: " + lastProgress, 0);
    if (hr != 0)
        return hr;
    if (!done)
        return QLOG_ERROR(kBackupIncomplete, u"The backup file ended before its data: " + context);
    return 0;
}


// Restores the backup into a throw-away copy, attaches to it and drops it: the backup is usable.
HRESULT VerifyBackup(int protocol, const CString& server, int port, const CString& backupFile,
                     const CString& user, const CString& password)
{
    // In the backup's private folder: the copy holds every user's items.
    const CString copy = CreateBackupWorkFile();
    if (copy.IsEmpty())
        return QLOG_ERROR(E_UNEXPECTED, u"No name for the verification copy");
    DeleteFileIfPresent(copy);
    if (const HRESULT hr = RestoreBackupFile(protocol, server, port, backupFile, copy, user, password); hr != 0) {
        DeleteFileIfPresent(copy);
        return QLOG_ERROR(hr, u"The backup could not be restored: " + backupFile);
    }
    CDbDataBase db;
    if (const HRESULT hr = db.Attach(db.m_status, protocol, port, server, copy, user, password, kVerificationRole,
                                     kDbCharacterSet);
        hr != 0) {
        DeleteFileIfPresent(copy);
        return QLOG_ERROR(hr, copy);
    }
    if (const HRESULT hr = db.Drop(); hr != 0) {
        // A copy the engine did not drop must not stay behind either.
        db.Detach();
        DeleteFileIfPresent(copy);
        return QLOG_ERROR(hr, copy);
    }
    return 0;
}

// Wraps the temporary backup in a container; on success the container's name replaces temporaryFile.
HRESULT ProtectBackup(CString& temporaryFile, const CString& backupPassword)
{
    const CString protectedFile = MakeSiblingFileName(temporaryFile);
    CString containerPassword = MakeProtectedContainerPassword(backupPassword);
    const HRESULT hr = EncryptFileWithPassword(temporaryFile, protectedFile, containerPassword);
    WipeText(containerPassword);
    DeleteFileIfPresent(temporaryFile);
    if (hr != 0) {
        DeleteFileIfPresent(protectedFile);
        return QLOG_ERROR(hr, protectedFile);
    }
    temporaryFile = protectedFile;
    return 0;
}

HRESULT MakeBackup(int protocol, const CString& server, int port, const CString& databasePath,
                   CString& temporaryFile, const CString& user, const CString& password,
                   const CString& backupPassword)
{
    ServiceStartBlock block(char(isc_action_svc_backup), kBackupBlockCapacity);
    block.AddText(char(isc_spb_dbname), databasePath);
    block.AddText(char(isc_spb_bkp_file), temporaryFile);
    block.AddOptions(kBackupOptions);
    CStringA lastLine;
    if (const HRESULT hr = RunBackupAction(protocol, server, port, user, password, block, kBackupDoneLine, lastLine,
                                           databasePath);
        hr != 0)
        return hr;
    // The utility says how much it wrote: a file that holds less was cut short on its way to the disk.
    const long long written = BytesWrittenOf(lastLine);
    struct stat info {};
    const long long size = ::stat(WideToUtf8Std(temporaryFile).c_str(), &info) == 0 ? (long long)info.st_size : -1;
    if (written >= 0 && size != written)
        return QLOG_ERROR(kBackupIncomplete, temporaryFile);
    if (const HRESULT hr = VerifyBackup(protocol, server, port, temporaryFile, user, password); hr != 0)
        return hr;
    if (!backupPassword.IsEmpty())
        return ProtectBackup(temporaryFile, backupPassword);
    return 0;
}

} // namespace

HRESULT ReadServiceOutputLine(const char* answer, int answerSize, CStringA& line, bool& ended)
{
    line.Empty();
    ended = false;
    const BYTE item = answerSize > 0 ? BYTE(answer[0]) : BYTE(isc_info_end);
    if (item == isc_info_end) {
        ended = true;
        return 0;
    }
    if (item != isc_info_svc_line || answerSize < kLineHeaderSize)
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"Service answer item " + Hex8(item));
    const int length = int(isc_vax_integer(answer + 1, 2));
    const int endIndex = kLineHeaderSize + length;
    // A busy service may answer before the utility has written its next line: an empty line marked
    // not ready. The output goes on; the caller asks again.
    if (length == 0 && endIndex < answerSize && BYTE(answer[endIndex]) == isc_info_data_not_ready)
        return 0;
    if (endIndex >= answerSize || BYTE(answer[endIndex]) != isc_info_end) {
        const BYTE found = endIndex < answerSize ? BYTE(answer[endIndex]) : BYTE(0);
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"Service answer after the line " + Hex8(found));
    }
    if (length == 0) {
        ended = true;
        return 0;
    }
    line = CStringA(answer + kLineHeaderSize, length);
    return 0;
}

bool IsMaintenanceShutdownLine(const CStringA& line)
{
    return line.Find("multi-user maintenance") >= 0 || line.Find("single-user maintenance") >= 0;
}

HRESULT GetDatabaseShutdownState(int protocol, const CString& server, int port, const CString& databasePath,
                                 const CString& user, const CString& password, int& shutDown)
{
    shutDown = 0;
    if (const HRESULT refused = CheckConnectionProtocol(protocol, server); refused != 0)
        return refused;
    // The original platform passed the file's short name; paths here have only one form.
    std::vector<char> block;
    if (!BuildStatisticsBlock(databasePath, block))
        return QLOG_ERROR(QRVN_E_INVALID_DATA, databasePath);
    try {
        CDbService service;
        if (service.Attach(service.m_status, BuildServiceManagerString(protocol, port, server), user, password) != 0)
            QDB_THROW(service);
        if (service.Start(static_cast<unsigned short>(block.size()), block.data()) != 0)
            QDB_THROW(service);
        return RunServiceOutputLoop(service, char(isc_action_svc_db_stats), kStatisticsAnswerSize,
                                    [&](const CStringA& line) {
                                        CString text = Utf8ToWide(line.GetString());
                                        text.Replace(u'\t', u' ');
                                        QLOG_LINE(text.Trim(), 0);
                                        if (IsMaintenanceShutdownLine(line))
                                            shutDown = 1;
                                        return false;
                                    });
    } catch (CDbStatus* status) {
        const HRESULT code = status->GetCode();
        delete status;
        return QLOG_ERROR(code, databasePath);
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    } catch (...) {
    }
    return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, databasePath);
}

bool ReadBackupServiceLine(const CStringA& line, CString& logText)
{
    CStringA text = line;
    bool failed = false;
    // The utility's own lines carry its name in front ("gbak:" or "gbak: "); an error line then
    // starts with "ERROR: ". Text that merely mentions an error is no failure.
    if (line.Find("gbak:") >= 0) {
        text = line.Mid(5);
        failed = text.Find("ERROR: ") == 0;
    }
    if (line.Find("gbak: ") >= 0) {
        text = line.Mid(6);
        failed = failed || text.Find("ERROR: ") == 0;
    }
    logText = Utf8ToWide(text.GetString());
    logText.Trim();
    return failed;
}

HRESULT RestoreBackupFile(int protocol, const CString& server, int port, const CString& backupFile,
                          const CString& newDatabasePath, const CString& user, const CString& password)
{
    ServiceStartBlock block(char(isc_action_svc_restore), kBackupBlockCapacity);
    block.AddText(char(isc_spb_bkp_file), backupFile);
    block.AddText(char(isc_spb_dbname), newDatabasePath);
    block.AddOptions(kRestoreOptions);
    // Only a file this run made is removed after a failure: a file that was there already (the engine
    // refuses to restore over it) belongs to someone else.
    const bool existedBefore = FileExists(newDatabasePath);
    CStringA lastLine;
    const HRESULT hr = RunBackupAction(protocol, server, port, user, password, block, kRestoreDoneLine, lastLine,
                                       backupFile);
    if (hr != 0 && !existedBefore)
        DeleteFileIfPresent(newDatabasePath);
    return hr;
}

HRESULT BackupDatabaseToFile(int protocol, const CString& server, int port, const CString& databasePath,
                             const CString& backupFile, const CString& user, const CString& password,
                             const CString& backupPassword)
{
    // What backups that were cut short left in the private folder goes first; this one's goes at its end.
    RemoveDeadBackupWork();
    struct WorkFolderRelease {
        ~WorkFolderRelease() { ReleaseBackupWorkFolder(); }
    } release;
    CString temporaryFile = CreateBackupWorkFile();
    if (temporaryFile.IsEmpty())
        return QLOG_ERROR(E_UNEXPECTED, u"No name for the temporary backup");
    QLOG_LINE(u"Temporary backup file " + temporaryFile, 1);
    HRESULT hr = MakeBackup(protocol, server, port, databasePath, temporaryFile, user, password, backupPassword);
    if (hr == 0)
        hr = SyncToDisk(temporaryFile);
    if (hr != 0) {
        DeleteFileIfPresent(temporaryFile);
        return hr;
    }
    if (!MoveFileExW(temporaryFile, backupFile, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        const HRESULT error = HRESULT(GetLastError());
        DeleteFileIfPresent(temporaryFile);
        return QLOG_ERROR(error, backupFile);
    }
    // The backup is its user's alone (the engine writes it for its group too); the new entry (or, moved to
    // another disk, the copy) is written out.
    MakeOwnerOnly(backupFile);
    return SyncToDisk(backupFile);
}

HRESULT BackupDatabase(int protocol, const CString& server, int port, const CString& databasePath,
                       const CString& backupFile, const CString& user, const CString& password,
                       const CString& backupPassword)
{
    CString subject;
    subject.Format(u"%s to %s (%s)", BuildConnectionString(protocol, port, server, databasePath).GetString(),
                   backupFile.GetString(), user.GetString());
    QLOG_LINE(u"Back up database " + subject, 0);
    const HRESULT hr =
        BackupDatabaseToFile(protocol, server, port, databasePath, backupFile, user, password, backupPassword);
    if (hr != 0)
        return QLOG_ERROR(hr, u"Failed to back up database " + subject);
    QLOG_LINE(u"Backup successfully completed.", 0);
    return 0;
}

namespace {

// The properties blocks need room for the path and a few values; longer paths are refused, not cut.
constexpr size_t kPropertiesBlockCapacity = 1024;

ServiceStartBlock MakeShutdownMultiBlock(const CString& databasePath, int timeoutSeconds, bool force)
{
    ServiceStartBlock block(char(isc_action_svc_properties), kPropertiesBlockCapacity);
    block.AddText(char(isc_spb_dbname), databasePath);
    block.AddByte(char(isc_spb_prp_shutdown_mode), isc_spb_prp_sm_multi);
    block.AddNumber(char(force ? isc_spb_prp_force_shutdown : isc_spb_prp_attachments_shutdown),
                    unsigned(timeoutSeconds));
    return block;
}

ServiceStartBlock MakeOnlineBlock(const CString& databasePath)
{
    ServiceStartBlock block(char(isc_action_svc_properties), kPropertiesBlockCapacity);
    block.AddText(char(isc_spb_dbname), databasePath);
    block.AddByte(char(isc_spb_prp_online_mode), isc_spb_prp_sm_normal);
    return block;
}

ServiceStartBlock MakeWriteModeBlock(const CString& databasePath, bool forcedWrites)
{
    ServiceStartBlock block(char(isc_action_svc_properties), kPropertiesBlockCapacity);
    block.AddText(char(isc_spb_dbname), databasePath);
    block.AddByte(char(isc_spb_prp_write_mode), forcedWrites ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async);
    return block;
}

// The properties action prints nothing when it works; whatever it prints is worth the log.
bool LogPropertiesLine(const CStringA& line)
{
    CString text = Utf8ToWide(line.GetString());
    text.Trim();
    QLOG_LINE(text, 0);
    return false;
}

bool CopyBlock(const ServiceStartBlock& block, std::vector<char>& bytes)
{
    bytes = block.Bytes();
    return block.Fits();
}

} // namespace

bool BuildShutdownMultiBlock(const CString& databasePath, int timeoutSeconds, bool force, std::vector<char>& block)
{
    return CopyBlock(MakeShutdownMultiBlock(databasePath, timeoutSeconds, force), block);
}

bool BuildOnlineBlock(const CString& databasePath, std::vector<char>& block)
{
    return CopyBlock(MakeOnlineBlock(databasePath), block);
}

HRESULT ShutdownDatabaseMulti(int protocol, const CString& server, int port, const CString& databasePath,
                              const CString& user, const CString& password, int timeoutSeconds, bool force)
{
    return RunServiceAction(protocol, server, port, user, password,
                            MakeShutdownMultiBlock(databasePath, timeoutSeconds, force), kBackupAnswerSize,
                            LogPropertiesLine, u"Shut down " + databasePath);
}

HRESULT SetDatabaseForcedWrites(int protocol, const CString& server, int port, const CString& databasePath,
                                const CString& user, const CString& password, bool forcedWrites)
{
    return RunServiceAction(protocol, server, port, user, password, MakeWriteModeBlock(databasePath, forcedWrites),
                            kBackupAnswerSize, LogPropertiesLine,
                            (forcedWrites ? u"Forced writes on " : u"Forced writes off ") + databasePath);
}

HRESULT BringDatabaseOnline(int protocol, const CString& server, int port, const CString& databasePath,
                            const CString& user, const CString& password)
{
    return RunServiceAction(protocol, server, port, user, password, MakeOnlineBlock(databasePath),
                            kBackupAnswerSize, LogPropertiesLine, u"Bring online " + databasePath);
}
