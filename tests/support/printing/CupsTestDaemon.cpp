/*
 * Runs a private cupsd as a child process, with its socket, configuration, spool and logs in a
 * temporary folder. The constructor builds the folder, points CUPS_SERVER at the socket, starts
 * the daemon and waits until it answers; the destructor undoes this in turn. Printers are managed
 * with the CUPS command-line tools, and their jobs go to a shell backend that writes them to
 * files, which the capture methods read back. CUPS_SERVER is set for the whole process, so
 * programs it starts inherit it. Two free functions inspect and render PDFs.
 */
#include "support/printing/CupsTestDaemon.h"

#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace {
namespace fs = std::filesystem;

// Returns what the command wrote to standard output. A command that fails looks the same as one
// that prints nothing, so callers get an empty string for both.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// CUPS passes the title as the third argument, the number of copies as the fourth and the file, if
// there is one, as the sixth; otherwise the data comes on standard input. The rename comes last,
// so once the final name exists the data, title and copies are complete, which WaitForJob relies
// on.
const char* kCaptureBackend = R"(#!/bin/sh
# The tests' backend: names itself when asked, else writes the job to the file of its device URI.
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Test capture"'; exit 0; fi
path="${DEVICE_URI#capture:}"
if [ $# -ge 6 ]; then cat "$6" > "$path.part"; else cat > "$path.part"; fi
echo "$4" > "$path.copies"
printf '%s' "$3" > "$path.title"
mv "$path.part" "$path"
exit 0
)";
} // namespace

