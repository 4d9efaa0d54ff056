// The framework's modeless find and replace dialogs with the real controls: each button tells the
// owner its request with the texts and options read from the fields, and closing tells it last.
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "controls/ControlTestParent.h"
#include "framework/CFindReplaceDialog.h"
#include "framework/DialogManager.h"
#include "platform/window/WindowMessages.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace controlstest;

namespace {
// A copy of what the dialog held at the time of the request. The dialog changes its flags and
// texts later and deletes itself on closing, so keeping a pointer to it would not do.
struct Request {
    DWORD flags;
    std::u16string find, replace;
};

// The owner: keeps every request the dialog sends it.
class COwner : public CWnd {
public:
    std::vector<Request> requests;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message number comes from a call at run time, so it is compared here. The dialog
        // that sent it is found again from lParam.
        if (message == CFindReplaceDialog::GetFindReplaceMessage()) {
            CFindReplaceDialog* dialog = CFindReplaceDialog::GetNotifier(lParam);
            requests.push_back({dialog->m_fr.Flags, dialog->GetFindString().GetString(),
                                dialog->GetReplaceString().GetString()});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The owner window is created before each test and destroyed after it, while the C++ object is a
// member and so outlives its window.
class FindReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Needed just for the registration its construction does; the window itself goes when
        // SetUp returns.
        CTestParent registersTheControls;
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, u"Editor", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    }
    void TearDown() override { m_owner.DestroyWindow(); }
    // Sends the dialog the command a pressed button would send. The button itself is bypassed, so
    // a disabled one would not stop the request; its state has to be checked separately.
    void Click(HWND dialog, int id)
    {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    COwner m_owner;
};
} // namespace

TEST_F(FindReplaceTest, EachButtonSendsItsRequestWithTheFieldsAndOptions)
{
    // Made with new and not deleted here: the dialog frees itself once its window is destroyed.
    // The window handle is kept apart because the pointer must not be used after the Cancel click.
    auto* find = new CFindReplaceDialog;
    ASSERT_TRUE(find->Create(TRUE, u"dentist", nullptr, FR_DOWN, &m_owner));
    HWND dialog = find->m_hWnd;
    EXPECT_TRUE(IsWindowVisible(dialog));
    // TRUE asks for the find dialog, which has no replace button at all; FALSE in the tests below
    // asks for the replace dialog.
    EXPECT_EQ(GetDlgItem(dialog, AFX_IDC_REPLACE), nullptr);
    // Clicked before any option is touched, so the first request shows what Create was given:
    // "dentist" and FR_DOWN.
    Click(dialog, IDOK);
    CheckDlgButton(dialog, AFX_IDC_MATCH_CASE, BST_CHECKED);
    CheckDlgButton(dialog, AFX_IDC_WHOLE_WORD, BST_CHECKED);
    // Checks Up and clears the other buttons in the id range from AFX_IDC_UP to AFX_IDC_DOWN. The
    // second request must then lack FR_DOWN.
    CheckRadioButton(dialog, AFX_IDC_UP, AFX_IDC_DOWN, AFX_IDC_UP);
    SetDlgItemTextW(dialog, AFX_IDC_FIND_WHAT, u"Zahnarzt");
    Click(dialog, IDOK);
    Click(dialog, IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog)); // gone, and the object with it
    ASSERT_EQ(m_owner.requests.size(), 3u);
    EXPECT_EQ(m_owner.requests[0].flags, FR_FINDNEXT | FR_DOWN);
    EXPECT_EQ(m_owner.requests[0].find, u"dentist");
    EXPECT_EQ(m_owner.requests[1].flags, FR_FINDNEXT | FR_MATCHCASE | FR_WHOLEWORD);
    EXPECT_EQ(m_owner.requests[1].find, u"Zahnarzt");
    // Just the closing bit is tested, as the options of the last search may still be set beside
    // it.
    EXPECT_TRUE(m_owner.requests[2].flags & FR_DIALOGTERM);
}

TEST_F(FindReplaceTest, ReplaceAndReplaceAllCarryTheReplacement)
{
    auto* replace = new CFindReplaceDialog;
    ASSERT_TRUE(replace->Create(FALSE, u"Mon", u"Monday", FR_DOWN, &m_owner));
    HWND dialog = replace->m_hWnd;
    EXPECT_TRUE(testsupport::RenderWindowToPng(dialog, testsupport::LookPath("controls-replace-96.png")));
    Click(dialog, AFX_IDC_REPLACE);
    // The replacement changes between the two clicks, so the second request proves that the field
    // is read anew at each one.
    SetDlgItemTextW(dialog, AFX_IDC_REPLACE_WITH, u"Lundi");
    Click(dialog, AFX_IDC_REPLACE_ALL);
    // Counted before DestroyWindow, so nothing sent on closing can add to the two.
    ASSERT_EQ(m_owner.requests.size(), 2u);
    EXPECT_EQ(m_owner.requests[0].flags, FR_REPLACE | FR_DOWN);
    EXPECT_EQ(m_owner.requests[0].replace, u"Monday");
    EXPECT_EQ(m_owner.requests[1].flags, FR_REPLACEALL | FR_DOWN);
    EXPECT_EQ(m_owner.requests[1].replace, u"Lundi");
    replace->DestroyWindow();
}

TEST_F(FindReplaceTest, NothingToFindDisablesTheRequestsAndOptionsFollowTheFlags)
{
    auto* find = new CFindReplaceDialog;
    // Two ways of withholding an option: FR_NOMATCHCASE leaves the box visible but disabled,
    // FR_HIDEWHOLEWORD hides it.
    ASSERT_TRUE(find->Create(FALSE, u"", u"", FR_DOWN | FR_NOMATCHCASE | FR_HIDEWHOLEWORD, &m_owner));
    HWND dialog = find->m_hWnd;
    for (int id : {int(IDOK), AFX_IDC_REPLACE, AFX_IDC_REPLACE_ALL})
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, AFX_IDC_MATCH_CASE)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, AFX_IDC_WHOLE_WORD)));
    // No click follows before the check, so the change of the text has to enable the button by
    // itself.
    SetDlgItemTextW(dialog, AFX_IDC_FIND_WHAT, u"x");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    // A text longer than the record holds is cut, never written past its end.
    const std::u16string longText(400, u'a');
    SetDlgItemTextW(dialog, AFX_IDC_FIND_WHAT, longText.c_str());
    Click(dialog, IDOK);
    ASSERT_EQ(m_owner.requests.size(), 1u);
    // Of the 400 characters 127 arrive, and the string ends properly behind them.
    EXPECT_EQ(m_owner.requests[0].find, std::u16string(127, u'a'));
    find->DestroyWindow();
}
