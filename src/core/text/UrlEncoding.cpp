/*
 * Escapes text for use inside an address and maps the webcal schemes to the http ones. The CString
 * overload converts to UTF-8, leaves the escaping to the byte overload and widens the result.
 */
#include "core/text/UrlEncoding.h"

#include "core/text/StringConversions.h"

#include <string>

CStringA PercentEncode(const CStringA& bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(size_t(bytes.GetLength()) * 3);
    for (unsigned char c : bytes.Std()) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += char(c);
        } else {
            // The high four bits come first: byte 0xE4 gives "%E4".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return CStringA(out);
}

CString PercentEncode(const CString& text)
{
    // The encoded text is plain ASCII.
    return CString(Utf8ToWide(PercentEncode(WideToUtf8(text.GetString())).GetString()));
}

CString WebcalToHttp(const CString& address)
{
    // The seven characters include the colon, so "webcals:" fails here and reaches the next test.
    if (address.Left(7).CompareNoCase(u"webcal:") == 0)
        return CString(u"http:") + address.Mid(7);
    if (address.Left(8).CompareNoCase(u"webcals:") == 0)
        return CString(u"https:") + address.Mid(8);
    return address;
}
