/*
 * Tests the record that identifies a database: its binary layout, and its enciphered Base64 form
 * as kept in a text column. WriteDatabaseIdentityBytes and ReadDatabaseIdentityBytes are tried on
 * plain bytes, where offsets and length forms can be seen; BuildDatabaseIdentityText and
 * ParseDatabaseIdentityText on the text around them. Further tests restamp the creation time in
 * place, check versions and creation time against the expected ones, and change the key text
 * through the core options. Several read failures share QRVN_E_INTERNAL, so some tests also look
 * into the log.
 */
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/Base64.h"
#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"
#include "core/crypto/CryptoHelpers.h"
#include "db/DatabaseIdentity.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

DbIdentityRecord NewDatabaseRecord(const CString& creator)
{
    DbIdentityRecord record;
    record.creator = creator;
    // FILETIME takes the low half first; the halves differ so that a swap shows up.
    record.created = FILETIME{0x89ABCDEF, 0x01DA1234};
    return record;
}

std::vector<BYTE> DecodedBytes(const CString& text)
{
    std::vector<BYTE> bytes;
    // Undoes only the Base64 layer; the bytes are still enciphered, which the tests that cut or
    // encipher them again rely on.
    EXPECT_EQ(Base64DecodeToBytes(std::string(CStringA(text).GetString()), bytes), S_OK);
    return bytes;
}

} // namespace

TEST(DatabaseIdentity, ANewDatabasesRecordHasItsFixedSize)
{
    CString text;
    ASSERT_EQ(BuildDatabaseIdentityText(NewDatabaseRecord(u"DBA"), text), 0);
    // 302 bytes, padded to 304: 408 Base64 characters ending in "==".
    EXPECT_EQ(text.GetLength(), 408);
    EXPECT_EQ(text.Right(2), CString(u"=="));
    EXPECT_EQ(DecodedBytes(text).size(), 304u);
}

TEST(DatabaseIdentity, EveryFieldComesBackAsWritten)
{
    DbIdentityRecord record = NewDatabaseRecord(u"Ren\u00e9e");
    record.version = kDbSchemaVersion | kDbUpgradeMark;
    record.closingVersion = 0x03050000;
    record.reservedText1 = u"first \u20ac";
    record.reservedText2 = u"second";
    record.reservedDate1 = 45000.25;
    record.reservedDate2 = -1.5;
    CString text;
    ASSERT_EQ(BuildDatabaseIdentityText(record, text), 0);
    DbIdentityRecord back;
    ASSERT_EQ(ParseDatabaseIdentityText(text, back), 0);
    EXPECT_EQ(back.format, kDbIdentityFormat);
    EXPECT_EQ(back.version, record.version);
    EXPECT_EQ(back.closingVersion, record.closingVersion);
    EXPECT_EQ(back.created.dwLowDateTime, record.created.dwLowDateTime);
    EXPECT_EQ(back.created.dwHighDateTime, record.created.dwHighDateTime);
    EXPECT_EQ(back.creator, record.creator);
    EXPECT_EQ(back.reservedText1, record.reservedText1);
    EXPECT_EQ(back.reservedText2, record.reservedText2);
    EXPECT_EQ(back.reservedDate1, record.reservedDate1);
    EXPECT_EQ(back.reservedDate2, record.reservedDate2);
}

TEST(DatabaseIdentity, LongTextsAreCutAndLongerOnesTakeTheLongLengthForm)
{
    DbIdentityRecord record = NewDatabaseRecord(CString(u'c', 40));
    record.reservedText2 = CString(u'r', 70);
    record.reservedText1 = CString(u'x', 300); // not cut: 300 bytes take the 0xFF + 16-bit length
    CString text;
    ASSERT_EQ(BuildDatabaseIdentityText(record, text), 0);
    DbIdentityRecord back;
    ASSERT_EQ(ParseDatabaseIdentityText(text, back), 0);
    EXPECT_EQ(back.creator, CString(u'c', 32));
    EXPECT_EQ(back.reservedText2, CString(u'r', 64));
    EXPECT_EQ(back.reservedText1, CString(u'x', 300));

    // A character of two units at the cut is left out whole, never halved.
    record.creator = CString(u'c', 31) + u"\U0001F600";
    ASSERT_EQ(BuildDatabaseIdentityText(record, text), 0);
    ASSERT_EQ(ParseDatabaseIdentityText(text, back), 0);
    EXPECT_EQ(back.creator, CString(u'c', 31));
}

