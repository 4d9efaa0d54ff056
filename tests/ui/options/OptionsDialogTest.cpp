// The options dialog over a real session: it opens on General with Calendar made too, its page list
// steps round with Ctrl+Tab both ways, rows are at least 32 pixels high at 96 DPI, OK saves the pages in
// their fixed order and stops at a page that refuses, Cancel undoes a previewed theme and takes category
// edits up, and the diagnostic mode switch writes its settings.
#include "ui/options/OptionsSession.h"

#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"
#include "platform/window/WindowMessages.h"
#include "support/framework/KeyScript.h"
#include "ui/common/UiSettings.h"
#include "ui/options/COptionsMainDlg.h"
#include "ui/options/OptionsSettings.h"

#include <gtest/gtest.h>

using testsupport::CScriptedDialog;

namespace {

// Holds only the session. Each test makes its own dialog, because some create it modeless and call
// it directly while others run it modal with a script.
class OptionsDialog : public ::testing::Test {
protected:
    optionstest::OptionsSession s;
};

// Finds the index of the active page by comparing page objects, and gives -1 when none matches.
int ShownPage(COptionsMainDlg& dialog)
{
    for (int index = 0; index < COptionsMainDlg::kPageCount; ++index)
        if (dialog.GetActivePage() == dialog.GetPageAt(index))
            return index;
    return -1;
}

} // namespace

TEST_F(OptionsDialog, OpensOnGeneralWithCalendarMadeAndRowsOfAtLeast32Pixels)
{
    COptionsMainDlg dialog(s.host, nullptr);
    ASSERT_TRUE(dialog.Create(COptionsMainDlg::kTemplateId, nullptr));
    EXPECT_EQ(ShownPage(dialog), 0);
    // The page objects are members of the dialog and exist from the start, so it is the window
    // handle that tells whether a page has been made.
    EXPECT_TRUE(dialog.m_generalPage.GetSafeHwnd());
    EXPECT_TRUE(dialog.m_calendarPage.GetSafeHwnd()) << "made before General";
    EXPECT_FALSE(dialog.m_advancedPage.GetSafeHwnd()) << "made when first shown";
    EXPECT_GE(dialog.GetTree().GetItemHeight(), 32);
    EXPECT_EQ(dialog.GetTree().GetItemText(dialog.GetTree().GetSelectedItem()), CString(u"General"));
    dialog.DestroyWindow();
}

