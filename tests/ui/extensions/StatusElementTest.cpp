// The status bar's synchronization element on a status bar of a frame: its width with and without
// the warning, the double click that asks for the log, the progress bar it shows while running, and
// the progress bar's placement in its slot.
#include "core/paths/Profile.h"
#include "featurepack/CFrameWndEx.h"
#include "featurepack/CMFCRibbonStatusBar.h"
#include "framework/CFrameWnd.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "ui/extensions/CVLMFCRibbonProgress.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "control-gallery/RibbonSheet.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testsupport;
using namespace gallery;

namespace {

// Puts the synchronization element on a live status bar and reads back what it shows. The fixture
// builds from the outside in: the frame, the bar on it, then the element, and a final layout gives
// the element its rectangle. Tests change the element's state and check its width, tip, text and
// progress bar, or send the bar a message and look at the commands the frame recorded. The
// placement test needs no window, as it works on plain rectangles.
class CStatusFrame : public CFrameWndEx {
public:
    CStatusFrame() { m_bAutoDelete = FALSE; }
    ~CStatusFrame() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // The low word of wParam holds the command id. Returning TRUE ends the routing here, so
        // the list is the whole record.
        commands.push_back(UINT(LOWORD(wParam)));
        return TRUE;
    }
    std::vector<UINT> commands;
};

class StatusElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_manager.OnUpdateSystemColors();
        ASSERT_TRUE(frame.Create(nullptr, u"Status", WS_OVERLAPPEDWINDOW, CRect(40, 40, 840, 440)));
        frame.ShowWindow(SW_SHOW);
        ASSERT_TRUE(bar.Create(&frame));
        element = new CVLMFCRibbonProgress(100, 18);
        // The fixture does not delete the element: it is handed to the bar, and the pointer kept
        // here is only for the tests to use.
        bar.AddExtendedElement(element);
        ASSERT_TRUE(element->Create(&bar));
        ::MoveWindow(bar.GetSafeHwnd(), 0, 370, 800, bar.CalcFixedLayout(FALSE, TRUE).cy, TRUE);
        bar.RecalcLayout();
        PumpMessages();
    }
    // Members are destroyed in reverse order, so the bar goes before its frame, and both go before
    // the manager and the home.
    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CStatusFrame frame;
    CMFCRibbonStatusBar bar;
    CVLMFCRibbonProgress* element = nullptr;
};

} // namespace

TEST_F(StatusElementTest, AWarningWidensTheElementByTheIconAndFourPixels)
{
    element->SetProgressState(FALSE, u"Synchronized 15.12.2026 23:10", TRUE, &bar);
    const int plain = element->GetRect().Width();
    EXPECT_GT(plain, 20);
    element->SetProgressState(TRUE, u"Synchronized 15.12.2026 23:10", TRUE, &bar);
    // With an icon 16 wide, for instance, the warning adds 16 + 4 = 20 pixels.
    EXPECT_EQ(element->GetRect().Width(), plain + element->GetIconSize().cx + 4);
    EXPECT_EQ(element->GetToolTipText(), CString(u"Double-click to see synchonization log"));
    // A shorter text makes it narrower.
    element->SetProgressState(FALSE, u"Failed", TRUE, &bar);
    EXPECT_LT(element->GetRect().Width(), plain);
    EXPECT_EQ(element->GetToolTipText(), CString());
}

TEST_F(StatusElementTest, ADoubleClickAsksForTheLogOnlyWithTextOrWarning)
{
    struct Case {
        BOOL warning;
        const char16_t* text;
        bool asks;
    };
    const Case cases[] = {{FALSE, u"", false}, {FALSE, u"Synchronized", true}, {TRUE, u"", true}};
    for (const Case& c : cases) {
        element->SetProgressState(c.warning, c.text, TRUE, &bar);
        frame.commands.clear();
        // The rectangle is in the bar's client coordinates, which is what the mouse message
        // carries in its lParam.
        CPoint at = element->GetRect().CenterPoint();
        ::SendMessageW(bar.GetSafeHwnd(), WM_LBUTTONDBLCLK, 0, LPARAM(MAKELONG(WORD(at.x), WORD(at.y))));
        PumpMessages();
        EXPECT_EQ(frame.commands == std::vector<UINT>{cmd::kShowSyncLog}, c.asks) << c.warning;
        // The comparison above is also false for a wrong or repeated command, so the silent case
        // needs its own check for an empty list.
        if (!c.asks)
            EXPECT_TRUE(frame.commands.empty());
    }
}

TEST_F(StatusElementTest, RunningShowsTheBarOverTheElementAndAResultHidesIt)
{
    element->SetProgressState(FALSE, u"Synchronized 15.12.2026 23:10", TRUE, &bar);
    EXPECT_FALSE(element->IsProgressShown());
    element->StartProgress(&bar);
    EXPECT_TRUE(element->IsProgressShown());
    EXPECT_EQ(element->GetProgressBar().GetPos(), 0);
    element->SetProgressState(FALSE, u"Done", FALSE, &bar);
    EXPECT_FALSE(element->IsProgressShown());
    EXPECT_EQ(element->GetText(), CString(u"Synchronized 15.12.2026 23:10")); // not set: shown later
    // A step alone brings the hidden bar back, without another StartProgress.
    element->StepProgress();
    EXPECT_TRUE(element->IsProgressShown());
    element->HideProgress();
    EXPECT_FALSE(element->IsProgressShown());
}

TEST(ProgressBarPlacement, FourPixelsInsideItsSlotThreeAtTopAndBottomBeforeWindows7)
{
    // A margin of 4 turns top 2 into 6 and bottom 22 into 18. A margin of 3 gives 5 and 19, while
    // the sides stay 4 in: 14 and 106.
    EXPECT_EQ(CRect(CProgressBar::PlaceInSlot(CRect(10, 2, 110, 22), 4)), CRect(14, 6, 106, 18));
    EXPECT_EQ(CRect(CProgressBar::PlaceInSlot(CRect(10, 2, 110, 22), 3)), CRect(14, 5, 106, 19));
    CProgressBar bar;
    // Without a window each of these calls has to report failure.
    EXPECT_FALSE(bar.Reset());
    EXPECT_FALSE(bar.Reposition(CRect(0, 0, 10, 10)));
    EXPECT_FALSE(bar.Create(nullptr));
}
