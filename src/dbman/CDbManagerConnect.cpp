// The session side of CDbManager: connect, reconnect, disconnect.

#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "platform/dates/COleDateTime.h"
#include "db/ConnectionStrings.h"
#include "core/log/CoreOptions.h"
#include "core/text/CStringTable.h"
#include "db/DatabaseIdentity.h"
#include "core/crypto/EncryptedContainer.h"
#include "platform/files/FileMove.h"
#include "db/LocalServer.h"
#include "db/LogDbStatus.h"
#include "core/windowing/MessageBoxes.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "db/ProtectedDatabaseCopy.h"
#include "core/paths/RegistryHelpers.h"
#include "db/ServerInfo.h"
#include "core/text/StringConversions.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Opens, renews and ends the database session. Connect asks the server for its version, attaches,
// checks the schema version and the integrity, and only then sets the rights, signs the user on
// and reads the statistics, which can be put off until ReadPendingStatistics. AttachMain keeps the
// parameters that worked in m_connection, and Reconnect relies on them, so it needs an earlier
// successful attach. Reconnect can also detach first and leave an encrypted copy of the database
// file while it is closed. Disconnect clears the session's state whether or not an attachment
// exists.
constexpr const char16_t* kStandardRole = u"STANDARD";
constexpr const char16_t* kAccessWord = u"EMBEDDED";
constexpr const char16_t* kCryptKeyMissingText = u"Missing correct crypt key";
constexpr const char16_t* kThisComputer = u"this computer";
constexpr const char16_t* kCommonSection = u"Common";
constexpr const char16_t* kEventsOffValue = u"UFBE";
// The client library's version text stands in the server's version text after a four-character
// platform prefix ("LI-V").
constexpr int kServerVersionPrefixLength = 4;
// "\n\nPlease contact your database administrator."
constexpr UINT kIdsContactAdministrator = 61305;

// The program's quiet range still counts as an answer of the server query.
bool IsAnswered(HRESULT hr)
{
    return hr == 0 || hr == 1 || IsQuietProgramCode(hr);
}

const char16_t* LocationWord(const CString& server) { return IsLocalServer(server) ? u"LOCAL" : u"REMOTE"; }

bool ServerMatchesClient(const CString& serverVersion, const CString& clientVersion)
{
    // Only as many characters as the client's text has are compared. Server "LI-V9.8.7" and client
    // "9.8.7" give Mid(4, 5) = "9.8.7", a match. An empty client text must be refused first, since
    // Mid(4, 0) is empty too and would match every server.
    return !clientVersion.IsEmpty() &&
           serverVersion.Mid(kServerVersionPrefixLength, clientVersion.GetLength()) == clientVersion;
}

// The client library as Connect step 1 logs it.
CString ReadClientLibrary(CString& privateBuild)
{
    CString version, specialBuild;
    DWORD size = 0;
    GetClientLibraryInfo(version, specialBuild, privateBuild, size);
    CString line;
    line.Format(u"%s (%s) [%d]", version.GetString(), privateBuild.GetString(), int(size));
    QLOG_LINE(line, 0);
    return version;
}

void DeleteIfPresent(const CString& path)
{
    if (!path.IsEmpty())
        DeleteFileW(path.GetString());
}

CString FormatSystemError(int error)
{
    CString text;
    text.Format(u"%d %s", error, CString(std::strerror(error)).GetString());
    return text;
}

} // namespace

// Copies a file so that only its owner can read or write the result. On failure it returns false
// and may leave a partly written target, which the caller has to delete, as MakeProtectedCopy
// does.
bool CopyFileOwnerOnly(const CString& source, const CString& target)
{
    const CStringA from = WideToUtf8(source.GetString());
    const CStringA to = WideToUtf8(target.GetString());
    const int in = ::open(from.GetString(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to.GetString(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0) {
        // The error is saved because close may overwrite errno, and the caller builds its log
        // entry from it.
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    // The mode given to open applies only to a file that it creates. A target that already exists
    // keeps its old, perhaps wider, mode, so it is narrowed here before the first byte is written.
    bool ok = ::fchmod(out, S_IRUSR | S_IWUSR) == 0;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            // An interrupted read leaves ok true and is tried again. Any other error makes it
            // false and ends the loop.
            ok = errno == EINTR;
            continue;
        }
        // A write may take fewer bytes than it was offered. If 65536 bytes were read and the first
        // write takes 40000, the next one offers the remaining 25536 from offset 40000.
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0)
                ok = errno == EINTR;
            else
                done += put;
        }
    }
    const int error = errno;
    ::close(in);
    // Closing the output can report a write error that came late, so a failure here also fails the
    // copy.
    if (::close(out) != 0)
        ok = false;
    errno = error;
    return ok;
}

