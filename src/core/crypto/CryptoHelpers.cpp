/*
 * Wraps libgcrypt for digests, message authentication, block ciphers and random bytes. The
 * functions and constructors that open or run a library primitive call InitCryptoLibrary first,
 * and it works out its answer only once. The hash, HMAC and AES classes hold their gcrypt handle
 * as void*, which keeps the library's types out of the header; a null handle means not set up,
 * failed or already finished, and the methods test for it. AES with a schedule recovers the key
 * through AesKeyFromSchedule and lets the library expand it again.
 */
#include "core/crypto/CryptoHelpers.h"

#include "core/crypto/AesKeySchedule.h"
#include "core/log/CLogMan.h"

#include <gcrypt.h>

#include <cstring>
#include <new>
#include <string.h> // explicit_bzero

namespace {

// Null pointers with a zero count are allowed everywhere; the library wants a valid address.
const void* OrEmpty(const void* bytes)
{
    static const BYTE empty = 0;
    return bytes ? bytes : &empty;
}

void LogCryptoError(gcry_error_t err, const char* what, int line)
{
    CString text;
    text.Format(u"%hs failed: %hs", what, gcry_strerror(err));
    GetAppLog()->LogError(E_FAIL, text, CString(), 3, __FILE__, line);
}

// The 0 for an unsupported length is not the identifier of a real cipher, so SetKey can test it as
// a failure.
int AesAlgorithmForKeyBits(int keyBits)
{
    switch (keyBits) {
    case 128: return GCRY_CIPHER_AES128;
    case 192: return GCRY_CIPHER_AES192;
    case 256: return GCRY_CIPHER_AES256;
    default: return 0;
    }
}

} // namespace

bool InitCryptoLibrary()
{
    // The result is kept for the life of the process, so a failure is not retried. Threads that
    // arrive during set-up wait until the static is initialised.
    static const bool usable = [] {
        // Another component of the process may have set the library up already; its settings stay.
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P))
            return gcry_check_version(GCRYPT_VERSION) != nullptr;
        // This call also initialises the library's internals, so it has to come before the set-up
        // calls below. Null means that the installed library is older than the headers the program
        // was built with.
        if (!gcry_check_version(GCRYPT_VERSION)) {
            CString text;
            // With a null argument the function compares nothing and returns the installed
            // version.
            text.Format(u"libgcrypt %hs is older than the required %hs", gcry_check_version(nullptr), GCRYPT_VERSION);
            QLOG_ERROR(E_FAIL, text);
            return false;
        }
        // Keys live in ordinary memory and are wiped after use; locked secure memory would need
        // privileges the program does not have, and its warnings would only clutter the output.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        // This has to be the last set-up step, as it declares the settings complete; the query at
        // the top of the lambda then reports true to later users.
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    return usable;
}

bool CalcSha256(BYTE* digest, const void* bytes, size_t count)
{
    if (!InitCryptoLibrary()) {
        std::memset(digest, 0, kSha256Size);
        return false;
    }
    // The one-shot call returns no status, so an unusable library is the only failure reported
    // here.
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest, OrEmpty(bytes), count);
    return true;
}

bool CalcMd5Digest(BYTE* digest, const void* bytes, size_t count)
{
    if (!InitCryptoLibrary()) {
        std::memset(digest, 0, kMd5Size);
        return false;
    }
    gcry_md_hash_buffer(GCRY_MD_MD5, digest, OrEmpty(bytes), count);
    return true;
}

// The intermediate steps need no checks: if the constructor fails, Update does nothing and Finish
// zeroes mac and returns false.
bool CalcHmacSha256(BYTE* mac, const void* key, size_t keyLength, const void* bytes, size_t count)
{
    CHmacSha256 hmac(key, keyLength);
    hmac.Update(bytes, count);
    return hmac.Finish(mac);
}

// ---- CSha256

CSha256::CSha256()
{
    if (!InitCryptoLibrary())
        return;
    gcry_md_hd_t handle = nullptr;
    gcry_error_t err = gcry_md_open(&handle, GCRY_MD_SHA256, 0);
    if (err) {
        LogCryptoError(err, "gcry_md_open", __LINE__);
        return;
    }
    m_handle = handle;
}

CSha256::~CSha256()
{
    if (m_handle)
        gcry_md_close(static_cast<gcry_md_hd_t>(m_handle));
}