TEST_F(OptionsDialog, CtrlTabStepsThroughThePagesWrappingBothWays)
{
    // The steps are queued before DoModal and run inside its message loop, so the lambdas and the
    // vector they capture must outlive that call.
    CScriptedDialog<COptionsMainDlg> dialog(s.host, nullptr);
    std::vector<int> shown;
    auto note = [&] { shown.push_back(ShownPage(dialog)); };
    dialog.script.Press(VK_TAB, {VK_CONTROL, VK_SHIFT}).Check(note).Press(VK_TAB, {VK_CONTROL}).Check(note);
    // From General at index 0, six presses lead to index 6, the last page; the press after them
    // wraps to 0.
    for (int i = 0; i < 6; ++i)
        dialog.script.Press(VK_TAB, {VK_CONTROL});
    // The last step closes the dialog; without it DoModal would not return.
    dialog.script.Check(note).Press(VK_TAB, {VK_CONTROL}).Check(note).Check([&] { dialog.SendMessage(WM_COMMAND, IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, (std::vector<int>{6, 0, 6, 0})) << "Advanced before General, General after Advanced";
}

TEST_F(OptionsDialog, OkSavesThePagesInTheirOrderThenTheReactions)
{
    CScriptedDialog<COptionsMainDlg> dialog(s.host, nullptr);
    dialog.script.Check([&] { dialog.SendMessage(WM_COMMAND, IDOK); });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The check on leaving the active page comes before any save. A page's step is recorded even
    // if the page was never shown, as with the keyboard one, whose hot keys stay untouched. No
    // categories step appears, since no category was changed.
    const std::vector<CString> expected{u"kill active", u"General", u"Synchronization", u"Keyboard shortcuts",
                                        u"Calendar", u"Contacts", u"Advanced", u"reload view settings",
                                        u"reminder settings"};
    EXPECT_EQ(dialog.GetOkSteps(), expected) << "the Calendar page always asks the views to refresh";
    EXPECT_TRUE(s.host.hotKeyCalls.empty()) << "the keyboard page was never shown";
}

TEST_F(OptionsDialog, APageThatRefusesToBeLeftKeepsTheDialogOpenAndSavesNothing)
{
    // The stored 0 is read back later with a default of 7, so a missing value cannot pass for an
    // unchanged one.
    WriteProfileInt(u"Common", u"MMT", 0);
    CScriptedDialog<COptionsMainDlg> dialog(s.host, nullptr);
    dialog.script.Check([&] {
        dialog.ShowPage(1);
        HWND start = ::GetDlgItem(dialog.m_calendarPage.m_hWnd, COptionsCalendarPage::kStartTime);
        ::SetWindowTextW(start, u"");
        // The edit notification is sent by hand, as typing in the box would cause it, so that the
        // page takes note of the emptied time.
        dialog.m_calendarPage.SendMessage(WM_COMMAND, MAKEWPARAM(COptionsCalendarPage::kStartTime, CBN_EDITCHANGE), LPARAM(start));
        // A change on another page gives General something to save, which would show if OK got
        // past the refusal.
        dialog.m_generalPage.SetChecked(COptionsGeneralPage::kMinimizeToTray, TRUE);
        dialog.SendMessage(WM_COMMAND, IDOK);
        // The dialog is still open here, and the steps end before General's. Cancel then closes it
        // without a second message box.
        EXPECT_EQ(dialog.GetOkSteps(), std::vector<CString>{u"kill active"});
        dialog.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(s.TakeBoxes(), std::vector<CString>{u"Please specify a valid time."});
    EXPECT_EQ(GetProfileInt(u"Common", u"MMT", 7), 0u) << "General was not saved";
}

TEST_F(OptionsDialog, CancelRestoresAPreviewedThemeAndOkKeepsIt)
{
    uisettings::SetThemeBaseColour(0xFFFFFF);
    // Cancel is tried first, then OK. The colour is reset at the end of each pass because OK
    // leaves the previewed 0 in place.
    for (const bool ok : {false, true}) {
        CScriptedDialog<COptionsMainDlg> dialog(s.host, nullptr);
        const int before = s.host.themeApplied;
        dialog.script.Check([&] {
            // FromHandlePermanent returns the object already attached to the handle, not a
            // temporary plain CWnd, which is what makes the cast to the picker type valid.
            CCustomComboBoxThemePicker& picker = *static_cast<CCustomComboBoxThemePicker*>(
                CWnd::FromHandlePermanent(::GetDlgItem(dialog.m_generalPage.m_hWnd, COptionsGeneralPage::kTheme)));
            picker.SelectTheme(0); // dark
            dialog.m_generalPage.SendMessage(WM_COMMAND, MAKEWPARAM(COptionsGeneralPage::kTheme, CBN_SELENDOK),
                                             LPARAM(picker.m_hWnd));
            EXPECT_EQ(uisettings::ThemeBaseColour(), 0) << "previewed at once";
            dialog.SendMessage(WM_COMMAND, ok ? IDOK : IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(uisettings::ThemeBaseColour(), ok ? 0 : 0xFFFFFF) << ok;
        // The host applies the theme once for the preview. Cancel applies it a second time to put
        // the old one back, while OK adds nothing.
        EXPECT_EQ(s.host.themeApplied - before, ok ? 1 : 2) << "previewed, then put back on Cancel";
        uisettings::SetThemeBaseColour(0xFFFFFF);
    }
}

TEST_F(OptionsDialog, DiagnosticModeWritesItsSwitchAndStopsAutomaticSyncWhileThePageWasNeverOpened)
{
    // Automatic sync starts switched on, so that its being turned off by the first command is
    // visible.
    optionsettings::SetSyncAutomatically(true);
    COptionsMainDlg dialog(s.host, nullptr);
    ASSERT_TRUE(dialog.Create(COptionsMainDlg::kTemplateId, nullptr));
    dialog.SendMessage(WM_SYSCOMMAND, COptionsMainDlg::kDiagnosticModeCommand);
    EXPECT_TRUE(optionsettings::SyncDiagnosticMode());
    EXPECT_FALSE(optionsettings::SyncAutomatically()) << "the page's window did not exist";
    EXPECT_EQ(dialog.m_syncPage.m_requestTrace, 0x2830000u);
    EXPECT_NE(s.env.Log().find("Diagnostic Mode Sync"), std::string::npos);
    // The same command switches the mode back, and the trace flags return to 0.
    dialog.SendMessage(WM_SYSCOMMAND, COptionsMainDlg::kDiagnosticModeCommand);
    EXPECT_FALSE(optionsettings::SyncDiagnosticMode());
    EXPECT_EQ(dialog.m_syncPage.m_requestTrace, 0u);
    EXPECT_NE(s.env.Log().find("Standard Mode Sync"), std::string::npos);

    // Set again because the first switch turned it off. With the page open, the third command only
    // clears its check box; the stored setting stays true until the page saves.
    optionsettings::SetSyncAutomatically(true);
    dialog.ShowPage(5);
    dialog.SendMessage(WM_SYSCOMMAND, COptionsMainDlg::kDiagnosticModeCommand);
    EXPECT_TRUE(optionsettings::SyncAutomatically()) << "the open page's box follows its own save";
    EXPECT_FALSE(dialog.m_syncPage.IsChecked(COptionsSynchronizationPage::kAutomatic));
    dialog.DestroyWindow();
}
