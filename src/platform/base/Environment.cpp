/*
 * Expands %NAME% references of a UTF-16 text into a local string, which reaches the caller's
 * buffer only when all of it fits. Names are converted to UTF-8 for the lookup and values back to
 * UTF-16, because the process environment holds narrow strings.
 */
#include "platform/base/Environment.h"

#include "platform/base/CStringT.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

extern char** environ;

namespace {

const char* FindVariable(const std::string& name)
{
    if (const char* value = std::getenv(name.c_str()))
        return value;
    // Entries have the form NAME=value. Comparing the length as well keeps PATH from matching
    // PATHEXT; the first match in environ order wins.
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals && size_t(equals - *entry) == name.size() && ::strncasecmp(*entry, name.c_str(), name.size()) == 0)
            return equals + 1;
    }
    return nullptr;
}

} // namespace

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size)
{
    if (!source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view text(source);
    std::u16string result;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find(u'%', pos);
        // Without an opening percent sign close becomes npos too, so one test covers both that
        // case and an unpaired sign.
        size_t close = open == std::u16string_view::npos ? open : text.find(u'%', open + 1);
        if (close == std::u16string_view::npos) {
            result.append(text.substr(pos));
            break;
        }
        result.append(text.substr(pos, open - pos));
        std::u16string_view name = text.substr(open + 1, close - open - 1);
        const char* value = name.empty() ? nullptr : FindVariable(platform::Utf16ToUtf8(name));
        if (value)
            result += platform::Utf8ToUtf16(value);
        else
            result.append(text.substr(open, close - open + 1));
        // Continuing behind the closing sign means that inserted values are not expanded again.
        // With A unset, "%A%B%" stays whole, as its second sign cannot open a reference to B.
        pos = close + 1;
    }
    DWORD needed = DWORD(result.size() + 1);
    if (destination && size >= needed)
        std::char_traits<char16_t>::copy(destination, result.c_str(), result.size() + 1);
    return needed;
}
