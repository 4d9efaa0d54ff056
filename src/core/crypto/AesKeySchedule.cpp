// Our own FIPS-197 key expansion: the cryptographic library keeps its schedule private and in its
// own layout, while the engine plug-in needs exactly the one described in the header.
#include "core/crypto/AesKeySchedule.h"

#include "core/crypto/CryptoHelpers.h"

#include <array>
#include <cstring>
#include <new>

namespace {

// Multiplies in GF(2^8) by shift and add: each set bit of b XORs in the current multiple of a,
// which doubles every turn. For example, 0x57 times 2 is 0xAE, while 0x80 times 2 overflows the
// byte and gives 0x1B.
constexpr BYTE GfMultiply(BYTE a, BYTE b)
{
    BYTE product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        // A doubling that overflows is reduced by the AES polynomial, whose low byte is 0x1B; the
        // cast drops the ninth bit.
        a = BYTE((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
        b >>= 1;
    }
    return product;
}

// The shifts work on int, so the cast is what discards the bits pushed above the byte: 0x81
// rotated by 1 is 0x103 before the cast and 0x03 after it.
constexpr BYTE RotateLeft(BYTE v, int n) { return BYTE((v << n) | (v >> (8 - n))); }

// The S-box from its definition: the multiplicative inverse in GF(2^8) (x^254), then the affine map.
constexpr std::array<BYTE, 256> MakeSBox()
{
    std::array<BYTE, 256> box{};
    for (int x = 0; x < 256; ++x) {
        BYTE inverse = 1, square = BYTE(x);
        // Square and multiply: 254 is 11111110 in binary, so the first turn only squares, and the
        // other seven multiply x^2, x^4 and so on up to x^128 into the result.
        for (int e = 254; e; e >>= 1) {
            if (e & 1)
                inverse = GfMultiply(inverse, square);
            square = GfMultiply(square, square);
        }
        // Zero has no inverse and the standard maps it to zero, so its entry is the affine
        // constant 0x63 alone.
        if (x == 0)
            inverse = 0;
        box[size_t(x)] = BYTE(inverse ^ RotateLeft(inverse, 1) ^ RotateLeft(inverse, 2) ^ RotateLeft(inverse, 3) ^
                              RotateLeft(inverse, 4) ^ 0x63);
    }
    return box;
}

constexpr std::array<BYTE, 256> kSBox = MakeSBox();
// Checked at compile time, so a slip in the field arithmetic that alters these entries stops the
// build.
static_assert(kSBox[0x00] == 0x63 && kSBox[0x53] == 0xED && kSBox[0xFF] == 0x16);

uint32_t SubWord(uint32_t w)
{
    return uint32_t(kSBox[w >> 24]) << 24 | uint32_t(kSBox[(w >> 16) & 0xFF]) << 16 |
           uint32_t(kSBox[(w >> 8) & 0xFF]) << 8 | kSBox[w & 0xFF];
}

// Moves the high byte to the low end: 0x09CF4F3C becomes 0xCF4F3C09.
uint32_t RotWord(uint32_t w) { return (w << 8) | (w >> 24); }

// InvMixColumns of one column held as a big-endian word (row 0 in the high byte).
uint32_t InvMixColumn(uint32_t w)
{
    const BYTE a0 = BYTE(w >> 24), a1 = BYTE(w >> 16), a2 = BYTE(w >> 8), a3 = BYTE(w);
    // All four output rows use the same coefficients on the column rotated by one more place, so
    // one lambda serves them.
    auto row = [](BYTE x0, BYTE x1, BYTE x2, BYTE x3) {
        return BYTE(GfMultiply(x0, 0x0E) ^ GfMultiply(x1, 0x0B) ^ GfMultiply(x2, 0x0D) ^ GfMultiply(x3, 0x09));
    };
    return uint32_t(row(a0, a1, a2, a3)) << 24 | uint32_t(row(a1, a2, a3, a0)) << 16 |
           uint32_t(row(a2, a3, a0, a1)) << 8 | row(a3, a0, a1, a2);
}

} // namespace

void AesKeyScheduleDeleter::operator()(AesKeySchedule* schedule) const
{
    if (!schedule)
        return;
    SecureWipe(schedule, sizeof *schedule);
    delete schedule;
}

int AesSetupKeySchedule(AesKeySchedule& schedule, const BYTE* key, int keyBits)
{
    if (!key || (keyBits != 128 && keyBits != 192 && keyBits != 256))
        return -1;
    // nk is the key length in words: 128 bits give nk 4, 10 rounds and 44 words; 256 bits give 8,
    // 14 and 60.
    const int nk = keyBits / 32;
    const int rounds = nk + 6;
    const int words = 4 * (rounds + 1);
    // Zeroed because no key length fills the 64-word arrays, and the unused words have to be zero
    // in the finished layout.
    AesKeySchedule result{};
    uint32_t* w = result.encRoundKeys;
    for (int i = 0; i < nk; ++i)
        w[i] = uint32_t(key[4 * i]) << 24 | uint32_t(key[4 * i + 1]) << 16 | uint32_t(key[4 * i + 2]) << 8 |
               key[4 * i + 3];
    // The round constant sits in the high byte and doubles in GF(2^8) after each use: 0x01, 0x02
    // and so on to 0x80, then 0x1B.
    uint32_t rcon = 0x01000000;
    for (int i = nk; i < words; ++i) {
        uint32_t temp = w[i - 1];
        if (i % nk == 0) {
            temp = SubWord(RotWord(temp)) ^ rcon;
            rcon = uint32_t(GfMultiply(BYTE(rcon >> 24), 2)) << 24;
        } else if (nk > 6 && i % nk == 4) {
            // Only 256-bit keys, with nk 8, get here: a substitution without rotation halfway
            // through each group of eight words.
            temp = SubWord(temp);
        }
        w[i] = w[i - nk] ^ temp;
    }
    uint32_t* d = result.decRoundKeys;
    for (int round = 0; round <= rounds; ++round)
        for (int c = 0; c < 4; ++c) {
            // The rounds are reversed but the words inside a round keep their order: for AES-128,
            // d[0..3] comes from w[40..43] and d[40..43] from w[0..3].
            const uint32_t word = w[4 * (rounds - round) + c];
            d[4 * round + c] = (round == 0 || round == rounds) ? word : InvMixColumn(word);
        }
    result.rounds = rounds;
    schedule = result;
    SecureWipe(&result, sizeof result);
    return 0;
}

// This works because the expansion stores the key unchanged in its first nk words; 10 rounds give
// nk 4 and so 16 bytes.
int AesKeyFromSchedule(const AesKeySchedule& schedule, BYTE* key)
{
    // The check also limits nk to 4, 6 or 8, so a damaged round count cannot write past the 32
    // bytes of key.
    if (schedule.rounds != 10 && schedule.rounds != 12 && schedule.rounds != 14)
        return 0;
    const int nk = schedule.rounds - 6;
    for (int i = 0; i < nk; ++i) {
        const uint32_t w = schedule.encRoundKeys[i];
        key[4 * i] = BYTE(w >> 24);
        key[4 * i + 1] = BYTE(w >> 16);
        key[4 * i + 2] = BYTE(w >> 8);
        key[4 * i + 3] = BYTE(w);
    }
    return 4 * nk;
}

bool CreateAesKeySchedule(AesKeySchedulePtr& schedule, const void* bytes, size_t count)
{
    // Dropping the earlier schedule first leaves the pointer null on every failure.
    schedule.reset();
    BYTE digest[kSha256Size];
    if (!CalcSha256(digest, bytes, count))
        return false;
    AesKeySchedule expanded;
    const int result = AesSetupKeySchedule(expanded, digest, 128);
    SecureWipe(digest, sizeof digest);
    if (result != 0)
        return false;
    schedule.reset(new (std::nothrow) AesKeySchedule(expanded));
    SecureWipe(&expanded, sizeof expanded);
    return true;
}
