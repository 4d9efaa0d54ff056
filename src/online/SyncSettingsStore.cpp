/*
 * Loads and saves the Google account and loads its folder settings, keeping the account's two
 * tokens sealed in the stored record and clear in memory. ReadAccountRecord and WriteAccountRecord
 * do the opening and sealing; the device functions move that record to and from its database row.
 * LoadSyncSettings reads the device first, because its row number selects the folders and contact
 * categories. SaveSyncAccount stores the device, or deletes it when the account has no e-mail
 * address.
 */
#include "online/SyncSettingsStore.h"

#include "core/crypto/SecretTexts.h"
#include "core/log/CLogMan.h"
#include "core/paths/SyncSupport.h"
#include "db/DbOperationBoundary.h"
#include "db/LogDbStatus.h"
#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleFoldersStorage.h"
#include "online/CSyncDeviceRecord.h"
#include "online/DbSyncAccount.h"
#include "online/DbSyncFolders.h"
#include "online/GoogleAccountBlob.h"
#include "platform/files/CMemFile.h"

namespace {

constexpr UINT kRecordGrowth = 32 * 1024;

// Opens one token in place; false when it was sealed and could not be opened (it is then empty).
bool OpenToken(CString& token)
{
    CString clear;
    const bool opened = OpenSecretText(token, clear);
    token = clear;
    return opened;
}

// On failure the token still holds its clear text, so the caller must not write it.
bool SealToken(CString& token)
{
    CString sealed;
    if (!SealSecretText(token, sealed))
        return false;
    token = sealed;
    return true;
}

} // namespace

// True means the record was readable, even if a token could not be opened; lostTokens, which may
// be null, reports that case. An unreadable record leaves the account cleared.
bool ReadAccountRecord(CMemFile& file, CGoogleAccountInfo& account, bool* lostTokens)
{
    if (lostTokens)
        *lostTokens = false;
    if (!ReadGoogleAccountInfo(file, account)) {
        account.Clear();
        return false;
    }
    // Both tokens are opened before the results are combined: a short-circuited test would leave
    // the second one sealed when the first fails.
    const bool accessOpened = OpenToken(account.m_accessToken);
    const bool refreshOpened = OpenToken(account.m_refreshToken);
    if (lostTokens)
        *lostTokens = !accessOpened || !refreshOpened;
    return true;
}

bool WriteAccountRecord(CFile& file, const CGoogleAccountInfo& account)
{
    // Sealing works on a copy, so the caller's account keeps its usable tokens.
    CGoogleAccountInfo sealed = account;
    if (!SealToken(sealed.m_accessToken) || !SealToken(sealed.m_refreshToken)) {
        QLOG_ERROR(syncsettings::kRecordNotWritten, CString(u"The account's tokens cannot be sealed"));
        return false;
    }
    return WriteGoogleAccountInfo(file, sealed) != FALSE;
}

void LoadAccountDevice(CDbDataBase* db, CDbTransaction* tr, CGoogleAccountInfo& account)
{
    CSyncDeviceRecordStorage devices;
    DbExec_S_DEVICE(db, tr, devices);
    for (CSyncDeviceRecord* device : devices) {
        if (device == nullptr || device->m_deviceType != syncdevice::kGoogle)
            continue;
        // Only the first Google device counts. One without data leaves the account untouched.
        if (device->m_data.GetLength() != 0) {
            ReadAccountRecord(device->m_data, account);
            // Set after the read, which clears the account on failure, so the row number is in
            // place even when the record is unreadable.
            account.m_deviceRow = device->m_uid;
        }
        return;
    }
}

void SaveAccountDevice(CDbDataBase* db, CDbTransaction* tr, const CString& user, CGoogleAccountInfo& account)
{
    const CString deviceId = BuildSyncDeviceId(account.m_email);
    CMemFile file(kRecordGrowth);
    // Throwing here skips the update, so a record that cannot be sealed does not replace the
    // stored one.
    if (!WriteAccountRecord(file, account))
        ThrowDbCode(syncsettings::kRecordNotWritten, u"The account record cannot be written", CString(), __FILE__,
                    __LINE__);
    int uid = 0;
    DbExec_S_U_DEVICE(db, tr, user, syncdevice::kGoogle, account.m_email, deviceId, file, uid);
    account.m_deviceRow = uid;
}

void DeleteAccountDevice(CDbDataBase* db, CDbTransaction* tr, const CString& user, CGoogleAccountInfo& account)
{
    DbExec_S_D_DEVICE(db, tr, user, syncdevice::kGoogle, account.m_deviceRow);
    // Reset only after the delete has returned; an exception from it leaves the account pointing
    // at its row.
    account.m_deviceRow = 0;
}

HRESULT LoadSyncSettings(CDbDataBase* db, CGoogleAccountInfo& account, CGoogleFoldersStorage& folders)
{
    if (db == nullptr || !db->IsAttached())
        return syncsettings::kNotConnected;
    // Emptied only once the database is known to be attached, so kNotConnected leaves the caller's
    // data as it was.
    account.Clear();
    folders.Clear();
    return RunDbTransaction(
        *db, TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            LoadAccountDevice(db, &tr, account);
            DbExec_S_E_FOLDER(db, &tr, account.m_deviceRow, folders);
            // The categories go into the contacts folder, so this follows the folder query and is
            // skipped when there is no such folder.
            if (folders.m_contacts)
                DbExec_S_E_MCATEGORY(db, &tr, account.m_deviceRow, *folders.m_contacts);
        },
        __FILE__, __LINE__);
}

// Also updates the caller's account: its device row becomes the saved row's number, or 0 after a
// delete.
HRESULT SaveSyncAccount(CDbDataBase* db, const CString& user, CGoogleAccountInfo& account)
{
    if (db == nullptr || !db->IsAttached())
        return syncsettings::kNotConnected;
    return RunDbTransaction(
        *db, TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            if (!account.m_email.IsEmpty())
                SaveAccountDevice(db, &tr, user, account);
            else
                DeleteAccountDevice(db, &tr, user, account);
        },
        __FILE__, __LINE__);
}
