/*
 * Keeps one process-wide list of class records and answers questions about them. Static
 * AFX_CLASSINIT objects append to the list while libraries load; later lookups by name read it
 * under the same lock.
 */
#include "framework/CObject.h"

#include <cstring>
#include <mutex>

namespace {
struct ClassRegistry {
    std::mutex lock;
    std::vector<const CRuntimeClass*> classes;
};

ClassRegistry& Registry()
{
    // Made on first use, so a static initializer that runs before this file's own still finds a
    // registry.
    static ClassRegistry* registry = new ClassRegistry; // never destroyed: classes register from any library
    return *registry;
}
} // namespace

const CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
static const AFX_CLASSINIT _init_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* runtimeClass)
{
    std::lock_guard<std::mutex> guard(Registry().lock);
    Registry().classes.push_back(runtimeClass);
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return TRUE;
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (!className)
        return nullptr;
    std::lock_guard<std::mutex> guard(Registry().lock);
    // With two classes of one name, the one registered first is found.
    for (const CRuntimeClass* c : Registry().classes)
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* className)
{
    const CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

std::vector<const CRuntimeClass*> CRuntimeClass::Registered()
{
    std::lock_guard<std::mutex> guard(Registry().lock);
    // The copy is made while the lock is held, so the caller can iterate it without locking.
    return Registry().classes;
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}
