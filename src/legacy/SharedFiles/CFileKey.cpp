/*
 * Keeps 16 key bytes and the cipher context built from them in step: a context exists only while a
 * key is set. SetKey is the one place that makes the context and Clear the one that frees it and
 * wipes the bytes, so passwords, copies and destruction all go through these two.
 */
#include "legacy/SharedFiles/CFileKey.h"

#include "core/crypto/CryptoHelpers.h"

#include <cstring>

namespace pvra {

CFileKey::~CFileKey()
{
    Clear();
}

CFileKey::CFileKey(const CFileKey& other)
{
    if (other.IsSet())
        SetKey(other.m_key);
}

CFileKey& CFileKey::operator=(const CFileKey& other)
{
    // Without this test, Clear would wipe the very key that is about to be copied.
    if (this != &other) {
        Clear();
        if (other.IsSet())
            SetKey(other.m_key);
    }
    return *this;
}

bool CFileKey::SetFromPassword(const void* bytes, size_t count)
{
    BYTE digest[kMd5Size] = {};
    bool ok = CalcMd5Digest(digest, count ? bytes : "", count) && SetKey(digest);
    SecureWipe(digest, sizeof digest);
    return ok;
}

bool CFileKey::SetKey(const BYTE key16[16])
{
    // The old key goes first, so a failed schedule leaves the object unset, not on its former key.
    Clear();
    TwofishContext* context = nullptr;
    if (!CreateTwofishContext(&context, key16))
        return false;
    std::memcpy(m_key, key16, sizeof m_key);
    m_context = context;
    return true;
}

void CFileKey::Clear()
{
    FreeTwofishContext(m_context);
    m_context = nullptr;
    SecureWipe(m_key, sizeof m_key);
}

bool CFileKey::Encrypt(BYTE* buffer, size_t count) const
{
    return m_context && count % 16 == 0 && TwofishEncrypt(m_context, buffer, count, buffer);
}

bool CFileKey::Decrypt(BYTE* buffer, size_t count) const
{
    return m_context && count % 16 == 0 && TwofishDecrypt(m_context, buffer, count, buffer);
}

} // namespace pvra
