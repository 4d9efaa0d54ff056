// Guid: the platform's 16-byte globally unique identifiers; new ones are random (version 4) ids
// from the kernel's random source.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

struct QRVN_PLATFORM_EXPORT GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using CLSID = GUID;
using IID = GUID;

inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

// S_OK with a new random GUID; HRESULT_FROM_WIN32 of the system error when no random bytes can be had.
QRVN_PLATFORM_EXPORT HRESULT CoCreateGuid(GUID* guid);
