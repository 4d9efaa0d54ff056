// CExtensionPtr: the owning pointer of the extension an item or a stored exception carries
// (CBaseExtraInfo). A copy holds a clone of the extension, so that whatever holds one copies it
// together with its other members; a null pointer copies as null.
#pragma once

#include "items/CBaseExtraInfo.h"
#include "items/LibraryExport.h"

#include <memory>

class QRVN_ITEMS_EXPORT CExtensionPtr {
public:
    CExtensionPtr() = default;
    CExtensionPtr(const CExtensionPtr& other) : m_extension(CloneOf(other)) {}
    CExtensionPtr& operator=(const CExtensionPtr& other)
    {
        if (this != &other)
            m_extension.reset(CloneOf(other)); // cloned first: a failed clone leaves this one as it was
        return *this;
    }

    CBaseExtraInfo* Get() const { return m_extension.get(); }
    // Takes ownership; the previous extension is deleted.
    void Reset(CBaseExtraInfo* extension) { m_extension.reset(extension); }

private:
    static CBaseExtraInfo* CloneOf(const CExtensionPtr& other)
    {
        return other.m_extension ? other.m_extension->Clone() : nullptr;
    }

    std::unique_ptr<CBaseExtraInfo> m_extension;
};
