#include "support/db/PrivateServer.h"

#include "core/text/StringConversions.h"
#include "db/ConnectionStrings.h"
#include "support/db/DatabaseCache.h"
#include "support/db/DbQueries.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace dbtest {

int FreeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

namespace {

constexpr const char* kServerBinary = "/usr/sbin/firebird";

bool Accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

// Starts a program with exactly the given environment, its output into a file; the process id or -1.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& outputFile)
{
    std::vector<char*> argv, envp;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The Firebird server and tools are not built by us. They get the module preloaded that answers the
// engine's search for ICU at once, as the test programs do in their own process: the search otherwise
// costs each server and tool start some 470 failed library loads. In a sanitized build the sanitizer
// runtime, which our engine modules need once the engine loads them, comes first, with the test's own
// sanitizer options. Leaks are not looked for there: the engine's are not ours, and nobody reads the
// exit status of the processes.
std::vector<std::string> EngineProcessEnvironment(std::vector<std::string> environment)
{
    const std::string runtime = QRVN_TEST_SANITIZER_PRELOAD;
    const std::string engineLoads = QRVN_TEST_ENGINE_LIBRARY_PRELOAD;
    if (runtime.empty()) {
        environment.push_back("LD_PRELOAD=" + engineLoads);
        return environment;
    }
    environment.push_back("LD_PRELOAD=" + runtime + ":" + engineLoads);
    for (const std::string name : {"UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (const char* value = ::getenv(name.c_str()))
            environment.push_back(name + "=" + value);
    }
    const char* asanOptions = ::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asanOptions ? asanOptions : "") + ":detect_leaks=0");
    return environment;
}

// The users of every server's security database, as the command-line tool makes them.
constexpr const char* kSecurityUsers = "CREATE USER SYSDBA PASSWORD 'masterkey' USING PLUGIN Srp;\n";

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

bool PrivateServer::Installed() { return Exists(kServerBinary); }

PrivateServer::PrivateServer(const std::string& cryptPluginConfig, const std::string& extraConfig)
{
    if (!Installed()) {
        m_failure = "the Firebird server (/usr/sbin/firebird, package firebird3.0-server) is not installed";
        return;
    }
    if (!Prepare(cryptPluginConfig, extraConfig))
        return;
    StartServer();
}

PrivateServer::~PrivateServer()
{
    if (m_pid <= 0)
        return;
    // A server stops within half a second of being asked; now and then one of them (seen with the key
    // configured on the server's side) waits out a shutdown timeout of its own instead. Its folder goes
    // with it and what the test wrote is committed, so after three seconds it is stopped outright, and
    // said so, that the pattern stays visible.
    ::kill(m_pid, SIGTERM);
    for (int i = 0; i < 60; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "the private server on port %d did not stop within 3 s of SIGTERM: killed\n", m_port);
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}

bool PrivateServer::Prepare(const std::string& cryptPluginConfig, const std::string& extraConfig)
{
    const std::string root = m_dir.Path();
    const std::string systemRoot = QRVN_FIREBIRD_SYSTEM_ROOT_DIR;
    for (const std::string entry : {"plugins", "intl", "lib", "firebird.msg"}) {
        const std::string target = systemRoot + "/" + entry;
        if (::symlink(target.c_str(), m_dir.File(entry).c_str()) != 0) {
            m_failure = "cannot link " + entry;
            return false;
        }
    }
    ::mkdir(m_dir.File("lock").c_str(), 0700);
    ::mkdir(m_dir.File("tmp").c_str(), 0700);
    m_port = FreeLoopbackPort();
    std::string firebirdConf = "RemoteServicePort = ";
    firebirdConf += std::to_string(m_port);
    firebirdConf += "\nRemoteBindAddress = 127.0.0.1\nServerMode = Super\nSecurityDatabase = ";
    firebirdConf += m_dir.File("security3.fdb");
    firebirdConf += "\nUdfAccess = Restrict " QRVN_TEST_UDF_FOLDER "\nKeyHolderPlugin = " QRVN_TEST_KEY_HOLDER "\n";
    // Writers that meet in a deadlock learn of it after a second rather than the default ten: tests of
    // many writers stay short, and what each writer sees is the same.
    firebirdConf += "DeadlockTimeout = 1\n";
    firebirdConf += extraConfig;
    testsupport::WriteFileBytes(m_dir.File("firebird.conf"), firebirdConf);
    std::string pluginsConf = "Plugin = VLCRYPTENGINE {\n"
                              "\tModule = " QRVN_TEST_CRYPT_PLUGIN "\n"
                              "\tRegisterName = VLCryptEngine\n"
                              "\tConfig = VLCryptEngine_config\n"
                              "}\n"
                              "Plugin = " QRVN_TEST_KEY_HOLDER " {\n"
                              "\tModule = " QRVN_TEST_CRYPT_PLUGIN "\n"
                              "}\n"
                              "Config = VLCryptEngine_config {\n\t";
    pluginsConf += cryptPluginConfig;
    pluginsConf += "\n}\n";
    testsupport::WriteFileBytes(m_dir.File("plugins.conf"), pluginsConf);
    // The security database, SYSDBA's password in it, is the same for every server: it is made once
    // (DatabaseCache.h) and copied.
    std::string made;
    const std::string key = std::string(CalcSha256Hex(kSecurityUsers).GetString()).substr(0, 12);
    const std::string cached = CachedDatabase("security", key, [&](const std::string& path) {
        made = MakeSecurityDatabase();
        std::error_code ec;
        if (made.empty() && !std::filesystem::copy_file(m_dir.File("security3.fdb"), path, ec))
            made = "cannot copy the security database: " + ec.message();
        return made;
    });
    if (cached.empty()) {
        m_failure = "the security database was not made: " + made;
        return false;
    }
    std::error_code ec;
    std::filesystem::copy_file(cached, m_dir.File("security3.fdb"), std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        m_failure = "cannot copy the security database: " + ec.message();
        return false;
    }
    return true;
}

std::string PrivateServer::MakeSecurityDatabase()
{
    // Made embedded by the command-line tool under this root, which then is its own security database,
    // so SYSDBA gets a password the server checks.
    const std::string root = m_dir.Path();
    testsupport::WriteFileBytes(m_dir.File("security.sql"),
                                "CREATE DATABASE '" + m_dir.File("security3.fdb") + "' USER 'SYSDBA';\n" +
                                    kSecurityUsers + "COMMIT;\nEXIT;\n");
    const std::vector<std::string> environment =
        EngineProcessEnvironment({"FIREBIRD=" + root, "FIREBIRD_LOCK=" + m_dir.File("lock"),
                                  "FIREBIRD_TMP=" + m_dir.File("tmp"), "ISC_USER=SYSDBA", "PATH=/usr/bin:/bin"});
    const pid_t tool = Spawn({"/usr/bin/isql-fb", "-q", "-i", m_dir.File("security.sql")}, environment,
                             m_dir.File("setup.log"));
    int status = 0;
    if (tool <= 0 || ::waitpid(tool, &status, 0) != tool || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !Exists(m_dir.File("security3.fdb")))
        return "isql-fb failed: " + testsupport::ReadFileBytes(m_dir.File("setup.log"));
    return std::string();
}

bool PrivateServer::KillAndRestart()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    return StartServer();
}

