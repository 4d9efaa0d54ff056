/*
 * Tests how a user's settings row is created, read and updated, using a database of its own for
 * each test and temporary files for the print settings. Each call goes through the fixture's
 * InTransaction, which commits it, so a later step sees what an earlier one stored. The cases move
 * from no row, to a row holding NULL, to a row with a value, and check that a missing value leaves
 * the caller's variable or file untouched.
 */
#include "core/log/ResultCodesProgram.h"
#include "platform/files/CFile.h"
#include "support/db/DbTestSupport.h"
#include "procs/UserSettingsRows.h"

#include <gtest/gtest.h>

namespace {

class UserSettingsRows : public ::testing::Test {
protected:
    // Runs the call in a transaction of its own and commits it, as the database manager does.
    void InTransaction(const std::function<void(CDbDataBase*, CDbTransaction*)>& call)
    {
        CDbTransaction tr;
        // ASSERT leaves only this helper, not the test that called it, so the test goes on after a
        // failed start or commit.
        ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
        try {
            call(&database.Db(), &tr);
        } catch (CDbStatus* status) {
            // The status is thrown as a pointer, so this handler has to delete it once the code
            // and text are reported. Returning here skips the commit.
            ADD_FAILURE() << std::hex << status->GetCode() << " " << CStringA(status->GetErrorText()).GetString();
            delete status;
            return;
        }
        ASSERT_EQ(tr.Commit(), 0);
    }

    DWORD ReadNotify(DWORD start)
    {
        // Begins with the caller's value, so getting that same value back shows that the function
        // did not assign it.
        DWORD value = start;
        InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { ReadNotifySetting(db, tr, value); });
        return value;
    }

    dbtest::SchemaSourceDatabase database;
    testsupport::TempDir files;
};

} // namespace

TEST_F(UserSettingsRows, NotificationOptionsAreReadOnlyWhenTheUserHasThem)
{
    testsupport::CapturedAppLog log;
    EXPECT_EQ(ReadNotify(0x4D1E), 0x4D1Eu); // no row
    InTransaction([](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_SETTINGSU(db, tr); });
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM SETTINGS WHERE SZ_USER = 'SYSDBA'"), 1);
    EXPECT_EQ(ReadNotify(0x4D1E), 0x4D1Eu); // a row without a value
    database.Exec({"UPDATE SETTINGS SET F_NOTIFY = 1567 WHERE SZ_USER = 'SYSDBA'"});
    EXPECT_EQ(ReadNotify(0x4D1E), 1567u);
    // 1567 is 0x61F, which the log shows padded to eight hex digits.
    EXPECT_NE(log.Text().find("0x0000061f"), std::string::npos) << log.Text();
    // Creating the row again changes nothing.
    InTransaction([](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_SETTINGSU(db, tr); });
    // Starting from 0 means that 1567 can only have come from the row, which the second insert
    // call left as it was.
    EXPECT_EQ(ReadNotify(0), 1567u);
}

TEST_F(UserSettingsRows, PrintSettingsComeBackByteForByte)
{
    std::string bytes(70000, '\0'); // more than two blob segments
    // The pattern runs through 251 values before it repeats. As 251 is a prime, blocks of a
    // power-of-two size start at different points of it, so a lost or swapped block would show in
    // the comparison.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    testsupport::WriteFileBytes(files.File("print.bin"), bytes);
    CFile source(files.WFile("print.bin"), CFile::modeRead);
    InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_U_SETTINGSU(db, tr, source); });
    source.Close();
    // No row was inserted beforehand, so the update has to provide one itself, and it must leave
    // BB_GENERAL alone.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM SETTINGS WHERE BB_PRINT IS NOT NULL AND BB_GENERAL IS NULL"), 1);

    CFile target(files.WFile("back.bin"), CFile::modeCreate | CFile::modeReadWrite);
    // Starts as a failure, so the 0 expected below must come from the call.
    HRESULT hr = -1;
    InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { hr = ReadPrintSettings(db, tr, target); });
    EXPECT_EQ(hr, 0);
    // The file comes back rewound, ready to be read from its start.
    EXPECT_EQ(target.GetPosition(), 0u);
    target.Close();
    EXPECT_EQ(testsupport::ReadFileBytes(files.File("back.bin")), bytes);
}

TEST_F(UserSettingsRows, MissingPrintSettingsLeaveTheFileAsItWas)
{
    testsupport::WriteFileBytes(files.File("defaults.bin"), "defaults");
    CFile file(files.WFile("defaults.bin"), CFile::modeReadWrite);
    // Starts as success, so the first expected code cannot be a leftover.
    HRESULT hr = 0;
    InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { hr = ReadPrintSettings(db, tr, file); });
    EXPECT_EQ(hr, QRVN_E_ITEM_GONE); // no row
    InTransaction([](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_SETTINGSU(db, tr); });
    InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { hr = ReadPrintSettings(db, tr, file); });
    EXPECT_EQ(hr, QRVN_E_ITEM_GONE); // a row whose BB_PRINT is NULL
    file.Close();
    EXPECT_EQ(testsupport::ReadFileBytes(files.File("defaults.bin")), "defaults");
}
