#include "core/log/UpdateCheckInfo.h"

#include "core/text/StringConversions.h"
#include "platform/base/CStringT.h"

#include <cstdio>
#include <string>

OfferedVersion ReadOfferedVersion(const char16_t* answer, CString& normalized)
{
    OfferedVersion offered;
    CString lower(answer);
    lower.MakeLower();
    normalized.Empty();
    for (int i = 0; i < lower.GetLength(); ++i) {
        if (lower[i] == u'b')
            ++offered.betaMarks;
        else
            normalized += lower[i];
    }
    const std::string narrow = WideToUtf8Std(normalized);
    // Leaves numbersRead at -1, which tells an empty text from one without a leading number (0).
    if (narrow.empty())
        return offered;
    int parts[4] = {};
    offered.numbersRead = std::sscanf(narrow.c_str(), "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]);
    // Larger numbers wrap: 256 is packed as 0.
    if (offered.numbersRead == 4)
        offered.packed = uint32_t(parts[0] & 0xFF) << 24 | uint32_t(parts[1] & 0xFF) << 16 |
                         uint32_t(parts[2] & 0xFF) << 8 | uint32_t(parts[3] & 0xFF);
    return offered;
}
