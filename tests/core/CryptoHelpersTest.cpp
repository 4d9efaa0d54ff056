/*
 * Checks the hash, MAC, cipher, random and wipe helpers against published vectors and against each
 * other. Small hex helpers turn the vectors into bytes and results into text. The AES key schedule
 * gets the closest look: its words, its memory layout and its decryption half, which a separate
 * inverse cipher written here uses to recover the plain block. One-shot calls are compared with
 * piecewise ones, and block ciphers are run both between buffers and in place. Refused input is
 * checked as well, including what it leaves in the output.
 */
#include "core/crypto/AesKeySchedule.h"
#include "core/crypto/CryptoHelpers.h"
#include "core/text/StringConversions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes two digits at a time, so a single digit left at the end is dropped. A pair with nothing to
// read as hex makes stoi throw, which fails the test.
std::vector<BYTE> Hex(const std::string& hex)
{
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(BYTE(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// BytesToHex writes capital digits, so expected texts in small letters go through Upper before
// they are compared.
std::string ToHex(const BYTE* bytes, size_t count)
{
    return BytesToHex(bytes, count).GetString();
}

// The cast to unsigned char is needed because toupper is undefined for negative values other than
// EOF, and char may be signed.
std::string Upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

TEST(CryptoHelpers, Sha256PublishedDigests)
{
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases) {
        BYTE digest[kSha256Size];
        ASSERT_TRUE(CalcSha256(digest, c.message.data(), c.message.size()));
        EXPECT_EQ(ToHex(digest, sizeof digest), Upper(c.digest)) << c.message;

        // The same in pieces of one byte.
        CSha256 sha;
        ASSERT_TRUE(sha.IsValid());
        // For the empty message this loop never runs, so Finish is also tested on a hash that was
        // given no data.
        for (char ch : c.message)
            sha.Update(&ch, 1);
        BYTE pieces[kSha256Size];
        ASSERT_TRUE(sha.Finish(pieces));
        EXPECT_EQ(ToHex(pieces, sizeof pieces), Upper(c.digest)) << c.message;
    }
}

TEST(CryptoHelpers, HmacSha256Rfc4231Vectors)
{
    // The key lengths cover both ways HMAC prepares its key. Keys of 20 and 4 bytes are padded
    // with zeros to the 64-byte block, while the 131-byte key is longer than a block and is hashed
    // first.
    const struct {
        std::vector<BYTE> key;
        std::string data;
        const char* mac;
    } cases[] = {
        {std::vector<BYTE>(20, 0x0B), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {{'J', 'e', 'f', 'e'}, "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::vector<BYTE>(20, 0xAA), std::string(50, '\xDD'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {std::vector<BYTE>(131, 0xAA), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& c : cases) {
        BYTE mac[kSha256Size];
        ASSERT_TRUE(CalcHmacSha256(mac, c.key.data(), c.key.size(), c.data.data(), c.data.size()));
        EXPECT_EQ(ToHex(mac, sizeof mac), Upper(c.mac)) << c.data;

        CHmacSha256 hmac(c.key.data(), c.key.size());
        // Splitting after 3 bytes shows that the MAC does not depend on how the data is cut. Each
        // data text must have at least 3 bytes, or the second length would wrap around; the
        // shortest here has 8.
        hmac.Update(c.data.data(), 3);
        hmac.Update(c.data.data() + 3, c.data.size() - 3);
        ASSERT_TRUE(hmac.Finish(mac));
        EXPECT_EQ(ToHex(mac, sizeof mac), Upper(c.mac)) << c.data;
    }
}

TEST(CryptoHelpers, Md5Rfc1321Vectors)
{
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    };
    // Unlike SHA-256 above, MD5 is checked here through the one-shot call alone.
    for (const auto& c : cases) {
        BYTE digest[kMd5Size];
        ASSERT_TRUE(CalcMd5Digest(digest, c.message.data(), c.message.size()));
        EXPECT_EQ(ToHex(digest, sizeof digest), Upper(c.digest)) << c.message;
    }
}

namespace {

// FIPS-197 Appendix C: the same plain block under keys 00 01 02 ... of each length.
const struct {
    int keyBits;
    const char* cipher;
} kAesAppendixC[] = {
    {128, "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {192, "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {256, "8ea2b7ca516745bfeafc49904b496089"},
};
const char* kAesPlain = "00112233445566778899aabbccddeeff";

// For 128 bits this gives the 16 bytes 00 to 0F, for 256 bits the 32 bytes 00 to 1F.
std::vector<BYTE> CountingKey(int keyBits)
{
    std::vector<BYTE> key(size_t(keyBits / 8));
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = BYTE(i);
    return key;
}

// An independent textbook implementation of the equivalent inverse cipher (FIPS-197 5.3.5), used
// to prove that the decryption half of a schedule is what an engine using it needs.
class ReferenceInverseCipher {
public:
    // Builds the forward S-box first and then turns it round, so that m_inverse[sbox[i]] is i for
    // all 256 values.
    ReferenceInverseCipher()
    {
        // S-box by walking the multiplicative group with generator 3 and its inverse.
        std::array<BYTE, 256> sbox{};
        // p and q stay inverses of each other: each turn multiplies p by 3 and divides q by 3 in
        // the AES field. After the first turn p is 03 and q is F6, whose product is 1.
        BYTE p = 1, q = 1;
        // The test must come at the end, because p starts at 1, the value that also ends the walk.
        // The 255 turns visit each nonzero byte once.
        do {
            p = BYTE(p ^ (p << 1) ^ ((p & 0x80) ? 0x1B : 0));
            q ^= BYTE(q << 1);
            q ^= BYTE(q << 2);
            q ^= BYTE(q << 4);
            if (q & 0x80)
                q ^= 0x09;
            auto rotl = [](BYTE v, int s) { return BYTE((v << s) | (v >> (8 - s))); };
            // This is the affine step of the S-box applied to the inverse of p. For p = 03, q = F6
            // the XOR of the five rotations is 18, and 18 ^ 63 gives 7B.
            sbox[p] = BYTE(q ^ rotl(q, 1) ^ rotl(q, 2) ^ rotl(q, 3) ^ rotl(q, 4) ^ 0x63);
        } while (p != 1);
        // Zero has no inverse and the walk never reaches it, so its entry is set by hand; the
        // affine step on 0 leaves just the constant 63.
        sbox[0] = 0x63;
        for (int i = 0; i < 256; ++i)
            m_inverse[sbox[size_t(i)]] = BYTE(i);
    }

    // Uses decRoundKeys from front to back, so the schedule must already hold them in decryption
    // order. Mixing comes before the key is added, which gives the right block only if the inner
    // round keys have themselves been through InvMixColumns. The state must hold 16 bytes; it is
    // passed by value, so the caller's block stays as it was.
    std::vector<BYTE> Decrypt(const AesKeySchedule& ks, std::vector<BYTE> state) const
    {
        const int nr = ks.rounds;
        AddRoundKey(state, ks.decRoundKeys);
        for (int round = 1; round < nr; ++round) {
            InvSubShift(state);
            InvMixColumns(state);
            AddRoundKey(state, ks.decRoundKeys + 4 * round);
        }
        // The last round has no InvMixColumns, and so its round key must not be a mixed one.
        InvSubShift(state);
        AddRoundKey(state, ks.decRoundKeys + 4 * nr);
        return state;
    }

private:
    // Multiplies in the AES field by doubling a and adding it for each set bit of b. A bit shifted
    // out of the top is folded back with 1B. For 57 times 3, r becomes 57, a becomes AE, and 57 ^
    // AE gives F9.
    static BYTE Mul(BYTE a, BYTE b)
    {
        BYTE r = 0;
        for (; b; b >>= 1, a = BYTE((a << 1) ^ ((a & 0x80) ? 0x1B : 0)))
            if (b & 1)
                r ^= a;
        return r;
    }
    // The state is stored column by column, and the high byte of a word belongs to row 0. The word
    // 2b7e1516 is therefore applied as 2b, 7e, 15, 16, whatever the byte order of the machine.
    static void AddRoundKey(std::vector<BYTE>& s, const uint32_t* w)
    {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                s[size_t(4 * c + r)] ^= BYTE(w[c] >> (24 - 8 * r));
    }
    // Moves the byte in row r by r columns to the right and substitutes it on the way. In row 1,
    // the byte of column 3 at index 13 wraps round to column 0 at index 1. The result is built in
    // a second block, because writing in place would overwrite bytes still to be read.
    void InvSubShift(std::vector<BYTE>& s) const
    {
        std::vector<BYTE> t(16);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                t[size_t(4 * ((c + r) % 4) + r)] = m_inverse[s[size_t(4 * c + r)]];
        s = t;
    }
    static void InvMixColumns(std::vector<BYTE>& s)
    {
        for (int c = 0; c < 4; ++c) {
            BYTE* a = &s[size_t(4 * c)];
            // All four bytes are copied first, since each new byte depends on all the old ones.
            const BYTE a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
            a[0] = BYTE(Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9));
            a[1] = BYTE(Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13));
            a[2] = BYTE(Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11));
            a[3] = BYTE(Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14));
        }
    }
    // The inverse S-box, filled once by the constructor and only read afterwards.
    std::array<BYTE, 256> m_inverse{};
};

} // namespace

