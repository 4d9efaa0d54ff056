// VLCryptEngine_AES: the page-encryption plug-in library the database engine loads (plugins.conf
// names it by its path). Its only export is the engine's plug-in entry point; everything else,
// including the program code it carries, stays hidden (link options in the build file).
#include "engine/crypt/plugin/CryptPluginModule.h"
#include "core/log/ModuleVersion.h"

QRVN_DEFINE_PRODUCT_VERSION("Quorvane database page encryption");

extern "C" __attribute__((visibility("default"))) void firebird_plugin(Firebird::IMaster* master)
{
    RegisterCryptPlugins(master);
}
