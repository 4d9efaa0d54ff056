/*
 * Encrypts files with a password, opens them again, and checks the container in between. A
 * container is a 7-byte header, a 16-byte IV, a 48-byte key block, its 32-byte HMAC, the data in
 * 16-byte blocks, one size byte and a 32-byte HMAC over the data: 136 bytes plus the blocks. The
 * tests for refused input make a good container first, then change or cut a copy and decrypt that.
 * Besides the result code they look at the target file, and several count the files left in the
 * temporary folder.
 */
#include "core/crypto/EncryptedContainer.h"

#include "core/crypto/CryptoHelpers.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// 7 header + 16 IV + 48 key block + 32 HMAC.
constexpr size_t kDataOffset = 103;
// The euro sign has a non-zero high byte in UTF-16, so losing either half of a unit would show.
const char16_t* const kPassword = u"Pa\u00DFw\u00F6rt \u20AC'\"1";

std::string RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (auto& byte : bytes)
        byte = char(generator() & 0xFF);
    return bytes;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

size_t FilesIn(const TempDir& dir)
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++count;
    return count;
}

CString Wide(const std::string& path) { return CString(path.c_str()); }

HRESULT Encrypt(const std::string& source, const std::string& target, const char16_t* password = kPassword)
{
    return EncryptFileWithPassword(Wide(source), Wide(target), password);
}

HRESULT Decrypt(const std::string& source, const std::string& target, const char16_t* password = kPassword)
{
    return DecryptFileWithPassword(Wide(source), Wide(target), password);
}

const BYTE* Bytes(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }

// An independent reader of the documented layout, built on the bare primitives: the writer must
// produce exactly what the format says, or containers would not open in other builds.
std::string OpenByLayout(const std::string& file, const std::u16string& password)
{
    const BYTE* p = Bytes(file);
    // The hash chain starts from the first IV, filled up with zeros to 32 bytes. That is the
    // length of a SHA-256 digest, so the first round has the same input length as the later ones.
    std::string d(p + 7, p + 23);
    d.append(16, '\0');
    std::string passwordBytes;
    for (char16_t unit : password) {
        // Low byte first and no terminator: U+20AC becomes AC 20.
        passwordBytes += char(unit & 0xFF);
        passwordBytes += char(unit >> 8);
    }
    BYTE digest[32];
    // Each round hashes the last digest followed by the password. The final digest serves both as
    // the HMAC key and as the AES key for the key block.
    for (int i = 0; i < 8192; ++i) {
        const std::string input = d + passwordBytes;
        CalcSha256(digest, input.data(), input.size());
        d.assign(reinterpret_cast<char*>(digest), 32);
    }
    BYTE mac[32];
    // The HMAC covers the key block in its encrypted form, so a wrong password shows before
    // anything is decrypted. The IV is not covered itself, but the key is derived from it, so a
    // changed IV fails here too.
    CalcHmacSha256(mac, d.data(), 32, p + 23, 48);
    EXPECT_EQ(std::memcmp(mac, p + 71, 32), 0) << "HMAC1";

    // CBC: each decrypted block is XORed with the ciphertext block before it, the first one with
    // the IV. The count must be a multiple of 16, or the last step would run past the end of both
    // buffers.
    auto cbcDecrypt = [](const BYTE* key, const BYTE* iv, const BYTE* in, size_t count) {
        CAesCipher aes;
        EXPECT_EQ(aes.SetKey(key, 256), 0);
        std::string out(count, '\0');
        const BYTE* previous = iv;
        for (size_t at = 0; at < count; at += 16) {
            BYTE block[16];
            aes.DecryptBlock(in + at, block);
            for (int i = 0; i < 16; ++i)
                out[at + size_t(i)] = char(block[i] ^ previous[i]);
            previous = in + at;
        }
        return out;
    };
    // The 48 bytes hold the second IV (16) and the data key (32). The pointers below point into
    // this string, so it must outlive them.
    const std::string session = cbcDecrypt(Bytes(d), p + 7, p + 23, 48);
    const BYTE* iv2 = Bytes(session);
    const BYTE* k2 = iv2 + 16;
    // 136 is everything but the data blocks. The file must be at least that long, or the unsigned
    // subtraction wraps round; the caller asserts the size first.
    const size_t dataLength = file.size() - 136;
    CalcHmacSha256(mac, k2, 32, p + kDataOffset, dataLength);
    // The + 1 steps over the size byte, which sits between the data and its HMAC.
    EXPECT_EQ(std::memcmp(mac, p + kDataOffset + dataLength + 1, 32), 0) << "HMAC2";
    std::string plain = cbcDecrypt(k2, iv2, p + kDataOffset, dataLength);
    const size_t sizeByte = p[kDataOffset + dataLength];
    // The size byte is the number of bytes kept from the last block, and 0 means a full block. For
    // 17 bytes of data: 32 - 16 + 1 = 17. For 16 bytes it is 0 and nothing is cut.
    if (dataLength && sizeByte)
        plain.resize(dataLength - 16 + sizeByte);
    return plain;
}

