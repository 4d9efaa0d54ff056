// CPrinterOutputJob: one document sent to a CUPS queue: created with its name, copies and collation,
// fed in pieces as the pages are drawn, then finished (the scheduler prints it) or cancelled (the
// scheduler drops it). The document is PDF, or PostScript for a queue that takes no PDF.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <memory>

namespace platform::printing {

struct PrinterJobOptions {
    CString printer;      // queue name; empty: the default queue
    CString title;        // the job's name as the queue shows it
    int copies = 1;
    bool collate = false;
    CStringA media;       // PWG media name, empty for the queue's default
    int orientation = 1;  // 1 portrait, 2 landscape (the pages carry their own size)
    bool postScript = false;
};

class QRVN_PLATFORM_EXPORT CPrinterOutputJob {
public:
    CPrinterOutputJob();
    ~CPrinterOutputJob(); // cancels a job neither finished nor cancelled
    CPrinterOutputJob(const CPrinterOutputJob&) = delete;
    CPrinterOutputJob& operator=(const CPrinterOutputJob&) = delete;

    // Creates the job and opens its document. E_FAIL when the queue is unknown or refuses the job.
    HRESULT Start(const PrinterJobOptions& options);
    // Sends the next piece of the document. E_FAIL when the connection fails.
    HRESULT Write(const void* data, size_t size);
    // Closes the document: the scheduler prints it. E_FAIL when the scheduler refuses it.
    HRESULT Finish();
    // Drops the job (nothing is printed).
    void Cancel();
    int GetJobId() const;
    bool IsOpen() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace platform::printing