bool StatusSaysFileNotFound(const DbStatusWord* vector)
{
    // 2 is "file not found" on this system and on the original platform, whose servers we may reach.
    static_assert(ENOENT == 2);
    return CDbStatus::VectorHasSystemError(vector, ENOENT);
}

CString MakeReconnectTempPath(const CString& copyPath)
{
    if (copyPath.IsEmpty())
        return copyPath;
    // Only the last character changes, so the length stays the same and the name always differs
    // from the copy's: "base.db1" becomes "base.dba", and "base.db" becomes "base.d0". An empty
    // path was returned as it is, because it has no last character.
    const char16_t last = copyPath[copyPath.GetLength() - 1];
    return copyPath.Left(copyPath.GetLength() - 1) + ((last >= u'0' && last <= u'9') ? u'a' : u'0');
}

bool CDbManager::IsMultiUserConnection() const
{
    // Both conditions are needed: a protocol other than the local one with an empty server name
    // still counts as a single-user connection.
    return GetConnection().GetProtocol() != kDbProtocolLocal && !GetConnection().GetServer().IsEmpty();
}

HRESULT CDbManager::QueryServer(const ConnectionParams& params, HRESULT* lastError, BOOL interactive,
                                CString& serverVersion, CString& clientVersion)
{
    CString privateBuild;
    clientVersion = ReadClientLibrary(privateBuild);
    int serviceVersion = 0;
    CString implementation, errorText;
    const HRESULT hr = QueryServerInfo(params.GetProtocol(), params.GetPort(), params.GetServer(), params.GetUser(),
                                       params.GetPassword(), serviceVersion, serverVersion, implementation, errorText);
    if (IsAnswered(hr)) {
        CString line;
        line.Format(u"%d,%s,%s,%s", serviceVersion, serverVersion.GetString(), clientVersion.GetString(),
                    implementation.GetString());
        QLOG_LINE(line, 0);
        // Besides the version, the client library's private build must equal the expected marker.
        // Reconnect compares the version alone.
        if (!ServerMatchesClient(serverVersion, clientVersion) || privateBuild != kDefaultClientLibraryMarker)
            return QLOG_ERROR(QRVN_E_MODULE_MISSING, u"Incompatible version.");
        return 0;
    }
    // The caller gets the raw code here, because the return value may be replaced below by the one
    // that says a message was already shown.
    if (lastError)
        *lastError = hr;
    CString message;
    message.Format(u"Failed to connect to database %s %s (%s) [%#010x]", params.GetServiceManagerString().GetString(),
                   LocationWord(params.GetServer()), params.GetUser().GetString(), unsigned(hr));
    // The advice replaces the server's own text before logging, so the log and the message box
    // show the same words.
    if (hr == kDbStatusNetworkError)
        errorText.Format(u"Make sure the database server is running on %s and try again.", kThisComputer);
    GetAppLog()->LogError(hr, message, errorText, 3, __FILE__, __LINE__);
    // Without interaction the raw code goes back and no box appears. An unavailable server is
    // treated this way even in an interactive call.
    if (hr == kDbStatusUnavailable || !interactive)
        return hr;
    if (hr == kDbStatusShutdown) {
        ShowWarningCodeMessage(hr);
    } else if (hr == kDbStatusLoginRefused) {
        QLOG_ERROR(QRVN_E_DB_LOGIN_UNDEFINED, CString());
        ShowWarningCodeMessage(QRVN_E_DB_LOGIN_UNDEFINED);
    } else {
        WarningMessageBoxWithLogs(errorText.IsEmpty() ? message : errorText);
    }
    return QRVN_E_DB_ERROR_SHOWN;
}