TEST(EncryptedContainer, RoundTripAndLayoutForSizesAroundBlockEdges)
{
    TempDir dir;
    for (size_t size : {0, 1, 15, 16, 17, 33, 1000}) {
        const std::string data = RandomBytes(size, unsigned(size));
        WriteFileBytes(dir.File("plain"), data);
        ASSERT_EQ(Encrypt(dir.File("plain"), dir.File("box")), S_OK) << size;
        const std::string box = ReadFileBytes(dir.File("box"));

        // Rounds up, with no extra block after a full one: 16 bytes take 1 block, 17 take 2, and
        // an empty file takes none.
        const size_t blocks = (size + 15) / 16;
        ASSERT_EQ(box.size(), 136 + 16 * blocks) << size;
        // The length 7 is given because the header ends in a zero byte, where a plain C string
        // would stop.
        EXPECT_EQ(box.substr(0, 7), std::string("VLENC\x01\x00", 7)) << size;
        EXPECT_EQ(size_t(BYTE(box[kDataOffset + 16 * blocks])), size % 16) << size;
        EXPECT_EQ(OpenByLayout(box, kPassword), data) << size;

        ASSERT_EQ(Decrypt(dir.File("box"), dir.File("back")), S_OK) << size;
        EXPECT_EQ(ReadFileBytes(dir.File("back")), data) << size;
        EXPECT_EQ(FilesIn(dir), 3u) << "no temporary file stays behind";
    }
}

TEST(EncryptedContainer, EmptyPasswordAndSameSourceAndTarget)
{
    TempDir dir;
    const std::string data = RandomBytes(100, 7);
    WriteFileBytes(dir.File("f"), data);
    // Writing over the source must not destroy it before it is read.
    ASSERT_EQ(Encrypt(dir.File("f"), dir.File("f"), u""), S_OK);
    // 100 bytes need 7 blocks, which is 112 bytes.
    EXPECT_EQ(ReadFileBytes(dir.File("f")).size(), 136u + 112u);
    ASSERT_EQ(Decrypt(dir.File("f"), dir.File("f"), u""), S_OK);
    EXPECT_EQ(ReadFileBytes(dir.File("f")), data);
}

TEST(EncryptedContainer, LargeFileRoundTrips)
{
    TempDir dir;
    const std::string data = RandomBytes(3 * 1024 * 1024 + 7, 42);
    WriteFileBytes(dir.File("plain"), data);
    ASSERT_EQ(Encrypt(dir.File("plain"), dir.File("box")), S_OK);
    EXPECT_EQ(ReadFileBytes(dir.File("box")).size(), 136 + data.size() + 9);
    ASSERT_EQ(Decrypt(dir.File("box"), dir.File("back")), S_OK);
    // EXPECT_TRUE keeps a failure from printing megabytes of data.
    EXPECT_TRUE(ReadFileBytes(dir.File("back")) == data);
}

