/*
 * Looks up one value in an INI file. Each call reads and decodes the whole file again, so edits
 * are seen at once and no state is kept between calls. FindValue walks the decoded text line by
 * line, tracking whether it is inside the wanted section, and GetPrivateProfileStringW copies the
 * value found, or the default, into the caller's buffer. An unreadable file acts like an empty
 * one.
 */
#include "platform/files/PrivateProfile.h"

#include "platform/base/CStringT.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

std::u16string ReadIniText(LPCWSTR fileName)
{
    std::ifstream in(platform::Utf16ToUtf8(fileName), std::ios::binary);
    if (!in)
        return std::u16string();
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string raw = bytes.str();
    if (raw.size() >= 2 && uint8_t(raw[0]) == 0xFF && uint8_t(raw[1]) == 0xFE) {
        std::u16string text;
        // Joins two bytes, low one first: 41 00 gives 0x0041, "A". An odd last byte is dropped.
        // The uint8_t casts stop bytes above 0x7F from being sign-extended.
        for (size_t i = 2; i + 1 < raw.size(); i += 2)
            text.push_back(char16_t(uint8_t(raw[i]) | uint8_t(raw[i + 1]) << 8));
        return text;
    }
    // Left in place, the byte order mark would precede a "[" on the first line and could hide that
    // section header.
    if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
        raw.erase(0, 3);
    return platform::Utf8ToUtf16(raw);
}

std::u16string Trimmed(std::u16string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && platform::IsSpace(s[b]))
        ++b;
    while (e > b && platform::IsSpace(s[e - 1]))
        --e;
    return std::u16string(s.substr(b, e - b));
}

bool FindValue(const std::u16string& text, std::u16string_view section, std::u16string_view key, std::u16string& value)
{
    bool inSection = false;
    size_t pos = 0;
    // After the last line pos is size + 1, which ends the loop. A CR LF pair only adds an empty
    // line, skipped below.
    while (pos <= text.size()) {
        size_t end = text.find_first_of(u"\r\n", pos);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string line = Trimmed(std::u16string_view(text).substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == u';')
            continue;
        if (line.front() == u'[') {
            size_t close = line.find(u']');
            // "[ Main ]" gives "Main"; without a closing bracket the rest of the line is the name.
            std::u16string name = Trimmed(std::u16string_view(line).substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
            // Set anew at every header, so a section that appears twice is searched in both places
            // and the first matching key wins.
            inSection = platform::CompareNoCase(name, section) == 0;
            continue;
        }
        // Only the first "=" splits the line: "path=a=b" has the value "a=b".
        size_t eq = line.find(u'=');
        if (!inSection || eq == std::u16string::npos)
            continue;
        if (platform::CompareNoCase(Trimmed(std::u16string_view(line).substr(0, eq)), key) == 0) {
            // "key=" counts as found, so its empty value replaces the caller's default.
            value = Trimmed(std::u16string_view(line).substr(eq + 1));
            return true;
        }
    }
    return false;
}

} // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    std::u16string value = defaultValue ? defaultValue : u"";
    if (section && key && fileName) {
        std::u16string found;
        if (FindValue(ReadIniText(fileName), section, key, found))
            value = found;
    }
    // "Hello" with size 4 is cut to "Hel" and returns 3. Size 0 was turned away above, so size - 1
    // cannot wrap.
    size_t n = std::min<size_t>(value.size(), size - 1);
    std::copy_n(value.data(), n, buffer);
    buffer[n] = 0;
    return DWORD(n);
}
