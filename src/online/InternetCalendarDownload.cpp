/*
 * Fetches a subscribed calendar over HTTP and turns the answer into a libical component.
 * DownloadInternetCalendar narrows the stored address to http or https, sends the validators held
 * in the record, sorts the outcome into a few result codes and changes the record only after the
 * body has parsed. RefreshInternetCalendar prepares a service in the order settings, handle, user
 * agent, runs that download and turns each result but success into a message box.
 */
#include "online/InternetCalendarDownload.h"

#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/StringConversions.h"
#include "core/text/UrlEncoding.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CInternetCalendarFolderInfo.h"
#include "online/CServiceBase.h"
#include "online/HttpDates.h"
#include "online/HttpHeaders.h"

#include "core/libraries/LibicalLibrary.h"

#include <algorithm>

namespace {

// Caps what LogAnswer writes, so a body of many megabytes puts at most its first 1024 bytes into
// the log.
constexpr int kLoggedBodyBytes = 1024;

bool IsZero(const FILETIME& time) { return time.dwLowDateTime == 0 && time.dwHighDateTime == 0; }

HttpHeaderList ConditionalHeaders(const CInternetCalendarFolderInfo& record, const CServiceBase& service)
{
    HttpHeaderList headers;
    // Only a stored subscription has validators to send; a new one is fetched whole.
    if (record.m_folderUid != 0) {
        // The entity tag wins over the time: If-Modified-Since goes out only when no tag is
        // stored, and a record with neither gets an unconditional request.
        if (!record.m_etag.IsEmpty())
            headers.push_back("If-None-Match: " + WideToAnsi(record.m_etag.GetString()));
        else if (!IsZero(record.m_lastUpdate))
            headers.push_back("If-Modified-Since: " +
                              WideToAnsi(FormatHttpDate(FileTimeToDateTime(record.m_lastUpdate)).GetString()));
    }
    if (service.m_gzip)
        headers.push_back("Accept-Encoding: gzip");
    return headers;
}

void LogAnswer(const CInternetCalendarFolderInfo& record, const CStringA& body)
{
    GetAppLog()->LogError(S_OK, record.m_url, AnsiToWide(body.Left(kLoggedBodyBytes).GetString()), 3, __FILE__,
                          __LINE__);
}

// Returns a component the caller owns, or null once the reason is logged. Text that libical reads
// as something other than a VCALENDAR at the top, such as a lone VEVENT, counts as a failure.
icalcomponent* ParseCalendar(const CInternetCalendarFolderInfo& record, const CStringA& body)
{
    // libical opens with the first calendar read; without it no answer is a calendar.
    if (FAILED(LoadLibical())) {
        QLOG_ERROR(QRVN_E_ICAL_LIBRARY_MISSING, record.m_url);
        return nullptr;
    }
    icalcomponent* component = icalparser_parse_string(body.GetString());
    if (component != nullptr && icalcomponent_isa(component) == ICAL_VCALENDAR_COMPONENT)
        return component;
    QLOG_LINE(CString(component != nullptr ? u"The answer is another component" : u"The answer holds no component"),
              3);
    // The unwanted component still belongs to this function and would leak on the null return.
    if (component != nullptr)
        icalcomponent_free(component);
    LogAnswer(record, body);
    QLOG_ERROR(QRVN_E_NOT_A_CALENDAR, CString());
    return nullptr;
}

// Prefers the server's Date, so that a later If-Modified-Since is measured by the server's own
// clock; a missing or unreadable Date falls back to the local time of the request.
COleDateTime DownloadTime(const CStringA& dateText, const COleDateTime& requested)
{
    COleDateTime local;
    if (ParseHttpDate(dateText.GetString(), local))
        return local;
    QLOG_LINE(AnsiToWide(dateText.GetString()), 2);
    return requested;
}

} // namespace

CString InternetCalendarRequestAddress(const CString& address)
{
    CString trimmed(address);
    const CString request = WebcalToHttp(trimmed.Trim());
    if (request.Left(7).CompareNoCase(u"http://") == 0 || request.Left(8).CompareNoCase(u"https://") == 0)
        return request;
    return CString();
}

