// The Go To Date dialog, run modally and driven while it waits: it shows the given day without its
// time and gives back the chosen day; a field without a date keeps it open with a warning.
#include "ui/tables/TableTestHost.h"

#include "controls/DateTimeControl.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/calendar/CGoToDateDlg.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <string>

namespace {

// Lets a test act while DoModal blocks. The modal loop sends WM_KICKIDLE when it has nothing to
// do, and each such message runs the next step of the script. The steps therefore have to be set
// before DoModal, and one of them must close the dialog, or the loop would go on waiting.
class CScriptedGoToDateDlg : public CGoToDateDlg {
public:
    using CGoToDateDlg::CGoToDateDlg;
    testsupport::CKeyScript script;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KICKIDLE) {
            // The idle message is used up here and does not reach the dialog's own handling.
            script.Next();
            return 0;
        }
        return CGoToDateDlg::WindowProc(message, wParam, lParam);
    }
};

class GoToDate : public ::testing::Test {
protected:
    // Asks the control and not m_date, so it tells what the user sees while the dialog is still
    // open.
    COleDateTime Shown(CGoToDateDlg& dialog)
    {
        COleDateTime shown;
        dialog.DateField().GetTime(shown);
        return shown;
    }
    testsupport::TempHome m_home;
    tabletest::CTableHost m_host{0, 0, 400, 300};
    CScriptedMessageBoxPresenter m_boxes;
    // Declared after m_boxes, so it is destroyed first and does not outlive the presenter it
    // refers to.
    CScopedMessageBoxPresenter m_scoped{m_boxes};
};

} // namespace

TEST_F(GoToDate, ShowsTheDayWithoutItsTimeAndGivesBackTheChosenDay)
{
    CWnd* owner = m_host.Wnd();
    {
        CScriptedGoToDateDlg dialog(owner);
        dialog.m_date = COleDateTime(2027, 3, 15, 14, 30, 0);
        // The step captures by reference, which holds because it runs inside DoModal, while the
        // dialog and the test's variables are alive.
        dialog.script.Check([&] {
            EXPECT_EQ(Shown(dialog), COleDateTime(2027, 3, 15, 0, 0, 0));
            CString caption;
            dialog.GetWindowText(caption);
            EXPECT_EQ(caption, CString(u"Go To Date"));
            EXPECT_TRUE(::GetWindowLongPtrW(dialog.DateField().m_hWnd, GWL_STYLE) & DTS_LONGDATEFORMAT);
            ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The time of 14:30 is lost even though the day was not changed, so a caller that needs
        // the time has to keep it.
        EXPECT_EQ(dialog.m_date, COleDateTime(2027, 3, 15, 0, 0, 0)) << "the day, not its time";
    }
    {
        // A new dialog for each case, as its script is used up and its window is gone after
        // DoModal.
        CScriptedGoToDateDlg dialog(owner);
        dialog.m_date = COleDateTime(2026, 12, 16, 0, 0, 0);
        dialog.script.Check([&] {
            // Sets the control as a choice by the user would, three years on; OK then has to bring
            // it over into m_date.
            dialog.DateField().SetDateTime(COleDateTime(2029, 12, 16, 0, 0, 0));
            ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_date, COleDateTime(2029, 12, 16, 0, 0, 0));
    }
    {
        CScriptedGoToDateDlg dialog(owner);
        dialog.m_date = COleDateTime(2026, 12, 16, 0, 0, 0);
        dialog.script.Check([&] { ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    // None of the three ways out, two with OK and one with Cancel, puts up a message.
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(GoToDate, AFieldWithoutADateKeepsTheDialogOpenWithAWarning)
{
    CScriptedGoToDateDlg dialog(m_host.Wnd());
    dialog.m_date = COleDateTime(2026, 12, 16, 0, 0, 0);
    // Two steps, because the first OK must be refused: the second step runs only if the modal loop
    // is still going after it.
    dialog.script
        .Check([&] {
            HWND field = dialog.DateField().m_hWnd;
            ::SetWindowLongPtrW(field, GWL_STYLE, ::GetWindowLongPtrW(field, GWL_STYLE) | DTS_SHOWNONE);
            // A date control takes the empty state only with the DTS_SHOWNONE style, which is why
            // the style is added first. A failure here leaves just this step and not the test.
            ASSERT_TRUE(::SendMessageW(field, DTM_SETSYSTEMTIME, GDT_NONE, 0));
            ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        })
        .Check([&] {
            EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd)) << "still open";
            // After the warning the focus is back on the field that has to be corrected.
            EXPECT_EQ(::GetFocus(), dialog.DateField().m_hWnd);
            ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // One OK gives one warning, and the Cancel after it does not check the field.
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Please specify a valid date."));
    // The date set before DoModal is still there, so a caller must go by the result and not by
    // m_date.
    EXPECT_EQ(dialog.m_date, COleDateTime(2026, 12, 16, 0, 0, 0)) << "no date comes back";
}

TEST_F(GoToDate, PicturesAt96And144Dpi)
{
    // Draws the dialog in three base colours at two resolutions, six pictures in all. The test
    // checks that each can be written, not what it looks like; the files are there to be looked
    // at.
    CVLMFCVisualManagerFlat visualManager;
    // The cast to int gives the third pair the same type as the other two; with mixed types the
    // braced list could not be deduced.
    for (const auto& [theme, base] :
         {std::pair{"white", 0xFFFFFF}, std::pair{"dark", 0}, std::pair{"majorelle", int(RGB(96, 80, 220))}}) {
        WriteProfileInt(u"Colors", u"B", base);
        // The colour is written to the profile first and then taken up by this call. The other
        // order would draw with the colours of the round before.
        visualManager.OnUpdateSystemColors();
        for (int dpi : {96, 144}) {
            // Set before the dialog is built, so that its window and fonts are made for this
            // resolution.
            SetScreenDpi(dpi, dpi);
            CScriptedGoToDateDlg dialog(m_host.Wnd());
            dialog.m_date = COleDateTime(2029, 12, 16, 0, 0, 0);
            const std::string path = testsupport::LookPath("calendar/month-goto-date-" + std::string(theme) + "-" +
                                                           std::to_string(dpi) + ".png");
            // The folder has to exist before the picture is written.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            dialog.script.Check([&] {
                // The picture is taken from within the script, since the window exists only while
                // DoModal runs.
                EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path));
                ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        }
    }
    // Colour and resolution are shared by the whole process, so white and 96 dpi are put back for
    // the tests that run later.
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    visualManager.OnUpdateSystemColors();
    SetScreenDpi(96, 96);
}
