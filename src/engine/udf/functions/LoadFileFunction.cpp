#include "engine/udf/functions/LoadFileFunction.h"

#include "platform/base/Environment.h"
#include "platform/files/KnownFolders.h"
#include "core/log/ProductInfo.h"
#include "core/text/StringConversions.h"

#include <algorithm>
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
    if (ExpandEnvironmentStringsW(text.GetString(), expanded.data(), needed) != needed)
        return text;
    return CString(expanded.c_str());
}

bool HasParentReference(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size()) {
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
    return path[folder.size()] == '/';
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

std::vector<std::string> GetLoadFileFolders()
{
    const std::string own = std::string("/") + WideToUtf8(product::kCompany).GetString() + "/" +
                            WideToUtf8(product::kName).GetString();
    return {platform::GetMachineDataFolder() + own, platform::GetUserDataHome() + own};
}

std::string ResolveLoadFilePath(const std::string& expandedPath)
{
    if (expandedPath.empty() || expandedPath[0] != '/' || HasParentReference(expandedPath))
        return std::string();
    const std::string real = RealPathOf(expandedPath);
    if (real.empty())
        return std::string();
    for (const std::string& folder : GetLoadFileFolders())
        if (IsInsideFolder(real, RealPathOf(folder)))
            return real;
    return std::string();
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
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        WriteFileToBlob(fd, size_t(info.st_size), blob);
    ::close(fd);
}

} // namespace udf
