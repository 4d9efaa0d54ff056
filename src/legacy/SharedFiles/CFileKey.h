// CFileKey: the Twofish-128 key of a data file (ECB, whole 16-byte blocks) made from the MD5 digest of
// the password's bytes. A copy keeps the key and opens a cipher handle of its own, so two storages
// never share a handle. The key bytes are wiped when the object goes.
#pragma once

#include "platform/base/PlatformTypes.h"

#include <cstddef>

struct TwofishContext;

namespace pvra {

// The form in which a key crosses from the import library into the conversion library: the raw
// 16 key bytes, owned by whoever allocated it.
struct PvraKeyCopy {
    BYTE key[16];
};

class CFileKey {
public:
    CFileKey() = default;
    ~CFileKey();
    CFileKey(const CFileKey& other);
    CFileKey& operator=(const CFileKey& other);

    // Key from the MD5 digest of the bytes; false when digest or schedule fail.
    bool SetFromPassword(const void* bytes, size_t count);
    bool SetKey(const BYTE key16[16]);
    void Clear();
    bool IsSet() const { return m_context != nullptr; }
    const BYTE* KeyBytes() const { return m_key; }

    // Count must be a multiple of 16; false otherwise or when the cipher fails.
    bool Encrypt(BYTE* buffer, size_t count) const;
    bool Decrypt(BYTE* buffer, size_t count) const;

private:
    BYTE m_key[16] = {};
    TwofishContext* m_context = nullptr;
};

} // namespace pvra
