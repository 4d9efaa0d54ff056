#include "CreationTestSupport.h"

#include "CDbTransaction.h"
#include "CSQLDataGetter.h"
#include "ColumnIds.h"
#include "ConnectionStrings.h"
#include "DbCallFrame.h"
#include "DbWriteDbInfo.h"
#include "Registry.h"
#include "TemplateDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace creationtest {

namespace {

constexpr int kTextColumnLength = 8000;

std::string ErrorOf(const CDbStatus& status) { return CStringA(status.GetErrorText()).GetString(); }

} // namespace

std::string BuiltTemplatePath() { return QRVN_TEMPLATE_DATABASE; }

void SetTemplatePath(const std::string& path)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string text = CString(path.c_str()).GetString();
    ASSERT_EQ(RegSetValueExW(key, u"TemplatePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             DWORD((text.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

CreationEnvironment::CreationEnvironment()
{
    EXPECT_TRUE(std::filesystem::exists(BuiltTemplatePath())) << BuiltTemplatePath();
    m_template = CopyTemplate("template.fdb");
}

std::string CreationEnvironment::CopyTemplate(const std::string& name)
{
    const std::string copy = m_dir.File(name);
    std::filesystem::copy_file(BuiltTemplatePath(), copy);
    SetTemplatePath(copy);
    return copy;
}

void AttachFile(CDbDataBase& db, const std::string& path, const char16_t* user)
{
    ASSERT_EQ(db.Attach(db.m_status, kDbProtocolLocal, 0, CString(), CString(path.c_str()), user, CString(), CString(),
                        u"UTF8"),
              0)
        << path << ": " << ErrorOf(db);
}

void MakeWritable(const std::string& path) { ASSERT_EQ(SetDatabaseReadOnly(CString(path.c_str()), false), 0) << path; }

void ExecOnFile(const std::string& path, const std::vector<std::string>& statements)
{
    MakeWritable(path);
    CDbDataBase db;
    AttachFile(db, path);
    for (const std::string& sql : statements) {
        CDbTransaction tr;
        ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
        ASSERT_EQ(db.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str()), 0) << sql << "\n" << ErrorOf(db);
        ASSERT_EQ(tr.Commit(), 0);
    }
    EXPECT_EQ(db.Detach(), 0);
}

void WriteIdentity(const std::string& path, const DbIdentityRecord& record)
{
    CString info;
    ASSERT_EQ(BuildDatabaseIdentityText(record, info), 0);
    MakeWritable(path);
    CDbDataBase db;
    AttachFile(db, path);
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
    try {
        DbWriteDbInfo(&db, &tr, info, u"changed");
    } catch (CDbStatus* status) {
        ADD_FAILURE() << std::hex << status->GetCode();
        delete status;
    }
    EXPECT_EQ(tr.Commit(), 0);
    EXPECT_EQ(db.Detach(), 0);
}

std::vector<std::vector<std::string>> QueryRows(CDbDataBase& db, const std::string& sql, int columns)
{
    std::vector<std::vector<std::string>> rows;
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CSQLDataGetter row;
    for (int i = 0; i < columns; ++i)
        row.AddStringColumn(kFirstColumnId + i, kTextColumnLength);
    CDbRowSet set(&db, &tr);
    try {
        set.Open(CStringA(sql.c_str()), nullptr, row, QDB_SITE);
        while (set.Next(QDB_SITE)) {
            std::vector<std::string> values;
            for (int i = 0; i < columns; ++i)
                values.push_back(row.IsNotNull(kFirstColumnId + i)
                                     ? std::string(CStringA(row.GetString(kFirstColumnId + i)).GetString())
                                     : std::string("<null>"));
            rows.push_back(std::move(values));
        }
        set.Drop(QDB_SITE);
    } catch (CDbStatus* status) {
        ADD_FAILURE() << sql << "\n" << ErrorOf(*status);
        delete status;
    }
    EXPECT_EQ(tr.Commit(), 0);
    return rows;
}

long long QueryInt(CDbDataBase& db, const std::string& sql)
{
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CSQLDataGetter row;
    row.AddInt64Column(COLID_NUM);
    row.AllocSQLDA();
    row.BindSQLDA(1);
    EXPECT_EQ(db.ExecuteImmediate2(tr.GetHandlePtr(), sql.c_str(), nullptr, row.GetSQLDA()), 0)
        << sql << "\n" << ErrorOf(db);
    EXPECT_EQ(tr.Commit(), 0);
    return row.GetInt64(COLID_NUM);
}

} // namespace creationtest
