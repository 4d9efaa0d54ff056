/*
 * Fetches the paged listings of a Google account and passes each answer to a page reader that
 * fills the caller's storage. A Query method repeats request, parsing and building of the next
 * address until something fails or no further page is named. The Read methods run a query and turn
 * its failure into a warning, for which the result code and the request's status word together
 * select the text. An invalid grant additionally sets m_accessExpired, which stays set here until
 * the caller resets it.
 */
#include "online/CGoogleAccountBrowser.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/StringConversions.h"
#include "core/windowing/MessageBoxes.h"
#include "online/CGoogleFoldersStorage.h"
#include "online/CServiceGCal.h"
#include "online/GoogleListPages.h"
#include "online/HttpAddress.h"

namespace {

constexpr char kOldGroupsFeedPath[] = "/m8/feeds/groups/default/full";

// Builds on the first address, not the previous one, so page tokens do not pile up. The token is
// encoded because a reserved character would break the query: "a&b" has to arrive as "a%26b".
CStringA WithPageToken(const CStringA& first, const char* separator, const CStringA& token)
{
    return first + separator + "pageToken=" + PercentEncode(token);
}

const char16_t* ServiceName(googlebrowser::Source source)
{
    switch (source) {
    case googlebrowser::Source::Calendar:
        return u"Google Calendar";
    // Contacts and OldContacts share the default name.
    case googlebrowser::Source::Tasks:
        return u"Google Tasks";
    default:
        return u"Google Contacts";
    }
}

} // namespace

// The one place where requests are sent. A failure is logged together with the answer's body,
// which may explain it, and its status word is passed to the caller.
HRESULT CGoogleAccountBrowser::Get(const CStringA& address, bool gdata, CStringA& body, DWORD* status)
{
    // Cleared for every request, so a page that arrives but cannot be parsed leaves 0 here instead
    // of an earlier value.
    if (status)
        *status = 0;
    if (m_service.GetHandle() == nullptr)
        m_service.EnsureHandle();
    HttpHeaderList headers;
    if (m_service.m_gzip)
        headers.push_back("Accept-Encoding: gzip");
    if (gdata)
        headers.push_back("GData-Version: 3.0");
    CStringA finalAddress, dateText;
    DWORD word = 0;
    const HRESULT hr =
        m_service.ExecuteWithRetry("GET", address, headers, HttpRequestBody{}, nullptr, body, finalAddress, dateText, word);
    if (FAILED(hr)) {
        CString text;
        text.Format(u"%s ", FormatHex32(word).c_str());
        GetAppLog()->LogError(hr, text, Utf8ToWide(body.GetString()), 3, __FILE__, __LINE__);
        if (status)
            *status = word;
    }
    return hr;
}

HRESULT CGoogleAccountBrowser::QueryContactGroups(CGoogleFoldersStorage& storage, DWORD* status)
{
    const CStringA first = m_service.GetContactGroupsUrl() + "?pageSize=100";
    CStringA address = first;
    for (bool firstPage = true;; firstPage = false) {
        CStringA body, next;
        HRESULT hr = Get(address, false, body, status);
        if (SUCCEEDED(hr))
            hr = ReadContactGroupsPage(body.GetString(), firstPage, storage, next);
        // The code is tested along with the token: an empty token after a successful page means
        // the list is complete, and hr is then returned as success.
        if (FAILED(hr) || next.IsEmpty())
            return hr;
        address = WithPageToken(first, "&", next);
    }
}

// The older feed is paged by start index instead of token, and a next index of 0 ends the loop.
// Its requests are the ones that carry the GData version header.
HRESULT CGoogleAccountBrowser::QueryOldContactGroups(CGoogleFoldersStorage& storage, DWORD* status)
{
    const CStringA first = m_oldFeedBase + kOldGroupsFeedPath + "?alt=json";
    CStringA address = first;
    for (bool firstPage = true;; firstPage = false) {
        CStringA body;
        int nextStart = 0, perPage = 0;
        HRESULT hr = Get(address, true, body, status);
        if (SUCCEEDED(hr))
            hr = ReadOldContactGroupsPage(body.GetString(), firstPage, storage, nextStart, perPage);
        if (FAILED(hr) || nextStart == 0)
            return hr;
        address.Format("%s&start-index=%d&maxResults=%d", first.GetString(), nextStart, perPage);
    }
}

HRESULT CGoogleAccountBrowser::QueryCalendarList(CGoogleFoldersStorage& storage, DWORD* status)
{
    const CStringA first = m_service.GetCalendarListUrl();
    CStringA address = first;
    for (;;) {
        CStringA body, next;
        HRESULT hr = Get(address, false, body, status);
        if (SUCCEEDED(hr))
            hr = ReadCalendarListPage(body.GetString(), storage, next);
        if (FAILED(hr) || next.IsEmpty())
            return hr;
        // The calendar list address may or may not already have a query part; Find gives a
        // negative result when there is no question mark, and the token then has to open the query
        // itself.
        address = WithPageToken(first, first.Find('?') < 0 ? "?" : "&", next);
    }
}

