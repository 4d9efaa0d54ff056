// CupsTestDaemon: a private CUPS scheduler for the printing tests. Everything it keeps lies in a
// temporary folder (server root, spool, cache, state, temporary files, logs); it listens on a socket
// in that folder only, and its ServerBin holds links to the system's CUPS programs plus a backend of
// the test's own, "capture", which writes each job to the file its device URI names (and the job's
// copies beside it, in <file>.copies). Printers are added with lpadmin and a small PPD of ours (A4,
// Letter and Legal with margins; PDF passed through unchanged). While the daemon runs, CUPS_SERVER
// points this process (and the processes it starts) at it.
#pragma once

#include <string>
#include <sys/types.h>

namespace testsupport {

class CupsTestDaemon {
public:
    CupsTestDaemon();
    ~CupsTestDaemon(); // stops the daemon, restores CUPS_SERVER and removes the folder
    CupsTestDaemon(const CupsTestDaemon&) = delete;
    CupsTestDaemon& operator=(const CupsTestDaemon&) = delete;

    // Whether the daemon answers (cupsd missing or refusing to start: false, with the reason).
    bool IsRunning() const { return m_running; }
    const std::string& GetFailure() const { return m_failure; }
    // Adds a capture printer whose jobs land in CapturePath(name); the default printer when asked.
    bool AddPrinter(const std::string& name, bool makeDefault);
    bool RemovePrinter(const std::string& name);
    std::string CapturePath(const std::string& name) const { return m_folder + "/" + name + ".out"; }
    // Waits (up to the timeout) until the printer's capture file exists and no job is pending; true
    // when a job arrived.
    bool WaitForJob(const std::string& name, int timeoutMs = 15000) const;
    // The copies the last captured job asked for (0 when none was captured).
    int CapturedCopies(const std::string& name) const;
    // The title of the last job captured (the job's name).
    std::string CapturedTitle(const std::string& name) const;
    // Jobs the scheduler still holds (pending or processing) and jobs it completed or cancelled, as
    // lpstat reports them.
    int CountJobs(const char* which) const;
    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetSocket() const { return m_socket; }

private:
    bool Run(const std::string& command) const;
    std::string m_folder;
    std::string m_socket;
    std::string m_previousServer;
    bool m_hadServer = false;
    bool m_running = false;
    pid_t m_pid = -1;
    std::string m_failure;
};

// Page count and page size in points ("595 x 842") of a PDF, by pdfinfo; 0 pages when unreadable.
struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0;
};
PdfInfo ReadPdfInfo(const std::string& path);
// Renders page (1-based) of the PDF to a PNG at the resolution by pdftoppm; the PNG's path, or empty.
std::string RenderPdfPage(const std::string& pdf, int page, int dpi, const std::string& outputBase);

} // namespace testsupport
