/*
 * Hosts property sheets in dialogs and checks where the buttons land, how Enter reaches a button
 * inside the sheet, and which texts tooltips get. The fixture fixes the screen at 96 dpi,
 * registers the tip strings and gives its sheet a page before each test. No test creates a sheet's
 * window itself: its handle is read after the host dialog's Create. The recorders note commands
 * and pass them on to their base class, so the behaviour under test still runs.
 */
#include "controls/CommonControls.h"
#include "controls/ToolTipControl.h"
#include "core/text/CStringTable.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/controls/CPropertyPageBase.h"
#include "ui/controls/CSheetBaseDlg.h"
#include "ui/controls/resources/ScrollDialogIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>
#include <string>

namespace {

// Each text is a prompt, optionally followed by a line break and the tip. The three entries cover
// a tip that fits, a text with no break, and a tip of 85 characters, more than the 80 a tooltip
// record's own buffer holds.
const stringtable::Entry kTips[] = {
    {IDS_TIP_SHORT, u"Reset the name\nReset"},
    {IDS_TIP_NO_BREAK, u"A prompt without a tip"},
    {IDS_TIP_LONG, u"prompt\n0123456789012345678901234567890123456789012345678901234567890123456789012345678901234"},
};

struct PageRecorder : CPropertyPageBase {
    PageRecorder() : CPropertyPageBase(IDD_SHEET_PAGE) {}
    int commands = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == IDC_PAGE_BUTTON)
            ++commands;
        return CPropertyPageBase::OnCommand(wParam, lParam);
    }
};

// Keeps both parameters whole, so that a test can check the notification code in the high word of
// wParam and the control's handle in lParam as well as the id.
struct SheetRecorder : CPropertySheetBase {
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back({wParam, lParam});
        return CPropertySheetBase::OnCommand(wParam, lParam);
    }
};

class DialogBasesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout tests compare gaps of 6 and 7 pixels, which hold only at a known scale.
        SetScreenDpi(96, 96);
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
        InitCommonControlsEx(&init);
        // SetUp runs for every test, but the static's initializer runs once, so the table is added
        // a single time per process.
        static bool tips = [] {
            stringtable::AddTable(kTips, std::size(kTips));
            return true;
        }();
        (void)tips;
        m_sheet.AddPage(&m_page);
    }
    // Gives a control's rectangle in the dialog's client coordinates. GetWindowRect answers in
    // screen coordinates, and the RECT is mapped as two points, its top left and bottom right
    // corners.
    RECT ChildRect(HWND dialog, int id)
    {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // The sheet is given this page's address, so the page is declared first and is destroyed after
    // the sheet.
    PageRecorder m_page;
    CPropertySheetBase m_sheet;
};

} // namespace

TEST_F(DialogBasesTest, ButtonsLineUpRightBelowTheSheetAndTheDialogFitsAround)
{
    CSheetBaseDlg dialog(IDD_SHEET_HOST, &m_sheet);
    ASSERT_TRUE(dialog.Create(IDD_SHEET_HOST, nullptr));
    RECT sheet;
    GetWindowRect(m_sheet.m_hWnd, &sheet);
    MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&sheet), 2);
    EXPECT_EQ(sheet.left, 0);
    EXPECT_EQ(sheet.top, 0);
    const RECT ok = ChildRect(dialog.m_hWnd, IDOK), cancel = ChildRect(dialog.m_hWnd, IDCANCEL),
               help = ChildRect(dialog.m_hWnd, 9);
    // The buttons are placed from the right: with a sheet 300 wide, Help ends at 294, and if it is
    // 75 wide it starts at 219, so Cancel ends at 213.
    EXPECT_EQ(help.right, sheet.right - 6);
    EXPECT_EQ(cancel.right, help.left - 6);
    EXPECT_EQ(ok.right, cancel.left - 6);
    for (const RECT& b : {ok, cancel, help})
        EXPECT_EQ(b.top, sheet.bottom);
    RECT window, client;
    GetWindowRect(dialog.m_hWnd, &window);
    GetClientRect(dialog.m_hWnd, &client);
    // A client rectangle starts at 0, so client.bottom is the client height and the difference is
    // what caption and borders add.
    const int frame = (window.bottom - window.top) - client.bottom;
    EXPECT_EQ(window.bottom - window.top, (sheet.bottom - sheet.top) + (ok.bottom - ok.top) + frame + 7);
    const std::string path = testsupport::LookPath("controls/sheet-dialog.png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ShowWindow(dialog.m_hWnd, SW_SHOW);
    EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path));
    dialog.DestroyWindow();
}

