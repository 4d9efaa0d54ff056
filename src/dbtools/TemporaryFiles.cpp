/*
 * Provides the file steps that surround work on temporary database files. SwapFileIntoPlace moves
 * the old file aside before the new one comes in, and uses the kept file to undo a failed second
 * move. SyncToDisk flushes a file and then its folder. Failures come back as platform error
 * numbers, except in DeleteFileIfPresent, which only logs them.
 */
#include "dbtools/TemporaryFiles.h"

#include "core/crypto/CryptoHelpers.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/text/StringConversions.h"
#include "platform/files/FileMove.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

void DeleteFileIfPresent(const CString& path)
{
    // Testing for the file first keeps an absent one from being logged as a failure.
    if (!path.IsEmpty() && FileExists(path) && !DeleteFileW(path))
        QLOG_ERROR(HRESULT(GetLastError()), u"The file could not be deleted: " + path);
}

CString MakeSiblingFileName(const CString& path)
{
    CString name = path;
    const int last = name.GetLength() - 1;
    if (last >= 0)
        name.SetAt(last, (name[last] >= u'0' && name[last] <= u'9') ? u'a' : u'0');
    return name;
}

bool CopyDatabaseFile(const CString& from, const CString& to, DWORD& error)
{
    // With an error code passed in, the copy reports failure through it instead of throwing.
    std::error_code failure;
    std::filesystem::copy_file(std::string(WideToUtf8(from.GetString()).GetString()),
                               std::string(WideToUtf8(to.GetString()).GetString()),
                               std::filesystem::copy_options::overwrite_existing, failure);
    error = DWORD(failure.value());
    return !failure;
}

void WipeText(CString& text)
{
    if (!text.IsEmpty())
        SecureWipe(text.GetBuffer(), size_t(text.GetLength()) * sizeof(char16_t));
    text.Empty();
}

namespace {

bool MoveLogged(const CString& from, const CString& to, DWORD flags, DWORD& error)
{
    if (MoveFileExW(from, to, flags))
        return true;
    error = GetLastError();
    QLOG_ERROR(HRESULT(error), u"Failed to move file " + from + u" to " + to);
    return false;
}

} // namespace

DWORD SwapFileIntoPlace(const CString& newFile, const CString& path, const CString& keptPath)
{
    DWORD error = 0;
    const bool hadFile = FileExists(path);
    if (hadFile && !MoveLogged(path, keptPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED, error))
        return error;
    if (MoveLogged(newFile, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED, error))
        return 0;
    // The restore has its own error variable, so the caller still gets the number of the move that
    // failed first.
    DWORD restoreError = 0;
    if (hadFile)
        MoveLogged(keptPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED, restoreError);
    return error;
}

HRESULT SyncToDisk(const CString& path)
{
    const std::string file = WideToUtf8Std(path);
    // "/data/a.fdb" gives "/data/". A name without a slash gives an empty folder, because npos + 1
    // wraps to 0, and "." is used instead.
    std::string folder = file.substr(0, file.find_last_of('/') + 1);
    if (folder.empty())
        folder = ".";
    for (const std::string& name : {file, folder}) {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            // Saved before close, which may change errno.
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            return QLOG_ERROR(HRESULT(error), Utf8ToWide(name.c_str()));
        }
        ::close(fd);
    }
    return 0;
}
