/*
 * Finds the program's folders and builds file names in them, and reads the installation's settings
 * from the registry. The folder functions start from a platform folder or the temporary folder,
 * append levels with AppendPath, which enforces the length limit, and create what is missing; an
 * empty text tells the caller that a step failed. Functions that need a file name call a folder
 * function first and pass its empty result on. The install functions share ReadInstallSetting,
 * which reads below the key GetProgramRegistryPath builds. No result is cached, so each call looks
 * at the disk or registry again.
 */
#include "core/paths/ProgramFolders.h"
#include "platform/files/FolderChangeWatch.h"

#include "core/log/CLogMan.h"
#include "core/text/CStringTable.h"
#include "core/log/CoreOptions.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "core/paths/PathHelpers.h"
#include "core/log/ProductInfo.h"
#include "core/paths/Profile.h"
#include "core/paths/RegistryHelpers.h"
#include "platform/base/SystemInfo.h"

namespace {

constexpr const char* kSourceQrvn = "SupportQRVN";
constexpr const char* kSourceUtilities = "SupportUtilities";
constexpr UINT kDatabaseExtensionId = 59170;
constexpr const char16_t* kLogsFolder = u"Logs";
constexpr const char16_t* kInstallSubKey = u"Install";

// Callers pass their own line number, or one handed down to them, so the entry points to the place
// that asked and not to this helper.
void LogCode(HRESULT code, const CString& text, const char* source, int line)
{
    GetAppLog()->LogError(code, text, CString(), 3, source, line);
}

void LogLine(const CString& text, int level, const char* source, int line)
{
    GetAppLog()->WriteLine(text, level, source, line);
}

// Creates one folder level; "already exists" counts as success when a folder has the name.
DWORD CreateFolderLevel(const CString& path)
{
    // Creation is tried first and the error examined afterwards, so a folder that another process
    // makes at the same moment still counts as success.
    if (CreateDirectoryW(path, nullptr))
        return ERROR_SUCCESS;
    DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS && !DirectoryExists(path))
        return ERROR_FILE_EXISTS; // a file has the folder's name
    return error == ERROR_ALREADY_EXISTS ? ERROR_SUCCESS : error;
}

// Appends a level and creates it; false (logged as "code path") when either fails.
bool AppendAndCreate(CString& path, const CString& level, const char* source, int line)
{
    // AppendPath logs its own failure and leaves the path unchanged. When the creation below fails
    // instead, the path already contains the new level.
    if (!AppendPath(path, level))
        return false;
    // ERROR_SUCCESS is 0, so the block runs only on a failure.
    if (DWORD error = CreateFolderLevel(path)) {
        LogCode(HRESULT(error), path, source, line);
        return false;
    }
    return true;
}

// Appends the maker's and then the product's folder, creating each level; false (logged) at the
// first level that cannot be made.
bool AppendProductFolders(CString& path, int line)
{
    return AppendAndCreate(path, product::kCompany, kSourceQrvn, line) &&
           AppendAndCreate(path, product::kName, kSourceQrvn, line);
}

// Reads the pairs of a twelve-character stamp as the C library's "%2d" six times would: blanks are
// skipped, a sign counts towards the width. False when fewer than six numbers can be read.
bool ScanStampPairs(const CString& stamp, int numbers[6])
{
    int pos = 0;
    const int length = stamp.GetLength();
    for (int n = 0; n < 6; ++n) {
        // Blanks do not count towards the width of two: in "2401311530 7" the last number is 7.
        while (pos < length && platform::IsSpace(stamp[pos]))
            ++pos;
        int width = 0, sign = 1, value = 0, digits = 0;
        if (pos < length && (stamp[pos] == u'+' || stamp[pos] == u'-')) {
            sign = stamp[pos] == u'-' ? -1 : 1;
            ++pos, ++width;
        }
        // After a sign only one digit fits, so "-5" is read as -5.
        while (pos < length && width < 2 && stamp[pos] >= u'0' && stamp[pos] <= u'9') {
            value = value * 10 + (stamp[pos] - u'0');
            ++pos, ++width, ++digits;
        }
        // A letter where a number should start ends the scan. Numbers read before it are already
        // in the array, so use the array only when the result is true.
        if (digits == 0)
            return false;
        numbers[n] = sign * value;
    }
    return true;
}

} // namespace

bool GetSpecialFolderPath(LPWSTR buffer, int folderId, bool create)
{
    // SHGFP_TYPE_CURRENT asks for the folder's present location, which may have been redirected,
    // and not for its default.
    HRESULT hr = SHGetFolderPathW(nullptr, folderId | (create ? CSIDL_FLAG_CREATE : 0), nullptr, SHGFP_TYPE_CURRENT, buffer);
    if (FAILED(hr)) {
        LogCode(hr, CString(), kSourceUtilities, __LINE__);
        return false;
    }
    return true;
}

