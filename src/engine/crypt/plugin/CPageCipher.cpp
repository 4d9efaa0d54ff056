/*
 * Turns the key carried by an expanded AES schedule into a libgcrypt cipher handle and runs whole
 * blocks through it in place. SetKey has to succeed before Encrypt or Decrypt does any work, and
 * it accepts only what passes IsGenuineKeySchedule. The handle then stays with the object until
 * the destructor closes it.
 */
#include "engine/crypt/plugin/CPageCipher.h"

#include "core/crypto/CryptoHelpers.h"

#include <cstring>
#include <gcrypt.h>

bool IsGenuineKeySchedule(const AesKeySchedule& schedule)
{
    BYTE key[32];
    const int keyLength = AesKeyFromSchedule(schedule, key);
    bool genuine = false;
    if (keyLength != 0) {
        AesKeySchedule expanded;
        // The length goes in as bits, so a 16-byte key is expanded as 128. Comparing the whole
        // structure means that one differing byte anywhere makes the schedule fail.
        genuine = AesSetupKeySchedule(expanded, key, keyLength * 8) == 0 &&
                  std::memcmp(&expanded, &schedule, sizeof expanded) == 0;
        SecureWipe(&expanded, sizeof expanded);
    }
    SecureWipe(key, sizeof key);
    return genuine;
}

CPageCipher::~CPageCipher()
{
    if (m_handle)
        gcry_cipher_close(static_cast<gcry_cipher_hd_t>(m_handle)); // wipes the library's key state
}

bool CPageCipher::SetKey(const AesKeySchedule& schedule)
{
    // An object is keyed once: a second call returns false and leaves the first key in use.
    if (m_handle || !InitCryptoLibrary() || !IsGenuineKeySchedule(schedule))
        return false;
    BYTE key[32];
    const int keyLength = AesKeyFromSchedule(schedule, key);
    const int algorithm = keyLength == 16 ? GCRY_CIPHER_AES128 : keyLength == 24 ? GCRY_CIPHER_AES192 : GCRY_CIPHER_AES256;
    gcry_cipher_hd_t handle = nullptr;
    gcry_error_t error = gcry_cipher_open(&handle, algorithm, GCRY_CIPHER_MODE_ECB, 0);
    if (!error)
        error = gcry_cipher_setkey(handle, key, size_t(keyLength));
    SecureWipe(key, sizeof key);
    if (error) {
        if (handle)
            gcry_cipher_close(handle);
        return false;
    }
    m_handle = handle;
    return true;
}

bool CPageCipher::Encrypt(BYTE* data, size_t count)
{
    if (!m_handle || count % kCipherBlockSize != 0)
        return false;
    return gcry_cipher_encrypt(static_cast<gcry_cipher_hd_t>(m_handle), data, count, nullptr, 0) == 0;
}

bool CPageCipher::Decrypt(BYTE* data, size_t count)
{
    if (!m_handle || count % kCipherBlockSize != 0)
        return false;
    return gcry_cipher_decrypt(static_cast<gcry_cipher_hd_t>(m_handle), data, count, nullptr, 0) == 0;
}
