#include "ui/editors/CConfirmActionRecurring.h"

#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "core/paths/Profile.h"
#include "core/text/CStringTable.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/CDataExchange.h"
#include "framework/DialogManager.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/editors/RecurringQuestionLayout.h"

namespace {

// The string-table texts: caption, the three radio buttons and the questions.
constexpr UINT kDeleteCaption = 61208, kModifyCaption = 61209;
constexpr UINT kDeleteThis = 61211, kDeleteAll = 61210, kDeleteFuture = 61225;
constexpr UINT kModifyThis = 61213, kModifySeries = 61212, kModifyFollowing = 61226;
constexpr UINT kDeleteEventQuestion = 61207, kModifyEventQuestion = 61206, kModifyEventTwoChoices = 61227;
constexpr UINT kDeleteTaskQuestion = 61221, kModifyTaskQuestion = 61222;

RECT QuestionChildRect(HWND dialog, int id)
{
    RECT rect{};
    if (HWND child = ::GetDlgItem(dialog, id)) {
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    }
    return rect;
}

} // namespace

CConfirmActionRecurring::CConfirmActionRecurring(int kind, int action, BOOL occurrenceAllowed, BOOL followingAllowed,
                                                 BOOL applyToAllShown, const CString& name, CWnd* parent)
    : CDialog(kTemplateId, parent), m_kind(kind), m_action(action), m_occurrenceAllowed(occurrenceAllowed),
      m_followingAllowed(followingAllowed), m_applyToAllShown(applyToAllShown), m_name(RecurringQuestionName(name))
{
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    RegisterButtonClass();
    // The series is preselected where the occurrence may not be changed alone, or where the user's
    // options ask for it.
    if (!m_occurrenceAllowed)
        m_choice = kChoiceSeries;
    else if (m_action != kDelete && m_kind == kEventKind)
        m_choice = GetProfileInt(u"Common", u"ASMS", 0) != 0 ? kChoiceSeries : kChoiceOccurrence;
    else if (m_action == kDelete)
        m_choice = GetProfileInt(u"Common", u"ASDS", 0) != 0 ? kChoiceSeries : kChoiceOccurrence;
    else
        m_choice = kChoiceOccurrence;
}

CString CConfirmActionRecurring::GetCaption() const
{
    return LoadResourceString(m_action == kDelete ? kDeleteCaption : kModifyCaption);
}

CString CConfirmActionRecurring::GetQuestion() const
{
    UINT id;
    if (m_kind == kTaskKind)
        id = m_action == kDelete ? kDeleteTaskQuestion : kModifyTaskQuestion;
    else if (m_action == kDelete)
        id = kDeleteEventQuestion;
    else
        id = m_followingAllowed ? kModifyEventQuestion : kModifyEventTwoChoices;
    CString text;
    text.Format(LoadResourceString(id).GetString(), m_name.GetString());
    return text;
}

void CConfirmActionRecurring::DoDataExchange(CDataExchange* dx)
{
    DDX_Radio(dx, kThis, m_choice);
    DDX_Check(dx, kApplyToAll, m_applyToAll);
}

BOOL CConfirmActionRecurring::OnInitDialog()
{
    ApplyRtlLayout(m_hWnd);
    SetRecurringQuestionIcon(m_hWnd, kIcon);
    SetWindowText(GetCaption());
    const bool deleting = m_action == kDelete;
    ::SetDlgItemTextW(m_hWnd, kThis, LoadResourceString(deleting ? kDeleteThis : kModifyThis).GetString());
    ::SetDlgItemTextW(m_hWnd, kAll, LoadResourceString(deleting ? kDeleteAll : kModifySeries).GetString());
    ::SetDlgItemTextW(m_hWnd, kFollowing, LoadResourceString(deleting ? kDeleteFuture : kModifyFollowing).GetString());
    if (!m_occurrenceAllowed)
        ::EnableWindow(::GetDlgItem(m_hWnd, kThis), FALSE);
    Layout();
    if (m_applyToAllShown)
        ShowApplyToAllBox(m_hWnd, kApplyToAll, m_kind == kEventKind ? u"events" : u"tasks", {IDOK, IDCANCEL});
    CDialog::OnInitDialog(); // the preselected choice
    MessageBeep(MB_ICONWARNING);
    return TRUE;
}

// The question may need more lines than the template gives it, and the third choice takes a row of
// its own: both push the radio buttons, the buttons and the box down and make the dialog taller.
void CConfirmActionRecurring::Layout()
{
    const int extra = FitRecurringQuestionText(m_hWnd, kText, GetQuestion());
    const bool following = OffersFollowing();
    const int step = following ? int(QuestionChildRect(m_hWnd, kAll).top - QuestionChildRect(m_hWnd, kThis).top) : 0;
    GrowRecurringQuestion(m_hWnd, extra + step + 1);
    MoveRecurringQuestionControls(m_hWnd, {kThis, kAll, kFollowing}, extra);
    MoveRecurringQuestionControls(m_hWnd, {IDOK, IDCANCEL, kApplyToAll}, extra + step);
    if (!following) {
        HWND third = ::GetDlgItem(m_hWnd, kFollowing);
        ::EnableWindow(third, FALSE);
        ::ShowWindow(third, SW_HIDE);
    }
}

BOOL CConfirmActionRecurring::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A double click on a choice takes it at once.
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_DOUBLECLICKED && (id == kThis || id == kAll || id == kFollowing)) {
        if (::IsWindowEnabled(::GetDlgItem(m_hWnd, id)))
            OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CConfirmActionRecurring::OnCancel()
{
    // The box counts after a cancel too: the caller then skips the remaining items.
    m_applyToAll = ::IsDlgButtonChecked(m_hWnd, kApplyToAll) == BST_CHECKED;
    CDialog::OnCancel();
}
