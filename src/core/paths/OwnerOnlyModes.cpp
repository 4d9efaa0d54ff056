#include "core/paths/OwnerOnlyModes.h"

#include "core/log/CLogMan.h"
#include "core/paths/ProgramFolders.h"
#include "core/text/StringConversions.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of a path ("" for a bare name).
CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind(u'/');
    return slash > 0 ? path.Left(slash) : CString();
}

CString WithoutTrailingSlash(CString path)
{
    while (path.GetLength() > 1 && path[path.GetLength() - 1] == u'/')
        path.Truncate(path.GetLength() - 1);
    return path;
}

} // namespace

bool MakeOwnerOnly(const CString& path)
{
    if (path.IsEmpty())
        return false;
    const std::string native = WideToUtf8Std(path);
    struct stat st {};
    if (::lstat(native.c_str(), &st) != 0 || st.st_uid != ::geteuid())
        return false;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return false;
    if ((st.st_mode & 077) == 0)
        return false;
    // The owner keeps what he has; the group and others lose everything.
    const mode_t wanted = st.st_mode & 0700;
    CString line;
    line.Format(u"Mode %03o of %s made %03o", unsigned(st.st_mode & 0777), path.GetString(), unsigned(wanted));
    if (::chmod(native.c_str(), wanted) != 0) {
        QLOG_ERROR(HRESULT(errno), line);
        return false;
    }
    QLOG_LINE(line, 1);
    return true;
}

void CheckPrivateFileModes(const CString& databasePath, const CString& logPath)
{
    const CString dataFolder = WithoutTrailingSlash(GetDefaultDataFolder());
    MakeOwnerOnly(dataFolder);
    // A server's database ("host:path") is the server's; a local one is this user's file.
    if (!databasePath.IsEmpty() && databasePath[0] == u'/') {
        MakeOwnerOnly(databasePath);
        if (FolderOf(databasePath) == dataFolder)
            MakeOwnerOnly(FolderOf(databasePath));
    }
    if (!logPath.IsEmpty()) {
        MakeOwnerOnly(logPath);
        // A machine-wide logs folder an administrator opened to every user holds their logs too: only the
        // user's own (below his home) is closed.
        const char* home = std::getenv("HOME");
        const CString folder = FolderOf(logPath);
        if (home && *home && folder.Find(Utf8ToWide(home) + u"/") == 0)
            MakeOwnerOnly(folder);
    }
}
