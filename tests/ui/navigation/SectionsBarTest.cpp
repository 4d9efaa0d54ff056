// The section buttons in the real main window: the user's order and the commands that follow it, the
// buttons switching sections with the pointer (a release elsewhere switches nothing), the tooltips
// with their keys, the pointer leaving the strip and the strip's context menu.
#include "ui/navigation/SectionsBarFixture.h"

#include "controls/ControlClock.h"
#include "featurepack/CContextMenuManager.h"
#include "featurepack/CMFCToolTipCtrl.h"
#include "framework/MenuHandles.h"
#include "ui/extensions/MainCommands.h"

using namespace navigationtest;

TEST_F(SectionsBarTest, TheButtonsFollowTheStoredOrderAndCtrlDigitsOpenThem)
{
    const struct {
        UINT order;
        std::vector<int> sections;
        const char16_t* firstTip;
    } cases[] = {
        {0x01020304, {section::kTasks, section::kNotes, section::kContacts, section::kCalendar, section::kFolders},
         u"Tasks (Ctrl+1)"},
        {0x01010203, {section::kCalendar, section::kContacts, section::kNotes, section::kTasks, section::kFolders},
         u"Calendar (Ctrl+1)"},
        {0x05050505, {section::kCalendar, section::kContacts, section::kNotes, section::kTasks, section::kFolders},
         u"Calendar (Ctrl+1)"},
    };
    for (const auto& c : cases) {
        WriteProfileInt(u"Sections", u"Order", int(c.order));
        WriteProfileInt(u"Common", u"LSect", 3);
        Open();
        CSectionsBar& bar = Bar();
        std::vector<int> shown, opened;
        for (int i = 0; i < bar.GetButtonCount(); ++i) {
            shown.push_back(bar.GetSectionAt(i));
            EXPECT_EQ(bar.GetButton(i)->command, int(cmd::kFoldersSection + i));
        }
        EXPECT_EQ(shown, c.sections) << std::hex << c.order;
        EXPECT_EQ(bar.GetToolTipText(0), CString(c.firstTip));
        for (UINT command = cmd::kFoldersSection; command <= cmd::kTasksSection; ++command) {
            Command(command);
            opened.push_back(m_window->GetActiveSection());
            // The strip follows section changes made elsewhere.
            EXPECT_EQ(bar.GetSelected(), int(command - cmd::kFoldersSection));
        }
        EXPECT_EQ(opened, c.sections) << std::hex << c.order;
        Close();
    }
}

TEST_F(SectionsBarTest, AButtonSwitchesOnlyWhenReleasedOverItself)
{
    WriteProfileInt(u"Common", u"LSect", 3);
    Open();
    CSectionsBar& bar = Bar();
    ASSERT_EQ(m_window->GetActiveSection(), section::kCalendar);
    ASSERT_EQ(bar.GetSelected(), 0);
    EXPECT_EQ(bar.GetButton(0)->rect.bottom - bar.GetButton(0)->rect.top, PaneWidth());

    // Pressed on Tasks, released over Notes: nothing switches.
    Pointer(PointerEvent::Move, ButtonCentre(3));
    Pointer(PointerEvent::Press, ButtonCentre(3));
    EXPECT_EQ(bar.GetPressed(), 3);
    Pointer(PointerEvent::Move, ButtonCentre(2));
    EXPECT_EQ(bar.GetHot(), -1); // only the pressed button lights up while held
    Pointer(PointerEvent::Release, ButtonCentre(2));
    EXPECT_EQ(m_window->GetActiveSection(), section::kCalendar);
    EXPECT_EQ(bar.GetPressed(), -1);

    // Released over the selected button: nothing switches either.
    Click(ButtonCentre(0));
    EXPECT_EQ(m_window->GetActiveSection(), section::kCalendar);

    Click(ButtonCentre(3));
    EXPECT_EQ(m_window->GetActiveSection(), section::kTasks);
    EXPECT_EQ(bar.GetSelected(), 3);
    EXPECT_EQ(m_window->GetNavigationBar()->SectionOfTab(m_window->GetNavigationBar()->GetActiveTab()),
              section::kTasks);

    // Below the last button is no button.
    EXPECT_EQ(bar.HitTest(CPoint(5, bar.GetButton(4)->rect.bottom + 2)), -1);
    EXPECT_FALSE(bar.ActivateButton(5));
    EXPECT_FALSE(bar.ActivateButton(-1));
}

