// The quick-access tool bar in a narrow caption: the buttons without room wait behind the customize
// button's chevron, which keeps its place; it opens them in a pop-up, whose buttons run their
// commands and whose own customize button opens the customize menu. Wide again, nothing overflows.
#include "control-gallery/RibbonSheet.h"

#include "core/paths/Profile.h"
#include "featurepack/CContextMenuManager.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonPanelMenu.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace testsupport;
using namespace gallery;

namespace {

class QuickAccessOverflowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_manager.OnUpdateSystemColors();
        ASSERT_TRUE(frame.Open(RECT{40, 40, 340, 300}));
        for (UINT command : {kFind, kReply, kForward, kDelete, kZoom})
            frame.ribbon->AddToQuickAccessToolbar(command);
        frame.ribbon->RecalcLayout();
    }
    CMFCRibbonQuickAccessToolBar& Bar() { return frame.ribbon->GetQuickAccessToolbar(); }
    void Click(HWND window, CPoint client)
    {
        POINT at = client;
        ::ClientToScreen(window, &at);
        SendPointer(PointerEvent::Move, at);
        SendPointer(PointerEvent::Press, at);
        SendPointer(PointerEvent::Release, at);
        PumpMessages();
    }

    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CContextMenuManager m_menus;
    CRibbonFrame frame;
};

TEST_F(QuickAccessOverflowTest, ButtonsWithoutRoomWaitBehindTheChevron)
{
    CMFCRibbonQuickAccessCustomizeButton* customize = Bar().GetCustomizeButton();
    ASSERT_TRUE(customize->HasOverflow());
    const std::vector<CMFCRibbonBaseElement*> hidden = Bar().GetOverflowButtons();
    ASSERT_FALSE(hidden.empty());
    // The last ones overflow, in their order; the customize button keeps its room, clear of the title.
    EXPECT_EQ(hidden.back()->GetID(), UINT(kZoom));
    for (int i = 0; i + 1 < Bar().GetCount(); ++i) {
        const bool isHidden = std::find(hidden.begin(), hidden.end(), Bar().GetButton(i)) != hidden.end();
        if (!isHidden)
            EXPECT_LE(Bar().GetButton(i)->GetRect().right, customize->GetRect().left);
    }
    ASSERT_FALSE(customize->GetRect().IsRectEmpty());
    EXPECT_LE(customize->GetRect().right, frame.ribbon->GetCaptionTextRect().left);

    // The chevron opens the waiting buttons, the customize button last; one of them runs its command.
    Click(frame.ribbon->GetSafeHwnd(), customize->GetRect().CenterPoint());
    CMFCRibbonPanelMenu* popup = frame.ribbon->GetQuickAccessOverflow();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(customize->IsDroppedDown());
    CMFCRibbonPanel* panel = popup->GetPanel();
    ASSERT_EQ(panel->GetCount(), int(hidden.size()) + 1);
    EXPECT_TRUE(panel->GetElement(panel->GetCount() - 1)->IsKindOf(RUNTIME_CLASS(CMFCRibbonQuickAccessCustomizeButton)));
    EXPECT_EQ(panel->GetElement(int(hidden.size()) - 1)->GetID(), UINT(kZoom));
    EXPECT_GT(panel->GetElement(1)->GetRect().left, panel->GetElement(0)->GetRect().left) << "side by side";
    Click(popup->GetSafeHwnd(), panel->GetElement(int(hidden.size()) - 1)->GetRect().CenterPoint());
    EXPECT_EQ(frame.ribbon->GetQuickAccessOverflow(), nullptr);
    EXPECT_FALSE(customize->IsDroppedDown());
    EXPECT_EQ(frame.commands, std::vector<UINT>{kZoom});

    // Its customize button opens the customize menu: the second item takes Undo off the bar.
    Click(frame.ribbon->GetSafeHwnd(), customize->GetRect().CenterPoint());
    popup = frame.ribbon->GetQuickAccessOverflow();
    ASSERT_NE(popup, nullptr);
    CKeyScript script;
    frame.onIdle = [&] { script.Next(); };
    script.Press(VK_DOWN).Press(VK_DOWN).Press(VK_RETURN);
    panel = popup->GetPanel(); // made anew at each opening
    Click(popup->GetSafeHwnd(), panel->GetElement(panel->GetCount() - 1)->GetRect().CenterPoint());
    PumpMessages();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(frame.ribbon->GetQuickAccessOverflow(), nullptr);
    const std::vector<UINT> commands = frame.ribbon->GetQuickAccessCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), UINT(kUndo)), 0);
}

TEST_F(QuickAccessOverflowTest, WideAgainNothingOverflows)
{
    ASSERT_TRUE(Bar().GetCustomizeButton()->HasOverflow());
    ::MoveWindow(frame.GetSafeHwnd(), 40, 40, 1100, 300, TRUE);
    PumpMessages();
    frame.ribbon->RecalcLayout();
    EXPECT_FALSE(Bar().GetCustomizeButton()->HasOverflow());
    EXPECT_TRUE(Bar().GetOverflowButtons().empty());
    // Without an overflow the customize button opens its menu at once.
    CKeyScript script;
    frame.onIdle = [&] { script.Next(); };
    script.Press(VK_ESCAPE);
    Click(frame.ribbon->GetSafeHwnd(), Bar().GetCustomizeButton()->GetRect().CenterPoint());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(frame.ribbon->GetQuickAccessOverflow(), nullptr);
}

} // namespace