CupsTestDaemon::CupsTestDaemon()
{
    // A writable array, because mkdtemp puts the chosen name in place of the X's.
    char pattern[] = "/tmp/qrvn-cups-XXXXXX";
    if (!::mkdtemp(pattern)) {
        m_failure = "no temporary folder";
        return;
    }
    // mkdtemp creates the folder for its owner alone; the mode set next lets other accounts reach
    // what is inside.
    m_folder = pattern;
    ::chmod(m_folder.c_str(), 0755);
    m_socket = m_folder + "/cups.sock";
    for (const char* sub : {"root", "spool", "cache", "state", "tmp", "log", "bin", "bin/backend", "ppd"})
        fs::create_directories(m_folder + "/" + sub);
    // ServerBin: the system's programs, and the backends with ours beside them.
    for (const auto& entry : fs::directory_iterator("/usr/lib/cups"))
        if (entry.path().filename() != "backend")
            fs::create_symlink(entry.path(), m_folder + "/bin/" + entry.path().filename().string());
    // Linked one by one into a real folder: a single link to the system's backend folder would
    // send our script there.
    if (fs::exists("/usr/lib/cups/backend"))
        for (const auto& entry : fs::directory_iterator("/usr/lib/cups/backend"))
            fs::create_symlink(entry.path(), m_folder + "/bin/backend/" + entry.path().filename().string());
    const std::string backend = m_folder + "/bin/backend/capture";
    std::ofstream(backend) << kCaptureBackend;
    ::chmod(backend.c_str(), 0700);
    // Listening on a socket file alone avoids a clash with a system daemon's port. Opening /admin
    // lets lpadmin add printers without a login.
    std::ofstream(m_folder + "/cupsd.conf") << "Listen " << m_socket << "\nLogLevel warn\n"
                                            << "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                            << "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n";
    std::ofstream(m_folder + "/cups-files.conf")
        << "ServerRoot " << m_folder << "/root\nRequestRoot " << m_folder << "/spool\nCacheDir " << m_folder
        << "/cache\nStateDir " << m_folder << "/state\nTempDir " << m_folder << "/tmp\nServerBin " << m_folder
        << "/bin\nAccessLog " << m_folder << "/log/access_log\nErrorLog " << m_folder << "/log/error_log\nPageLog "
        << m_folder << "/log/page_log\nFileDevice Yes\n";
    fs::copy_file(std::string(QRVN_PRINTING_FIXTURES) + "/QuorvaneTest.ppd", m_folder + "/ppd/QuorvaneTest.ppd");

    // Whether the variable existed is kept apart from its value, so the destructor can tell unset
    // from empty. The value is copied before setenv may invalidate the pointer.
    if (const char* previous = std::getenv("CUPS_SERVER")) {
        m_hadServer = true;
        m_previousServer = previous;
    }
    ::setenv("CUPS_SERVER", m_socket.c_str(), 1);
    // The client library keeps the server it found first (and its connection): read the variable again.
    cupsSetServer(nullptr);
    // "-f" keeps cupsd in the foreground, so m_pid stays the daemon's own process. If exec fails,
    // _exit leaves without running the exit handlers copied from the parent.
    m_pid = ::fork();
    if (m_pid == 0) {
        const std::string conf = m_folder + "/cupsd.conf", files = m_folder + "/cups-files.conf";
        const std::string log = m_folder + "/log/cupsd.out";
        FILE* out = std::freopen(log.c_str(), "w", stdout);
        (void)out;
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Up to 100 rounds of 50 ms, about 5 seconds plus the time lpstat takes.
    for (int i = 0; i < 100 && !m_running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int status = 0;
        // The daemon has already ended and is reaped here; -1 keeps the destructor from signalling
        // a process number that may be in use again.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
        m_running = fs::exists(m_socket) && Run("lpstat -r");
    }
    if (!m_running)
        m_failure = "cupsd did not start (see " + m_folder + "/log)";
}

CupsTestDaemon::~CupsTestDaemon()
{
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        // Allows about 2 seconds for an orderly stop. The loop also ends when waitpid has reaped
        // the child; the next call then returns -1, not 0, and no SIGKILL is sent.
        for (int i = 0; i < 100 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (::waitpid(m_pid, &status, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
    }
    if (m_hadServer)
        ::setenv("CUPS_SERVER", m_previousServer.c_str(), 1);
    else
        ::unsetenv("CUPS_SERVER");
    // Has to follow the restored variable, or the client library would stay with the socket about
    // to be deleted.
    cupsSetServer(nullptr);
    if (!m_folder.empty()) {
        // The overload with an error code reports a failed removal without throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
}

// The text goes through a shell and the variable applies to its first command, so pass one simple
// command. Names put in single quotes must not contain one.
bool CupsTestDaemon::Run(const std::string& command) const
{
    const std::string line = "CUPS_SERVER='" + m_socket + "' " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

bool CupsTestDaemon::AddPrinter(const std::string& name, bool makeDefault)
{
    if (!m_running)
        return false;
    // "-E" after "-p" enables the printer and lets it accept jobs. The scheme of the device URI
    // selects the capture backend, which strips "capture:" to get its output path.
    if (!Run("lpadmin -p '" + name + "' -E -v 'capture:" + CapturePath(name) + "' -P '" + m_folder +
             "/ppd/QuorvaneTest.ppd'"))
        return false;
    return !makeDefault || Run("lpadmin -d '" + name + "'");
}

bool CupsTestDaemon::RemovePrinter(const std::string& name)
{
    return Run("lpadmin -x '" + name + "'");
}

// lpstat prints a line per job, so newlines are counted; "which" is its -W value, such as
// "not-completed". If lpstat fails, the result is 0.
int CupsTestDaemon::CountJobs(const char* which) const
{
    const std::string text = Output("CUPS_SERVER='" + m_socket + "' lpstat -W " + which + " -o 2>/dev/null");
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

bool CupsTestDaemon::WaitForJob(const std::string& name, int timeoutMs) const
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        // The file appears before the scheduler has closed the job, so the queue must be empty
        // too. That covers jobs of all printers on this daemon, not just this one.
        if (fs::exists(CapturePath(name)) && CountJobs("not-completed") == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string CupsTestDaemon::CapturedTitle(const std::string& name) const
{
    std::ifstream in(CapturePath(name) + ".title");
    // The backend writes the title without a newline, so it compares exactly. With no file the
    // result is empty.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int CupsTestDaemon::CapturedCopies(const std::string& name) const
{
    std::ifstream in(CapturePath(name) + ".copies");
    int copies = 0;
    in >> copies;
    // Stays 0 when the file is missing or holds no number.
    return copies;
}

PdfInfo ReadPdfInfo(const std::string& path)
{
    PdfInfo info;
    const std::string text = Output("pdfinfo '" + path + "' 2>/dev/null");
    // The offsets 6 and 10 are the lengths of the two labels. "Page size: 595 x 842 pts" gives
    // width 595 and height 842, in points; a label not found leaves the defaults of PdfInfo.
    size_t at = text.find("Pages:");
    if (at != std::string::npos)
        info.pages = std::atoi(text.c_str() + at + 6);
    at = text.find("Page size:");
    if (at != std::string::npos)
        std::sscanf(text.c_str() + at + 10, " %lf x %lf", &info.width, &info.height);
    return info;
}

std::string RenderPdfPage(const std::string& pdf, int page, int dpi, const std::string& outputBase)
{
    // First and last page are the same, counted from 1, and "-singlefile" keeps the page number
    // out of the file name, so the result is exactly outputBase plus ".png".
    const std::string command = "pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + std::to_string(page) +
                                " -l " + std::to_string(page) + " '" + pdf + "' '" + outputBase + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return std::string();
    return outputBase + ".png";
}

} // namespace testsupport
