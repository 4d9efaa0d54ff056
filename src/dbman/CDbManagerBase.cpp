/*
 * Carries out the basic database work of a session over the one connection m_db: reading the
 * server time and schema version, recording the sign-on, loading categories and field
 * descriptions, purging notifications. Methods that return an HRESULT mostly wrap their statements
 * in RunDbTransaction and hand results out through captured references. Methods that take a
 * transaction instead leave commit and rollback to the caller and report failure by throwing. The
 * version read first waits for the engine and then counts attachments, so that order decides
 * whether an open is refused. The sign-on record also resets the two notification numbers kept in
 * the object.
 */
#include "dbman/CDbManagerBase.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/DbLockRetry.h"
#include "procs/DbCategories.h"
#include "procs/DbChangeLog.h"
#include "procs/DbFieldDescriptions.h"
#include "procs/DbFolders.h"
#include "db/DbOperationBoundary.h"
#include "dbtools/DbScriptsAdmin.h"
#include "procs/DbScriptsBase.h"
#include "procs/DbScriptsItemSave.h"
#include "platform/base/Exceptions.h"
#include "core/dates/FileTimes.h"
#include "db/LogDbStatus.h"
#include "dbtools/SupportDatabaseAdmin.h"
#include "platform/base/SystemInfo.h"
#include "db/UserConnInfo.h"
#include "items/CBaseObj.h"
#include "items/CCategoryObj.h"
#include "items/CItemChangeRecord.h"
#include "items/ItemFlags.h"

#include <algorithm>
#include <new>

namespace {

// Used as the lower bound of the days clamp, so a purge rule never has fewer days than this.
constexpr int kDaysPerPurgeStep = 1;
constexpr int kSignOnLogKind = 2000;
constexpr int kSignOnNotificationKind = 1000;
constexpr char kSignOnAction = 'L';
// A NetBIOS computer name has at most 15 characters; the sixteenth place is for the terminator.
constexpr DWORD kComputerNameBufferLength = 16;
// How long an open waits for the engine to finish encrypting or decrypting the file (its thread counts as
// another user's attachment meanwhile), and how often it looks.
constexpr ULONGLONG kEngineTaskWaitMs = 30000;
constexpr DWORD kEngineTaskPollMs = 100;

// A failure is logged and gives an empty string, so a missing name does not stop the sign-on
// record.
CString ReadComputerName()
{
    char16_t buffer[kComputerNameBufferLength] = {};
    DWORD size = kComputerNameBufferLength;
    if (!GetComputerNameW(buffer, &size)) {
        QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), u"GetComputerName");
        return CString();
    }
    // On success size has changed from the buffer's capacity to the name's length without the
    // terminator.
    return CString(buffer, int(size));
}

} // namespace

// With 0x0D1E the low byte 0x1E gives 30 days, bit 9 is clear and bit 10 is set: public
// notifications stay and other users' are purged. A low byte of 0 becomes 1 day, and 0xFF (255)
// becomes 30.
NotificationPurgeRule GetNotificationPurgeRule(DWORD options)
{
    NotificationPurgeRule rule;
    rule.days = std::clamp(int(options & kNotifyDaysMask), kDaysPerPurgeStep, kNotifyMaxDays);
    rule.includePublic = (options & kNotifyPurgePublic) != 0;
    rule.includeOthers = (options & kNotifyPurgeOthers) != 0;
    return rule;
}

bool IsAdministratorRights(DWORD rights, const CString& userName)
{
    return (rights & kDbRightsAdministrator) != 0 || userName == u"SYSDBA";
}

bool IsReadOnlyRights(DWORD rights) { return (rights & kDbRightsReadOnly) != 0; }

CDbManagerBase::CDbManagerBase() = default;

CDbManagerBase::~CDbManagerBase() = default;

HRESULT CDbManagerBase::Connect(const CString&, const CString&, const CString&, const CString&, const CString&,
                                const CString&, int, HRESULT*, BOOL)
{
    return QRVN_E_NOT_IMPLEMENTED;
}

HRESULT CDbManagerBase::Reconnect(BOOL, BOOL, const CString&, const CString&) { return QRVN_E_NOT_IMPLEMENTED; }

HRESULT CDbManagerBase::Disconnect(BOOL) { return QRVN_E_NOT_IMPLEMENTED; }

HRESULT CDbManagerBase::CheckIntegrity(DWORD*) { return QRVN_E_NOT_IMPLEMENTED; }

// Leaves the version output untouched, so a caller must not read it as a result unless a derived
// manager fills it.
void CDbManagerBase::CheckDatabaseVersion(const CString&, const CString&, const FILETIME&, DWORD*) {}

