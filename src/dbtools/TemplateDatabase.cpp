/*
 * Builds, checks and opens the template database that creation and upgrade take their routine
 * bodies from. BuildTemplateDatabase creates the file, runs the schema, writes the information
 * row, verifies the result and switches the file to read-only. The verification is
 * CheckTemplateDatabase, which callers also run on an attached template, so a build passes only by
 * the rules applied later. ReadTemplatePath and AttachTemplateDatabase come before that check when
 * a finished template is used. Engine failures inside the schema and information steps are thrown,
 * while refusals come back as codes.
 */
#include "dbtools/TemplateDatabase.h"

#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "platform/files/CFile.h"
#include "core/log/CLogMan.h"
#include "db/CParameterBlock.h"
#include "dbtools/CSchemaSource.h"
#include "db/ConnectionStrings.h"
#include "db/DatabaseIdentity.h"
#include "db/DbOperationBoundary.h"
#include "procs/DbScriptsBase.h"
#include "dbtools/DbWriteDbInfo.h"
#include "dbtools/SupportDatabaseAdmin.h"
#include "db/FirebirdRoot.h"
#include "db/LogDbStatus.h"
#include "core/windowing/MessageBoxes.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ProgramFolders.h"
#include "core/text/StringConversions.h"

#include <ibase.h>
#include <string>

namespace {

inline constexpr const char16_t* kTemplateUser = u"DBA";
inline constexpr const char16_t* kTemplateRole = u"PUBLIC";

void Execute(CDbDataBase& db, CDbTransaction& tr, const std::string& sql)
{
    QDB_CHECK(db, db.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str()));
}

CString VersionPair(DWORD found)
{
    // The width of 10 counts the "0x", so version 0x12 is written as 0x00000012; the version found
    // comes first, the program's second.
    CString text;
    text.Format(u"%#010x,%#010x", found, kDbSchemaVersion);
    return text;
}

// A template must be of exactly the program's schema version: a newer one would give the new database
// bodies the program does not know, an older one bodies that miss what it needs.
HRESULT CheckTemplateVersion(DWORD version)
{
    // Versions compare as unsigned numbers. An interrupted upgrade leaves its mark in the top
    // bits, as in 0xF0000012, so such a version lands in the newer branch and has to be told apart
    // there by testing the mark.
    if (version == kDbSchemaVersion)
        return 0;
    QLOG_LINE(VersionPair(version), 2);
    if (version > kDbSchemaVersion) {
        const HRESULT code = (version & kDbUpgradeMark) == kDbUpgradeMark ? QRVN_E_DB_UPGRADE_UNFINISHED : QRVN_E_DB_VERSION_NEWER;
        return QLOG_ERROR(code, CString());
    }
    // Two codes are logged for an older template, but the caller receives only the second.
    QLOG_ERROR(QRVN_E_DB_VERSION_OLDER, CString());
    return QLOG_ERROR(QRVN_E_MODULE_MISSING, CString());
}

// A template is pristine: made by the build, never used as a database (no creator, nothing reserved).
HRESULT CheckTemplateIdentity(const DbIdentityRecord& record)
{
    // The version goes first because its codes are more specific than the general integrity error
    // of the checks after it.
    if (const HRESULT hr = CheckTemplateVersion(record.version); hr != 0)
        return hr;
    if (record.closingVersion != kDbSchemaVersion) {
        QLOG_LINE(VersionPair(record.closingVersion), 2);
        return QLOG_ERROR(QRVN_E_DB_INTEGRITY, u"Closing version of the template");
    }
    if (!record.creator.IsEmpty() || !record.reservedText1.IsEmpty() || !record.reservedText2.IsEmpty())
        return QLOG_ERROR(QRVN_E_DB_INTEGRITY, u"The template has been used: " + record.creator);
    return 0;
}

// The template's schema: the creation list, then every body.
void MakeTemplateSchema(CDbDataBase& db)
{
    const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
    const std::vector<std::string> creationList = schema.GetCreationList();
    // Without this test an empty list would run no statement and still commit, giving a template
    // with no objects in it.
    if (creationList.empty())
        QDB_THROW_CODE(QRVN_E_INTERNAL, u"The schema source is empty");
    CDbTransaction tr;
    QDB_CHECK(tr, tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait));
    for (const std::string& text : creationList)
        Execute(db, tr, text);
    // Firebird carries out much of a metadata change at commit. The objects are therefore
    // committed before the second transaction gives them bodies, which may refer to any of them.
    QDB_CHECK(tr, tr.Commit());
    QDB_CHECK(tr, tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait));
    for (const std::string& text : schema.GetBodyList())
        Execute(db, tr, text);
    QDB_CHECK(tr, tr.Commit());
}

// The information row of a template: the current version, the file's creation time and no creator.
HRESULT WritePristineInfo(CDbDataBase& db)
{
    CDbTransaction tr;
    QDB_CHECK(tr, tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait));
    // Only the creation time is filled in here. The other fields keep the record's defaults, and
    // VerifyTemplate then confirms that these mean the current version and no creator.
    DbIdentityRecord record;
    ReadCreationTime(&db, &tr, record.created);
    CString info;
    if (const HRESULT hr = BuildDatabaseIdentityText(record, info); hr != 0)
        return hr;
    DbWriteDbInfo(&db, &tr, info, MakeDatabaseCompanionText());
    QDB_CHECK(tr, tr.Commit());
    return 0;
}

