#include "dbtools/CreateDatabase.h"

#include "core/log/ResultCodesProgram.h"
#include "core/paths/OwnerOnlyModes.h"
#include "core/log/CLogMan.h"
#include "db/CSQLDataSetter.h"
#include "dbtools/CSchemaSource.h"
#include "db/ColumnIds.h"
#include "db/ConnectionStrings.h"
#include "core/log/CoreOptions.h"
#include "db/DatabaseIdentity.h"
#include "db/DbCallFrame.h"
#include "dbtools/DbCopyBodies.h"
#include "dbtools/DbCreateDefaultCategories.h"
#include "dbtools/DbCreatePredefinedFields.h"
#include "dbtools/DbRoutineGrants.h"
#include "db/DbOperationBoundary.h"
#include "dbtools/DbScriptsAdmin.h"
#include "procs/DbScriptsBase.h"
#include "dbtools/DbWriteDbInfo.h"
#include "dbtools/SupportDatabaseAdmin.h"
#include "db/LogDbStatus.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "platform/base/SystemInfo.h"
#include "dbtools/BlankDatabase.h"
#include "dbtools/CTemplateCopy.h"
#include "dbtools/TemplateDatabase.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr const char kCreateProcedureKeyword[] = "CREATE PROCEDURE";
// The users every database knows: the engine's administrator, the pseudo user of public items and the
// program's own administrative user.
inline constexpr const char16_t* kInitialUsers[] = {u"SYSDBA", u"$PUBLIC", u"DBA"};
// Account names are read into a buffer of this many characters.
constexpr DWORD kAccountNameBuffer = 261;

void Execute(CDbDataBase* db, CDbTransaction& tr, const char* sql)
{
    QDB_CHECK(*db, db->ExecuteImmediate(tr.GetHandlePtr(), sql));
}

// The registry is read through RGETLONG and RGETTEXT before any body has been copied (the template's
// path among it), so these two are created with their bodies at once.
bool NeedsBodyAtOnce(const std::string& procedure) { return procedure == "RGETLONG" || procedure == "RGETTEXT"; }

// The creation list, in order, in the write transaction.
void RunCreationList(CDbDataBase* db, CDbTransaction& tr)
{
    const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
    const std::vector<std::string> list = schema.GetCreationList();
    if (list.empty())
        QDB_THROW_CODE(QRVN_E_INTERNAL, u"The schema source is empty");
    for (const std::string& text : list) {
        if (!CreatesProcedure(text)) {
            Execute(db, tr, text.c_str());
            continue;
        }
        const std::string name = CreatedProcedureName(text);
        if (name.empty())
            QDB_THROW_CODE(QRVN_E_INVALID_DATA, CString(text.c_str()));
        const SchemaStatement* procedure = NeedsBodyAtOnce(name) ? schema.FindProcedure(name) : nullptr;
        Execute(db, tr, procedure != nullptr ? CSchemaSource::MakeFullText(*procedure).c_str() : text.c_str());
    }
}

// One creation after the file exists: its two transactions and the template's connection live as long
// as the object, so every way out of Run leaves them for Finish to undo.
class SchemaCreation {
public:
    // An empty templatePath: the template the install setting names, read on the database's machine.
    SchemaCreation(CDbDataBase* db, int protocol, int port, const CString& server, const CString& user,
                   const CString& templatePath)
        : m_db(db), m_protocol(protocol), m_port(port), m_server(server), m_user(user), m_templatePath(templatePath)
    {
    }

    HRESULT Run();
    void Finish();

private:
    void CommitRetaining() { QDB_CHECK(m_tr, m_tr.CommitRetaining()); }
    HRESULT BuildIdentityText(CString& info);
    void AddInitialRows(const CString& info);
    void DropCreationProcedures();

    CDbDataBase* m_db;
    int m_protocol;
    int m_port;
    CString m_server;
    CString m_user;
    CString m_templatePath;
    CTemplateCopy m_templateCopy;  // outlives the connection to it
    CDbDataBase m_template;
    CDbTransaction m_tr;
    CDbTransaction m_templateTr;
};

