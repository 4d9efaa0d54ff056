#include "CryptKeyHolder.h"

using namespace Firebird;

CryptKeyHolder::CryptKeyHolder(IPluginConfig* config) : m_config(config)
{
    if (m_config)
        m_config->addRef();
}

CryptKeyHolder::~CryptKeyHolder()
{
    if (m_config)
        m_config->release();
}

void CryptKeyHolder::addRef()
{
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

int CryptKeyHolder::release()
{
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
        return 0;
    }
    return 1;
}

void CryptKeyHolder::setOwner(IReferenceCounted* owner)
{
    m_owner = owner;
}

IReferenceCounted* CryptKeyHolder::getOwner()
{
    return m_owner;
}

int CryptKeyHolder::keyCallback(CheckStatusWrapper* status, ICryptKeyCallback* callback)
{
    status->init();
    m_callback = callback;
    return callback != nullptr ? 1 : 0;
}

ICryptKeyCallback* CryptKeyHolder::keyHandle(CheckStatusWrapper* status, const char* /*keyName*/)
{
    status->init();
    return m_callback;
}

FB_BOOLEAN CryptKeyHolder::useOnlyOwnKeys(CheckStatusWrapper* status)
{
    status->init();
    return FB_TRUE;
}

ICryptKeyCallback* CryptKeyHolder::chainHandle(CheckStatusWrapper* status)
{
    status->init();
    return nullptr;
}
