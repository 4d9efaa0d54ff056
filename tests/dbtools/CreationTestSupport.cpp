/*
 * Gives creation tests their own template copies and changes those copies on disk. The changing
 * helpers make the file writable before they attach as DBA, and detach at the end so that creation
 * can then open it. Routine sources are read through a connection that stays the caller's.
 */
#include "dbtools/CreationTestSupport.h"

#include "db/DbCallFrame.h"
#include "dbtools/DbWriteDbInfo.h"
#include "dbtools/TemplateDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace creationtest {

CreationEnvironment::CreationEnvironment()
{
    EXPECT_TRUE(std::filesystem::exists(dbtest::BuiltTemplatePath())) << dbtest::BuiltTemplatePath();
    m_template = CopyTemplate("template.fdb");
}

std::string CreationEnvironment::CopyTemplate(const std::string& name)
{
    const std::string copy = m_dir.File(name);
    dbtest::UseTemplateCopy(copy);
    return copy;
}

// A failed ASSERT_EQ leaves only this function; the caller continues with its own attach.
void MakeWritable(const std::string& path) { ASSERT_EQ(SetDatabaseReadOnly(CString(path.c_str()), false), 0) << path; }

void ExecOnFile(const std::string& path, const std::vector<std::string>& statements)
{
    MakeWritable(path);
    CDbDataBase db;
    ASSERT_EQ(dbtest::AttachLocal(db, path, dbtest::kDba), 0) << path << ": " << dbtest::EngineError(db);
    dbtest::Exec(db, statements);
    EXPECT_EQ(db.Detach(), 0);
}

void WriteIdentity(const std::string& path, const DbIdentityRecord& record)
{
    CString info;
    // Built before the file is touched, so a record that cannot be written as text leaves it
    // unchanged.
    ASSERT_EQ(BuildDatabaseIdentityText(record, info), 0);
    MakeWritable(path);
    CDbDataBase db;
    ASSERT_EQ(dbtest::AttachLocal(db, path, dbtest::kDba), 0) << path << ": " << dbtest::EngineError(db);
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
    EXPECT_EQ(dbtest::CodeOf([&] { DbWriteDbInfo(&db, &tr, info, u"changed"); }), 0);
    EXPECT_EQ(tr.Commit(), 0);
    EXPECT_EQ(db.Detach(), 0);
}

std::map<std::string, std::string> RoutineSources(CDbDataBase& db)
{
    std::map<std::string, std::string> sources;
    for (const auto& row : dbtest::QueryRows(db, kRoutineSourcesQuery, kRoutineSourcesColumns))
        sources[row[0]] = RoutineSource(row);
    return sources;
}

} // namespace creationtest
