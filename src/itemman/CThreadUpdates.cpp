/*
 * Fills a record with the running program's version, passes it to the supplied request function
 * and compares the version in the answer with its own. Only a four-number answer that packs higher
 * sets newerAvailable and leads to the notice. An incomplete answer or an equal version also
 * returns 0, so the result alone does not tell whether an update exists.
 */
#include "itemman/CThreadUpdates.h"

#include "core/log/CLogMan.h"
#include "core/log/ModuleVersion.h"

CThreadUpdates::CThreadUpdates() : CThreadBase('U') {}

HRESULT CThreadUpdates::DoWork()
{
    GetAppLog()->RegisterThreadLetter('U');
    const HRESULT hr = CheckForNewerVersion();
    GetAppLog()->UnregisterThreadLetter();
    return hr;
}

HRESULT CThreadUpdates::CheckForNewerVersion()
{
    m_info = UpdateCheckInfo{};
    m_info.notify = 1;
    m_info.productCode = kUpdateProductCode;
    bool beta = false;
    m_info.programVersion = GetModuleVersion(nullptr, &beta);
    m_info.beta = beta ? 1 : 0;
    m_info.manual = 0;
    QLOG_LINE(u"Update check: " + FormatPackedVersion(m_info.programVersion), 0);

    // Without a request function the status is -1, which takes the failure path below.
    const int status = m_request ? m_request(m_info) : -1;
    QLOG_LINE(u"Update check answered", 0);
    if (status != 0) {
        QLOG_ERROR(HRESULT(status), u"Update check");
        m_lastErrorText = m_info.answer;
        QLOG_ERROR(HRESULT(status), m_lastErrorText);
        return HRESULT(status);
    }

    CString offered;
    const OfferedVersion version = ReadOfferedVersion(m_info.answer, offered);
    if (version.numbersRead != 4) {
        CString text;
        text.Format(u"The version answer holds %d numbers", version.numbersRead);
        QLOG_LINE(text, 3);
        m_info.newerAvailable = 0;
        return 0;
    }
    if (version.packed <= m_info.programVersion) {
        m_info.newerAvailable = 0;
        return 0;
    }
    m_info.newerAvailable = 1;
    QLOG_LINE(u"A newer version is available: " + CString(m_info.answer), 0);
    if (m_info.notify != 0) {
        QLOG_LINE(u"Telling the main window about the newer version", 0);
        // Posted last, when m_info is complete, since the receiver may read the record as soon as
        // the message arrives.
        PostMessageW(m_resultWindow, WM_APP, kNewerVersionNotice, LPARAM(m_info.notify));
    }
    return 0;
}
