/*
 * Deletes a list of paths, either into the user's trash or for good. SHFileOperationW makes each
 * path absolute and normal, checks that it exists, and passes it to MoveToTrash or DeleteForGood,
 * stopping at the first error. A trash move first reserves a name by creating its info file, then
 * fills that file, and moves the data last. When a step before the data has arrived fails, the
 * info file is removed again.
 */
#include "platform/files/ShellFileOperation.h"

#include "platform/base/CStringT.h"
#include "platform/dates/Clock.h"
#include "platform/files/KnownFolders.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Percent-encodes a path for the Path= line of a .trashinfo file (the separators stay).
std::string EncodePath(const std::string& path)
{
    std::string out;
    // The byte must be unsigned, since isalnum is undefined for negative values. Each byte is
    // encoded by itself: "a b" gives "a%20b", and a two-byte UTF-8 letter gives two escapes.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Local time, with each field padded by zeros, so hour 9 is written as "09".
std::string DeletionDate()
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    return text;
}

// Reserves a name in the trash by creating its info file exclusively; returns the name or "".
std::string ReserveTrashName(const std::string& trash, const std::string& base, int& infoFd, DWORD& error)
{
    // Tries "a.txt", then "a.txt.2", "a.txt.3" and so on. The lstat skips names whose data lies in
    // the trash without an info file, and sees dangling links too. O_EXCL lets just one process
    // win a name. On success the caller must close infoFd.
    for (int n = 1; n < 100000; ++n) {
        std::string name = n == 1 ? base : base + "." + std::to_string(n);
        struct stat st {};
        if (::lstat((trash + "/files/" + name).c_str(), &st) == 0)
            continue;
        infoFd = ::open((trash + "/info/" + name + ".trashinfo").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (infoFd >= 0)
            return name;
        if (errno != EEXIST) {
            error = Win32ErrorFromErrno(errno);
            return std::string();
        }
    }
    error = ERROR_FILE_EXISTS;
    return std::string();
}

DWORD MoveToTrash(const std::string& path)
{
    std::string trash = platform::GetUserDataHome() + "/Trash";
    for (const char* sub : {"/files", "/info"})
        if (DWORD error = platform::CreateFolderChain(trash + sub, 0700))
            return error;
    // Needs a path without a trailing slash, for which filename() would be empty; SHFileOperationW
    // strips it.
    std::string base = fs::path(path).filename().string();
    int infoFd = -1;
    DWORD error = ERROR_SUCCESS;
    std::string name = ReserveTrashName(trash, base, infoFd, error);
    if (name.empty())
        return error;
    std::string info = "[Trash Info]\nPath=" + EncodePath(path) + "\nDeletionDate=" + DeletionDate() + "\n";
    // A short write counts as failure, because a cut info file could not tell where to restore the
    // item.
    bool written = ::write(infoFd, info.data(), info.size()) == ssize_t(info.size());
    ::close(infoFd);
    std::string infoPath = trash + "/info/" + name + ".trashinfo";
    std::string target = trash + "/files/" + name;
    if (!written) {
        ::unlink(infoPath.c_str());
        return ERROR_WRITE_FAULT;
    }
    // Within one file system this moves a file or a whole folder without copying. Rename can
    // replace an existing target, which is why the name was reserved first.
    if (::rename(path.c_str(), target.c_str()) == 0)
        return ERROR_SUCCESS;
    if (errno == EXDEV) {
        // Another file system: copy into the trash, then remove the original.
        std::error_code ec;
        // Links are copied as links, so the trash gets the link and not the data it points to.
        fs::copy(path, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) {
            // A second error object keeps the cause of the failed copy in ec for the return value.
            std::error_code ignored;
            fs::remove_all(target, ignored);
            ::unlink(infoPath.c_str());
            return Win32ErrorFromErrno(ec.value());
        }
        // Once the original is (even partly) removed, the copy in the trash is the only whole one
        // left: a failure here keeps it there, ready to be restored.
        fs::remove_all(path, ec);
        return ec ? Win32ErrorFromErrno(ec.value()) : ERROR_SUCCESS;
    }
    // Read errno before the unlink, which may overwrite it.
    error = Win32ErrorFromErrno(errno);
    ::unlink(infoPath.c_str());
    return error;
}

DWORD DeleteForGood(const std::string& path)
{
    std::error_code ec;
    // Removes folders with their content, and a link without its target. Entries removed before an
    // error stay removed.
    fs::remove_all(path, ec);
    return ec ? Win32ErrorFromErrno(ec.value()) : ERROR_SUCCESS;
}

} // namespace

int SHFileOperationW(SHFILEOPSTRUCTW* operation)
{
    if (!operation || !operation->pFrom)
        return int(ERROR_INVALID_PARAMETER);
    operation->fAnyOperationsAborted = FALSE;
    if (operation->wFunc != FO_DELETE)
        return int(ERROR_NOT_SUPPORTED);
    // Each step skips one path and its NUL, so "a\0b\0\0" gives "a" and "b" and stops at the empty
    // entry.
    for (LPCWSTR entry = operation->pFrom; *entry; entry += std::char_traits<char16_t>::length(entry) + 1) {
        std::string path = platform::Utf16ToUtf8(entry);
        std::error_code ec;
        fs::path absolute = fs::absolute(path, ec);
        if (ec)
            return int(Win32ErrorFromErrno(ec.value()));
        // Works on the text alone: "/a/./b/../c" becomes "/a/c", and a link at the end is not
        // resolved.
        path = absolute.lexically_normal().string();
        // With a slash at the end, lstat would follow a link to a folder. The size test keeps the
        // root as "/".
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        struct stat st {};
        // This check is what reports a missing path, since remove_all treats one as success.
        if (::lstat(path.c_str(), &st) != 0)
            return int(Win32ErrorFromErrno(errno));
        DWORD error = (operation->fFlags & FOF_ALLOWUNDO) ? MoveToTrash(path) : DeleteForGood(path);
        if (error)
            return int(error);
    }
    return 0;
}