TEST(EncryptedContainer, TwoContainersOfTheSameDataDifferAfterTheHeader)
{
    TempDir dir;
    // 64 bytes fill four blocks exactly, so the size byte at 167 is 0 in both containers and is
    // left out of the regions below.
    WriteFileBytes(dir.File("plain"), std::string(64, 'a'));
    ASSERT_EQ(Encrypt(dir.File("plain"), dir.File("one")), S_OK);
    ASSERT_EQ(Encrypt(dir.File("plain"), dir.File("two")), S_OK);
    const std::string one = ReadFileBytes(dir.File("one"));
    const std::string two = ReadFileBytes(dir.File("two"));
    ASSERT_EQ(one.size(), two.size());
    EXPECT_EQ(one.substr(0, 7), two.substr(0, 7));
    // IV1, key block, HMAC1, every data block, HMAC2: each region is fresh.
    const struct { size_t offset, length; } regions[] = {{7, 16}, {23, 48}, {71, 32}, {103, 16}, {119, 16},
                                                         {135, 16}, {151, 16}, {168, 32}};
    for (const auto& r : regions)
        EXPECT_NE(one.substr(r.offset, r.length), two.substr(r.offset, r.length)) << r.offset;
}

TEST(EncryptedContainer, WrongPasswordStopsBeforeAnyOutput)
{
    TempDir dir;
    WriteFileBytes(dir.File("plain"), RandomBytes(40, 1));
    ASSERT_EQ(Encrypt(dir.File("plain"), dir.File("box")), S_OK);
    // Two of these are near misses, one without the last character and one with a different case,
    // so both length and case must count.
    for (const char16_t* wrong : {u"", u"Pa\u00DFw\u00F6rt \u20AC'\"", u"pa\u00DFw\u00F6rt \u20AC'\"1"}) {
        EXPECT_EQ(Decrypt(dir.File("box"), dir.File("out"), wrong), QRVN_E_WRONG_CONTAINER_PASSWORD);
        EXPECT_FALSE(Exists(dir.File("out")));
    }
    EXPECT_EQ(FilesIn(dir), 2u);
}

TEST(EncryptedContainer, DamagedContainerGivesItsCodeAndLeavesTheTargetAlone)
{
    TempDir dir;
    const std::string data = RandomBytes(50, 3); // 4 data blocks, size byte 2
    WriteFileBytes(dir.File("plain"), data);
    ASSERT_EQ(Encrypt(dir.File("plain"), dir.File("box")), S_OK);
    const std::string good = ReadFileBytes(dir.File("box"));
    ASSERT_EQ(good.size(), 200u);

    // The size byte at 167 is not covered by a code in this format, so it is not in the table.
    const struct { size_t offset; HRESULT code; } cases[] = {
        {0, QRVN_E_INVALID_DATA},       {4, QRVN_E_INVALID_DATA},
        {5, QRVN_E_INTERNAL},           {7, QRVN_E_WRONG_CONTAINER_PASSWORD},
        {30, QRVN_E_WRONG_CONTAINER_PASSWORD}, {70, QRVN_E_WRONG_CONTAINER_PASSWORD},
        {71, QRVN_E_WRONG_CONTAINER_PASSWORD}, {102, QRVN_E_WRONG_CONTAINER_PASSWORD},
        {103, QRVN_E_INTERNAL},         {140, QRVN_E_INTERNAL},
        {166, QRVN_E_INTERNAL},         {168, QRVN_E_INTERNAL},
        {199, QRVN_E_INTERNAL},
    };
    // The place of the flipped bit decides the code. Damage in the IV, the key block or their HMAC
    // looks just like a wrong password, because the key comes from password and IV together. Once
    // that check has passed, damage in the data or its HMAC gives the internal code.
    for (const auto& c : cases) {
        std::string damaged = good;
        damaged[c.offset] = char(damaged[c.offset] ^ 0x01);
        WriteFileBytes(dir.File("damaged"), damaged);
        // The first run has a target in place, which must keep its content; the second has none,
        // and none may appear.
        WriteFileBytes(dir.File("out"), "previous content");
        EXPECT_EQ(Decrypt(dir.File("damaged"), dir.File("out")), c.code) << c.offset;
        EXPECT_EQ(ReadFileBytes(dir.File("out")), "previous content") << c.offset;
        std::filesystem::remove(dir.File("out"));
        EXPECT_EQ(Decrypt(dir.File("damaged"), dir.File("out")), c.code) << c.offset;
        EXPECT_FALSE(Exists(dir.File("out"))) << c.offset;
        EXPECT_EQ(FilesIn(dir), 3u) << c.offset;
    }
}

