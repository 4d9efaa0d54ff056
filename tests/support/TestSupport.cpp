#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace testsupport {

namespace {

// Where the test folders go: the folder the build names (QRVN_TEST_TMPDIR) unless TMPDIR says otherwise,
// as it does while a test points the program's temporary folder at a folder of its own.
std::filesystem::path TempRoot()
{
    const char* configured = QRVN_TEST_TMPDIR;
    if (std::getenv("TMPDIR") == nullptr && configured[0] != '\0')
        return configured;
    return std::filesystem::temp_directory_path();
}

} // namespace

TempDir::TempDir()
{
    std::string pattern = (TempRoot() / "qrvn-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    m_path = made ? made : pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

ScopedEnv::ScopedEnv(const std::string& name, const std::optional<std::string>& value) : m_name(name)
{
    if (const char* old = std::getenv(name.c_str()))
        m_old = old;
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

TempHome::TempHome()
    : m_home("HOME", m_dir.Path()), m_config("XDG_CONFIG_HOME", m_dir.File(".config")),
      m_data("XDG_DATA_HOME", m_dir.File(".local/share")), m_cache("XDG_CACHE_HOME", m_dir.File(".cache")),
      m_state("XDG_STATE_HOME", m_dir.File(".local/state")), m_runtime("XDG_RUNTIME_DIR", m_dir.File("run")),
      m_machineConfig("QRVN_MACHINE_CONFIG_DIR", m_dir.File("machine/etc")),
      m_machineData("QRVN_MACHINE_DATA_DIR", m_dir.File("machine/var")), m_temp("TMPDIR", m_dir.File("tmp"))
{
    // The system makes the runtime folder before the user's first program runs, private to the user.
    ::mkdir(m_dir.File("run").c_str(), 0700);
    // A temporary folder of the account's own: what the program keeps there per user (the opened copies of
    // attachments, a backup's working files) would otherwise be shared with every other test running at
    // the same time, whose copy of the same file name would take another name.
    ::mkdir(m_dir.File("tmp").c_str(), 0700);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace testsupport
