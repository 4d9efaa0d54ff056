// The advanced search window's preview pane and placement over a real session: the first opening docks
// the pane at the bottom and shows the selected result in the event's wide details dialog; at the right
// it takes the narrow one; a window too narrow for the canvas and the pane warns and keeps the pane
// hidden; the pane gives way as the window shrinks and comes back as it grows; the placement, the
// pane's side and visibility come back at the next opening, a placement off every monitor and a
// minimised one that restores maximised as the rules say.
#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "dbman/SessionTestSupport.h"
#include "featurepack/CDockablePane.h"
#include "featurepack/CPaneDivider.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/views/CBaseVisualItem.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/items/EventTestSupport.h"
#include "ui/common/StoredWindowPlacement.h"
#include "ui/details/CDetailsBar.h"
#include "ui/details/CDetailsEventDlgBar.h"
#include "ui/extensions/MainCommands.h"
#include "ui/search/CSearchManager.h"
#include "ui/search/CSearchPaneWnd.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/ICustomizeViewSheet.h"

#include <gtest/gtest.h>

using namespace itemmantest;
using namespace sessiontest;

namespace {

class SearchPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        InitDateTimeFormats();
        m_manager.SetItemManager(&m_session.item);
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(u"Dentist appointment");
        const COleDateTime start = GetCurrentDate() + COleDateTimeSpan(1, 10, 0, 0);
        eventtest::SetTimed(event, start, start + COleDateTimeSpan(0, 1, 0, 0), eventtest::UtcZone());
        ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
    }
    void TearDown() override { m_manager.CloseWindow(); }

    CSearchPaneWnd& Open()
    {
        EXPECT_TRUE(m_manager.OpenWindow());
        return *m_manager.GetWindow();
    }

    // Searches events for "dentist" and selects the one found; the preview timer's work is done at once.
    void FindAndSelect(CSearchPaneWnd& window)
    {
        window.SetSearchKind(searchkind::kEvents);
        window.SetSearchText(u"dentist");
        ASSERT_EQ(window.Search(TRUE), 0);
        CBaseTable* table = window.View().GetSearchTable();
        ASSERT_TRUE(table);
        ASSERT_EQ(table->GetVisualItemCount(), 1);
        ASSERT_EQ(table->SelectItem(table->GetVisualItem(0)), 0);
        window.SendMessage(WM_TIMER, CSearchPaneWnd::kPreviewTimer);
    }

    static RECT Rect(HWND window)
    {
        RECT rect{};
        ::GetWindowRect(window, &rect);
        return rect;
    }

    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    CSearchManager m_manager;
};

} // namespace

TEST_F(SearchPreviewTest, TheFirstOpeningDocksThePaneAtTheBottomAndItShowsTheSelectedResult)
{
    CSearchPaneWnd& window = Open();
    ASSERT_TRUE(window.IsPreviewVisible());
    EXPECT_EQ(window.GetPreviewSide(), previewside::kBottom);
    FindAndSelect(window);
    CDetailsBar* preview = window.GetPreviewBar();
    ASSERT_TRUE(preview->IsShowing());
    EXPECT_EQ(preview->GetTemplate(), CDetailsEventDlgBar::kWideTemplate);

    // At the right (in a window wide enough for the criteria bar and the pane): the narrow dialog, the
    // canvas left of the pane.
    ::SetWindowPos(window.m_hWnd, nullptr, 0, 0, 1200, 600, SWP_NOZORDER | SWP_NOMOVE);
    window.SendMessage(WM_COMMAND, cmd::kPreviewRight);
    EXPECT_EQ(window.GetPreviewSide(), previewside::kRight);
    window.SendMessage(WM_TIMER, CSearchPaneWnd::kPreviewTimer);
    EXPECT_EQ(preview->GetTemplate(), CDetailsEventDlgBar::kNarrowTemplate);
    const RECT canvas = Rect(window.Canvas().m_hWnd);
    const RECT pane = Rect(preview->GetPane()->GetSafeHwnd());
    EXPECT_LE(canvas.right, pane.left);
    EXPECT_GE(canvas.right - canvas.left, window.GetMinCanvas().cx) << "the criteria bar whole beside the pane";

    // F3 hides and shows it on the same side.
    window.SendMessage(WM_COMMAND, cmd::kPreviewPane);
    EXPECT_FALSE(window.IsPreviewVisible());
    EXPECT_FALSE(preview->IsShowing());
    window.SendMessage(WM_COMMAND, cmd::kPreviewPane);
    EXPECT_TRUE(window.IsPreviewVisible());
    EXPECT_EQ(window.GetPreviewSide(), previewside::kRight);
}

