// CLinkedLibraryBinding: the load count of a library used as if it were loaded at run time: linked, or
// opened at its first use (CDelayLoadLibrary) by the description's open function. Every operation that needs the library loads it at its start and releases it at
// its end, whatever the outcome; callers test the loaded flag and take the load status as their
// failure code. A load checks the version the library reports: a mismatch is logged where it happens
// and leaves the binding as it was, with the mismatch's code as the status. The status of an earlier
// failure is kept through later successful loads.
//
// The state is guarded: the user-interface thread and the import and export workers load and release
// independently. Tests make the next loads fail as a missing, foreign or other-version file would.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <mutex>

enum class LibraryLoadFault { None, FileMissing, NoVersionFunction, OtherVersion };

class QRVN_CORE_EXPORT CLinkedLibraryBinding {
public:
    struct Description {
        const char16_t* name;          // in the log lines of a version mismatch
        const char16_t* fileName;      // in the log line of a missing file
        DWORD expectedVersion;         // what the version function must answer
        DWORD linkedVersion;           // what the linked library answers
        HRESULT noVersionFunction;     // status when the file has no version function
        HRESULT otherVersion;          // status when it answers another version
        HRESULT (*open)() = nullptr;   // opens a delay-loaded library (a failure counts as a missing file)
    };

    explicit CLinkedLibraryBinding(const Description& description) : m_description(description) {}

    // Checks and counts one load. Returns true when this load bound the library for its first user.
    bool Load();
    // Gives back one load: nothing while not loaded. Returns true when this was the last load.
    bool Release();
    bool IsLoaded() const;
    int GetLoadCount() const;
    // The code of the latest failed load (the system's code for a missing file, else one of the
    // description's); 0 until a load fails.
    DWORD GetLoadStatus() const;
    void SetFaultForTest(LibraryLoadFault fault, DWORD reportedVersion);

private:
    const Description m_description;
    mutable std::mutex m_lock;
    int m_loadCount = 0;
    bool m_loaded = false;
    DWORD m_status = 0;
    LibraryLoadFault m_fault = LibraryLoadFault::None;
    DWORD m_faultVersion = 0;
};
