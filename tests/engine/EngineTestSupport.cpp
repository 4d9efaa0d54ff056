#include "EngineTestSupport.h"

#include "CDbTransaction.h"
#include "CSQLDataGetter.h"
#include "ColumnIds.h"
#include "ConnectionStrings.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace enginetest {

namespace {

int FreeLocalPort()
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

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

std::string EngineError(CDbDataBase& db)
{
    std::string text;
    const ISC_STATUS* vector = db.m_status;
    char message[1024];
    while (fb_interpret(message, sizeof message, &vector) > 0) {
        if (!text.empty())
            text += " / ";
        text += message;
    }
    return text;
}

const std::vector<std::string>& FunctionDeclarations()
{
    static const std::vector<std::string> declarations = {
        "DECLARE EXTERNAL FUNCTION FGETLIBVERSION RETURNS INTEGER BY VALUE ENTRY_POINT 'FN_GETLIBVERSION' "
        "MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FCHECKRANGE TIMESTAMP, TIMESTAMP, TIMESTAMP, TIMESTAMP, BLOB, INTEGER, INTEGER, "
        "INTEGER, INTEGER, INTEGER, TIMESTAMP RETURNS INTEGER BY VALUE ENTRY_POINT 'FN_CHECKRANGE' MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FCHECKINSTANCE TIMESTAMP, TIMESTAMP, INTEGER, INTEGER, INTEGER, INTEGER, TIMESTAMP "
        "RETURNS INTEGER BY VALUE ENTRY_POINT 'FN_CHECKINSTANCE' MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FGETLONG INTEGER, CSTRING(1023), CSTRING(255), INTEGER RETURNS INTEGER BY VALUE "
        "ENTRY_POINT 'FN_GETLONG' MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FGETTEXT INTEGER, CSTRING(1023), CSTRING(255), CSTRING(1023) RETURNS CSTRING(1023) "
        "ENTRY_POINT 'FN_GETTEXT' MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FLOADFILE CSTRING(260), BLOB RETURNS PARAMETER 2 ENTRY_POINT 'FN_LOADFILE' "
        "MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FCRC32 CSTRING(1023), INTEGER RETURNS INTEGER BY VALUE ENTRY_POINT 'FN_CRC32' "
        "MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FINT2HEX INTEGER, CSTRING(8) RETURNS CSTRING(8) ENTRY_POINT 'FN_INT2HEX' "
        "MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FM2D INTEGER RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'FN_M2D' "
        "MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FHEXS2INTS CSTRING(250), INTEGER, CSTRING(250) RETURNS CSTRING(250) "
        "ENTRY_POINT 'FN_HEXS2INTS' MODULE_NAME 'QRVNFUNC'",
    };
    return declarations;
}

void Exec(CDbDataBase& db, const std::vector<std::string>& statements)
{
    for (const auto& sql : statements) {
        CDbTransaction tr;
        ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
        ASSERT_EQ(db.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str()), 0) << sql << "\n" << EngineError(db);
        ASSERT_EQ(tr.Commit(), 0);
    }
}

namespace {

// Runs a one-row SELECT into the getter's single column.
bool QueryRow(CDbDataBase& db, const std::string& sql, CSQLDataGetter& row, CDbTransaction& tr)
{
    row.AllocSQLDA();
    row.BindSQLDA(1);
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
    const HRESULT hr = db.ExecuteImmediate2(tr.GetHandlePtr(), sql.c_str(), nullptr, row.GetSQLDA());
    EXPECT_EQ(hr, 0) << sql << "\n" << EngineError(db);
    return hr == 0;
}

} // namespace

long long QueryInt(CDbDataBase& db, const std::string& sql)
{
    CDbTransaction tr;
    CSQLDataGetter row;
    row.AddInt64Column(COLID_NUM);
    return QueryRow(db, sql, row, tr) ? row.GetInt64(COLID_NUM) : -999999;
}

double QueryDouble(CDbDataBase& db, const std::string& sql)
{
    CDbTransaction tr;
    CSQLDataGetter row;
    row.AddDoubleColumn(COLID_NUM);
    return QueryRow(db, sql, row, tr) ? row.GetDouble(COLID_NUM) : -999999.0;
}

std::string QueryText(CDbDataBase& db, const std::string& sql)
{
    CDbTransaction tr;
    CSQLDataGetter row;
    row.AddStringColumn(COLID_SZ_R, 1023);
    if (!QueryRow(db, sql, row, tr))
        return "<failed>";
    if (!row.IsNotNull(COLID_SZ_R))
        return "<null>";
    return std::string(CStringA(row.GetString(COLID_SZ_R)).GetString());
}