TEST_F(DialogBasesTest, WithoutHelpCancelEndsAtTheSheetsEdgeAndWithoutOkCancelSetsTheHeight)
{
    {
        CSheetBaseDlg dialog(IDD_SHEET_HOST_NO_HELP, &m_sheet);
        ASSERT_TRUE(dialog.Create(IDD_SHEET_HOST_NO_HELP, nullptr));
        RECT sheet;
        GetWindowRect(m_sheet.m_hWnd, &sheet);
        // The sheet's rectangle is still in screen coordinates here, so its width stands in for
        // its right edge, which works because the sheet starts at the dialog's client x of 0.
        EXPECT_EQ(ChildRect(dialog.m_hWnd, IDCANCEL).right, sheet.right - sheet.left - 6);
        dialog.DestroyWindow();
    }
    CPropertySheetBase second;
    PageRecorder page;
    second.AddPage(&page);
    CSheetBaseDlg dialog(IDD_SHEET_HOST_NO_OK, &second);
    ASSERT_TRUE(dialog.Create(IDD_SHEET_HOST_NO_OK, nullptr));
    RECT sheet, window, client;
    GetWindowRect(second.m_hWnd, &sheet);
    GetWindowRect(dialog.m_hWnd, &window);
    GetClientRect(dialog.m_hWnd, &client);
    // With no OK button to measure, the height of Cancel is what the dialog adds below the sheet,
    // plus the 7 pixel margin.
    const RECT close = ChildRect(dialog.m_hWnd, IDCANCEL);
    EXPECT_EQ(client.bottom, (sheet.bottom - sheet.top) + (close.bottom - close.top) + 7);
    dialog.DestroyWindow();
}

TEST_F(DialogBasesTest, EnterOnAFocusedButtonInTheSheetClicksIt)
{
    SheetRecorder sheet;
    PageRecorder page;
    sheet.AddPage(&page);
    CSheetBaseDlg dialog(IDD_SHEET_HOST, &sheet);
    ASSERT_TRUE(dialog.Create(IDD_SHEET_HOST, nullptr));
    HWND button = GetDlgItem(page.m_hWnd, IDC_PAGE_BUTTON);
    ASSERT_NE(button, nullptr);
    // Commands sent while the windows were being created must not count towards the single click
    // expected below.
    sheet.commands.clear();
    // The message goes straight to PreTranslateMessage and never through the queue; its window
    // handle alone says which control the key was meant for.
    MSG msg{button, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_TRUE(sheet.PreTranslateMessage(&msg));
    ASSERT_EQ(sheet.commands.size(), 1u);
    EXPECT_EQ(sheet.commands[0].first, WPARAM(IDC_PAGE_BUTTON)); // a click: notification code 0
    EXPECT_EQ(sheet.commands[0].second, reinterpret_cast<LPARAM>(button));
    // Enter in an edit is not a click.
    MSG other{GetDlgItem(page.m_hWnd, IDC_PAGE_EDIT), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    sheet.PreTranslateMessage(&other);
    for (const auto& c : sheet.commands)
        EXPECT_NE(c.first, WPARAM(IDC_PAGE_EDIT));
    dialog.DestroyWindow();
}

TEST_F(DialogBasesTest, TooltipsComeFromTheStringTableAfterTheLineBreakCutTo79)
{
    // The dialog never gets a window: the handler is called directly with a record filled in by
    // hand.
    CDialogSpecial dialog(IDD_SHEET_PAGE);
    // A known id without a line break is still found and gives an empty tip, while an id that is
    // not in the table gives FALSE.
    const struct { UINT id; BOOL found; std::u16string text; } cases[] = {
        {IDS_TIP_SHORT, TRUE, u"Reset"},
        {IDS_TIP_NO_BREAK, TRUE, u""},
        {IDS_TIP_LONG, TRUE, u"0123456789012345678901234567890123456789012345678901234567890123456789012345678"},
        {4999, FALSE, u""},
    };
    for (const auto& c : cases) {
        NMTTDISPINFOW info{};
        info.hdr.code = TTN_NEEDTEXTW;
        info.hdr.idFrom = c.id;
        EXPECT_EQ(dialog.OnToolTipText(&info.hdr), c.found) << c.id;
        if (c.found)
            EXPECT_EQ(std::u16string(info.szText), c.text) << c.id;
    }
    // The narrow form of the request must cut at the same place: 79 characters and the terminating
    // null fill the 80 of szText.
    NMTTDISPINFOA narrow{};
    narrow.hdr.code = TTN_NEEDTEXTA;
    narrow.hdr.idFrom = IDS_TIP_LONG;
    EXPECT_TRUE(dialog.OnToolTipText(&narrow.hdr));
    EXPECT_EQ(std::string(narrow.szText).size(), 79u);
}