TEST(DatabaseIdentity, EachTextLengthFormBeginsAtItsExactCount)
{
    // The first reserved text is written whole; its count starts at offset 24, after "\x03" "DBA".
    constexpr size_t kCountAt = 24;
    // A count up to 254 takes one byte. 255 would look like the 0xFF escape, so it is written as
    // 0xFF and a little-endian 16-bit count, FF 00. 0xFFFE goes one step further: a 16-bit field
    // of 0xFFFF escapes to a 32-bit count, FE FF 00 00.
    const struct {
        size_t count;
        std::vector<BYTE> countBytes;
    } cases[] = {
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        // 0xFFFE in 16 bits would read as the Unicode tag.
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        DbIdentityRecord record = NewDatabaseRecord(u"DBA");
        record.reservedText1 = CString(u'x', int(c.count));
        // The date is stored right behind the text and the closing version later still, so both
        // come back right only if the reader consumed exactly the count and text that were
        // written.
        record.reservedDate1 = 2.5;
        const std::vector<BYTE> bytes = WriteDatabaseIdentityBytes(record);
        const size_t textAt = kCountAt + c.countBytes.size();
        ASSERT_GT(bytes.size(), textAt + c.count) << c.count;
        EXPECT_EQ(std::vector<BYTE>(bytes.begin() + kCountAt, bytes.begin() + textAt), c.countBytes) << c.count;
        EXPECT_EQ(bytes[textAt], 'x') << c.count;
        DbIdentityRecord back;
        ASSERT_EQ(ReadDatabaseIdentityBytes(bytes, back), 0) << c.count;
        EXPECT_EQ(back.reservedText1, record.reservedText1) << c.count;
        EXPECT_EQ(back.reservedDate1, 2.5) << c.count;
        EXPECT_EQ(back.closingVersion, kDbSchemaVersion) << c.count;
    }
}

TEST(DatabaseIdentity, ATextTooLongForTheColumnIsRefused)
{
    testsupport::CapturedAppLog log;
    DbIdentityRecord record = NewDatabaseRecord(u"DBA");
    record.reservedText1 = CString(u'x', 600); // 900 bytes: more than 1022 Base64 characters
    CString text(u"unchanged");
    EXPECT_EQ(BuildDatabaseIdentityText(record, text), QRVN_E_OUT_OF_RESOURCES);
    EXPECT_EQ(text, CString(u"unchanged"));
}

TEST(DatabaseIdentity, UnreadableTextsGiveTheirCodes)
{
    testsupport::CapturedAppLog log;
    DbIdentityRecord record;
    EXPECT_EQ(ParseDatabaseIdentityText(CString(), record), QRVN_E_INTERNAL);
    EXPECT_EQ(ParseDatabaseIdentityText(u"not base64!", record), QRVN_E_INTERNAL);
    // Whole blocks of another cipher text: the tag does not come out.
    BYTE noise[64];
    // A fixed pattern keeps the test repeatable. The 64 bytes are four 16-byte cipher blocks, so
    // the length passes and the failure comes from the deciphered content.
    for (size_t i = 0; i < sizeof noise; ++i)
        noise[i] = BYTE(i * 37 + 11);
    EXPECT_EQ(ParseDatabaseIdentityText(CString(Base64EncodeToString(noise, sizeof noise).c_str()), record),
              QRVN_E_INTERNAL);
    // Not a whole number of cipher blocks.
    EXPECT_EQ(ParseDatabaseIdentityText(CString(Base64EncodeToString(noise, 20).c_str()), record),
              QRVN_E_DECIPHER_FAILED);
    // A record cut short after its first block.
    CString text;
    ASSERT_EQ(BuildDatabaseIdentityText(NewDatabaseRecord(u"DBA"), text), 0);
    std::vector<BYTE> bytes = DecodedBytes(text);
    // 32 bytes are still whole cipher blocks. With the empty first text counted at offset 24, the
    // first reserved date needs bytes 25 to 32, so the record ends one byte before the date does.
    bytes.resize(32);
    EXPECT_EQ(ParseDatabaseIdentityText(CString(Base64EncodeToString(bytes.data(), bytes.size()).c_str()), record),
              QRVN_E_INTERNAL);
    EXPECT_NE(log.Text().find("0x80040553"), std::string::npos);
}

