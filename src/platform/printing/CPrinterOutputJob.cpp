// The job is created on a connection of its own to the scheduler, so that
// the document can be streamed while the program draws the next page.
#include "platform/printing/CPrinterOutputJob.h"

#include "platform/printing/CupsLibrary.h"

#include <string>

namespace platform::printing {

struct CPrinterOutputJob::State {
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    http_t* http = nullptr;
    int jobId = 0;
    bool documentOpen = false;

    ~State()
    {
        if (http)
            httpClose(http);
        if (info)
            cupsFreeDestInfo(info);
        if (dest)
            cupsFreeDests(1, dest);
    }
};

CPrinterOutputJob::CPrinterOutputJob() = default;

CPrinterOutputJob::~CPrinterOutputJob()
{
    if (IsOpen())
        Cancel();
}

HRESULT CPrinterOutputJob::Start(const PrinterJobOptions& options)
{
    if (HRESULT hr = LoadCups(); FAILED(hr))
        return hr;
    m_state = std::make_unique<State>();
    State& s = *m_state;
    const CStringA name(options.printer);
    s.dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.IsEmpty() ? nullptr : name.GetString(), nullptr);
    if (!s.dest)
        return E_FAIL;
    // A connection of the job's own to the scheduler the program talks to (CUPS_SERVER: a socket or a
    // host); cupsConnectDest would go to the queue's advertised host, which a local socket has not.
    s.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!s.http)
        return E_FAIL;
    s.info = cupsCopyDestInfo(s.http, s.dest);
    if (!s.info)
        return E_FAIL;

    cups_option_t* jobOptions = nullptr;
    int count = 0;
    const std::string copies = std::to_string(options.copies < 1 ? 1 : options.copies);
    count = cupsAddOption(CUPS_COPIES, copies.c_str(), count, &jobOptions);
    if (options.copies > 1)
        count = cupsAddOption("multiple-document-handling",
                              options.collate ? "separate-documents-collated-copies"
                                              : "separate-documents-uncollated-copies",
                              count, &jobOptions);
    if (!options.media.IsEmpty())
        count = cupsAddOption(CUPS_MEDIA, options.media.GetString(), count, &jobOptions);
    const CStringA title(options.title);
    const ipp_status_t created = cupsCreateDestJob(s.http, s.dest, s.info, &s.jobId, title.GetString(), count, jobOptions);
    if (created > IPP_STATUS_OK_CONFLICTING || s.jobId <= 0) {
        cupsFreeOptions(count, jobOptions);
        return E_FAIL;
    }
    const http_status_t started =
        cupsStartDestDocument(s.http, s.dest, s.info, s.jobId, title.GetString(),
                              options.postScript ? CUPS_FORMAT_POSTSCRIPT : CUPS_FORMAT_PDF, count, jobOptions, 1);
    cupsFreeOptions(count, jobOptions);
    if (started != HTTP_STATUS_CONTINUE) {
        Cancel();
        return E_FAIL;
    }
    s.documentOpen = true;
    return S_OK;
}

HRESULT CPrinterOutputJob::Write(const void* data, size_t size)
{
    if (!IsOpen() || !m_state->documentOpen)
        return E_FAIL;
    if (size == 0)
        return S_OK;
    return cupsWriteRequestData(m_state->http, static_cast<const char*>(data), size) == HTTP_STATUS_CONTINUE ? S_OK
                                                                                                          : E_FAIL;
}

HRESULT CPrinterOutputJob::Finish()
{
    if (!IsOpen() || !m_state->documentOpen)
        return E_FAIL;
    m_state->documentOpen = false;
    const ipp_status_t status = cupsFinishDestDocument(m_state->http, m_state->dest, m_state->info);
    m_state->jobId = 0;
    return status <= IPP_STATUS_OK_CONFLICTING ? S_OK : E_FAIL;
}

void CPrinterOutputJob::Cancel()
{
    if (!m_state || m_state->jobId <= 0)
        return;
    // The document's request is abandoned with its connection; the job is cancelled on a new one.
    if (m_state->http) {
        httpClose(m_state->http);
        m_state->http = nullptr;
    }
    m_state->documentOpen = false;
    cupsCancelDestJob(CUPS_HTTP_DEFAULT, m_state->dest, m_state->jobId);
    m_state->jobId = 0;
}

int CPrinterOutputJob::GetJobId() const
{
    return m_state ? m_state->jobId : 0;
}

bool CPrinterOutputJob::IsOpen() const
{
    return m_state && m_state->jobId > 0;
}

} // namespace platform::printing
