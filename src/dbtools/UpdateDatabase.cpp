#include "dbtools/UpdateDatabase.h"

#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "core/text/StringConversions.h"
#include "db/CDbStatement.h"
#include "db/CSQLDataSetter.h"
#include "db/ColumnIds.h"
#include "db/ConnectionStrings.h"
#include "db/CryptKey.h"
#include "db/DatabaseIdentity.h"
#include "db/DbCallFrame.h"
#include "db/DbOperationBoundary.h"
#include "db/LogDbStatus.h"
#include "dbtools/CSchemaSource.h"
#include "dbtools/CreateDatabase.h"
#include "dbtools/DbCopyBodies.h"
#include "dbtools/DbCreatePredefinedFields.h"
#include "dbtools/DbRoutineGrants.h"
#include "dbtools/DbScriptsAdmin.h"
#include "dbtools/DbWriteDbInfo.h"
#include "dbtools/SupportDatabaseAdmin.h"
#include "dbtools/CTemplateCopy.h"
#include "dbtools/TemplateDatabase.h"
#include "dbtools/TemporaryFiles.h"
#include "dbtools/UpgradeStepList.h"
#include "platform/files/FileMove.h"
#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"
#include "procs/DbScriptsBase.h"
#include "procs/DbScriptsItemSave.h"
#include "procs/DomainWidths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

inline constexpr const char16_t* kUpgradeRole = u"STANDARD";
inline constexpr const char16_t* kUpgradeCharacterSet = u"NONE";
// The engine's answer when a statement changes metadata that is not there (isc_no_meta_update).
constexpr HRESULT kDbStatusNoMetaUpdate = 335544351;
constexpr DWORD kMoveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
constexpr DWORD kPathNotFound = 3;

CString Hex32Pair(DWORD first, DWORD second)
{
    return CString(FormatHex32(first).c_str()) + u"," + CString(FormatHex32(second).c_str());
}


HRESULT FailFileStep(const CString& what, const CString& from, const CString& to, DWORD error)
{
    QLOG_ERROR(HRESULT(error), what + u" " + from + u" to " + to);
    return kDbUpgradeFileFailure;
}

// The folder the upgrade's backup goes to: the machine-wide setting, else the data folder's "Backup"
// (made when missing); a folder that does not exist gives way to the database file's own folder.
CString ChooseBackupFolder(const CString& databasePath)
{
    CString folder = RegReadString(HKEY_LOCAL_MACHINE, GetProgramRegistryPath(nullptr, u"Backup"), u"Folder", u"");
    folder.Trim();
    if (folder.IsEmpty()) {
        folder = GetDefaultDataFolder();
        if (!folder.IsEmpty() && AppendPath(folder, u"Backup") && !DirectoryExists(folder) &&
            !CreateDirectoryW(folder, nullptr))
            QLOG_ERROR(HRESULT(GetLastError()), folder);
    }
    if (folder.IsEmpty() || !DirectoryExists(folder)) {
        QLOG_ERROR(HRESULT(kPathNotFound), folder);
        CString fileName;
        SplitFilePath(databasePath, folder, fileName);
    }
    return folder;
}

void KeepUpgradeBackup(const CString& backupFile, const CString& databasePath)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString target = ChooseBackupFolder(databasePath);
    const CString name = FormatUpgradeBackupName(databasePath, now);
    if (target.IsEmpty())
        target = name;
    else if (!AppendPath(target, name))
        return;
    if (!MoveFileExW(backupFile, target, kMoveFlags))
        FailFileStep(u"Failed to move file", backupFile, target, GetLastError());
}

// One run of the step list, the checks before it and the finishing work after it; the transactions
// and the template's connection live as long as the object.
class UpgradeRun {
public:
    UpgradeRun(CDbDataBase* db, int protocol, int port, const CString& server)
        : m_db(db), m_protocol(protocol), m_port(port), m_server(server)
    {
    }

    HRESULT Run();
    void Finish();

private:
    void CommitRetaining() { QDB_CHECK(m_tr, m_tr.CommitRetaining()); }
    HRESULT CheckCopy();
    HRESULT AttachTemplate();
    HRESULT MarkUpgrade();
    void RunStepList();
    void CreateNewObjects();
    void RunStatement(const std::string& text, bool mayBeMissing);
    void CompleteSchema();
    HRESULT WriteFinalRecord(CString& info);

    CDbDataBase* m_db;
    int m_protocol;
    int m_port;
    CString m_server;
    CTemplateCopy m_templateCopy;  // outlives the connection to it
    CDbDataBase m_template;
    CDbTransaction m_tr;
    CDbTransaction m_templateTr;
    DbIdentityRecord m_record;
    CString m_companion;
    FILETIME m_created{};
};

