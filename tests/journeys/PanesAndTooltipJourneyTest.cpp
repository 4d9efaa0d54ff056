// A person works with the docked panes: goes through the sections, narrows the sections pane by its
// edge and picks a section from the customize menu that takes the buttons which no longer fit, drags
// the divider between the month and the sections, then rests the mouse on an event of the week's
// table, reads its tooltip, presses a key and the tooltip is gone.
#include "control-gallery/DockingSheet.h"

#include "core/dates/DateTimeTexts.h"
#include "featurepack/CPaneDivider.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CPPToolTip.h"
#include "ui/extensions/CVLDockablePane.h"
#include "ui/extensions/CVLMFCSectionBar.h"
#include "ui/extensions/CVLMFCSectionBarTabCtrl.h"
#include "ui/extensions/CVLMFCSectionBarToolBar.h"
#include "ui/extensions/CVLOutlookCustomizeButton.h"

#include <gtest/gtest.h>

#include <algorithm>

using testsupport::TempHome;

namespace {

DWORD g_clock = 10000;
DWORD JourneyClock() { return g_clock; }

// Every message passes the item tooltip first, as in the main window.
void Pump(CDockingSheet& sheet)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (sheet.RelayTooltip(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Drag(CDockingSheet& sheet, POINT from, POINT to)
{
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, from, 0, 0});
    RouteInputEvent(PointerEvent{PointerEvent::Press, 0, from, 0, 0});
    Pump(sheet);
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, to, 0, 0});
    Pump(sheet);
    RouteInputEvent(PointerEvent{PointerEvent::Release, 0, to, 0, 0});
    Pump(sheet);
}

CRect ScreenRect(HWND window)
{
    CRect r;
    ::GetWindowRect(window, &r);
    return r;
}

CString ActiveLabel(CVLMFCSectionBarTabCtrl& tabs)
{
    CString label;
    tabs.GetTabLabel(tabs.GetActiveTab(), label);
    return label;
}

} // namespace

TEST(PanesAndTooltipJourney, SectionsNarrowedPaneDividerAndAnEventsTooltip)
{
    TempHome home;
    InitDateTimeFormats(); // as the program does at start-up
    CPPToolTip::SetClock(JourneyClock);
    CDockingSheet sheet(POINT{40, 40});
    Pump(sheet);
    CVLMFCSectionBar& sections = sheet.Sections();
    CVLMFCSectionBarTabCtrl& tabs = *sections.GetTabControl();

    // Through the sections with a click on each button of the row.
    CVLMFCSectionBarToolBar& buttonRow = *tabs.GetButtonRow();
    const std::vector<SectionButton> buttons = tabs.GetSectionButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        POINT at = buttonRow.GetButton(int(i))->Rect().CenterPoint();
        ::ClientToScreen(buttonRow.m_hWnd, &at);
        Drag(sheet, at, at);
        EXPECT_EQ(tabs.GetActiveTab(), buttons[i].tab);
        EXPECT_EQ(sections.GetWindowText(), ActiveLabel(tabs));
    }

    // The left strip's edge dragged to the left: the sections pane narrows and its last buttons move into
    // the customize menu; the person picks the last of them there.
    const CRect edge = ScreenRect(sections.GetDefaultPaneDivider() ? sections.GetDefaultPaneDivider()->m_hWnd
                                                                   : sheet.Month().GetDefaultPaneDivider()->m_hWnd);
    const int wide = ScreenRect(sections.m_hWnd).Width();
    Drag(sheet, POINT{edge.left + 2, edge.top + 100}, POINT{edge.left + 2 - (wide - 95), edge.top + 100});
    const int narrow = ScreenRect(sections.m_hWnd).Width();
    EXPECT_LT(narrow, 130);
    const SectionRowLayout row = tabs.LayOutSectionRow(narrow);
    ASSERT_GE(row.overflow, 1);
    const std::vector<SectionMenuItem> menu = tabs.GetCustomizeMenu(row.overflow);
    EXPECT_EQ(menu.back().text, CString(u"Customize Sections Pane..."));
    EXPECT_EQ(buttonRow.GetCustomizeButton()->GetHiddenButtons().size(),
              size_t(tabs.LayOutSectionRow(tabs.GetButtonRowRect().Width()).overflow))
        << "the row's customize button holds them";
    EXPECT_TRUE(buttonRow.GetButton(int(buttons.size()) - 1)->Rect().IsRectEmpty());
    tabs.SendMessage(WM_COMMAND, menu.front().command, 0);
    Pump(sheet);
    EXPECT_EQ(ActiveLabel(tabs), menu.front().text);

    // The divider between the month and the sections dragged up by 40 pixels.
    const HWND month = sheet.Month().m_hWnd;
    const int monthHeight = ScreenRect(month).Height();
    CRect between = ScreenRect(month);
    const POINT grab{between.left + 20, between.bottom + 2};
    Drag(sheet, grab, POINT{grab.x, grab.y - 40});
    EXPECT_EQ(ScreenRect(month).Height(), monthHeight - 40);
    EXPECT_EQ(ScreenRect(sections.m_hWnd).top, ScreenRect(month).bottom + CPaneDivider::m_nDefaultWidth);

    // The mouse rests on the second event of the week: after half a second its tooltip shows.
    const CRect table = ScreenRect(sheet.Table());
    const POINT onLunch{table.left + 60, table.top + 45};
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, onLunch, 0, 0});
    Pump(sheet);
    g_clock += 499;
    sheet.Tooltip().Advance();
    EXPECT_EQ(sheet.Tooltip().GetState(), CPPToolTip::kIdle);
    g_clock += 1;
    sheet.Tooltip().Advance();
    ASSERT_EQ(sheet.Tooltip().GetState(), CPPToolTip::kShown);
    EXPECT_EQ(sheet.Tooltip().GetItem().title, CString(u"Lunch with Anna"));
    const std::vector<CString> lines = sheet.Tooltip().DescribeLines(sheet.Tooltip().GetItem());
    EXPECT_NE(std::find(lines.begin(), lines.end(), CString(u"Location: Café Lotus")), lines.end());
    testsupport::RenderWindowToPng(sheet.Hwnd(), testsupport::LookPath("extensions/journey-panes.png"));

    // A key: the tooltip is gone.
    KeyEvent escape;
    escape.vk = VK_ESCAPE;
    RouteKeyEvent(escape);
    escape.kind = KeyEvent::Up;
    RouteKeyEvent(escape);
    Pump(sheet);
    EXPECT_EQ(sheet.Tooltip().GetState(), CPPToolTip::kIdle);
    EXPECT_FALSE(sheet.Tooltip().IsWindowVisible());
    CPPToolTip::SetClock(nullptr);
}
