#include "dbtools/BackupWorkFolder.h"

#include "core/log/CLogMan.h"
#include "core/log/ProductInfo.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ProgramFolders.h"
#include "core/text/StringConversions.h"
#include "platform/base/SystemInfo.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderChangeWatch.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr const char* kLockName = "running";

// This process's sub-folder and the descriptor that holds its lock (-1: none).
std::mutex g_lock;
CString g_folder;
int g_lockFd = -1;

} // namespace

CString GetBackupWorkRoot()
{
    CString path = GetTempFolder(CString());
    if (path.IsEmpty())
        return CString();
    CString name = product::kName;
    WCHAR user[UNLEN + 1] = {};
    DWORD size = UNLEN + 1;
    if (GetUserNameW(user, &size)) {
        name += u'-';
        name += user;
    }
    name += u"-backup";
    if (!AppendPath(path, name) || !CreatePrivateFolder(path)) {
        QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), u"The backup's private folder " + path);
        return CString();
    }
    return path;
}

CString GetBackupWorkFolder()
{
    const std::lock_guard<std::mutex> hold(g_lock);
    if (!g_folder.IsEmpty())
        return g_folder;
    CString path = GetBackupWorkRoot();
    if (path.IsEmpty())
        return CString();
    CString own;
    own.Format(u"%d", int(::getpid()));
    if (!AppendPath(path, own) || !CreatePrivateFolder(path)) {
        QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), path);
        return CString();
    }
    // Held open, and locked, until the backup ends or the process does: the sign that the folder is in use.
    const std::string lockFile = WideToUtf8Std(path) + "/" + kLockName;
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        QLOG_ERROR(HRESULT(errno), Utf8ToWide(lockFile.c_str()));
        if (fd >= 0)
            ::close(fd);
        return CString();
    }
    g_folder = path;
    g_lockFd = fd;
    return g_folder;
}

void ReleaseBackupWorkFolder()
{
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g_folder.IsEmpty())
        return;
    std::error_code error;
    std::filesystem::remove_all(WideToUtf8Std(g_folder), error);
    if (error)
        QLOG_ERROR(HRESULT(error.value()), g_folder);
    ::close(g_lockFd);
    g_lockFd = -1;
    // The shared folder goes too when no other process's backup is in it (rmdir removes only an empty one).
    const int slash = g_folder.ReverseFind(u'/');
    if (slash > 0)
        ::rmdir(WideToUtf8Std(g_folder.Left(slash)).c_str());
    g_folder.Empty();
}

CString CreateBackupWorkFile()
{
    const CString folder = GetBackupWorkFolder();
    if (folder.IsEmpty())
        return CString();
    WCHAR name[kSpecialFolderBuffer] = {};
    if (GetTempFileNameW(folder, product::kAbbreviation, 0, name) == 0) {
        QLOG_ERROR(HRESULT(GetLastError()), folder);
        return CString();
    }
    return CString(name);
}

int RemoveDeadBackupWork()
{
    const CString shared = GetBackupWorkRoot();
    if (shared.IsEmpty())
        return 0;
    // This process's own folder is released at the end of each backup; one that is there is in use.
    const std::string own = std::to_string(::getpid());
    int removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(WideToUtf8Std(shared), error)) {
        const std::string name = entry.path().filename().string();
        if (name == own || !entry.is_directory(error) || entry.is_symlink(error))
            continue;
        // Whose lock can be taken, nobody holds: its process has ended (the system let go of the lock).
        const std::string lockFile = entry.path().string() + "/" + kLockName;
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        if (fd >= 0)
            ::close(fd);
        std::filesystem::remove_all(entry.path(), error);
        if (error) {
            QLOG_ERROR(HRESULT(error.value()), Utf8ToWide(entry.path().string().c_str()));
            continue;
        }
        QLOG_LINE(u"Removed what an ended backup left: " + Utf8ToWide(entry.path().string().c_str()), 1);
        ++removed;
    }
    return removed;
}
