#include "framework/CDataExchange.h"
#include "framework/CCmdUI.h"
#include "framework/CDialog.h"
#include "framework/CDialogBar.h"
#include "framework/CFrameWnd.h"
#include "framework/DialogManager.h"
#include "framework/resources/TestResourceIds.h"
#include "support/framework/FixtureControls.h"
#include "support/framework/KeyScript.h"

#include "core/windowing/CWindowManager.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/WindowHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using testsupport::CKeyScript;

namespace {
int FocusId()
{
    return GetDlgCtrlID(GetFocus());
}

// The fixture dialog with its data, driven by a key script while it runs.
class CFixtureDlg : public CDialog {
public:
    explicit CFixtureDlg(CWnd* parent = nullptr) : CDialog(IDD_TEST_FIXTURE, parent) {}
    CString m_name = u"Bo";
    int m_count = 3;
    int m_remind = 0;
    int m_interval = 0;
    CKeyScript script;

    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_TEST_NAME, m_name);
        DDV_MaxChars(dx, m_name, 20);
        DDX_Text(dx, IDC_TEST_COUNT, m_count);
        DDV_MinMaxInt(dx, m_count, 1, 99);
        DDX_Check(dx, IDC_TEST_REMIND, m_remind);
        DDX_Radio(dx, IDC_TEST_DAILY, m_interval);
    }
    LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        script.Next();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFixtureDlg, CDialog)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

class CHostFrame : public CFrameWnd {
public:
    CHostFrame() { m_bAutoDelete = FALSE; }
};

struct DialogSetup {
    CHostFrame owner;
    DialogSetup()
    {
        testsupport::RegisterFixtureControls();
        owner.Create(nullptr, u"Owner", WS_OVERLAPPEDWINDOW, CRect(100, 100, 700, 500));
        owner.ShowWindow(SW_SHOW);
    }
    ~DialogSetup() { owner.DestroyWindow(); }
};

// The host dialog shown with the child dialog in its tab order after the host's field, which has the focus.
struct HostWithChild {
    CDialog host;
    CDialog child;
    explicit HostWithChild(CWnd& owner) : host(IDD_TEST_HOST, &owner), child(IDD_TEST_CHILD, &host)
    {
        EXPECT_TRUE(host.Create(IDD_TEST_HOST, &owner));
        EXPECT_TRUE(child.Create(IDD_TEST_CHILD, &host));
        ::SetWindowPos(child.m_hWnd, host.GetDlgItem(IDC_TEST_HOST_FIELD)->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        host.ShowWindow(SW_SHOW);
        host.GotoDlgCtrl(host.GetDlgItem(IDC_TEST_HOST_FIELD));
    }
    ~HostWithChild()
    {
        if (host.m_hWnd)
            host.DestroyWindow();
    }
};
} // namespace

