/*
 * Runs the database side of one synchronization: it opens a session, proves the schema fits, marks
 * the session and later stores the outcome. SetCryptKey has to come before Connect when the
 * database needs a key, because the attach asks for it. Work after that goes through
 * RunDbTransaction, mostly one transaction per call, while DeleteItem joins its caller's. The
 * change flags gather in the object during the run and are read when SaveSyncResult builds its
 * record, so that call belongs at the end.
 */
#include "sync/CDbManagerSync.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "db/ConnectionStrings.h"
#include "db/DbCallFrame.h"
#include "db/DbOperationBoundary.h"
#include "db/LogDbStatus.h"
#include "online/DbSyncAccount.h"
#include "platform/dates/Clock.h"
#include "items/CEventObj.h"
#include "procs/DbCategories.h"
#include "procs/DbEventWriters.h"
#include "procs/DbScriptsItemSave.h"
#include "procs/DbScriptsSyncResult.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/DbSyncResult.h"
#include "sync/SyncLog.h"

namespace {

// Attach answers the client library gives while the key is being asked for; the attach reports them.
constexpr int kStatusCryptKeyText = 335544382;
constexpr int kStatusCryptPlugin = 335545108;
// The connection character set: the program's sessions speak UTF-8 too.
constexpr const char16_t* kCharacterSet = u"UTF8";

// The "#" flag of printf adds no "0x" to a zero, which would come out as ten plain zeros, so zero
// is written out by hand. 0x04000013 gives "0x04000013".
CString Hex(DWORD value)
{
    CString text;
    text.Format(u"%#010x", value);
    return value == 0 ? CString(u"0x00000000") : text;
}

} // namespace

CDbManagerSync::CDbManagerSync(const CString& user, int currentFolder)
    : m_currentFolder(currentFolder), m_user(user), m_modifier(u"#" + user)
{
}

// The order matters: the session ends first, then the registration that points at m_key is
// withdrawn, and only then is the key cleared.
CDbManagerSync::~CDbManagerSync()
{
    Disconnect(FALSE);
    RegisterCryptKeyCallback(nullptr, nullptr);
    m_key.Clear();
}

// Registration goes ahead even when no key was made, with m_key cleared, so a key from an earlier
// call does not linger. A key that could not be made outranks the registration's status in the
// answer.
HRESULT CDbManagerSync::SetCryptKey(const CString& password)
{
    bool made = true;
    if (password.IsEmpty()) {
        m_key.Clear();
    } else if (!m_key.SetPassword(password)) {
        m_key.Clear();
        made = false;
    }
    DbStatusVector status = {};
    // The address of the member is handed over, so this object must outlive the registration; the
    // destructor withdraws it.
    const HRESULT registered = HRESULT(RegisterCryptKeyCallback(status, &m_key));
    SYNC_LOG_ERROR(registered, CString());
    GetConnection().SetCryptKeyCallback(m_key.GetCallbackInterface());
    if (!made)
        return SYNC_LOG_ERROR(syncdb::kKeyNotMade, CString());
    return registered;
}

