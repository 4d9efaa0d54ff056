/*
 * Maps the case of UTF-16 text and lists the scripts it uses, leaving the Unicode rules to ICU.
 * Both functions check their arguments, build the full result in a local string, and then either
 * report its size, refuse a buffer that is too small, or copy it. A buffer that is too small is
 * therefore left unwritten.
 */
#include "platform/base/TextMapping.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <set>
#include <string>

namespace {

// Both types are 16-bit units, so the text is handed to ICU in place without conversion.
const UChar* AsUChar(LPCWSTR text) { return reinterpret_cast<const UChar*>(text); }
UChar* AsUChar(LPWSTR text) { return reinterpret_cast<UChar*>(text); }

} // namespace

int LCMapStringW(LCID, DWORD flags, LPCWSTR source, int sourceLength, LPWSTR destination, int destinationLength)
{
    if (!source || destinationLength < 0 || (destinationLength > 0 && !destination)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Compared as whole values, not bit by bit: the title case flag is the lower and upper case
    // bits combined. Any additional flag is refused.
    if (flags != LCMAP_LOWERCASE && flags != LCMAP_UPPERCASE && flags != LCMAP_TITLECASE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A length of -1 includes the terminator in what is mapped and counted, as on the original.
    bool withTerminator = sourceLength < 0;
    int32_t length = withTerminator ? int32_t(std::char_traits<char16_t>::length(source)) : sourceLength;
    const char* locale = icu::Locale::getDefault().getName();
    // Mapping can lengthen text, as when the German sharp s becomes "SS", so the first attempt
    // gets three units per source unit and some spare.
    std::u16string mapped(size_t(length) * 3 + 16, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t written = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Must be reset for the second attempt, as ICU functions do nothing when handed a failed
        // status.
        status = U_ZERO_ERROR;
        UChar* out = AsUChar(mapped.data());
        int32_t capacity = int32_t(mapped.size());
        if (flags == LCMAP_LOWERCASE)
            written = u_strToLower(out, capacity, AsUChar(source), length, locale, &status);
        else if (flags == LCMAP_UPPERCASE)
            written = u_strToUpper(out, capacity, AsUChar(source), length, locale, &status);
        else
            written = u_strToTitle(out, capacity, AsUChar(source), length, nullptr, locale, &status);
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        // On overflow ICU still returns the full length, so the second attempt has the room it
        // needs, with one unit for the terminator.
        mapped.resize(size_t(written) + 1);
    }
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Cuts the spare room before the terminator is added: "ab" passed with length -1 counts 3,
    // with length 2 it counts 2.
    mapped.resize(size_t(written));
    if (withTerminator)
        mapped.push_back(u'\0');
    int needed = int(mapped.size());
    if (destinationLength == 0)
        return needed;
    if (destinationLength < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::char_traits<char16_t>::copy(destination, mapped.data(), mapped.size());
    return needed;
}

int GetStringScripts(DWORD flags, LPCWSTR text, int length, LPWSTR scripts, int scriptsLength)
{
    if (!text || scriptsLength < 0 || (scriptsLength > 0 && !scripts)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int32_t count = length < 0 ? int32_t(std::char_traits<char16_t>::length(text)) : length;
    std::set<std::string> codes; // ordered: the result lists the scripts alphabetically
    for (int32_t i = 0; i < count;) {
        UChar32 c;
        // Advances i itself, by two units for a surrogate pair, which is why the loop header has
        // no increment.
        U16_NEXT(AsUChar(text), i, count, c);
        UErrorCode status = U_ZERO_ERROR;
        UScriptCode script = uscript_getScript(c, &status);
        if (U_FAILURE(status) || script == USCRIPT_UNKNOWN)
            continue;
        // Spaces, digits and most punctuation belong to the common script, so without the flag
        // "Abc 12" gives just "Latn;".
        if (!(flags & GSS_ALLOW_INHERITED_COMMON) && (script == USCRIPT_COMMON || script == USCRIPT_INHERITED))
            continue;
        if (const char* code = uscript_getShortName(script))
            codes.insert(code);
    }
    std::u16string result;
    for (const std::string& code : codes) {
        result.append(code.begin(), code.end());
        result += u';';
    }
    // Text with no script to report still needs 1, for the terminator of an empty result.
    int needed = int(result.size()) + 1;
    if (scriptsLength == 0)
        return needed;
    if (scriptsLength < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::char_traits<char16_t>::copy(scripts, result.c_str(), result.size() + 1);
    return needed;
}