// Unlike the wrapped operations, this leaves the transaction open in the caller's object; the
// caller has to commit it.
HRESULT CDbManagerBase::StartTransaction(CDbTransaction& tr, unsigned short blockLength, const char* block)
{
    return tr.Start(m_db.GetHandlePtr(), blockLength, block);
}

HRESULT CDbManagerBase::GetServerTime(COleDateTime& serverTime)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            FILETIME now{};
            DbExec_G_TIMESTAMP(&m_db, &tr, now);
            serverTime = FileTimeToDateTime(now);
        },
        __FILE__, __LINE__);
}

HRESULT CDbManagerBase::ReadDatabaseStatistics(int& count)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait, [&](CDbTransaction& tr) { DbExec_G_DBSTAT(&m_db, &tr, count); },
        __FILE__, __LINE__);
}

// The days are used as given, with no clamp here: 0 would put the cut-off at the server's present
// time. The caller must bring them into range first, as GetNotificationPurgeRule does.
void CDbManagerBase::PurgeNotifications(CDbTransaction* tr, int days, bool includePublic, bool includeOthers,
                                        int& count)
{
    FILETIME now{};
    DbExec_G_TIMESTAMP(&m_db, tr, now);
    // Counted from the server's clock, so a wrong clock on this computer does not shift the purge.
    // With 30 days, 31 March 10:00 gives 1 March 10:00.
    const COleDateTime cutOff = FileTimeToDateTime(now) - COleDateTimeSpan(days, 0, 0, 0);
    CSQLDataSetter parameters;
    parameters.AddDateTime(COLID_DT_MODIFIED, cutOff);
    parameters.AddLong(COLID_GET_PUBLIC, includePublic ? 1 : 0);
    parameters.AddLong(COLID_GET_OTHER, includeOthers ? 1 : 0);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_NUM);
    DbExecOneRow(&m_db, tr, "D_NOTIFICATIONSPAST", &parameters, row, QDB_SITE);
    count = row.GetLong(COLID_NUM);
}

// Returns nothing to tell a finished task from a timeout or a failed look; the attachment count in
// ReadDatabaseVersion decides afterwards.
void CDbManagerBase::WaitForEngineTasks()
{
    const ULONGLONG until = GetTickCount64() + kEngineTaskWaitMs;
    for (;;) {
        bool crypting = false;
        // Each look in a transaction of its own: the monitoring tables hold still within one.
        const HRESULT hr = RunDbTransaction(
            GetConnection(), TransactionMode::ReadNoWait,
            [&](CDbTransaction& tr) { crypting = DbIsEngineCrypting(&m_db, &tr); }, __FILE__, __LINE__);
        if (hr != 0 || !crypting)
            return;
        // Tested after the look, so the state is read at least once and once more after the last
        // sleep.
        if (GetTickCount64() >= until) {
            QLOG_LINE(u"The engine is still encrypting or decrypting the database", 0);
            return;
        }
        DbSleep(kEngineTaskPollMs);
    }
}

void CDbManagerBase::LogHeaderStatistics()
{
    int shutDown = 0;
    GetDatabaseShutdownState(m_db.GetProtocol(), m_db.GetServer(), m_db.GetPort(), m_db.GetFile(), m_db.GetUser(),
                             m_db.GetPassword(), shutDown);
}

HRESULT CDbManagerBase::ReadDatabaseVersion(DWORD& version, bool refuseOtherUsers, bool logHeader)
{
    version = 0;
    // Kept outside the lambda because a refusal leaves it by a normal return, which
    // RunDbTransaction reports as success.
    HRESULT refused = 0;
    if (refuseOtherUsers)
        WaitForEngineTasks();
    const HRESULT hr = RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            CUserConnInfoArray attachments;
            DbListAttachments(&m_db, &tr, attachments);
            // This session's own attachment is in the list, so a count of 1 passes and 2 is
            // refused.
            if (refuseOtherUsers && attachments.GetSize() > 1) {
                refused = QLOG_ERROR(QRVN_E_DB_IN_USE, CString());
                return;
            }
            QLOG_LINE(u"open", 0);
            // Only logged: the header statistics show the state of the file next to the version.
            if (logHeader)
                LogHeaderStatistics();
            int stored = 0;
            DbExec_G_VERSION(&m_db, &tr, stored);
            version = DWORD(stored);
        },
        __FILE__, __LINE__);
    // A failure of the transaction itself takes precedence over the refusal.
    return hr != 0 ? hr : refused;
}

HRESULT CDbManagerBase::WriteSignOnRecord() { return WriteSignOnRecordAs(ReadComputerName()); }