// The identity record of the attached copy, when the upgrade may go on: it is there, older than this
// program's schema, and the connection's user created the database. Throws on an engine failure.
HRESULT ReadUpgradableIdentity(CDbDataBase* db, CDbTransaction* tr, DbIdentityRecord& record, CString& companion)
{
    DbIntegrityAnswer answer;
    DbExec_V_INTEGRITY(db, tr, kDbTemplateIntegrityId, answer);
    // Without an information text there is nothing to decode: the record is unreadable.
    if (answer.retCode != 0)
        return QLOG_ERROR(QRVN_E_INTERNAL, u"The database has no identity record");
    if (const HRESULT hr = ParseDatabaseIdentityText(answer.info, record); hr != 0)
        return hr;
    companion = answer.companion;
    QLOG_LINE(Hex32Pair(record.version, kDbSchemaVersion), 2);
    if (record.version >= kDbSchemaVersion)
        return QLOG_ERROR(QRVN_E_DB_FILE_ERROR, Hex32Pair(record.version, kDbSchemaVersion));
    if (record.creator != db->GetUser()) {
        CString text;
        text.Format(u"Only database creator '%s' can update the database.", record.creator.GetString());
        return QLOG_ERROR(QRVN_E_DB_INTEGRITY, text);
    }
    return 0;
}

// The copy's identity checked before its backup is made: a copy the upgrade refuses is thrown away with
// the backup, which would have cost a backup and its checking restore for nothing.
HRESULT CheckUpgradable(CDbDataBase* db)
{
    // The transaction of the upgrade's own reading, whose procedures older files may write from: undone.
    CDbTransaction tr;
    const HRESULT hr = RunDbOperation(
        [&] {
            QDB_CHECK(tr, tr.Start(db->GetHandlePtr(), TransactionMode::WriteNoWait));
            DbIdentityRecord record;
            CString companion;
            return ReadUpgradableIdentity(db, &tr, record, companion);
        },
        __FILE__, __LINE__);
    tr.Rollback();
    return hr;
}

HRESULT UpgradeRun::CheckCopy() { return ReadUpgradableIdentity(m_db, &m_tr, m_record, m_companion); }

HRESULT UpgradeRun::AttachTemplate()
{
    CString templatePath;
    if (const HRESULT hr = ReadTemplatePath(m_db, &m_tr, templatePath); hr != 0)
        return hr;
    QLOG_LINE(templatePath, 0);
    CString attachPath;
    if (const HRESULT hr = m_templateCopy.Prepare(m_protocol, templatePath, attachPath); hr != 0)
        return hr;
    if (const HRESULT hr = AttachTemplateDatabase(m_template, m_protocol, m_port, m_server, attachPath); hr != 0)
        return hr;
    QDB_CHECK(m_templateTr, m_templateTr.Start(m_template.GetHandlePtr(), TransactionMode::ReadNoWait));
    return CheckTemplateDatabase(&m_template, &m_templateTr);
}

// The copy's record carries its old version with the top bits set until the upgrade has finished.
HRESULT UpgradeRun::MarkUpgrade()
{
    ReadCreationTime(m_db, &m_tr, m_created);
    DbIdentityRecord marked = m_record;
    marked.version = m_record.version | kDbUpgradeMark;
    marked.created = m_created;
    CString info;
    if (const HRESULT hr = BuildDatabaseIdentityText(marked, info); hr != 0)
        return hr;
    DbWriteDbInfoData1(m_db, &m_tr, info);
    QDB_CHECK(m_tr, m_tr.Commit());
    QDB_CHECK(m_tr, m_tr.Start(m_db->GetHandlePtr(), TransactionMode::WriteNoWait));
    return 0;
}

void UpgradeRun::RunStatement(const std::string& text, bool mayBeMissing)
{
    if (CreatesProcedure(text) && CreatedProcedureName(text).empty())
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, u"A procedure without a name: " + CString(text.c_str()));
    if (mayBeMissing)
        m_db->TolerateCode(int(kDbStatusNoMetaUpdate));
    const HRESULT hr = m_db->ExecuteImmediate(m_tr.GetHandlePtr(), text.c_str());
    if (mayBeMissing)
        m_db->UntolerateCode(int(kDbStatusNoMetaUpdate));
    if (hr == 0 || (mayBeMissing && hr == kDbStatusNoMetaUpdate))
        return;
    GetAppLog()->WriteLine(CString(text.c_str()), 3, __FILE__, __LINE__, TRUE, TRUE);
    QDB_THROW(*m_db);
}

