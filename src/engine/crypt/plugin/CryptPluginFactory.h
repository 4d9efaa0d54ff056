// CryptPluginFactory: the factory the engine's plug-in manager asks for plug-in objects of one kind
// (the encryption plug-in, the key holder). Each object is made for the plug-in configuration the
// engine passes and starts with the one reference the engine receives.
#pragma once

#include <firebird/Interface.h>

#include <ibase.h>
#include <new>

// Makes one plug-in object per request, with one reference for the engine.
template <class Plugin>
class CryptPluginFactory
    : public Firebird::IPluginFactoryImpl<CryptPluginFactory<Plugin>, Firebird::CheckStatusWrapper> {
public:
    Firebird::IPluginBase* createPlugin(Firebird::CheckStatusWrapper* status, Firebird::IPluginConfig* config) override
    {
        status->init();
        Plugin* plugin = new (std::nothrow) Plugin(config);
        if (plugin == nullptr) {
            const ISC_STATUS vector[] = {isc_arg_gds, isc_virmemexh, isc_arg_end};
            status->setErrors(vector);
        }
        return plugin;
    }
};
