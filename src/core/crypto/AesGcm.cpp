/*
 * Seals or opens one message per call with libgcrypt's AES-256-GCM. Both directions build a local
 * GcmCipher, whose constructor sets the key, nonce and associated data, and then process the data
 * and produce or check the tag. A set-up failure shows as a null handle, which both functions test
 * before going on. No cipher state outlives a call.
 */
#include "core/crypto/AesGcm.h"

#include "core/crypto/CryptoHelpers.h"
#include "core/log/CLogMan.h"

#include <gcrypt.h>

namespace {

void LogFailure(gcry_error_t err, const char* what, int line)
{
    CString text;
    text.Format(u"%hs failed: %hs", what, gcry_strerror(err));
    GetAppLog()->LogError(E_FAIL, text, CString(), 3, __FILE__, line);
}

// An AES-256-GCM cipher with key, nonce and associated data set, closed by the destructor.
class GcmCipher {
public:
    GcmCipher(const BYTE* key, const BYTE* nonce, const void* associated, size_t associatedCount)
    {
        if (!InitCryptoLibrary())
            return;
        gcry_error_t err = gcry_cipher_open(&m_handle, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0);
        if (!err)
            err = gcry_cipher_setkey(m_handle, key, kAesGcmKeySize);
        if (!err)
            err = gcry_cipher_setiv(m_handle, nonce, kAesGcmNonceSize);
        // Associated data has to go in before any text is processed, because GCM authenticates it
        // first.
        if (!err && associatedCount != 0)
            err = gcry_cipher_authenticate(m_handle, associated, associatedCount);
        if (err) {
            LogFailure(err, "Setting up AES-GCM", __LINE__);
            // Closing also resets the handle to null, so a cipher that is only partly set up is
            // not handed out.
            Close();
        }
    }
    ~GcmCipher() { Close(); }
    GcmCipher(const GcmCipher&) = delete;
    GcmCipher& operator=(const GcmCipher&) = delete;

    gcry_cipher_hd_t Handle() const { return m_handle; }

private:
    void Close()
    {
        if (m_handle)
            gcry_cipher_close(m_handle);
        m_handle = nullptr;
    }
    gcry_cipher_hd_t m_handle = nullptr;
};

} // namespace

bool AesGcmSeal(const BYTE* key, const BYTE* nonce, const void* associated, size_t associatedCount, const BYTE* in,
                size_t count, BYTE* out, BYTE* tag)
{
    GcmCipher cipher(key, nonce, associated, associatedCount);
    if (!cipher.Handle())
        return false;
    // Marks the next call as carrying the last data, since the whole message goes through in one
    // piece.
    gcry_error_t err = gcry_cipher_final(cipher.Handle());
    // An empty message skips the cipher call but still gets a tag, which then authenticates the
    // associated data alone.
    if (!err && count != 0)
        err = gcry_cipher_encrypt(cipher.Handle(), out, count, in, count);
    if (!err)
        err = gcry_cipher_gettag(cipher.Handle(), tag, kAesGcmTagSize);
    if (err) {
        LogFailure(err, "AES-GCM enciphering", __LINE__);
        return false;
    }
    return true;
}

bool AesGcmOpen(const BYTE* key, const BYTE* nonce, const void* associated, size_t associatedCount, const BYTE* in,
                size_t count, BYTE* out, const BYTE* tag)
{
    GcmCipher cipher(key, nonce, associated, associatedCount);
    if (!cipher.Handle())
        return false;
    gcry_error_t err = gcry_cipher_final(cipher.Handle());
    if (!err && count != 0)
        err = gcry_cipher_decrypt(cipher.Handle(), out, count, in, count);
    // The plain text is already in out before this check, so nothing may use it until the function
    // has returned true.
    if (!err)
        err = gcry_cipher_checktag(cipher.Handle(), tag, kAesGcmTagSize);
    if (err) {
        // A tag that does not match is what a wrong key or altered bytes look like: no library fault.
        if (gcry_err_code(err) != GPG_ERR_CHECKSUM)
            LogFailure(err, "AES-GCM deciphering", __LINE__);
        // With in and out the same buffer, this clears the enciphered input as well, so a caller
        // cannot try again from it.
        SecureWipe(out, count);
        return false;
    }
    return true;
}