HRESULT CDbManager::AttachMain(const ConnectionParams& params, HRESULT* lastError, BOOL interactive)
{
    // A missing or wrong key is an expected answer for an encrypted database: the caller asks for the
    // password, so these two are not logged as errors here.
    RegisterKeyForAttaching();
    GetConnection().TolerateCode(kDbStatusCryptKeyText);
    GetConnection().TolerateCode(kDbStatusCryptRefused);
    params.Attach(GetConnection());
    // The tolerance covers the attach alone. Left in place, it would keep applying to later calls
    // on this connection.
    GetConnection().UntolerateCode(kDbStatusCryptKeyText);
    GetConnection().UntolerateCode(kDbStatusCryptRefused);
    const HRESULT hr = GetConnection().GetCode();
    if (hr == 0) {
        // Stored only after a successful attach, so a failed attempt does not replace the
        // parameters that Reconnect uses.
        m_connection = params;
        return 0;
    }
    const CString statusText = GetConnection().GetErrorText();
    if (lastError)
        *lastError = hr;
    // The same code can carry other texts, so the status text must also begin with the missing-key
    // words. Any other text falls through to the general error below.
    if (hr == kDbStatusCryptKeyText && statusText.Find(kCryptKeyMissingText) == 0)
        return GetAppLog()->LogError(QRVN_E_PASSWORD_NEEDED, statusText, CString(), 2, __FILE__, __LINE__);
    if (hr == kDbStatusCryptRefused)
        return GetAppLog()->LogError(QRVN_E_PASSWORD_REFUSED, statusText, CString(), 2, __FILE__, __LINE__);
    CString message;
    message.Format(u"Failed to connect to database %s %s (%s) %s", params.GetConnectionString().GetString(),
                   LocationWord(params.GetServer()), params.GetUser().GetString(), kAccessWord);
    GetAppLog()->LogError(hr, message, statusText, 3, __FILE__, __LINE__);
    if (hr == kDbStatusUnavailable || !interactive)
        return hr;
    if (hr == kDbStatusShutdown) {
        ShowWarningCodeMessage(hr);
    } else {
        // The message is swapped only after the logging above, so the log keeps the connection
        // string and the user while the box shows the simpler sentence.
        if (hr == kDbStatusIoError && StatusSaysFileNotFound(GetConnection().m_status))
            message = u"The server cannot find the database specified.";
        ErrorMessageBoxWithLogs(message + LoadResourceString(kIdsContactAdministrator));
    }
    return QRVN_E_DB_ERROR_SHOWN;
}

HRESULT CDbManager::CheckOpenedDatabaseVersion()
{
    DWORD found = 0;
    // A file opened by this program alone must not be in use elsewhere; a shared database is, by its
    // other users, and the administrator must still be able to join them.
    // Deferred statistics include the header's: only the log shows them.
    if (const HRESULT hr = ReadDatabaseVersion(found, !IsMultiUserConnection(), !m_deferStatistics); hr != 0)
        return hr;
    CString detail;
    detail.Format(u"%#010x,%#010x", unsigned(found), unsigned(kDbSchemaVersion));
    // The order of the tests matters. A version below the oldest openable one is also below the
    // current one, and the next test would report it as merely older. Only an exact match with
    // kDbSchemaVersion gets through to the 0 at the end.
    if (found < kDbOldestOpenableVersion)
        return QLOG_ERROR(QRVN_E_INVALID_DATA, detail);
    if (found < kDbSchemaVersion)
        return QLOG_ERROR(QRVN_E_DB_VERSION_OLDER, detail);
    if (found > kDbSchemaVersion)
        return QLOG_ERROR(QRVN_E_DB_VERSION_NEWER, detail);
    return 0;
}

void CDbManager::ChooseEventConnection()
{
    const CString commonKey = GetProgramRegistryPath(nullptr, kCommonSection);
    char16_t source = 0;
    // The current user's registry value is asked first, and the profile is read only if that value
    // is 0. A nonzero value in either place turns the events off, and the letter is there only to
    // tell the log which one decided.
    if (RegReadDword(HKEY_CURRENT_USER, commonKey.GetString(), kEventsOffValue, 0) != 0)
        source = u'S';
    else if (GetProfileInt(kCommonSection, kEventsOffValue, 0) != 0)
        source = u'L';
    GetConnection().SetEventsEnabled(source == 0);
    if (source != 0) {
        CString line;
        line.Format(u"Ignore the secondary connection (%c)", source);
        QLOG_LINE(line, 2);
    }
}

