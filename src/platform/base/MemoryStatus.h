// MemoryStatus: the machine's memory figures in the original platform's record.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

struct QRVN_PLATFORM_EXPORT MEMORYSTATUSEX {
    DWORD dwLength;           // set by the caller to sizeof(MEMORYSTATUSEX)
    DWORD dwMemoryLoad;       // percent of physical memory in use
    ULONGLONG ullTotalPhys;
    ULONGLONG ullAvailPhys;   // memory the system can hand out without swapping (MemAvailable)
    ULONGLONG ullTotalPageFile;
    ULONGLONG ullAvailPageFile;
    ULONGLONG ullTotalVirtual;
    ULONGLONG ullAvailVirtual;
    ULONGLONG ullAvailExtendedVirtual;
};

// Fills the record from the kernel (bytes). FALSE with ERROR_INVALID_PARAMETER when dwLength is not
// the record's size, or with the system's error when the figures cannot be read.
QRVN_PLATFORM_EXPORT BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);
