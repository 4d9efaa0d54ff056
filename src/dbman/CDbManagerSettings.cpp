// The user's settings rows and the small one-call reads of CDbManager, each in a transaction of its
// own.

#include "dbman/CDbManager.h"

#include "items/CCategoryObj.h"
#include "platform/files/CFile.h"
#include "procs/DbScriptsBase.h"
#include "procs/DbScriptsSyncResult.h"
#include "procs/UserSettingsRows.h"

namespace {

// The device type of the program's own synchronization result.
constexpr int kSyncResultDeviceType = 0;

} // namespace

HRESULT CDbManager::CreateUserSettings()
{
    return RunInTransaction(
        TransactionMode::WriteWait, [&](CDbTransaction& tr) { DbExec_I_SETTINGSU(&m_db, &tr); }, __FILE__, __LINE__);
}

HRESULT CDbManager::LoadNotificationOptions()
{
    return RunInTransaction(
        TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            DWORD options = kNotifyOptionsWithoutSetting;
            ReadNotifySetting(&m_db, &tr, options);
            m_notifyOptions = options;
        },
        __FILE__, __LINE__);
}

HRESULT CDbManager::LoadPrintSettings(CFile& file)
{
    HRESULT found = 0;
    const HRESULT hr = RunInTransaction(
        TransactionMode::ReadNoWait, [&](CDbTransaction& tr) { found = ReadPrintSettings(&m_db, &tr, file); },
        __FILE__, __LINE__);
    return hr != 0 ? hr : found;
}

HRESULT CDbManager::SaveUserSettings(CFile& file)
{
    return RunInTransaction(
        TransactionMode::WriteWait, [&](CDbTransaction& tr) { DbExec_U_SETTINGSU(&m_db, &tr, file); }, __FILE__,
        __LINE__);
}

HRESULT CDbManager::LoadCategory(CCategoryObj& category)
{
    HRESULT found = 0;
    const HRESULT hr = RunInTransaction(
        TransactionMode::ReadNoWait, [&](CDbTransaction& tr) { found = DbExec_G_MCATEGORY(&m_db, &tr, category); },
        __FILE__, __LINE__);
    return hr != 0 ? hr : found;
}

HRESULT CDbManager::GetSyncResult(int& result, FILETIME& lastSyncDevice, FILETIME& lastSyncComputer)
{
    result = 0;
    lastSyncDevice = FILETIME{0, 0};
    lastSyncComputer = FILETIME{0, 0};
    return RunInTransaction(
        TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            DbExec_S_G_RESULT(&m_db, &tr, m_db.GetUser(), kSyncResultDeviceType, result, lastSyncDevice,
                              lastSyncComputer);
        },
        __FILE__, __LINE__);
}
