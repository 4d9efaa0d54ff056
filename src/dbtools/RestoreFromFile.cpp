/*
 * Carries a restore from the chosen backup file to a replaced database file, cleaning up its
 * temporary files and passwords as it goes. The backup's first bytes decide whether a password
 * loop decrypts it into a copy, and the caller's job then restores that copy or the plain file
 * into a temporary target. Only a successful job leads to the swap into the database path. The
 * password found on the way both tells the job to encrypt and goes back to the caller.
 */
#include "dbtools/RestoreFromFile.h"

#include "core/crypto/EncryptedContainer.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ProgramFolders.h"
#include "core/text/CStringTable.h"
#include "core/text/StringConversions.h"
#include "core/windowing/MessageBoxes.h"
#include "db/CryptKey.h"
#include "db/ProtectedDatabaseCopy.h"
#include "dbtools/RestoreDatabase.h"
#include "dbtools/TemporaryFiles.h"
#include "platform/files/FileMove.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kBackupHeadSize = 7;
// The start of a container's header that tells it from an engine backup: the magic and its letter.
constexpr char kContainerStart[] = "VLENC";
constexpr UINT kWrongPasswordString = 61557;



// The caller goes on only with Done; the other two differ in that Failed has already shown its
// message.
enum class Decryption { Done, Cancelled, Failed };

// Asks for the password until it opens the container or the user gives up; on success backupFile
// names the decrypted copy and password holds the backup's password.
Decryption DecryptProtectedBackup(const CString& container, const CString& decrypted,
                                  const BackupPasswordPrompt& askPassword, CString& password)
{
    for (;;) {
        // An empty prompt function counts as a cancelled prompt, since calling it would throw.
        if (!askPassword || !askPassword(password)) {
            QLOG_LINE(u"The password of the protected backup was not given", 2);
            return Decryption::Cancelled;
        }
        // The container opens with a text derived from the password, not with the password itself.
        // The derived text is wiped after each attempt, while the password is kept because the
        // restored database needs it.
        CString containerPassword = MakeProtectedContainerPassword(password);
        const HRESULT hr = DecryptFileWithPassword(container, decrypted, containerPassword);
        WipeText(containerPassword);
        if (hr == 0)
            return Decryption::Done;
        // Removed before the next attempt or the return, so no partial output is left behind a
        // failed decryption.
        DeleteFileIfPresent(decrypted);
        // Only a wrong password asks again; any other failure would recur with every password, so
        // it ends the loop.
        if (hr == QRVN_E_WRONG_CONTAINER_PASSWORD) {
            WarningMessageBoxRes(kWrongPasswordString);
            continue;
        }
        // Nothing to restore from: going on would hand the service a file that does not exist.
        QLOG_ERROR(hr, container);
        WipeText(password);
        WarningMessageBox(u"Unable to decrypt backup file.");
        return Decryption::Failed;
    }
}

} // namespace

bool IsProtectedBackupFile(const CString& backupFile, bool& fileRead)
{
    fileRead = false;
    FILE* file = std::fopen(WideToUtf8(backupFile.GetString()).GetString(), "rb");
    if (file == nullptr)
        return false;
    // Set before reading, so a file that opens but is too short still counts as read: one of 3
    // bytes is logged and goes on as a plain backup.
    fileRead = true;
    char head[kBackupHeadSize] = {};
    const size_t count = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (count < sizeof head) {
        CString text;
        text.Format(u"The backup file holds %d bytes: %s", int(count), backupFile.GetString());
        QLOG_ERROR(QRVN_E_INVALID_DATA, text);
        return false;
    }
    // The size includes the terminating null, hence the minus one: five letters are compared, and
    // the last two of the 7 bytes read are not.
    return std::memcmp(head, kContainerStart, sizeof kContainerStart - 1) == 0;
}

HRESULT ReplaceDatabaseFile(const CString& restoredFile, const CString& databasePath, CString& previousFile)
{
    previousFile.Empty();
    CString parked;
    // Without a file at the database path, parked stays empty, and so does previousFile.
    if (FileExists(databasePath)) {
        parked = CreateTempFileName(CString());
        if (parked.IsEmpty())
            return QLOG_ERROR(E_UNEXPECTED, u"No temporary name for the previous database");
    }
    if (const DWORD error = SwapFileIntoPlace(restoredFile, databasePath, parked); error != 0) {
        DeleteFileIfPresent(parked);
        return HRESULT(error);
    }
    if (!parked.IsEmpty())
        QLOG_LINE(u"The previous database is kept as " + parked, 0);
    previousFile = parked;
    return 0;
}

int RunRestoreFromFile(const CString& backupFile, const CString& databasePath, const BackupPasswordPrompt& askPassword,
                       const RestoreJobRunner& runJob, CString& restoredPassword)
{
    // Cleared first, so the early returns cannot leave a password from a former run with the
    // caller.
    restoredPassword.Empty();
    const CString restoreTarget = CreateTempFileName(CString());
    if (restoreTarget.IsEmpty()) {
        ShowWarningCodeMessage(QLOG_ERROR(E_UNEXPECTED, u"No temporary name for the restore target"));
        return 0;
    }
    // The restore job refuses a target that exists, so only the name may remain.
    DeleteFileIfPresent(restoreTarget);

    bool fileRead = false;
    const bool isProtected = IsProtectedBackupFile(backupFile, fileRead);
    // Tested before isProtected is used, because a file that cannot be opened also gives false
    // there and would pass for a plain backup.
    if (!fileRead) {
        QLOG_ERROR(HRESULT(GetLastError()), backupFile);
        WarningMessageBox(u"Unable to open backup file.");
        return 0;
    }
    CString backupOfRun = backupFile;
    CString decrypted;
    if (isProtected) {
        decrypted = MakeSiblingFileName(restoreTarget);
        CString password;
        if (DecryptProtectedBackup(backupFile, decrypted, askPassword, password) != Decryption::Done)
            return 0;
        backupOfRun = decrypted;
        restoredPassword = password;
        WipeText(password);
    }

    QLOG_LINE(u"Restore begin", 0);
    const HRESULT hr = runJob(backupOfRun, databasePath, restoreTarget, restoredPassword);
    QLOG_LINE(u"Restore end", 0);
    // Done before the result is looked at, so the decrypted copy goes after success and failure
    // alike.
    DeleteFileIfPresent(decrypted);
    if (hr != 0) {
        WipeText(restoredPassword);
        DeleteFileIfPresent(restoreTarget);
        // With this code the job has already told the user; other codes were only logged and need
        // the message here.
        if (hr != QRVN_E_DB_ERROR_SHOWN)
            ErrorMessageBoxWithLogs(u"Unable to restore database.");
        return 0;
    }

    CString previousFile;
    if (const HRESULT moved = ReplaceDatabaseFile(restoreTarget, databasePath, previousFile); moved != 0) {
        WipeText(restoredPassword);
        DeleteFileIfPresent(restoreTarget);
        ShowWarningCodeMessage(moved);
        return 0;
    }
    // RestoreDatabase clears the callback of the thread it ran on; runJob may use another thread,
    // so this one is cleared as well.
    if (!restoredPassword.IsEmpty())
        RegisterCryptKeyCallback(nullptr, nullptr);
    QLOG_LINE(u"Restore successfully completed. " + backupOfRun + u" to " + databasePath, 0);
    return 1;
}
