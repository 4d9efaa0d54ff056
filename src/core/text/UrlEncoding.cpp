#include "core/text/UrlEncoding.h"

#include "core/text/StringConversions.h"

CString PercentEncode(const CString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    const CStringA bytes = WideToUtf8(text.GetString());
    std::u16string out;
    out.reserve(size_t(bytes.GetLength()) * 3);
    for (int i = 0; i < bytes.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(char16_t(c));
        } else {
            out.push_back(u'%');
            out.push_back(char16_t(kHex[c >> 4]));
            out.push_back(char16_t(kHex[c & 15]));
        }
    }
    return CString(out.c_str());
}