TEST(AesKeySchedule, ExpansionMatchesFips197AppendixA)
{
    const struct {
        const char* key;
        int rounds;
        std::vector<std::pair<int, uint32_t>> words;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", 10,
         {{0, 0x2b7e1516}, {3, 0x09cf4f3c}, {4, 0xa0fafe17}, {5, 0x88542cb1}, {6, 0x23a33939}, {7, 0x2a6c7605},
          {40, 0xd014f9a8}, {41, 0xc9ee2589}, {42, 0xe13f0cc8}, {43, 0xb6630ca6}}},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", 12,
         {{5, 0x522c6b7b}, {6, 0xfe0c91f7}, {7, 0x2402f5a5}, {51, 0x01002202}}},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", 14,
         {{7, 0x0914dff4}, {8, 0x9ba35411}, {9, 0x8e6925af}, {59, 0x706c631e}}},
    };
    for (const auto& c : cases) {
        const std::vector<BYTE> key = Hex(c.key);
        // The schedule is declared without an initialiser, and the checks below still require
        // zeros in the words beyond the last round key.
        AesKeySchedule ks;
        ASSERT_EQ(AesSetupKeySchedule(ks, key.data(), int(key.size() * 8)), 0) << c.key;
        EXPECT_EQ(ks.rounds, c.rounds);
        for (const auto& [index, word] : c.words)
            EXPECT_EQ(ks.encRoundKeys[index], word) << c.key << " w[" << index << "]";
        // One round key of four words is needed before the first round and one after each round:
        // 44 words for 10 rounds, 52 for 12 and 60 for 14. The rest of the 64 must be 0, because
        // CreateFromBytesUsesTheirSha256 compares whole schedules with memcmp.
        const int used = 4 * (c.rounds + 1);
        for (int i = used; i < 64; ++i) {
            EXPECT_EQ(ks.encRoundKeys[i], 0u) << "unused encryption word " << i;
            EXPECT_EQ(ks.decRoundKeys[i], 0u) << "unused decryption word " << i;
        }
        // Outer round keys are taken over unchanged, in reverse order.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(ks.decRoundKeys[k], ks.encRoundKeys[4 * c.rounds + k]);
            EXPECT_EQ(ks.decRoundKeys[4 * c.rounds + k], ks.encRoundKeys[k]);
        }
        // Room for the longest key, 256 bits. The return value is the key length in bytes, so 16,
        // 24 or 32 here.
        BYTE recovered[32];
        EXPECT_EQ(AesKeyFromSchedule(ks, recovered), int(key.size()));
        EXPECT_EQ(std::vector<BYTE>(recovered, recovered + key.size()), key);
    }
}

