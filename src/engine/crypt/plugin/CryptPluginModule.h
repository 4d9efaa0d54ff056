// CryptPluginModule: how the page-encryption library presents itself to the engine's plug-in
// manager: the module object (told before the library is unloaded), and the registration of the
// factories (CryptPluginFactory.h) of the encryption plug-in and of the key holder under the names
// of CryptPluginNames.h.
#pragma once

#include <firebird/Interface.h>

class CryptPluginModule : public Firebird::IPluginModuleImpl<CryptPluginModule, Firebird::CheckStatusWrapper> {
public:
    CryptPluginModule() = default;
    // A library unloaded while still registered (the process ends without the manager's clean-up)
    // takes itself off the manager's list.
    ~CryptPluginModule() override;
    CryptPluginModule(const CryptPluginModule&) = delete;
    CryptPluginModule& operator=(const CryptPluginModule&) = delete;

    void Register(Firebird::IPluginManager* manager);
    bool IsRegistered() const { return m_manager != nullptr; }

    // The manager is about to unload the library: forget it.
    void doClean() override;
    void threadDetach() override;

private:
    Firebird::IPluginManager* m_manager = nullptr;
};

// The work of the library's entry point: prepares the cipher library, registers the module and
// the two factories with the master interface's plug-in manager.
void RegisterCryptPlugins(Firebird::IMaster* master);
