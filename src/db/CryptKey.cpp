#include "db/CryptKey.h"

#include "core/log/CLogMan.h"
#include "core/crypto/CryptoHelpers.h"
#include "db/FirebirdRoot.h"

#include <firebird/Interface.h>

#include <cstring>

static_assert(CryptKey::kKeyScheduleSize == kAesKeyScheduleSize, "the engine plug-in reads 516 bytes");

namespace {

// The key this thread last registered with the client library, so that a key that dies while
// still registered can withdraw itself before the library could call into freed memory.
thread_local CryptKey* t_registeredKey = nullptr;

// The units and terminator as UTF-16LE bytes, zero-padded to a multiple of 16 bytes.
std::vector<BYTE> PaddedPasswordBytes(const CString& password)
{
    const size_t units = size_t(password.GetLength());
    const size_t padded = (2 * units + 2 + kCipherBlockSize - 1) / kCipherBlockSize * kCipherBlockSize;
    std::vector<BYTE> bytes(padded, 0);
    const char16_t* text = password.GetString();
    for (size_t i = 0; i < units; ++i) {
        bytes[2 * i] = BYTE(text[i] & 0xFF);
        bytes[2 * i + 1] = BYTE(text[i] >> 8);
    }
    return bytes;
}

uint32_t PaddedLength(const CString& password)
{
    return uint32_t((2 * size_t(password.GetLength()) + 2 + kCipherBlockSize - 1) / kCipherBlockSize * kCipherBlockSize);
}

// Enciphers (or deciphers) the whole buffer block by block in place.
bool TransformBlocks(const AesKeySchedule& schedule, std::vector<BYTE>& bytes, bool encipher)
{
    CAesCipher cipher;
    if (cipher.SetKey(schedule) != 0)
        return false;
    for (size_t at = 0; at + kCipherBlockSize <= bytes.size(); at += kCipherBlockSize) {
        BYTE* block = bytes.data() + at;
        if (!(encipher ? cipher.EncryptBlock(block, block) : cipher.DecryptBlock(block, block)))
            return false;
    }
    return true;
}

void WipeBytes(std::vector<BYTE>& bytes)
{
    SecureWipe(bytes.data(), bytes.size());
    bytes.clear();
}

bool BytesEqual(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    if (a.size() != b.size())
        return false;
    volatile BYTE difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference = BYTE(difference | (a[i] ^ b[i]));
    return difference == 0;
}

} // namespace

class CryptKey::EngineCallback : public Firebird::ICryptKeyCallbackImpl<EngineCallback, Firebird::CheckStatusWrapper> {
public:
    explicit EngineCallback(CryptKey& key) : m_key(key) {}
    unsigned callback(unsigned dataLength, const void* data, unsigned bufferLength, void* buffer) override
    {
        return m_key.callback(dataLength, data, bufferLength, buffer);
    }

private:
    CryptKey& m_key;
};

CryptKey::CryptKey() : m_engineCallback(std::make_unique<EngineCallback>(*this)) {}

Firebird::ICryptKeyCallback* CryptKey::GetCallbackInterface() { return m_engineCallback.get(); }

CryptKey::~CryptKey()
{
    if (t_registeredKey == this)
        RegisterCryptKeyCallback(nullptr, nullptr);
    std::lock_guard<std::mutex> guard(m_lock);
    ClearLocked();
}

bool CryptKey::SetPassword(const CString& password)
{
    if (password.GetLength() > kMaxPasswordLength) {
        CString text;
        text.Format(u"The database password is longer than %d characters", kMaxPasswordLength);
        QLOG_LINE(text, 3);
        return false;
    }
    std::vector<BYTE> enciphered = PaddedPasswordBytes(password);
    AesKeySchedulePtr schedule;
    // The key is taken over the units alone, without the terminator.
    if (!CreateAesKeySchedule(schedule, enciphered.data(), 2 * size_t(password.GetLength())) || !schedule) {
        WipeBytes(enciphered);
        QLOG_LINE(u"1", 3);
        return false;
    }
    if (!TransformBlocks(*schedule, enciphered, true)) {
        WipeBytes(enciphered);
        QLOG_LINE(u"Cannot encipher the database password", 3);
        return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    ClearLocked();
    m_keySchedule = std::move(schedule);
    m_enciphered = std::move(enciphered);
    return true;
}

void CryptKey::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ClearLocked();
}

void CryptKey::ClearLocked()
{
    m_keySchedule.reset(); // its deleter wipes the schedule
    WipeBytes(m_enciphered);
}

bool CryptKey::HasKey() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_keySchedule != nullptr;
}

uint32_t CryptKey::GetEncipheredLength() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return uint32_t(m_enciphered.size());
}

CString CryptKey::GetPassword() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_keySchedule)
        return CString();
    std::vector<BYTE> plain = m_enciphered;
    CString password;
    if (TransformBlocks(*m_keySchedule, plain, false)) {
        std::u16string units;
        for (size_t at = 0; at + 1 < plain.size(); at += 2) {
            const char16_t unit = char16_t(plain[at] | (plain[at + 1] << 8));
            if (unit == 0)
                break;
            units += unit;
        }
        password = CString(units.c_str(), int(units.size()));
        SecureWipe(units.data(), units.size() * sizeof(char16_t));
    }
    WipeBytes(plain);
    return password;
}

bool CryptKey::ComparePassword(const CString& candidate) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_keySchedule || PaddedLength(candidate) != m_enciphered.size())
        return false;
    std::vector<BYTE> enciphered = PaddedPasswordBytes(candidate);
    const bool equal = TransformBlocks(*m_keySchedule, enciphered, true) && BytesEqual(enciphered, m_enciphered);
    WipeBytes(enciphered);
    return equal;
}

unsigned CryptKey::callback(unsigned /*dataLength*/, const void* /*data*/, unsigned bufferLength, void* buffer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_keySchedule || !buffer || bufferLength < kKeyScheduleSize)
        return 0;
    std::memcpy(buffer, m_keySchedule.get(), kKeyScheduleSize);
    // The length of the key, as the interface asks: a server sends the plug-in as many bytes as
    // the callback reports.
    return kKeyScheduleSize;
}

ISC_STATUS RegisterCryptKeyCallback(ISC_STATUS* statusVector, CryptKey* key)
{
    // This may be the process's first client call, which fixes the engine root for good.
    EnsureFirebirdRoot();
    ISC_STATUS_ARRAY ownStatus = {};
    ISC_STATUS* status = statusVector ? statusVector : ownStatus;
    // The library stores the pointer as the callback interface and calls through its table: the
    // interface part of the key, which is not at the object's own address.
    const ISC_STATUS result = fb_database_crypt_callback(status, key ? key->GetCallbackInterface() : nullptr);
    if (result == 0)
        t_registeredKey = key;
    return result;
}