// Without a handle the data is dropped silently; the failure shows in IsValid and in the result of
// Finish.
void CSha256::Update(const void* bytes, size_t count)
{
    if (m_handle && count)
        gcry_md_write(static_cast<gcry_md_hd_t>(m_handle), bytes, count);
}

bool CSha256::Finish(BYTE* digest)
{
    if (!m_handle) {
        std::memset(digest, 0, kSha256Size);
        return false;
    }
    auto handle = static_cast<gcry_md_hd_t>(m_handle);
    // gcry_md_read finalises the hash and returns a pointer into the handle's own memory, so the
    // digest must be copied out before the handle is closed.
    std::memcpy(digest, gcry_md_read(handle, GCRY_MD_SHA256), kSha256Size);
    gcry_md_close(handle);
    // Keeps the destructor from closing the handle a second time; another Finish would give zeros
    // and false.
    m_handle = nullptr;
    return true;
}

// ---- CHmacSha256

CHmacSha256::CHmacSha256(const void* key, size_t keyLength)
{
    if (!InitCryptoLibrary())
        return;
    gcry_mac_hd_t handle = nullptr;
    gcry_error_t err = gcry_mac_open(&handle, GCRY_MAC_HMAC_SHA256, 0, nullptr);
    if (!err)
        err = gcry_mac_setkey(handle, OrEmpty(key), keyLength);
    if (err) {
        LogCryptoError(err, "HMAC-SHA256 set-up", __LINE__);
        // The open may have succeeded and only the key been refused; the member does not own the
        // handle yet, so it has to be closed here.
        if (handle)
            gcry_mac_close(handle);
        return;
    }
    // Stored only once the key is set, so a non-null member means an HMAC that is ready for data.
    m_handle = handle;
}

CHmacSha256::~CHmacSha256()
{
    if (m_handle)
        gcry_mac_close(static_cast<gcry_mac_hd_t>(m_handle));
}

void CHmacSha256::Update(const void* bytes, size_t count)
{
    if (m_handle && count)
        gcry_mac_write(static_cast<gcry_mac_hd_t>(m_handle), bytes, count);
}

bool CHmacSha256::Finish(BYTE* mac)
{
    // Goes into gcry_mac_read as the buffer size and comes back as the number of bytes written;
    // anything but 32 counts as failure.
    size_t length = kSha256Size;
    bool done = false;
    if (m_handle) {
        auto handle = static_cast<gcry_mac_hd_t>(m_handle);
        done = gcry_mac_read(handle, mac, &length) == 0 && length == kSha256Size;
        gcry_mac_close(handle);
        m_handle = nullptr;
    }
    if (!done) {
        std::memset(mac, 0, kSha256Size);
        return false;
    }
    return true;
}

// ---- CAesCipher

CAesCipher::~CAesCipher()
{
    Close();
}

void CAesCipher::Close()
{
    if (m_handle) {
        gcry_cipher_close(static_cast<gcry_cipher_hd_t>(m_handle)); // wipes the library's key state
        m_handle = nullptr;
    }
}

int CAesCipher::SetKey(const BYTE* key, int keyBits)
{
    // The old key goes first, so a failed call leaves the cipher without a key rather than still
    // working with the earlier one.
    Close();
    const int algorithm = AesAlgorithmForKeyBits(keyBits);
    if (!key || !algorithm)
        return -1;
    if (!InitCryptoLibrary())
        return -1;
    gcry_cipher_hd_t handle = nullptr;
    gcry_error_t err = gcry_cipher_open(&handle, algorithm, GCRY_CIPHER_MODE_ECB, 0);
    if (!err)
        err = gcry_cipher_setkey(handle, key, size_t(keyBits / 8));
    if (err) {
        LogCryptoError(err, "AES key set-up", __LINE__);
        if (handle)
            gcry_cipher_close(handle);
        return int(err);
    }
    m_handle = handle;
    return 0;
}

// Only the round count and the first 4, 6 or 8 encryption words matter, as the library expands the
// recovered key by itself. A round count other than 10, 12 or 14 gives length 0 and the result -1.
int CAesCipher::SetKey(const AesKeySchedule& schedule)
{
    BYTE key[32];
    const int length = AesKeyFromSchedule(schedule, key);
    const int result = length ? SetKey(key, length * 8) : -1;
    // Reached on success and failure alike, so the recovered key does not stay on the stack.
    SecureWipe(key, sizeof key);
    return result;
}

