// The two database steps of a connect that belong to the session rather than to the connection: the
// version of the opened database (refused while another user has it open) and the sign-on record
// that tells other programs of the same user who connected.

#include "CDbManager.h"

#include "CLogMan.h"
#include "COleDateTime.h"
#include "DbChangeLog.h"
#include "DbScriptsAdmin.h"
#include "DbScriptsBase.h"
#include "SystemInfo.h"
#include "UserConnInfo.h"

namespace {

constexpr HRESULT kDbInUse = static_cast<HRESULT>(0x800405D7); // "Unable to open the database because it is already in use."
constexpr int kSignOnLogKind = 2000;
constexpr int kSignOnNotificationKind = 1000;
constexpr int kComputerNameLength = 16;

CString ReadComputerName()
{
    char16_t buffer[kComputerNameLength] = {};
    DWORD size = kComputerNameLength;
    if (!GetComputerNameW(buffer, &size)) {
        QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), u"GetComputerName");
        return CString();
    }
    return CString(buffer, int(size));
}

} // namespace

HRESULT CDbManager::ReadOpenedDatabaseVersion(int& version)
{
    version = 0;
    HRESULT refused = 0;
    const HRESULT hr = RunInTransaction(
        TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            CUserConnInfoArray attachments;
            DbListAttachments(&m_db, &tr, attachments);
            if (attachments.GetSize() > 1) {
                refused = QLOG_ERROR(kDbInUse, CString());
                return;
            }
            QLOG_LINE(u"open", 0);
            DbExec_G_VERSION(&m_db, &tr, version);
        },
        __FILE__, __LINE__);
    return hr != 0 ? hr : refused;
}

HRESULT CDbManager::SignOn()
{
    return RunInTransaction(
        TransactionMode::WriteNoWait,
        [&](CDbTransaction& tr) {
            const CString computer = ReadComputerName();
            const int number = int(uint32_t(GetTickCount64()));
            const COleDateTime now = COleDateTime::GetCurrentTime();
            DbExec_I_LOG2(&m_db, &tr, number, kSignOnLogKind, nullptr, 'L', computer);
            DbExec_I_NOTIFICATION(&m_db, &tr, number, kSignOnNotificationKind, &now, m_db.GetUser(), 0, 'L', computer);
            m_ownLastNumber = 0;
            m_secondLastNumber = 0;
            const int newest = DbExec_G_NOTIFICATIONS(&m_db, &tr);
            m_ownLastNumber = newest;
            m_secondLastNumber = newest;
        },
        __FILE__, __LINE__);
}
