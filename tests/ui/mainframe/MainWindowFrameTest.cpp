// The main window's creation, start section, stored placement, size limit and closing.
#include "ui/mainframe/MainWindowFixture.h"

#include "featurepack/CDockablePane.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/ISectionsBar.h"
#include "ui/mainframe/MainWindowPlacement.h"
#include "core/windowing/WindowHelpers.h"

using namespace mainframetest;

// An SSect that is stored and isn't 255 decides alone, even when it can't be used: 7 gives 3, not
// the 4 in LSect. Only -1 (not stored) or 255 passes the choice to LSect, and there a missing
// value or 1 ends at 3 as well.
TEST_F(MainWindowTest, TheStartSectionComesFromSSectThenLSect)
{
    const struct {
        int sSect; // -1: not stored
        int lSect;
        int section;
    } cases[] = {{-1, 5, 5}, {255, 5, 5}, {2, 6, 2}, {7, 4, 3}, {-1, -1, 3}, {255, 1, 3}};
    for (const auto& c : cases) {
        // A null key removes the whole section, so a row with -1 doesn't read the value an earlier
        // row stored.
        WriteProfileString(u"Common", nullptr, nullptr);
        if (c.sSect >= 0)
            WriteProfileInt(u"Common", u"SSect", c.sSect);
        if (c.lSect >= 0)
            WriteProfileInt(u"Common", u"LSect", c.lSect);
        // Without the restore steps, the section seen is the one that creation alone picked.
        CMainWnd& window = Open(false);
        EXPECT_EQ(window.GetActiveSection(), c.section) << c.sSect << " " << c.lSect;
        window.DestroyWindow();
    }
}

TEST_F(MainWindowTest, ChildrenHaveTheirIdsAndTheWindowItsClass)
{
    CMainWnd& window = Open();
    EXPECT_TRUE(::GetDlgItem(window.GetSafeHwnd(), 0xE900));
    EXPECT_EQ(window.GetNavigationBar()->GetPane()->GetDlgCtrlID(), 700);
    EXPECT_EQ(window.GetDetailsBar()->GetPane()->GetDlgCtrlID(), 707);
    EXPECT_EQ(window.GetSectionsBar()->GetPane()->GetDlgCtrlID(), 708);
    char16_t name[64] = {};
    ::GetClassNameW(window.GetSafeHwnd(), name, 64);
    EXPECT_EQ(CString(name), CString(u"zt_qrvn_main_32"));
    EXPECT_EQ(GetMainFrame(), &window);
    EXPECT_EQ(window.GetSectionsBarWidth(), 75);
}

TEST_F(MainWindowTest, AStoredPlacementOf44BytesOnAMonitorIsRestored)
{
    // Resizing cuts the record to the length under test, so the 43 row is a good placement short
    // of its last byte.
    auto store = [](const MainWindowPlacement& placement, size_t size) {
        std::vector<BYTE> bytes = placement.ToBytes();
        bytes.resize(size);
        WriteProfileBinary(u"Window", u"Item0", bytes.data(), UINT(bytes.size()));
    };
    MainWindowPlacement normal;
    normal.normal = {100, 80, 1000, 740};
    const struct {
        const char* what;
        MainWindowPlacement placement;
        size_t size;
        bool restored;
        bool maximized;
    } cases[] = {
        {"normal", normal, 44, true, false},
        {"43 bytes", normal, 43, false, false},
        {"off every monitor", [&] { auto p = normal; p.normal = {3000, 2000, 3900, 2660}; return p; }(), 44, false, false},
        {"minimized, restore maximized", [&] { auto p = normal; p.showCmd = SW_SHOWMINIMIZED; p.flags = WPF_RESTORETOMAXIMIZED; return p; }(), 44, true, true},
        {"minimized", [&] { auto p = normal; p.showCmd = SW_SHOWMINIMIZED; return p; }(), 44, true, false},
        {"maximized", [&] { auto p = normal; p.showCmd = SW_SHOWMAXIMIZED; return p; }(), 44, true, true},
    };
    for (const auto& c : cases) {
        store(c.placement, c.size);
        m_window = std::make_unique<CMainWnd>(m_host);
        m_window->m_bAutoDelete = FALSE;
        ASSERT_TRUE(m_window->CreateMainWindow());
        ::SetWindowPos(m_window->GetSafeHwnd(), nullptr, 10, 10, 700, 600, SWP_NOZORDER);
        // The window stands at 10, 10 with 700 x 600 before this call, so a match with the stored
        // rectangle can only come from the restore.
        m_window->RestoreWindow();
        CRect rect;
        m_window->GetWindowRect(&rect);
        // The maximized rows expect the normal rectangle too: on this backend the zoomed state is
        // checked apart from the window's rectangle.
        EXPECT_EQ(rect == CRect(100, 80, 1000, 740), c.restored) << c.what;
        EXPECT_EQ(::IsZoomed(m_window->GetSafeHwnd()) != FALSE, c.maximized) << c.what;
        EXPECT_FALSE(::IsIconic(m_window->GetSafeHwnd())) << c.what;
        EXPECT_TRUE(m_window->IsWindowVisible()) << c.what;
        m_window->DestroyWindow();
    }
}

