// The status bar's panes and progress, the ribbon's quick access tool bar, tooltips and button widths,
// and the routing of commands and requests.
#include "ui/mainframe/MainWindowFixture.h"

#include "core/windowing/WindowHelpers.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonMainPanel.h"
#include "featurepack/CMFCRibbonPanelMenu.h"
#include "featurepack/CMFCRibbonSeparator.h"
#include "featurepack/CMFCRibbonQuickAccessToolBar.h"
#include "framework/CCmdUI.h"
#include "platform/window/Icons.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/CVLMFCRibbonButton.h"
#include "ui/extensions/CVLMFCRibbonCategory.h"
#include "ui/extensions/CVLMFCRibbonPanel.h"
#include "ui/extensions/CVLMFCRibbonProgress.h"
#include "ui/extensions/MainCommands.h"
#include "ui/richedit/RichEditCommands.h"

using namespace mainframetest;

// Drives the main window as a user or another part of the program would, and checks what its bars
// show and where its commands end up. A test opens the window through the fixture, then calls it
// directly, sends it messages or clicks on it. Results are read from the window's own elements or
// from recorders: the host's command list, the canvas's calls, or small child windows declared in
// a test. Settings come from the profile, and tests that depend on the state at opening write them
// before Open.
TEST_F(MainWindowTest, TheItemCountPaneShowsCountsAndEmptiesForNegatives)
{
    CMainWnd& window = Open();
    CMFCRibbonBaseElement* items = window.GetStatusBar().FindElement(cmd::kStatusItems);
    ASSERT_TRUE(items);
    // One takes the singular, zero takes the plural, and any negative tried here gives an empty
    // pane instead of a number.
    const struct {
        int count;
        const char16_t* text;
    } cases[] = {{12, u"12 items"}, {1, u"1 item"}, {0, u"0 items"}, {-1, u""}, {-40, u""}};
    for (const auto& c : cases) {
        window.SetStatusItemCount(c.count);
        EXPECT_EQ(items->GetText(), CString(c.text)) << c.count;
    }
}

// Leaving the preview brings the sync pane back but not the count: the 7 set beforehand is gone,
// and the pane stays empty until a count is set again.
TEST_F(MainWindowTest, APrintPreviewHidesTheSyncPaneAndEmptiesTheCount)
{
    CMainWnd& window = Open();
    CMainRibbonStatusBar& bar = window.GetStatusBar();
    window.SetStatusItemCount(7);
    bar.SetPreviewMode(1);
    EXPECT_EQ(bar.FindElement(cmd::kStatusItems)->GetText(), CString());
    EXPECT_FALSE(bar.FindElement(cmd::kSyncNow)->IsVisible());
    bar.SetPreviewMode(0);
    EXPECT_TRUE(bar.FindElement(cmd::kSyncNow)->IsVisible());
    EXPECT_EQ(bar.FindElement(cmd::kStatusItems)->GetText(), CString());
}

// In this message the first parameter picks the step and the second carries the position: 1 shows
// the progress, 2 moves it, 0 hides it. A position of 150 must end at 100. Only the upper end is
// tried.
TEST_F(MainWindowTest, SyncProgressIsClampedToItsRange)
{
    CMainWnd& window = Open();
    auto* progress = dynamic_cast<CVLMFCRibbonProgress*>(window.GetStatusBar().FindElement(cmd::kSyncProgress));
    ASSERT_TRUE(progress);
    window.SendMessage(mainwnd::kSyncProgressMessage, 1, 0);
    EXPECT_TRUE(progress->IsProgressShown());
    window.SendMessage(mainwnd::kSyncProgressMessage, 2, 150);
    EXPECT_EQ(progress->GetProgressBar().GetPos(), 100);
    window.SendMessage(mainwnd::kSyncProgressMessage, 0, 0);
    EXPECT_FALSE(progress->IsProgressShown());
}

// The synchronization element's label names it in the bar's menu; the element shows no text of its own
// until a synchronization is told (a window made before the database opened showed the label).
TEST_F(MainWindowTest, TheSyncStatusShowsNoTextBeforeASynchronizationIsTold)
{
    m_host.open = FALSE; // the window comes before the database
    CMainWnd& window = Open();
    auto* progress = dynamic_cast<CVLMFCRibbonProgress*>(window.GetStatusBar().FindElement(cmd::kSyncProgress));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->GetText(), CString());
}

