/*
 * Keeps one log pointer per thread id behind a mutex; each call touches only the calling thread's
 * entry.
 */
#include "sync/CGlobalThreadMap.h"

#include "platform/kernel/Sync.h"

void CGlobalThreadMap::Register(CLogMan* log)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_logs[GetCurrentThreadId()] = log;
}

void CGlobalThreadMap::Unregister(CLogMan* log)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_logs.find(GetCurrentThreadId());
    // A later Register may have replaced the entry, which must then stay.
    if (found != m_logs.end() && found->second == log)
        m_logs.erase(found);
}

CLogMan* CGlobalThreadMap::GetCurrent() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_logs.find(GetCurrentThreadId());
    return found == m_logs.end() ? nullptr : found->second;
}