HRESULT CDbManager::Connect(const CString& server, const CString& file, const CString& user, const CString& password,
                            const CString& role, const CString& characterSet, int, HRESULT* lastError,
                            BOOL interactive)
{
    // Cleared first, because only QueryServer and AttachMain fill it. When a later step fails,
    // such as the version check, it stays 0 although Connect returns an error.
    if (lastError)
        *lastError = 0;
    // A read still pending from an earlier connection must not run against the new one.
    m_statisticsPending = false;
    const std::shared_ptr<const CCoreOptions> options = GetCoreOptions();
    const ConnectionParams params(options->dbConnectionProtocol, options->dbPort, server, file, user, password, role,
                                  characterSet);

    CString serverVersion, clientVersion;
    // The server is asked before the attach, so versions that do not fit are reported without
    // opening the database.
    if (const HRESULT hr = QueryServer(params, lastError, interactive, serverVersion, clientVersion); hr != 0)
        return hr;
    if (const HRESULT hr = AttachMain(params, lastError, interactive); hr != 0)
        return hr;
    if (const HRESULT hr = CheckOpenedDatabaseVersion(); hr != 0)
        return hr;

    // Any role other than the standard one, including an empty one, gets the reader's rights. The
    // value waits in a local until the integrity check has passed.
    const DWORD rights = role == kStandardRole ? kDbRightsStandard : kDbRightsReader;

    COleDateTime serverTime;
    if (const HRESULT hr = GetServerTime(serverTime); hr != 0)
        return hr;
    QLOG_LINE(u"Local time:  " + COleDateTime::GetCurrentTime().Format(u"%c %z"), 0);
    QLOG_LINE(u"Server time: " + serverTime.Format(u"%c"), 0);

    ChooseEventConnection();

    DWORD decodedVersion = 0;
    if (const HRESULT hr = CheckIntegrity(&decodedVersion); hr != 0) {
        // For this code the decoded version and the statistics are still gathered. The result of
        // the statistics is ignored, so the caller gets the integrity error and not a later one.
        if (hr == QRVN_E_DB_INTEGRITY) {
            CString line;
            line.Format(u"%#010x", unsigned(decodedVersion));
            QLOG_LINE(line, 2);
            int count = 0;
            ReadDatabaseStatistics(count);
        }
        return hr;
    }

    // From here on the object describes an open session. The error returns below do not detach or
    // reset these members themselves; Disconnect is what clears them.
    m_rights = rights;
    SetDatabasePath(file);
    if (const HRESULT hr = WriteSignOnRecord(); hr != 0)
        return hr;
    RebuildUsers();
    if (const HRESULT hr = CreateUserSettings(); hr != 0)
        return hr;

    CString line;
    line.Format(u"Connected to database %s (%s)%s %s", params.GetConnectionString().GetString(), user.GetString(),
                IsReadOnly() ? u"[R]" : u"", kAccessWord);
    QLOG_LINE(line, 0);
    // Connect succeeds without the statistics and leaves the flag for ReadPendingStatistics. The
    // header's statistics were held back in the version check for the same reason.
    if (m_deferStatistics) {
        m_statisticsPending = true;
        return 0;
    }
    int count = 0;
    return ReadDatabaseStatistics(count);
}

HRESULT CDbManager::ReadPendingStatistics()
{
    // While nothing is attached the call returns 0 and the flag stays set, so a later call can
    // still do the read.
    if (!m_statisticsPending || !GetConnection().IsAttached())
        return 0;
    // Cleared before the reading, so the statistics are tried once per connection even when the
    // read fails.
    m_statisticsPending = false;
    LogHeaderStatistics();
    int count = 0;
    return ReadDatabaseStatistics(count);
}