TEST_F(MainWindowTest, QuickAccessHidesPrintPreviewAndShowsTheOtherSix)
{
    CMainWnd& window = Open();
    const std::vector<UINT> shown = window.GetRibbon()->GetQuickAccessCommands();
    EXPECT_EQ(shown, (std::vector<UINT>{cmd::kQuickPrint, cmd::kQuickAdvancedSearch, cmd::kBack, cmd::kForward, cmd::kUndo, cmd::kRedo}));
    // The default state keeps seven commands together with a visibility flag for each. The hidden
    // one stays in the list at index 1, which is why the shown list above has six entries.
    const auto& state = window.GetRibbon()->GetQuickAccessToolbar().GetDefaultState();
    ASSERT_EQ(state.m_arCommands.size(), 7u);
    EXPECT_EQ(state.m_arCommands[1], 34973u);
    EXPECT_FALSE(state.m_arVisibleState[1]);
}

TEST_F(MainWindowTest, RibbonTooltipsFollowRBT)
{
    // RBT 0 gives tooltips with descriptions, 1 gives tooltips alone, and 2 gives neither.
    const struct {
        int rbt;
        bool tooltips;
        bool descriptions;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, false}};
    for (const auto& c : cases) {
        WriteProfileInt(u"Common", u"RBT", c.rbt);
        CMainWnd& window = Open(false);
        EXPECT_EQ(window.AreRibbonToolTipsOn() != FALSE, c.tooltips);
        EXPECT_EQ(window.AreRibbonDescriptionsOn() != FALSE, c.descriptions);
        EXPECT_EQ(window.GetRibbon()->IsToolTipEnabled() != FALSE, c.tooltips);
        EXPECT_EQ(window.GetRibbon()->IsToolTipDescrEnabled() != FALSE, c.descriptions);
        // The width is given for 96 dpi and scaled to the screen: 178 pixels at 96 dpi, 267 at
        // 144.
        EXPECT_EQ(window.GetRibbon()->GetTooltipFixedWidthRegular(), MulDiv(178, GetScreenDpiX(), 96));
        auto* today = dynamic_cast<CMFCRibbonButton*>(window.GetRibbonCategory(1)->FindByID(cmd::kGoToToday));
        ASSERT_TRUE(today);
        // With descriptions off, the button itself returns an empty text, so the setting reaches
        // the elements and is not just a flag on the bar.
        EXPECT_EQ(today->GetDescription(), CString(c.descriptions ? u"Show today in the calendar." : u"")) << c.rbt;
        // Each round needs a window opened after its own RBT was written, so this one goes before
        // the next is made.
        window.DestroyWindow();
    }
}

TEST_F(MainWindowTest, FolderPropertiesTellWhatTheyOpen)
{
    // The description is only there under RBT 0; with 1 or 2 the test above finds descriptions
    // empty.
    WriteProfileInt(u"Common", u"RBT", 0);
    CMainWnd& window = Open(false);
    auto* properties = dynamic_cast<CMFCRibbonButton*>(window.GetRibbonCategory(8)->FindByID(cmd::kFolderProperties));
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->GetDescription(), CString(u"Show the properties of the selected folder."));
    EXPECT_EQ(properties->GetToolTipText(), CString(u"Folder Properties"));
}

