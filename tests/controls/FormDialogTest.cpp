// A template dialog of the real controls run modally and driven by keys: the tab order, typing,
// the combo box and list by arrows, the check box by Space, the radio group by arrows, a mnemonic,
// Enter pressing the default button; then a look at it at 96 and 144 DPI.
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "controls/MessageBoxWindow.h"
#include "controls/Themes.h"
#include "controls/resources/ControlTestIds.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/CDialog.h"
#include "framework/CFrameWnd.h"
#include "framework/DialogManager.h"
#include "framework/Resources.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Runs the form template in two ways: as a modal dialog worked by a key script, and as plain
// modeless windows whose drawn pixels are compared with expected colours. In the modal test the
// dialog fills its lists at initialisation, and each idle message of the modal loop calls the
// script, which types, presses keys or runs a check inside the open dialog. The look tests copy
// the template, make it visible, set the controls by message and render the window to a picture.
// Screen DPI and theme colours are settings that outlive a window, so they are set before the
// dialog is created and put back at the end.
class CFormDlg : public CDialog {
public:
    explicit CFormDlg(CWnd* parent) : CDialog(IDD_CONTROLS_FORM, parent) {}
    // Filled by the test before DoModal. Its steps hold references to the test's locals, which
    // must outlive the modal run.
    testsupport::CKeyScript script;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Both controls get the same three entries, so valid selections are 0 to 2. They must be
        // there before the first scripted arrow key, which otherwise has nothing to select.
        for (const char16_t* s : {u"Appointment", u"Meeting", u"Holiday"}) {
            SendDlgItemMessageW(m_hWnd, IDC_FORM_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            SendDlgItemMessageW(m_hWnd, IDC_FORM_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        // TRUE leaves the first focus to the dialog manager; the first recorded id depends on it.
        return TRUE;
    }
    // The modal loop sends WM_KICKIDLE when its queue has run dry, so a step starts after the
    // messages of the step before it have been handled.
    LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        script.Next();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFormDlg, CDialog)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

class COwnerFrame : public CFrameWnd {
public:
    // The frame is a local variable of the test, so destroying its window must not also delete the
    // object.
    COwnerFrame() { m_bAutoDelete = FALSE; }
};

LRESULT Item(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendDlgItemMessageW(dialog, id, message, wParam, lParam);
}
} // namespace

TEST(FormDialog, KeysWalkAndFillTheRealControls)
{
    // The control classes have to be registered before a template that names them is turned into
    // windows.
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    COwnerFrame owner;
    owner.Create(nullptr, u"Owner", WS_OVERLAPPEDWINDOW, CRect(100, 100, 700, 500));
    owner.ShowWindow(SW_SHOW);
    CFormDlg dlg(&owner);
    std::vector<int> order;
    // Takes the id of the very window that has the focus, so each recorded entry shows where the
    // keys go at that moment.
    auto note = [&] { order.push_back(GetDlgCtrlID(GetFocus())); };
    // The expectations on the controls sit in a script step; this flag shows that the step really
    // ran.
    bool checked = false;
    // The two Downs take the combo box from no selection to entry 0 and then 1. Space needs its
    // key-up too, since a button acts on the release. Right moves from the daily to the weekly
    // radio button and takes the mark along; the next Tab leaves the group instead of visiting its
    // other buttons. End goes to the last list entry, and Alt+K jumps from OK back to the combo
    // box.
    dlg.script.Check(note)
        .Type(u"Bo")
        .Press(VK_TAB).Check(note)
        .Press(VK_DOWN).Press(VK_DOWN)
        .Press(VK_TAB).Check(note)
        .Press(VK_SPACE).Key(WM_KEYUP, VK_SPACE)
        .Press(VK_TAB).Check(note)
        .Press(VK_RIGHT).Check(note)
        .Press(VK_TAB).Check(note)
        .Press(VK_END)
        .Press(VK_TAB).Check(note)
        .Key(WM_SYSCHAR, u'k', {VK_MENU}).Check(note)
        .Check([&] {
            // The controls exist just while the dialog is open, so their values are read here,
            // before Enter closes it.
            HWND d = dlg.m_hWnd;
            char16_t name[32] = {};
            GetWindowTextW(GetDlgItem(d, IDC_FORM_NAME), name, 32);
            EXPECT_EQ(std::u16string(name), u"Bo");
            EXPECT_EQ(Item(d, IDC_FORM_KIND, CB_GETCURSEL), 1);
            EXPECT_EQ(Item(d, IDC_FORM_REMIND, BM_GETCHECK), LRESULT(BST_CHECKED));
            EXPECT_EQ(Item(d, IDC_FORM_DAILY, BM_GETCHECK), LRESULT(BST_UNCHECKED));
            EXPECT_EQ(Item(d, IDC_FORM_WEEKLY, BM_GETCHECK), LRESULT(BST_CHECKED));
            EXPECT_EQ(Item(d, IDC_FORM_LIST, LB_GETCURSEL), 2);
            checked = true;
        })
        .Press(VK_RETURN);
    // Enter is pressed with the focus on the combo box, so IDOK shows that it reached the default
    // button from another control.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(checked);
    // Eight entries for the eight note steps: the fifth comes from the arrow within the radio
    // group, the last from the mnemonic, the others from the initial focus and Tab.
    EXPECT_EQ(order, (std::vector<int>{IDC_FORM_NAME, IDC_FORM_KIND, IDC_FORM_REMIND, IDC_FORM_DAILY, IDC_FORM_WEEKLY,
                                       IDC_FORM_LIST, IDOK, IDC_FORM_KIND}));
    owner.DestroyWindow();
}

TEST(FormDialog, LookAtTwoDpis)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    for (int dpi : {96, 144}) {
        // Set before creation, because the template's dialog units become pixels when the window
        // is made.
        SetScreenDpi(dpi, dpi);
        // A copy, so that adding WS_VISIBLE leaves the shared template as it is for the other
        // tests.
        resources::DialogResource shown = *resources::FindDialog(IDD_CONTROLS_FORM);
        shown.style |= WS_VISIBLE;
        // There is no dialog procedure here, so the test itself adds the entries and selections
        // below.
        HWND dialog = CreateDialogIndirectParamW(nullptr, &shown, nullptr, nullptr, 0);
        ASSERT_TRUE(dialog);
        SetDlgItemTextW(dialog, IDC_FORM_NAME, u"Quarterly review");
        for (const char16_t* s : {u"Appointment", u"Meeting", u"Holiday"}) {
            Item(dialog, IDC_FORM_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            Item(dialog, IDC_FORM_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        Item(dialog, IDC_FORM_KIND, CB_SETCURSEL, 1);
        Item(dialog, IDC_FORM_LIST, LB_SETCURSEL, 0);
        CheckDlgButton(dialog, IDC_FORM_REMIND, BST_CHECKED);
        CheckDlgButton(dialog, IDC_FORM_DAILY, BST_CHECKED);
        // With TRUE in lParam, wParam is the control to focus. Going through the dialog manager
        // instead of SetFocus keeps the default button's state in step.
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_FORM_NAME)), TRUE);
        EXPECT_TRUE(testsupport::RenderWindowToPng(dialog, testsupport::LookPath("controls-form-" + std::to_string(dpi) + ".png")));
        DestroyWindow(dialog);
    }
    // The loop ends at 144 DPI; later tests would otherwise inherit it.
    SetScreenDpi(96, 96);
}

