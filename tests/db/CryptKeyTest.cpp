/*
 * Tests how a CryptKey turns a password into the 516-byte AES key schedule that it hands to the
 * database engine, and how it keeps, compares and clears that password. AskAsEngine plays the
 * engine's side by going through the callback interface; ScheduleOf builds on it, and WordAt picks
 * 32-bit words out of the copied bytes. The last test registers a key with the client library on
 * two threads, where the key has to outlive its use by both.
 */
#include "db/CryptKey.h"

#include "core/crypto/CryptoHelpers.h"

#include <firebird/Interface.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>

namespace {

const char16_t* const kPassword = u"Quorvane \u00E9t\u00E9";

uint32_t WordAt(const BYTE* bytes, size_t index)
{
    // Copied instead of cast, because a byte buffer need not be aligned for uint32_t. The index
    // counts words, so index 128 reads bytes 512 to 515, the last four of the schedule.
    uint32_t word;
    std::memcpy(&word, bytes + 4 * index, 4);
    return word;
}

// Asks for the key the way the engine does: through the interface's own table of operations.
unsigned AskAsEngine(CryptKey& key, unsigned bufferLength, void* buffer)
{
    Firebird::ICryptKeyCallback* engineSide = key.GetCallbackInterface();
    const BYTE offered[4] = {1, 2, 3, 4};
    return engineSide->callback(sizeof offered, offered, bufferLength, buffer);
}

std::array<BYTE, 516> ScheduleOf(CryptKey& key)
{
    std::array<BYTE, 516> schedule{};
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a function
    // that returns one.
    EXPECT_EQ(AskAsEngine(key, 516, schedule.data()), 516u);
    return schedule;
}

TEST(CryptKey, ScheduleIsTheAes128ExpansionOfTheHashedPassword)
{
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(kPassword));
    const auto schedule = ScheduleOf(key);
    const BYTE* s = schedule.data();

    // Reference values from an independent FIPS-197 key expansion of SHA-256 over the UTF-16LE
    // password (first 16 bytes 46b76e58e04a8cc66fe104695c72b7b0).
    const uint32_t firstRoundKey[4] = {0x46b76e58, 0xe04a8cc6, 0x6fe10469, 0x5c72b7b0};
    const uint32_t lastRoundKey[4] = {0xb1d8de42, 0x85772656, 0x10f4babc, 0x17f8d353};
    const uint32_t secondDecryptionKey[4] = {0x46bb99ba, 0xe639c46c, 0xd04f19e6, 0x3bee540c};
    // Words 0 to 43 hold the eleven encryption round keys, four words each, so the last one starts
    // at 4 * 10 = 40. The decryption keys start at word 64 and run the other way.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(WordAt(s, i), firstRoundKey[i]) << i;
        EXPECT_EQ(WordAt(s, 40 + i), lastRoundKey[i]) << i;
        EXPECT_EQ(WordAt(s, 64 + i), lastRoundKey[i]) << i;          // decryption starts with the last key
        EXPECT_EQ(WordAt(s, 64 + 4 + i), secondDecryptionKey[i]) << i; // through InvMixColumns
        EXPECT_EQ(WordAt(s, 64 + 40 + i), firstRoundKey[i]) << i;     // and ends with the first
    }
    // Each half has room for 64 words but ten rounds fill 44, so words 44 to 63 and 108 to 127
    // must be zero, or the digest below could not be a fixed value.
    for (size_t i = 44; i < 64; ++i) {
        EXPECT_EQ(WordAt(s, i), 0u) << i;
        EXPECT_EQ(WordAt(s, 64 + i), 0u) << i;
    }
    EXPECT_EQ(WordAt(s, 128), 10u);

    BYTE digest[32];
    // The digest also covers the middle round keys, which the word checks above leave out.
    CalcSha256(digest, s, 516);
    const BYTE expected[32] = {0x2d, 0xbd, 0x35, 0x6c, 0x00, 0xe2, 0xb1, 0x19, 0xb0, 0x31, 0x20,
                               0xcf, 0x67, 0x78, 0x3b, 0xb3, 0x19, 0xd7, 0x04, 0x5a, 0xe9, 0x98,
                               0x22, 0xcb, 0xae, 0x16, 0x5b, 0xb5, 0x49, 0x31, 0xe0, 0x34};
    EXPECT_EQ(std::memcmp(digest, expected, 32), 0) << "the whole 516-byte layout";
}

TEST(CryptKey, EngineGetsTheScheduleOnlyIntoABufferLargeEnough)
{
    CryptKey key;
    Firebird::ICryptKeyCallback* engineSide = key.GetCallbackInterface();
    // The engine calls through the interface part, which is not the object's own address.
    EXPECT_NE(static_cast<void*>(engineSide), static_cast<void*>(&key));
    EXPECT_EQ(engineSide->cloopVTable->version, 2u);

    std::array<BYTE, 600> buffer;
    buffer.fill(0xAA);
    EXPECT_EQ(AskAsEngine(key, 600, buffer.data()), 0u) << "no key yet";
    ASSERT_TRUE(key.SetPassword(u"secret"));
    EXPECT_EQ(AskAsEngine(key, 515, buffer.data()), 0u);
    EXPECT_EQ(buffer[0], 0xAA) << "nothing copied into a short buffer";
    EXPECT_EQ(AskAsEngine(key, 600, nullptr), 0u);

    EXPECT_EQ(AskAsEngine(key, 600, buffer.data()), 516u) << "the key's real length";
    EXPECT_EQ(WordAt(buffer.data(), 128), 10u);
    for (size_t i = 516; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xAA) << "exactly 516 bytes, byte " << i;
    std::array<BYTE, 516> exact{};
    EXPECT_EQ(AskAsEngine(key, 516, exact.data()), 516u);
    EXPECT_EQ(std::memcmp(exact.data(), buffer.data(), 516), 0);
}

