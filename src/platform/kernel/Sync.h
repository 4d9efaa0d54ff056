// Sync: critical sections, interlocked operations and thread ids of the original platform.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <atomic>
#include <mutex>

// A recursive lock, as the platform's critical section may be entered again by its owner.
class QRVN_PLATFORM_EXPORT CCriticalSection {
public:
    BOOL Lock() { m_mutex.lock(); return TRUE; }
    BOOL Unlock() { m_mutex.unlock(); return TRUE; }
    std::recursive_mutex& Native() { return m_mutex; }

private:
    std::recursive_mutex m_mutex;
};

// Holds a critical section for its lifetime.
class QRVN_PLATFORM_EXPORT CSingleLock {
public:
    explicit CSingleLock(CCriticalSection* section, BOOL initialLock = FALSE) : m_section(section)
    {
        if (initialLock)
            Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    BOOL Lock()
    {
        if (m_section && !m_locked) {
            m_section->Lock();
            m_locked = true;
        }
        return TRUE;
    }
    BOOL Unlock()
    {
        if (m_section && m_locked) {
            m_section->Unlock();
            m_locked = false;
        }
        return TRUE;
    }
    bool IsLocked() const { return m_locked; }

private:
    CCriticalSection* m_section;
    bool m_locked = false;
};

inline LONG InterlockedIncrement(std::atomic<LONG>* v) { return ++*v; }
inline LONG InterlockedDecrement(std::atomic<LONG>* v) { return --*v; }
inline LONG InterlockedExchange(std::atomic<LONG>* v, LONG value) { return v->exchange(value); }
inline LONG InterlockedCompareExchange(std::atomic<LONG>* v, LONG value, LONG comparand)
{
    v->compare_exchange_strong(comparand, value);
    return comparand;
}

// The kernel's id of the calling thread.
QRVN_PLATFORM_EXPORT DWORD GetCurrentThreadId();
QRVN_PLATFORM_EXPORT DWORD GetCurrentProcessId();
QRVN_PLATFORM_EXPORT void Sleep(DWORD milliseconds);
