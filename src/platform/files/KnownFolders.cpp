/*
 * Works out where per-user, machine-wide and runtime folders lie, and creates them where asked.
 * The path getters read the environment on each call and cache nothing, so a changed variable
 * takes effect at once. SHGetFolderPathW picks a getter by folder id, lets CreateFolderChain make
 * the folder when needed, and returns the path as UTF-16. Runtime folders take a stricter route:
 * PrepareProgramRuntimeFolder hands out a path only after PreparePrivateFolder has checked its
 * owner and rights.
 */
#include "platform/files/KnownFolders.h"

#include "platform/base/UserAccounts.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    // The XDG rules ignore relative values.
    if (value && value[0] == '/')
        return value;
    return fallback;
}

std::string WithoutTrailingSlash(std::string path)
{
    // The size test keeps the root: "///" becomes "/", while "/home/a//" becomes "/home/a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The documents folder of user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path.
std::string ReadUserDirsDocuments(const std::string& home)
{
    // A missing file needs no check of its own: the first getline fails, the result is empty, and
    // GetDocumentsFolder uses its default.
    std::ifstream in(GetUserConfigHome() + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        // The key must start the line, so lines commented out with # or indented do not match.
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home "/home/a", the value "$HOME/Documents" becomes "/home/a/Documents". The quotes
        // must already be gone, or the prefix would not match.
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        // An unusable value does not end the search; the first absolute one wins.
        if (!value.empty() && value[0] == '/')
            return WithoutTrailingSlash(value);
    }
    return std::string();
}

// Follows links, so a link to a folder counts as a folder. PreparePrivateFolder must not rely on
// this and uses lstat.
bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string GetHomeFolder()
{
    // An empty HOME counts as unset. The account's entry is asked next, and the root is the last
    // resort.
    if (const char* home = std::getenv("HOME"); home && home[0])
        return WithoutTrailingSlash(home);
    if (std::optional<std::string> home = platform::LookUpUserHome(::geteuid()))
        return WithoutTrailingSlash(*home);
    return "/";
}

std::string GetUserConfigHome() { return WithoutTrailingSlash(EnvOr("XDG_CONFIG_HOME", GetHomeFolder() + "/.config")); }
std::string GetUserDataHome() { return WithoutTrailingSlash(EnvOr("XDG_DATA_HOME", GetHomeFolder() + "/.local/share")); }
std::string GetUserStateHome() { return WithoutTrailingSlash(EnvOr("XDG_STATE_HOME", GetHomeFolder() + "/.local/state")); }
std::string GetUserCacheHome() { return WithoutTrailingSlash(EnvOr("XDG_CACHE_HOME", GetHomeFolder() + "/.cache")); }

std::string GetDocumentsFolder()
{
    std::string home = GetHomeFolder();
    std::string configured = ReadUserDirsDocuments(home);
    return configured.empty() ? home + "/Documents" : configured;
}

std::string GetMachineConfigFolder() { return WithoutTrailingSlash(EnvOr("QRVN_MACHINE_CONFIG_DIR", "/etc/quorvane")); }
std::string GetMachineDataFolder() { return WithoutTrailingSlash(EnvOr("QRVN_MACHINE_DATA_DIR", "/var/lib/quorvane")); }

std::string GetUserRuntimeFolder()
{
    // A runtime folder that is named but missing (a login that did not make it, a sandbox) counts as
    // none: both a first start and a second one, come to hand over to it, must meet in one folder, and
    // neither may make the system's folder itself.
    const std::string runtime = WithoutTrailingSlash(EnvOr("XDG_RUNTIME_DIR", std::string()));
    return !runtime.empty() && IsDirectory(runtime) ? runtime : GetUserRuntimeFallbackFolder();
}
// Uses the effective user id, the same one PreparePrivateFolder compares with the folder's owner.
std::string GetUserRuntimeFallbackFolder() { return "/tmp/quorvane-runtime-" + std::to_string(::geteuid()); }

DWORD PrepareProgramRuntimeFolder(std::string& folder)
{
    // Cleared first and set only after the checks pass, so on failure the caller holds no
    // unchecked path.
    folder.clear();
    const std::string runtime = GetUserRuntimeFolder();
    // The fallback under /tmp is ours to make and keep private; $XDG_RUNTIME_DIR is the system's,
    // and only our own folder inside it is checked.
    if (runtime == GetUserRuntimeFallbackFolder())
        if (DWORD error = PreparePrivateFolder(runtime))
            return error;
    const std::string own = runtime + "/quorvane";
    if (DWORD error = PreparePrivateFolder(own))
        return error;
    folder = own;
    return ERROR_SUCCESS;
}

DWORD CreateFolderChain(const std::string& path, unsigned mode)
{
    if (path.empty())
        return ERROR_PATH_NOT_FOUND;
    // A folder that already exists keeps its mode; the mode argument applies only to folders made
    // here, and the umask can reduce it.
    if (IsDirectory(path))
        return ERROR_SUCCESS;
    // Searching from index 1 skips the root slash. "/a/b/c" is made as "/a", "/a/b" and then, when
    // no slash is left, the whole path.
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        std::string part = pos == std::string::npos ? path : path.substr(0, pos);
        // EEXIST is expected for the upper folders, and also when another process makes the same
        // folder at that moment.
        if (!part.empty() && ::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return Win32ErrorFromErrno(errno);
        if (pos == std::string::npos)
            break;
    }
    // EEXIST is also reported when a file has the name, so the end result is checked.
    return IsDirectory(path) ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
}

DWORD PreparePrivateFolder(const std::string& path)
{
    if (path.empty())
        return ERROR_PATH_NOT_FOUND;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return Win32ErrorFromErrno(errno);
    // lstat: a link planted in the folder's place is refused, not followed.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return Win32ErrorFromErrno(errno);
    // Mode 0700 passes because 0700 & 077 is 0; 0750 leaves 050 and is refused. Rights are not
    // repaired here.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

} // namespace platform

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path)
{
    if (!path)
        return E_INVALIDARG;
    // Set before any later check can fail, so the caller finds an empty string, not old contents,
    // after an error.
    path[0] = 0;
    const bool create = (folder & CSIDL_FLAG_CREATE) != 0;
    std::string target;
    bool alwaysPresent = true; // folders the original platform always has
    unsigned mode = 0700;
    // Strips the flag bits: 0x801A, which is CSIDL_APPDATA with CSIDL_FLAG_CREATE, becomes 0x001A.
    switch (folder & ~CSIDL_FLAG_MASK) {
    case CSIDL_APPDATA: target = platform::GetUserDataHome(); break;
    case CSIDL_LOCAL_APPDATA: target = platform::GetUserStateHome(); break;
    case CSIDL_PROFILE: target = platform::GetHomeFolder(); break;
    // Machine-wide data must be readable by other users, hence 0755 in place of the private
    // default.
    case CSIDL_COMMON_APPDATA: target = platform::GetMachineDataFolder(); mode = 0755; break;
    case CSIDL_PERSONAL: target = platform::GetDocumentsFolder(); alwaysPresent = false; mode = 0755; break;
    default: return E_INVALIDARG;
    }
    if (alwaysPresent || create) {
        if (DWORD error = platform::CreateFolderChain(target, mode))
            return HRESULT_FROM_WIN32(error);
    } else if (!platform::IsDirectory(target)) {
        return E_FAIL;
    }
    std::u16string wide = platform::Utf8ToUtf16(target);
    // The longest path that fits has 259 characters, as the terminator takes the last place.
    if (wide.size() >= MAX_PATH)
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    std::char_traits<char16_t>::copy(path, wide.c_str(), wide.size() + 1);
    return S_OK;
}
