/*
 * Runs one attachment to the service manager through the client's isc_service calls. Attach builds
 * the parameter block and opens the handle, Start and Query work on that handle, and Detach closes
 * it and then waits for the threads that Start collected. Each client call leaves its result in
 * m_code and its details in m_status, from which CheckAndLog writes the log entry.
 */
#include "db/CDbService.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CParameterBlock.h"
#include "db/FirebirdRoot.h"
#include "db/ServiceThreads.h"
#include "core/text/StringConversions.h"

#include <cstring>

CDbService::~CDbService()
{
    // Detach also waits for action threads, so destroying an object that is still attached can
    // block for up to kActionThreadsEndTimeoutMs.
    if (m_hService != 0)
        Detach();
}

bool CDbService::BuildAttachBlock(const CString& user, const CString& password, std::vector<char>& block)
{
    CParameterBlock spb{isc_spb_version, isc_spb_current_version};
    if (!spb.AddString(isc_spb_user_name, user) || !spb.AddString(isc_spb_password, password))
        return false;
    // The caller's block is written only once both values fit, so it is unchanged after false.
    // User "AB" and password "C" give 9 bytes: 2, 2, then tag, 2, A, B, then tag, 1, C.
    block = spb.Bytes();
    return true;
}

HRESULT CDbService::Attach(ISC_STATUS* status, const CString& serviceName, const CString& user,
                           const CString& password)
{
    EnsureFirebirdRoot();
    std::vector<char> block;
    if (!BuildAttachBlock(user, password, block)) {
        m_code = QRVN_E_INVALID_DATA;
        return GetAppLog()->LogError(m_code, u"Service parameter too long", serviceName, 3, __FILE__, __LINE__);
    }
    const CStringA name = WideToUtf8(serviceName.GetString());
    m_code = HRESULT(isc_service_attach(status, static_cast<unsigned short>(name.GetLength()), name.GetString(),
                                        &m_hService, static_cast<unsigned short>(block.size()), block.data()));
    std::memset(block.data(), 0, block.size());
    // CheckAndLog takes its text from m_status, so a result in the caller's own vector has to be
    // copied there first. A caller may also pass m_status itself, and memcpy must not run on
    // overlapping memory.
    if (status != m_status)
        std::memcpy(m_status, status, sizeof m_status);
    CheckAndLog(serviceName.GetString());
    return m_code;
}

HRESULT CDbService::Start(unsigned short blockLength, const char* block)
{
    // The mark has to stand before the client call, since the threads read from it below are the
    // ones tied to this start.
    CServiceThreadMark mark;
    m_code = HRESULT(isc_service_start(m_status, &m_hService, nullptr, blockLength, block));
    const std::vector<long> started = mark.MarkedThreads();
    // Appended rather than assigned: an attachment can start several actions, and Detach waits for
    // the threads of all of them together.
    m_actionThreads.insert(m_actionThreads.end(), started.begin(), started.end());
    CheckAndLog(nullptr);
    return m_code;
}

HRESULT CDbService::Query(unsigned short sendLength, const char* sendItems, unsigned short requestLength,
                          const char* requestItems, unsigned short answerLength, char* answer)
{
    m_code = HRESULT(isc_service_query(m_status, &m_hService, nullptr, sendLength, sendItems, requestLength,
                                       requestItems, answerLength, answer));
    CheckAndLog(nullptr);
    return m_code;
}

HRESULT CDbService::Detach()
{
    // Success with a zeroed vector, so that an earlier failure is not read as the result of this
    // call.
    if (m_hService == 0) {
        m_code = 0;
        ClearStatusVector();
        return m_code;
    }
    m_code = HRESULT(isc_service_detach(m_status, &m_hService));
    CheckAndLog(nullptr);
    // Cleared even when the client reports a failure, so neither the destructor nor a second
    // Detach tries the same handle again. m_code still returns the failure.
    m_hService = 0;
    // After the detach: a utility that still waits for an answer from this side gets its end of input.
    WaitForActionThreads();
    return m_code;
}

// Leaves m_code alone: threads that run on are only logged and do not turn a successful detach
// into a failure. The list is emptied either way, so they are not waited for twice.
void CDbService::WaitForActionThreads()
{
    if (m_actionThreads.empty())
        return;
    const std::vector<long> left = WaitForThreadsToEnd(m_actionThreads, kActionThreadsEndTimeoutMs);
    m_actionThreads.clear();
    for (const long thread : left) {
        CString text;
        text.Format(u"A thread of the service manager ran on after the detach: %ld", thread);
        QLOG_LINE(text, 2);
    }
}