// Under a theme that colours the boxes the dialogs follow: their background and caption, the fields'
// background and the push buttons' face; without it the system's colours come back. Pictures of both.
TEST(FormDialog, TheThemesColoursReachTheDialogsAndTheSystemsComeBack)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    MessageBoxColors dark;
    dark.background = RGB(35, 35, 35);
    dark.text = RGB(230, 230, 230);
    dark.strip = RGB(25, 25, 25);
    // One colour for all three states, so the sampled face doesn't depend on whether the button is
    // hot or pressed.
    dark.buttonFace = dark.buttonFaceHot = dark.buttonFacePressed = RGB(77, 77, 77);
    dark.buttonFrame = RGB(141, 141, 141);
    dark.buttonFrameActive = RGB(16, 161, 222);
    dark.buttonText = RGB(230, 230, 230);
    dark.field = RGB(25, 25, 25);
    dark.fieldText = RGB(230, 230, 230);
    // The expected colour at each sample point. CLR_NONE as the face marks the case without a
    // theme, where no exact button colour is demanded.
    const struct {
        const char* name;
        MessageBoxColors colors;
        COLORREF background, field, face;
    } cases[] = {
        {"dark", dark, dark.background, dark.field, dark.buttonFace},
        {"system", MessageBoxColors{}, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW), CLR_NONE},
    };
    // The dark case runs first, so the system case also shows that nothing of the theme stays
    // behind.
    for (const auto& c : cases) {
        SetMessageBoxThemeColors(c.colors);
        resources::DialogResource shown = *resources::FindDialog(IDD_CONTROLS_FORM);
        shown.style |= WS_VISIBLE;
        HWND dialog = CreateDialogIndirectParamW(nullptr, &shown, nullptr, nullptr, 0);
        ASSERT_TRUE(dialog);
        CheckDlgButton(dialog, IDC_FORM_REMIND, BST_CHECKED);
        EXPECT_TRUE(testsupport::RenderWindowToPng(dialog, testsupport::LookPath(std::string("controls-form-theme-") + c.name + ".png")));
        RECT edit{}, button{};
        GetClientRect(GetDlgItem(dialog, IDC_FORM_NAME), &edit);
        GetClientRect(GetDlgItem(dialog, IDCANCEL), &button);
        EXPECT_EQ(testsupport::WindowPixel(dialog, POINT{2, 2}), c.background) << c.name;
        // A negative y reaches above the client area into the caption: with a caption 22 high the
        // sample is at y = -11, its middle. The x of 3 keeps it at the left end.
        EXPECT_EQ(testsupport::WindowPixel(dialog, POINT{3, -GetSystemMetrics(SM_CYCAPTION) / 2}),
                  c.face != CLR_NONE ? c.background : GetSysColor(COLOR_WINDOW))
            << c.name << ": the caption";
        // Close to the right end at mid height, clear of the frame and of where text begins.
        EXPECT_EQ(testsupport::WindowPixel(GetDlgItem(dialog, IDC_FORM_NAME), POINT{edit.right - 3, edit.bottom / 2}), c.field)
            << c.name;
        // Cancel is not the default button, so its plain face is sampled, left of the centred
        // label.
        const COLORREF face = testsupport::WindowPixel(GetDlgItem(dialog, IDCANCEL), POINT{4, button.bottom / 2});
        if (c.face != CLR_NONE)
            EXPECT_EQ(face, c.face);
        else
            EXPECT_NE(face, dark.buttonFace);
        DestroyWindow(dialog);
    }
    // Default-constructed colours switch the theme off again for the tests that follow.
    SetMessageBoxThemeColors(MessageBoxColors{});
}

