// The user's settings row of CDbManager: making it, and the notification options and print settings
// kept in it, each in a transaction of its own.

#include "dbman/CDbManager.h"

#include "platform/files/CFile.h"
#include "procs/UserSettingsRows.h"

HRESULT CDbManager::CreateUserSettings()
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_I_SETTINGSU(&GetConnection(), &tr); }, __FILE__, __LINE__);
}

HRESULT CDbManager::LoadNotificationOptions()
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            DWORD options = kNotifyOptionsWithoutSetting;
            ReadNotifySetting(&GetConnection(), &tr, options);
            m_notifyOptions = options;
        },
        __FILE__, __LINE__);
}

HRESULT CDbManager::LoadPrintSettings(CFile& file)
{
    HRESULT found = 0;
    const HRESULT hr = RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { found = ReadPrintSettings(&GetConnection(), &tr, file); }, __FILE__, __LINE__);
    return hr != 0 ? hr : found;
}

HRESULT CDbManager::SaveUserSettings(CFile& file)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_U_SETTINGSU(&GetConnection(), &tr, file); }, __FILE__, __LINE__);
}