bool CAesCipher::EncryptBlock(const BYTE* in, BYTE* out)
{
    if (!m_handle)
        return false;
    // The library works in place only when given no separate input.
    if (in != out)
        std::memmove(out, in, kCipherBlockSize);
    return gcry_cipher_encrypt(static_cast<gcry_cipher_hd_t>(m_handle), out, kCipherBlockSize, nullptr, 0) == 0;
}

bool CAesCipher::DecryptBlock(const BYTE* in, BYTE* out)
{
    if (!m_handle)
        return false;
    // memmove also allows blocks that overlap in part; the copy in out is then deciphered where it
    // lies.
    if (in != out)
        std::memmove(out, in, kCipherBlockSize);
    return gcry_cipher_decrypt(static_cast<gcry_cipher_hd_t>(m_handle), out, kCipherBlockSize, nullptr, 0) == 0;
}

// Sets up the key afresh for each block, so for many blocks under one key a CAesCipher kept by the
// caller costs much less.
int AesEncryptBlock(const AesKeySchedule& schedule, const BYTE* in, BYTE* out)
{
    CAesCipher cipher;
    int result = cipher.SetKey(schedule);
    if (result == 0 && !cipher.EncryptBlock(in, out))
        result = -1;
    return result;
}

int AesDecryptBlock(const AesKeySchedule& schedule, const BYTE* in, BYTE* out)
{
    CAesCipher cipher;
    int result = cipher.SetKey(schedule);
    if (result == 0 && !cipher.DecryptBlock(in, out))
        result = -1;
    return result;
}

// ---- Twofish

struct TwofishContext {
    // Owned by the context: CreateTwofishContext opens it and FreeTwofishContext closes it.
    gcry_cipher_hd_t handle = nullptr;
};

int CreateTwofishContext(TwofishContext** context, const BYTE* key16)
{
    if (!context)
        return 0;
    *context = nullptr;
    if (!key16 || !InitCryptoLibrary())
        return 0;
    gcry_cipher_hd_t handle = nullptr;
    gcry_error_t err = gcry_cipher_open(&handle, GCRY_CIPHER_TWOFISH128, GCRY_CIPHER_MODE_ECB, 0);
    if (!err)
        err = gcry_cipher_setkey(handle, key16, 16);
    if (err) {
        LogCryptoError(err, "Twofish key set-up", __LINE__);
        if (handle)
            gcry_cipher_close(handle);
        return 0;
    }
    auto* created = new (std::nothrow) TwofishContext;
    // A failed allocation gives the same 0 as a failed key set-up. No context owns the handle yet,
    // so it is closed here or it would leak.
    if (!created) {
        gcry_cipher_close(handle);
        return 0;
    }
    created->handle = handle;
    *context = created;
    return 1;
}

namespace {
// Serves both directions. In electronic code book mode each block stands alone: 32 bytes run as
// two blocks, 24 are refused, and 0 succeeds without touching out.
bool TwofishRun(TwofishContext* context, const BYTE* in, size_t count, BYTE* out, bool encrypt)
{
    if (!context || !context->handle || count % kCipherBlockSize != 0)
        return false;
    if (count == 0)
        return true;
    // The library works in place when given no separate input.
    if (in != out)
        std::memmove(out, in, count);
    gcry_error_t err = encrypt ? gcry_cipher_encrypt(context->handle, out, count, nullptr, 0)
                               : gcry_cipher_decrypt(context->handle, out, count, nullptr, 0);
    return err == 0;
}
} // namespace

bool TwofishEncrypt(TwofishContext* context, const BYTE* in, size_t count, BYTE* out)
{
    return TwofishRun(context, in, count, out, true);
}

bool TwofishDecrypt(TwofishContext* context, const BYTE* in, size_t count, BYTE* out)
{
    return TwofishRun(context, in, count, out, false);
}

void FreeTwofishContext(TwofishContext* context)
{
    if (!context)
        return;
    // The handle is stored in the context, so it has to be closed before the context is deleted.
    if (context->handle)
        gcry_cipher_close(context->handle);
    delete context;
}

// ---- Random bytes and wiping

bool GenerateRandomBytes(void* buffer, size_t count)
{
    if (!InitCryptoLibrary())
        return false;
    // gcry_randomize returns no status, so false comes only from an unusable library; a zero count
    // leaves the buffer alone and still gives true.
    if (count)
        gcry_randomize(buffer, count, GCRY_STRONG_RANDOM);
    return true;
}

void SecureWipe(void* buffer, size_t count)
{
    // A null buffer or a zero count does nothing, so clean-up code can call this without checks of
    // its own.
    if (buffer && count)
        explicit_bzero(buffer, count);
}