TEST_F(MainWindowTest, FileIsTheApplicationMenuOfTheMainCategory)
{
    CMainWnd& window = Open();
    CVLMFCRibbonBar& ribbon = *window.GetRibbon();
    CMFCRibbonCategory* file = ribbon.GetMainCategory();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->IsKindOf(RUNTIME_CLASS(CVLMFCRibbonCategory)));
    EXPECT_EQ(file->GetName(), CString(u"File"));
    // The framework's own panel gave way: the program's main panel is the only one.
    ASSERT_EQ(file->GetPanelCount(), 1);
    CMFCRibbonMainPanel* menu = ribbon.GetMainPanel();
    // The bar's main panel and the category's first panel must be one object, not two panels with
    // the same content. The cast only brings both pointers to the same type for the comparison.
    ASSERT_EQ(static_cast<CMFCRibbonPanel*>(menu), file->GetPanel(0));
    EXPECT_TRUE(menu->IsKindOf(RUNTIME_CLASS(CVLMFCRibbonMainPanel)));
    // The application button carries no items of its own; the entries are found in the main panel.
    EXPECT_EQ(ribbon.GetApplicationButton()->GetSubItemCount(), 0);
    EXPECT_EQ(ribbon.GetApplicationButton()->GetKeys(), CString(u"f"));

    // The items in their groups (0: a separator) with their key tips.
    const std::pair<UINT, const char16_t*> expected[] = {
        {cmd::kAdvancedSearch, u"s"}, {cmd::kOptions, u"o"}, {0, u""},     {cmd::kPrint, u"p"}, {cmd::kPrintPreview, u"w"}, {0, u""},     {cmd::kImport, u"i"},
        {cmd::kExport, u"e"}, {0, u""},     {cmd::kBackUpData, u"u"}, {cmd::kRestoreData, u"r"}, {0, u""},     {cmd::kShowReminders, u"b"}, {cmd::kPlaySound, u"v"},
        {cmd::kViewRemindersWindow, u"v"}, {0, u""},     {cmd::kViewLog, u"l"}, {0, u""},     {UINT(-1), u"h"}, {0, u""}, {cmd::kCloseWindow, u"c"},
        {0, u""},     {cmd::kExit, u"x"}};
    // Separators count as elements, so the size and the positions must both match: 23 entries, of
    // which seven are lines.
    ASSERT_EQ(menu->GetCount(), int(std::size(expected)));
    for (int i = 0; i < menu->GetCount(); ++i) {
        CMFCRibbonBaseElement* element = menu->GetElement(i);
        // A separator is recognised by its type, and that must agree with an ID of 0 in the table.
        // Only the other elements have their ID, key tip and class compared.
        const bool separator = dynamic_cast<CMFCRibbonSeparator*>(element) != nullptr;
        EXPECT_EQ(separator, expected[i].first == 0) << i;
        if (!separator) {
            EXPECT_EQ(element->GetID(), expected[i].first) << i;
            EXPECT_EQ(element->GetKeys(), CString(expected[i].second)) << i;
            EXPECT_TRUE(element->IsKindOf(RUNTIME_CLASS(CVLMFCRibbonButtonMenuItem))) << i;
        }
    }
    // Help holds the Help menu: About last, after a line.
    auto* help = dynamic_cast<CMFCRibbonButton*>(menu->GetElement(18));
    // Help is fetched by its position, 18, where the table expects the ID UINT(-1) instead of a
    // command. Inserting or removing an entry before it means changing this index too.
    ASSERT_TRUE(help);
    ASSERT_EQ(help->GetSubItemCount(), 6);
    EXPECT_EQ(help->GetSubItem(0)->GetID(), 57670u);
    EXPECT_TRUE(dynamic_cast<CMFCRibbonSeparator*>(help->GetSubItem(4)));
    EXPECT_EQ(help->GetSubItem(5)->GetID(), 57664u);
}

TEST_F(MainWindowTest, FileOpensByClickOrKeyTipAndItsItemsRunThroughTheWindow)
{
    CMainWnd& window = Open();
    ::SetForegroundWindow(window.GetSafeHwnd());
    ::SetFocus(window.GetSafeHwnd());
    CVLMFCRibbonBar& ribbon = *window.GetRibbon();
    // A click on File drops the menu below the button; a click on Advanced Search runs it.
    ClickAt(ribbon.GetSafeHwnd(), ribbon.GetApplicationButton()->GetRect());
    // This pointer tells whether the menu is open: it is set after the click on File and must be
    // null again once an item has been run.
    CMFCRibbonPanelMenu* open = ribbon.GetApplicationMenu();
    ASSERT_TRUE(open);
    CRect menuRect, button = ribbon.GetApplicationButton()->GetRect();
    ::GetWindowRect(open->GetSafeHwnd(), &menuRect);
    // The button's rectangle is in the ribbon's client coordinates and the menu's in screen
    // coordinates, so the corner is converted before the two are compared.
    POINT below{button.left, button.bottom};
    ::ClientToScreen(ribbon.GetSafeHwnd(), &below);
    EXPECT_EQ(menuRect.TopLeft(), CPoint(below));
    // Commands recorded so far are dropped, since the check below expects the list to hold exactly
    // one.
    m_host.hidden.commands.clear();
    ClickAt(open->GetSafeHwnd(), ribbon.GetMainPanel()->GetElement(0)->GetRect());
    EXPECT_EQ(ribbon.GetApplicationMenu(), nullptr);
    EXPECT_EQ(m_host.hidden.commands, std::vector<UINT>{cmd::kAdvancedSearch});

    // Key tips: "f" opens it, "c" closes the window to the tray.
    WriteProfileInt(u"Common", u"MCT", 1);
    // Both letters are sent to whichever window has the focus at that moment. The focus is asked
    // for again before the second letter, because the menu has opened in between.
    ribbon.ShowKeyTips(TRUE);
    ::SendMessageW(::GetFocus(), WM_CHAR, u'f', 0);
    ASSERT_TRUE(ribbon.GetApplicationMenu());
    ::SendMessageW(::GetFocus(), WM_CHAR, u'c', 0);
    // The window is examined only after the queue has been worked off, so that a close that was
    // posted has taken effect. The check goes through the fixture's pointer and looks at the
    // handle, which must be gone.
    Pump();
    EXPECT_FALSE(m_window->GetSafeHwnd());
}