// Pins the byte offsets that a reader of the raw memory depends on: 64 encryption words at 0, 64
// decryption words at 256 and the round count at 512, 516 bytes in all. Reordering or resizing a
// field of AesKeySchedule must fail here.
TEST(AesKeySchedule, LayoutIsTheOneTheEnginePluginReads)
{
    const std::vector<BYTE> key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
    AesKeySchedule ks;
    ASSERT_EQ(AesSetupKeySchedule(ks, key.data(), 128), 0);
    const auto* bytes = reinterpret_cast<const BYTE*>(&ks);
    uint32_t first, firstDec;
    int32_t rounds;
    std::memcpy(&first, bytes, 4);
    std::memcpy(&firstDec, bytes + 256, 4);
    std::memcpy(&rounds, bytes + 512, 4);
    EXPECT_EQ(first, 0x2b7e1516u) << "words in the machine's byte order";
    EXPECT_EQ(firstDec, 0xd014f9a8u) << "decryption starts with the last round key";
    EXPECT_EQ(rounds, 10);
    EXPECT_EQ(sizeof ks, 516u);
}

// Comparing words alone would not show that the inner decryption keys are right, so the schedule
// is used to decrypt a published block for each key length.
TEST(AesKeySchedule, DecryptionHalfDecryptsWithTheEquivalentInverseCipher)
{
    const ReferenceInverseCipher reference;
    for (const auto& c : kAesAppendixC) {
        const std::vector<BYTE> key = CountingKey(c.keyBits);
        AesKeySchedule ks;
        ASSERT_EQ(AesSetupKeySchedule(ks, key.data(), c.keyBits), 0);
        EXPECT_EQ(reference.Decrypt(ks, Hex(c.cipher)), Hex(kAesPlain)) << c.keyBits;
    }
}

