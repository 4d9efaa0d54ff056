/*
 * Writes a registry key with everything below it to an open file as REGEDIT4 text.
 * ExportRegistryKey writes the format's first line and hands over to ExportSubkey, which writes a
 * bracketed heading, then the key's values, then calls itself for each subkey;
 * ExportRegistrySubkey enters at the same point without the first line. DataPart chooses the
 * notation for a value by its type. Write errors travel up as CFileException, and the two export
 * functions turn them into false.
 */
#include "core/paths/RegistryExport.h"

#include "core/text/StringConversions.h"
#include "platform/base/Exceptions.h"
#include "platform/files/CFile.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Bytes go out as they are, so the line ends must already be "\r\n" in the text. A failed write
// leaves as an exception, not as a result.
void WriteText(CFile& file, const std::string& text)
{
    file.Write(text.data(), UINT(text.size()));
}

// The predefined roots are consecutive handle values, and the table must keep their order:
// HKEY_LOCAL_MACHINE is 0x80000002 and so takes entry 2.
const char* RootName(HKEY root)
{
    static const char* const kNames[] = {"HKEY_CLASSES_ROOT",   "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE",
                                         "HKEY_USERS",          "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG",
                                         "HKEY_DYN_DATA"};
    const uintptr_t value = reinterpret_cast<uintptr_t>(root);
    if (value >= 0x80000000u && value <= 0x80000006u)
        return kNames[value - 0x80000000u];
    return "UNKNOWN";
}

std::string Hex2(unsigned byte)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02x", byte & 0xFFu);
    return text;
}

std::string HexList(const BYTE* data, DWORD length)
{
    std::string out;
    for (DWORD i = 0; i < length; ++i) {
        if (i)
            out += ',';
        out += Hex2(data[i]);
    }
    return out;
}

// A stored text (UTF-16, terminator dropped when present) as escaped UTF-8 between quotes.
std::string QuotedText(const BYTE* data, DWORD length)
{
    // The length is in bytes; halving it drops an odd last byte.
    std::u16string text(reinterpret_cast<const char16_t*>(data), length / 2);
    if (!text.empty() && text.back() == u'\0')
        text.pop_back();
    std::string out = "\"";
    // The bytes must be unsigned for the comparison with 0x80 and for isprint. A quote becomes \",
    // a line feed \0a, and "é" its two UTF-8 bytes \c3\a9.
    for (unsigned char c : WideToUtf8Std(text.c_str())) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += char(c);
        } else if (c < 0x80 && std::isprint(c)) {
            out += char(c);
        } else {
            out += '\\' + Hex2(c);
        }
    }
    return out + "\"";
}

std::string DataPart(DWORD type, const BYTE* data, DWORD length)
{
    switch (type) {
    case REG_SZ:
        return QuotedText(data, length);
    case REG_DWORD: {
        std::string out = "dword:";
        // The number is stored low byte first but written high byte first: 2C 01 00 00 becomes
        // "dword:0000012c".
        for (DWORD i = length; i > 0; --i)
            out += Hex2(data[i - 1]);
        return out;
    }
    case REG_BINARY:
        return "hex:" + HexList(data, length);
    case REG_EXPAND_SZ: {
        // As bytes of the UTF-8 text with its terminator, as the format keeps this type.
        std::u16string text(reinterpret_cast<const char16_t*>(data), length / 2);
        if (!text.empty() && text.back() == u'\0')
            text.pop_back();
        std::string bytes = WideToUtf8Std(text.c_str());
        bytes.push_back('\0');
        // The text "%A%" gives "hex(2):25,41,25,00".
        return "hex(2):" + HexList(reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()));
    }
    default: {
        char head[24];
        // The type number goes into the brackets in hexadecimal, and the stored bytes follow
        // unconverted: a REG_MULTI_SZ, type 7, starts with "hex(7):" and keeps its UTF-16 bytes.
        std::snprintf(head, sizeof head, "hex(%x):", static_cast<unsigned>(type));
        return head + HexList(data, length);
    }
    }
}