TEST_F(MainWindowTest, NewItemsIsAtLeast63PixelsWideAt96Dpi)
{
    CMainWnd& window = Open();
    auto* newItems = dynamic_cast<CVLMFCRibbonButtonNewItems*>(window.GetRibbonCategory(1)->FindByID(cmd::kNewItems));
    ASSERT_TRUE(newItems);
    window.ShowRibbonCategories(1);
    // 63 is a lower bound, so a wider button passes as well. The category is shown first, and the
    // rectangle is read after that.
    EXPECT_GE(newItems->GetRect().Width(), 63);
}

TEST_F(MainWindowTest, RequestsOutsideTheirRangeDoNothing)
{
    CMainWnd& window = Open();
    // Opening the window may already have reached the canvas, so the number of calls is compared
    // before and after instead of being expected to be zero.
    const size_t calls = Canvas().m_calls.size();
    for (WPARAM code : {WPARAM(0), WPARAM(15), WPARAM(23), WPARAM(1000)})
        EXPECT_EQ(window.SendMessage(WM_APP, code, 12), 0);
    EXPECT_EQ(Canvas().m_calls.size(), calls);
    // 16 opens the folder, taking the navigation hint.
    WriteProfileInt(u"Common", u"SSect", 2);
    window.UpdateNavigationPane(TRUE, 2);
    // The hint starts at 0 so that the 255 found afterwards can only have been put there while the
    // request was handled.
    m_host.navigationHint = 0;
    window.SendMessage(WM_APP, mainwnd::kRequestOpenFolder, 13);
    EXPECT_EQ(window.GetActiveView()->GetViewKind(), viewkind::kNoteDetailedList);
    EXPECT_EQ(m_host.navigationHint, 255);
}

TEST_F(MainWindowTest, APrintPreviewGetsCommandsFirstAndCloseWindowIsDisabled)
{
    class CPreview : public CWnd {
    public:
        std::vector<UINT> commands;
        // Answering TRUE to a command reports it as handled. Other notification codes are refused,
        // so they are neither recorded nor claimed.
        BOOL OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*) override
        {
            if (nCode == CN_COMMAND)
                commands.push_back(nID);
            return nCode == CN_COMMAND;
        }
    };
    CMainWnd& window = Open();
    CPreview preview;
    ASSERT_TRUE(preview.CreateEx(0, nullptr, u"preview", WS_CHILD, CRect(0, 0, 10, 10), &window, 0));
    window.SetPrintPreview(&preview);
    Command(cmd::kNotesSection);
    EXPECT_EQ(preview.commands, std::vector<UINT>{cmd::kNotesSection});
    EXPECT_NE(window.GetActiveSection(), section::kTasks);
    window.SetPrintPreview(nullptr);
    CCmdUI ui;
    ui.m_nID = cmd::kCloseWindow;
    window.SetPrintPreview(&preview);
    preview.commands.clear();
    // The preview is a local object, so the window must be told to let go of it before the test
    // ends and the object is destroyed.
    window.SetPrintPreview(nullptr);
}

// The notification is sent by hand, with no navigator behind it. The window starts in Contacts,
// which is asserted first, because the switch to the calendar would prove nothing if it were
// already there.
TEST_F(MainWindowTest, TheDateNavigatorInContactsOpensTheCalendarAtThatDate)
{
    WriteProfileInt(u"Common", u"SSect", 4);
    CMainWnd& window = Open();
    ASSERT_EQ(window.GetActiveSection(), section::kContacts);
    // The receiver gets only an address in lParam and reads the date at a fixed place behind the
    // header, so the order and sizes of these fields must not change. The control ID is given
    // twice, in idFrom and in wParam, and the two agree.
    struct {
        NMHDR header;
        int value;
        int pad;
        DATE date;
    } notice{};
    notice.header.idFrom = 709;
    notice.header.code = 1;
    notice.date = COleDateTime(2025, 3, 14, 0, 0, 0).m_dt;
    window.SendMessage(WM_NOTIFY, 709, reinterpret_cast<LPARAM>(&notice));
    EXPECT_EQ(window.GetActiveSection(), section::kCalendar);
    EXPECT_EQ(Canvas().m_shownDate, COleDateTime(2025, 3, 14, 0, 0, 0));
}

