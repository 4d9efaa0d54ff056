/*
 * Reads and writes settings in the current user's registry. SectionPath turns a section name into
 * a full key path below the one GetProfileRegistryPath takes from the core options, and the
 * functions here open their keys through it. The typed getters rest on ReadValue and check the
 * stored type themselves; the typed writers encode their value as bytes and hand them to
 * WriteValue, with numbers and texts stored low byte first. No key stays open between calls.
 * MoveProfileSection combines these parts: it copies, then removes the source, then clears the
 * parents left empty.
 */
#include "core/paths/Profile.h"
#include "core/paths/ProfileSections.h"

#include "core/log/CoreOptions.h"
#include "platform/registry/Registry.h"

#include <iterator>

namespace {

// A null or empty section gives the profile's own key, so code that deletes by section must refuse
// an empty name first. A section may itself contain "\" and then names nested keys.
CString SectionPath(LPCWSTR section)
{
    CString path = GetProfileRegistryPath();
    if (section && section[0]) {
        path += u'\\';
        path += section;
    }
    return path;
}

// Holds an open key and closes it at the end of the scope.
class ScopedKey {
public:
    ~ScopedKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    // Lets the object stand where an API expects a pointer to an HKEY. Use it for one open call
    // only: a second would overwrite the first handle, which would then not be closed.
    HKEY* operator&() { return &m_key; }
    operator HKEY() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Asks for the size first, then for the bytes. The type is handed back unchecked, so each caller
// must compare it before using the data.
bool ReadValue(LPCWSTR section, LPCWSTR entry, DWORD& type, std::vector<BYTE>& data)
{
    ScopedKey key;
    if (!entry || RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(section), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    if (RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    data.resize(size);
    if (RegQueryValueExW(key, entry, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return false;
    // The second call reports how many bytes it really delivered; a value that shrank between the
    // two calls must not keep trailing zero bytes.
    data.resize(size);
    return true;
}

// A key that cannot be opened or queried counts as not empty, so MoveProfileSection does not
// delete what it could not inspect.
bool IsEmptySection(LPCWSTR section)
{
    ScopedKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(section), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD keys = 0, values = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS)
        return false;
    return keys == 0 && values == 0;
}

// RegCreateKeyExW opens an existing key or creates it with its missing parent levels, so sections
// need no preparation. The size is in bytes, for texts including the terminator.
BOOL WriteValue(LPCWSTR section, LPCWSTR entry, DWORD type, const BYTE* data, DWORD size)
{
    ScopedKey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionPath(section), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    return RegSetValueExW(key, entry, 0, type, data, size) == ERROR_SUCCESS;
}

} // namespace

CString GetProfileRegistryPath()
{
    const std::shared_ptr<const CCoreOptions> options = GetCoreOptions();
    CString path(u"SOFTWARE\\");
    path += options->registryKey;
    path += u'\\';
    path += options->profileName;
    return path;
}

UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    // The size check also protects the four fixed indexes below.
    if (!ReadValue(section, entry, type, data) || type != REG_DWORD || data.size() != sizeof(DWORD))
        return UINT(defaultValue);
    // Low byte first: the bytes 2C 01 00 00 give 0x012C, which is 300. A negative number comes
    // back as its unsigned pattern, and the caller casts it.
    return UINT(data[0]) | (UINT(data[1]) << 8) | (UINT(data[2]) << 16) | (UINT(data[3]) << 24);
}

CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadValue(section, entry, type, data) || type != REG_SZ)
        return CString(defaultValue);
    CString text;
    // Stored texts may lack a terminator or have an odd length: the loop ends at the first null or
    // at the last complete pair of bytes.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        char16_t c = char16_t(data[i] | (data[i + 1] << 8));
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

bool GetProfileBinary(LPCWSTR section, LPCWSTR entry, std::vector<BYTE>& data)
{
    DWORD type = 0;
    if (!ReadValue(section, entry, type, data) || type != REG_BINARY) {
        // ReadValue has already filled the data when only the type is wrong.
        data.clear();
        return false;
    }
    return true;
}

BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    if (!entry)
        return FALSE;
    DWORD number = DWORD(value);
    BYTE bytes[4] = {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)};
    return WriteValue(section, entry, REG_DWORD, bytes, sizeof bytes);
}

BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
    if (!entry) {
        if (!section || !section[0])
            return FALSE; // never the whole profile
        // Removes the key with its subkeys. A section that does not exist counts as success,
        // because the wanted state is already reached.
        LONG result = RegDeleteTreeW(HKEY_CURRENT_USER, SectionPath(section));
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    if (!value) {
        ScopedKey key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(section), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return TRUE; // nothing to remove
        LONG result = RegDeleteValueW(key, entry);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    std::u16string_view text(value);
    std::vector<BYTE> bytes;
    // Two bytes per character and two for the terminator: "ab" becomes 61 00 62 00 00 00, six
    // bytes.
    bytes.reserve(text.size() * 2 + 2);
    for (char16_t c : text) {
        bytes.push_back(BYTE(c & 0xFF));
        bytes.push_back(BYTE(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return WriteValue(section, entry, REG_SZ, bytes.data(), DWORD(bytes.size()));
}

BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT size)
{
    // A null pointer is accepted only with size 0, which stores an empty value.
    if (!entry || (!data && size))
        return FALSE;
    return WriteValue(section, entry, REG_BINARY, data, size);
}

CString GetWorkspaceSection(LPCWSTR add)
{
    CString section(u"Workspace");
    if (add && add[0]) {
        section += u'\\';
        section += add;
    }
    return section;
}

bool MoveProfileSection(LPCWSTR from, LPCWSTR to)
{
    if (!from || !from[0])
        return false; // never the whole profile
    {
        // The inner scope closes the source key before the section is deleted below.
        ScopedKey source;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(from), 0, KEY_READ, &source) != ERROR_SUCCESS)
            return false;
        for (DWORD index = 0;; ++index) {
            char16_t name[256];
            // The call replaces this with the length of the name found, so it must be set to the
            // full buffer size again for every value.
            DWORD nameLength = DWORD(std::size(name));
            DWORD type = 0, size = 0;
            if (RegEnumValueW(source, index, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
                break;
            std::vector<BYTE> data;
            // An entry the target already has wins. Nothing is removed from the source during the
            // loop, so the index keeps counting correctly.
            if (ReadValue(to, name, type, data))
                continue;
            if (ReadValue(from, name, type, data))
                WriteValue(to, name, type, data.data(), DWORD(data.size()));
        }
    }
    WriteProfileString(from, nullptr, nullptr);
    // The levels above that held nothing else go too.
    CString parent(from);
    // For "A\B\C" this tests "A\B", then "A", and ends when no separator is left, so the profile's
    // own key is not touched. The first level that still holds something stops the climb.
    for (int cut = parent.ReverseFind(u'\\'); cut > 0; cut = parent.ReverseFind(u'\\')) {
        parent = parent.Left(cut);
        if (!IsEmptySection(parent) || RegDeleteKeyW(HKEY_CURRENT_USER, SectionPath(parent)) != ERROR_SUCCESS)
            break;
    }
    return true;
}
