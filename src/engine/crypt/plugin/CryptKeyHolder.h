// CryptKeyHolder: the engine's key-holder plug-in ("VLKeyHolder") for the page-encryption plug-in.
// The engine gives each attachment's key callback (the one the client registered before attaching)
// only to key holders; this one keeps it and hands it to the encryption plug-in when asked for a key,
// whatever the key's name. It holds no key itself.
//
// Only the attachment's own key opens the database for it: a key the engine already has from
// another attachment is not shared (useOnlyOwnKeys), so an attachment without the right key fails
// even while others have the database open.
#pragma once

#include <firebird/Interface.h>

#include <atomic>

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

    // Keeps the attachment's callback; 1 when there is one (a key can be asked for), else 0.
    int keyCallback(Firebird::CheckStatusWrapper* status, Firebird::ICryptKeyCallback* callback) override;
    Firebird::ICryptKeyCallback* keyHandle(Firebird::CheckStatusWrapper* status, const char* keyName) override;
    FB_BOOLEAN useOnlyOwnKeys(Firebird::CheckStatusWrapper* status) override;
    // No chain: this holder asks nobody but the client.
    Firebird::ICryptKeyCallback* chainHandle(Firebird::CheckStatusWrapper* status) override;

private:
    Firebird::IPluginConfig* m_config;
    Firebird::IReferenceCounted* m_owner = nullptr;
    std::atomic<int> m_refCount{1};
    Firebird::ICryptKeyCallback* m_callback = nullptr;
};
