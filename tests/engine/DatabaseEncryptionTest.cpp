// The page-encryption plug-in as the engine uses it: ALTER DATABASE ENCRYPT on real database files,
// then attachments with and without the program's key.
#include "db/CDbTransaction.h"
#include "db/ConnectionStrings.h"
#include "db/CryptKey.h"
#include "core/crypto/CryptoHelpers.h"
#include "engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using dbtest::EngineError;
using dbtest::Exec;
using dbtest::QueryText;

namespace {

const char* const kPageMarker = "Quorvane-page-marker-7d1c";

HRESULT AttachEmbedded(CDbDataBase& db, const std::string& path)
{
    return db.Attach(db.m_status, kDbProtocolLocal, 0, CString(), CString(path.c_str()), dbtest::kSysdba,
                     dbtest::kSysdbaPassword, CString(), u"UTF8");
}

// The 16 bytes a block of sixteen 'A' becomes under the database key of the password.
std::string CipherOfSixteenA(const std::u16string& password)
{
    BYTE digest[32];
    CalcSha256(digest, password.data(), password.size() * 2);
    CAesCipher cipher;
    EXPECT_EQ(cipher.SetKey(digest, 128), 0);
    BYTE block[16];
    std::memset(block, 'A', 16);
    EXPECT_TRUE(cipher.EncryptBlock(block, block));
    return std::string(reinterpret_cast<char*>(block), 16);
}

size_t CountOccurrences(const std::string& haystack, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++count;
    return count;
}

std::string HexOfRepeatedA(size_t count)
{
    std::string hex;
    for (size_t i = 0; i < count; ++i)
        hex += "41";
    return hex;
}

// The client keeps the key callback per thread: a test that attaches "without a key" must withdraw
// the registration an earlier attachment of its thread left.
void WithdrawThreadsKey()
{
    ASSERT_EQ(RegisterCryptKeyCallback(nullptr, nullptr), 0);
}

// A database with a marker row (text and a blob of 'A's), encrypted with the key of the password;
// detached when the engine has finished.
void MakeEncryptedDatabase(const std::string& path, CryptKey& key)
{
    CDbDataBase db;
    db.SetCryptKeyCallback(key.GetCallbackInterface());
    ASSERT_EQ(db.Create(kDbProtocolLocal, 0, CString(), CString(path.c_str()), dbtest::kSysdba, dbtest::kSysdbaPassword,
                        CString(), u"UTF8"),
              0);
    std::string insert = "INSERT INTO T VALUES (1, '";
    insert += kPageMarker;
    insert += "', x'";
    insert += HexOfRepeatedA(4000);
    insert += "')";
    Exec(db, {"CREATE TABLE T (ID INTEGER, TXT VARCHAR(100), B BLOB SUB_TYPE 0)", insert});
    ASSERT_EQ(db.Encrypt(), 0) << EngineError(db);
    ASSERT_EQ(db.GetCryptState(), 0);
    ASSERT_EQ(db.Detach(), 0);
}

} // namespace

TEST(DatabaseEncryption, PagesAreEncryptedAndOnlyTheKeyOpensThem)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("encrypted.fdb");
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"Sesam \u00F6ffne dich"));
    MakeEncryptedDatabase(path, key);

    const std::string file = testsupport::ReadFileBytes(path);
    EXPECT_EQ(file.find(kPageMarker), std::string::npos) << "the marker text no longer appears in the file";
    EXPECT_EQ(file.find(std::string(64, 'A')), std::string::npos);
    // The format is fixed: AES of the database key over 16-byte blocks, equal blocks alike.
    EXPECT_GT(CountOccurrences(file, CipherOfSixteenA(u"Sesam \u00F6ffne dich")), 200u);

    {
        WithdrawThreadsKey();
        CDbDataBase withoutKey;
        EXPECT_NE(AttachEmbedded(withoutKey, path), 0);
        EXPECT_NE(EngineError(withoutKey).find("VL crypt key not set"), std::string::npos) << EngineError(withoutKey);
    }
    {
        CryptKey wrong;
        ASSERT_TRUE(wrong.SetPassword(u"Sesam"));
        CDbDataBase withWrongKey;
        withWrongKey.SetCryptKeyCallback(wrong.GetCallbackInterface());
        EXPECT_NE(AttachEmbedded(withWrongKey, path), 0);
    }
    CDbDataBase db;
    db.SetCryptKeyCallback(key.GetCallbackInterface());
    ASSERT_EQ(AttachEmbedded(db, path), 0) << EngineError(db);
    EXPECT_EQ(QueryText(db, "SELECT TXT AS SZ_R FROM T WHERE ID = 1"), kPageMarker);

    // While the database is open with the key, an attachment without it still gets nothing.
    WithdrawThreadsKey();
    CDbDataBase second;
    EXPECT_NE(AttachEmbedded(second, path), 0);
    EXPECT_EQ(db.Detach(), 0);
}

TEST(DatabaseEncryption, EncryptionWithoutAKeyFailsWithThePluginsText)
{
    WithdrawThreadsKey();
    dbtest::EmptyDatabase database;
    const HRESULT hr = database.Db().Encrypt();
    EXPECT_NE(hr, 0);
    EXPECT_NE(EngineError(database.Db()).find("VL crypt key not set"), std::string::npos) << EngineError(database.Db());
}

TEST(DatabaseEncryption, DecryptionGivesThePlainPagesBack)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("decrypted.fdb");
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"pw"));
    MakeEncryptedDatabase(path, key);

    CDbDataBase db;
    db.SetCryptKeyCallback(key.GetCallbackInterface());
    ASSERT_EQ(AttachEmbedded(db, path), 0) << EngineError(db);
    {
        CDbTransaction tr;
        ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
        ASSERT_EQ(db.ExecuteImmediate(tr.GetHandlePtr(), "ALTER DATABASE DECRYPT"), 0) << EngineError(db);
        ASSERT_EQ(tr.Commit(), 0);
    }
    ASSERT_EQ(db.GetCryptState(), 0);
    ASSERT_EQ(db.Detach(), 0);
    EXPECT_NE(testsupport::ReadFileBytes(path).find(kPageMarker), std::string::npos);
    WithdrawThreadsKey();
    CDbDataBase withoutKey;
    EXPECT_EQ(AttachEmbedded(withoutKey, path), 0) << EngineError(withoutKey);
    EXPECT_EQ(withoutKey.Detach(), 0);
}

// The key given to one connection must not stay registered with the client library after its attach:
// the key object may be gone by then, and a later attachment on the same thread would call it.
TEST(DatabaseEncryption, AConnectionsKeyIsNotLeftBehindForTheNextAttach)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("encrypted.fdb");
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"left behind"));
    MakeEncryptedDatabase(path, key);
    {
        CDbDataBase withKey;
        withKey.SetCryptKeyCallback(key.GetCallbackInterface());
        ASSERT_EQ(AttachEmbedded(withKey, path), 0) << EngineError(withKey);
        EXPECT_EQ(withKey.Detach(), 0);
    }
    CDbDataBase withoutKey;
    EXPECT_NE(AttachEmbedded(withoutKey, path), 0);
}
