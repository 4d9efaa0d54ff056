// DbCrypt: the engine's database-encryption plug-in ("VLCryptEngine"). The engine makes one object
// per use, gives it the key holders of the attachment (setKey), then has it encrypt and decrypt whole
// database pages with AES, block by block (CPageCipher).
//
// The key is a 516-byte key schedule (AesKeySchedule.h). It comes from the first key holder whose
// key callback delivers all 516 bytes of a genuine schedule (the program's callback gives the
// schedule of its AES-128 database key); or, when the plug-in's configuration switches "Auto" on,
// from the text of "Value": SHA-256 over its UTF-16LE units as an AES-256 key. Without a key every
// operation fails with "VL crypt key <name> not set".
//
// setKey runs once per object before any page is processed; encrypt and decrypt only read the key,
// so the engine may call them from several threads. The reference count is atomic.
#pragma once

#include "core/crypto/AesKeySchedule.h"

#include <firebird/Interface.h>

#include <atomic>
#include <cstddef>
#include <string>

class DbCrypt : public Firebird::IDbCryptPluginImpl<DbCrypt, Firebird::CheckStatusWrapper> {
public:
    // The key name is kept to at most this many characters.
    static constexpr size_t kMaxKeyNameLength = 31;

    // Keeps a reference to the configuration until the object dies.
    explicit DbCrypt(Firebird::IPluginConfig* config);
    ~DbCrypt() override;
    DbCrypt(const DbCrypt&) = delete;
    DbCrypt& operator=(const DbCrypt&) = delete;

    void addRef() override;
    int release() override;
    void setOwner(Firebird::IReferenceCounted* owner) override;
    Firebird::IReferenceCounted* getOwner() override;

    // Does nothing once a key is held. The error of a missing key goes into the status.
    void setKey(Firebird::CheckStatusWrapper* status, unsigned length, Firebird::IKeyHolderPlugin** sources,
                const char* keyName) override;
    // from and to may be the same buffer; length must be a multiple of 16 (database pages are).
    void encrypt(Firebird::CheckStatusWrapper* status, unsigned length, const void* from, void* to) override;
    void decrypt(Firebird::CheckStatusWrapper* status, unsigned length, const void* from, void* to) override;
    void setInfo(Firebird::CheckStatusWrapper* status, Firebird::IDbCryptInfo* info) override;

    bool HasKey() const { return m_key != nullptr; }
    const std::string& GetKeyName() const { return m_keyName; }
    // "VL crypt key <name> not set" ("VL crypt key not set" without a name).
    std::string FormatMissingKeyText() const;

private:
    // Each returns true when it took a key; false with an error in the status means "stop".
    bool TakeKeyFromConfiguration(Firebird::CheckStatusWrapper* status, bool& configured);
    bool TakeKeyFromHolders(Firebird::CheckStatusWrapper* status, unsigned length, Firebird::IKeyHolderPlugin** sources);
    void ReportMissingKey(Firebird::CheckStatusWrapper* status) const;
    void Transform(Firebird::CheckStatusWrapper* status, unsigned length, const void* from, void* to, bool encrypt);

    Firebird::IPluginConfig* m_config;
    Firebird::IReferenceCounted* m_owner = nullptr;
    std::atomic<int> m_refCount{1};
    std::string m_keyName;
    AesKeySchedulePtr m_key;
};
