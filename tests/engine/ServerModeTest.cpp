// The engine extensions in a Firebird server of the tests' own (127.0.0.1, its own root and port):
// the key crosses the network to the server's plug-in, the server loads the function library, and
// a server-side key configuration works without the program's key.
#include "db/CryptKey.h"
#include "core/crypto/CryptoHelpers.h"
#include "engine/EngineTestSupport.h"

#include <firebird/Interface.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using dbtest::EngineError;
using dbtest::Exec;
using dbtest::PrivateServer;
using dbtest::QueryDouble;
using dbtest::QueryText;

namespace {

// Stored as plain text in a VARCHAR, so it would be found in the raw database file if its page
// were not encrypted.
const char* const kServerMarker = "Quorvane-server-marker-41c9";

// A client callback that hands over the whole schedule but reports one byte, as a callback that
// answers 1 would: a server then forwards one byte of the key.
class OneByteCallback : public Firebird::ICryptKeyCallbackImpl<OneByteCallback, Firebird::CheckStatusWrapper> {
public:
    explicit OneByteCallback(CryptKey& key) : m_key(key) {}
    // The buffer is filled by the real key's callback and only the reported length changes: an
    // answer of 0 stays 0, any other becomes 1.
    unsigned callback(unsigned length, const void* data, unsigned bufferLength, void* buffer) override
    {
        return m_key.GetCallbackInterface()->callback(length, data, bufferLength, buffer) ? 1 : 0;
    }

private:
    CryptKey& m_key;
};

// The blob is a run of 4000 letters A. Wherever it starts on a page, it covers whole aligned
// 16-byte blocks of A, whose ciphertext the tests look for.
std::string MarkerInsert()
{
    std::string sql = "INSERT INTO T VALUES (1, '";
    sql += kServerMarker;
    sql += "', x'";
    for (int i = 0; i < 4000; ++i)
        sql += "41";
    sql += "')";
    return sql;
}

// The row is written before encryption starts, so pages that already hold data have to be
// converted. The detach lets go of the database before its file is read. A failed ASSERT leaves
// only this helper, not the calling test.
void FillAndEncrypt(CDbDataBase& db)
{
    Exec(db, {"CREATE TABLE T (ID INTEGER, TXT VARCHAR(100), B BLOB SUB_TYPE 0)", MarkerInsert()});
    ASSERT_EQ(db.Encrypt(), 0) << EngineError(db);
    ASSERT_EQ(db.GetCryptState(), 0);
    ASSERT_EQ(db.Detach(), 0);
}

// Gives the ciphertext of one block of A under the key. Finding it in the file relies on equal
// blocks giving equal ciphertext, wherever they stand on a page.
std::string CipherOfSixteenA(const BYTE* key, int keyBits)
{
    CAesCipher cipher;
    EXPECT_EQ(cipher.SetKey(key, keyBits), 0);
    BYTE block[16];
    std::memset(block, 'A', 16);
    EXPECT_TRUE(cipher.EncryptBlock(block, block));
    return std::string(reinterpret_cast<char*>(block), 16);
}

} // namespace

TEST(ServerMode, TheWholeKeyReachesTheServersPlugin)
{
    if (!PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server binary";
    PrivateServer server;
    ASSERT_TRUE(server.Started()) << server.Failure();

    // Declared outside the blocks because the connections use its callback interface and it has to
    // outlive them.
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"over the wire"));
    {
        CDbDataBase db;
        db.SetCryptKeyCallback(key.GetCallbackInterface());
        ASSERT_EQ(server.Create(db, "remote.fdb"), 0) << EngineError(db) << "\n" << server.Log();
        Exec(db, enginetest::FunctionDeclarations());
        // 90 minutes are 90 / 1440 = 0.0625 days.
        EXPECT_DOUBLE_EQ(QueryDouble(db, "SELECT FM2D(90) FROM RDB$DATABASE"), 0.0625) << "the server loads the library";
        FillAndEncrypt(db);
    }
    const std::string file = testsupport::ReadFileBytes(server.File("remote.fdb"));
    // An empty read would let the search for the marker pass without showing anything.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.find(kServerMarker), std::string::npos);
    const std::u16string password = u"over the wire";
    BYTE digest[32];
    // The hash covers the UTF-16 bytes without a terminator: 13 characters, 26 bytes.
    CalcSha256(digest, password.data(), password.size() * 2);
    // Only the first 16 of the 32 digest bytes serve as the key here.
    EXPECT_NE(file.find(CipherOfSixteenA(digest, 128)), std::string::npos) << "pages under the program's key";

    {
        // Clears the registered callback, so the attach below has no key left over from the
        // earlier connection.
        ASSERT_EQ(RegisterCryptKeyCallback(nullptr, nullptr), 0);
        CDbDataBase withoutKey;
        EXPECT_NE(server.Attach(withoutKey, "remote.fdb"), 0);
    }
    {
        OneByteCallback partial(key);
        CDbDataBase withOneByte;
        withOneByte.SetCryptKeyCallback(&partial);
        EXPECT_NE(server.Attach(withOneByte, "remote.fdb"), 0) << "one byte of the key opens nothing";
        // `partial` ends with this block, so its registration must not remain.
        ASSERT_EQ(RegisterCryptKeyCallback(nullptr, nullptr), 0);
    }
    // The whole key opens the same file again, so the two refusals above were due to the key and
    // not to the file.
    CDbDataBase db;
    db.SetCryptKeyCallback(key.GetCallbackInterface());
    ASSERT_EQ(server.Attach(db, "remote.fdb"), 0) << EngineError(db);
    EXPECT_EQ(QueryText(db, "SELECT TXT AS SZ_R FROM T"), kServerMarker);
    EXPECT_EQ(db.Detach(), 0);
}

TEST(ServerMode, ConfiguredKeyNeedsNoKeyFromTheProgram)
{
    if (!PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server binary";
    // The text becomes part of the server's key configuration; its value must match the string
    // hashed below.
    PrivateServer server("Auto = true\n\tValue = server-side key");
    ASSERT_TRUE(server.Started()) << server.Failure();
    // Without this a callback registered earlier could supply a key and hide a configuration that
    // does not work.
    ASSERT_EQ(RegisterCryptKeyCallback(nullptr, nullptr), 0);
    {
        CDbDataBase db;
        ASSERT_EQ(server.Create(db, "auto.fdb"), 0) << EngineError(db) << "\n" << server.Log();
        FillAndEncrypt(db);
    }
    const std::string file = testsupport::ReadFileBytes(server.File("auto.fdb"));
    EXPECT_EQ(file.find(kServerMarker), std::string::npos);
    const std::u16string value = u"server-side key";
    BYTE digest[32];
    CalcSha256(digest, value.data(), value.size() * 2);
    // All 32 digest bytes are the key here, unlike the 128 bits used for the program's password.
    EXPECT_NE(file.find(CipherOfSixteenA(digest, 256)), std::string::npos) << "AES-256 of SHA-256 over the text";

    // No callback is set for this connection either, so reading the row back depends on the
    // server's own key.
    CDbDataBase db;
    ASSERT_EQ(server.Attach(db, "auto.fdb"), 0) << EngineError(db);
    EXPECT_EQ(QueryText(db, "SELECT TXT AS SZ_R FROM T"), kServerMarker);
    EXPECT_EQ(db.Detach(), 0);
}