TEST(AesKeySchedule, RefusesOtherKeyLengths)
{
    const BYTE key[32] = {};
    for (int bits : {0, 64, 127, 129, 160, 224, 512}) {
        AesKeySchedule ks{};
        // A marker no real schedule has; finding it again shows that a refused length did not
        // write the round count.
        ks.rounds = 77;
        EXPECT_NE(AesSetupKeySchedule(ks, key, bits), 0) << bits;
        EXPECT_EQ(ks.rounds, 77) << "untouched";
    }
    AesKeySchedule ks{};
    EXPECT_NE(AesSetupKeySchedule(ks, nullptr, 128), 0);
    EXPECT_EQ(AesKeyFromSchedule(ks, nullptr), 0) << "round count 0 is no schedule";
    CAesCipher cipher;
    EXPECT_NE(cipher.SetKey(key, 100), 0);
    BYTE block[16] = {};
    // After a refused key the cipher must not encrypt with whatever schedule it holds.
    EXPECT_FALSE(cipher.EncryptBlock(block, block));
}

TEST(CryptoHelpers, AesAppendixCVectorsBothWays)
{
    for (const auto& c : kAesAppendixC) {
        const std::vector<BYTE> key = CountingKey(c.keyBits);
        const std::vector<BYTE> plain = Hex(kAesPlain), cipherText = Hex(c.cipher);
        BYTE out[16], back[16];

        CAesCipher cipher;
        ASSERT_EQ(cipher.SetKey(key.data(), c.keyBits), 0);
        ASSERT_TRUE(cipher.EncryptBlock(plain.data(), out));
        // Comparing with the published cipher text matters: a round trip alone would also pass if
        // both directions shared the same mistake.
        EXPECT_EQ(std::vector<BYTE>(out, out + 16), cipherText) << c.keyBits;
        ASSERT_TRUE(cipher.DecryptBlock(out, back));
        EXPECT_EQ(std::vector<BYTE>(back, back + 16), plain) << c.keyBits;

        AesKeySchedule ks;
        ASSERT_EQ(AesSetupKeySchedule(ks, key.data(), c.keyBits), 0);
        ASSERT_EQ(AesEncryptBlock(ks, plain.data(), out), 0);
        EXPECT_EQ(std::vector<BYTE>(out, out + 16), cipherText) << "with the schedule, " << c.keyBits;
        // The block is copied so that input and output are the same buffer, which AesDecryptBlock
        // must allow.
        std::memcpy(back, out, 16);
        ASSERT_EQ(AesDecryptBlock(ks, back, back), 0) << "in place";
        EXPECT_EQ(std::vector<BYTE>(back, back + 16), plain) << c.keyBits;
    }
    // Appendix B.
    const std::vector<BYTE> key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::vector<BYTE> plain = Hex("3243f6a8885a308d313198a2e0370734");
    AesKeySchedule ks;
    ASSERT_EQ(AesSetupKeySchedule(ks, key.data(), 128), 0);
    BYTE out[16];
    ASSERT_EQ(AesEncryptBlock(ks, plain.data(), out), 0);
    EXPECT_EQ(ToHex(out, 16), "3925841D02DC09FBDC118597196A0B32");
}

TEST(AesKeySchedule, CreateFromBytesUsesTheirSha256)
{
    const std::u16string password = u"Geheim";
    AesKeySchedulePtr first, second;
    // The length is in bytes, and each char16_t has two: the 6 characters give 12 bytes.
    ASSERT_TRUE(CreateAesKeySchedule(first, password.data(), password.size() * 2));
    ASSERT_TRUE(CreateAesKeySchedule(second, password.data(), password.size() * 2));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(std::memcmp(first.get(), second.get(), kAesKeyScheduleSize), 0) << "same bytes, same schedule";
    EXPECT_EQ(first->rounds, 10);

    BYTE digest[kSha256Size];
    ASSERT_TRUE(CalcSha256(digest, password.data(), password.size() * 2));
    AesKeySchedule expected;
    // Only the first 16 of the 32 digest bytes become the key, hence 128 bits and 10 rounds.
    ASSERT_EQ(AesSetupKeySchedule(expected, digest, 128), 0);
    EXPECT_EQ(std::memcmp(first.get(), &expected, kAesKeyScheduleSize), 0);

    AesKeySchedulePtr other;
    // A different input must give a different schedule, which rules out a result that ignores the
    // bytes.
    ASSERT_TRUE(CreateAesKeySchedule(other, "x", 1));
    EXPECT_NE(std::memcmp(first.get(), other.get(), kAesKeyScheduleSize), 0);
}