TEST(DatabaseIdentity, AnotherKeysRecordFailsOnTheTag)
{
    testsupport::CapturedAppLog log;
    CString text;
    ASSERT_EQ(BuildDatabaseIdentityText(NewDatabaseRecord(u"DBA"), text), 0);
    // Decipher with our key, encipher again with another one.
    std::vector<BYTE> bytes = DecodedBytes(text);
    BYTE otherKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    TwofishContext* context = nullptr;
    ASSERT_EQ(CreateTwofishContext(&context, otherKey), 1);
    // Enciphers in place, which keeps the size at whole blocks, so the later parse gets past the
    // length check and stops at the tag.
    ASSERT_TRUE(TwofishEncrypt(context, bytes.data(), bytes.size(), bytes.data()));
    FreeTwofishContext(context);
    DbIdentityRecord record;
    EXPECT_EQ(ParseDatabaseIdentityText(CString(Base64EncodeToString(bytes.data(), bytes.size()).c_str()), record),
              QRVN_E_INTERNAL);
    // The return code alone would not tell this case from a truncated record, so the log has to
    // name the tag.
    EXPECT_NE(log.Text().find("wrong tag"), std::string::npos) << log.Text();
}

TEST(DatabaseIdentity, RestampingChangesOnlyTheCreationTime)
{
    DbIdentityRecord record = NewDatabaseRecord(u"DBA");
    record.reservedText1 = u"kept";
    record.reservedDate2 = 12.5;
    CString text;
    ASSERT_EQ(BuildDatabaseIdentityText(record, text), 0);
    const CString before = text;
    ASSERT_EQ(RestampDatabaseIdentityText(text, 0x11112222, 0x01D90000), 0);
    EXPECT_NE(text, before);
    DbIdentityRecord back;
    ASSERT_EQ(ParseDatabaseIdentityText(text, back), 0);
    EXPECT_EQ(back.created.dwLowDateTime, 0x11112222u);
    EXPECT_EQ(back.created.dwHighDateTime, 0x01D90000u);
    EXPECT_EQ(back.creator, record.creator);
    EXPECT_EQ(back.version, record.version);
    EXPECT_EQ(back.closingVersion, record.closingVersion);
    EXPECT_EQ(back.reservedText1, record.reservedText1);
    EXPECT_EQ(back.reservedDate2, record.reservedDate2);
}

TEST(DatabaseIdentity, AFailedRestampKeepsTheStoredText)
{
    testsupport::CapturedAppLog log;
    // Four characters decode to three bytes, not a whole 16-byte block, hence the decipher code.
    CString text(u"QUJD"); // Base64, but no record
    EXPECT_EQ(RestampDatabaseIdentityText(text, 1, 2), QRVN_E_DECIPHER_FAILED);
    EXPECT_EQ(text, CString(u"QUJD"));
}

TEST(DatabaseIdentity, VersionCheckGivesTheCodeOfEachMismatch)
{
    testsupport::CapturedAppLog log;
    const FILETIME created{0x89ABCDEF, 0x01DA1234};
    // The order of the checks shows in the fifth row: an older version that also carries the
    // upgrade mark gives the unfinished-upgrade code, not the older one. In the last row the
    // file's creation time differs by one in the high half.
    const struct {
        DWORD version;
        DWORD closing;
        FILETIME fileCreated;
        HRESULT code;
    } cases[] = {
        {kDbSchemaVersion, kDbSchemaVersion, created, 0},
        {0x03050000, kDbSchemaVersion, created, QRVN_E_DB_VERSION_OLDER},
        {0x04010000, kDbSchemaVersion, created, QRVN_E_DB_VERSION_NEWER},
        {kDbSchemaVersion | kDbUpgradeMark, kDbSchemaVersion, created, QRVN_E_DB_UPGRADE_UNFINISHED},
        {0x03050000 | kDbUpgradeMark, kDbSchemaVersion, created, QRVN_E_DB_UPGRADE_UNFINISHED},
        {kDbSchemaVersion, 0x03050000, created, QRVN_E_DB_INTEGRITY},
        {kDbSchemaVersion, kDbSchemaVersion, FILETIME{0x89ABCDEF, 0x01DA1235}, QRVN_E_DB_INTEGRITY},
    };
    for (const auto& c : cases) {
        DbIdentityRecord record = NewDatabaseRecord(u"DBA");
        record.version = c.version;
        record.closingVersion = c.closing;
        EXPECT_EQ(CheckDatabaseIdentity(record, c.fileCreated), c.code) << std::hex << c.version << " " << c.closing;
    }
    // The log entry pairs the record's version with the one expected, here kDbSchemaVersion.
    EXPECT_NE(log.Text().find("0x03050000,0x04000013"), std::string::npos) << log.Text();
}

