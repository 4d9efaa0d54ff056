/*
 * Reads single values from the current user's registry branch, opening and closing the section's
 * key on each call and giving the caller's default when section, value or expected type is
 * missing.
 */
#include "legacy/SharedFiles/OldProfile.h"

#include "platform/registry/Registry.h"

#include <vector>

namespace pvra {

namespace {

// The caller must close the key it gets; null means that the section could not be opened.
HKEY OpenSection(const char16_t* section)
{
    HKEY key = nullptr;
    CString path = CString(u"Software\\Velmoor Software\\Plovander\\") + section;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

UINT GetProfileInt(const char16_t* section, const char16_t* key, UINT defaultValue)
{
    HKEY handle = OpenSection(section);
    if (!handle)
        return defaultValue;
    DWORD value = 0, size = sizeof value, type = 0;
    LSTATUS status = RegQueryValueExW(handle, key, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(handle);
    // A value longer than four bytes fails the query, so it gives the default as well.
    return status == ERROR_SUCCESS && type == REG_DWORD ? value : defaultValue;
}

CString GetProfileString(const char16_t* section, const char16_t* key, const CString& defaultValue)
{
    HKEY handle = OpenSection(section);
    if (!handle)
        return defaultValue;
    DWORD size = 0, type = 0;
    CString result = defaultValue;
    if (RegQueryValueExW(handle, key, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        // The size is in bytes; the extra zero unit ends the text even when it was stored without
        // a terminator.
        std::vector<char16_t> text(size / 2 + 1, u'\0');
        if (RegQueryValueExW(handle, key, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) == ERROR_SUCCESS)
            result = CString(text.data());
    }
    RegCloseKey(handle);
    return result;
}

} // namespace pvra
