/*
 * Handles one registry value per call: a key is opened, read or written, and closed again before
 * the function returns, so no handle or other state outlives a call. Text and binary reads ask for
 * the size first and fetch the bytes second, while the 32-bit read uses a fixed buffer. Reads
 * share OpenForReading or open the key themselves; the binary and 32-bit writers share one create,
 * set and close routine and add a line with their arguments when it fails. Failure codes are
 * returned or turned into a default, after LogRegistryError has recorded those that deserve a log
 * line.
 */
#include "core/paths/RegistryHelpers.h"

#include "core/log/CLogMan.h"
#include "platform/base/Environment.h"
#include "platform/base/SystemErrorText.h"
#include "core/windowing/WindowHelpers.h"

namespace {

constexpr const char* kRegistryHelpersLog = "SupportRegistry";

// The line is the caller's own, passed as __LINE__, so the log entry points at the call that
// failed and not at this helper.
void LogRegistryError(LONG error, int line)
{
    GetAppLog()->LogError(HRESULT(error), GetSystemErrorText(DWORD(error)), CString(), 3, kRegistryHelpersLog, line);
}

// Opens a key for one read: the native 64-bit view of the machine key when asked for from a process
// that the platform redirects, otherwise the ordinary way.
LONG OpenForReading(HKEY root, LPCWSTR subKey, BOOL view64, HKEY& key)
{
    // Only the extended open call takes access flags, and KEY_WOW64_64KEY is one of them. Without
    // it a redirected 32-bit process would be given the 32-bit view of the machine key.
    if (view64 && root == HKEY_LOCAL_MACHINE && IsWow64())
        return RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY | READ_CONTROL, &key);
    return RegOpenKeyW(root, subKey, &key);
}

void CloseKey(HKEY key, int line)
{
    // A failed close is logged and nothing more: by then the caller's own result is settled and
    // must not change.
    if (LONG error = RegCloseKey(key))
        LogRegistryError(error, line);
}

// Opens the key and reads the value's type and bytes; a missing key or value is reported without a
// log line (false, notFound set), any other failure is logged.
bool ReadRaw(HKEY root, LPCWSTR subKey, LPCWSTR valueName, BOOL view64, DWORD& type, std::vector<BYTE>& data, bool& notFound)
{
    notFound = false;
    HKEY key = nullptr;
    if (LONG error = OpenForReading(root, subKey, view64, key)) {
        notFound = error == ERROR_FILE_NOT_FOUND;
        if (!notFound)
            LogRegistryError(error, __LINE__);
        return false;
    }
    DWORD size = 0;
    // With no buffer this call delivers only the type and the number of bytes to make room for.
    LONG error = RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size);
    if (!error) {
        data.assign(size, 0);
        error = RegQueryValueExW(key, valueName, nullptr, &type, data.data(), &size);
        // The second call sets size to the bytes it delivered, so a value that shrank from 12 to 8
        // bytes between the two calls ends up as 8 bytes, without trailing zeros.
        data.resize(size);
    }
    if (error) {
        notFound = error == ERROR_FILE_NOT_FOUND;
        if (!notFound)
            LogRegistryError(error, __LINE__);
    }
    CloseKey(key, __LINE__);
    return error == ERROR_SUCCESS;
}

CString ExpandReferences(const CString& text)
{
    // The size query counts the terminating NUL: a text that expands to C:\T\a has six characters
    // and needs 7.
    DWORD needed = ExpandEnvironmentStringsW(text, nullptr, 0);
    if (needed == 0) {
        LogRegistryError(LONG(GetLastError()), __LINE__);
        return text;
    }
    CString expanded;
    DWORD written = ExpandEnvironmentStringsW(text, expanded.GetBuffer(int(needed)), needed);
    // More than needed means that the environment changed between the two calls and the text no
    // longer fits. The caller then gets the unexpanded text, as it does when the call itself
    // fails.
    if (written == 0 || written > needed) {
        LogRegistryError(written == 0 ? LONG(GetLastError()) : LONG(ERROR_INSUFFICIENT_BUFFER), __LINE__);
        return text;
    }
    // Sets the length from the terminating NUL, because the API wrote into the buffer behind the
    // string's back.
    expanded.ReleaseBuffer();
    return expanded;
}

} // namespace

