/*
 * Runs a Google account through its stored S_DEVICE row and through bare record files, and checks
 * what comes back. Account() supplies a filled record, SaveSyncAccount writes it and StoredBlob
 * fetches the raw bytes, so the stored form can be judged apart from what LoadSyncSettings
 * returns. Clear tokens and tokens sealed under a replaced key go through memory files, while an
 * undecodable record is planted by SQL. Each test creates its TempHome first, before a database or
 * key file is used.
 */
#include "core/crypto/SecretTexts.h"
#include "db/DbOperationBoundary.h"
#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleCalendarInfo.h"
#include "online/CGoogleFoldersStorage.h"
#include "online/DbSyncAccount.h"
#include "online/DbSyncFolders.h"
#include "online/GoogleAccountBlob.h"
#include "online/GoogleRecordBlobs.h"
#include "online/SyncSettingsStore.h"
#include "platform/files/CMemFile.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "procs/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

using readertest::UserDatabase;

// Leaves m_deviceRow at its default, so a row number found there later came from a save or a load.
// The expectations repeat these texts literally; change both together.
CGoogleAccountInfo Account()
{
    CGoogleAccountInfo account;
    account.m_contactsDataVersion = googleversion::kCurrent;
    account.m_accessGranted = 1;
    account.m_email = u"anna@example.org";
    account.m_accessToken = u"ya29.access-token";
    account.m_refreshToken = u"1//refresh-token";
    account.m_calendarListEtag = u"\"etag\"";
    return account;
}

// Whether the bytes hold the text as the record stores texts (UTF-16LE).
bool HoldsText(const std::vector<BYTE>& bytes, const char* text)
{
    std::vector<BYTE> wide;
    // Each ASCII character becomes its byte and a zero, so "an" is searched for as 61 00 6E 00.
    // Text outside ASCII would not be found this way.
    for (const char* p = text; *p; ++p) {
        wide.push_back(BYTE(*p));
        wide.push_back(0);
    }
    return std::search(bytes.begin(), bytes.end(), wide.begin(), wide.end()) != bytes.end();
}

// Gives the bytes of the first device row, or an empty vector when there is no row.
std::vector<BYTE> StoredBlob(UserDatabase& database)
{
    std::vector<BYTE> bytes;
    CDbDataBase* db = database.Db();
    // The bytes are copied out inside the lambda because the device list is destroyed when it
    // returns.
    EXPECT_EQ(RunDbTransaction(*db, TransactionMode::WriteWait, [&](CDbTransaction& tr) {
        CSyncDeviceRecordStorage devices;
        DbExec_S_DEVICE(db, &tr, devices);
        if (!devices.IsEmpty())
            bytes = devices[0]->m_data.GetBytes();
    }, __FILE__, __LINE__), 0);
    return bytes;
}

// The temporary stream closes at the end of the statement, so the new key is on disk before the
// next call reads it. Tokens sealed under the earlier key then no longer open.
void ReplaceKeyFile() { std::ofstream(GetSecretKeyFilePath(), std::ios::trunc) << std::string(32, 'z'); }

} // namespace

