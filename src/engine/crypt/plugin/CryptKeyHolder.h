// CryptKeyHolder: the engine's key-holder plug-in ("VLKeyHolder") for the page-encryption plug-in.
// The engine hands the key callback that the client registered before attaching only to key
// holders. This one asks that callback for the 516-byte key schedule at once, when it is given it
// (keyCallback), and keeps the schedule while it lives: a server can reach its client only while
// the attachment is being made, not later in the middle of a statement such as ALTER DATABASE
// ENCRYPT. The encryption plug-in, and a server chaining holders, then get the holder's own
// callback, which hands out the kept schedule (keyHandle, chainHandle).
//
// Only the attachment's own key opens the database for it: a key the engine already has from
// another attachment is not shared (useOnlyOwnKeys). The kept schedule is wiped when the holder dies.
#pragma once

#include "core/crypto/AesKeySchedule.h"

#include <firebird/Interface.h>

#include <atomic>
#include <mutex>

class CryptKeyHolder : public Firebird::IKeyHolderPluginImpl<CryptKeyHolder, Firebird::CheckStatusWrapper> {
public:
    explicit CryptKeyHolder(Firebird::IPluginConfig* config);
    ~CryptKeyHolder() override;
    CryptKeyHolder(const CryptKeyHolder&) = delete;
    CryptKeyHolder& operator=(const CryptKeyHolder&) = delete;

    void addRef() override;
    int release() override;
    void setOwner(Firebird::IReferenceCounted* owner) override;
    Firebird::IReferenceCounted* getOwner() override;

    // Asks the callback for the schedule; 1 when all 516 bytes came (the holder then has a key), else
    // 0 (a key kept from an earlier call is dropped: it belongs to another attachment's callback).
    int keyCallback(Firebird::CheckStatusWrapper* status, Firebird::ICryptKeyCallback* callback) override;
    // The holder's own callback whatever the key's name; null while it holds no key.
    Firebird::ICryptKeyCallback* keyHandle(Firebird::CheckStatusWrapper* status, const char* keyName) override;
    FB_BOOLEAN useOnlyOwnKeys(Firebird::CheckStatusWrapper* status) override;
    Firebird::ICryptKeyCallback* chainHandle(Firebird::CheckStatusWrapper* status) override;

    bool HasKey() const;

private:
    // Hands out the kept schedule: copies it into a buffer of at least 516 bytes and reports 516.
    class KeptKeyCallback : public Firebird::ICryptKeyCallbackImpl<KeptKeyCallback, Firebird::CheckStatusWrapper> {
    public:
        explicit KeptKeyCallback(CryptKeyHolder& holder) : m_holder(holder) {}
        unsigned callback(unsigned dataLength, const void* data, unsigned bufferLength, void* buffer) override;

    private:
        CryptKeyHolder& m_holder;
    };

    Firebird::IPluginConfig* m_config;
    Firebird::IReferenceCounted* m_owner = nullptr;
    std::atomic<int> m_refCount{1};
    mutable std::mutex m_lock;
    AesKeySchedulePtr m_schedule;
    KeptKeyCallback m_keptKey{*this};
};
