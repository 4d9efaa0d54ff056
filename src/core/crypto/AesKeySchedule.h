// AesKeySchedule: an expanded AES key in the layout the database engine's encryption plug-in receives
// (516 bytes, words in the machine's byte order):
//   - 64 words of encryption round keys: the FIPS-197 key expansion, key bytes taken four at a time
//     as big-endian words; 4 * (rounds + 1) of them used, the rest zero,
//   - 64 words of decryption round keys: the equivalent inverse cipher's schedule (FIPS-197 5.3.5)
//     in the order decryption uses it: the last round key first, the middle ones passed through
//     InvMixColumns, the first round key last,
//   - the round count: 10, 12 or 14 for keys of 128, 192 or 256 bits.
// The plug-in reads the bytes as they are, so the layout must never change.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct QRVN_CORE_EXPORT AesKeySchedule {
    uint32_t encRoundKeys[64];
    uint32_t decRoundKeys[64];
    int32_t rounds;
};
constexpr size_t kAesKeyScheduleSize = 516;
static_assert(sizeof(AesKeySchedule) == kAesKeyScheduleSize, "the engine plug-in expects 516 bytes");

// Wipes the key material before freeing it.
struct QRVN_CORE_EXPORT AesKeyScheduleDeleter {
    void operator()(AesKeySchedule* schedule) const;
};
using AesKeySchedulePtr = std::unique_ptr<AesKeySchedule, AesKeyScheduleDeleter>;

// Expands a key of 128, 192 or 256 bits; 0 on success, non-zero (the schedule untouched) for any
// other length or a null key.
QRVN_CORE_EXPORT int AesSetupKeySchedule(AesKeySchedule& schedule, const BYTE* key, int keyBits);

// The key a schedule was expanded from (its first round key words); the key length in bytes, or 0
// when the round count is not 10, 12 or 14. key must hold 32 bytes.
QRVN_CORE_EXPORT int AesKeyFromSchedule(const AesKeySchedule& schedule, BYTE* key);

// The database key: SHA-256 of the bytes, whose first 16 bytes are expanded as an AES-128 key into a
// new schedule. True with the schedule; true with a null schedule when only the allocation failed;
// false when the key could not be made.
QRVN_CORE_EXPORT bool CreateAesKeySchedule(AesKeySchedulePtr& schedule, const void* bytes, size_t count);