TEST_F(MainWindowTest, ThePlacementIsSavedUnlessTheSessionIsSwitchedAway)
{
    CMainWnd& window = Open();
    ::SetWindowPos(window.GetSafeHwnd(), nullptr, 50, 60, 900, 700, SWP_NOZORDER);
    // The refused save has to come first: once a save has succeeded, Item0 exists and its absence
    // could no longer be checked.
    m_host.sessionState = 1;
    window.SaveWindowState();
    std::vector<BYTE> bytes;
    EXPECT_FALSE(GetProfileBinary(u"Window", u"Item0", bytes));
    m_host.sessionState = 0;
    window.SaveWindowState();
    ASSERT_TRUE(GetProfileBinary(u"Window", u"Item0", bytes));
    ASSERT_EQ(bytes.size(), 44u);
    const auto placement = MainWindowPlacement::FromBytes(bytes);
    ASSERT_TRUE(placement);
    // The window was placed by width and height, but the record holds edges: 50 + 900 = 950 and 60
    // + 700 = 760.
    EXPECT_EQ(CRect(placement->normal), CRect(50, 60, 950, 760));
    EXPECT_EQ(placement->showCmd, UINT(SW_SHOWNORMAL));
}

// 659 x 553 at 96 DPI, scaled with the DPI in force (the ribbon's tabs and menus grow with it).
TEST_F(MainWindowTest, TheWindowCannotBeSizedBelow659By553ScaledWithTheDpi)
{
    CMainWnd& window = Open();
    // Halves round up: at 144 DPI, 659 x 1.5 = 988.5 gives 989 and 553 x 1.5 = 829.5 gives 830.
    const struct { int dpi; POINT smallest; } cases[] = {{96, {659, 553}}, {144, {989, 830}}, {192, {1318, 1106}}};
    for (const auto& c : cases) {
        // The DPI changes while the window is open, so the limit must be worked out for each
        // message, not kept from creation.
        SetScreenDpi(c.dpi, c.dpi);
        MINMAXINFO info{};
        // Starts below every limit, so the handler has to raise both values.
        info.ptMinTrackSize = {100, 100};
        window.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, c.smallest.x) << c.dpi;
        EXPECT_EQ(info.ptMinTrackSize.y, c.smallest.y) << c.dpi;
    }
    // TearDown doesn't reset the DPI, so it is put back here for the tests that follow.
    SetScreenDpi(96, 96);
}

TEST_F(MainWindowTest, ClosingToTheTrayAnnouncesTheIconFirstAndOnlyTheWindowGoes)
{
    // With 1 the close takes only the window; the next test stores 0, and there WM_CLOSE goes on
    // to the hidden frame.
    WriteProfileInt(u"Common", u"MCT", 1);
    WriteProfileInt(u"Common", u"X", 1);
    WriteProfileInt(u"Common", u"MCN", 1);
    WriteProfileInt(u"Common", u"LSect", 4);
    CMainWnd& window = Open();
    CArray<CFolderInfoEx> folders;
    GetBackHistory().Push(3, folders);
    GetForwardHistory().Push(5, folders);
    // Drops what opening the window sent, so that the front message below is the first one of the
    // close.
    m_host.hidden.messages.clear();
    window.SendMessage(WM_CLOSE);
    ASSERT_FALSE(m_host.hidden.messages.empty());
    EXPECT_EQ(m_host.hidden.messages.front(), ::RegisterWindowMessageW(u"TaskbarCreated"));
    EXPECT_EQ(std::count(m_host.hidden.messages.begin(), m_host.hidden.messages.end(), UINT(WM_CLOSE)), 0);
    // The object outlives its window because Open turns m_bAutoDelete off, so its empty handle can
    // still be read.
    EXPECT_FALSE(m_window->GetSafeHwnd());
    EXPECT_EQ(m_host.exitNotices, 1);
    EXPECT_TRUE(GetBackHistory().IsEmpty());
    EXPECT_TRUE(GetForwardHistory().IsEmpty());
    EXPECT_EQ(GetMainFrame(), nullptr);
    // Restore Window brings it back where it was, in the same section.
    CMainWnd& again = Open();
    EXPECT_EQ(again.GetActiveSection(), section::kContacts);
}

TEST_F(MainWindowTest, ClosingTheProgramStaysWhileAnEditorRefuses)
{
    WriteProfileInt(u"Common", u"MCT", 0);
    CMainWnd& window = Open();
    m_host.editorsClose = FALSE;
    window.SendMessage(WM_CLOSE);
    EXPECT_TRUE(window.GetSafeHwnd());
    EXPECT_EQ(std::count(m_host.hidden.messages.begin(), m_host.hidden.messages.end(), UINT(WM_CLOSE)), 0);
    m_host.editorsClose = TRUE;
    window.SendMessage(WM_CLOSE);
    // The list isn't cleared between the two closes, so a count of 1 means the refused one sent
    // nothing and the accepted one sent a single message.
    EXPECT_EQ(std::count(m_host.hidden.messages.begin(), m_host.hidden.messages.end(), UINT(WM_CLOSE)), 1);
    EXPECT_EQ(m_host.exitNotices, 0);
}

TEST_F(MainWindowTest, UnderAPrintPreviewClosingSavesNothing)
{
    CMainWnd& window = Open();
    CWnd preview;
    ASSERT_TRUE(preview.CreateEx(0, nullptr, u"preview", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &window, 0));
    window.SetPrintPreview(&preview);
    // Emptied after opening, so an Item0 found below could only have been written by the close.
    WriteProfileString(u"Window", nullptr, nullptr);
    window.SendMessage(WM_CLOSE);
    std::vector<BYTE> bytes;
    EXPECT_FALSE(GetProfileBinary(u"Window", u"Item0", bytes));
    EXPECT_EQ(m_host.exitNotices, 0);
    // The window still goes; only the saving and the notice are left out.
    EXPECT_FALSE(m_window->GetSafeHwnd());
}
