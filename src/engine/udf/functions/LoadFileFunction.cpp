/*
 * Copies one file into a blob, deciding first on the path and then on the opened file.
 * LoadFileIntoBlob decodes the caller's text, ExpandLoadFilePath makes it a slash-separated path,
 * and ResolveLoadFilePath answers the real path or an empty string, which ends the call. The
 * opened file must then pass a check of its type and first bytes before WriteFileToBlob sends its
 * content. Refusals return without reporting an error.
 */
#include "engine/udf/functions/LoadFileFunction.h"

#include "platform/base/Environment.h"
#include "platform/files/KnownFolders.h"
#include "core/log/ProductInfo.h"
#include "core/text/StringConversions.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace udf {

namespace {

constexpr char16_t kAllUsersProfile[] = u"%ALLUSERSPROFILE%";

CString ReplaceAllUsersProfile(const CString& path)
{
    const CString folder(platform::GetMachineDataFolder().c_str());
    const int nameLength = int(std::char_traits<char16_t>::length(kAllUsersProfile));
    CString result;
    int at = 0;
    // The search resumes behind the name just replaced, so the inserted folder text is not
    // searched itself. For "%AllUsersProfile%\a" the name is found at 0 and the rest is taken from
    // 17.
    for (;;) {
        int found = -1;
        for (int i = at; i + nameLength <= path.GetLength(); ++i)
            if (path.Mid(i, nameLength).CompareNoCase(kAllUsersProfile) == 0) {
                found = i;
                break;
            }
        if (found < 0)
            break;
        result += path.Mid(at, found - at);
        result += folder;
        at = found + nameLength;
    }
    result += path.Mid(at);
    return result;
}

CString ExpandEnvironment(const CString& text)
{
    const DWORD needed = ExpandEnvironmentStringsW(text.GetString(), nullptr, 0);
    if (needed == 0)
        return text;
    std::u16string expanded(needed, u'\0');
    // The size includes the closing zero. A second call that answers another size, as when the
    // environment changed in between, leaves the text unexpanded.
    if (ExpandEnvironmentStringsW(text.GetString(), expanded.data(), needed) != needed)
        return text;
    return CString(expanded.c_str());
}

bool HasParentReference(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size()) {
        // Only a whole part counts: "/a/../b" matches, "/a..b" does not. The last part ends at the
        // path's end, and the next start then lies past it, which ends the loop.
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string RealPathOf(const std::string& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return std::string();
    return resolved;
}

bool IsInsideFolder(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // A slash must follow, or with the folder "/data/x" the path "/data/xy/f" would pass too.
    return path[folder.size()] == '/';
}

// Reads the first bytes and goes back to the start; a file that cannot be read counts as a database.
bool StartsWithDatabaseHeader(int fd)
{
    unsigned char head[32];
    // pread leaves the file offset at 0, so the later copy still begins with the first byte.
    const ssize_t count = ::pread(fd, head, sizeof head, 0);
    return count < 0 || IsDatabaseFileHeader(head, size_t(count));
}

void WriteFileToBlob(int fd, size_t length, BLOBCALLBACK blob)
{
    const size_t bufferSize = std::min(length, kLoadFileSegment);
    if (bufferSize == 0)
        return;
    std::unique_ptr<ISC_UCHAR[]> buffer(new (std::nothrow) ISC_UCHAR[bufferSize]);
    if (!buffer)
        return;
    size_t done = 0;
    // With 70000 bytes and full reads the segments are 32769, 32769 and 4462 bytes. A file that
    // grows meanwhile is cut at the given length; one that shrinks ends the loop at a read of 0.
    while (done < length) {
        const ssize_t count = ::read(fd, buffer.get(), std::min(bufferSize, length - done));
        if (count <= 0)
            break;
        blob->blob_put_segment(blob->blob_handle, buffer.get(), ISC_USHORT(count));
        done += size_t(count);
    }
}

} // namespace

std::string ExpandLoadFilePath(const CString& path)
{
    CString expanded = ExpandEnvironment(ReplaceAllUsersProfile(path));
    expanded.Replace(u'\\', u'/');
    return std::string(WideToUtf8(expanded.GetString()).GetString());
}

std::string GetLoadFileFolder()
{
    return platform::GetMachineDataFolder() + "/" + WideToUtf8(product::kCompany).GetString() + "/" +
           WideToUtf8(product::kName).GetString();
}

bool IsDatabaseFileName(const std::string& path)
{
    // The engine's databases, their delta files and the program's backups and protected copies.
    static const char* const extensions[] = {".fdb", ".gdb", ".fbk", ".gbk", ".nbk", ".fde", ".delta"};
    // Looking for the last dot or slash keeps a dot in a folder name from counting:
    // "/x.fdb/readme" stops at the slash and has no extension.
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return false;
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return std::find(std::begin(extensions), std::end(extensions), extension) != std::end(extensions);
}

bool IsDatabaseFileHeader(const unsigned char* bytes, size_t count)
{
    // A database begins with its header page: page type 1, and at offset 18 the on-disk structure's
    // version with the engine's own flag 0x8000. A backup of the engine's backup utility begins with its
    // header record (0) and the backup-format attribute (2) of four bytes.
    const bool databaseHeader = count >= 20 && bytes[0] == 1 && (bytes[19] & 0x80) != 0;
    const bool backupHeader = count >= 3 && bytes[0] == 0 && bytes[1] == 2 && bytes[2] == 4;
    return databaseHeader || backupHeader;
}

std::string ResolveLoadFilePath(const std::string& expandedPath)
{
    if (expandedPath.empty() || expandedPath[0] != '/' || HasParentReference(expandedPath) ||
        IsDatabaseFileName(expandedPath))
        return std::string();
    // The name is tested again because a link with another name can lead to a database. The folder
    // is resolved as well, so both paths are compared in the same form; a folder that does not
    // exist resolves to an empty string and is refused.
    const std::string real = RealPathOf(expandedPath);
    if (real.empty() || IsDatabaseFileName(real) || !IsInsideFolder(real, RealPathOf(GetLoadFileFolder())))
        return std::string();
    return real;
}

void LoadFileIntoBlob(const char* path, BLOBCALLBACK blob)
{
    if (path == nullptr || blob == nullptr || blob->blob_put_segment == nullptr)
        return;
    const CString text = Utf8ToWide(std::string(path, strnlen(path, kLoadFilePathBuffer)).c_str());
    const std::string real = ResolveLoadFilePath(ExpandLoadFilePath(text));
    if (real.empty())
        return;
    // The resolved path is opened without following a link that may have been put in its place.
    const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat info;
    // These tests use the descriptor, so they judge the same file that is copied. Opening without
    // blocking lets a pipe get this far, where it fails the regular-file test.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && !StartsWithDatabaseHeader(fd))
        WriteFileToBlob(fd, size_t(info.st_size), blob);
    ::close(fd);
}

} // namespace udf
