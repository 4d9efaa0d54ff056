/*
 * Asks a Yes/No question before a whole recurring series is deleted. OnInitDialog fits the text,
 * makes room for it and moves the buttons before the base class fills in the controls. Yes and No
 * leave through OnOK with the answer stored first, while a cancel keeps the initial IDCANCEL.
 */
#include "ui/editors/CConfirmDeleteRecurringSimple.h"

#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "core/text/CStringTable.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/CDataExchange.h"
#include "framework/DialogManager.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/editors/RecurringQuestionLayout.h"

namespace {
constexpr UINT kSimpleQuestionCaption = 61208;
constexpr UINT kSimpleQuestionText = 61223;
} // namespace

CConfirmDeleteRecurringSimple::CConfirmDeleteRecurringSimple(BOOL applyToAllShown, const CString& name, CWnd* parent)
    : CDialog(kTemplateId, parent), m_applyToAllShown(applyToAllShown), m_name(RecurringQuestionName(name))
{
    // The control classes have to be registered before the dialog is created, since Windows cannot
    // create a dialog whose template names an unknown class.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    RegisterButtonClass();
}

CString CConfirmDeleteRecurringSimple::GetQuestion() const
{
    CString text;
    // The string-table text serves as the format and takes the name as its argument.
    text.Format(LoadResourceString(kSimpleQuestionText).GetString(), m_name.GetString());
    return text;
}

void CConfirmDeleteRecurringSimple::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, kApplyToAll, m_applyToAll);
}

BOOL CConfirmDeleteRecurringSimple::OnInitDialog()
{
    ApplyRtlLayout(m_hWnd);
    SetRecurringQuestionIcon(m_hWnd, kIcon);
    SetWindowText(LoadResourceString(kSimpleQuestionCaption));
    // The extra height drives both steps: if the text needs 26 more, the dialog grows by 27 and
    // the controls move by 26.
    const int extra = FitRecurringQuestionText(m_hWnd, kText, GetQuestion());
    GrowRecurringQuestion(m_hWnd, extra + 1);
    MoveRecurringQuestionControls(m_hWnd, {IDOK, kNo, kApplyToAll}, extra);
    if (m_applyToAllShown)
        ShowApplyToAllBox(m_hWnd, kApplyToAll, u"events", {IDOK, kNo});
    CDialog::OnInitDialog();
    MessageBeep(MB_ICONWARNING);
    return TRUE;
}

BOOL CConfirmDeleteRecurringSimple::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Yes and No both end the dialog as OK; the answer keeps which one it was.
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDOK || id == kNo)) {
        m_answer = id == IDOK ? IDYES : IDNO;
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CConfirmDeleteRecurringSimple::OnCancel()
{
    // The cancel path does not run DoDataExchange, so the box is read directly for the caller.
    m_applyToAll = ::IsDlgButtonChecked(m_hWnd, kApplyToAll) == BST_CHECKED;
    CDialog::OnCancel();
}