HRESULT CDbManagerSync::Connect(const CString& server, const CString& file, const CString& user,
                                const CString& password, const CString& role, const CString&, int,
                                HRESULT* lastError, BOOL)
{
    // Without a module object the attach falls back to protocol 4 and port 16040.
    CWorkerSyncDllApp* module = GetSyncModule();
    const int protocol = module ? module->Options().m_connectionProtocol : 4;
    const int port = module ? module->Options().m_serverPort : 16040;
    if (lastError)
        *lastError = 0;
    SYNC_LOG_LINE(server, 0);

    // Both codes are tolerated for this one attach and withdrawn straight after it, so later
    // statements on the connection do not run with them tolerated.
    GetConnection().TolerateCode(kStatusCryptKeyText);
    GetConnection().TolerateCode(kStatusCryptPlugin);
    GetConnection().Attach(GetConnection().m_status, protocol, port, server, file, user, password, role, kCharacterSet);
    GetConnection().UntolerateCode(kStatusCryptKeyText);
    GetConnection().UntolerateCode(kStatusCryptPlugin);
    if (const HRESULT hr = GetConnection().GetCode(); hr != 0) {
        // lastError receives attach failures only; a wrong version or a failed S_S_MODE shows in
        // the return value alone.
        if (lastError)
            *lastError = hr;
        CString message;
        message.Format(u"Failed to connect to database %s (%s) %s",
                       BuildConnectionString(protocol, port, server, file).GetString(), user.GetString(),
                       kCharacterSet);
        return SYNC_LOG_ERROR(hr, GetConnection().GetErrorTextLine() + u" " + message);
    }
    // CheckVersion has logged its own failure, so it is returned as it is. A failure here or in
    // the next step leaves the session attached until Disconnect.
    if (const HRESULT hr = CheckVersion(); hr != 0)
        return hr;
    if (const HRESULT hr = SetSyncMode(); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    SYNC_LOG_LINE(u"Local time:  " + COleDateTime::GetCurrentTime().Format(u"%c %z"), 0);
    SetDatabasePath(file);
    CString connected;
    connected.Format(u"Connected to database %s (%s)%s %s",
                     BuildConnectionString(protocol, port, server, file).GetString(), user.GetString(),
                     IsReadOnly() ? u"[R]" : u"", kCharacterSet);
    SYNC_LOG_LINE(connected, 0);
    return 0;
}

HRESULT CDbManagerSync::CheckVersion()
{
    DWORD version = 0;
    if (const HRESULT hr = ReadDatabaseVersion(version, false); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    SYNC_LOG_LINE(Hex(version), 0);
    // Only an exact match passes: 0x04000012 is answered as older, 0x04000014 as newer.
    if (version == syncdb::kSchemaVersion)
        return 0;
    SYNC_LOG_LINE(Hex(syncdb::kSchemaVersion), 0);
    return SYNC_LOG_ERROR(version < syncdb::kSchemaVersion ? QRVN_E_DB_VERSION_OLDER : QRVN_E_DB_VERSION_NEWER,
                          u"Incompatible version of database.");
}

HRESULT CDbManagerSync::Disconnect(BOOL)
{
    // Path and connected state are reset before the attachment is looked at, so they are cleared
    // even when nothing is attached or the detach fails.
    SetDatabasePath(CString());
    SetConnected(0);
    if (!GetConnection().IsAttached())
        return 0;
    if (const HRESULT hr = GetConnection().Detach(); hr != 0)
        return SYNC_LOG_ERROR(hr, GetConnection().GetErrorTextLine());
    return 0;
}

HRESULT CDbManagerSync::CheckIntegrity(DWORD*) { return QRVN_E_NOT_IMPLEMENTED; }

HRESULT CDbManagerSync::DeleteItem(CDbTransaction* tr, int uid, int kind)
{
    int deletedFlag = 0;
    // Outside the try on purpose: when the lock is not granted the exception goes to the caller,
    // and there is no lock to release.
    DbExec_I_LOCK(&GetConnection(), tr, uid, kind, COleDateTime(), FALSE, TRUE, deletedFlag, nullptr);
    HRESULT refused = 0;
    try {
        DbExec_X_ITEM(&GetConnection(), tr, uid);
    } catch (CDbStatus* status) {
        // The status is thrown as a pointer and owned by whoever catches it, so its code and text
        // are read before the delete.
        refused = status->GetCode();
        SYNC_LOG_ERROR(refused, status->GetErrorTextLine());
        delete status;
    }
    // Reached after a refusal as well as after a removal, so a refused item does not stay locked.
    DbExec_D_LOCK(&GetConnection(), tr, uid);
    return refused;
}

HRESULT CDbManagerSync::SetSyncMode()
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteNoWait,
        [&](CDbTransaction& tr) { DbExec_S_S_MODE(&GetConnection(), &tr, 1); }, __FILE__, __LINE__);
}

HRESULT CDbManagerSync::GetSyncResult(int deviceType, int& result, FILETIME& lastSync, FILETIME& lastSyncLocal)
{
    // Cleared first, so a failed read leaves zeros and not the caller's old values.
    result = 0;
    lastSync = FILETIME{0, 0};
    lastSyncLocal = FILETIME{0, 0};
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            DbExec_S_G_RESULT(&GetConnection(), &tr, m_user, deviceType, result, lastSync, lastSyncLocal);
        },
        __FILE__, __LINE__);
}

// The field, category and folder bits come from the object and cover everything since it was
// built; the others come from the record. A manual run with local changes and changed categories
// gives 0x1 + 0x10000 + 0x1000000 = 0x1010001.
int64_t CDbManagerSync::FlagsOf(const SyncResultRecord& record) const
{
    int64_t flags = 0;
    if (record.localChanges != 0)
        flags |= 0x1;
    if (m_fieldsChanged)
        flags |= 0x1000;
    if (m_categoriesChanged)
        flags |= 0x10000;
    if (m_foldersChanged)
        flags |= 0x100000;
    if (record.mode == 1)
        flags |= 0x1000000;
    if (record.mode == 2)
        flags |= 0x2000000;
    if (record.kind == 2)
        flags |= 0x10000000;
    return flags;
}

HRESULT CDbManagerSync::SaveSyncResult(const SyncResultRecord& record)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteNoWait,
        [&](CDbTransaction& tr) {
            DbExec_S_U_RESULT(&GetConnection(), &tr, m_user, record.deviceType, record.result, record.time, m_modifier,
                              FlagsOf(record));
        },
        __FILE__, __LINE__);
}

HRESULT CDbManagerSync::SaveMasterCategory(CCategoryObj& category)
{
    // Another writer's new category holds the next order numbers until it commits: the insert waits
    // for it and numbers past it, as every other category save does.
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_IU_MCATEGORY(&GetConnection(), &tr, category, 0); }, __FILE__, __LINE__);
}