CString GetProgramFolder(int folderId)
{
    WCHAR buffer[kSpecialFolderBuffer] = {};
    // No create flag here: the shell folder itself must exist, and only the two product levels
    // below it are created.
    HRESULT hr = SHGetFolderPathW(nullptr, folderId, nullptr, SHGFP_TYPE_CURRENT, buffer);
    if (FAILED(hr)) {
        LogCode(hr, CString(), kSourceQrvn, __LINE__);
        CString text;
        text.Format(u"Shell folder %#x is not available", folderId);
        LogLine(text, 3, kSourceQrvn, __LINE__);
        return CString();
    }
    CString path(buffer);
    if (!AppendProductFolders(path, __LINE__))
        return CString();
    return path;
}

CString GetCommonDataFolder() { return GetProgramFolder(CSIDL_COMMON_APPDATA); }

CString GetUserDataFolder() { return GetProgramFolder(CSIDL_APPDATA); }

// Prefers the folder configured in the user's profile. When that one is not absolute or cannot be
// created, the error is logged and the user's data folder is used, so a bad setting does not leave
// the program without a folder.
CString GetDefaultDataFolder()
{
    CString configured = GetProfileString(u"Database", u"DDF", u"");
    if (!configured.IsEmpty()) {
        LogLine(configured, 0, kSourceQrvn, __LINE__);
        // A relative folder would land wherever the program happens to be started.
        DWORD error = configured[0] == u'/' ? CreateFolderLevel(configured) : ERROR_BAD_PATHNAME;
        // CreateFolderLevel makes one level only, so the parent of a configured folder must
        // already exist.
        if (error == ERROR_SUCCESS)
            return configured;
        LogCode(HRESULT(error), configured, kSourceQrvn, __LINE__);
    }
    WCHAR buffer[kSpecialFolderBuffer] = {};
    // Unlike GetProgramFolder, this asks the platform to create the shell folder when it is
    // missing.
    HRESULT hr = SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer);
    if (FAILED(hr)) {
        LogCode(hr, CString(), kSourceQrvn, __LINE__);
        LogCode(E_UNEXPECTED, CString(), kSourceQrvn, __LINE__);
        return CString();
    }
    CString path(buffer);
    if (!AppendProductFolders(path, __LINE__))
        return CString();
    return path;
}

CString GetDefaultDatabasePath(const CString& folder)
{
    if (folder.IsEmpty()) {
        LogLine(CString(u"No folder for the database"), 3, kSourceQrvn, __LINE__);
        return CString();
    }
    // The folder must already exist; it is not created here. On failure the log entry consists of
    // the folder's path.
    if (!DirectoryExists(folder)) {
        LogLine(folder, 3, kSourceQrvn, __LINE__);
        return CString();
    }
    CString name(product::kAbbreviation);
    name += u'.';
    name += LoadResourceString(kDatabaseExtensionId);
    CString path = folder;
    if (!AppendPath(path, name))
        return CString();
    return path;
}

CString GetProgramDataFolder(const CString& subFolder, const CString& subSubFolder)
{
    WCHAR buffer[kSpecialFolderBuffer] = {};
    HRESULT hr = SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer);
    if (FAILED(hr)) {
        LogCode(hr, CString(), kSourceQrvn, __LINE__);
        return CString();
    }
    CString path(buffer);
    // The whole path is put together before anything is created, so a path that is too long leaves
    // no half-made chain behind. An empty second sub-folder is skipped.
    if (!AppendPath(path, product::kCompany) || !AppendPath(path, kLogsFolder) || !AppendPath(path, subFolder) ||
        (!subSubFolder.IsEmpty() && !AppendPath(path, subSubFolder)))
        return CString();
    // Creates all missing levels in one call. It returns the error code itself, hence no
    // GetLastError.
    int result = SHCreateDirectoryExW(nullptr, path, nullptr);
    if (result != 0 && result != int(ERROR_ALREADY_EXISTS)) {
        LogCode(HRESULT(result), CString(), kSourceQrvn, __LINE__);
        LogCode(HRESULT(result), path, kSourceQrvn, __LINE__);
        return CString();
    }
    return path;
}

// The format may use one text argument at most. With "Log-%s", "Sync" and the account "Admin" the
// name is "Log-Sync_admin.txt".
CString GetPerUserTextFilePath(const CString& subFolder, const CString& subSubFolder, LPCWSTR format, LPCWSTR argument)
{
    CString folder = GetProgramDataFolder(subFolder, subSubFolder);
    if (folder.IsEmpty())
        return CString();
    CString name;
    name.Format(format ? format : u"", argument ? argument : u"");
    WCHAR user[UNLEN + 1] = {};
    DWORD size = UNLEN + 1;
    if (GetUserNameW(user, &size)) {
        CString account(user);
        name += u'_';
        name += account.MakeLower();
    } else {
        LogCode(HRESULT(GetLastError()), CString(), kSourceQrvn, __LINE__);
    }
    name += u".txt";
    CString path = folder;
    // The 1 stands for the separator. This limit is stricter than AppendPath's: a folder of 240
    // characters accepts a name of 18 (259 in all) but not one of 19.
    if (folder.GetLength() + 1 + name.GetLength() >= kSpecialFolderBuffer || !AppendPath(path, name)) {
        LogLine(folder + u" " + name, 3, kSourceQrvn, __LINE__);
        return CString();
    }
    return path;
}

