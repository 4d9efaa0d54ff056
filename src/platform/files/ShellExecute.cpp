/*
 * Maps the shell's open, choose and show-in-folder calls onto desktop helper programs.
 * ShellExecuteExW picks a route by verb and file name; each route turns its target into an
 * absolute path or an address, checks it, and hands an argument vector to the process launcher.
 * Failures pass through Fail, which sets hInstApp and the last error together. Item lists carry a
 * checked path from ILCreateFromPathW to SHOpenFolderAndSelectItems, which shares ShowItemInFolder
 * with the "openas" route.
 */
#include "platform/files/ShellExecute.h"

#include "platform/base/CStringT.h"
#include "platform/files/DesktopAssociations.h"
#include "platform/files/ProcessLauncher.h"

#include <cerrno>
#include <climits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// The header only declares this type, so callers hold it by pointer and its content can change
// here alone.
struct ITEMIDLIST {
    std::string path; // absolute
};

namespace {

using platform::ArgumentVector;

// Goes to dbus-send as its reply limit. The launcher gets 2000 ms more, 7000 in all, so that
// dbus-send can normally give up by itself before it is killed.
constexpr DWORD kShowItemsTimeoutMs = 5000;

// The handle is no real object: it carries a small status number in pointer form, which
// ShellInstanceValue reads back.
HINSTANCE InstanceValue(int value) { return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(value)); }

// Always returns FALSE, so a route can end with "return Fail(...)".
BOOL Fail(SHELLEXECUTEINFOW* info, DWORD error, int shellError)
{
    info->hInstApp = InstanceValue(shellError);
    SetLastError(error);
    return FALSE;
}

// Errors without a shell code of their own give 0, which still counts as failure because success
// lies above 32; the last error then holds the detail.
int ShellErrorOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return SE_ERR_FNF;
    case ERROR_PATH_NOT_FOUND: return SE_ERR_PNF;
    case ERROR_ACCESS_DENIED: return SE_ERR_ACCESSDENIED;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return SE_ERR_OOM;
    case ERROR_NO_ASSOCIATION: return SE_ERR_NOASSOC;
    default: return 0;
    }
}

// Success means that the helper was started, not that it managed to open the target: Start does
// not wait for its exit code.
BOOL StartHandler(SHELLEXECUTEINFOW* info, const ArgumentVector& argv)
{
    DWORD error = platform::GetProcessLauncher().Start(argv);
    if (error != ERROR_SUCCESS)
        return Fail(info, error, ShellErrorOf(error));
    info->hInstApp = InstanceValue(SE_STARTED);
    return TRUE;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The lower-case scheme of an address ("https" of "HTTPS://host"); "" for a path. A single letter
// before the colon is a drive ("C:\..."), not a scheme.
std::string SchemeOf(const std::string& target)
{
    size_t colon = target.find(':');
    // A colon at index 0 or 1 is no scheme, so "C:\a.txt" is a path. Below, a character not
    // allowed in a scheme also makes it a path: "docs/a:b" fails at the slash.
    if (colon == std::string::npos || colon < 2 || !IsAsciiLetter(target[0]))
        return std::string();
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        char c = target[i];
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return std::string();
        scheme += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return scheme;
}

// Folds only the first argument, so the second must be given in lower case: "OPEN" matches "open".
// A null text equals the empty string.
bool EqualsAsciiNoCase(LPCWSTR text, const char* ascii)
{
    if (!text)
        return *ascii == '\0';
    for (; *text && *ascii; ++text, ++ascii) {
        char16_t a = *text >= u'A' && *text <= u'Z' ? char16_t(*text - u'A' + u'a') : *text;
        if (a != char16_t(*ascii))
            return false;
    }
    return *text == 0 && *ascii == '\0';
}

// A helper must never read a file name as one of its options.
std::string AsArgument(const std::string& path) { return !path.empty() && path[0] == '-' ? "./" + path : path; }

// Uses the given directory as base, or the current one when it is null or empty: "a.txt" with
// "/home/u" gives "/home/u/a.txt". Dots and links are left as they are.
std::string AbsolutePath(const std::string& path, LPCWSTR directory)
{
    if (!path.empty() && path[0] == '/')
        return path;
    std::string base;
    if (directory && *directory) {
        base = platform::Utf16ToUtf8(directory);
    } else {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd))
            base = cwd;
    }
    if (!base.empty() && base.back() != '/')
        base += '/';
    return base + path;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // "/a/b.txt" gives "/a". For "/b.txt" the slash is at 0, and cutting there would leave
    // nothing, so the root is returned.
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// 0, or the system error of a path that cannot be looked at.
DWORD StatPath(const std::string& path, struct stat& st)
{
    return stat(path.c_str(), &st) == 0 ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
}

HRESULT ShowItemInFolder(const std::string& path)
{
    platform::ProcessResult result;
    DWORD error = platform::GetProcessLauncher().Run(
        {"dbus-send", "--session", "--print-reply", "--reply-timeout=" + std::to_string(kShowItemsTimeoutMs),
         "--dest=org.freedesktop.FileManager1", "--type=method_call", "/org/freedesktop/FileManager1",
         "org.freedesktop.FileManager1.ShowItems", "array:string:" + platform::FileUriFromPath(path), "string:"},
        kShowItemsTimeoutMs + 2000, result);
    // Run gives 0 for any program that ran to its end, so the exit code must be checked too:
    // dbus-send exits with another code when the call fails.
    if (error == ERROR_SUCCESS && result.exitCode == 0)
        return S_OK;
    // No file manager answers on the bus: at least open the folder.
    error = platform::GetProcessLauncher().Start({"xdg-open", AsArgument(FolderOf(path))});
    return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(error);
}

