/*
 * Seals and opens secret texts with a key kept in a file, and checks what comes out when the text
 * is altered or the key replaced. Further tests cover the proxy password, which is stored sealed
 * in the profile, and the device id computed from an account address. Every test that seals sets
 * up a TempHome before its first call.
 */
#include "core/crypto/SecretTexts.h"

#include "core/paths/Profile.h"
#include "core/paths/SyncSupport.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

// A failed sealing is reported but does not end the test: ASSERT cannot be used in a function that
// returns a value.
CString Sealed(const CString& clear)
{
    CString sealed;
    EXPECT_TRUE(SealSecretText(clear, sealed));
    return sealed;
}

// Writes 32 bytes, the size the first test expects of a key file, so opening fails because the key
// differs and not because the file is malformed.
void ReplaceKeyFile()
{
    std::ofstream(GetSecretKeyFilePath(), std::ios::binary | std::ios::trunc) << std::string(32, 'k');
}

} // namespace

TEST(SecretTexts, ASealedTextOpensWithTheUsersKeyAndShowsNothingOfTheSecret)
{
    testsupport::TempHome home;
    const CString secret = u"ya29.a0Af-token/ü";
    const CString sealed = Sealed(secret);
    EXPECT_TRUE(IsSealedSecretText(sealed));
    EXPECT_EQ(sealed.Find(u"ya29"), -1);
    EXPECT_NE(Sealed(secret), sealed);   // a new nonce each time
    CString opened;
    EXPECT_TRUE(OpenSecretText(sealed, opened));
    EXPECT_EQ(opened, secret);

    struct stat info {};
    ASSERT_EQ(::stat(GetSecretKeyFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
}

TEST(SecretTexts, ClearTextsReadAsTheyAreAndUnopenableOnesReadEmpty)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    // A value left from before shows that the output is overwritten, also when opening fails.
    CString opened = u"stale";
    EXPECT_TRUE(OpenSecretText(u"1//clear-refresh-token", opened));   // written before sealing
    EXPECT_EQ(opened, u"1//clear-refresh-token");
    EXPECT_TRUE(OpenSecretText(u"", opened));
    EXPECT_EQ(opened, u"");

    const CString sealed = Sealed(u"refresh");
    const struct {
        CString stored;
        const char* why;
    } broken[] = {
        {sealed.Left(sealed.GetLength() - 4) + u"AAAA", "altered tag"},
        {CString(secrettext::kPrefix) + u"not base64!", "damaged"},
        {CString(secrettext::kPrefix) + u"AAAA", "too short"},
    };
    for (const auto& c : broken) {
        opened = u"stale";
        EXPECT_FALSE(OpenSecretText(c.stored, opened)) << c.why;
        EXPECT_EQ(opened, u"") << c.why;
    }
    ReplaceKeyFile();   // another key: what was sealed before cannot be opened
    EXPECT_FALSE(OpenSecretText(sealed, opened));
    EXPECT_EQ(opened, u"");
    EXPECT_FALSE(log.Contains("refresh")) << log.Text();
}

TEST(SecretTexts, TheProxyPasswordIsKeptSealed)
{
    testsupport::TempHome home;
    WriteProfileInt(u"Sync", u"GSPT", 2);
    WriteProfileString(u"Sync", u"GSPS", u"proxy.example");
    WriteProfileInt(u"Sync", u"GSPP", 3128);
    WriteProfileInt(u"Sync", u"GSPA", 1);
    ASSERT_TRUE(StoreProxyPassword(u"pa55"));
    EXPECT_TRUE(IsSealedSecretText(GetProfileString(u"Sync", u"GSPW")));
    ProxySettings settings;
    EXPECT_EQ(GetProxySettings(settings), 1);
    EXPECT_EQ(settings.password, u"pa55");

    ReplaceKeyFile();
    // A lost key costs only the password: the call still returns 1, with the password empty.
    EXPECT_EQ(GetProxySettings(settings), 1);
    EXPECT_EQ(settings.password, u"");
}

TEST(SyncSupport, TheDeviceIdIsTheDigestOfTheAddressInUpperCase)
{
    // Three spellings lead to one digest: the address is upper-cased and its @ written as %40,
    // while one that already holds %40 is not encoded again. An empty account gives an empty id,
    // not the digest of an empty text.
    const struct {
        const char16_t* account;
        const char16_t* id;
    } cases[] = {
        {u"anna@example.org", u"302A51CBC7E4C20B31094BE8CAC1EEC8"},   // MD5 of "ANNA%40EXAMPLE.ORG"
        {u"Anna@Example.org", u"302A51CBC7E4C20B31094BE8CAC1EEC8"},
        {u"ANNA%40EXAMPLE.ORG", u"302A51CBC7E4C20B31094BE8CAC1EEC8"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildSyncDeviceId(c.account), CString(c.id)) << CStringA(c.account).GetString();
}
