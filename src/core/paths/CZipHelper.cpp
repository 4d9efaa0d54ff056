/*
 * Copies files and folder trees from disk into one zip archive through minizip. Open makes the
 * archive and sets the handle the other methods share; while it is null, AddFile and AddPath add
 * nothing and Close returns 0. AddPath calls itself for the children of a folder and hands
 * whatever is not a folder to AddFile, which opens an entry, streams the file through CopyInto and
 * closes the entry before the source may be deleted. Close, also run by the destructor, ends the
 * archive.
 */
#include "core/paths/CZipHelper.h"

#include "core/log/CLogMan.h"
#include "core/text/StringConversions.h"

#include "core/paths/MinizipLibrary.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr size_t kCopyPiece = 16384;
constexpr int kDeflateLevel = 9;
// General-purpose flag 11: the entry's name is UTF-8.
constexpr uLong kUtf8Names = 1u << 11;

void Log(const CString& text, int level, int line)
{
    GetAppLog()->WriteLine(text, level, "SupportZip", line);
}

void LogError(int code, const CString& text, const CString& detail, int line)
{
    GetAppLog()->LogError(HRESULT(code), text, detail, 3, "SupportZip", line);
}

CString Wide(const std::string& text)
{
    return CString(Utf8ToWide(text.c_str()));
}

// Only the last extension counts, in any letter case: "crash.DMP" passes, "log.txt.gz" does not.
bool IsTextOrDump(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".txt" || extension == ".dmp";
}

// The file's last write in local time, as the entry's DOS date (high 16 bits) and time (low).
uLong DosDateTime(time_t modified)
{
    struct tm local {};
    localtime_r(&modified, &local);
    // DOS dates count from 1980, so an earlier year is raised to it; a negative count would spoil
    // the other fields. 2024-03-15 13:45:30 gives the date 44<<9 | 3<<5 | 15 = 22639 and the time
    // 13<<11 | 45<<5 | 15 = 28079, as seconds are kept in steps of two.
    const int year = std::max(local.tm_year + 1900, 1980);
    const uLong date = uLong(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    const uLong time = uLong((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return (date << 16) | time;
}

// The folder "logs\2024\" and the file "/home/x/a.txt" give "logs/2024/a.txt"; trailing separators
// are cut so that no empty part arises.
std::string EntryName(const CString& folderInArchive, const std::filesystem::path& file)
{
    std::string name = WideToUtf8Std(folderInArchive);
    for (char& c : name)
        if (c == '\\')
            c = '/';
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    const std::string fileName = file.filename().string();
    return name.empty() ? fileName : name + "/" + fileName;
}

// Copies the file into the open entry: 0, -1 when reading failed, or the writer's error.
int CopyInto(zipFile archive, const std::filesystem::path& file, const CString& path)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> piece(kCopyPiece);
    for (;;) {
        in.read(piece.data(), std::streamsize(piece.size()));
        const std::streamsize got = in.gcount();
        int result = 0;
        // A short last piece sets both eof and fail, so fail without eof means a failed read or a
        // file that did not open. An empty file passes without a write and becomes an empty entry.
        if (got < std::streamsize(piece.size()) && in.fail() && !in.eof())
            result = -1;
        else if (got > 0)
            result = zipWriteInFileInZip(archive, piece.data(), unsigned(got));
        if (result != 0) {
            LogError(result, CString(u"The file cannot be copied into the archive."), path, __LINE__);
            return result;
        }
        if (got == 0 || in.eof())
            return 0;
    }
}

} // namespace

CZipHelper::~CZipHelper()
{
    Close();
}

bool CZipHelper::Open(const CString& archivePath)
{
    if (m_archive) {
        Log(m_path, 3, __LINE__);
        Log(archivePath, 3, __LINE__);
        return false;
    }
    // The zip library is opened with the first archive; without it no archive is made (logged once).
    if (FAILED(LoadMinizip()))
        return false;
    m_archive = zipOpen64(WideToUtf8Std(archivePath).c_str(), APPEND_STATUS_CREATE);
    m_path = archivePath;
    return m_archive != nullptr;
}

int CZipHelper::Close()
{
    if (!m_archive)
        return 0;
    const int result = zipClose(static_cast<zipFile>(m_archive), nullptr);
    // Cleared whatever zipClose returned, so that a second Close cannot use the freed handle.
    m_archive = nullptr;
    return result;
}

bool CZipHelper::AddFile(const CString& folderInArchive, const CString& path, bool onlyTextAndDumps,
                         bool deleteAfter)
{
    if (!m_archive)
        return false;
    const std::filesystem::path file(WideToUtf8Std(path));
    if (onlyTextAndDumps && !IsTextOrDump(file))
        return false;
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        Log(path, 2, __LINE__);
        return false;
    }
    const std::string entry = EntryName(folderInArchive, file);
    zip_fileinfo info{};
    info.dosDate = DosDateTime(status.st_mtime);
    zipFile archive = static_cast<zipFile>(m_archive);
    // Negative window bits give bare deflate data without a zlib header, as zip entries need. The
    // final 1 asks for zip64 sizes, which must be settled before the data is written, so that a
    // file of 4 GiB or more fits.
    const int opened = zipOpenNewFileInZip4_64(archive, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                               Z_DEFLATED, kDeflateLevel, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                               Z_DEFAULT_STRATEGY, nullptr, 0, 0, kUtf8Names, 1);
    if (opened != 0) {
        LogError(opened, CString(u"The archive entry cannot be made."), Wide(entry), __LINE__);
        return false;
    }
    const int copied = CopyInto(archive, file, path);
    const int closed = zipCloseFileInZip(archive);
    // Both steps must have succeeded before the source is deleted, or its contents could be lost.
    if (copied != 0 || closed != 0)
        return false;
    if (deleteAfter) {
        std::error_code error;
        // remove also returns false for a file already gone, which is no error; a real one is only
        // logged, as the entry is complete.
        if (!std::filesystem::remove(file, error) && error) {
            CString text;
            text.Format(u"The file cannot be deleted: %d %s", error.value(), path.GetString());
            Log(text, 3, __LINE__);
        }
    }
    return true;
}

// With the folder "logs", a path holding a.txt and sub/b.dmp gives "logs/a.txt" and
// "logs/sub/b.dmp" and returns 2. The path's own name does not join the entries, and a walked
// folder is not deleted.
int CZipHelper::AddPath(const CString& folderInArchive, const CString& path, bool onlyTextAndDumps,
                        bool deleteAfter)
{
    if (!m_archive)
        return 0;
    const std::filesystem::path folder(WideToUtf8Std(path));
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, error)))
        return AddFile(folderInArchive, path, onlyTextAndDumps, deleteAfter) ? 1 : 0;
    int count = 0;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& child = entries->path();
        const CString childPath = Wide(child.string());
        if (entries->is_symlink(error) && entries->is_directory(error))
            continue; // a link to a folder could lead out of the tree, or round in a loop
        CString childFolder = folderInArchive;
        if (entries->is_directory(error)) {
            if (!childFolder.IsEmpty())
                childFolder += u"/";
            childFolder += Wide(child.filename().string());
        }
        count += AddPath(childFolder, childPath, onlyTextAndDumps, deleteAfter);
    }
    if (error) {
        CString text;
        text.Format(u"The folder cannot be read to its end: %s", FormatHex32(uint32_t(error.value())).c_str());
        Log(text, 3, __LINE__);
    }
    return count;
}