// Under a theme that colours its controls the plain check and radio boxes take its colours (the field's
// colour inside, the mark in the theme's mark colour, a marked box's frame lit) instead of the system's
// light ones; without it the system's accent look comes back. Pictures of both.
TEST(FormDialog, CheckAndRadioBoxesTakeTheThemesColours)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    ThemePartColors dark;
    dark.field = RGB(25, 25, 25);
    dark.fieldDisabled = RGB(40, 40, 40);
    dark.frame = RGB(125, 125, 125);
    dark.frameDisabled = RGB(149, 149, 149);
    dark.frameHot = RGB(214, 214, 214);
    dark.frameActive = RGB(16, 161, 222);
    dark.mark = RGB(230, 230, 230);
    dark.markDisabled = RGB(149, 149, 149);
    const COLORREF accent = GetSysColor(COLOR_HIGHLIGHT);
    // Four samples per case. In the dark theme a ticked box keeps the field's colour inside and
    // its frame takes frameHot; in the system look both are the accent colour.
    const struct {
        const char* name;
        ThemePartColors colors;
        COLORREF emptyInside, checkedInside, checkedEdge, dot;
    } cases[] = {
        {"dark", dark, dark.field, dark.field, dark.frameHot, dark.mark},
        {"system", ThemePartColors{}, GetSysColor(COLOR_WINDOW), accent, accent, accent},
    };
    for (const auto& c : cases) {
        SetThemePartColors(c.colors);
        resources::DialogResource shown = *resources::FindDialog(IDD_CONTROLS_FORM);
        shown.style |= WS_VISIBLE;
        HWND dialog = CreateDialogIndirectParamW(nullptr, &shown, nullptr, nullptr, 0);
        ASSERT_TRUE(dialog);
        CheckDlgButton(dialog, IDC_FORM_REMIND, BST_CHECKED);
        // Clears the range from daily to weekly and marks weekly, which gives one empty and one
        // chosen radio box to compare.
        CheckRadioButton(dialog, IDC_FORM_DAILY, IDC_FORM_WEEKLY, IDC_FORM_WEEKLY);
        EXPECT_TRUE(testsupport::RenderWindowToPng(dialog, testsupport::LookPath(std::string("controls-form-boxes-") + c.name + ".png")));
        // The box of a check or radio button: a square of the check box size at the left, centred.
        auto box = [](HWND button) {
            RECT client{};
            GetClientRect(button, &client);
            // Limited by the client height, so the box still fits in a low button. With a side of
            // 13 in a height of 20, top is (20 - 13) / 2 = 3 and the box covers rows 3 to 15.
            const int side = std::min<int>(GetCheckBoxSize().cy, client.bottom);
            const int top = (client.bottom - side) / 2;
            return RECT{0, top, side, top + side};
        };
        const HWND check = GetDlgItem(dialog, IDC_FORM_REMIND), daily = GetDlgItem(dialog, IDC_FORM_DAILY),
                   weekly = GetDlgItem(dialog, IDC_FORM_WEEKLY);
        const RECT checkBox = box(check), radioBox = box(daily);
        // Worked out from the daily button and used for weekly as well, which relies on both
        // having the same height.
        const POINT centre{(radioBox.left + radioBox.right) / 2, (radioBox.top + radioBox.bottom) / 2};
        EXPECT_EQ(testsupport::WindowPixel(daily, centre), c.emptyInside) << c.name << ": an empty radio box";
        EXPECT_EQ(testsupport::WindowPixel(weekly, centre), c.dot) << c.name << ": the chosen radio's dot";
        // Two pixels in from the corner is past the frame and still outside the tick.
        EXPECT_EQ(testsupport::WindowPixel(check, POINT{checkBox.left + 2, checkBox.top + 2}), c.checkedInside)
            << c.name << ": inside a ticked box";
        // The leftmost column at mid height is the frame itself.
        EXPECT_EQ(testsupport::WindowPixel(check, POINT{checkBox.left, (checkBox.top + checkBox.bottom) / 2}), c.checkedEdge)
            << c.name << ": a ticked box's frame";
        DestroyWindow(dialog);
    }
    SetThemePartColors(ThemePartColors{});
}
