// CDbManagerSync: server reads, notifications, permissions, user groups and rights.
#include "sync/CDbManagerSync.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/DbOperationBoundary.h"
#include "db/LogDbStatus.h"
#include "procs/DbScriptsBase.h"
#include "sync/DbScriptsServerReads.h"
#include "sync/DbScriptsUserGroups.h"

// The value is assigned inside the transaction, so number keeps its former content when the read
// throws before the assignment. Callers have to look at the returned code before they use it;
// ReadServerText treats its text the same way.
HRESULT CDbManagerSync::ReadServerNumber(int root, const CString& keyPath, const CString& valueName, int defaultValue,
                                         int& number)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            number = DbExec_RGETLONG(&GetConnection(), &tr, root, keyPath, valueName, defaultValue);
        },
        __FILE__, __LINE__);
}

HRESULT CDbManagerSync::ReadServerText(int root, const CString& keyPath, const CString& valueName,
                                       const CString& defaultText, CString& text)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            text = DbExec_RGETTEXT(&GetConnection(), &tr, root, keyPath, valueName, defaultText);
        },
        __FILE__, __LINE__);
}

// The lambda passes the procedure's own code on. In the number and text reads it yields no code,
// so there only an exception or the transaction itself can make the call fail.
HRESULT CDbManagerSync::ReadServerFile(const CString& fileName, std::vector<BYTE>& data)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { return DbExec_RGETFILE(&GetConnection(), &tr, fileName, data); }, __FILE__, __LINE__);
}

HRESULT CDbManagerSync::GetLastNotificationNumber(int& number)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { number = DbExec_G_NOTIFICATIONS(&GetConnection(), &tr); }, __FILE__, __LINE__);
}

HRESULT CDbManagerSync::GetSyncPermission(const CString& user, int deviceType, int& access)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { access = DbExec_S_G_PERMISSION(&GetConnection(), &tr, user, deviceType); }, __FILE__,
        __LINE__);
}

HRESULT CDbManagerSync::ReadDeviceCounters(int, int)
{
    return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"Device counters are not kept by this build");
}

HRESULT CDbManagerSync::DeleteGroup(int groupId)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteNoWait,
        [&](CDbTransaction& tr) { return DbExec_D_GROUP(&GetConnection(), &tr, groupId); }, __FILE__, __LINE__);
}

HRESULT CDbManagerSync::EnumGroups(CDbUserGroupStorage& groups)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            DbExec_E_GROUPS(&GetConnection(), &tr, groups);
            // The members come in a second pass within the same transaction, with one call for
            // each group: a list of 5 groups costs 1 + 5 procedure calls.
            for (int i = 0; i < groups.GetCount(); ++i)
                DbExec_GROUPUSERS(&GetConnection(), &tr, *groups.GetAt(i));
        },
        __FILE__, __LINE__);
}

HRESULT CDbManagerSync::GetGroup(CDbUserGroupObj& group)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            // A group that could not be read ends the work with its code, so no members are loaded
            // for it.
            if (const HRESULT result = DbExec_G_GROUP(&GetConnection(), &tr, group); result != 0)
                return result;
            DbExec_GROUPUSERS(&GetConnection(), &tr, group);
            return HRESULT(0);
        },
        __FILE__, __LINE__);
}

HRESULT CDbManagerSync::SaveGroup(CDbUserGroupObj& group)
{
    // The writers below fill in this copy. Working on the caller's object directly would leave it
    // with an id that a failed transaction never stored.
    CDbUserGroupObj saved = group;
    const HRESULT result = RunDbTransaction(
        GetConnection(), TransactionMode::WriteNoWait,
        [&](CDbTransaction& tr) {
            // An everyone group that is already stored skips this block: its row and member list
            // stay untouched, and only the visibility below is written. With m_id 0 such a group
            // goes through too, since it has no stored id yet.
            if (saved.m_id == 0 || !saved.IsEveryone()) {
                // A group without an owner becomes the session user's; an owner already set is
                // kept, even when another user saves the group.
                const CString owner = saved.m_owner.IsEmpty() ? m_user : saved.m_owner;
                if (const HRESULT hr = DbExec_I_GROUP(&GetConnection(), &tr, saved, owner); hr != 0)
                    return hr;
                // The stored members go before the current list is written, so that somebody taken
                // out of the group does not stay in it. Both calls follow the group's own write,
                // because a new group has m_id 0 until then.
                DbExec_D_GROUPUSERS(&GetConnection(), &tr, saved.m_id);
                DbExec_I_GROUPUSER(&GetConnection(), &tr, saved);
            }
            // Written for m_user alone, and for a stored everyone group as well.
            DbExec_I_GROUPU(&GetConnection(), &tr, saved.m_id, m_user, saved.m_visible != 0);
            return HRESULT(0);
        },
        __FILE__, __LINE__);
    // The caller's group learns its stored id and time only when they were committed.
    if (result == 0)
        group = saved;
    return result;
}

HRESULT CDbManagerSync::EnumUserRights(std::vector<CDbUserObj>& users)
{
    // Emptied before the transaction starts, so a failed call does not leave the rights read by an
    // earlier one in the list.
    users.clear();
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { DbExec_E_USERRIGHTS(&GetConnection(), &tr, users); }, __FILE__, __LINE__);
}
