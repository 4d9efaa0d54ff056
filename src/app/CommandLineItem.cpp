/*
 * Takes one item from text to action: the path is stripped of spaces and quotes, the session is
 * checked, the main window is raised, and the mode then picks the import or the subscription. An
 * import checks the file before it asks, while a subscription asks first and looks for a duplicate
 * afterwards. The host does the import, the listing and the subscribing, and only after a Yes.
 */
#include "app/CommandLineItem.h"

#include "core/paths/PathHelpers.h"

#include "app/CommandLine.h"
#include "core/log/CLogMan.h"
#include "core/log/ProductInfo.h"
#include "core/text/ImportFile.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CInternetCalendarFoldersStorage.h"
#include "platform/window/MessageBoxPresenter.h"


namespace {

// The host numbers its kinds differently from cmdline: an iCalendar file is mode 1 but kind 2, a
// vCard mode 2 but kind 3, so a mode must be translated before it reaches ImportFile.
constexpr int kImportICalendarKind = 2;
constexpr int kImportVCardKind = 3;

// Only IDYES counts as consent; No, Cancel and a box that could not be shown all give false.
bool Ask(const CString& text)
{
    return ShowMessageBox(nullptr, text, product::kName, MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES;
}

void Import(ICommandLineItemHost& host, int mode, const CString& path)
{
    if (!FileExists(path)) {
        QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), path);
        return;
    }
    if (!IsRegularImportFile(path)) {
        const CString text = NotARegularFileText(path);
        QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_INVALID_FUNCTION), text);
        ShowMessageBox(nullptr, text, product::kName, MB_OK | MB_ICONWARNING);
        return;
    }
    CString question;
    question.Format(u"Do you want to import data from \"%s\" into default folders?", path.GetString());
    if (!Ask(question)) {
        QLOG_LINE(path, 2);
        return;
    }
    const HRESULT hr = host.ImportFile(mode == cmdline::kImportICalendar ? kImportICalendarKind : kImportVCardKind, path);
    if (FAILED(hr))
        QLOG_ERROR(hr, path);
}

void Subscribe(ICommandLineItemHost& host, const CString& path)
{
    QLOG_LINE(path, 0);
    const CString address = WebcalToHttp(path);
    CString question;
    question.Format(u"Do you want to subscribe to this internet calendar?\n\n%s", address.GetString());
    if (!Ask(question)) {
        QLOG_LINE(address, 2);
        return;
    }
    CInternetCalendarFoldersStorage subscriptions;
    const HRESULT hr = host.EnumICalFolders(subscriptions);
    if (FAILED(hr)) {
        QLOG_ERROR(hr, address);
        ShowErrorCodeMessage(hr);
        return;
    }
    // Looks for the converted address, the same text the host would be given, not for the argument
    // as it was typed.
    if (const CInternetCalendarFolderInfo* existing = subscriptions.FindByUrl(address)) {
        QLOG_LINE(existing->m_name, 2);
        QLOG_LINE(existing->m_url, 2);
        ShowMessageBox(nullptr, u"The internet calendar already exists in the database.", product::kName,
                       MB_OK | MB_ICONWARNING);
        return;
    }
    host.SubscribeToInternetCalendar(address);
}

} // namespace

void OpenCommandLineItem(ICommandLineItemHost& host, int mode, const CString& path)
{
    QLOG_LINE(CString(host.MainWindowExists() ? u"1 " : u"0 ") + path, 0);
    CString item = path;
    // Outer spaces go first, or they would shield the quotes: ' "a.ics" ' becomes '"a.ics"' and
    // then 'a.ics'. A lone pair of quotes ends up empty and is refused.
    item.Trim();
    item.Trim(u'"');
    if (item.IsEmpty()) {
        QLOG_ERROR(E_INVALIDARG, item);
        return;
    }
    // Refused before the window is raised, so an item that cannot be stored does not disturb the
    // user.
    if (!host.HasWritableSession()) {
        QLOG_ERROR(E_ACCESSDENIED, item);
        return;
    }
    host.BringUpMainWindow();
    // A mode that matches neither branch, such as kNoItem, only brings up the main window.
    if (mode == cmdline::kImportICalendar || mode == cmdline::kImportVCard)
        Import(host, mode, item);
    else if (mode == cmdline::kSubscribe || mode == cmdline::kSubscribeToo)
        Subscribe(host, item);
}