HRESULT CDbManagerBase::WriteSignOnRecordAs(const CString& computerName)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteNoWait,
        [&](CDbTransaction& tr) {
            // Both rows get the same number. It turns negative once the computer has run for about
            // 24.9 days (2^31 ms) and starts again at 0 after about 49.7, so it gives no order in
            // time.
            const int number = int(uint32_t(GetTickCount64()));
            const COleDateTime now = COleDateTime::GetCurrentTime();
            DbExec_I_LOG2(&m_db, &tr, number, kSignOnLogKind, nullptr, kSignOnAction, computerName);
            DbExec_I_NOTIFICATION(&m_db, &tr, number, kSignOnNotificationKind, &now, m_db.GetUser(), 0,
                                  kSignOnAction, computerName);
            // If the read below throws, both stay 0: the rollback does not restore members of this
            // object.
            m_ownLastNumber = 0;
            m_secondLastNumber = 0;
            // Read after the insert and in the same transaction, so the sign-on notification just
            // written is already visible to it.
            const int newest = DbExec_G_NOTIFICATIONS(&m_db, &tr);
            m_ownLastNumber = newest;
            m_secondLastNumber = newest;
        },
        __FILE__, __LINE__);
}

HRESULT CDbManagerBase::LoadCategories(CCategoryMan& categories, const CString& user)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { DbExec_E_MCATEGORIES(&m_db, &tr, categories, user); }, __FILE__, __LINE__,
        QRVN_E_UNEXPECTED_EXCEPTION);
}

HRESULT CDbManagerBase::SortCategories(int itemKind)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteNoWait,
        [&](CDbTransaction& tr) { DbExec_ST_MCATEGORIES(&m_db, &tr, itemKind); }, __FILE__, __LINE__,
        QRVN_E_UNEXPECTED_EXCEPTION);
}

HRESULT CDbManagerBase::LoadCustomFieldDescriptions(CCustomColumnMan& columns)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { DbExec_E_FIELDDESC(&m_db, &tr, columns); }, __FILE__, __LINE__,
        QRVN_E_UNEXPECTED_EXCEPTION);
}

void CDbManagerBase::ApplyItemUserRules(CBaseObj& item, int changeFlags, HRESULT refusal)
{
    constexpr DWORD kChangeOwnerTakesOver = 0x8 | changemask::kChangeReminder;
    // Copied before a new item's empty user is filled in, because the last rule tests the user the
    // item came with.
    const CString entryUser = item.GetCurrentUser();
    const bool sharedWithAll = item.GetSharing() == itemaccess::kSharingAllUsers;
    if (item.GetUid() == 0) {
        // The current user is settled first, since an empty owner is taken from it, and the owner
        // is then added to the users.
        if (item.GetCurrentUser().IsEmpty())
            item.SetCurrentUser(m_db.GetUser());
        if (item.GetUserOwner().IsEmpty())
            item.SetUserOwner(item.GetCurrentUser());
        if (!sharedWithAll)
            item.AddUser(item.GetUserOwner());
    } else if (!sharedWithAll) {
        const CString& required = item.GetUserOwner().IsEmpty() ? entryUser : item.GetUserOwner();
        if (!item.HasUser(required))
            QDB_THROW_CODE(refusal, required);
    }
    // With current user A, owner B and users {B}, change flags 0x8 make B the current user; flags
    // 0 leave A. A stored item without an owner cannot get an empty user here, because the check
    // above has already required its current user to be listed.
    if (!sharedWithAll && !item.HasUser(entryUser) && (DWORD(changeFlags) & kChangeOwnerTakesOver))
        item.SetCurrentUser(item.GetUserOwner());
}

void CDbManagerBase::SaveCategoryIn(CDbTransaction& tr, CCategoryObj& category, int secondId)
{
    // The lock keeps another user's save of the same category out until this one is committed.
    const int lockedUid = int(category.m_uid);
    // A new category has no uid to lock by and skips both lock calls. If the save throws, the
    // unlock is not reached and the lock is undone by the caller's rollback, so the caller must
    // not commit after an exception.
    if (lockedUid != 0)
        DbExec_I_LOCK_CATEGORY(&m_db, &tr, lockedUid);
    DbExec_IU_MCATEGORY(&m_db, &tr, category, secondId);
    if (lockedUid != 0)
        DbExec_D_LOCK(&m_db, &tr, lockedUid);
}

void CDbManagerBase::CreateFolderWithSettings(CDbTransaction* tr, int parentUid, CDbTreeFolderElem& folder)
{
    DbExec_I_FOLDER(&m_db, tr, parentUid, folder, false);
    // Has to follow I_FOLDER, which writes the new uid into the element. If this call throws, the
    // created folder disappears only with the caller's rollback, while the element keeps the uid
    // and name it was given.
    DbExec_IU_FOLDERU(&m_db, tr, folder);
}
