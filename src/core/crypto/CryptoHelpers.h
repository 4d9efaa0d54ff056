// CryptoHelpers: the glue around the published primitives the program builds on: SHA-256 (FIPS 180-4),
// HMAC-SHA256 (RFC 2104), MD5 (RFC 1321), AES (FIPS-197) and Twofish, all from the system's
// cryptographic library, and strong random bytes. The library is initialised on first use, once per
// process, whichever thread comes first; a library too old for the program makes every function
// here fail (false, or a non-zero result) and is logged once.
// Cipher states are wiped when they are freed. Buffers of the fixed sizes below are the caller's.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>

struct AesKeySchedule;

constexpr size_t kSha256Size = 32;
constexpr size_t kMd5Size = 16;
constexpr size_t kCipherBlockSize = 16; // AES and Twofish

// True when the cryptographic library is usable (initialises it on the first call).
QRVN_CORE_EXPORT bool InitCryptoLibrary();

// One-shot digests; false only when the library is unusable (the output is then zero-filled).
QRVN_CORE_EXPORT bool CalcSha256(BYTE* digest, const void* bytes, size_t count);
QRVN_CORE_EXPORT bool CalcMd5Digest(BYTE* digest, const void* bytes, size_t count);
QRVN_CORE_EXPORT bool CalcHmacSha256(BYTE* mac, const void* key, size_t keyLength, const void* bytes, size_t count);

// SHA-256 over data given in pieces: construct (start), Update, Finish. Finish may be called once.
class QRVN_CORE_EXPORT CSha256 {
public:
    CSha256();
    ~CSha256();
    CSha256(const CSha256&) = delete;
    CSha256& operator=(const CSha256&) = delete;
    bool IsValid() const { return m_handle != nullptr; }
    void Update(const void* bytes, size_t count);
    bool Finish(BYTE* digest);

private:
    void* m_handle = nullptr;
};

// HMAC-SHA256 over data given in pieces; keys of any length (longer than 64 bytes are hashed first).
class QRVN_CORE_EXPORT CHmacSha256 {
public:
    CHmacSha256(const void* key, size_t keyLength);
    ~CHmacSha256();
    CHmacSha256(const CHmacSha256&) = delete;
    CHmacSha256& operator=(const CHmacSha256&) = delete;
    bool IsValid() const { return m_handle != nullptr; }
    void Update(const void* bytes, size_t count);
    bool Finish(BYTE* mac);

private:
    void* m_handle = nullptr;
};

// AES on single 16-byte blocks (electronic code book); callers chain blocks themselves.
class QRVN_CORE_EXPORT CAesCipher {
public:
    CAesCipher() = default;
    ~CAesCipher();
    CAesCipher(const CAesCipher&) = delete;
    CAesCipher& operator=(const CAesCipher&) = delete;
    // Key of 128, 192 or 256 bits; 0 on success, non-zero (any other length, library failure) else.
    int SetKey(const BYTE* key, int keyBits);
    // The key the schedule was expanded from; 0 or non-zero as SetKey.
    int SetKey(const AesKeySchedule& schedule);
    // in and out may be the same block. False without a key.
    bool EncryptBlock(const BYTE* in, BYTE* out);
    bool DecryptBlock(const BYTE* in, BYTE* out);

private:
    void Close();
    void* m_handle = nullptr;
};

// One block with a key schedule (the schedule's own key, so the result is the one any FIPS-197
// implementation gives with that schedule). 0 on success, non-zero for a damaged schedule.
QRVN_CORE_EXPORT int AesEncryptBlock(const AesKeySchedule& schedule, const BYTE* in, BYTE* out);
QRVN_CORE_EXPORT int AesDecryptBlock(const AesKeySchedule& schedule, const BYTE* in, BYTE* out);

// Twofish with a 128-bit key in electronic code book mode.
struct TwofishContext;
// 1 and a new context in *context, or 0 (and null) when the key cannot be set up.
QRVN_CORE_EXPORT int CreateTwofishContext(TwofishContext** context, const BYTE* key16);
// Enciphers (deciphers) count bytes as consecutive 16-byte blocks; in and out may be the same
// buffer. False when count is not a multiple of 16 or the cipher fails (nothing is then promised
// of out).
QRVN_CORE_EXPORT bool TwofishEncrypt(TwofishContext* context, const BYTE* in, size_t count, BYTE* out);
QRVN_CORE_EXPORT bool TwofishDecrypt(TwofishContext* context, const BYTE* in, size_t count, BYTE* out);
// Wipes and frees a context (null is allowed).
QRVN_CORE_EXPORT void FreeTwofishContext(TwofishContext* context);

// Fills the buffer from the library's strong random generator (seeded by the operating system).
QRVN_CORE_EXPORT bool GenerateRandomBytes(void* buffer, size_t count);

// Overwrites memory in a way the compiler may not drop (for keys and plain secrets).
QRVN_CORE_EXPORT void SecureWipe(void* buffer, size_t count);