HRESULT SchemaCreation::Run()
{
    QDB_CHECK(m_tr, m_tr.Start(m_db->GetHandlePtr(), TransactionMode::WriteNoWait));
    RunCreationList(m_db, m_tr);
    CommitRetaining();

    CString templatePath = m_templatePath;
    if (templatePath.IsEmpty()) {
        if (const HRESULT hr = ReadTemplatePath(m_db, &m_tr, templatePath); hr != 0)
            return hr;
    }
    QDB_CHECK(m_tr, m_tr.Commit());
    QDB_CHECK(m_tr, m_tr.Start(m_db->GetHandlePtr(), TransactionMode::WriteNoWait));

    CString attachPath;
    if (const HRESULT hr = m_templateCopy.Prepare(m_protocol, templatePath, attachPath); hr != 0)
        return hr;
    if (const HRESULT hr = AttachTemplateDatabase(m_template, m_protocol, m_port, m_server, attachPath); hr != 0)
        return hr;
    QDB_CHECK(m_templateTr, m_templateTr.Start(m_template.GetHandlePtr(), TransactionMode::ReadNoWait));
    if (const HRESULT hr = CheckTemplateDatabase(&m_template, &m_templateTr); hr != 0)
        return hr;

    CString info;
    if (const HRESULT hr = BuildIdentityText(info); hr != 0)
        return hr;
    DbCopyProcedureBodies(m_db, &m_template, &m_templateTr, &m_tr);
    DbCopyTriggerBodies(m_db, &m_template, &m_templateTr, &m_tr);
    CommitRetaining();
    // The engine records what each body uses when it compiles the body: the grants follow from there.
    DbGrantRoutineDependencies(m_db, &m_tr);
    CommitRetaining();

    AddInitialRows(info);
    QDB_CHECK(m_tr, m_tr.Commit());
    QDB_CHECK(m_templateTr, m_templateTr.Commit());
    DropCreationProcedures();
    return 0;
}

// The identity record of the new database: the current version, its creator and its file's creation time.
HRESULT SchemaCreation::BuildIdentityText(CString& info)
{
    DbIdentityRecord record;
    record.format = kDbIdentityFormat;
    record.version = kDbSchemaVersion;
    record.creator = m_user;
    ReadCreationTime(m_db, &m_tr, record.created);
    return BuildDatabaseIdentityText(record, info);
}

void SchemaCreation::AddInitialRows(const CString& info)
{
    for (const char16_t* user : kInitialUsers) {
        DbExec_I_USER(m_db, &m_tr, user);
        CommitRetaining();
    }
    DbCreateDefaultCategories(m_db, &m_tr);
    CommitRetaining();
    DbCreatePredefinedFields(m_db, &m_tr);
    CommitRetaining();
    DbExec_GENERATE_DATA(m_db, &m_tr, 0);
    CommitRetaining();
    DbWriteDbInfo(m_db, &m_tr, info, MakeDatabaseCompanionText());
    CommitRetaining();
    // The initial rows are nobody's news.
    Execute(m_db, m_tr, "DELETE FROM NOTIFICATIONS");
}

// GENERATE_DATA and I_USER are for a database being made: a finished one has neither.
void SchemaCreation::DropCreationProcedures()
{
    QDB_CHECK(m_tr, m_tr.Start(m_db->GetHandlePtr(), TransactionMode::WriteNoWait));
    Execute(m_db, m_tr, "DROP PROCEDURE GENERATE_DATA");
    CommitRetaining();
    Execute(m_db, m_tr, "DROP PROCEDURE I_USER");
    CommitRetaining();
    QDB_CHECK(m_tr, m_tr.Commit());
}

void SchemaCreation::Finish()
{
    m_tr.Rollback();
    m_templateTr.Rollback();
    if (m_template.IsAttached() && m_template.Detach() != 0)
        QLOG_ERROR(m_template.m_code, u"Detaching the template database");
    m_templateCopy.Remove();
}

void DropNewDatabase(CDbDataBase& db, const CString& path)
{
    if (!db.IsAttached())
        return;
    if (db.Drop() != 0)
        QLOG_ERROR(db.m_code, u"The new database could not be removed: " + path);
}

// The machine-wide record of who created which database.
void WriteCreationRecord(const CString& path)
{
    CString recordPath = GetProgramDataFolder(u"qrvn_logs", u"dba");
    if (!recordPath.IsEmpty())
        AppendPath(recordPath, u"qrvn_log_dba_info.txt");
    CLogMan record;
    const HRESULT opened = record.OpenLogFile(recordPath, '-', TRUE, std::clamp(GetCoreOptions()->logCopies, 1, 9));
    if (opened != 0) {
        QLOG_ERROR(opened, recordPath);
        return;
    }
    char16_t account[kAccountNameBuffer] = {};
    DWORD size = kAccountNameBuffer;
    const CString accountName = GetUserNameW(account, &size) ? CString(account) : CString(u"<null>");
    record.WriteLine(accountName + u" " + path, 0, __FILE__, __LINE__);
    record.Close();
}

} // namespace