void UpgradeRun::RunStepList()
{
    const CUpgradeStepList& list = CUpgradeStepList::GetBuiltIn();
    if (list.GetEntries().empty())
        QDB_THROW_CODE(QRVN_E_INTERNAL, u"The upgrade step list is empty");
    const size_t last = list.GetEntries().size() - 1;
    for (const size_t index : list.EntriesFor(m_record.version)) {
        const UpgradeEntry& entry = list.GetEntries()[index];
        for (size_t i = 0; i < entry.texts.size(); ++i) {
            if (entry.texts[i] == kUpgradeReconnect)
                ReconnectForUpgrade(m_db, &m_tr);
            else
                RunStatement(entry.texts[i], index == last && i == 0);
        }
        CommitRetaining();
    }
}

// What the program added to the schema after the last entry of the step list: the template has it and the copy
// does not. Domains, tables and views are created as the schema writes them, and a column that a table of the copy lacks
// is added as the schema writes it (the data conversion, UPDATE_DB, fills it); procedures and triggers with the empty
// body of their declaration: their bodies come from the template with the others, and their grants with the
// schema's in CompleteSchema.
void UpgradeRun::CreateNewObjects()
{
    auto count = [](CDbDataBase& db, CDbTransaction& tr, const char* table, const char* column,
                    const std::string& name) {
        int found = 0;
        QDB_CHECK(db, db.ExecuteForUid(tr.GetHandlePtr(),
                                       ("SELECT COUNT(*) AS UID FROM " + std::string(table) + " WHERE " + column +
                                        " = '" + name + "'")
                                           .c_str(),
                                       found));
        return found;
    };
    for (const SchemaStatement& statement : CSchemaSource::GetBuiltIn().GetStatements()) {
        switch (statement.kind) {
        case SchemaObjectKind::Domain:
            if (count(*m_db, m_tr, "RDB$FIELDS", "RDB$FIELD_NAME", statement.name) == 0)
                RunStatement(statement.text, false);
            break;
        case SchemaObjectKind::Table:
            if (count(*m_db, m_tr, "RDB$RELATIONS", "RDB$RELATION_NAME", statement.name) == 0) {
                RunStatement(statement.text, false);
                break;
            }
            for (const auto& [column, definition] : CSchemaSource::GetTableColumns(statement)) {
                const std::string where = "RDB$RELATION_NAME = '" + statement.name + "' AND RDB$FIELD_NAME";
                if (count(*m_db, m_tr, "RDB$RELATION_FIELDS", where.c_str(), column) == 0)
                    RunStatement("ALTER TABLE " + statement.name + " ADD " + definition, false);
            }
            break;
        case SchemaObjectKind::View:
            // After its table, whose columns the branch above has just completed.
            if (count(*m_db, m_tr, "RDB$RELATIONS", "RDB$RELATION_NAME", statement.name) == 0)
                RunStatement(statement.text, false);
            break;
        case SchemaObjectKind::Procedure:
            if (count(*m_db, m_tr, "RDB$PROCEDURES", "RDB$PROCEDURE_NAME", statement.name) == 0 &&
                count(m_template, m_templateTr, "RDB$PROCEDURES", "RDB$PROCEDURE_NAME", statement.name) != 0)
                RunStatement(CSchemaSource::MakeStubText(statement), false);
            break;
        case SchemaObjectKind::Trigger:
            if (count(*m_db, m_tr, "RDB$TRIGGERS", "RDB$TRIGGER_NAME", statement.name) == 0)
                RunStatement(CSchemaSource::MakeStubText(statement), false);
            break;
        default:
            break;
        }
        CommitRetaining();
    }
}

// What the schema holds beyond the step list: the indices and grants written for the procedure bodies
// of this program. An index the database has already stays; a grant given twice changes nothing. The
// roles of older files could read the item tables directly: their rights on tables are taken and only
// the schema's own given again, and the bodies get the grants of what they use.
void UpgradeRun::CompleteSchema()
{
    DbRevokeRoleTableRights(m_db, &m_tr);
    CommitRetaining();
    for (const SchemaStatement& statement : CSchemaSource::GetBuiltIn().GetStatements()) {
        if (statement.kind == SchemaObjectKind::Index) {
            int count = 0;
            QDB_CHECK(*m_db, m_db->ExecuteForUid(m_tr.GetHandlePtr(),
                                                 ("SELECT COUNT(*) AS UID FROM RDB$INDICES WHERE RDB$INDEX_NAME = '" +
                                                  statement.name + "'")
                                                     .c_str(),
                                                 count));
            if (count == 0)
                RunStatement(statement.text, false);
        } else if (statement.kind == SchemaObjectKind::Grant) {
            RunStatement(statement.text, false);
        }
    }
    CommitRetaining();
    DbGrantRoutineDependencies(m_db, &m_tr);
    CommitRetaining();
}

