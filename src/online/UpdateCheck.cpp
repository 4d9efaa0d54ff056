/*
 * Builds the version query from the running program's packed version, sends it over HTTP and turns
 * the answer into message boxes. One UpdateCheckInfo carries the state through the steps:
 * CheckForUpdatesNow fills in version, build kind and product code, RequestLatestVersion reads
 * these and writes status and answer, and ShowUpdateCheckResult reads the outcome, so the steps
 * must run in that order. Only status 0 leads to parsing the answer as a version; with another
 * status it is shown as the text of the failure. RunUpdateCheckCommand stands in front and starts
 * all this for state 0 alone.
 */
#include "online/UpdateCheck.h"

#include "core/log/CLogMan.h"
#include "core/log/ModuleVersion.h"
#include "core/log/ProductInfo.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/ShellLaunch.h"
#include "core/text/StringConversions.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/MessageBoxes.h"
#include "online/CServiceBase.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"

#include <algorithm>

namespace {

constexpr const char16_t* kUnableToCheck = u"Unable to check for updates.";
// The terminator goes after these units, so the answer buffer needs room for 128.
constexpr size_t kAnswerUnits = 127;

// Used by the version query and the update page alike, so both are told the same build kind.
const char16_t* BuildKind(const UpdateCheckInfo& info)
{
    return info.beta ? u"beta" : u"rel";
}

void OpenUpdatePage(const UpdateCheckInfo& info)
{
    CString path;
    path.Format(u"/t/qrvn-versionupdate?product=%s&version=%s&src=%s", info.productCode ? info.productCode : u"",
                FormatPackedVersion(info.programVersion), BuildKind(info));
    ShellExecuteWithLog(FALSE, GetWebSiteAddress() + path, nullptr);
}

} // namespace

void StoreUpdateAnswer(UpdateCheckInfo& info, const CStringA& body)
{
    const CString text = AnsiToWide(body.GetString());
    // A body of 200 characters keeps its first 127 and the zero lands at index 127; an empty body
    // leaves an empty answer.
    const size_t units = std::min<size_t>(size_t(text.GetLength()), kAnswerUnits);
    std::copy_n(text.GetString(), units, info.answer);
    info.answer[units] = 0;
}

int RequestLatestVersion(UpdateCheckInfo& info)
{
    CString path;
    path.Format(u"/t/qrvn-versioncheck?product=%s&version=%s&src=%s&type=%c", info.productCode ? info.productCode : u"",
                FormatPackedVersion(info.programVersion), BuildKind(info), info.manual ? u'm' : u'a');
    // The service takes its address as 8-bit text, so the wide address is converted once it is
    // complete.
    const CStringA address = WideToAnsi((GetWebSiteAddress() + path).GetString());

    CServiceBase service;
    service.LoadSettings();
    service.EnsureHandle();
    service.BuildUserAgent();
    CStringA body, finalAddress, dateText;
    DWORD status = 0;
    const HRESULT result =
        service.ExecuteWithRetry("GET", address, HttpHeaderList(), HttpRequestBody(), nullptr, body, finalAddress, dateText,
                                 status);
    if (result != S_OK) {
        CString line;
        line.Format(u"%s %u ", FormatHex32(uint32_t(result)).c_str(), unsigned(status));
        QLOG_LINE(line + AnsiToWide(body.GetString()), 3);
    }
    info.status = int(status);
    StoreUpdateAnswer(info, body);
    return info.status;
}

void ShowUpdateCheckResult(HWND parent, UpdateCheckInfo& info)
{
    const HWND owner = parent != nullptr ? GetLastActivePopup(parent) : nullptr;
    if (info.status != 0) {
        GetAppLog()->LogError(HRESULT(info.status), CString(), CString(), 3, __FILE__, __LINE__);
        CString text = kUnableToCheck;
        if (info.answer[0] != 0)
            text += CString(u"\n\n") + info.answer;
        WarningMessageBox(text, owner);
        return;
    }
    QLOG_LINE(CString(info.answer), 0);
    CString offered;
    const OfferedVersion version = ReadOfferedVersion(info.answer, offered);
    // Status 0 alone does not prove a usable answer: unless exactly four numbers were read, the
    // check counts as failed and newerAvailable keeps its value.
    if (version.numbersRead != 4) {
        CString line;
        line.Format(u"version answer: %d", version.numbersRead);
        QLOG_LINE(line, 3);
        WarningMessageBox(kUnableToCheck, owner);
        return;
    }
    // An equal version counts as up to date, so the running build is not offered again.
    if (version.packed <= info.programVersion) {
        info.newerAvailable = 0;
        InfoMessageBox(u"Your software is up to date.", owner);
        return;
    }
    info.newerAvailable = 1;
    // The beta wording needs both a running beta build and a beta mark in the answer; otherwise
    // the question speaks of downloading.
    const bool betaOffer = info.beta && version.betaMarks > 0;
    CString question;
    question.Format(u"Version %s%s is available for %s.\n\nDo you want to visit %s?", offered,
                    betaOffer ? u" (beta)" : u"", betaOffer ? u"beta-testing" : u"downloading", GetWebSiteAddress());
    // No and Cancel both just close the question; newerAvailable stays 1.
    if (ShowMessageBox(owner, question, product::kName, MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES)
        OpenUpdatePage(info);
}

void CheckForUpdatesNow(HWND parent)
{
    const CWaitCursor waitCursor;
    UpdateCheckInfo info;
    bool beta = false;
    info.programVersion = GetModuleVersion(nullptr, &beta);
    info.beta = beta ? 1 : 0;
    info.productCode = kUpdateProductCode;
    info.manual = 1;
    // The returned status can be dropped because info carries it to the next step.
    RequestLatestVersion(info);
    ShowUpdateCheckResult(parent, info);
}

void RunUpdateCheckCommand(HWND dialog, BYTE updateCheckState)
{
    if (updateCheckState == 0) {
        CheckForUpdatesNow(dialog);
        return;
    }
    GetAppLog()->LogError(HRESULT(updateCheckState), CString(), CString(), 3, __FILE__, __LINE__);
    WarningMessageBox(kUnableToCheck, dialog);
}
