// The integrity check every connect and reconnect of CDbManager ends with: the function library's
// version, the identity record and the database's creator.

#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "db/DatabaseIdentity.h"
#include "db/DbOperationBoundary.h"
#include "procs/DbScriptsBase.h"
#include "db/LogDbStatus.h"

namespace {

constexpr int kIntegrityCheckId = 1;

CString FormatVersionPair(DWORD found, DWORD expected)
{
    CString text;
    text.Format(u"%#010x,%#010x", unsigned(found), unsigned(expected));
    return text;
}

} // namespace

HRESULT CDbManager::CheckIntegrity(DWORD* decodedVersion)
{
    DWORD ignored = 0;
    DWORD& decoded = decodedVersion ? *decodedVersion : ignored;
    decoded = 0;
    return RunDbOperation(
        [&]() -> HRESULT {
            CDbTransaction tr;
            if (tr.Start(GetConnection().GetHandlePtr(), TransactionMode::ReadNoWait) != 0)
                QDB_THROW(tr);
            DbIntegrityAnswer answer;
            DbExec_V_INTEGRITY(&GetConnection(), &tr, kIntegrityCheckId, answer);
            if (tr.Commit() != 0)
                QDB_THROW(tr);
            if (answer.retCode != 0) {
                CString text;
                text.Format(u"Database integrity problem: %#010x", unsigned(answer.retCode));
                return QLOG_ERROR(QRVN_E_DB_INTEGRITY, text);
            }
            if (answer.version != kDbFunctionLibraryVersion)
                return QLOG_ERROR_DETAILS(QRVN_E_DB_LIBRARY_VERSION, CString(),
                                          FormatVersionPair(DWORD(answer.version), DWORD(kDbFunctionLibraryVersion)));
            CheckDatabaseVersion(answer.owner, answer.info, answer.date, &decoded);
            return CheckCreator(answer.owner);
        },
        __FILE__, __LINE__);
}

HRESULT CDbManager::CheckCreator(const CString& creator)
{
    if (creator.IsEmpty())
        return QLOG_ERROR(QRVN_E_DB_INTEGRITY, u"No creator");
    const CString user = GetConnection().GetUser();
    // The database must be one the program's administrator made. The administrator's own connection
    // must also be the creator's; any other user of a multi-user database reaches it through the
    // server, which has authenticated the user and whose roles decide what the user may do.
    const bool madeByAdministrator = creator.CompareNoCase(kDbAdminUser) == 0;
    const bool userIsCreator = creator.CompareNoCase(user.GetString()) == 0;
    if (madeByAdministrator && (userIsCreator || IsMultiUserConnection()))
        return 0;
    GetAppLog()->WriteLine(creator + u"," + user, 2, __FILE__, __LINE__);
    return QLOG_ERROR(QRVN_E_DB_INTEGRITY, creator);
}

void CDbManager::CheckDatabaseVersion(const CString& creator, const CString& info, const FILETIME& created,
                                      DWORD* decodedVersion)
{
    DWORD ignored = 0;
    DWORD& decoded = decodedVersion ? *decodedVersion : ignored;
    decoded = 0;
    DbIdentityRecord record;
    if (const HRESULT hr = ParseDatabaseIdentityText(info, record); hr != 0)
        throw new CDbStatus(hr);
    decoded = record.version;
    // Logs the found and expected versions with each code.
    if (const HRESULT hr = CheckDatabaseIdentity(record, created); hr != 0)
        throw new CDbStatus(hr);
    m_ownerName = creator;
}