HRESULT UpgradeRun::WriteFinalRecord(CString& info)
{
    DbIdentityRecord record = m_record;
    record.format = kDbIdentityFormat;
    record.version = kDbSchemaVersion;
    record.closingVersion = kDbSchemaVersion;
    record.created = m_created;
    return BuildDatabaseIdentityText(record, info);
}

HRESULT UpgradeRun::Run()
{
    QDB_CHECK(m_tr, m_tr.Start(m_db->GetHandlePtr(), TransactionMode::WriteNoWait));
    if (const HRESULT hr = CheckCopy(); hr != 0)
        return hr;
    if (const HRESULT hr = AttachTemplate(); hr != 0)
        return hr;
    if (const HRESULT hr = MarkUpgrade(); hr != 0)
        return hr;
    RunStepList();
    CreateNewObjects();
    CString info;
    if (const HRESULT hr = WriteFinalRecord(info); hr != 0)
        return hr;
    // The bodies are read from the template as UTF-8 and written in the same: through the upgrade's own
    // character set the engine would store a "?" for every letter outside ASCII in their sources.
    const CString characterSet = m_db->m_characterSet;
    ReconnectForUpgrade(m_db, &m_tr, kDbCharacterSet);
    DbCopyProcedureBodies(m_db, &m_template, &m_templateTr, &m_tr);
    DbCopyTriggerBodies(m_db, &m_template, &m_templateTr, &m_tr);
    ReconnectForUpgrade(m_db, &m_tr, characterSet);
    CompleteSchema();
    DbExec_UPDATE_DB(m_db, &m_tr, int(m_record.version));
    // Files of earlier versions lack some or all of the descriptions a new database starts with.
    DbCreatePredefinedFields(m_db, &m_tr);
    DbWriteDbInfo(m_db, &m_tr, info, m_companion);
    CommitRetaining();
    ReconnectForUpgrade(m_db, &m_tr);
    DbDropUpdateDb(m_db, &m_tr);
    CommitRetaining();
    DbExec_V_OPTIMIZE(m_db, &m_tr);
    QDB_CHECK(m_tr, m_tr.Commit());
    QDB_CHECK(m_templateTr, m_templateTr.Commit());
    return 0;
}

void UpgradeRun::Finish()
{
    m_tr.Rollback();
    m_templateTr.Rollback();
    if (m_template.IsAttached() && m_template.Detach() != 0)
        QLOG_ERROR(m_template.m_code, u"Detaching the template database");
    m_templateCopy.Remove();
}

} // namespace

CString FormatUpgradeBackupName(const CString& databasePath, const SYSTEMTIME& localTime)
{
    CString folder, fileName, baseName, extension;
    SplitFilePath(databasePath, folder, fileName);
    SplitFileExtension(fileName, baseName, extension);
    if (extension.IsEmpty() && fileName.Find(u'.') < 0)
        baseName = fileName;
    CString name;
    name.Format(u"%s-backup-(%04d-%02d-%02d-%02d%02d).fbk", baseName.GetString(), int(localTime.wYear),
                int(localTime.wMonth), int(localTime.wDay), int(localTime.wHour), int(localTime.wMinute));
    return name;
}

void DbWriteDbInfoData1(CDbDataBase* db, CDbTransaction* tr, const CString& info)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_DATA1, kText1023, info);
    parameters.AddLong(COLID_UID, 1);
    BindContainer(parameters, QDB_SITE);
    CDbStatement statement;
    if (statement.Allocate(db->GetHandlePtr()) != 0 ||
        statement.Prepare(tr->GetHandlePtr(), "UPDATE DBINFO SET DATA1=? WHERE UID=?") != 0 ||
        statement.Execute(tr->GetHandlePtr(), parameters.GetRowDescriptor()) != 0 || statement.Drop() != 0)
        QDB_THROW(statement);
}

