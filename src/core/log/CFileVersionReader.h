// CFileVersionReader: reads the version information of one of our program or library files (the
// record that the file carries, ModuleVersionRecord.h): the file and product versions as four
// 16-bit numbers each, and the version strings "SpecialBuild", "CompanyName", "FileDescription",
// "ProductName", "FileVersion" and "ProductVersion".
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/kernel/ModuleVersionRecord.h"
#include "platform/base/PlatformTypes.h"

class QRVN_CORE_EXPORT CFileVersionReader {
public:
    struct VersionNumbers {
        WORD major = 0, minor = 0, build = 0, revision = 0;
    };

    // The path may be null or empty (Load then fails).
    explicit CFileVersionReader(LPCWSTR path);

    // Reads the file's version information. False when it has none or cannot be read; the system
    // error (2 missing file, 1813 no version information ...) is then the thread's last error, and
    // all numbers and strings stay empty.
    bool Load();
    // Copies the numbers; always true.
    bool GetFileVersion(VersionNumbers& numbers) const;
    bool GetProductVersion(VersionNumbers& numbers) const;
    // The version string of that name (case ignored); false and an empty value when it is absent
    // or nothing was loaded.
    bool GetString(LPCWSTR name, CString& value) const;
    // Forgets what was loaded (also done on destruction).
    void Free();

    CString m_companyName;
    CString m_fileDescription;
    CString m_productName;

private:
    CString m_path;
    bool m_loaded = false;
    platform::ModuleVersionRecord m_record{};
    VersionNumbers m_fileVersion, m_productVersion;
};
