#include "CDbManagerBase.h"

#include "ColumnIds.h"
#include "DbCallFrame.h"
#include "DbOperationBoundary.h"
#include "DbScriptsBase.h"
#include "FileTimes.h"
#include "LogDbStatus.h"
#include "ResultCodes.h"

#include <algorithm>

namespace {

constexpr int kDaysPerPurgeStep = 1;

} // namespace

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

void CDbManagerBase::CheckDatabaseVersion(const CString&, const CString&, const FILETIME&, DWORD*) {}

HRESULT CDbManagerBase::RunInTransaction(TransactionMode mode, const std::function<void(CDbTransaction&)>& body,
                                         const char* sourceFile, int sourceLine)
{
    return RunDbOperation(
        [&]() -> HRESULT {
            CDbTransaction tr;
            if (tr.Start(m_db.GetHandlePtr(), mode) != 0)
                ThrowDbStatus(tr, sourceFile, sourceLine);
            body(tr);
            if (tr.Commit() != 0)
                ThrowDbStatus(tr, sourceFile, sourceLine);
            return 0;
        },
        sourceFile, sourceLine);
}

HRESULT CDbManagerBase::StartTransaction(CDbTransaction& tr, unsigned short blockLength, const char* block)
{
    return tr.Start(m_db.GetHandlePtr(), blockLength, block);
}

HRESULT CDbManagerBase::GetServerTime(COleDateTime& serverTime)
{
    return RunInTransaction(
        TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            FILETIME now{};
            DbExec_G_TIMESTAMP(&m_db, &tr, now);
            serverTime = FileTimeToDateTime(now);
        },
        __FILE__, __LINE__);
}

HRESULT CDbManagerBase::ReadDatabaseStatistics(int& count)
{
    return RunInTransaction(
        TransactionMode::ReadNoWait, [&](CDbTransaction& tr) { DbExec_G_DBSTAT(&m_db, &tr, count); }, __FILE__,
        __LINE__);
}

void CDbManagerBase::PurgeNotifications(CDbTransaction* tr, int days, bool includePublic, bool includeOthers,
                                        int& count)
{
    FILETIME now{};
    DbExec_G_TIMESTAMP(&m_db, tr, now);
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
