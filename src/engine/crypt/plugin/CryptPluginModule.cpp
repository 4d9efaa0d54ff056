/*
 * Connects the library to the engine's plug-in manager: RegisterCryptPlugins prepares the cipher
 * library, then registers the module object and after it the two factories. The module remembers
 * the manager, so that its destructor can unregister it if doClean has not come first.
 */
#include "engine/crypt/plugin/CryptPluginModule.h"

#include "engine/crypt/plugin/CryptKeyHolder.h"
#include "engine/crypt/plugin/CryptPluginFactory.h"
#include "engine/crypt/plugin/CryptPluginNames.h"
#include "core/crypto/CryptoHelpers.h"
#include "engine/crypt/plugin/DbCrypt.h"

using namespace Firebird;

CryptPluginModule::~CryptPluginModule()
{
    if (m_manager) {
        IPluginManager* manager = m_manager;
        m_manager = nullptr;
        manager->unregisterModule(this);
    }
}

void CryptPluginModule::Register(IPluginManager* manager)
{
    m_manager = manager;
    manager->registerModule(this);
}

void CryptPluginModule::doClean()
{
    m_manager = nullptr;
}

void CryptPluginModule::threadDetach()
{
}

namespace {

// The manager receives the plain addresses of these three objects, so they are static and last as
// long as the library is loaded.
CryptPluginModule g_module;
CryptPluginFactory<DbCrypt> g_cryptFactory;
CryptPluginFactory<CryptKeyHolder> g_keyHolderFactory;

} // namespace

void RegisterCryptPlugins(IMaster* master)
{
    // The cipher library is set up once here, before any engine thread asks for a page.
    InitCryptoLibrary();
    IPluginManager* manager = master->getPluginManager();
    g_module.Register(manager);
    manager->registerPluginFactory(IPluginManager::TYPE_DB_CRYPT, cryptplugin::kCryptPluginName, &g_cryptFactory);
    manager->registerPluginFactory(IPluginManager::TYPE_KEY_HOLDER, cryptplugin::kKeyHolderName, &g_keyHolderFactory);
}
