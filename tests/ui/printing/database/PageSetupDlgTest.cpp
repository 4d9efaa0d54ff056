// The page set-up of a print style through its controls: the stored paper, orientation and margins
// shown, typed margins stored in thousandths of an inch, a wrong margin refused, Cancel storing nothing.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/ControlStyles.h"
#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"
#include "platform/printing/PaperSizes.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/printing/CPageSetupDlg.h"
#include "ui/views/CPrintingSettings.h"

#include <array>
#include <memory>

using namespace themedtest;

namespace {

// Drives the page set-up dialog of a print style as a user would and then looks at the stored
// profile values. Open creates and shows the dialog on the base fixture's frame, tests change
// controls by message, and Press clicks a button with the mouse and reports whether the dialog
// went away. Message boxes go to a scripted presenter, so a refusal can be read back instead of
// blocking the test.
class PageSetupDlgTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        SetMessageBoxPresenter(&m_boxes);
    }
    // The dialog goes first, while its parent frame and the presenter are still in place; the
    // presenter is then cleared because m_boxes dies with the fixture.
    void TearDown() override
    {
        m_dialog.reset();
        SetMessageBoxPresenter(nullptr);
        ThemedControlsTest::TearDown();
    }
    void Open(int style)
    {
        m_dialog = std::make_unique<CPageSetupDlg>(style, &m_frame);
        ASSERT_TRUE(m_dialog->Create(CPageSetupDlg::kTemplateId, &m_frame));
        m_dialog->ShowWindow(SW_SHOW);
        Pump();
    }
    HWND Control(int id) { return ::GetDlgItem(m_dialog->m_hWnd, id); }
    CString Text(int id)
    {
        CString text;
        ::GetWindowTextW(Control(id), text.GetBuffer(64), 64);
        text.ReleaseBuffer();
        return text;
    }
    bool Press(int id)
    {
        RECT r{};
        ::GetWindowRect(Control(id), &r);
        ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        Pump();
        return !::IsWindow(m_dialog->m_hWnd) || !::IsWindowVisible(m_dialog->m_hWnd);
    }

    CScriptedMessageBoxPresenter m_boxes;
    std::unique_ptr<CPageSetupDlg> m_dialog;
};

} // namespace

TEST_F(PageSetupDlgTest, MarginsAreShownAndReadInTheLocalesUnits)
{
    const struct {
        int thousandths;
        bool metric;
        const char16_t* shown;
    } cases[] = {{1000, false, u"1"}, {750, false, u"0.75"}, {984, true, u"25"}, {1000, true, u"25.4"}, {0, true, u"0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CPageSetupDlg::FormatMargin(c.thousandths, c.metric), CString(c.shown));
        int back = -1;
        ASSERT_TRUE(CPageSetupDlg::ParseMargin(CString(c.shown), c.metric, back));
        // Rounding to the shown text loses a little: 984 thousandths are 24.99 mm and show as 25,
        // which reads back as 984.25.
        EXPECT_NEAR(back, c.thousandths, 2) << c.thousandths;
    }
    int ignored = 0;
    // Empty, negative, non-numeric and trailing text are refused, and so is 500 mm, which is over
    // 19 inches.
    for (const char16_t* wrong : {u"", u"-1", u"abc", u"3x", u"500"})
        EXPECT_FALSE(CPageSetupDlg::ParseMargin(CString(wrong), true, ignored)) << CStringA(CString(wrong)).GetString();
}

TEST_F(PageSetupDlgTest, OkStoresPaperOrientationAndMarginsOfTheStyleOnly)
{
    const CString monthly = GetPrintStyleProfileKey(4);
    CPageSetupDlg::StoreMargins(monthly, {500, 500, 500, 500});
    Open(4);
    const bool metric = platform::printing::IsMetricLocale();
    EXPECT_EQ(Text(CPageSetupDlg::kLeft), CPageSetupDlg::FormatMargin(500, metric));
    EXPECT_EQ(::SendMessageW(Control(CPageSetupDlg::kPortrait), BM_GETCHECK, 0, 0), BST_CHECKED);
    ::SetWindowTextW(Control(CPageSetupDlg::kTop), metric ? u"10" : u"0.4");
    ::SendMessageW(Control(CPageSetupDlg::kPortrait), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageW(Control(CPageSetupDlg::kLandscape), BM_SETCHECK, BST_CHECKED, 0);
    HWND paper = Control(CPageSetupDlg::kPaper);
    // CB_FINDSTRINGEXACT answers -1 when the paper is not listed. Selecting by message sends no
    // CBN_SELCHANGE, so OK has to read the box itself.
    const LRESULT letter = ::SendMessageW(paper, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"Letter"));
    ASSERT_GE(letter, 0);
    ::SendMessageW(paper, CB_SETCURSEL, WPARAM(letter), 0);
    EXPECT_TRUE(Press(IDOK));
    const std::array<int, 4> stored = CPageSetupDlg::StoredMargins(monthly, metric);
    EXPECT_EQ(stored[0], 500);
    // Index 0 is the left margin and 1 the top: 10 mm is 393.7 thousandths, stored as 394, against
    // 400 for 0.4 inch.
    EXPECT_NEAR(stored[1], metric ? 394 : 400, 1);
    EXPECT_EQ(GetProfileInt(monthly, u"Orient", -1), 2u);
    EXPECT_EQ(GetProfileInt(monthly, u"Paper", -1), UINT(platform::printing::kPaperLetter));
    // Style 1 still answers with the fallback, so the values went to the section of style 4 alone.
    EXPECT_EQ(GetProfileInt(GetPrintStyleProfileKey(1), u"Orient", -1), UINT(-1));
}

TEST_F(PageSetupDlgTest, AWrongMarginIsRefusedAndCancelStoresNothing)
{
    Open(8);
    ::SetWindowTextW(Control(CPageSetupDlg::kRight), u"wide");
    // A refusal has three signs: the dialog stays open, a message appears and the focus lands on
    // the box to correct.
    EXPECT_FALSE(Press(IDOK));
    ASSERT_FALSE(m_boxes.Boxes().empty());
    EXPECT_EQ(m_boxes.Boxes().back().text, CString(u"Please enter a valid margin."));
    EXPECT_EQ(::GetFocus(), Control(CPageSetupDlg::kRight));
    EXPECT_TRUE(Press(IDCANCEL));
    std::vector<BYTE> data;
    EXPECT_FALSE(GetProfileBinary(GetPrintStyleProfileKey(8), u"Margins", data));
}