void ReconnectForUpgrade(CDbDataBase* db, CDbTransaction* tr, const CString& otherCharacterSet)
{
    const int protocol = db->GetProtocol();
    const int port = db->GetPort();
    const CString server = db->GetServer(), file = db->GetFile(), user = db->GetUser(),
                  password = db->GetPassword(), role = db->m_role,
                  characterSet = otherCharacterSet.IsEmpty() ? db->m_characterSet : otherCharacterSet;
    QDB_CHECK(*tr, tr->Commit());
    QDB_CHECK(*db, db->Detach());
    QDB_CHECK(*db, db->Attach(db->m_status, protocol, port, server, file, user, password, role, characterSet));
    QDB_CHECK(*tr, tr->Start(db->GetHandlePtr(), TransactionMode::WriteNoWait));
}

HRESULT UpdateSteps(CDbDataBase* db, int protocol, int port, const CString& server, const CString& /*user*/,
                    const CString& /*password*/, const CString& /*characterSet*/)
{
    UpgradeRun run(db, protocol, port, server);
    const HRESULT hr = RunDbOperation([&] { return run.Run(); }, __FILE__, __LINE__);
    run.Finish();
    return hr;
}

HRESULT UpdateDatabase(const CString& path, const CString& password)
{
    if (path.IsEmpty() || !FileExists(path) || DirectoryExists(path))
        return QLOG_ERROR(kDbUpgradeFileFailure, path);
    const CString copy = CreateTempFileName(CString());
    const CString backup = CreateTempFileName(CString());
    if (copy.IsEmpty() || backup.IsEmpty()) {
        DeleteFileIfPresent(copy);
        DeleteFileIfPresent(backup);
        return QLOG_ERROR(kDbUpgradeFileFailure, u"No temporary names for the upgrade");
    }
    DWORD error = 0;
    DeleteFileIfPresent(copy);
    if (!CopyDatabaseFile(path, copy, error)) {
        DeleteFileIfPresent(backup);
        return FailFileStep(u"Failed to copy file", path, copy, error);
    }
    const auto discard = [&](HRESULT hr) {
        DeleteFileIfPresent(backup);
        DeleteFileIfPresent(copy);
        return hr;
    };

    const std::shared_ptr<const CCoreOptions> options = GetCoreOptions();
    const int protocol = std::clamp(options->dbConnectionProtocol, 1, 4);
    const int port = options->dbPort;
    CryptKey key;
    CDbDataBase db;
    if (!password.IsEmpty()) {
        if (!key.SetPassword(password))
            return discard(QLOG_ERROR(QRVN_E_INVALID_DATA, u"The database password cannot be used as a key"));
        db.SetCryptKeyCallback(key.GetCallbackInterface());
        if (const HRESULT hr = HRESULT(RegisterCryptKeyCallback(nullptr, &key)); hr != 0)
            return discard(QLOG_ERROR(hr, u"The key could not be registered"));
    }
    // Nothing of the run may leave the thread's key pointing at a key that is gone.
    struct KeyRegistration {
        bool active;
        ~KeyRegistration()
        {
            if (active)
                RegisterCryptKeyCallback(nullptr, nullptr);
        }
    } registration{!password.IsEmpty()};

    DeleteFileIfPresent(backup);
    if (db.Attach(db.m_status, protocol, port, CString(), copy, kDbAdministratorUser, CString(), kUpgradeRole,
                  kUpgradeCharacterSet) != 0)
        return discard(QLOG_ERROR_DETAILS(db.GetCode(), copy, db.GetErrorText()));
    HRESULT checked = CheckUpgradable(&db);
    // The attachment took the thread's key back once it was made; the backup's engine asks the thread.
    if (checked == 0 && !password.IsEmpty())
        if (const HRESULT hr = HRESULT(RegisterCryptKeyCallback(nullptr, &key)); hr != 0)
            checked = QLOG_ERROR(hr, u"The key could not be registered");
    if (checked == 0)
        checked = BackupDatabase(protocol, CString(), port, copy, backup, kDbAdministratorUser, CString(), password);
    if (checked != 0) {
        db.Detach();
        return discard(checked);
    }
    HRESULT hr = UpdateSteps(&db, protocol, port, CString(), kDbAdministratorUser, CString(), kUpgradeCharacterSet);
    if (db.IsAttached() && db.Detach() != 0 && hr == 0)
        hr = QLOG_ERROR(db.m_code, copy);
    if (hr != 0)
        return discard(hr);

    // The old file stays beside the database under ".tmp"; should the copy not take its place, it goes back.
    if (const DWORD error = SwapFileIntoPlace(copy, path, path + u".tmp"); error != 0)
        return discard(QLOG_ERROR(kDbUpgradeFileFailure, path));
    KeepUpgradeBackup(backup, path);
    return 0;
}

