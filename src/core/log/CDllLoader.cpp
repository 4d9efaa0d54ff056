/*
 * Loads a library on construction and frees it at most once.
 */
#include "core/log/CDllLoader.h"

#include "core/log/CLogMan.h"

namespace {
constexpr const char* kCDllLoaderLog = "SupportUtilities";
}

CDllLoader::CDllLoader(LPCWSTR fileName, LPCWSTR folder, BOOL owns) : m_owns(owns)
{
    const bool withFolder = folder && folder[0];
    if (withFolder)
        SetDllDirectoryW(folder);
    m_module = LoadLibraryW(fileName);
    // Taken before the search folder is reset, which could overwrite it.
    DWORD error = m_module ? ERROR_SUCCESS : GetLastError();
    if (withFolder)
        SetDllDirectoryW(nullptr);
    if (!m_module) {
        CString text(fileName);
        CString reason = platform::GetLoadErrorText();
        GetAppLog()->LogError(HRESULT(error), text, reason, 3, kCDllLoaderLog, __LINE__);
        // Resetting the search folder may have changed it; the caller reads the load's error.
        SetLastError(error);
    }
}

CDllLoader::~CDllLoader()
{
    Free();
}

void CDllLoader::Free()
{
    // Clearing the handle keeps the destructor from freeing again after an explicit Free; a
    // library not owned keeps its handle.
    if (m_module && m_owns) {
        FreeLibrary(m_module);
        m_module = nullptr;
    }
}
