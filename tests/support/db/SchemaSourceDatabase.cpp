#include "support/db/SchemaSourceDatabase.h"

#include "db/CDbStatus.h"
#include "db/CDbTransaction.h"
#include "dbtools/CSchemaSource.h"
#include "dbtools/DbRoutineGrants.h"
#include "db/ConnectionStrings.h"
#include "support/db/DatabaseCache.h"
#include "db/FirebirdRoot.h"
#include "core/text/StringConversions.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>

namespace dbtest {

namespace {

// What makes the file, in the order it runs.
struct SchemaScript {
    std::vector<std::string> creationList; // one transaction
    std::vector<std::string> bodies;       // one transaction
    std::vector<std::string> users;        // one transaction each
    std::vector<std::string> skippedBodies;
};

SchemaScript MakeScript(const std::vector<std::string>& registeredUsers)
{
    const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
    SchemaScript script;
    script.creationList = schema.GetCreationList();
    const bool library = FunctionLibraryInstalled();
    for (const SchemaStatement* routine : schema.GetRoutines()) {
        if (!library && schema.CallsModule(*routine, "QRVNFUNC"))
            script.skippedBodies.push_back(routine->name);
        else
            script.bodies.push_back(CSchemaSource::MakeAlterText(*routine));
    }
    for (const std::string& user : registeredUsers)
        script.users.push_back("INSERT INTO USERS (SZ_USER) VALUES ('" + user + "')");
    return script;
}

// Runs statements in one write transaction; "" or what failed.
std::string RunInOneTransaction(CDbDataBase& db, const std::vector<std::string>& statements)
{
    CDbTransaction tr;
    if (tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait) != 0)
        return "no write transaction: " + EngineError(db);
    for (const std::string& sql : statements)
        if (db.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str()) != 0)
            return sql.substr(0, 200) + "\n" + EngineError(db);
    if (tr.Commit() != 0)
        return "the commit failed: " + EngineError(db);
    return std::string();
}

// The grants of what the bodies use, as creation gives them; "" or what failed.
std::string GrantRoutineDependencies(CDbDataBase& db)
{
    CDbTransaction tr;
    if (tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait) != 0)
        return "no write transaction: " + EngineError(db);
    try {
        DbGrantRoutineDependencies(&db, &tr);
    } catch (CDbStatus* status) {
        delete status;
        return "the grants of the bodies: " + EngineError(db);
    }
    if (tr.Commit() != 0)
        return "the commit failed: " + EngineError(db);
    return std::string();
}

std::string MakeSchemaDatabase(const std::string& path, const char16_t* owner, const SchemaScript& script)
{
    CDbDataBase db;
    if (db.Create(kDbProtocolLocal, 0, CString(), CString(path.c_str()), owner, kSysdbaPassword, CString(),
                  u"UTF8") != 0)
        return "cannot create " + path + ": " + EngineError(db);
    std::string error = RunInOneTransaction(db, script.creationList);
    if (error.empty())
        error = RunInOneTransaction(db, script.bodies);
    if (error.empty())
        error = GrantRoutineDependencies(db);
    for (const std::string& sql : script.users)
        if (error.empty())
            error = RunInOneTransaction(db, {sql});
    db.Detach();
    return error;
}

// The cache kind names the setup (owner and users), the key the schema: a change of the schema
// replaces the file of the same setup only.
std::string KindOf(const char16_t* owner, const std::vector<std::string>& registeredUsers)
{
    std::string setup = CStringA(CString(owner)).GetString();
    for (const std::string& user : registeredUsers)
        setup += '\n' + user;
    return "schema-" + std::string(CalcSha256Hex(setup.c_str()).GetString()).substr(0, 12);
}

std::string KeyOf(const SchemaScript& script)
{
    std::string all = "routine grants\n";
    for (const auto* part : {&script.creationList, &script.bodies})
        for (const std::string& sql : *part)
            all += sql + '\n';
    return CalcSha256Hex(all.c_str()).GetString();
}

// The key without making the script: the script comes from the schema source and the code that turns
// it into statements, both in the database tools library, and from whether the function library is
// there. The library's size and time stand for the first two, as the built template's name the created
// databases (CreatedDatabase.h): any rebuild of the library makes the file anew once. Parsing the source
// to hash the script itself cost each test process about 60 ms. Empty when the library is not found.
std::string QuickKey()
{
    Dl_info info{};
    struct stat file {};
    if (::dladdr(reinterpret_cast<const void*>(&CSchemaSource::GetBuiltIn), &info) == 0 || !info.dli_fname ||
        ::stat(info.dli_fname, &file) != 0)
        return std::string();
    const std::string stamp = std::string(info.dli_fname) + "\n" + std::to_string(file.st_size) + "-" +
                              std::to_string(file.st_mtim.tv_sec) + "-" + std::to_string(file.st_mtim.tv_nsec) +
                              (FunctionLibraryInstalled() ? "\nfunction library" : "");
    return "lib-" + std::string(CalcSha256Hex(stamp.c_str()).GetString());
}

} // namespace

SchemaSourceDatabase::SchemaSourceDatabase(const char16_t* owner, const std::vector<std::string>& registeredUsers)
{
    const auto make = [&](const std::string& path) {
        return MakeSchemaDatabase(path, owner, MakeScript(registeredUsers));
    };
    std::string key = QuickKey();
    if (key.empty())
        key = KeyOf(MakeScript(registeredUsers));
    CopyCachedDatabase(CachedDatabase(KindOf(owner, registeredUsers), key, make), m_path);
    EXPECT_EQ(AttachLocal(m_db, m_path, owner), 0) << m_path << ": " << EngineError(m_db);
}

std::vector<std::string> SchemaSourceDatabase::SkippedBodies() const { return MakeScript({}).skippedBodies; }

void SchemaSourceDatabase::AddInitialData()
{
    for (const char* user : {"SYSDBA", "$PUBLIC", "DBA"})
        ASSERT_EQ(TryExec(std::string("EXECUTE PROCEDURE I_USER(1, '") + user + "', '')"), 0) << user;
    ASSERT_EQ(TryExec("EXECUTE PROCEDURE GENERATE_DATA(0)"), 0);
}

bool FunctionLibraryInstalled()
{
    EnsureFirebirdRoot();
    const std::string root(CStringA(GetFirebirdRoot()).GetString());
    return !root.empty() && std::filesystem::exists(std::filesystem::path(root) / "udf" / "libQRVNFUNC.so");
}

} // namespace dbtest
