/*
 * Turns library names into dlopen handles and reports a failed load in two ways: the thread's last
 * error code and the loader's text in t_loadError. LoadLibraryExW does the work for both load
 * calls: it goes through the paths from Candidates, then leaves a bare name to dlopen's own
 * search. The extra folder is shared by all threads under g_directoryMutex, while the error text
 * belongs to one thread.
 */
#include "platform/kernel/ModuleLoader.h"

#include <climits>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_directoryMutex;
std::string g_dllDirectory; // UTF-8, empty when not set
thread_local std::string t_loadError;

bool IsFile(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link counts by its target and a dangling one is no file.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // "/opt/app/run" gives "/opt/app"; a path without a slash, or with only a leading one, gives
    // an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The candidate paths of a bare library name, in search order; the last one is the bare name for
// the system's own search.
std::vector<std::string> Candidates(const std::string& name)
{
    std::vector<std::string> paths;
    std::string programFolder = FolderOf(platform::GetProgramFilePath());
    if (!programFolder.empty())
        paths.push_back(programFolder + "/" + name);
    {
        // Held only while the folder is copied into the list. The lock is gone before dlopen runs,
        // so a library's initialiser may call SetDllDirectoryW without deadlocking.
        std::lock_guard<std::mutex> guard(g_directoryMutex);
        if (!g_dllDirectory.empty())
            paths.push_back(g_dllDirectory + "/" + name);
    }
    // Holds at most two paths; LoadLibraryExW tries the bare name itself after them.
    return paths;
}

HMODULE Open(const std::string& path)
{
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the library's symbols from resolving references in libraries loaded later.
    return reinterpret_cast<HMODULE>(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void RememberLoadError()
{
    // dlerror clears its text when read, so it is fetched once and kept for both
    // ErrorOfExistingFile and GetLoadErrorText.
    const char* text = ::dlerror();
    t_loadError = text ? text : "";
}

// The error of a file that exists but did not load: the loader cannot open a shared object only when
// it is another library that the file needs.
DWORD ErrorOfExistingFile()
{
    return t_loadError.find("cannot open shared object file") != std::string::npos ? ERROR_DLL_NOT_FOUND
                                                                                   : ERROR_BAD_EXE_FORMAT;
}

} // namespace

namespace platform {
CString GetLoadErrorText() { return CString(t_loadError.c_str()); }

std::string GetProgramFilePath()
{
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no terminating zero, so the length must come from n.
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}
} // namespace platform

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    return LoadLibraryExW(fileName, nullptr, 0);
}

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD)
{
    std::string name = fileName ? platform::Utf16ToUtf8(fileName) : std::string();
    t_loadError.clear();
    if (name.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (name.find('/') != std::string::npos) {
        if (HMODULE module = Open(name))
            return module;
        // Must come before the next line, because ErrorOfExistingFile reads the text stored here.
        RememberLoadError();
        SetLastError(IsFile(name) ? ErrorOfExistingFile() : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The first existing file decides: if it fails to load, the search ends with its error and no
    // later folder is tried.
    for (const std::string& path : Candidates(name)) {
        if (!IsFile(path))
            continue;
        if (HMODULE module = Open(path))
            return module;
        RememberLoadError();
        SetLastError(ErrorOfExistingFile());
        return nullptr;
    }
    if (HMODULE module = Open(name))
        return module;
    RememberLoadError();
    // The system's search found nothing, or found a file it could not load.
    bool missing = t_loadError.find("No such file") != std::string::npos;
    SetLastError(missing ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module || ::dlclose(module) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, const char* procName)
{
    if (!module || !procName) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ::dlerror();
    void* symbol = ::dlsym(module, procName);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL SetDllDirectoryW(LPCWSTR folder)
{
    std::string path = folder ? platform::Utf16ToUtf8(folder) : std::string();
    // "/opt/lib//" becomes "/opt/lib", while "/" alone is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::lock_guard<std::mutex> guard(g_directoryMutex);
    g_dllDirectory = path;
    return TRUE;
}

CString GetDllDirectory()
{
    std::lock_guard<std::mutex> guard(g_directoryMutex);
    return CString(g_dllDirectory.c_str());
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    std::string path;
    if (!module) {
        path = platform::GetProgramFilePath();
    } else {
        link_map* map = nullptr;
        // The link map of the main program has an empty name, so its path is read from
        // GetProgramFilePath instead. If dlinfo fails, path stays empty and the call ends in
        // ERROR_MOD_NOT_FOUND.
        if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
            path = map->l_name[0] ? map->l_name : platform::GetProgramFilePath();
    }
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::u16string wide = platform::Utf8ToUtf16(path);
    // The terminating zero needs room too: a path of 20 units with size 20 is cut to 19 units plus
    // the zero, and 20 is returned.
    if (wide.size() + 1 > size) {
        std::char_traits<char16_t>::copy(fileName, wide.c_str(), size - 1);
        fileName[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::char_traits<char16_t>::copy(fileName, wide.c_str(), wide.size() + 1);
    return DWORD(wide.size());
}
