/*
 * Chooses the message for a result code by its facility. Codes of the program and the database are
 * looked up in the result table, others in the system's messages, and both ways end in the
 * unexpected-error text when nothing is found. The caller's string is filled and returned by
 * reference, so it must outlive the use of the result.
 */
#include "sync/SyncErrorMessages.h"

#include "core/log/ProductInfo.h"
#include "core/log/ResultCodeTexts.h"
#include "platform/base/SystemErrorText.h"
#include "platform/window/MessageBoxPresenter.h"

#include <cstdint>

namespace {

constexpr int kProgramFacility = 4;
constexpr int kDatabaseFacility = 0x1400;

constexpr char16_t kAdministratorHint[] = u"\n\nPlease contact your database administrator.";
constexpr char16_t kUnexpectedError[] =
    u"An unexpected error has occurred, error code %#010x.\nPlease send a copy of this information to %s";
constexpr char16_t kAttachLogsProgram[] =
    u"\n(Attach log files. On the File tab, click Options, click the Advanced tab, and click Prepare Logs, and then "
    u"attach the prepared file to the email.)";
// Differs from the program's advice only in one "and"; it serves codes outside the two facilities.
constexpr char16_t kAttachLogsSystem[] =
    u"\n(Attach log files. On the File tab, click Options, click the Advanced tab, click Prepare Logs, and then "
    u"attach the prepared file to the email.)";

CString UnexpectedText(HRESULT code, const char16_t* attachLogs)
{
    CString text;
    text.Format(kUnexpectedError, static_cast<uint32_t>(code), product::SupportEmail());
    return text + attachLogs;
}

CString TextOfRow(const ResultCodeRow& row, HRESULT code)
{
    CString text = FormatResultText(row.syncTextId, row.syncForm, code);
    // Both hint forms get the administrator's advice appended here, after the row's text has been
    // formatted.
    if (row.syncForm == ResultTextForm::WithHint || row.syncForm == ResultTextForm::CodeWithHint)
        text += kAdministratorHint;
    return text;
}

} // namespace

CString& GetSyncErrorMessageText(HRESULT code, CString& text)
{
    text.Empty();
    if (code == 0 || code == 1)
        return text;
    // The facility is the low 13 bits of the upper half: 0x80040705 gives 0x8004 & 0x1FFF = 4, the
    // program's.
    const int facility = (static_cast<uint32_t>(code) >> 16) & 0x1FFF;
    if (facility == kProgramFacility || facility == kDatabaseFacility) {
        const ResultCodeRow* row = FindResultCode(code);
        // A row whose form is None counts as no text, so its code takes the same way as an unknown
        // one.
        if (row && row->syncForm != ResultTextForm::None) {
            text = TextOfRow(*row, code);
            return text;
        }
        MessageBeep(MB_ICONERROR);
        text = UnexpectedText(code, kAttachLogsProgram);
        return text;
    }
    text = GetSystemErrorText(static_cast<DWORD>(code));
    if (text.IsEmpty())
        text = UnexpectedText(code, kAttachLogsSystem);
    return text;
}