TEST(CryptKey, PasswordIsKeptEncipheredInWholeBlocks)
{
    // The expected lengths fit two bytes per UTF-16 unit, plus one more unit, rounded up to 16: 7
    // units make 16 bytes and stay at 16, 8 make 18 and take 32, 255 make exactly 512.
    const struct { std::u16string password; uint32_t length; } cases[] = {
        {u"", 16},
        {u"1234567", 16},
        {u"12345678", 32},
        {u"\U0001F600 \u00FC\u00DF", 16}, // a surrogate pair counts as two units
        {std::u16string(255, u'x'), 512},
    };
    for (const auto& c : cases) {
        CryptKey key;
        ASSERT_TRUE(key.SetPassword(CString(c.password.c_str(), int(c.password.size()))));
        EXPECT_EQ(key.GetEncipheredLength(), c.length) << c.password.size();
        EXPECT_EQ(std::u16string(key.GetPassword().GetString()), c.password);
        EXPECT_TRUE(key.ComparePassword(CString(c.password.c_str(), int(c.password.size()))));
    }
}

TEST(CryptKey, OverlongPasswordIsRefusedAndTheOldKeyKept)
{
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"old"));
    const auto before = ScheduleOf(key);
    // One unit above the 255 that the test before accepts. The refusal must leave both the stored
    // password and the schedule as they were.
    EXPECT_FALSE(key.SetPassword(CString(u'x', 256)));
    EXPECT_EQ(key.GetPassword(), CString(u"old"));
    EXPECT_EQ(ScheduleOf(key), before);
}

TEST(CryptKey, ComparePasswordTellsTheRightOneOnly)
{
    CryptKey key;
    // Without a key even the empty password must not match, though it does match once it has been
    // set as the password.
    EXPECT_FALSE(key.ComparePassword(u"")) << "no key";
    ASSERT_TRUE(key.SetPassword(u"Secret1"));
    EXPECT_TRUE(key.ComparePassword(u"Secret1"));
    EXPECT_FALSE(key.ComparePassword(u"secret1"));
    EXPECT_FALSE(key.ComparePassword(u"Secret2"));
    EXPECT_FALSE(key.ComparePassword(u"Secret"));       // same padded length, other text
    EXPECT_FALSE(key.ComparePassword(u"Secret1Secret1")); // other padded length
}

TEST(CryptKey, SamePasswordSameScheduleAndReplacingChangesIt)
{
    CryptKey one, two;
    ASSERT_TRUE(one.SetPassword(kPassword));
    ASSERT_TRUE(two.SetPassword(kPassword));
    EXPECT_EQ(ScheduleOf(one), ScheduleOf(two));

    ASSERT_TRUE(two.SetPassword(u"another"));
    EXPECT_NE(ScheduleOf(one), ScheduleOf(two));
    EXPECT_EQ(two.GetPassword(), CString(u"another"));
    EXPECT_FALSE(two.ComparePassword(kPassword));
}

TEST(CryptKey, ClearWithdrawsTheKeyEverywhere)
{
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(kPassword));
    ASSERT_TRUE(key.HasKey());
    key.Clear();
    EXPECT_FALSE(key.HasKey());
    // Zero tells a cleared key from one set to the empty password, which takes 16 bytes.
    EXPECT_EQ(key.GetEncipheredLength(), 0u);
    EXPECT_EQ(key.GetPassword(), CString());
    EXPECT_FALSE(key.ComparePassword(kPassword));
    std::array<BYTE, 516> buffer{};
    EXPECT_EQ(AskAsEngine(key, 516, buffer.data()), 0u);
    ASSERT_TRUE(key.SetPassword(kPassword)) << "usable again after clearing";
    EXPECT_TRUE(key.ComparePassword(kPassword));
}

TEST(CryptKey, RegistrationWithTheClientLibrary)
{
    ISC_STATUS_ARRAY status = {};
    {
        CryptKey key;
        ASSERT_TRUE(key.SetPassword(kPassword));
        EXPECT_EQ(RegisterCryptKeyCallback(status, &key), 0);
        // In a Firebird status vector the second element holds the error code, and 0 there means
        // success.
        EXPECT_EQ(status[1], 0);
        // Every attaching thread registers for itself.
        std::thread other([&] {
            ISC_STATUS_ARRAY otherStatus = {};
            EXPECT_EQ(RegisterCryptKeyCallback(otherStatus, &key), 0);
            EXPECT_EQ(RegisterCryptKeyCallback(otherStatus, nullptr), 0);
        });
        // The thread uses the key by reference, so it has to finish before the scope destroys the
        // key.
        other.join();
    } // the key withdraws its registration of this thread as it dies
    EXPECT_EQ(RegisterCryptKeyCallback(status, nullptr), 0);
}

} // namespace