TEST(Dialog, TabOrderFollowsTheTemplateAndEscapeCancels)
{
    DialogSetup s;
    CFixtureDlg dlg(&s.owner);
    std::vector<int> order;
    auto note = [&] { order.push_back(FocusId()); };
    dlg.script.Check(note);
    for (int i = 0; i < 6; ++i)
        dlg.script.Press(VK_TAB).Check(note);
    dlg.script.Press(VK_TAB, {VK_SHIFT}).Check(note);
    dlg.script.Check([&] { EXPECT_FALSE(s.owner.IsWindowEnabled()); }); // modal: the owner is disabled
    dlg.script.Press(VK_ESCAPE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(order, (std::vector<int>{IDC_TEST_NAME, IDC_TEST_COUNT, IDC_TEST_REMIND, IDC_TEST_DAILY, IDOK, IDCANCEL,
                                       IDC_TEST_NAME, IDCANCEL}));
    EXPECT_TRUE(s.owner.IsWindowEnabled());
    EXPECT_EQ(dlg.m_name, CString(u"Bo")); // cancelled: nothing read back
}

TEST(Dialog, AModalDialogHoldsTheProgramsModalStateOverItsOtherWindows)
{
    DialogSetup s;
    const CCoreWindows saved = GetCoreWindows();
    CWindowManager manager;
    GetCoreWindows().windowManager = &manager;
    // Another window of the program, such as an item editor.
    CHostFrame other;
    other.Create(nullptr, u"Other", WS_OVERLAPPEDWINDOW, CRect(150, 150, 500, 400));
    other.ShowWindow(SW_SHOW);
    CFixtureDlg dlg(&s.owner);
    LONG depth = 0;
    HWND owner = nullptr;
    bool otherEnabled = true;
    dlg.script.Check([&] {
        depth = manager.GetModalCount();
        owner = manager.GetModalOwner();
        otherEnabled = other.IsWindowEnabled() != FALSE;
    });
    dlg.script.Press(VK_ESCAPE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(owner, s.owner.m_hWnd);
    EXPECT_FALSE(otherEnabled);
    EXPECT_EQ(manager.GetModalCount(), 0);
    EXPECT_TRUE(other.IsWindowEnabled());
    EXPECT_TRUE(s.owner.IsWindowEnabled());
    other.DestroyWindow();
    GetCoreWindows() = saved;
}

TEST(Dialog, EnterPressesTheDefaultButtonAndTheValuesAreReadBack)
{
    DialogSetup s;
    CFixtureDlg dlg(&s.owner);
    CString shown;
    dlg.script.Check([&] { shown = dlg.GetDlgItem(IDC_TEST_COUNT)->GetWindowText(); })
        .Type(u"b")
        .Press(VK_TAB)
        .Key(WM_CHAR, 0x08)
        .Type(u"12")
        .Press(VK_TAB)
        .Press(VK_SPACE)
        .Press(VK_TAB)
        .Press(VK_DOWN)
        .Press(VK_TAB)
        .Press(VK_TAB)  // Cancel has the focus; Enter would press it, so go back to a field
        .Press(VK_TAB)
        .Press(VK_RETURN);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, CString(u"3")); // the members were shown when the dialog opened
    EXPECT_EQ(dlg.m_name, CString(u"Bob"));
    EXPECT_EQ(dlg.m_count, 12);
    EXPECT_EQ(dlg.m_remind, 1);
    EXPECT_EQ(dlg.m_interval, 1); // Down moved to Weekly and chose it
}

TEST(Dialog, AFailedCheckKeepsTheDialogOpenWithTheFocusOnTheField)
{
    DialogSetup s;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter installed(boxes);
    CFixtureDlg dlg(&s.owner);
    int focusAfterFailure = 0;
    LRESULT selection = 0;
    dlg.script.Press(VK_TAB)
        .Type(u"00") // "300"
        .Press(VK_RETURN)
        .Check([&] {
            focusAfterFailure = FocusId();
            selection = SendMessageW(GetFocus(), EM_GETSEL, 0, 0);
        })
        .Key(WM_CHAR, 0x08)
        .Key(WM_CHAR, 0x08)
        .Press(VK_RETURN);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"Please enter an integer between 1 and 99."));
    EXPECT_EQ(focusAfterFailure, IDC_TEST_COUNT);
    EXPECT_EQ(selection, LRESULT(MAKELONG(0, 3))); // the whole text selected
    EXPECT_EQ(dlg.m_count, 3);
}

TEST(Dialog, MnemonicsWithAltFocusTheFieldOrPressTheButton)
{
    DialogSetup s;
    CFixtureDlg dlg(&s.owner);
    std::vector<int> focus;
    auto note = [&] { focus.push_back(FocusId()); };
    dlg.script.Key(WM_SYSCHAR, u'c', {VK_MENU})
        .Check(note)                      // the label "&Count:" stands for its field
        .Key(WM_SYSCHAR, u'R', {VK_MENU}) // the check box is focused and checked
        .Check(note)
        .Key(WM_SYSCHAR, u'w', {VK_MENU})
        .Check(note)
        .Key(WM_CHAR, u'n') // on a button, a plain letter is a mnemonic too
        .Check(note)
        .Press(VK_RETURN);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(focus, (std::vector<int>{IDC_TEST_COUNT, IDC_TEST_REMIND, IDC_TEST_WEEKLY, IDC_TEST_NAME}));
    EXPECT_EQ(dlg.m_remind, 1);
    EXPECT_EQ(dlg.m_interval, 1);
}

