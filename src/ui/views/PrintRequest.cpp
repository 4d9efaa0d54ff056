/*
 * Keeps the process's one print request as a function-local static, built on the first call, and
 * maps view kinds to print styles.
 */
#include "ui/views/PrintRequest.h"

#include "core/paths/Profile.h"
#include "ui/views/CPrintingSettings.h"

PrintRequest& GetPrintRequest()
{
    static PrintRequest request;
    return request;
}

int PrintStyleOfViewKind(int viewKind)
{
    switch (viewKind) {
    case 1: return 1;
    case 2:
    // With no stored "PS" the fallback is 2, so style 2 results; only a stored 3 gives style 3.
    case 3: return GetProfileInt(GetPrintStyleProfileKey(3), u"PS", 2) == 3 ? 3 : 2;
    case 4: return 4;
    case 5: return 9;
    case 6:
    case 8:
    case 9:
    case 12: return 8;
    case 15: return 6;
    case 7:
    case 10:
    case 11:
    case 13:
    case 14: return 7;
    default: return 0;
    }
}
