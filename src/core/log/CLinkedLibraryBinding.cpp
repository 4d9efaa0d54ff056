/*
 * Counts the users of one library under a mutex, after a version comparison that uses the
 * description's numbers or a fault set for tests. Load and Release return true only at the change
 * between zero and one user, so false from Load can mean either failure or a further user;
 * IsLoaded tells whether the library is bound.
 */
#include "core/log/CLinkedLibraryBinding.h"

#include "core/log/CLogMan.h"

bool CLinkedLibraryBinding::Load()
{
    // The mutex is not recursive and stays held during open(), so that function must not call back
    // into this binding.
    std::lock_guard<std::mutex> guard(m_lock);
    // A simulated missing file short-circuits the test, so open() is not called; a null open skips
    // this step.
    if (m_fault == LibraryLoadFault::FileMissing || (m_description.open && FAILED(m_description.open()))) {
        m_status = ERROR_MOD_NOT_FOUND;
        if (GetAppLog()->IsOpen())
            GetAppLog()->WriteLine(CString(FormatHex32(ERROR_MOD_NOT_FOUND).c_str()) + u" " + m_description.fileName, 3,
                                   __FILE__, __LINE__);
        return false;
    }
    const bool hasVersion = m_fault != LibraryLoadFault::NoVersionFunction;
    const DWORD version = !hasVersion                                ? 0
                          : m_fault == LibraryLoadFault::OtherVersion ? m_faultVersion
                                                                      : m_description.linkedVersion;
    if (hasVersion && version == m_description.expectedVersion) {
        m_loaded = true;
        // Two loads return true, then false, with the count at 2; the two releases then return
        // false, then true.
        return ++m_loadCount == 1;
    }
    QLOG_ERROR(HRESULT(version), CString(m_description.name) + u" version found");
    QLOG_ERROR(HRESULT(m_description.expectedVersion), CString(m_description.name) + u" version expected");
    m_status = DWORD(hasVersion ? m_description.otherVersion : m_description.noVersionFunction);
    return false;
}

bool CLinkedLibraryBinding::Release()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_loaded)
        return false;
    if (--m_loadCount > 0)
        return false;
    m_loadCount = 0;
    m_loaded = false;
    return true;
}

bool CLinkedLibraryBinding::IsLoaded() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_loaded;
}

int CLinkedLibraryBinding::GetLoadCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_loadCount;
}

DWORD CLinkedLibraryBinding::GetLoadStatus() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_status;
}

void CLinkedLibraryBinding::SetFaultForTest(LibraryLoadFault fault, DWORD reportedVersion)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The fault stays in force for each later Load until set again; reportedVersion matters only
    // with OtherVersion.
    m_fault = fault;
    m_faultVersion = reportedVersion;
}