TEST_F(SearchPreviewTest, AWindowTooNarrowForTheCanvasAndThePaneWarnsAndKeepsItHidden)
{
    // The window's least width (the criteria bar's) leaves the canvas room for the pane's own minimum;
    // a pane that needs more than the room left shows the case.
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    CSearchPaneWnd& window = Open();
    window.SendMessage(WM_COMMAND, cmd::kPreviewOff);
    ASSERT_FALSE(window.IsPreviewVisible());
    const SIZE room = window.GetCanvasRoom();
    CRect client;
    window.GetClientRect(&client);
    EXPECT_EQ(room.cx, client.Width() - window.GetMinCanvas().cx - CPaneDivider::m_nDefaultWidth);
    EXPECT_GE(window.GetMinCanvas().cx, CSearchPaneWnd::kMinCanvasWidth);
    window.GetPreviewBar()->GetPane()->SetMinSize(CSize(room.cx + 1, CDetailsBar::kMinHeight));
    EXPECT_FALSE(window.ShowPreview(previewside::kRight));
    EXPECT_FALSE(window.IsPreviewVisible());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"There is not enough room to show the Preview pane. Please resize the window."));
    // The bottom has room.
    EXPECT_TRUE(window.ShowPreview(previewside::kBottom));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(SearchPreviewTest, ThePaneGivesWayAsTheWindowShrinksAndComesBackAsItGrows)
{
    CSearchPaneWnd& window = Open();
    constexpr int kPaneMinimum = 300;
    window.GetPreviewBar()->GetPane()->SetMinSize(CSize(kPaneMinimum, CDetailsBar::kMinHeight));
    CRect client;
    window.GetClientRect(&client);
    const RECT frame = Rect(window.m_hWnd);
    const int chrome = (frame.right - frame.left) - client.Width();
    const int high = frame.bottom - frame.top;
    auto clientWidth = [&](int width) {
        ::SetWindowPos(window.m_hWnd, nullptr, 0, 0, chrome + width, high, SWP_NOZORDER | SWP_NOMOVE);
    };
    auto canvasWidth = [&] { return int(Rect(window.Canvas().m_hWnd).right - Rect(window.Canvas().m_hWnd).left); };
    const int divider = CPaneDivider::m_nDefaultWidth;
    const int least = window.GetMinCanvas().cx;
    clientWidth(least + divider + 500);
    ASSERT_TRUE(window.ShowPreview(previewside::kRight));
    // Narrower: the pane gives way, the canvas keeps its minimum.
    clientWidth(least + divider + kPaneMinimum + 20);
    ASSERT_TRUE(window.IsPreviewVisible());
    EXPECT_GE(canvasWidth(), least);
    // Narrower than the canvas and the pane's minimum: the pane goes, the canvas takes the whole width.
    clientWidth(least + divider + kPaneMinimum - 20);
    EXPECT_FALSE(window.IsPreviewVisible());
    window.GetClientRect(&client);
    EXPECT_EQ(canvasWidth(), client.Width());
    // Wide again: it comes back at the right.
    clientWidth(least + divider + 500);
    EXPECT_TRUE(window.IsPreviewVisible());
    EXPECT_EQ(window.GetPreviewSide(), previewside::kRight);
    EXPECT_GE(canvasWidth(), least);
}