TEST(SyncSettingsStore, TheAccountIsStoredWithSealedTokensAndLoadsBackWithItsFolders)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    UserDatabase database;
    CGoogleAccountInfo account = Account();
    ASSERT_EQ(SaveSyncAccount(database.Db(), u"DBA", account), 0);
    // The save hands the row number back in the account. The calendar below is attached to that
    // row, and the load has to report the same number.
    ASSERT_NE(account.m_deviceRow, 0);

    const std::vector<BYTE> blob = StoredBlob(database);
    // An empty blob would pass this and the two checks for absent text; the checks for present
    // text rule that out.
    EXPECT_EQ(blob.size() % 256, 0u);
    EXPECT_TRUE(HoldsText(blob, "anna@example.org"));   // the layout stays; only the tokens are sealed
    EXPECT_FALSE(HoldsText(blob, "access-token"));
    EXPECT_FALSE(HoldsText(blob, "refresh-token"));
    // A sealed token is still a text in the record, marked by this prefix.
    EXPECT_TRUE(HoldsText(blob, "qrvn-sealed:1:"));

    CGoogleCalendarInfo calendar;
    calendar.m_googleId = u"anna@example.org";
    calendar.m_name = u"Anna";
    calendar.m_primary = 1;
    ASSERT_EQ(RunDbTransaction(*database.Db(), TransactionMode::WriteWait, [&](CDbTransaction& tr) {
        DbExec_S_IU_FOLDER(database.Db(), &tr, account.m_deviceRow, calendar);
    }, __FILE__, __LINE__), 0);

    CGoogleAccountInfo loaded;
    CGoogleFoldersStorage folders;
    ASSERT_EQ(LoadSyncSettings(database.Db(), loaded, folders), 0);
    EXPECT_EQ(loaded.m_email, u"anna@example.org");
    EXPECT_EQ(loaded.m_accessToken, u"ya29.access-token");
    EXPECT_EQ(loaded.m_refreshToken, u"1//refresh-token");
    EXPECT_EQ(loaded.m_calendarListEtag, u"\"etag\"");
    EXPECT_EQ(loaded.m_deviceRow, account.m_deviceRow);
    ASSERT_EQ(folders.m_calendars.GetSize(), 1);
    EXPECT_EQ(folders.m_calendars[0]->m_primary, 1);
    // The capture began before the save, so this covers both the save and the load.
    EXPECT_FALSE(log.Contains("access-token")) << log.Text();
    EXPECT_FALSE(log.Contains("refresh-token")) << log.Text();

    // Without an e-mail address the save removes the account.
    loaded.m_email.Empty();
    // Only the address was emptied: the account still carries its row number, which the save
    // resets to 0 once the row is gone.
    ASSERT_EQ(SaveSyncAccount(database.Db(), u"DBA", loaded), 0);
    EXPECT_EQ(loaded.m_deviceRow, 0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_DEVICE"), 0);
}

TEST(SyncSettingsStore, ClearTokensStillReadAndTokensThatDoNotOpenReadEmpty)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    CMemFile clear;
    ASSERT_TRUE(WriteGoogleAccountInfo(clear, Account()));   // a record written before tokens were sealed
    CGoogleAccountInfo account;
    // Starts as true so that a reader which leaves the flag untouched fails the test.
    bool lost = true;
    // The file comes straight from the writer with no seek in between, so the reader has to cope
    // with the position left there.
    ASSERT_TRUE(ReadAccountRecord(clear, account, &lost));
    EXPECT_FALSE(lost);
    EXPECT_EQ(account.m_refreshToken, u"1//refresh-token");

    CMemFile sealed;
    ASSERT_TRUE(WriteAccountRecord(sealed, Account()));
    ReplaceKeyFile();
    // The account still holds the clear tokens of the first read, so the empty texts below show
    // that the reader clears them.
    ASSERT_TRUE(ReadAccountRecord(sealed, account, &lost));
    EXPECT_TRUE(lost);
    EXPECT_EQ(account.m_email, u"anna@example.org");   // still known, access to be granted again
    EXPECT_EQ(account.m_accessToken, u"");
    EXPECT_EQ(account.m_refreshToken, u"");

    CGoogleAccountInfo incomplete = Account();
    // One missing token is enough to refuse the record, and the refusal comes before a byte is
    // written.
    incomplete.m_accessToken.Empty();
    CMemFile none;
    EXPECT_FALSE(WriteAccountRecord(none, incomplete));
    EXPECT_EQ(none.GetLength(), 0u);
}

TEST(SyncSettingsStore, AnUndecodableRecordLeavesNoAccountButKeepsTheRow)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    UserDatabase database;
    database.Exec("INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                  "VALUES (8100, 'DBA', 1, 'Google Account', 'anna@example.org', 'X', 'not a record', "
                  "CURRENT_TIMESTAMP)");
    // Filled beforehand, so the empty fields below prove that the load wiped them, while
    // m_keptNumber has to survive.
    CGoogleAccountInfo account = Account();
    account.m_keptNumber = 5;
    CGoogleFoldersStorage folders;
    ASSERT_EQ(LoadSyncSettings(database.Db(), account, folders), 0);
    EXPECT_EQ(account.m_email, u"");
    EXPECT_EQ(account.m_accessToken, u"");
    EXPECT_EQ(account.m_keptNumber, 5);
    // The row number is still handed over, which lets the following save remove the undecodable
    // row.
    EXPECT_EQ(account.m_deviceRow, 8100);

    ASSERT_EQ(SaveSyncAccount(database.Db(), u"DBA", account), 0);   // no e-mail: the row goes
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_DEVICE"), 0);

    // A database object that was not connected gives its own code, distinct from the 0 of a load
    // that finds no usable account.
    CDbDataBase detached;
    EXPECT_EQ(LoadSyncSettings(&detached, account, folders), syncsettings::kNotConnected);
}