void CDbManager::MakeProtectedCopy(const CString& password, const CString& copyPath)
{
    // The plain copy is written to copyPath, encrypted into tempPath and deleted, and then the
    // encrypted file takes over the name copyPath. Each failure branch deletes the files made so
    // far. Nothing is returned, so Reconnect goes on whether or not a copy was made.
    const CString tempPath = MakeReconnectTempPath(copyPath);
    if (!CopyFileOwnerOnly(m_databasePath, copyPath)) {
        // Taken at once, since building the strings for the log could change errno.
        const int error = errno;
        QLOG_ERROR_DETAILS(HRESULT_FROM_WIN32(Win32ErrorFromErrno(error)), m_databasePath + u" -> " + copyPath,
                           FormatSystemError(error));
        DeleteIfPresent(copyPath);
        return;
    }
    const CString containerPassword = MakeProtectedContainerPassword(password);
    const HRESULT hr = EncryptFileWithPassword(copyPath.GetString(), tempPath.GetString(), containerPassword.GetString());
    if (FAILED(hr)) {
        DeleteIfPresent(copyPath);
        DeleteIfPresent(tempPath);
        QLOG_ERROR(hr, tempPath);
        return;
    }
    // The unencrypted file goes before the move, so it does not stay behind under this name if the
    // move fails.
    DeleteIfPresent(copyPath);
    if (!MoveFileExW(tempPath.GetString(), copyPath.GetString(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        const DWORD error = GetLastError();
        QLOG_ERROR_DETAILS(HRESULT_FROM_WIN32(error), copyPath, CString());
        DeleteIfPresent(tempPath);
        DeleteIfPresent(copyPath);
    }
}

HRESULT CDbManager::Reconnect(BOOL logIt, BOOL detachFirst, const CString& password, const CString& copyPath)
{
    CString secondName;
    // The caller chooses between two ways. With detachFirst the connection is closed and attached
    // anew; otherwise an existing attachment is replaced by Reattach. The copy is made only in the
    // first case, after the detach, when this connection no longer has the database open, and only
    // if both a password and a path are given.
    if (detachFirst) {
        GetConnection().CancelEvents(FALSE);
        GetConnection().Detach();
        if (!password.IsEmpty() && !copyPath.IsEmpty())
            MakeProtectedCopy(password, copyPath);
    } else if (GetConnection().IsAttached()) {
        // The name is read before the events are cancelled and is given to RegisterEvents after
        // the reattach. In the other cases it stays empty.
        secondName = GetConnection().GetSecondEventName();
        GetConnection().CancelEvents(TRUE);
    }

    CString privateBuild;
    const CString clientVersion = ReadClientLibrary(privateBuild);
    int serviceVersion = 0;
    CString serverVersion, implementation, errorText;
    const HRESULT queried =
        QueryServerInfo(m_connection.GetProtocol(), m_connection.GetPort(), m_connection.GetServer(),
                        m_connection.GetUser(), m_connection.GetPassword(), serviceVersion, serverVersion,
                        implementation, errorText);
    // Failures here are logged and returned without a message box, unlike those of Connect.
    if (!IsAnswered(queried))
        return QLOG_ERROR_DETAILS(queried, m_connection.GetServiceManagerString(), errorText);
    if (!ServerMatchesClient(serverVersion, clientVersion))
        return QLOG_ERROR(QRVN_E_MODULE_MISSING, serverVersion + u"," + clientVersion);

    RegisterKeyForAttaching();
    // A lost attachment is replaced (its dead handle stays when that fails); a detached one is made anew.
    const HRESULT attached =
        GetConnection().IsAttached() ? GetConnection().Reattach() : m_connection.Attach(GetConnection());
    if (attached != 0)
        return QLOG_ERROR(GetConnection().GetCode(), GetConnection().GetErrorText());
    if (logIt) {
        CString line;
        line.Format(u"Reconnected to database %s (%s)", m_connection.GetConnectionString().GetString(),
                    m_connection.GetUser().GetString());
        QLOG_LINE(line, 0);
    }
    DWORD decodedVersion = 0;
    // The actual code goes to the log, and the caller gets the integrity code whatever the check
    // returned.
    if (const HRESULT hr = CheckIntegrity(&decodedVersion); hr != 0) {
        QLOG_ERROR(hr, CString());
        return QLOG_ERROR(QRVN_E_DB_INTEGRITY, CString());
    }
    if (!RegisterEvents(secondName, 0, NotifyWindow())) {
        GetConnection().m_hDb = 0;
        return QLOG_ERROR(QRVN_E_EVENTS_NOT_REGISTERED, CString());
    }
    // Without the event connection nothing tells the program what changed while it was away.
    if (!GetConnection().AreEventsEnabled())
        ProcessDatabaseEvents(0, 0);
    return 0;
}

HRESULT CDbManager::Disconnect(BOOL logIt)
{
    // The state is cleared before the test for an attachment, so it is reset even if nothing is
    // attached or the detach fails.
    m_rights = 0;
    m_databasePath.Empty();
    m_connected = 0;
    m_users.RemoveAll();
    // The old parameters are kept for the log line below while the member returns to its default.
    // Reconnect therefore has no usable target until another attach succeeds.
    const ConnectionParams connection = std::exchange(m_connection, ConnectionParams());
    if (!GetConnection().IsAttached())
        return 0;
    if (GetConnection().Detach() != 0) {
        // The code is taken before the status is logged, so the logging cannot affect what is
        // returned.
        const HRESULT hr = GetConnection().GetCode();
        QLOG_DBSTATUS(GetConnection());
        return hr;
    }
    if (logIt)
        QLOG_LINE(u"Disconnected from database " + connection.GetConnectionString(), 0);
    return 0;
}