// Reads in a transaction of its own, started after the information row was committed. The commit
// comes before the result is returned, so a refused template does not leave the transaction open.
HRESULT VerifyTemplate(CDbDataBase& db)
{
    CDbTransaction tr;
    QDB_CHECK(tr, tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait));
    const HRESULT hr = CheckTemplateDatabase(&db, &tr);
    QDB_CHECK(tr, tr.Commit());
    return hr;
}

} // namespace

HRESULT ReadTemplatePath(CDbDataBase* db, CDbTransaction* tr, CString& path)
{
    DbExec_RGETTEXT(db, tr, kRegistryRootLocalMachine, GetProgramRegistryPath(nullptr, u"Install"), u"TemplatePath",
                    path);
    // An unset path and a path to a file that is not there get different codes, so the caller can
    // tell a missing setting from a missing template.
    if (path.IsEmpty())
        return QLOG_ERROR(QRVN_E_TEMPLATE_PATH_EMPTY, u"TemplatePath");
    if (!FileExists(path))
        return QLOG_ERROR(QRVN_E_MODULE_MISSING, path);
    QLOG_LINE(u"Template database: " + path, 0);
    return 0;
}

HRESULT AttachTemplateDatabase(CDbDataBase& templateDb, int protocol, int port, const CString& server,
                               const CString& path)
{
    if (templateDb.Attach(templateDb.m_status, protocol, port, server, path, kTemplateUser, CString(), kTemplateRole,
                          kDbCharacterSet) == 0)
        return 0;
    // The engine's own text is preferred; the general text for the code stands in when there is
    // none, so the box is not left blank.
    CString message = templateDb.GetErrorText();
    if (message.IsEmpty())
        message = GetErrorMessageText(templateDb.m_code);
    ErrorMessageBoxWithLogs(message);
    return QLOG_ERROR(QRVN_E_DB_ERROR_SHOWN, path);
}

HRESULT CheckTemplateDatabase(CDbDataBase* templateDb, CDbTransaction* tr)
{
    DbIntegrityAnswer answer;
    DbExec_V_INTEGRITY(templateDb, tr, kDbTemplateIntegrityId, answer);
    // The return code is tested before the information text is touched, since that text is only
    // decoded for an answer of 0.
    if (answer.retCode != 0) {
        CString text;
        text.Format(u"Database integrity problem: %#010x", answer.retCode);
        return QLOG_ERROR(QRVN_E_DB_INTEGRITY, text);
    }
    DbIdentityRecord record;
    // The parser's own code is replaced, so a caller sees an unreadable record as an integrity
    // error like the others.
    if (const HRESULT hr = ParseDatabaseIdentityText(answer.info, record); hr != 0)
        return QLOG_ERROR(QRVN_E_DB_INTEGRITY, u"The template's identity record cannot be read");
    return CheckTemplateIdentity(record);
}

HRESULT BuildTemplateDatabase(const CString& path)
{
    CDbDataBase db;
    HRESULT hr = db.Create(kDbProtocolLocal, 0, CString(), path, kTemplateUser, CString(), CString(), kDbCharacterSet);
    if (hr != 0)
        return hr;
    // With forced writes the engine waits for the disk at every page it writes, and the schema writes
    // thousands: the file is made without them and gets them back when it is complete, as a new database.
    hr = SetDatabaseForcedWrites(kDbProtocolLocal, CString(), 0, path, kTemplateUser, CString(), false);
    if (hr == 0) {
        hr = RunDbOperation(
            [&] {
                MakeTemplateSchema(db);
                if (const HRESULT written = WritePristineInfo(db); written != 0)
                    return written;
                return VerifyTemplate(db);
            },
            __FILE__, __LINE__);
    }
    if (hr == 0)
        hr = SetDatabaseForcedWrites(kDbProtocolLocal, CString(), 0, path, kTemplateUser, CString(), true);
    // The connection is still attached here, so the engine itself can delete the unfinished file.
    // After the detach below that way is gone and the file is removed by path.
    if (hr != 0) {
        db.Drop();
        return hr;
    }
    // The read-only switch needs the database to itself, so the building connection must be closed
    // first.
    hr = db.Detach();
    if (hr == 0)
        hr = SetDatabaseReadOnly(path, true);
    if (hr != 0) {
        // A failed removal is swallowed so that hr keeps the code of the step that failed; the
        // exception object is a pointer the catcher must release.
        try {
            CFile::Remove(path);
        } catch (CFileException* e) {
            e->Delete();
        }
    }
    return hr;
}

HRESULT SetDatabaseReadOnly(const CString& path, bool readOnly)
{
    EnsureFirebirdRoot();
    CParameterBlock dpb{isc_dpb_version1};
    dpb.AddString(isc_dpb_user_name, kTemplateUser);
    // The attach itself applies this parameter, which is why nothing is executed between attaching
    // and detaching.
    dpb.AddNumber(isc_dpb_set_db_readonly, readOnly ? 1 : 0);
    const CStringA file = WideToAnsi(BuildConnectionString(kDbProtocolLocal, 0, CString(), path).GetString());
    CDbStatus status;
    // The client library requires a zero handle before an attach.
    isc_db_handle handle = 0;
    // A file name length of 0 tells the library that the name ends at its null character.
    status.m_code = HRESULT(isc_attach_database(status.m_status, 0, file.GetString(), &handle, dpb.Length(), dpb.Data()));
    status.CheckAndLog(path.GetString());
    if (status.m_code != 0)
        return status.m_code;
    status.m_code = HRESULT(isc_detach_database(status.m_status, &handle));
    status.CheckAndLog(path.GetString());
    return status.m_code;
}
