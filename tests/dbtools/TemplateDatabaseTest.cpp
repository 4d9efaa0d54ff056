// The template database the build makes: complete bodies, no data, a pristine identity record; and the
// build's refusal to touch an existing file.
#include "dbtools/TemplateDatabase.h"

#include "db/CDbTransaction.h"
#include "dbtools/CSchemaSource.h"
#include "dbtools/CreationTestSupport.h"
#include "db/DatabaseIdentity.h"
#include "procs/DbScriptsBase.h"
#include "dbtools/SqlScriptSplitter.h"

#include <gtest/gtest.h>

using namespace creationtest;
using namespace dbtest;

TEST(TemplateDatabase, BuiltTemplateIsCompleteAndPristine)
{
    CreationEnvironment env;
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, env.TemplatePath(), kDba), 0) << EngineError(db);

    CDbTransaction tr;
    ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    EXPECT_EQ(CheckTemplateDatabase(&db, &tr), 0);
    DbIntegrityAnswer answer;
    DbExec_V_INTEGRITY(&db, &tr, kDbTemplateIntegrityId, answer);
    DbIdentityRecord record;
    ASSERT_EQ(ParseDatabaseIdentityText(answer.info, record), 0);
    EXPECT_EQ(record.version, kDbSchemaVersion);
    EXPECT_TRUE(record.creator.IsEmpty());
    // The record is stamped with the template's own file: it is a valid record of that file.
    EXPECT_EQ(CheckDatabaseIdentity(record, answer.date), 0);
    EXPECT_EQ(tr.Commit(), 0);

    // Every procedure and trigger of the schema with the body of the schema's source.
    const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
    std::map<std::string, std::string> sources = RoutineSources(db);
    const std::vector<const SchemaStatement*> routines = schema.GetRoutines();
    ASSERT_EQ(routines.size(), 192u + 84u);
    EXPECT_EQ(sources.size(), routines.size());
    for (const SchemaStatement* routine : routines) {
        std::string_view source = TrimSqlText(sources[routine->name]);
        if (routine->kind == SchemaObjectKind::Trigger && source.substr(0, 2) == "AS")
            source = TrimSqlText(source.substr(2));
        EXPECT_EQ(source, TrimSqlText(routine->body)) << routine->name;
    }

    // The template is read-only: nothing can change it.
    EXPECT_EQ(QueryInt(db, "SELECT MON$READ_ONLY FROM MON$DATABASE"), 1);
    // Nothing but the information row.
    for (const char* table : {"USERS", "FOLDERS", "FOLDEROOTS", "MCATEGORIES", "BASE", "LOG", "NOTIFICATIONS"})
        EXPECT_EQ(QueryInt(db, std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM DBINFO WHERE UID = 1"), 1);
    EXPECT_EQ(db.Detach(), 0);
}

TEST(TemplateDatabase, BuildingOverAnExistingFileLeavesItAlone)
{
    testsupport::TempDir dir;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter presenter(boxes);
    const std::string path = dir.File("template.fdb");
    testsupport::WriteFileBytes(path, "not ours");
    EXPECT_NE(BuildTemplateDatabase(CString(path.c_str())), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(path), "not ours");
}