TEST(DatabaseIdentity, BytesFollowTheRecordLayout)
{
    DbIdentityRecord record = NewDatabaseRecord(u"DBA");
    record.reservedDate1 = 1.0;
    const std::vector<BYTE> bytes = WriteDatabaseIdentityBytes(record);
    ASSERT_EQ(bytes.size(), 304u);
    // Built from single bytes, so the little-endian order is checked on any host and unaligned
    // offsets such as 42 can be read: bytes 13 00 00 04 give 0x04000013.
    const auto dword = [&](size_t at) {
        return DWORD(bytes[at]) | DWORD(bytes[at + 1]) << 8 | DWORD(bytes[at + 2]) << 16 | DWORD(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(dword(4), 0x00010000u);  // format
    EXPECT_EQ(dword(8), 0x04000013u);  // version
    EXPECT_EQ(dword(12), 0x89ABCDEFu); // creation time, low half
    EXPECT_EQ(dword(16), 0x01DA1234u); // high half
    // The literal is split because a hex escape takes in every hex digit that follows, and D, B
    // and A are hex digits.
    EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 24), std::string("\x03" "DBA"));
    EXPECT_EQ(bytes[24], 0);           // first reserved text, empty
    double date = 0;
    // Offsets follow from the empty text: one count byte at 24, then two 8-byte dates at 25 and
    // 33, the second count at 41 and the closing version at 42 to 45.
    std::memcpy(&date, &bytes[25], sizeof date);
    EXPECT_EQ(date, 1.0);              // first reserved date
    EXPECT_EQ(bytes[41], 0);           // second reserved text, empty
    EXPECT_EQ(dword(42), 0x04000013u); // closing version
    EXPECT_TRUE(std::all_of(bytes.begin() + 46, bytes.end(), [](BYTE b) { return b == 0; }));
}

TEST(DatabaseIdentity, ReadsTheUnicodeTaggedTextForm)
{
    std::vector<BYTE> bytes = WriteDatabaseIdentityBytes(NewDatabaseRecord(CString()));
    // Replace the empty creator (one count byte at offset 20) by the tagged form of "Zoë".
    const BYTE tagged[] = {0xFF, 0xFE, 0xFF, 3, 'Z', 0, 'o', 0, 0xEB, 0};
    bytes.erase(bytes.begin() + 20);
    bytes.insert(bytes.begin() + 20, std::begin(tagged), std::end(tagged));
    DbIdentityRecord record;
    ASSERT_EQ(ReadDatabaseIdentityBytes(bytes, record), 0);
    EXPECT_EQ(record.creator, CString(u"Zo\u00eb"));
    EXPECT_EQ(record.closingVersion, kDbSchemaVersion);
}

TEST(DatabaseIdentity, TheKeyTextIsASettingWhoseDefaultReadsEveryDatabase)
{
    testsupport::CapturedAppLog log;
    CString written;
    ASSERT_EQ(BuildDatabaseIdentityText(NewDatabaseRecord(u"DBA"), written), 0);

    ScopedCoreOptions options;
    // Held so that the options in force at the start can be put back in the middle of the test,
    // while the scoped object still lives.
    const std::shared_ptr<const CCoreOptions> before = GetCoreOptions();
    const auto useKeyText = [&options](const char* text) {
        options.Change([text](CCoreOptions& o) { o.databaseIdentityKeyText = text; });
    };
    useKeyText("qrvn.dbinfo.record.v1"); // the default, written out: the same key
    DbIdentityRecord record;
    EXPECT_EQ(ParseDatabaseIdentityText(written, record), 0);
    CString sameKey;
    EXPECT_EQ(BuildDatabaseIdentityText(NewDatabaseRecord(u"DBA"), sameKey), 0);
    // Equal texts for equal records show that nothing random goes into the enciphering; a random
    // start value would break this check.
    EXPECT_EQ(sameKey, written);

    useKeyText("another site's text");
    EXPECT_EQ(ParseDatabaseIdentityText(written, record), QRVN_E_INTERNAL);
    CString otherSite;
    ASSERT_EQ(BuildDatabaseIdentityText(NewDatabaseRecord(u"DBA"), otherSite), 0);
    EXPECT_EQ(ParseDatabaseIdentityText(otherSite, record), 0);
    PublishCoreOptions(before);
    // The other site's text was readable a moment ago and fails once the options are back, so the
    // key has to follow the current setting.
    EXPECT_EQ(ParseDatabaseIdentityText(otherSite, record), QRVN_E_INTERNAL);
}
