/*
 * Reads a file's version record once and answers from the copy. Load clears the old state, fetches
 * the record through the platform layer and spreads it over the number and text members, which the
 * getters then use. Free returns everything but the path to the empty state, so Load can be called
 * again.
 */
#include "core/log/CFileVersionReader.h"

CFileVersionReader::CFileVersionReader(LPCWSTR path) : m_path(path) {}

bool CFileVersionReader::Load()
{
    // Cleared first, so a failed reload does not leave the previous data behind.
    Free();
    if (m_path.IsEmpty()) {
        // No platform call has run yet to supply an error, so it is set here.
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    DWORD error = ERROR_SUCCESS;
    if (!platform::ReadModuleVersionRecord(CStringA(m_path).GetString(), m_record, error)) {
        SetLastError(error);
        return false;
    }
    m_fileVersion = {m_record.fileVersion[0], m_record.fileVersion[1], m_record.fileVersion[2], m_record.fileVersion[3]};
    m_productVersion = {m_record.productVersion[0], m_record.productVersion[1], m_record.productVersion[2],
                        m_record.productVersion[3]};
    m_companyName = m_record.companyName;
    m_fileDescription = m_record.fileDescription;
    m_productName = m_record.productName;
    m_loaded = true;
    return true;
}

bool CFileVersionReader::GetFileVersion(VersionNumbers& numbers) const
{
    // Before a successful Load these are four zeros, and the result is still true; it does not
    // tell whether anything was loaded.
    numbers = m_fileVersion;
    return true;
}

bool CFileVersionReader::GetProductVersion(VersionNumbers& numbers) const
{
    numbers = m_productVersion;
    return true;
}

bool CFileVersionReader::GetString(LPCWSTR name, CString& value) const
{
    // Emptied before the checks, so every false return leaves an empty value.
    value.Empty();
    if (!m_loaded || !name)
        return false;
    CString key(name);
    auto versionText = [](const VersionNumbers& v) {
        CString text;
        text.Format(u"%d.%d.%d.%d", int(v.major), int(v.minor), int(v.build), int(v.revision));
        return text;
    };
    if (key.CompareNoCase(u"SpecialBuild") == 0)
        value = m_record.specialBuild;
    else if (key.CompareNoCase(u"CompanyName") == 0)
        value = m_companyName;
    else if (key.CompareNoCase(u"FileDescription") == 0)
        value = m_fileDescription;
    else if (key.CompareNoCase(u"ProductName") == 0)
        value = m_productName;
    else if (key.CompareNoCase(u"FileVersion") == 0)
        value = versionText(m_fileVersion);
    else if (key.CompareNoCase(u"ProductVersion") == 0)
        value = versionText(m_productVersion);
    else
        return false;
    // An empty text counts as absent, as an empty version string is not stored at all.
    return !value.IsEmpty();
}

void CFileVersionReader::Free()
{
    m_loaded = false;
    m_record = platform::ModuleVersionRecord{};
    m_fileVersion = m_productVersion = VersionNumbers();
    m_companyName.Empty();
    m_fileDescription.Empty();
    m_productName.Empty();
}
