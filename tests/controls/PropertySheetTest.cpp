// Property sheets run modally and driven by keys and the mouse: Apply follows PSM_CHANGED, OK and
// Cancel reach the pages made so far, a page refusing to be left keeps the page, the tab and the
// focus, Ctrl+Tab walks the tabs, a wizard walks Next, Back and Finish; a sheet inside a window with
// its tabs shown or hidden.
#include "controls/ControlTestParent.h"

#include "controls/CPropertyPage.h"
#include "controls/CPropertySheet.h"
#include "controls/CommonControls.h"
#include "controls/resources/SheetTestIds.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/CFrameWnd.h"
#include "framework/DialogManager.h"
#include "support/framework/KeyScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using PageLog = std::vector<std::string>;

// The pages of a fixture write to one shared log, so its order shows which page was asked what and
// when. The flags choose the answers; a refusal returns FALSE to the sheet.
class CLoggingPage : public CPropertyPage {
public:
    CLoggingPage(UINT templateId, const char* name, PageLog& log) : CPropertyPage(templateId), m_name(name), m_log(log) {}
    bool refuseLeave = false;
    bool refuseApply = false;
    bool refuseCancel = false;
    // What OnWizardNext returns: 0 leads to the following page, a page's template id leads to that
    // page.
    LRESULT next = 0;
    DWORD wizardButtons = 0; // posted to the sheet on activation when not 0

