/*
 * Fetches a key schedule from the client's callback and afterwards serves copies of it through a
 * callback object of its own. keyCallback fills m_schedule, keyHandle and chainHandle give out
 * m_keptKey while a schedule is held, and m_keptKey reads the schedule back from the holder.
 * m_lock guards the schedule across these calls.
 */
#include "engine/crypt/plugin/CryptKeyHolder.h"

#include "core/crypto/CryptoHelpers.h"

#include <cstring>
#include <new>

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
    // fetch_sub gives the count before the decrement, so 1 means the last reference has gone.
    // Otherwise the result is a plain 1, not the number of references left.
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
    AesKeySchedulePtr received;
    if (callback != nullptr) {
        AesKeySchedule schedule;
        if (callback->callback(0, nullptr, kAesKeyScheduleSize, &schedule) == kAesKeyScheduleSize)
            received.reset(new (std::nothrow) AesKeySchedule(schedule));
        SecureWipe(&schedule, sizeof schedule);
    }
    // Locked only after the client has answered, so a slow reply does not hold up threads that use
    // the kept schedule.
    std::lock_guard<std::mutex> guard(m_lock);
    m_schedule = std::move(received); // the deleter wipes a schedule that is replaced
    return m_schedule ? 1 : 0;
}

ICryptKeyCallback* CryptKeyHolder::keyHandle(CheckStatusWrapper* status, const char* /*keyName*/)
{
    status->init();
    // Points at a member, with no reference added: it is valid only while the holder lives.
    return HasKey() ? &m_keptKey : nullptr;
}

FB_BOOLEAN CryptKeyHolder::useOnlyOwnKeys(CheckStatusWrapper* status)
{
    status->init();
    return FB_TRUE;
}

ICryptKeyCallback* CryptKeyHolder::chainHandle(CheckStatusWrapper* status)
{
    status->init();
    return HasKey() ? &m_keptKey : nullptr;
}

bool CryptKeyHolder::HasKey() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_schedule != nullptr;
}

unsigned CryptKeyHolder::KeptKeyCallback::callback(unsigned, const void*, unsigned bufferLength, void* buffer)
{
    std::lock_guard<std::mutex> guard(m_holder.m_lock);
    if (!m_holder.m_schedule || buffer == nullptr || bufferLength < kAesKeyScheduleSize)
        return 0;
    std::memcpy(buffer, m_holder.m_schedule.get(), kAesKeyScheduleSize);
    return kAesKeyScheduleSize;
}
