// CPageCipher: AES over whole database pages, block by block (electronic code book: no chaining,
// no initialisation vector), with the key a 516-byte key schedule carries. Only schedules that are
// the genuine expansion of their own key are taken, so the result is the one any FIPS-197
// implementation gives with that schedule. A cipher object serves one call on one thread.
#pragma once

#include "core/crypto/AesKeySchedule.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>

// True when the bytes are a complete key schedule that expands from its own first round keys with
// the round count it names (10, 12 or 14).
bool IsGenuineKeySchedule(const AesKeySchedule& schedule);

class CPageCipher {
public:
    CPageCipher() = default;
    ~CPageCipher();
    CPageCipher(const CPageCipher&) = delete;
    CPageCipher& operator=(const CPageCipher&) = delete;

    // False for a schedule that is not genuine or a cipher library that cannot be used.
    bool SetKey(const AesKeySchedule& schedule);
    // In place over count bytes, a multiple of 16; false otherwise or when the library fails.
    bool Encrypt(BYTE* data, size_t count);
    bool Decrypt(BYTE* data, size_t count);

private:
    void* m_handle = nullptr;
};