HRESULT DownloadInternetCalendar(CInternetCalendarFolderInfo& record, CServiceBase& service,
                                 icalcomponent** calendar, DWORD& status, size_t maxBytes)
{
    *calendar = nullptr;
    status = 0;
    // The stored address is outside input: nothing but a web address is ever requested.
    const CString address = InternetCalendarRequestAddress(record.m_url);
    if (address.IsEmpty())
        return QLOG_ERROR(QRVN_E_INVALID_DATA, record.m_url);
    const HttpHeaderList headers = ConditionalHeaders(record, service);
    // Taken before sending, so that as a fallback it is not later than the answer: a change made
    // on the server during the download still counts as newer next time.
    const COleDateTime requested = COleDateTime::GetCurrentTime();
    HttpHeaderList responseHeaders;
    CStringA body, finalAddress, dateText;
    // The limit belongs to the service, so it is lowered for this one request and put back right
    // after it. The smaller value wins: a usual 64 MB and a maxBytes of 10 MB give 10 MB.
    const size_t usualLimit = service.TransportOptions().maxResponseBytes;
    service.TransportOptions().maxResponseBytes = std::min(usualLimit, maxBytes);
    HRESULT hr = service.ExecuteWithRetry("GET", WideToAnsi(address.GetString()), headers, HttpRequestBody{},
                                          &responseHeaders, body, finalAddress, dateText, status);
    service.TransportOptions().maxResponseBytes = usualLimit;
    const CStringA etag = FindHeaderValue(responseHeaders, "etag: ", true);
    if (hr == QRVN_E_HTTP_NOT_MODIFIED)
        return hr;
    if (hr == QRVN_E_GOOGLE_TOKEN_REJECTED) {
        LogAnswer(record, body);
        return hr;
    }
    if (hr == httpresult::kResponseTooLarge) {
        QLOG_ERROR(icaldownload::kTooLarge, record.m_url);
        return icaldownload::kTooLarge;
    }
    if (FAILED(hr)) {
        LogAnswer(record, body);
        // The top byte of status carries libcurl's code: 6 (host not resolved) and 7 (connection
        // failed) mean no connection. 0x06000000 shifts down to 6, while a plain HTTP status such
        // as 404 shifts to 0 and becomes the general transport error.
        const DWORD transport = status >> 24;
        hr = transport == 6 || transport == 7 ? QRVN_E_NO_CONNECTION : QRVN_E_HTTP_TRANSPORT;
        QLOG_ERROR(hr, CString());
        return hr;
    }
    // Applies the size rule to the body actually returned, whatever limit the transfer used;
    // exactly maxBytes still passes.
    if (size_t(body.GetLength()) > maxBytes) {
        CString text;
        text.Format(u"%d bytes", body.GetLength());
        QLOG_ERROR(icaldownload::kTooLarge, text);
        return icaldownload::kTooLarge;
    }
    icalcomponent* component = ParseCalendar(record, body);
    if (component == nullptr)
        return QRVN_E_NOT_A_CALENDAR;
    // The answer is known to be a calendar from here on, so the record may change. Without an
    // entity tag in the answer the stored one stays.
    if (!etag.IsEmpty())
        record.m_etag = AnsiToWide(etag.GetString());
    record.m_lastUpdate = DateTimeToFileTime(DownloadTime(dateText, requested));
    *calendar = component;
    return S_OK;
}

bool RefreshInternetCalendar(icalcomponent** calendar, CInternetCalendarFolderInfo& record, HWND owner)
{
    QLOG_LINE(record.m_url, 1);
    DWORD status = 0;
    HRESULT hr = S_OK;
    {
        // The service lives only in this block, so it is gone before a message box waits for the
        // user.
        CServiceBase service;
        service.LoadSettings();
        service.EnsureHandle();
        service.BuildUserAgent();
        hr = DownloadInternetCalendar(record, service, calendar, status);
    }
    CString text;
    switch (hr) {
    case S_OK:
        return false;
    case QRVN_E_HTTP_NOT_MODIFIED:
        InfoMessageBox(u"The calendar is up to date.", owner);
        return true;
    case QRVN_E_HTTP_TRANSPORT:
    case QRVN_E_GOOGLE_TOKEN_REJECTED:
        text.Format(u"Unable to get data from the internet calendar.  Error %d.", int(status));
        break;
    case QRVN_E_NO_CONNECTION:
        text = u"Cannot add the internet calendar to Quorvane.\nMake sure you have an active internet connection and "
               u"the calendar link is valid.";
        break;
    case QRVN_E_NOT_A_CALENDAR:
        text = u"Unable to get calendar data from the link.  Make sure the link is a valid calendar link.";
        break;
    // Reached, among others, by a refused address and by an answer that is too large.
    default:
        text = GetErrorMessageText(hr);
        break;
    }
    WarningMessageBox(text, owner);
    return true;
}