// Takes two steps: the default list is requested first, because its id is needed when the pages of
// all lists are read. If that request fails, no page is requested.
HRESULT CGoogleAccountBrowser::QueryTaskLists(CGoogleFoldersStorage& storage, DWORD* status)
{
    CStringA body;
    HRESULT hr = Get(m_service.GetDefaultTaskListUrl(), false, body, status);
    if (FAILED(hr))
        return hr;
    CString defaultId;
    ReadDefaultTaskList(body.GetString(), storage, defaultId);
    const CStringA first = m_service.GetTaskListsUrl() + "?alt=json";
    CStringA address = first;
    for (;;) {
        CStringA next;
        // The buffer still holds the previous answer, so it is emptied before the next request.
        body.Empty();
        hr = Get(address, false, body, status);
        if (SUCCEEDED(hr))
            hr = ReadTaskListsPage(body.GetString(), defaultId, storage, next);
        if (FAILED(hr) || next.IsEmpty())
            return hr;
        address = WithPageToken(first, "&", next);
    }
}

CString GoogleReadFailureText(googlebrowser::Source source, HRESULT code, DWORD status)
{
    // The top byte of the status word decides first, whatever the code says: 0x06000000 gives 6
    // and asks for a connection, while 0x00000193 gives 0 and leaves the choice to the code.
    const DWORD transport = status >> 24;
    CString text;
    if (transport == 6 || transport == 7) {
        // The older feed is left out here, so for it this code falls through to the general text
        // with the error number.
        text.Format(u"Please connect to the internet to get data from %s.", ServiceName(source));
    } else if (code == QRVN_E_GOOGLE_INSUFFICIENT_PERMISSIONS && source != googlebrowser::Source::OldContacts) {
        text = u"Insufficient permissions.";
    } else if (code == QRVN_E_GOOGLE_INVALID_GRANT) {
        text = u"Access to your Google account expired.\n\nClick \"Grant Access...\" and grant access to your Google "
               u"account.";
    } else if (code == QRVN_E_GOOGLE_TOKEN_REJECTED && source == googlebrowser::Source::OldContacts) {
        text.Format(u"Unable to get data from Google. Error %s.", FormatHex32(status).c_str());
    } else {
        text.Format(u"Unable to get data from %s. Error %s.", ServiceName(source), FormatHex32(status).c_str());
    }
    return text;
}

void CGoogleAccountBrowser::ShowFailure(googlebrowser::Source source, HRESULT code, DWORD status, HWND owner)
{
    // The flag lets the caller offer a new grant after the warning has been closed.
    if (code == QRVN_E_GOOGLE_INVALID_GRANT) {
        QLOG_ERROR(code, CString());
        m_accessExpired = true;
    }
    WarningMessageBox(GoogleReadFailureText(source, code, status), owner);
}

// The member pointer lets three readers share one sequence of query, warning and 1 or 0 as the
// answer. The code itself goes no further than ShowFailure.
int CGoogleAccountBrowser::ReadOrWarn(googlebrowser::Source source, Query query, CGoogleFoldersStorage& storage,
                                      HWND owner)
{
    DWORD status = 0;
    const HRESULT hr = (this->*query)(storage, &status);
    if (SUCCEEDED(hr))
        return 1;
    ShowFailure(source, hr, status, owner);
    return 0;
}

int CGoogleAccountBrowser::ReadContactGroups(CGoogleFoldersStorage& storage, HWND owner)
{
    return ReadOrWarn(googlebrowser::Source::Contacts, &CGoogleAccountBrowser::QueryContactGroups, storage, owner);
}

int CGoogleAccountBrowser::ReadCalendarList(CGoogleFoldersStorage& storage, HWND owner)
{
    return ReadOrWarn(googlebrowser::Source::Calendar, &CGoogleAccountBrowser::QueryCalendarList, storage, owner);
}

int CGoogleAccountBrowser::ReadTaskLists(CGoogleFoldersStorage& storage, HWND owner)
{
    return ReadOrWarn(googlebrowser::Source::Tasks, &CGoogleAccountBrowser::QueryTaskLists, storage, owner);
}

HRESULT CGoogleAccountBrowser::ReadOldContactGroups(CGoogleFoldersStorage& storage, HWND owner)
{
    DWORD status = 0;
    const HRESULT hr = QueryOldContactGroups(storage, &status);
    if (SUCCEEDED(hr))
        return S_OK;
    // Returned without a warning, so the caller can tell this refusal apart and handle it quietly.
    if (hr == QRVN_E_HTTP_BAD_REQUEST)
        return hr;
    ShowFailure(googlebrowser::Source::OldContacts, hr, status, owner);
    QLOG_ERROR(QRVN_E_MESSAGE_SHOWN, CString());
    // Replaces the original code once the user has seen the warning, which tells the caller not to
    // show a second one.
    return QRVN_E_MESSAGE_SHOWN;
}