std::vector<size_t> QueryBlobSegments(CDbDataBase& db, const std::string& sql, std::string* bytes)
{
    std::vector<size_t> segments;
    CDbTransaction tr;
    CSQLDataGetter row;
    row.AddBlobColumn(COLID_BDATA);
    if (!QueryRow(db, sql, row, tr) || !row.IsNotNull(COLID_BDATA))
        return segments;
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    if (isc_open_blob2(status, db.GetHandlePtr(), tr.GetHandlePtr(), &blob, row.GetBlobId(COLID_BDATA), 0, nullptr)) {
        ADD_FAILURE() << "the blob does not open";
        return segments;
    }
    std::vector<char> buffer(65535);
    for (;;) {
        unsigned short length = 0;
        const ISC_STATUS result = isc_get_segment(status, &blob, &length, static_cast<unsigned short>(buffer.size()), buffer.data());
        if (result != 0 && result != isc_segment)
            break;
        segments.push_back(length);
        if (bytes)
            bytes->append(buffer.data(), length);
    }
    isc_close_blob(status, &blob);
    return segments;
}

EmbeddedDatabase::EmbeddedDatabase(bool declareFunctions) : m_path(m_dir.File("engine.fdb"))
{
    const HRESULT hr = m_db.Create(kDbProtocolLocal, 0, CString(), CString(m_path.c_str()), kUser, kPassword, CString(),
                                   u"UTF8");
    EXPECT_EQ(hr, 0) << "creating " << m_path;
    if (hr == 0 && declareFunctions)
        Exec(m_db, FunctionDeclarations());
}

EmbeddedDatabase::~EmbeddedDatabase()
{
    if (m_db.IsAttached())
        m_db.Drop();
}

PrivateServer::PrivateServer(const std::string& cryptPluginConfig)
{
    if (!Exists("/usr/sbin/firebird")) {
        m_failure = "the Firebird server (/usr/sbin/firebird, package firebird3.0-server) is not installed";
        return;
    }
    if (!Prepare(cryptPluginConfig))
        return;
    StartServer();
}

PrivateServer::~PrivateServer()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}

bool PrivateServer::Prepare(const std::string& cryptPluginConfig)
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
    m_port = FreeLocalPort();
    std::string firebirdConf = "RemoteServicePort = ";
    firebirdConf += std::to_string(m_port);
    firebirdConf += "\nRemoteBindAddress = 127.0.0.1\nServerMode = Super\nSecurityDatabase = ";
    firebirdConf += m_dir.File("security3.fdb");
    firebirdConf += "\nUdfAccess = Restrict " QRVN_TEST_UDF_FOLDER "\nKeyHolderPlugin = " QRVN_TEST_KEY_HOLDER "\n";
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
    // The security database: made embedded by the command-line tool under this root, which then is
    // its own security database, so SYSDBA gets a password the server checks.
    testsupport::WriteFileBytes(m_dir.File("security.sql"),
                                "CREATE DATABASE '" + m_dir.File("security3.fdb") + "' USER 'SYSDBA';\n"
                                "CREATE USER SYSDBA PASSWORD 'masterkey' USING PLUGIN Srp;\n"
                                "COMMIT;\nEXIT;\n");
    const std::vector<std::string> environment = {"FIREBIRD=" + root, "FIREBIRD_LOCK=" + m_dir.File("lock"),
                                                  "FIREBIRD_TMP=" + m_dir.File("tmp"), "ISC_USER=SYSDBA",
                                                  "PATH=/usr/bin:/bin"};
    const pid_t tool = Spawn({"/usr/bin/isql-fb", "-q", "-i", m_dir.File("security.sql")}, environment,
                             m_dir.File("setup.log"));
    int status = 0;
    if (tool <= 0 || ::waitpid(tool, &status, 0) != tool || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !Exists(m_dir.File("security3.fdb"))) {
        m_failure = "the security database was not made: " + testsupport::ReadFileBytes(m_dir.File("setup.log"));
        return false;
    }
    return true;
}

bool PrivateServer::StartServer()
{
    const std::vector<std::string> environment = {"FIREBIRD=" + m_dir.Path(), "FIREBIRD_LOCK=" + m_dir.File("lock"),
                                                  "FIREBIRD_TMP=" + m_dir.File("tmp"), "PATH=/usr/bin:/bin"};
    const pid_t pid = Spawn({"/usr/sbin/firebird"}, environment, m_dir.File("server.log"));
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
    return db.Create(kDbProtocolTcp, m_port, ServerName(), CString(File(name).c_str()), kUser, kPassword, CString(),
                     u"UTF8");
}

HRESULT PrivateServer::Attach(CDbDataBase& db, const std::string& name)
{
    return db.Attach(db.m_status, kDbProtocolTcp, m_port, ServerName(), CString(File(name).c_str()), kUser, kPassword,
                     CString(), u"UTF8");
}

} // namespace enginetest
