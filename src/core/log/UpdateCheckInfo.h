// UpdateCheckInfo: the record of one update check, shared by the About box's check, the automatic
// update thread and the request to the maker's web service (online/UpdateCheck.h), which sits beside
// the item manager that owns the thread; hence the record lives here, below both.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <cstdint>

// One check, zero-filled before use.
struct QRVN_CORE_EXPORT UpdateCheckInfo {
    int notify = 0;                 // 1 from the automatic thread, which reads it afterwards
    int status = 0;                 // 0: the service answered; else the HTTP or failure status
    uint32_t programVersion = 0;    // one byte a part, major first
    BYTE beta = 0;                  // the running program is a beta build
    BYTE manual = 0;                // the user started the check
    BYTE newerAvailable = 0;        // set by the evaluation of the answer
    const char16_t* productCode = nullptr;
    char16_t answer[128] = {};      // at most 127 characters of the answer
};

// The product code sent to the service.
inline constexpr const char16_t* kUpdateProductCode = u"qrvn";

// The version an answer offers, read as both evaluations of an answer read it: the answer lower-cased
// with every 'b' removed (their number is the beta mark, above 0 for a beta), then four dot-separated
// decimal numbers as "%d.%d.%d.%d" reads them. packed takes the low byte of each, the first in the
// most significant byte. Returns how many numbers were read (-1 for an empty text); packed is set only
// when it is 4.
struct QRVN_CORE_EXPORT OfferedVersion {
    int numbersRead = -1;
    uint32_t packed = 0;
    int betaMarks = 0;
};
QRVN_CORE_EXPORT OfferedVersion ReadOfferedVersion(const char16_t* answer, CString& normalized);