BOOL OpenDefault(SHELLEXECUTEINFOW* info)
{
    const std::string target = platform::Utf16ToUtf8(info->lpFile);
    // The scheme is tested before any path work, because an address would fail the file check
    // below.
    const std::string scheme = SchemeOf(target);
    if (scheme == "mailto")
        return StartHandler(info, {"xdg-email", target});
    if (!scheme.empty())
        return StartHandler(info, {"xdg-open", target});

    const std::string path = AbsolutePath(target, info->lpDirectory);
    struct stat st;
    if (DWORD error = StatPath(path, st))
        return Fail(info, error, ShellErrorOf(error));
    if (!S_ISDIR(st.st_mode)) {
        // A file nothing is set up to open fails here, so that the caller can offer a choice.
        std::string mimeType, handler;
        // The call fails only when both queries worked and named no handler. If a query itself
        // fails, for example because its helper is not installed, xdg-open still gets its chance.
        if (platform::QueryFileMimeType(path, mimeType) == ERROR_SUCCESS && !mimeType.empty() &&
            platform::QueryDefaultApplication(mimeType, handler) == ERROR_SUCCESS && handler.empty())
            return Fail(info, ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);
    }
    return StartHandler(info, {"xdg-open", AsArgument(path)});
}

BOOL OpenInTextEditor(SHELLEXECUTEINFOW* info)
{
    CString parameters(info->lpParameters ? info->lpParameters : u"");
    parameters.Trim();
    // Strips one pair of quotes, so a quoted path with blanks works. The length check keeps a lone
    // quote from counting as both ends.
    if (parameters.GetLength() >= 2 && parameters[0] == u'"' && parameters[parameters.GetLength() - 1] == u'"')
        parameters = parameters.Mid(1, parameters.GetLength() - 2);
    const std::string path = AbsolutePath(platform::Utf16ToUtf8(parameters.GetString()), info->lpDirectory);
    struct stat st;
    // Must come before StatPath: with no parameters, AbsolutePath returns the base directory
    // itself, which exists and would be opened as if it were the file.
    if (parameters.IsEmpty())
        return Fail(info, ERROR_FILE_NOT_FOUND, SE_ERR_FNF);
    if (DWORD error = StatPath(path, st))
        return Fail(info, error, ShellErrorOf(error));

    std::string editor;
    if (platform::QueryDefaultApplication("text/plain", editor) == ERROR_SUCCESS) {
        std::string entry = platform::FindDesktopEntryFile(editor);
        // Any failure on this way, from a missing desktop entry to gio not starting, falls through
        // to xdg-open below and is not reported.
        if (!entry.empty() && platform::GetProcessLauncher().Start({"gio", "launch", entry, AsArgument(path)}) ==
                                  ERROR_SUCCESS) {
            info->hInstApp = InstanceValue(SE_STARTED);
            return TRUE;
        }
    }
    return StartHandler(info, {"xdg-open", AsArgument(path)});
}

BOOL ShowForChoosing(SHELLEXECUTEINFOW* info)
{
    const std::string path = AbsolutePath(platform::Utf16ToUtf8(info->lpFile), info->lpDirectory);
    struct stat st;
    if (DWORD error = StatPath(path, st))
        return Fail(info, error, ShellErrorOf(error));
    HRESULT hr = ShowItemInFolder(path);
    if (FAILED(hr)) {
        // Takes back the system error that ShowItemInFolder packed into the HRESULT: 2 became
        // 0x80070002, and its low 16 bits are 2 again.
        DWORD error = DWORD(HRESULT_CODE(hr));
        return Fail(info, error, ShellErrorOf(error));
    }
    info->hInstApp = InstanceValue(SE_STARTED);
    return TRUE;
}

} // namespace

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Cleared before the first way out that follows, so a caller that tests hProcess never sees
    // its own leftover value.
    info->hProcess = nullptr;
    if (!info->lpFile || !*info->lpFile)
        return Fail(info, ERROR_FILE_NOT_FOUND, SE_ERR_FNF);
    LPCWSTR verb = info->lpVerb;
    // The whole of lpFile must be "notepad", in either case; a path that merely ends in it goes to
    // OpenDefault.
    if (!verb || !*verb || EqualsAsciiNoCase(verb, "open") || EqualsAsciiNoCase(verb, "explore"))
        return EqualsAsciiNoCase(info->lpFile, "notepad") ? OpenInTextEditor(info) : OpenDefault(info);
    if (EqualsAsciiNoCase(verb, "openas"))
        return ShowForChoosing(info);
    return Fail(info, ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);
}

// The caller owns the list. Existence is checked only now, so the item may be gone by the time the
// list is used. A relative path is taken from the current directory.
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path)
{
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string absolute = AbsolutePath(platform::Utf16ToUtf8(path), nullptr);
    struct stat st;
    if (DWORD error = StatPath(absolute, st)) {
        SetLastError(error);
        return nullptr;
    }
    return new ITEMIDLIST{absolute};
}

// Null is allowed, as delete ignores it.
void ILFree(PIDLIST_ABSOLUTE list) { delete list; }

HRESULT SHOpenFolderAndSelectItems(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY items, DWORD flags)
{
    if (!folder)
        return E_INVALIDARG;
    // Refused before anything is started, so a caller that passes items gets an error and not a
    // partial result.
    if (count != 0 || items || flags != 0)
        return E_NOTIMPL;
    return ShowItemInFolder(folder->path);
}