// Closes the key whatever happens.
class KeyHandle {
public:
    ~KeyHandle()
    {
        if (key)
            RegCloseKey(key);
    }
    HKEY key = nullptr;
};

// Only the heading uses parentText; the key itself is opened relative to the parent handle. That
// handle stays open during the recursion, so one key is open for each level of depth.
bool ExportSubkey(const std::string& parentText, HKEY parent, const CString& name, CFile& file,
                  const RegistryValueFilter& leaveOut)
{
    KeyHandle handle;
    if (RegOpenKeyExW(parent, name.GetString(), 0, KEY_READ, &handle.key) != ERROR_SUCCESS)
        return false;
    DWORD subKeys = 0, longestSubKey = 0, values = 0, longestValueName = 0, longestData = 0;
    if (RegQueryInfoKeyW(handle.key, nullptr, nullptr, nullptr, &subKeys, &longestSubKey, nullptr, &values,
                         &longestValueName, &longestData, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    const std::string fullName = parentText + "\\" + WideToUtf8Std(name.GetString());
    WriteText(file, "\r\n[" + fullName + "]\r\n");

    // Holds value names first and subkey names later, hence the larger of the two lengths, plus
    // one for the terminator that the reported lengths leave out.
    std::vector<char16_t> nameBuffer(std::max(longestSubKey, longestValueName) + 1);
    std::vector<BYTE> data(longestData + 2);
    for (DWORD i = 0; i < values; ++i) {
        // Both lengths are overwritten by the call and must be set to the buffer sizes again for
        // each value.
        DWORD nameLength = DWORD(nameBuffer.size());
        DWORD dataLength = DWORD(data.size());
        DWORD type = 0;
        if (RegEnumValueW(handle.key, i, nameBuffer.data(), &nameLength, nullptr, &type, data.data(), &dataLength) !=
            ERROR_SUCCESS)
            continue;
        const CString valueName(nameBuffer.data());
        // The filter sees only the value's name, not its key, so a name it rejects is left out at
        // every level. An empty filter keeps everything.
        if (leaveOut && leaveOut(valueName))
            continue;
        WriteRegistryValue(file, valueName, type, data.data(), dataLength);
    }
    for (DWORD i = 0; i < subKeys; ++i) {
        DWORD nameLength = DWORD(nameBuffer.size());
        // A value that cannot be read is skipped above, but a subkey that cannot be read ends the
        // whole export with false.
        if (RegEnumKeyExW(handle.key, i, nameBuffer.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return false;
        if (!ExportSubkey(fullName, handle.key, CString(nameBuffer.data()), file, leaveOut))
            return false;
    }
    return true;
}

} // namespace

// Does not catch write errors: a caller outside the two export functions must handle
// CFileException itself.
void WriteRegistryValue(CFile& file, const CString& name, DWORD type, const BYTE* data, DWORD length)
{
    WriteText(file, "\"" + WideToUtf8Std(name.GetString()) + "\"=" + DataPart(type, data, length) + "\r\n");
}

bool ExportRegistrySubkey(const CStringA& parentText, HKEY parent, const CString& name, CFile& file,
                          const RegistryValueFilter& leaveOut)
{
    try {
        return ExportSubkey(std::string(parentText.GetString()), parent, name, file, leaveOut);
    } catch (CFileException* e) {
        // The exception is thrown as a pointer, so the handler must release it.
        e->Delete();
        return false;
    }
}

bool ExportRegistryKey(HKEY root, const CString& path, CFile& file, const RegistryValueFilter& leaveOut)
{
    if (path.IsEmpty())
        return false;
    try {
        // Written before the key is opened, so a missing key leaves a file with this line alone.
        // The path may have several levels, but only the last one is exported: "SOFTWARE\X"
        // produces one heading that contains the full path.
        WriteText(file, "REGEDIT4\r\n");
        return ExportSubkey(RootName(root), root, path, file, leaveOut);
    } catch (CFileException* e) {
        // A failed or short write ends the export; what was written stays.
        e->Delete();
        return false;
    }
}
