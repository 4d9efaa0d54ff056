/*
 * Answers the original platform's registry calls from two stores, one for the user and one for the
 * machine, each with its own hive path. Opening or creating a key finds its store and path and
 * enters both, with the rights asked for, in a handle table shared by the process. Value,
 * enumeration and information calls turn the handle back into that entry and then ask the store;
 * deletions combine handle and sub-key path in one step. The predefined roots are not entered in
 * the table, so they can be used without opening, and closing them does nothing.
 */
#include "platform/registry/Registry.h"

#include "platform/files/KnownFolders.h"
#include "platform/registry/RegistryStore.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

using platform::RegistryStore;
using platform::RegistryValue;
using KeyPath = RegistryStore::KeyPath;

// What a handle stands for. The shared pointer keeps the store alive while the handle is open, the
// path counts from the store's root, and access holds the rights that later calls check.
struct OpenedKey {
    std::shared_ptr<RegistryStore> store;
    KeyPath path;
    REGSAM access = 0;
};

// Guards the table and the counter below. It is released before any store is called.
std::mutex g_handleMutex;
std::map<uintptr_t, OpenedKey> g_handles;
// Handles are plain numbers, not addresses. The counter only moves forward, so a closed handle's
// number is not given to the next key.
uintptr_t g_nextHandle = 0x1000;

// Ignores the last four bits and, through the 32-bit mask, a sign-extended upper half: 0x80000001
// and 0xFFFFFFFF80000001 both reduce to 0x80000000.
bool IsRoot(HKEY key) { return (uintptr_t(key) & 0xFFFFFFF0u) == 0x80000000u; }

std::shared_ptr<RegistryStore> UserStore()
{
    // These modes give access to the owner alone, while the machine store's 0644 and 0755 let
    // other users read.
    return platform::GetRegistryStore(platform::GetRegistryHivePath(HKEY_CURRENT_USER), 0600, 0700);
}

std::shared_ptr<RegistryStore> MachineStore()
{
    return platform::GetRegistryStore(platform::GetRegistryHivePath(HKEY_LOCAL_MACHINE), 0644, 0755);
}

KeyPath ClassesPath(const KeyPath& below)
{
    // An empty path gives Software\Classes itself; {".txt"} gives Software\Classes\.txt.
    KeyPath path{u"Software", u"Classes"};
    path.insert(path.end(), below.begin(), below.end());
    return path;
}

// The class key behind HKEY_CLASSES_ROOT\below: the user's when it exists, else the machine's when
// that exists, else the user's (where new keys go).
OpenedKey ClassesRootKey(const KeyPath& below)
{
    // The choice is made for a whole key, not value by value: once the user has this key, the
    // machine's values under the same path are not consulted.
    OpenedKey key{UserStore(), ClassesPath(below), KEY_ALL_ACCESS};
    if (key.store->OpenKey(key.path) == ERROR_SUCCESS)
        return key;
    OpenedKey machine{MachineStore(), key.path, KEY_ALL_ACCESS};
    if (machine.store->OpenKey(machine.path) == ERROR_SUCCESS)
        return machine;
    return key;
}

// The store, path and rights behind a handle (a root or one of ours).
LONG Resolve(HKEY key, OpenedKey& out)
{
    if (key == HKEY_CURRENT_USER) {
        out = OpenedKey{UserStore(), {}, KEY_ALL_ACCESS};
    } else if (key == HKEY_LOCAL_MACHINE) {
        out = OpenedKey{MachineStore(), {}, KEY_ALL_ACCESS};
    } else if (key == HKEY_CLASSES_ROOT) {
        out = ClassesRootKey({});
    } else if (IsRoot(key)) {
        // Other predefined roots, such as HKEY_USERS, have no store behind them.
        return ERROR_FILE_NOT_FOUND;
    } else {
        std::lock_guard<std::mutex> guard(g_handleMutex);
        auto it = g_handles.find(uintptr_t(key));
        if (it == g_handles.end())
            return ERROR_INVALID_HANDLE;
        // The entry is copied under the lock, so the caller can go on working with it even if
        // another thread closes the handle meanwhile.
        out = it->second;
    }
    return ERROR_SUCCESS;
}

LONG SplitSubKey(LPCWSTR subKey, KeyPath& parts)
{
    parts.clear();
    // A null path is an empty one and names the handle's own key. A leading backslash is refused,
    // since paths are relative to the handle.
    if (!subKey)
        return ERROR_SUCCESS;
    std::u16string_view path(subKey);
    if (!path.empty() && path[0] == u'\\')
        return ERROR_BAD_PATHNAME;
    parts = platform::SplitKeyPath(path);
    return ERROR_SUCCESS;
}

