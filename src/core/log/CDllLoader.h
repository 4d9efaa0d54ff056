// CDllLoader: owns one library loaded at run time. With a folder, the library is searched there too
// (the extra search folder is set for the load only and cleared afterwards). A failed load leaves a
// null module, is logged, and keeps the system error as the thread's last error for the caller.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/kernel/ModuleLoader.h"
#include "platform/base/PlatformTypes.h"

class QRVN_CORE_EXPORT CDllLoader {
public:
    // owns: the library is freed by Free and by the destructor; otherwise it is never freed here.
    CDllLoader(LPCWSTR fileName, LPCWSTR folder, BOOL owns);
    ~CDllLoader();
    CDllLoader(const CDllLoader&) = delete;
    CDllLoader& operator=(const CDllLoader&) = delete;

    // Frees the library when one is held and owned, and forgets it.
    void Free();
    HMODULE GetModule() const { return m_module; }
    operator HMODULE() const { return m_module; }

private:
    HMODULE m_module = nullptr;
    BOOL m_owns = FALSE;
};