DWORD RegReadDword(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD defaultValue, BOOL view64)
{
    HKEY key = nullptr;
    if (LONG error = OpenForReading(root, subKey, view64, key)) {
        if (error != ERROR_FILE_NOT_FOUND)
            LogRegistryError(error, __LINE__);
        return defaultValue;
    }
    // Zeroed so that a value shorter than four bytes still reads as a number: the two bytes 34 12
    // give 0x1234.
    BYTE bytes[4] = {};
    DWORD size = sizeof bytes;
    LONG error = RegQueryValueExW(key, valueName, nullptr, nullptr, bytes, &size);
    if (error && error != ERROR_FILE_NOT_FOUND)
        LogRegistryError(error, __LINE__);
    CloseKey(key, __LINE__);
    if (error)
        return defaultValue;
    // Puts the number together with the lowest byte first, whatever the byte order of the machine:
    // 01 02 00 00 gives 1 + 2 * 256 = 513.
    return DWORD(bytes[0]) | (DWORD(bytes[1]) << 8) | (DWORD(bytes[2]) << 16) | (DWORD(bytes[3]) << 24);
}

CString RegReadString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPCWSTR defaultValue, BOOL view64)
{
    HKEY key = nullptr;
    if (LONG error = OpenForReading(root, subKey, view64, key)) {
        if (error != ERROR_FILE_NOT_FOUND)
            LogRegistryError(error, __LINE__);
        return CString(defaultValue);
    }
    DWORD type = REG_NONE;
    DWORD size = 0;
    CString text;
    LONG error = RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size);
    if (!error) {
        // Room for an odd last byte too; the text ends at the first NUL of what was read.
        int units = int((size + 1) / 2);
        // The size is in bytes and the buffer in 16-bit units: 7 bytes need (7 + 1) / 2 = 4 units.
        // The zero fill gives the unread half of the last unit a defined value.
        LPWSTR buffer = text.GetBufferSetLength(units);
        std::fill(buffer, buffer + units, u'\0');
        // Here size still holds the byte count of the first query and serves as the limit of this
        // read, 7 in that example and not 8.
        error = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        // Runs after a failed read too, since the buffer has to be handed back in either case; the
        // text is then dropped for the default.
        text.ReleaseBuffer(-1);
    }
    if (error && error != ERROR_FILE_NOT_FOUND)
        LogRegistryError(error, __LINE__);
    CloseKey(key, __LINE__);
    if (error)
        return CString(defaultValue);
    // Other types are not turned away: their bytes are taken as 16-bit text just as they are.
    return type == REG_EXPAND_SZ ? ExpandReferences(text) : text;
}

LONG WriteUserRegistryString(LPCWSTR subKey, LPCWSTR valueName, LPCWSTR text)
{
    HKEY key = nullptr;
    LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                  nullptr, &key, nullptr);
    if (result) {
        LogRegistryError(result, __LINE__);
    } else {
        // A view must not be built from a null pointer, so null is turned into an empty view
        // first.
        std::u16string_view value = text ? std::u16string_view(text) : std::u16string_view();
        std::u16string data(value);
        // The stored size has to include the terminator: "ab" is written as 3 units or 6 bytes, an
        // empty text as 2 bytes.
        data.push_back(u'\0');
        result = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                                DWORD(data.size() * sizeof(char16_t)));
        if (result)
            LogRegistryError(result, __LINE__);
        CloseKey(key, __LINE__);
    }
    // The error line above carries only the code and its text, so this one adds which value was
    // meant. A null text shows as <null> here, although it would be stored like an empty one.
    if (result) {
        CString details;
        details.Format(u"HKEY_CURRENT_USER %s %s %s", subKey ? subKey : u"", valueName ? valueName : u"",
                       text ? text : u"<null>");
        GetAppLog()->WriteLine(details, 3, kRegistryHelpersLog, __LINE__);
    }
    return result;
}

bool DeleteUserRegistryValue(LPCWSTR subKey, LPCWSTR valueName)
{
    HKEY key = nullptr;
    if (LONG error = RegOpenKeyW(HKEY_CURRENT_USER, subKey, &key)) {
        LogRegistryError(error, __LINE__);
        return false;
    }
    LONG error = RegDeleteValueW(key, valueName);
    if (error && error != ERROR_FILE_NOT_FOUND)
        LogRegistryError(error, __LINE__);
    CloseKey(key, __LINE__);
    return error == ERROR_SUCCESS;
}