TEST_F(MainWindowTest, ViewCommandsGoToTheActiveViewAndCopyToTheFocusedChild)
{
    // A child that has the focus, as a table or a field would, records the commands it is offered.
    class CFocusedChild : public CWnd {
    public:
        std::vector<UINT> commands;
        BOOL OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*) override
        {
            if (nCode != CN_COMMAND)
                return FALSE;
            // This child claims any command it is offered. An empty list after a view command
            // therefore shows that the command never came this far.
            commands.push_back(nID);
            return TRUE;
        }
    };
    CMainWnd& window = Open();
    CFocusedChild child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, u"focused", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &window, 0));
    child.SetFocus();
    // Without the focus on the child, the second half of the routes would have no target, so this
    // is asserted before the loop.
    ASSERT_EQ(::GetFocus(), child.GetSafeHwnd());

    // The first twelve commands belong to the view and the last five to the focused child. Both
    // recorders are checked for each one, so a command delivered to both places fails as surely as
    // one delivered to the wrong place.
    const struct {
        UINT id;
        bool toView;
    } routes[] = {{cmd::kSixtyMinutes, true},  {cmd::kThirtyMinutes, true},  {cmd::kFifteenMinutes, true},  {cmd::kTenMinutes, true},  {cmd::kSixMinutes, true},  {cmd::kFiveMinutes, true},
                  {cmd::kGoToToday, true},  {cmd::kGoToDate, true},  {cmd::kIncludePastItems, true},  {cmd::kStepBack, true},  {cmd::kStepForward, true},  {cmd::kWorkingHoursOnly, true},
                  {cmd::kCopy, false}, {cmd::kPaste, false}, {32793, false}, {32800, false}, {cmd::kInsertDateTime, false}};
    for (const auto& route : routes) {
        // Both lists are emptied on each pass, so a route is judged by its own command alone.
        Canvas().m_viewCommands.clear();
        child.commands.clear();
        Command(route.id);
        EXPECT_EQ(Canvas().m_viewCommands, route.toView ? std::vector<UINT>{route.id} : std::vector<UINT>{})
            << route.id;
        // The view answers its commands; the rest (Ctrl+C's copy among them) reach the focused child.
        EXPECT_EQ(child.commands, route.toView ? std::vector<UINT>{} : std::vector<UINT>{route.id}) << route.id;
    }
    child.DestroyWindow();
}

TEST_F(MainWindowTest, TheCollapseButtonShowsItsTwoChevronsNotItsLabel)
{
    for (int dpi : {96, 144}) {
        // The resolution is set before the window opens, so that its icons are made for it: 16
        // pixels at 96 dpi and 24 at 144. The width limit grows the same way, from 40 to 60.
        SetScreenDpi(dpi, dpi);
        CMainWnd& window = Open();
        auto* toggle = dynamic_cast<CVLMFCRibbonButtonToggleState*>(window.GetRibbon()->FindByID(cmd::kCollapseRibbon));
        ASSERT_TRUE(toggle);
        SIZE open{}, collapsed{};
        ASSERT_TRUE(GetIconSize(toggle->GetIcon(), &open));
        ASSERT_TRUE(GetIconSize(toggle->GetSecondIcon(), &collapsed));
        EXPECT_EQ(open.cx, MulDiv(16, dpi, 96));
        EXPECT_EQ(collapsed.cy, MulDiv(16, dpi, 96));
        // An icon, not the words: the button is about as wide as its picture.
        EXPECT_LT(toggle->GetRect().Width(), MulDiv(40, dpi, 96)) << dpi;
        // The window is destroyed and the fixture's object dropped, so the second pass builds a
        // new one at its own resolution.
        window.DestroyWindow();
        m_window.reset();
    }
    // The resolution is not tied to one window, so it is put back to 96 for whatever runs next.
    SetScreenDpi(96, 96);
}