bool PrivateServer::StartServer()
{
    std::vector<std::string> environment =
        EngineProcessEnvironment({"FIREBIRD=" + m_dir.Path(), "FIREBIRD_LOCK=" + m_dir.File("lock"),
                                  "FIREBIRD_TMP=" + m_dir.File("tmp"), "PATH=/usr/bin:/bin"});
    // The server shares the test's machine-wide data folder, where the function library reads files.
    if (const char* machineData = ::getenv("QRVN_MACHINE_DATA_DIR"))
        environment.push_back(std::string("QRVN_MACHINE_DATA_DIR=") + machineData);
    const pid_t pid = Spawn({kServerBinary}, environment, m_dir.File("server.log"));
    if (pid <= 0) {
        m_failure = "the server did not start";
        return false;
    }
    for (int i = 0; i < 600; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            m_failure = "the server ended: " + testsupport::ReadFileBytes(m_dir.File("server.log"));
            return false;
        }
        if (Accepts(m_port)) {
            m_pid = pid;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    m_failure = "the server does not accept connections on port " + std::to_string(m_port);
    return false;
}

std::string PrivateServer::Log() const
{
    return testsupport::ReadFileBytes(m_dir.File("server.log")) + testsupport::ReadFileBytes(m_dir.File("firebird.log"));
}

CString PrivateServer::ServerName() const
{
    // The port goes with the host: a local host alone would be reached on the default port.
    return CString(("127.0.0.1/" + std::to_string(m_port)).c_str());
}

HRESULT PrivateServer::Create(CDbDataBase& db, const std::string& name)
{
    return db.Create(kDbProtocolTcp, m_port, ServerName(), CString(File(name).c_str()), kSysdba, kSysdbaPassword, CString(),
                     u"UTF8");
}

HRESULT PrivateServer::Attach(CDbDataBase& db, const std::string& name)
{
    return AttachAs(db, name, kSysdba, kSysdbaPassword, u"");
}

HRESULT PrivateServer::AttachAs(CDbDataBase& db, const std::string& name, const char16_t* user,
                                const char16_t* password, const char16_t* role)
{
    return db.Attach(db.m_status, kDbProtocolTcp, m_port, ServerName(), CString(File(name).c_str()), user, password,
                     CString(role), u"UTF8");
}

} // namespace dbtest