HRESULT CreateDatabase(const CString& path)
{
    const std::shared_ptr<const CCoreOptions> options = GetCoreOptions();
    const int protocol = std::clamp(options->dbConnectionProtocol, 1, 4);
    const int port = options->dbPort;
    QLOG_LINE(u"Create database " + BuildConnectionString(protocol, port, CString(), path), 0);
    HRESULT hr = protocol == kDbProtocolLocal
                     ? CopyBlankDatabase(BlankDatabasePathFor(ReadInstallSetting(u"TemplatePath")), path)
                     : QRVN_E_MODULE_MISSING;
    if (hr != 0)
        hr = DbCreateDatabase(protocol, port, CString(), path, kDbCreatingUser, CString(), CString(), kDbCharacterSet);
    if (hr != 0)
        return QLOG_ERROR(hr, path);
    QLOG_LINE(u"Database successfully created. " + path, 0);
    // The engine made it readable by the group: the file holds every private item.
    if (!path.IsEmpty() && path[0] == u'/')
        MakeOwnerOnly(path);
    if (!WriteProfileString(u"Database", u"R3", path.GetString()))
        QLOG_ERROR(QRVN_E_INTERNAL, u"The database path could not be stored in the profile");
    WriteCreationRecord(path);
    return 0;
}

namespace {

HRESULT MakeDatabase(int protocol, int port, const CString& server, const CString& path, const CString& user,
                     const CString& password, const CString& role, const CString& characterSet,
                     const CString& templatePath)
{
    CDbDataBase db;
    HRESULT hr = db.Create(protocol, port, server, path, user, password, role, characterSet);
    // Creation commits dozens of times, and with forced writes each commit waits for the disk to take
    // every page it changed: the file is made without them, and the finished one gets them back (a file
    // that cannot have them is no database to use, and goes).
    if (hr == 0)
        hr = SetDatabaseForcedWrites(protocol, server, port, path, user, password, false);
    if (hr != 0) {
        QLOG_ERROR(hr, path);
        DropNewDatabase(db, path);
        return hr;
    }
    SchemaCreation creation(&db, protocol, port, server, user, templatePath);
    hr = RunDbOperation([&] { return creation.Run(); }, __FILE__, __LINE__);
    creation.Finish();
    if (hr == 0)
        hr = SetDatabaseForcedWrites(protocol, server, port, path, user, password, true);
    if (hr != 0) {
        QLOG_ERROR(hr, path);
        DropNewDatabase(db, path);
        return hr;
    }
    hr = db.Detach();
    if (hr != 0)
        QLOG_ERROR(hr, path);
    return hr;
}

} // namespace

HRESULT DbCreateDatabase(int protocol, int port, const CString& server, const CString& path, const CString& user,
                         const CString& password, const CString& role, const CString& characterSet)
{
    return MakeDatabase(protocol, port, server, path, user, password, role, characterSet, CString());
}

HRESULT DbCreateLocalDatabase(const CString& path, const CString& user, const CString& templatePath)
{
    return MakeDatabase(kDbProtocolLocal, 0, CString(), path, user, CString(), CString(), kDbCharacterSet,
                        templatePath);
}

HRESULT DbCreateSchema(CDbDataBase* db, int protocol, int port, const CString& server, const CString& user,
                       const CString& password, const CString& characterSet)
{
    SchemaCreation creation(db, protocol, port, server, user, CString());
    const HRESULT hr = RunDbOperation([&] { return creation.Run(); }, __FILE__, __LINE__);
    creation.Finish();
    return hr;
}

void DbExec_GENERATE_DATA(CDbDataBase* db, CDbTransaction* tr, int flags)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_F_FLAGS, flags);
    DbExecNoResult(db, tr, "GENERATE_DATA", &parameters, QDB_SITE);
}

int FindNameEnd(const char* text)
{
    if (text == nullptr)
        return -1;
    const char* end = std::strpbrk(text, " (");
    return end != nullptr ? int(end - text) : -1;
}

bool CreatesProcedure(const std::string& text) { return text.rfind(kCreateProcedureKeyword, 0) == 0; }

std::string CreatedProcedureName(const std::string& text)
{
    const size_t start = sizeof kCreateProcedureKeyword; // the keyword and the blank after it
    if (!CreatesProcedure(text) || text.size() <= start)
        return std::string();
    const int end = FindNameEnd(text.c_str() + start);
    return end > 0 ? text.substr(start, size_t(end)) : std::string();
}
