// The template form of the real controls (edit, combo box, check box, radio group, list, buttons)
// under the framework's dialog checks: values go to the controls and back by data exchange, a failed
// check keeps the dialog open with the focus on the field, a length check limits the field, Escape cancels
// without reading the controls.
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "controls/resources/ControlTestIds.h"
#include "framework/CDataExchange.h"
#include "framework/CDialog.h"
#include "framework/CFrameWnd.h"
#include "framework/DialogManager.h"
#include "support/framework/KeyScript.h"

#include <gtest/gtest.h>

namespace {
// The members are the dialog's side of the data exchange: their values fill the controls at the
// start and are replaced when a save gets through. The script supplies the user's keys while
// DoModal runs.
class CCheckedFormDlg : public CDialog {
public:
    explicit CCheckedFormDlg(CWnd* parent) : CDialog(IDD_CONTROLS_FORM, parent) {}
    testsupport::CKeyScript script;
    CString m_name = u"Standup";
    int m_remind = 1;
    int m_repeat = 1; // 0 daily, 1 weekly
    int m_kind = -1;

    BOOL OnInitDialog() override
    {
        // The list is filled before the base class call, which runs the first exchange, so the
        // choices are there by the time the controls are set up.
        for (const char16_t* s : {u"Appointment", u"Meeting", u"Holiday"})
            SendDlgItemMessageW(m_hWnd, IDC_FORM_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        return CDialog::OnInitDialog();
    }
    // Runs in both directions: m_bSaveAndValidate is false when the members go to the controls and
    // true when they are read back. The name is checked first, so a failure leaves the later
    // members untouched.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_FORM_NAME, m_name);
        // Has to follow the DDX_Text of the same field: on the way to the controls it limits that
        // field to 8 characters, on the way back it checks the length.
        DDV_MaxChars(dx, m_name, 8);
        if (dx->m_bSaveAndValidate && m_name.IsEmpty()) {
            // Names the control that gets the focus after a failure. It must come before Fail,
            // which throws and so ends the exchange here.
            dx->PrepareEditCtrl(IDC_FORM_NAME);
            MessageBoxW(m_hWnd, u"Please enter a name.", u"Form", MB_ICONWARNING);
            dx->Fail();
        }
        DDX_Check(dx, IDC_FORM_REMIND, m_remind);
        DDX_Radio(dx, IDC_FORM_DAILY, m_repeat);
        // The choice is read on saving but not written to the combo box, so the dialog opens with
        // nothing chosen.
        if (dx->m_bSaveAndValidate)
            m_kind = int(SendDlgItemMessageW(m_hWnd, IDC_FORM_KIND, CB_GETCURSEL, 0, 0));
    }
    // The modal loop sends this message when its queue runs empty, so one script step is played
    // after the effects of the previous one are done.
    LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        script.Next();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCheckedFormDlg, CDialog)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

class CFormOwner : public CFrameWnd {
public:
    // The object is a member of FormSetup, not made with new, so the frame must not delete itself
    // when its window is destroyed.
    CFormOwner() { m_bAutoDelete = FALSE; }
};

struct FormSetup {
    FormSetup()
    {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&init);
        owner.Create(nullptr, u"Owner", WS_OVERLAPPEDWINDOW, CRect(100, 100, 700, 500));
        owner.ShowWindow(SW_SHOW);
    }
    ~FormSetup() { owner.DestroyWindow(); }
    // Order matters: the presenter is declared before the object that installs it by reference,
    // and is therefore destroyed after it.
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter installed{boxes};
    CFormOwner owner;
};
} // namespace

TEST(FormDialogChecks, AFailedCheckKeepsTheFormOpenOnTheFieldAndTheValuesComeBack)
{
    FormSetup s;
    CCheckedFormDlg dlg(&s.owner);
    int focusAfterFailure = 0;
    bool filled = false;
    // The name starts out selected, so Delete empties it and the first Enter fails. Then the typed
    // text is cut to "Quarterl", Down picks the first kind (0), Space turns the reminder from 1 to
    // 0, Alt+D moves the radio group from weekly (1) to daily (0), and the second Enter succeeds.
    dlg.script.Check([&] {
            filled = IsDlgButtonChecked(dlg.m_hWnd, IDC_FORM_REMIND) == BST_CHECKED &&
                     IsDlgButtonChecked(dlg.m_hWnd, IDC_FORM_WEEKLY) == BST_CHECKED;
        })
        .Press(VK_DELETE)
        .Press(VK_RETURN)
        .Check([&] { focusAfterFailure = GetDlgCtrlID(GetFocus()); })
        .Type(u"Quarterly review") // the field takes the 8 characters the check allows
        .Press(VK_TAB).Press(VK_DOWN)
        .Press(VK_TAB).Press(VK_SPACE).Key(WM_KEYUP, VK_SPACE)
        .Key(WM_SYSCHAR, u'd', {VK_MENU}) // "&Daily"
        .Press(VK_RETURN);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(filled);
    // One box for two presses of Enter: the first was refused, the second passed without
    // complaint.
    ASSERT_EQ(s.boxes.Boxes().size(), 1u);
    EXPECT_EQ(focusAfterFailure, IDC_FORM_NAME);
    EXPECT_EQ(s.boxes.Boxes()[0].text, CString(u"Please enter a name."));
    EXPECT_EQ(dlg.m_name, CString(u"Quarterl"));
    EXPECT_EQ(dlg.m_kind, 0);
    EXPECT_EQ(dlg.m_remind, 0);
    EXPECT_EQ(dlg.m_repeat, 0);
}

TEST(FormDialogChecks, EscapeCancelsWithoutReadingTheControls)
{
    FormSetup s;
    CCheckedFormDlg dlg(&s.owner);
    // The name and the kind are both changed before Escape, so the old values "Standup" and -1
    // show that cancelling reads nothing back.
    dlg.script.Type(u"Other").Press(VK_TAB).Press(VK_DOWN).Press(VK_ESCAPE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_name, CString(u"Standup"));
    EXPECT_EQ(dlg.m_kind, -1);
    EXPECT_TRUE(s.boxes.Boxes().empty());
}
