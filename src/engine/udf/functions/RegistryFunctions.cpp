/*
 * Reads one number or text from the program's own registry key and falls back to the caller's
 * default when it cannot be read. Both readers go through OpenProgramKey, which compares the path
 * with the key built from the core options and the product name before opening it, and they close
 * the key it hands out. Texts arrive as UTF-8, are used as UTF-16 for the registry and return as
 * UTF-8 through one cut to the result's size.
 */
#include "engine/udf/functions/RegistryFunctions.h"

#include "core/log/CoreOptions.h"
#include "core/log/ProductInfo.h"
#include "core/text/StringConversions.h"
#include "engine/udf/functions/Utf8Cut.h"

#include <cstring>
#include <string>
#include <vector>

namespace udf {

namespace {

CString TextArgument(const char* text, size_t bufferSize)
{
    if (text == nullptr)
        return CString();
    return Utf8ToWide(std::string(text, strnlen(text, bufferSize)).c_str());
}

CString ProgramRegistryKey()
{
    CString key(u"SOFTWARE\\");
    key += GetCoreOptions()->registryKey;
    key += u'\\';
    key += product::kName;
    return key;
}

// Opens the key for reading when it is the program's own.
bool OpenProgramKey(const int* root, const char* keyPath, HKEY& key)
{
    const CString path = TextArgument(keyPath, kRegistryKeyBuffer);
    if (!IsProgramRegistryKey(path))
        return false;
    // A null root counts as 2, which RegistryRootOf maps to the local machine.
    return RegOpenKeyExW(RegistryRootOf(root ? *root : 2), path.GetString(), 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS;
}

// The value as text, cut at its first zero unit; false when it cannot be read.
bool QueryText(HKEY key, const CString& name, std::u16string& text)
{
    DWORD size = 0;
    if (RegQueryValueExW(key, name.GetString(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::vector<BYTE> data(size + sizeof(char16_t), 0);
    if (RegQueryValueExW(key, name.GetString(), nullptr, nullptr, data.data(), &size) != ERROR_SUCCESS)
        return false;
    text.clear();
    // Units are put together low byte first and an odd last byte is left out: a size of 5 gives
    // the units at 0 and 2. An existing value of size 0 gives true with empty text, so the default
    // is not used.
    for (size_t at = 0; at + 1 < size_t(size); at += 2) {
        const char16_t unit = char16_t(data[at] | (data[at + 1] << 8));
        if (unit == 0)
            break;
        text += unit;
    }
    return true;
}

} // namespace

HKEY RegistryRootOf(int root)
{
    switch (root) {
    case 0:
        return HKEY_CLASSES_ROOT;
    case 1:
        return HKEY_CURRENT_USER;
    case 3:
        return HKEY_USERS;
    default:
        return HKEY_LOCAL_MACHINE;
    }
}

bool IsProgramRegistryKey(const CString& keyPath)
{
    const CString own = ProgramRegistryKey();
    if (keyPath.GetLength() < own.GetLength())
        return false;
    if (keyPath.Left(own.GetLength()).CompareNoCase(own) != 0)
        return false;
    // With "SOFTWARE\M\P" as the own key, "software\m\p\Sub" passes, while "SOFTWARE\M\P2" fails
    // because a "2" stands where a backslash must.
    return keyPath.GetLength() == own.GetLength() || keyPath[own.GetLength()] == u'\\';
}

int ReadRegistryLong(const int* root, const char* keyPath, const char* valueName, const int* defaultValue)
{
    const int fallback = defaultValue ? *defaultValue : 0;
    HKEY key = nullptr;
    if (!OpenProgramKey(root, keyPath, key))
        return fallback;
    const CString name = TextArgument(valueName, kRegistryNameBuffer);
    // The size starts at 4, so a longer value fails and gives the default; a shorter one leaves
    // the other bytes at the zero set here.
    DWORD value = 0, size = sizeof value;
    const LSTATUS result = RegQueryValueExW(key, name.GetString(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? int(value) : fallback;
}

char* ReadRegistryText(const int* root, const char* keyPath, const char* valueName, const char* defaultText)
{
    thread_local char result[kRegistryTextBuffer];
    std::u16string text;
    bool found = false;
    HKEY key = nullptr;
    if (OpenProgramKey(root, keyPath, key)) {
        found = QueryText(key, TextArgument(valueName, kRegistryNameBuffer), text);
        RegCloseKey(key);
    }
    std::string utf8;
    if (found)
        utf8 = WideToUtf8(text.c_str()).GetString();
    else if (defaultText != nullptr)
        utf8.assign(defaultText, strnlen(defaultText, kRegistryTextBuffer));
    CopyUtf8Cut(utf8, result, sizeof result, kRegistryTextCharacters);
    return result;
}

} // namespace udf