bool ReadTziValue(HKEY root, LPCWSTR subKey, std::vector<BYTE>& data)
{
    data.clear();
    HKEY key = nullptr;
    if (LONG error = RegOpenKeyW(root, subKey, &key)) {
        // A missing key is logged by its number alone; for other codes the system's text is added.
        if (error == ERROR_FILE_NOT_FOUND)
            GetAppLog()->LogError(HRESULT(error), CString(), CString(), 3, kRegistryHelpersLog, __LINE__);
        else
            LogRegistryError(error, __LINE__);
        return false;
    }
    DWORD size = 0;
    LONG error = RegQueryValueExW(key, u"TZI", nullptr, nullptr, nullptr, &size);
    if (error) {
        GetAppLog()->LogError(HRESULT(error), CString(), CString(), 3, kRegistryHelpersLog, __LINE__);
    } else {
        data.assign(size, 0);
        error = RegQueryValueExW(key, u"TZI", nullptr, nullptr, data.data(), &size);
        if (error)
            LogRegistryError(error, __LINE__);
    }
    CloseKey(key, __LINE__);
    // After a failed second read the vector still has the length of the first query, so it is
    // emptied to keep half-read data from the caller.
    if (error)
        data.clear();
    return error == ERROR_SUCCESS;
}

bool RegReadBinary(HKEY root, LPCWSTR subKey, LPCWSTR valueName, std::vector<BYTE>& data)
{
    data.clear();
    DWORD type = REG_NONE;
    bool notFound = false;
    if (ReadRaw(root, subKey, valueName, FALSE, type, data, notFound))
        return true;
    // ReadRaw has logged every other failure already but stays silent on a missing key or value,
    // so logging just that case gives one entry per failed open or query.
    if (notFound)
        GetAppLog()->LogError(HRESULT(ERROR_FILE_NOT_FOUND), CString(), CString(), 3, kRegistryHelpersLog, __LINE__);
    data.clear();
    return false;
}

bool RegistryKeyExists(HKEY root, LPCWSTR subKey)
{
    HKEY key = nullptr;
    // Access is tested along with existence: a key that is there but refuses KEY_READ also gives
    // false, with a log line.
    if (LONG error = RegOpenKeyExW(root, subKey, 0, KEY_READ, &key)) {
        if (error != ERROR_FILE_NOT_FOUND)
            LogRegistryError(error, __LINE__);
        return false;
    }
    CloseKey(key, __LINE__);
    return true;
}

namespace {

LONG WriteRegistryValue(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size,
                        void* securityAttributes)
{
    HKEY key = nullptr;
    LONG result = RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, securityAttributes, &key,
                                  nullptr);
    if (result) {
        LogRegistryError(result, __LINE__);
        return result;
    }
    result = RegSetValueExW(key, valueName, 0, type, data, size);
    if (result)
        LogRegistryError(result, __LINE__);
    // Closes directly and not through CloseKey, which would swallow the code. The first error
    // wins: a failed close is returned only when the value itself was set.
    if (LONG closed = RegCloseKey(key)) {
        LogRegistryError(closed, __LINE__);
        if (!result)
            result = closed;
    }
    return result;
}

// The number is the byte count for a binary value and the value itself for a 32-bit one. Of the
// security attributes only their presence is logged, as 1 or 0.
void LogWriteArguments(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD sizeOrValue, void* securityAttributes,
                       int line)
{
    CString details;
    details.Format(u"%p %s %s %u %d", static_cast<void*>(root), subKey ? subKey : u"<null>",
                   valueName ? valueName : u"<null>", unsigned(sizeOrValue),
                   securityAttributes ? 1 : 0);
    GetAppLog()->WriteLine(details, 3, kRegistryHelpersLog, line);
}

} // namespace

LONG WriteRegistryBinary(HKEY root, LPCWSTR subKey, LPCWSTR valueName, const BYTE* data, DWORD size,
                         void* securityAttributes)
{
    const LONG result = WriteRegistryValue(root, subKey, valueName, REG_BINARY, data, size, securityAttributes);
    if (result)
        LogWriteArguments(root, subKey, valueName, size, securityAttributes, __LINE__);
    return result;
}

LONG WriteRegistryDword(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD value, void* securityAttributes)
{
    // Lowest byte first, the order that RegReadDword puts together again: 513 is stored as 01 02
    // 00 00.
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    const LONG result = WriteRegistryValue(root, subKey, valueName, REG_DWORD, bytes, 4, securityAttributes);
    if (result)
        LogWriteArguments(root, subKey, valueName, value, securityAttributes, __LINE__);
    return result;
}