// The key a handle and a sub-key path name together.
LONG Locate(HKEY key, LPCWSTR subKey, OpenedKey& out)
{
    KeyPath parts;
    if (LONG error = SplitSubKey(subKey, parts))
        return error;
    // This root must be handled with the full path, before Resolve. Resolve would pick a store by
    // Software\Classes alone, and a class that only the machine has would be missed as soon as the
    // user has any classes.
    if (key == HKEY_CLASSES_ROOT) {
        out = ClassesRootKey(parts);
        return ERROR_SUCCESS;
    }
    if (LONG error = Resolve(key, out))
        return error;
    out.path.insert(out.path.end(), parts.begin(), parts.end());
    return ERROR_SUCCESS;
}

HKEY NewHandle(OpenedKey key, REGSAM access)
{
    // The 32-bit and 64-bit view flags select nothing here, so they are dropped and do not end up
    // among the stored rights.
    access &= ~(KEY_WOW64_64KEY | KEY_WOW64_32KEY);
    // MAXIMUM_ALLOWED is a request, not a right that can be tested later, so it is turned into the
    // full set.
    key.access = (access & MAXIMUM_ALLOWED) ? KEY_ALL_ACCESS : access;
    std::lock_guard<std::mutex> guard(g_handleMutex);
    uintptr_t id = g_nextHandle;
    g_nextHandle += 4;
    g_handles.emplace(id, std::move(key));
    return reinterpret_cast<HKEY>(id);
}

