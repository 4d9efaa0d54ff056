// CryptKey: the database password as the key of the engine's page-encryption plug-in, and the key
// callback through which the client library hands that key to the engine.
//
// SetPassword derives the AES-128 key (the first 16 bytes of SHA-256 over the password's UTF-16LE
// units, no terminator) and keeps its 516-byte key schedule (AesKeySchedule.h), which the engine's
// plug-in receives as it is. The password itself is kept only enciphered with that key: its units
// and terminator, zero-padded to a multiple of 16 bytes, AES in electronic code book mode.
// Passwords of more than 255 characters are refused (the enciphered form holds at most 512 bytes).
// Key material is wiped when it is replaced, cleared or destroyed.
//
// Threads: the engine may call callback() on a thread of the client library at any time while the
// key is registered; the other operations may run on the owning thread meanwhile.
#pragma once

#include "core/crypto/AesKeySchedule.h"
#include "db/DbClientTypes.h"
#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Firebird {
class ICryptKeyCallback;
}

class QRVN_DB_EXPORT CryptKey {
public:
    static constexpr int kMaxPasswordLength = 255;
    static constexpr unsigned kKeyScheduleSize = 516;

    CryptKey();
    ~CryptKey();
    CryptKey(const CryptKey&) = delete;
    CryptKey& operator=(const CryptKey&) = delete;

    // Replaces the key with the one of the password. False (the old key kept, an error logged) when
    // the password is longer than kMaxPasswordLength or the key cannot be made.
    bool SetPassword(const CString& password);
    // Drops the key (wiping it): the engine then gets no key.
    void Clear();
    bool HasKey() const;
    // The password deciphered; empty without a key.
    CString GetPassword() const;
    // True when the candidate is the password; false without a key.
    bool ComparePassword(const CString& candidate) const;
    // Byte length of the enciphered password (0 without a key).
    uint32_t GetEncipheredLength() const;

    // The engine's request for the key: copies the 516-byte key schedule into the buffer and returns
    // its length, 516; returns 0 (nothing copied) without a key, without a buffer or when the buffer
    // is smaller than 516 bytes. The data the engine offers is not used.
    unsigned callback(unsigned dataLength, const void* data, unsigned bufferLength, void* buffer);

    // The interface the engine calls through (it calls callback above); this, never `this`, is what goes to
    // the client library. It lives in the source file, so Firebird's interface headers reach no file that
    // only holds a key.
    Firebird::ICryptKeyCallback* GetCallbackInterface();

private:
    class EngineCallback;
    void ClearLocked();

    std::unique_ptr<EngineCallback> m_engineCallback;
    mutable std::mutex m_lock;
    std::vector<BYTE> m_enciphered; // the enciphered password; its size is a multiple of 16
    AesKeySchedulePtr m_keySchedule;
};

// Registers the key with the client library for attachments, restores and creations that the
// calling thread starts afterwards (the library keeps one key callback per thread); a null key
// withdraws the calling thread's registration. Call it on the thread that attaches, before it
// attaches, and keep the key alive as long as attachments made with it are open. A key that dies
// withdraws its registration on the thread that destroys it; other threads that registered it must
// withdraw theirs first. statusVector holds kDbStatusVectorLength entries (null: the status is not
// wanted); returns the library's status (0 on success).
QRVN_DB_EXPORT DbStatusWord RegisterCryptKeyCallback(DbStatusWord* statusVector, CryptKey* key);
