/*
 * Scans for the first undoubled '&' and lower-cases what follows: "A&&B &Cut" gives 'c'.
 */
#include "framework/Mnemonic.h"

#include <cwctype>

char16_t MnemonicOf(LPCWSTR text)
{
    for (const char16_t* p = text; p && p[0] && p[1]; ++p) {
        if (p[0] != u'&')
            continue;
        if (p[1] == u'&') {
            ++p;
            continue;
        }
        return char16_t(std::towlower(wint_t(p[1])));
    }
    return 0;
}