// The size byte is outside the data's code, so a damaged one must be caught by what the writer can
// have written: a count below 16 and a zero tail after the kept bytes of the last block.
TEST(EncryptedContainer, SizeByteOnlyTakesWhatTheWriterCanHaveWritten)
{
    TempDir dir;
    // The data has to end in a non-zero byte: 50 = 48 + 2, so the last block is two x's and 14
    // zeros. With size byte 1 the second x falls in the tail, which is then no longer zero.
    const std::string data(50, 'x'); // 4 data blocks, size byte 2 at offset 167
    WriteFileBytes(dir.File("plain"), data);
    ASSERT_EQ(Encrypt(dir.File("plain"), dir.File("box")), S_OK);
    const std::string good = ReadFileBytes(dir.File("box"));
    WriteFileBytes(dir.File("empty"), "");
    ASSERT_EQ(Encrypt(dir.File("empty"), dir.File("emptybox")), S_OK);
    const std::string emptyBox = ReadFileBytes(dir.File("emptybox")); // size byte at 103
    ASSERT_EQ(good[167], 2);
    ASSERT_EQ(emptyBox[103], 0);

    const struct { const std::string* box; size_t offset; BYTE sizeByte; HRESULT code; const char* what; } cases[] = {
        {&good, 167, 2, S_OK, "as written"},
        {&good, 167, 0x12, QRVN_E_INTERNAL, "high bits set"},
        {&good, 167, 0x10, QRVN_E_INTERNAL, "sixteen"},
        {&good, 167, 0xFF, QRVN_E_INTERNAL, "all bits set"},
        {&good, 167, 1, QRVN_E_INTERNAL, "drops a byte of data"},
        {&emptyBox, 103, 0, S_OK, "empty as written"},
        {&emptyBox, 103, 0x10, QRVN_E_INTERNAL, "empty with high bits set"},
        {&emptyBox, 103, 0x80, QRVN_E_INTERNAL, "empty with the top bit set"},
    };
    // 0x12 has the right low four bits, so that row is refused only if the whole byte is checked.
    for (const auto& c : cases) {
        std::string box = *c.box;
        box[c.offset] = char(c.sizeByte);
        WriteFileBytes(dir.File("changed"), box);
        EXPECT_EQ(Decrypt(dir.File("changed"), dir.File("out")), c.code) << c.what;
        EXPECT_EQ(Exists(dir.File("out")), c.code == S_OK) << c.what;
        if (c.code == S_OK) {
            EXPECT_EQ(ReadFileBytes(dir.File("out")), c.box == &good ? data : std::string()) << c.what;
        }
        // Removing a missing file is no error, so this also works after a refused row, and the
        // next row starts without a target.
        std::filesystem::remove(dir.File("out"));
    }
}

