#include "support/db/DatabaseCache.h"

#include "support/db/DatabaseProperties.h"

#include "core/text/StringConversions.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace dbtest {

namespace {

namespace fs = std::filesystem;

// The folder holding these helpers: its digest is part of every maker's.
constexpr char kHelperFolder[] = "tests/support/db";

struct MadeFolderDigest {
    const char* folder;
    const char* digest;
};

constexpr MadeFolderDigest kFolderDigests[] = {
#include "MakerSourceDigests.inc"
};

// Holds an exclusive lock on a file for its lifetime; the system lifts it when the process ends.
class FileLock {
public:
    explicit FileLock(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Files (and their locks) of the same kind under other keys are of no further use. A file still
// being made (".new") belongs to a process at work and stays.
void RemoveOtherKeys(const std::string& kind, const fs::path& kept)
{
    const std::string keptName = kept.filename().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(QRVN_DB_TEST_CACHE_DIR, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kind + "-", 0) == 0 && name.rfind(keptName, 0) != 0 &&
            (EndsWith(name, ".fdb") || EndsWith(name, ".fdb.lock")))
            fs::remove(entry.path(), ec);
    }
}

std::string MakeCached(const std::string& kind, const fs::path& path, const DatabaseMaker& make)
{
    std::error_code ec;
    fs::create_directories(QRVN_DB_TEST_CACHE_DIR, ec);
    const FileLock lock(path.string() + ".lock");
    if (fs::exists(path))
        return std::string();
    const std::string made = path.string() + "." + std::to_string(::getpid()) + ".new";
    fs::remove(made, ec);
    std::string error = make(made);
    if (error.empty())
        error = WriteWithoutWaitingForTheDisk(made);
    if (error.empty()) {
        fs::rename(made, path, ec);
        if (ec)
            error = "cannot rename " + made + ": " + ec.message();
    }
    if (!error.empty()) {
        fs::remove(made, ec);
        return error;
    }
    RemoveOtherKeys(kind, path);
    return std::string();
}

// The digested folder that holds the file, or null. The compiler names a file relative to the source
// tree, or to the build folder ("../tests/..."), or in full: the folder is matched as the end of the path.
const MadeFolderDigest* FolderOf(const std::string& file)
{
    const std::string folder = fs::path(file).parent_path().lexically_normal().generic_string();
    for (const MadeFolderDigest& made : kFolderDigests) {
        const std::string name = made.folder;
        if (folder == name || EndsWith(folder, "/" + name))
            return &made;
    }
    return nullptr;
}

} // namespace

std::string FolderDigest(const std::string& folder)
{
    for (const MadeFolderDigest& made : kFolderDigests)
        if (folder == made.folder)
            return made.digest;
    return std::string();
}

std::string MakerDigest(const std::string& callerFile)
{
    const MadeFolderDigest* folder = FolderOf(callerFile);
    if (folder == nullptr)
        return std::string();
    const std::string own = folder->digest;
    if (std::string(folder->folder) == kHelperFolder)
        return own.substr(0, 16);
    const std::string both = FolderDigest(kHelperFolder) + "\n" + own;
    return std::string(CalcSha256Hex(both.c_str()).GetString()).substr(0, 16);
}

std::string CachedDatabase(const std::string& kind, const std::string& key, const DatabaseMaker& make,
                           const char* callerFile)
{
    const std::string maker = MakerDigest(callerFile);
    if (maker.empty()) {
        ADD_FAILURE() << "the cached database " << kind << " is made by " << callerFile
                      << ", whose folder the build does not digest (tests/support/db/CMakeLists.txt)";
        return std::string();
    }
    // "-async": the files are made with forced writes off; files made before that are made again.
    const fs::path path = fs::path(QRVN_DB_TEST_CACHE_DIR) / (kind + "-" + key + "-m" + maker + "-async.fdb");
    // A maker that failed once in this process fails again: its tests fail at once. A maker may start
    // from another cached database (an old schema from a created one), so the lock may be taken again.
    static std::recursive_mutex mutex;
    static std::map<std::string, std::string> failures;
    const std::lock_guard<std::recursive_mutex> guard(mutex);
    std::string& error = failures[path.string()];
    if (error.empty() && !fs::exists(path))
        error = MakeCached(kind, path, make);
    if (!error.empty()) {
        ADD_FAILURE() << "the cached database " << path.string() << " could not be made: " << error;
        return std::string();
    }
    return path.string();
}

void CopyCachedDatabase(const std::string& cached, const std::string& path)
{
    std::error_code ec;
    if (cached.empty() || !fs::copy_file(cached, path, fs::copy_options::overwrite_existing, ec))
        ADD_FAILURE() << "cannot copy " << cached << " to " << path << ": " << ec.message();
}

} // namespace dbtest