LONG OpenOrCreate(HKEY key, LPCWSTR subKey, REGSAM access, bool create, PHKEY result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    bool sameKey = !subKey || !subKey[0];
    // The root itself is handed back instead of a new handle, and no store is touched. Creating it
    // also reports an existing key.
    if (sameKey && IsRoot(key) && (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT)) {
        *result = key;
        if (disposition)
            *disposition = REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    }
    // Only creation is refused here; opening under such a root goes on to Locate and ends with
    // ERROR_FILE_NOT_FOUND.
    if (create && IsRoot(key) && key != HKEY_CURRENT_USER && key != HKEY_LOCAL_MACHINE && key != HKEY_CLASSES_ROOT)
        return ERROR_ACCESS_DENIED;
    OpenedKey parent;
    if (!IsRoot(key)) {
        if (LONG error = Resolve(key, parent))
            return error;
        // The right to create is taken from the parent handle and matters only when a sub-key is
        // named. Roots skip this check because they carry full access.
        if (create && !sameKey && !(parent.access & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
    }
    OpenedKey target;
    if (LONG error = Locate(key, subKey, target))
        return error;
    if (create) {
        bool created = false;
        // Creation also succeeds on an existing key; the disposition tells the caller which of the
        // two happened.
        if (LONG error = target.store->CreateKey(target.path, &created))
            return error;
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    } else if (LONG error = target.store->OpenKey(target.path)) {
        return error;
    }
    *result = NewHandle(std::move(target), access);
    return ERROR_SUCCESS;
}

// Null and "" both become the empty name, which stands for a key's default value.
std::u16string_view NameOf(LPCWSTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

// Copies a name into a caller's buffer of *length characters (terminator included).
LONG CopyName(const std::u16string& name, LPWSTR buffer, DWORD* length)
{
    if (!buffer || !length)
        return ERROR_INVALID_PARAMETER;
    // The length counts the terminator on the way in but not on success: "Paper" needs 6, and 5 is
    // reported back. When the buffer is too short, 6 is reported and nothing is copied.
    if (name.size() + 1 > *length) {
        *length = DWORD(name.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::char_traits<char16_t>::copy(buffer, name.c_str(), name.size() + 1);
    *length = DWORD(name.size());
    return ERROR_SUCCESS;
}

// Copies value data into a caller's buffer; data null reports the size only.
LONG CopyData(const std::string& bytes, BYTE* data, DWORD* dataSize)
{
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    // With neither buffer nor size the caller wants no data, for instance only the type or whether
    // the value exists.
    if (!dataSize)
        return ERROR_SUCCESS;
    DWORD size = DWORD(bytes.size());
    // A short buffer is left untouched and the needed size returned: 8 bytes into a buffer of 4
    // set the size to 8, so the caller can allocate and ask again.
    if (data && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data && size)
        std::memcpy(data, bytes.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

} // namespace

namespace platform {
std::string GetRegistryHivePath(HKEY root)
{
    if (root == HKEY_CURRENT_USER)
        return GetUserConfigHome() + "/quorvane/registry/HKCU.reg";
    if (root == HKEY_LOCAL_MACHINE)
        return GetMachineConfigFolder() + "/registry/HKLM.reg";
    // The other roots have no hive file.
    return std::string();
}
} // namespace platform

LSTATUS RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result)
{
    return OpenOrCreate(key, subKey, MAXIMUM_ALLOWED, false, result, nullptr);
}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    return OpenOrCreate(key, subKey, access, false, result, nullptr);
}

LSTATUS RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result)
{
    return OpenOrCreate(key, subKey, MAXIMUM_ALLOWED, true, result, nullptr);
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, void*, PHKEY result,
                        DWORD* disposition)
{
    // The class, options and security arguments are ignored; just the rights and the disposition
    // are passed on.
    return OpenOrCreate(key, subKey, access, true, result, disposition);
}

LSTATUS RegCloseKey(HKEY key)
{
    if (IsRoot(key))
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> guard(g_handleMutex);
    // Removing the entry drops its reference to the store. Closing the same handle twice gives
    // ERROR_INVALID_HANDLE.
    return g_handles.erase(uintptr_t(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize)
{
    OpenedKey opened;
    if (LONG error = Resolve(key, opened))
        return error;
    if (!(opened.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    // Checked before the lookup, so a wrong call gets the same error whether or not the value
    // exists.
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    RegistryValue value;
    if (LONG error = opened.store->GetValue(opened.path, NameOf(name), value))
        return error;
    // Set before the data is copied, so the caller learns the type even when the buffer turns out
    // too small.
    if (type)
        *type = value.type;
    return CopyData(value.data, data, dataSize);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    OpenedKey opened;
    if (LONG error = Resolve(key, opened))
        return error;
    if (!(opened.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    if (!data && dataSize)
        return ERROR_INVALID_PARAMETER;
    // The bytes are stored as given: a text keeps its terminator only if dataSize counts it. Null
    // data with size 0 stores an empty value.
    std::string bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
    return opened.store->SetValue(opened.path, NameOf(name), type, std::move(bytes));
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name)
{
    OpenedKey opened;
    if (LONG error = Resolve(key, opened))
        return error;
    if (!(opened.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    return opened.store->DeleteValue(opened.path, NameOf(name));
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    OpenedKey target;
    if (LONG error = Locate(key, subKey, target))
        return error;
    return target.store->DeleteKey(target.path, false);
}

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey)
{
    OpenedKey target;
    if (LONG error = Locate(key, subKey, target))
        return error;
    // Without a sub-key the handle's own key goes to ClearKey; a named sub-key is deleted together
    // with what lies below it.
    if (!subKey || !subKey[0])
        return target.store->ClearKey(target.path);
    return target.store->DeleteKey(target.path, true);
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD*, LPWSTR keyClass,
                      DWORD* classLength, FILETIME* lastWriteTime)
{
    OpenedKey opened;
    if (LONG error = Resolve(key, opened))
        return error;
    if (!(opened.access & KEY_ENUMERATE_SUB_KEYS))
        return ERROR_ACCESS_DENIED;
    std::u16string subKey;
    if (LONG error = opened.store->EnumKey(opened.path, index, subKey))
        return error;
    // No key class is kept, so callers receive an empty text of length 0, and likewise a zero
    // write time.
    if (keyClass && classLength && *classLength)
        keyClass[0] = 0;
    if (classLength)
        *classLength = 0;
    if (lastWriteTime)
        *lastWriteTime = FILETIME{0, 0};
    return CopyName(subKey, name, nameLength);
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD*, DWORD* type, BYTE* data,
                      DWORD* dataSize)
{
    OpenedKey opened;
    if (LONG error = Resolve(key, opened))
        return error;
    if (!(opened.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    RegistryValue value;
    if (LONG error = opened.store->EnumValue(opened.path, index, value))
        return error;
    // The name goes first: if its buffer is too short, type and data stay untouched. If only the
    // data buffer is too short, name and type have already been filled in.
    if (LONG error = CopyName(value.name, name, nameLength))
        return error;
    if (type)
        *type = value.type;
    return CopyData(value.data, data, dataSize);
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, DWORD* classLength, DWORD*, DWORD* subKeys, DWORD* maxSubKeyLength,
                         DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength, DWORD* maxValueLength,
                         DWORD* securityDescriptorSize, FILETIME* lastWriteTime)
{
    OpenedKey opened;
    if (LONG error = Resolve(key, opened))
        return error;
    platform::RegistryKeyInfo info;
    if (LONG error = opened.store->QueryInfo(opened.path, info))
        return error;
    if (keyClass && classLength && *classLength)
        keyClass[0] = 0;
    if (classLength)
        *classLength = 0;
    // Every output is optional, so a caller can ask for the counts alone or just for the lengths
    // it needs to size its buffers before enumerating.
    if (subKeys)
        *subKeys = info.subKeys;
    if (maxSubKeyLength)
        *maxSubKeyLength = info.maxSubKeyLength;
    if (maxClassLength)
        *maxClassLength = 0;
    if (values)
        *values = info.values;
    if (maxValueNameLength)
        *maxValueNameLength = info.maxValueNameLength;
    if (maxValueLength)
        *maxValueLength = info.maxValueLength;
    if (securityDescriptorSize)
        *securityDescriptorSize = 0;
    if (lastWriteTime)
        *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LSTATUS RegFlushKey(HKEY key)
{
    OpenedKey opened;
    return Resolve(key, opened);
}
