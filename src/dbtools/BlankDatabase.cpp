/*
 * Gets a new database by copying a finished one instead of running the creation code.
 * CopyBlankDatabase copies the blank to a partial name, AttachAndCheck opens that copy on the
 * local engine and has CheckCopy judge its identity, and a copy that passes is then moved to its
 * final path. BuildBlankDatabase makes the blank those copies start from. Results are HRESULTs,
 * with 0 for success.
 */
#include "dbtools/BlankDatabase.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "db/CDbTransaction.h"
#include "db/ConnectionStrings.h"
#include "db/DatabaseIdentity.h"
#include "db/DbOperationBoundary.h"
#include "db/LogDbStatus.h"
#include "dbtools/CreateDatabase.h"
#include "dbtools/TemporaryFiles.h"
#include "platform/files/FileMove.h"
#include "procs/DbScriptsBase.h"

namespace {

// The copy's own answer, in a read transaction: what the check at every connection would say, and that
// the blank was made by the creating user and not used since.
HRESULT CheckCopy(CDbDataBase& db)
{
    CDbTransaction tr;
    QDB_CHECK(tr, tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait));
    DbIntegrityAnswer answer;
    DbExec_V_INTEGRITY(&db, &tr, 1, answer);
    // Committed before the answer is judged, so the early returns below leave no open transaction
    // when the caller detaches.
    QDB_CHECK(tr, tr.Commit());
    if (answer.retCode != 0)
        return QLOG_ERROR(QRVN_E_DB_INTEGRITY, u"The blank database has no identity record");
    DbIdentityRecord record;
    if (ParseDatabaseIdentityText(answer.info, record) != 0)
        return QLOG_ERROR(QRVN_E_DB_INTEGRITY, u"The blank database's identity record cannot be read");
    if (const HRESULT hr = CheckDatabaseIdentity(record, answer.date); hr != 0)
        return hr;
    if (record.creator != kDbCreatingUser || answer.owner != kDbCreatingUser)
        return QLOG_ERROR(QRVN_E_DB_INTEGRITY, u"The blank database was made by " + record.creator);
    return 0;
}

HRESULT AttachAndCheck(const CString& path)
{
    CDbDataBase db;
    if (db.Attach(db.m_status, kDbProtocolLocal, 0, CString(), path, kDbCreatingUser, CString(), CString(),
                  kDbCharacterSet) != 0)
        return QLOG_ERROR(db.m_code, path);
    // The result is kept instead of returned at once, so the connection is detached after a failed
    // check too.
    HRESULT hr = RunDbOperation([&] { return CheckCopy(db); }, __FILE__, __LINE__);
    const HRESULT detached = db.Detach();
    // A failed check keeps its own code; a failed detach counts when the check passed, and the
    // copy is then not used.
    if (hr == 0 && detached != 0)
        hr = QLOG_ERROR(detached, path);
    return hr;
}

} // namespace

CString BlankDatabasePathFor(const CString& templatePath)
{
    if (templatePath.IsEmpty())
        return CString();
    // ReverseFind gives -1 without a slash, so Left(0) leaves the bare file name. For "/opt/t.fdb"
    // slash is 4 and Left(5) keeps "/opt/".
    const int slash = templatePath.ReverseFind(u'/');
    return templatePath.Left(slash + 1) + kBlankDatabaseName;
}

HRESULT BuildBlankDatabase(const CString& path, const CString& templatePath)
{
    return DbCreateLocalDatabase(path, kDbCreatingUser, templatePath);
}

HRESULT CopyBlankDatabase(const CString& blankPath, const CString& path)
{
    if (blankPath.IsEmpty() || !FileExists(blankPath)) {
        QLOG_LINE(u"No blank database beside the template: " + blankPath, 2);
        return QRVN_E_MODULE_MISSING;
    }
    // Copied and checked under a name of its own, then moved into place without replacing anything: a
    // file that appears at path meanwhile stays as it was.
    const CString partial = path + u".partial";
    DWORD error = 0;
    if (!CopyDatabaseFile(blankPath, partial, error)) {
        QLOG_ERROR(HRESULT(error), u"Failed to copy file " + blankPath + u" to " + partial);
        DeleteFileIfPresent(partial);
        return QLOG_ERROR(QRVN_E_MODULE_MISSING, blankPath);
    }
    HRESULT hr = AttachAndCheck(partial);
    if (hr == 0 && !MoveFileExW(partial, path, 0))
        hr = QLOG_ERROR(HRESULT(GetLastError()), u"Failed to move file " + partial + u" to " + path);
    // After a successful move nothing is left under the partial name; after a failed check or move
    // this deletes the copy.
    DeleteFileIfPresent(partial);
    return hr;
}
