#include "support/db/DatabaseCache.h"

#include "support/db/DatabaseProperties.h"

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

} // namespace

std::string CachedDatabase(const std::string& kind, const std::string& key, const DatabaseMaker& make)
{
    // "-async": the files are made with forced writes off; files made before that are made again.
    const fs::path path = fs::path(QRVN_DB_TEST_CACHE_DIR) / (kind + "-" + key + "-async.fdb");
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