    // The button message is posted, so the sheet takes it from its queue after the activation
    // under way has finished.
    BOOL OnSetActive() override
    {
        Note("set");
        if (wizardButtons)
            ::PostMessageW(::GetParent(m_hWnd), PSM_SETWIZBUTTONS, 0, LPARAM(wizardButtons));
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        Note("kill");
        return refuseLeave ? FALSE : CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override
    {
        Note("apply");
        return refuseApply ? FALSE : TRUE;
    }
    void OnReset() override { Note("reset"); }
    BOOL OnQueryCancel() override
    {
        Note("query");
        return refuseCancel ? FALSE : TRUE;
    }
    LRESULT OnWizardNext() override
    {
        Note("next");
        return next;
    }
    LRESULT OnWizardBack() override
    {
        Note("back");
        return 0;
    }
    BOOL OnWizardFinish() override
    {
        Note("finish");
        return TRUE;
    }

private:
    void Note(const char* what) { m_log.push_back(std::string(m_name) + ":" + what); }
    const char* m_name;
    PageLog& m_log;
};

// DoModal does not return until the sheet closes, so a test queues its steps beforehand and they
// run from OnKickIdle when the modal loop goes idle. The last step has to close the sheet.
class CScriptedSheet : public CPropertySheet {
public:
    explicit CScriptedSheet(CWnd* parent) : CPropertySheet(u"Options", parent) {}
    testsupport::CKeyScript script;
    LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        script.Next();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CScriptedSheet, CPropertySheet)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

class CSheetOwner : public CFrameWnd {
public:
    // The frame is a member of the fixture, not a heap object, so it must not delete itself when
    // its window is destroyed.
    CSheetOwner() { m_bAutoDelete = FALSE; }
};

struct SheetFixture {
    SheetFixture()
    {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
        InitCommonControlsEx(&init);
        owner.Create(nullptr, u"Owner", WS_OVERLAPPEDWINDOW, CRect(100, 100, 700, 500));
        owner.ShowWindow(SW_SHOW);
    }
    ~SheetFixture() { owner.DestroyWindow(); }
    CSheetOwner owner;
    // Declared ahead of the pages, which keep a reference to it.
    PageLog log;
    CLoggingPage general{IDD_SHEET_GENERAL, "general", log};
    CLoggingPage calendar{IDD_SHEET_CALENDAR, "calendar", log};
    CLoggingPage contacts{IDD_SHEET_CONTACTS, "contacts", log};
};

// Clicks the middle of the tab's rectangle as the tab control reports it, so the page change takes
// the same way as a user's click.
void ClickSheetTab(CPropertySheet& sheet, int index)
{
    HWND tab = sheet.GetTabControl()->m_hWnd;
    RECT r{};
    SendMessageW(tab, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    controlstest::MouseDown(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    controlstest::MouseUp(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A button that does not exist counts as disabled here and as hidden below, since both window
// queries answer FALSE for a null handle.
bool ButtonEnabled(CPropertySheet& sheet, int id) { return IsWindowEnabled(GetDlgItem(sheet.m_hWnd, id)) != FALSE; }
bool ButtonVisible(CPropertySheet& sheet, int id) { return IsWindowVisible(GetDlgItem(sheet.m_hWnd, id)) != FALSE; }
} // namespace

TEST(PropertySheet, ChangedEnablesApplyAndOkStoresEveryPageMade)
{
    SheetFixture f;
    CScriptedSheet sheet(&f.owner);
    sheet.AddPage(&f.general);
    sheet.AddPage(&f.calendar);
    sheet.AddPage(&f.contacts);
    bool checked = false;
    sheet.script
        .Check([&] {
            EXPECT_TRUE(ButtonVisible(sheet, ID_APPLY_NOW));
            EXPECT_FALSE(ButtonEnabled(sheet, ID_APPLY_NOW));
            EXPECT_FALSE(ButtonVisible(sheet, IDHELP));
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_SHEET_NAME); // the page's first field
        })
        .Type(u"Mo")
        .Check([&] {
            f.general.SetModified();
            EXPECT_TRUE(ButtonEnabled(sheet, ID_APPLY_NOW));
            f.log.clear();
            // The log is emptied first, so it holds just what Apply causes. The page is asked
            // whether it may be left and is then applied, yet it stays active: no set entry
            // follows.
            sheet.PressButton(PSBTN_APPLYNOW);
            EXPECT_EQ(f.log, (PageLog{"general:kill", "general:apply"})); // the other pages were never made
            EXPECT_FALSE(ButtonEnabled(sheet, ID_APPLY_NOW));
            f.log.clear();
        })
        .Press(VK_TAB, {VK_CONTROL})
        .Check([&] {
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 1);
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_SHEET_HOURS);
            EXPECT_FALSE(IsWindowVisible(f.general.m_hWnd));
            // General's change has been applied, so calendar's is the only one pending, and
            // withdrawing it has to disable Apply again.
            f.calendar.SetModified();
            f.calendar.SetModified(FALSE);
            EXPECT_FALSE(ButtonEnabled(sheet, ID_APPLY_NOW));
            checked = true;
        })
        .Press(VK_RETURN);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(checked);
    // Ctrl+Tab gives the first two entries. OK then asks the active page alone to be left and
    // applies the pages made so far in sheet order, general again although it was applied before;
    // contacts, never shown, gets nothing.
    EXPECT_EQ(f.log, (PageLog{"general:kill", "calendar:set", "calendar:kill", "general:apply", "calendar:apply"}));
}

TEST(PropertySheet, APageRefusingToBeLeftKeepsThePageTheTabAndTheFocus)
{
    SheetFixture f;
    CScriptedSheet sheet(&f.owner);
    sheet.AddPage(&f.general);
    sheet.AddPage(&f.calendar);
    f.general.refuseLeave = true;
    f.general.refuseCancel = true;
    auto stays = [&](const char* how) {
        EXPECT_EQ(sheet.GetActiveIndex(), 0) << how;
        EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 0) << how;
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_SHEET_REMIND) << how;
        EXPECT_TRUE(IsWindowVisible(f.general.m_hWnd)) << how;
    };
    bool checked = false;
    // Tab first moves the focus off the page's first field, so the checks can tell a focus that
    // was kept from one set anew on that field.
    sheet.script.Press(VK_TAB)
        .Check([&] { ClickSheetTab(sheet, 1); stays("a click on the tab"); })
        .Press(VK_TAB, {VK_CONTROL})
        .Check([&] { stays("Ctrl+Tab"); })
        .Press(VK_RETURN)
        .Check([&] { stays("OK"); })
        .Press(VK_ESCAPE)
        .Check([&] {
            stays("Cancel refused");
            f.general.refuseLeave = false;
            f.general.refuseCancel = false;
            ClickSheetTab(sheet, 1);
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            // A click that succeeds leaves the focus on the tab control, whereas Ctrl+Tab in the
            // test above put it in the new page's first field.
            EXPECT_EQ(GetFocus(), sheet.GetTabControl()->m_hWnd);
            checked = true;
        })
        .Press(VK_ESCAPE);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(checked);
    // The three refused kills come from the click, Ctrl+Tab and Return. Escape asks the active
    // page alone, general the first time and calendar the second; once calendar agrees, both pages
    // made are reset.
    EXPECT_EQ(f.log, (PageLog{"general:set", "general:kill", "general:kill", "general:kill", "general:query",
                          "general:kill", "calendar:set", "calendar:query", "general:reset", "calendar:reset"}));
}