TEST_F(SearchPreviewTest, ThePlacementAndThePaneComeBackAtTheNextOpening)
{
    {
        CSearchPaneWnd& window = Open();
        ::SetWindowPos(window.m_hWnd, nullptr, 40, 30, 1150, 620, SWP_NOZORDER);
        ASSERT_TRUE(window.ShowPreview(previewside::kRight));
        window.SendMessage(WM_CLOSE);
        EXPECT_EQ(m_manager.GetWindow(), nullptr);
    }
    EXPECT_EQ(GetProfileInt(u"Search", u"DB", 0), 1u);
    EXPECT_EQ(GetProfileInt(u"Search", u"DBL", 0), 1u);
    CSearchPaneWnd& window = Open();
    const RECT placed = Rect(window.m_hWnd);
    EXPECT_EQ(placed.left, 40);
    EXPECT_EQ(placed.top, 30);
    EXPECT_EQ(placed.right - placed.left, 1150);
    EXPECT_EQ(placed.bottom - placed.top, 620);
    EXPECT_TRUE(window.IsPreviewVisible());
    EXPECT_EQ(window.GetPreviewSide(), previewside::kRight);
    m_manager.CloseWindow();

    // Hidden stays hidden.
    {
        CSearchPaneWnd& again = Open();
        again.SendMessage(WM_COMMAND, cmd::kPreviewOff);
        m_manager.CloseWindow();
    }
    EXPECT_FALSE(Open().IsPreviewVisible());
}

TEST_F(SearchPreviewTest, StoredPlacementsOffEveryMonitorOrMinimisedToMaximised)
{
    StoredWindowPlacement away;
    away.normal = RECT{-9000, -9000, -8000, -8400};
    std::vector<BYTE> bytes = away.ToBytes();
    WriteProfileBinary(u"Search", u"Item0", bytes.data(), UINT(bytes.size()));
    WriteProfileInt(u"Search", u"DB", 1);
    WriteProfileInt(u"Search", u"DBL", 1);
    {
        CSearchPaneWnd& window = Open();
        const RECT placed = Rect(window.m_hWnd);
        EXPECT_GE(placed.left, 0) << "centred, not where it was stored";
        EXPECT_TRUE(window.IsPreviewVisible());
        EXPECT_EQ(window.GetPreviewSide(), previewside::kBottom) << "a placement ignored docks the pane at the bottom";
        m_manager.CloseWindow();
    }
    StoredWindowPlacement minimised;
    minimised.normal = RECT{50, 50, 1000, 650};
    minimised.showCmd = SW_SHOWMINIMIZED;
    minimised.flags = WPF_RESTORETOMAXIMIZED;
    bytes = minimised.ToBytes();
    WriteProfileBinary(u"Search", u"Item0", bytes.data(), UINT(bytes.size()));
    CSearchPaneWnd& window = Open();
    EXPECT_TRUE(::IsZoomed(window.m_hWnd));
    EXPECT_FALSE(::IsIconic(window.m_hWnd));
}

namespace {
// The "Advanced Search" sheet as the program installs it: answers with the place the person chose.
class ChoosingSearchSheet : public ICustomizeViewSheet {
public:
    bool Run(CBaseViewWnd&, int, CBaseTable&, bool&) override { return false; }
    bool RunSearchSheet(CWnd* owner, CBaseTable* results, int& previewPosition, bool& reload) override
    {
        offered = previewPosition;
        shownTable = results;
        if (!accept)
            return false;
        previewPosition = chosen;
        return true;
    }
    bool accept = true;
    int chosen = 0;
    int offered = -1;
    CBaseTable* shownTable = nullptr;
};
} // namespace

TEST_F(SearchPreviewTest, CustomizeRunsTheSheetWithThePreviewsPlaceAndMovesThePaneToTheChoice)
{
    CSearchPaneWnd& window = Open();
    ::SetWindowPos(window.m_hWnd, nullptr, 0, 0, 1200, 600, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_TRUE(window.IsPreviewVisible());
    ChoosingSearchSheet sheet;
    ICustomizeViewSheet* previous = SetCustomizeViewSheet(&sheet);
    const struct {
        bool accept;
        int chosen;
        int offered;
        bool visible;
        int side;
    } steps[] = {
        {true, 1, 2, true, previewside::kRight},
        {false, 0, 1, true, previewside::kRight},
        {true, 0, 1, false, previewside::kRight},
        {true, 2, 0, true, previewside::kBottom},
    };
    for (const auto& step : steps) {
        sheet.accept = step.accept;
        sheet.chosen = step.chosen;
        window.CustomizePane();
        EXPECT_EQ(sheet.offered, step.offered);
        EXPECT_EQ(sheet.shownTable, window.View().GetSearchTable());
        EXPECT_EQ(window.IsPreviewVisible() != FALSE, step.visible) << step.chosen;
        if (step.visible)
            EXPECT_EQ(window.GetPreviewSide(), step.side) << step.chosen;
    }
    SetCustomizeViewSheet(previous);
}