TEST(Dialog, ChildDialogsJoinTheTabOrderAndTheFocusSurvivesDeactivation)
{
    DialogSetup s;
    HostWithChild dialogs(s.owner);
    CDialog& host = dialogs.host;
    CDialog& child = dialogs.child;
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        MSG msg{GetFocus(), WM_KEYDOWN, WPARAM(VK_TAB), 0, 0, {0, 0}};
        EXPECT_TRUE(host.PreTranslateMessage(&msg));
        order.push_back(FocusId());
    }
    EXPECT_EQ(order, (std::vector<int>{IDC_TEST_CHILD_FIRST, IDC_TEST_CHILD_SECOND, IDOK, IDCANCEL}));

    ::SetFocus(child.GetDlgItem(IDC_TEST_CHILD_SECOND)->m_hWnd);
    ::SetActiveWindow(s.owner.m_hWnd);
    EXPECT_NE(FocusId(), IDC_TEST_CHILD_SECOND);
    ::SetActiveWindow(host.m_hWnd);
    EXPECT_EQ(FocusId(), IDC_TEST_CHILD_SECOND);
    host.DestroyWindow();
}

// As on a wizard page, "&Browse..." in the page and "< &Back" in the sheet: Alt+B moves the focus
// from one to the other and presses neither, so that Back stays within reach.
TEST(Dialog, AMnemonicSharedByTwoButtonsMovesTheFocusBetweenThemAndPressesNone)
{
    DialogSetup s;
    HostWithChild dialogs(s.owner);
    CDialog& host = dialogs.host;
    constexpr int kBrowse = 4711;
    HWND browse = ::CreateWindowExW(0, u"FixtureButton", u"&Browse...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                    0, 16, 50, 14, dialogs.child.m_hWnd, HMENU(INT_PTR(kBrowse)), nullptr, nullptr);
    ASSERT_TRUE(browse);
    host.GetDlgItem(IDOK)->SetWindowText(u"< &Back");
    std::vector<int> focus;
    for (int i = 0; i < 3; ++i) {
        MSG msg{GetFocus(), WM_SYSCHAR, WPARAM(u'b'), 0, 0, {0, 0}};
        EXPECT_TRUE(host.PreTranslateMessage(&msg));
        focus.push_back(FocusId());
    }
    EXPECT_EQ(focus, (std::vector<int>{kBrowse, IDOK, kBrowse}));
    EXPECT_TRUE(::IsWindow(host.m_hWnd) && ::IsWindowVisible(host.m_hWnd)) << "the shared key pressed no button";
}

TEST(Dialog, DialogUnitsComeFromTheFontAtTheScreenDpi)
{
    testsupport::RegisterFixtureControls();
    const struct { int dpi; RECT expected; } cases[] = {
        {96, {0, 0, 88, 23}},
        {144, {0, 0, 125, 36}},
    };
    for (const auto& c : cases) {
        SetScreenDpi(c.dpi, c.dpi);
        HWND dialog = CreateDialogParamW(nullptr, IDD_TEST_HOST, nullptr, nullptr, 0);
        ASSERT_TRUE(dialog);
        RECT r{0, 0, 50, 11};
        EXPECT_TRUE(MapDialogRect(dialog, &r));
        EXPECT_EQ(r.right, c.expected.right) << c.dpi;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.dpi;
        // The OK button of 50 x 14 units is that many pixels.
        RECT button;
        GetWindowRect(GetDlgItem(dialog, IDOK), &button);
        RECT units{0, 0, 50, 14};
        MapDialogRect(dialog, &units);
        EXPECT_EQ(RectWidth(button), units.right) << c.dpi;
        EXPECT_EQ(RectHeight(button), units.bottom) << c.dpi;
        DestroyWindow(dialog);
    }
    SetScreenDpi(96, 96);
}

// A centred dialog sits over its owner while the owner is shown; owned by a hidden window (the
// program's frame behind the tray icon) or a minimized one, it sits in the middle of the monitor, not at
// the owner's rectangle in the corner.
TEST(Dialog, ACentredDialogSitsOverAShownOwnerElseOnTheMonitor)
{
    DialogSetup s;
    CHostFrame hidden;
    hidden.Create(nullptr, u"Hidden", WS_OVERLAPPEDWINDOW, CRect(0, 0, 0, 0));
    CHostFrame minimized;
    minimized.Create(nullptr, u"Minimized", WS_OVERLAPPEDWINDOW, CRect(100, 100, 700, 500));
    minimized.ShowWindow(SW_SHOWMINIMIZED);
    MONITORINFO info{sizeof(info), {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, 2), &info);
    const POINT monitorMiddle{(info.rcWork.left + info.rcWork.right) / 2, (info.rcWork.top + info.rcWork.bottom) / 2};
    const struct {
        CWnd* owner;
        POINT middle;
    } cases[] = {
        {&s.owner, POINT{400, 300}},
        {&hidden, monitorMiddle},
        {&minimized, monitorMiddle},
    };
    for (const auto& c : cases) {
        HWND dialog = CreateDialogParamW(nullptr, IDD_TEST_FIXTURE, c.owner->m_hWnd, nullptr, 0);
        ASSERT_TRUE(dialog);
        RECT r;
        GetWindowRect(dialog, &r);
        EXPECT_LE(std::abs((r.left + r.right) / 2 - c.middle.x), 1) << r.left << "," << r.top;
        EXPECT_LE(std::abs((r.top + r.bottom) / 2 - c.middle.y), 1) << r.left << "," << r.top;
        DestroyWindow(dialog);
    }
    minimized.DestroyWindow();
    hidden.DestroyWindow();
}

namespace {
class CBarFrame : public CFrameWnd {
public:
    CBarFrame() { m_bAutoDelete = FALSE; }
    int clicks = 0;
    void OnHandled() { ++clicks; }
    void OnUpdateHandled(CCmdUI* ui) { ui->SetText(u"Handled!"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_COMMAND(IDC_TEST_BAR_HANDLED, OnHandled)
    ON_UPDATE_COMMAND_UI(IDC_TEST_BAR_HANDLED, OnUpdateHandled)
END_MESSAGE_MAP()
} // namespace

TEST(DialogBar, ControlsCommandTheFrameAndTakeTheirStatesFromItsUpdateHandlers)
{
    testsupport::RegisterFixtureControls();
    CBarFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300)));
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(&frame, IDD_TEST_BAR, 0, 0xE800));
    EXPECT_EQ(bar.GetDlgCtrlID(), 0xE800);
    frame.ShowWindow(SW_SHOW); // hidden bars are not updated
    frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    EXPECT_TRUE(bar.GetDlgItem(IDC_TEST_BAR_HANDLED)->IsWindowEnabled());
    EXPECT_EQ(bar.GetDlgItem(IDC_TEST_BAR_HANDLED)->GetWindowText(), CString(u"Handled!"));
    EXPECT_FALSE(bar.GetDlgItem(IDC_TEST_BAR_UNHANDLED)->IsWindowEnabled());
    // A field and a check box are the page's own, not commands of the frame: nothing greys them (an editor's
    // page greyed whole at the program's first idle moment, its title taking no typing).
    EXPECT_TRUE(bar.GetDlgItem(IDC_TEST_BAR_FIELD)->IsWindowEnabled());
    EXPECT_TRUE(bar.GetDlgItem(IDC_TEST_BAR_CHECK)->IsWindowEnabled());
    bar.GetDlgItem(IDC_TEST_BAR_HANDLED)->SendMessage(BM_CLICK);
    EXPECT_EQ(frame.clicks, 1);
    frame.DestroyWindow();
}