TEST(PropertySheet, AWizardWalksNextBackAndFinish)
{
    SheetFixture f;
    CScriptedSheet sheet(&f.owner);
    sheet.SetWizardMode();
    sheet.AddPage(&f.general);
    sheet.AddPage(&f.calendar);
    sheet.AddPage(&f.contacts);
    f.general.wizardButtons = PSWIZB_NEXT;
    f.calendar.wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
    f.contacts.wizardButtons = PSWIZB_BACK | PSWIZB_FINISH;
    f.general.next = IDD_SHEET_CONTACTS; // skips a page by its template
    // Builds a check for a later step. The expected values are captured by copy because these
    // parameters are gone by the time the script runs; the sheet owns the script and can be
    // captured by reference.
    auto on = [&](int index, bool back, bool next, bool finish) {
        return [&sheet, index, back, next, finish] {
            EXPECT_EQ(sheet.GetActiveIndex(), index);
            EXPECT_FALSE(IsWindowVisible(sheet.GetTabControl()->m_hWnd));
            EXPECT_EQ(ButtonEnabled(sheet, ID_WIZBACK), back) << index;
            EXPECT_EQ(ButtonVisible(sheet, ID_WIZNEXT) && ButtonEnabled(sheet, ID_WIZNEXT), next) << index;
            EXPECT_EQ(ButtonVisible(sheet, ID_WIZFINISH), finish) << index;
            EXPECT_FALSE(ButtonVisible(sheet, IDOK));
        };
    };
    // From page 0 Next jumps to 2, and Back then leads to 1: it follows the order of the pages,
    // not the way walked. Next from 1 reaches 2 again, where Return presses Finish.
    sheet.script.Check(on(0, false, true, false))
        .Press(VK_RETURN)
        .Check(on(2, true, false, true))
        .Act([&] { sheet.PressButton(PSBTN_BACK); })
        .Check(on(1, true, true, false))
        .Press(VK_RETURN)
        .Check(on(2, true, false, true))
        .Press(VK_RETURN);
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    // The Next and Back handlers run before the page is asked to be left, as Next's answer picks
    // the page to go to. Finish ends the sheet with no kill or apply entry.
    EXPECT_EQ(f.log, (PageLog{"general:set", "general:next", "general:kill", "contacts:set", "contacts:back", "contacts:kill",
                          "calendar:set", "calendar:next", "calendar:kill", "contacts:set", "contacts:finish"}));
}

TEST(PropertySheet, AChildSheetHasNoButtonsAndItsTabsMayBeHidden)
{
    SheetFixture f;
    controlstest::CTestParent parent(600, 400);
    // host only borrows the test parent's window. It is detached at the end, once the sheet is
    // gone, so that its destructor does not destroy a window that parent owns.
    CWnd host;
    host.Attach(parent.Hwnd());
    CPropertySheet sheet;
    sheet.AddPage(&f.general);
    sheet.AddPage(&f.calendar);
    ASSERT_TRUE(sheet.Create(&host));
    EXPECT_EQ(GetParent(sheet.m_hWnd), parent.Hwnd());
    EXPECT_FALSE(GetDlgItem(sheet.m_hWnd, IDOK));
    EXPECT_TRUE(IsWindowVisible(sheet.GetTabControl()->m_hWnd));
    RECT tabRow{}, withTabs{}, withoutTabs{};
    sheet.GetTabControl()->GetItemRect(0, &tabRow);
    GetWindowRect(f.general.m_hWnd, &withTabs);
    sheet.ShowTabs(FALSE);
    GetWindowRect(f.general.m_hWnd, &withoutTabs);
    EXPECT_FALSE(IsWindowVisible(sheet.GetTabControl()->m_hWnd));
    // Hiding the tabs moves the page up by at least a tab row and leaves its height alone: with a
    // row of 20 pixels, a page top at 130 has to end up at 110 or above.
    EXPECT_GE(withTabs.top - withoutTabs.top, RectHeight(tabRow));
    EXPECT_EQ(RectHeight(withTabs), RectHeight(withoutTabs));
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_TRUE(IsWindowVisible(f.calendar.m_hWnd));
    sheet.DestroyWindow();
    host.Detach();
}

// Escape on a drop-down list that is open closes only the list; the next Escape cancels the sheet.
// Return on an open list takes the pick and leaves the sheet open too.
TEST(PropertySheet, EscapeOnAnOpenDropDownClosesOnlyTheList)
{
    SheetFixture f;
    CScriptedSheet sheet(&f.owner);
    sheet.AddPage(&f.general);
    sheet.AddPage(&f.calendar);
    HWND combo = nullptr;
    // Counts the checks that ran, because an expectation inside a step that is not reached cannot
    // fail.
    int listClosings = 0;
    sheet.script
        .Check([&] {
            // The combo box needs the page's window as its parent, and that exists only once
            // DoModal has made it, so it is created in the first step.
            combo = CreateWindowExW(0, WC_COMBOBOXW, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL,
                                    70, 60, 120, 200, f.general.m_hWnd, reinterpret_cast<HMENU>(uintptr_t(1790)), nullptr, nullptr);
            ASSERT_TRUE(combo);
            for (const char16_t* style : {u"Daily", u"Weekly", u"Monthly"})
                SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
            SendMessageW(combo, CB_SETCURSEL, 0, 0);
            SetFocus(combo);
        })
        .Press(VK_F4)
        .Check([&] { EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)); })
        .Press(VK_ESCAPE)
        .Check([&] {
            EXPECT_TRUE(IsWindowVisible(sheet.m_hWnd)) << "the sheet stays open";
            EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
            ++listClosings;
        })
        .Press(VK_F4)
        .Press(VK_DOWN)
        .Press(VK_RETURN)
        .Check([&] {
            EXPECT_TRUE(IsWindowVisible(sheet.m_hWnd)) << "Return took the pick only";
            EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
            // The list opened with entry 0 selected, Down moved to 1 and Return took it.
            EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
            ++listClosings;
        })
        .Press(VK_ESCAPE);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(listClosings, 2);
}