TEST_F(SectionsBarTest, ThePointerLeavingTheStripClearsTheHotButtonAndAHoverHoldsNoPress)
{
    Open();
    CSectionsBar& bar = Bar();
    Pointer(PointerEvent::Move, ButtonCentre(1));
    EXPECT_EQ(bar.GetHot(), 1);
    EXPECT_NE(::GetCapture(), bar.GetSafeHwnd()); // a hover holds nothing
    POINT away = ButtonCentre(1);
    away.x += PaneWidth() * 3;
    Pointer(PointerEvent::Move, away);
    EXPECT_EQ(bar.GetHot(), -1);

    // Hovered, then moved and pressed on the pane beside at once (nothing pumped between): the press
    // is the pane's, not the strip's.
    Pointer(PointerEvent::Move, ButtonCentre(1));
    ASSERT_EQ(bar.GetHot(), 1);
    for (auto kind : {PointerEvent::Move, PointerEvent::Press}) {
        PointerEvent event;
        event.kind = kind;
        event.screen = away;
        RouteInputEvent(event);
    }
    Pump();
    EXPECT_EQ(bar.GetPressed(), -1);
    EXPECT_NE(::GetCapture(), bar.GetSafeHwnd());
    Pointer(PointerEvent::Release, away);
}

namespace {

// Answers every menu with the command of its first item and keeps the items' texts.
class CRecordingMenus : public CContextMenuManager {
public:
    std::vector<CString> items;
    int shown = 0;
    UINT TrackPopupMenu(HMENU menu, int, int, CWnd*, BOOL) override
    {
        ++shown;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            char16_t text[128] = {};
            ::GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
            items.push_back(CString(text));
        }
        return ::GetMenuItemID(menu, 0);
    }
};

} // namespace

TEST_F(SectionsBarTest, OnlyTheEmptyPartOfTheStripOffersToCustomizeIt)
{
    CRecordingMenus menus;
    Open();
    CRecordingSectionsBar& bar = Bar();
    ::SendMessageW(bar.GetSafeHwnd(), WM_CONTEXTMENU, WPARAM(bar.GetSafeHwnd()),
                   MAKELPARAM(ButtonCentre(2).x, ButtonCentre(2).y));
    EXPECT_EQ(menus.shown, 0);

    POINT below{ButtonCentre(4).x, ButtonCentre(4).y + PaneWidth()};
    ::SendMessageW(bar.GetSafeHwnd(), WM_CONTEXTMENU, WPARAM(bar.GetSafeHwnd()), MAKELPARAM(below.x, below.y));
    EXPECT_EQ(menus.shown, 1);
    EXPECT_EQ(menus.items, std::vector<CString>{CString(u"Customize &Sections Pane...")});
    EXPECT_EQ(Bar().customized, 1);
}

namespace {
DWORD g_now = 500000;
DWORD TestClock()
{
    return g_now;
}
} // namespace

TEST_F(SectionsBarTest, ARestingPointerShowsTheButtonsNameAndKeyUnlessTipsAreOff)
{
    SetControlClock(&TestClock);
    WriteProfileInt(u"Sections", u"Order", 0x01020304); // Tasks first
    Open();
    CMFCToolTipCtrl* tip = Bar().GetToolTip();
    ASSERT_TRUE(tip);
    const struct {
        int button;
        const char16_t* text;
    } cases[] = {{0, u"Tasks (Ctrl+1)"}, {3, u"Calendar (Ctrl+4)"}, {4, u"Folders (Ctrl+5)"}};
    for (const auto& c : cases) {
        Pointer(PointerEvent::Move, ButtonCentre(c.button));
        g_now += 1000;
        ::SendMessageW(tip->GetSafeHwnd(), WM_TIMER, 1, 0);
        ASSERT_TRUE(::IsWindowVisible(tip->GetSafeHwnd())) << c.button;
        char16_t text[100] = {};
        ::GetWindowTextW(tip->GetSafeHwnd(), text, 100);
        EXPECT_EQ(std::u16string(text), c.text);
    }
    Close();

    WriteProfileInt(u"Common", u"SBT", 0);
    Open();
    EXPECT_EQ(Bar().GetToolTip(), nullptr);
    SetControlClock(nullptr);
}