TEST(EncryptedContainer, ShortExtendedAndForeignFilesAreRefused)
{
    TempDir dir;
    WriteFileBytes(dir.File("plain"), RandomBytes(33, 9));
    ASSERT_EQ(Encrypt(dir.File("plain"), dir.File("box")), S_OK);
    const std::string good = ReadFileBytes(dir.File("box")); // 184 bytes
    WriteFileBytes(dir.File("empty"), "");
    ASSERT_EQ(Encrypt(dir.File("empty"), dir.File("emptybox")), S_OK);
    const std::string emptyBox = ReadFileBytes(dir.File("emptybox")); // 136 bytes

    const struct { std::string bytes; HRESULT code; const char* what; } cases[] = {
        {"", QRVN_E_INVALID_DATA, "empty file"},
        {good.substr(0, 6), QRVN_E_INVALID_DATA, "shorter than the header"},
        {"PK\x03\x04 not a container at all", QRVN_E_INVALID_DATA, "foreign file"},
        {good.substr(0, 50), QRVN_E_INTERNAL, "cut in the key block"},
        {good.substr(0, 103), QRVN_E_INTERNAL, "header only"},
        {good.substr(0, 140), QRVN_E_INTERNAL, "cut in the data"},
        {good.substr(0, good.size() - 1), QRVN_E_INTERNAL, "one byte missing"},
        {good.substr(0, good.size() - 16), QRVN_E_INTERNAL, "one block missing"},
        {good + "x", QRVN_E_INTERNAL, "one byte added"},
        {good + std::string(16, 'x'), QRVN_E_INTERNAL, "one block added"},
        {emptyBox.substr(0, 135), QRVN_E_INTERNAL, "empty container cut"},
        {emptyBox + "x", QRVN_E_INTERNAL, "empty container extended"},
    };
    // Taking away or adding a whole block still gives a possible length, 168 or 200 bytes, so a
    // length check alone cannot refuse those rows. A file too short for the header is invalid
    // data; one cut after it gives the internal code.
    for (const auto& c : cases) {
        WriteFileBytes(dir.File("bad"), c.bytes);
        EXPECT_EQ(Decrypt(dir.File("bad"), dir.File("out")), c.code) << c.what;
        EXPECT_FALSE(Exists(dir.File("out"))) << c.what;
    }
    // An intact empty container must still create its target, as an empty file.
    ASSERT_EQ(Decrypt(dir.File("emptybox"), dir.File("out")), S_OK);
    EXPECT_TRUE(Exists(dir.File("out")));
    EXPECT_EQ(ReadFileBytes(dir.File("out")), "");
}

TEST(EncryptedContainer, FilesThatCannotBeOpenedGiveUnexpected)
{
    TempDir dir;
    WriteFileBytes(dir.File("plain"), "abc");
    EXPECT_EQ(Encrypt(dir.File("missing"), dir.File("box")), E_UNEXPECTED);
    EXPECT_EQ(Encrypt(dir.File("plain"), dir.File("no/such/folder/box")), E_UNEXPECTED);
    EXPECT_EQ(Decrypt(dir.File("missing"), dir.File("out")), E_UNEXPECTED);
    // What remains is plain: the failed calls leave neither a target nor a temporary file.
    EXPECT_EQ(FilesIn(dir), 1u);
}

TEST(EncryptedContainer, StreamFormsWorkOnOpenFiles)
{
    TempDir dir;
    const std::string data = RandomBytes(21, 5);
    WriteFileBytes(dir.File("plain"), data);
    FILE* in = std::fopen(dir.File("plain").c_str(), "rb");
    FILE* out = std::fopen(dir.File("box").c_str(), "wb");
    ASSERT_TRUE(in && out);
    EXPECT_EQ(WriteEncryptedContainer(in, out, u"secretXYZ", 6), S_OK); // the length counts
    // Closing flushes the buffered output, which must be written before the container is opened
    // for reading.
    std::fclose(in);
    std::fclose(out);

    in = std::fopen(dir.File("box").c_str(), "rb");
    out = std::fopen(dir.File("back").c_str(), "wb");
    ASSERT_TRUE(in && out);
    EXPECT_EQ(ReadEncryptedContainer(in, out, u"secret", 6), S_OK);
    std::fclose(in);
    std::fclose(out);
    EXPECT_EQ(ReadFileBytes(dir.File("back")), data);
}

} // namespace