TEST(CryptoHelpers, TwofishKnownAnswers)
{
    // The Twofish authors' ECB table for 128-bit keys: each line's key and plain text are the
    // previous lines' results.
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"00000000000000000000000000000000", "00000000000000000000000000000000", "9f589f5cf6122c32b6bfec2f2ae8c35a"},
        {"00000000000000000000000000000000", "9f589f5cf6122c32b6bfec2f2ae8c35a", "d491db16e7b1c39e86cb086b789f5419"},
        {"9f589f5cf6122c32b6bfec2f2ae8c35a", "d491db16e7b1c39e86cb086b789f5419", "019f9809de1711858faac3a3ba20fbc3"},
    };
    for (const auto& c : cases) {
        const std::vector<BYTE> key = Hex(c.key), plain = Hex(c.plain);
        TwofishContext* context = nullptr;
        // Success is 1 here, whereas the AES setup functions return 0 for success.
        ASSERT_EQ(CreateTwofishContext(&context, key.data()), 1);
        ASSERT_NE(context, nullptr);
        BYTE out[16];
        ASSERT_TRUE(TwofishEncrypt(context, plain.data(), 16, out));
        EXPECT_EQ(ToHex(out, 16), Upper(c.cipher)) << c.key;
        // Decrypts in place, so out holds the plain block afterwards.
        ASSERT_TRUE(TwofishDecrypt(context, out, 16, out));
        EXPECT_EQ(std::vector<BYTE>(out, out + 16), plain);
        FreeTwofishContext(context);
    }
}

TEST(CryptoHelpers, TwofishWorksBlockByBlockAndRefusesPartialBlocks)
{
    const BYTE key[16] = {1, 2, 3};
    TwofishContext* context = nullptr;
    ASSERT_EQ(CreateTwofishContext(&context, key), 1);
    std::vector<BYTE> data(48);
    // Three equal blocks make the mode visible: with no chaining, equal plain blocks give equal
    // cipher blocks. The check below compares the first two.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = BYTE(i % 16); // three equal blocks
    std::vector<BYTE> out(48);
    ASSERT_TRUE(TwofishEncrypt(context, data.data(), data.size(), out.data()));
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 16, out.begin() + 16)) << "electronic code book";
    EXPECT_NE(out, data);
    std::vector<BYTE> inPlace = data;
    ASSERT_TRUE(TwofishEncrypt(context, inPlace.data(), inPlace.size(), inPlace.data()));
    EXPECT_EQ(inPlace, out);
    // A length of 15 is no whole block and is refused, while a length of 0 is a whole number of
    // blocks and succeeds.
    EXPECT_FALSE(TwofishEncrypt(context, data.data(), 15, out.data()));
    EXPECT_FALSE(TwofishEncrypt(nullptr, data.data(), 16, out.data()));
    EXPECT_TRUE(TwofishEncrypt(context, data.data(), 0, out.data()));
    FreeTwofishContext(context);
    FreeTwofishContext(nullptr);

    // Starts as a non-null pointer that is never followed, so the last check can tell that a
    // failed creation sets the caller's pointer to null.
    TwofishContext* none = reinterpret_cast<TwofishContext*>(&context);
    EXPECT_EQ(CreateTwofishContext(&none, nullptr), 0);
    EXPECT_EQ(none, nullptr);
}

TEST(CryptoHelpers, RandomBytesDiffer)
{
    // Both buffers start as zeros, so a generator that reports success but writes nothing leaves
    // them equal and fails the test. Two real results of 32 bytes would match by chance with a
    // probability of 1 in 2^256.
    BYTE a[32] = {}, b[32] = {};
    ASSERT_TRUE(GenerateRandomBytes(a, sizeof a));
    ASSERT_TRUE(GenerateRandomBytes(b, sizeof b));
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
    EXPECT_TRUE(GenerateRandomBytes(nullptr, 0));
}

TEST(CryptoHelpers, SecureWipeClears)
{
    BYTE secret[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    SecureWipe(secret, sizeof secret);
    for (BYTE b : secret)
        EXPECT_EQ(b, 0);
    // A null pointer must be tolerated even with a count other than 0.
    SecureWipe(nullptr, 4);
}