CString GetTempFolder(const CString& subFolder)
{
    WCHAR buffer[kSpecialFolderBuffer] = {};
    DWORD length = GetTempPathW(kSpecialFolderBuffer, buffer);
    // 0 means the call failed; a length that reaches the buffer size means the path did not fit,
    // and the buffer must not be used.
    if (length == 0 || length >= DWORD(kSpecialFolderBuffer)) {
        LogCode(HRESULT(length ? ERROR_INSUFFICIENT_BUFFER : GetLastError()), CString(), kSourceUtilities, __LINE__);
        return CString();
    }
    CString path(buffer);
    if (subFolder.IsEmpty())
        return path;
    if (!AppendPath(path, subFolder))
        return CString();
    int result = SHCreateDirectoryExW(nullptr, path, nullptr);
    if (result != 0 && result != int(ERROR_ALREADY_EXISTS)) {
        LogCode(HRESULT(result), path, kSourceUtilities, __LINE__);
        return CString();
    }
    return path;
}

CString GetAttachmentCopyFolder()
{
    CString path = GetTempFolder(CString());
    if (path.IsEmpty())
        return CString();
    CString name = product::kName;
    WCHAR user[UNLEN + 1] = {};
    DWORD size = UNLEN + 1;
    // Without an account name the folder gets the bare product name; CreatePrivateFolder still
    // decides whether it may be used.
    if (GetUserNameW(user, &size)) {
        name += u'-';
        name += user;
    }
    // The temporary folder is shared by every user: a folder made there by someone else, or a link
    // planted under the name, must not receive this user's attachments.
    if (!AppendPath(path, name) || !CreatePrivateFolder(path)) {
        LogCode(HRESULT(GetLastError()), path, kSourceUtilities, __LINE__);
        return CString();
    }
    return path;
}

CString CreateTempFileName(const CString& subFolder)
{
    CString folder = GetTempFolder(subFolder);
    if (folder.IsEmpty())
        return CString();
    // The platform adds a separator, three letters, up to four digits and ".tmp".
    if (folder.GetLength() > kSpecialFolderBuffer - 14) {
        // At the limit of 246 characters the longest name gives 246 + 12 = 258, which fits the
        // buffer with its terminator.
        LogCode(HRESULT(ERROR_BUFFER_OVERFLOW), folder, kSourceUtilities, __LINE__);
        return CString();
    }
    WCHAR name[kSpecialFolderBuffer] = {};
    // The number 0 makes the platform look for an unused name and create the file at once, which
    // reserves the name until the caller deletes it.
    if (GetTempFileNameW(folder, product::kAbbreviation, 0, name) == 0) {
        LogCode(HRESULT(GetLastError()), folder, kSourceUtilities, __LINE__);
        return CString();
    }
    return CString(name);
}

// The result names no root key; the caller chooses one, as ReadInstallSetting does with
// HKEY_LOCAL_MACHINE.
CString GetProgramRegistryPath(LPCWSTR productName, LPCWSTR subKey)
{
    CString path(u"SOFTWARE\\");
    path += GetCoreOptions()->registryKey;
    path += u'\\';
    path += productName && productName[0] ? productName : product::kName;
    if (subKey && subKey[0]) {
        path += u'\\';
        path += subKey;
    }
    return path;
}

CString ReadInstallSetting(LPCWSTR valueName)
{
    CString value = RegReadString(HKEY_LOCAL_MACHINE, GetProgramRegistryPath(nullptr, kInstallSubKey), valueName, u"", FALSE);
    return value.Trim();
}

CString GetInstalledProgramPath()
{
    CString path = ReadInstallSetting(u"Path");
    if (path.IsEmpty())
        return path;
    // Safe to index, since an empty path has already returned. Either separator is accepted, so
    // none is doubled.
    char16_t last = path[path.GetLength() - 1];
    if (last != u'/' && last != u'\\')
        path += u'/';
    path += product::kProgramFileName;
    return path;
}

CString GetInstallStamp()
{
    CString stamp = ReadInstallSetting(u"Stamp");
    int numbers[6];
    if (stamp.GetLength() == 12 && ScanStampPairs(stamp, numbers)) {
        CString text;
        // "240131153007" is read as 24, 1, 31, 15, 30, 7 and gives "011530". Twelve characters
        // that do not scan as six numbers are returned unchanged below.
        text.Format(u"%02d%02d%02d", numbers[1], numbers[3], numbers[4]);
        return text;
    }
    if (stamp.IsEmpty())
        return CString(u"no");
    return stamp;
}

CString GetWebSiteAddress()
{
    const CString configured = ReadInstallSetting(u"WebSite");
    return configured.IsEmpty() ? CString(product::kWebSite) : configured;
}

CString GetProductInfoUrl(LPCWSTR sourceTag)
{
    CString query;
    // The product's format must take two texts in this order, the source tag and the version. The
    // query is joined to the address without a separator, so it has to bring its own.
    query.Format(product::kProductInfoQuery, sourceTag ? sourceTag : u"", product::kVersionText);
    return GetWebSiteAddress() + query;
}
