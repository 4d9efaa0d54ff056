// The ribbon's tooltips, by raw pointer moves and the control clock: the title and description of the
// element the pointer rests on, below the ribbon, at the fixed width; none for disabled elements or
// while switched off; the descriptions switched off alone. The program's tooltip control draws its
// label in the window's own font, the framework's in its bold one above a description.
#include "control-gallery/RibbonSheet.h"

#include "controls/ControlClock.h"
#include "core/paths/Profile.h"
#include "featurepack/CContextMenuManager.h"
#include "featurepack/CMFCToolTipCtrl.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "ui/extensions/CVLMFCToolTipCtrl.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace testsupport;
using namespace gallery;

namespace {
DWORD g_now = 500000;
DWORD TestClock() { return g_now; }

class RibbonToolTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetControlClock(&TestClock);
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_manager.OnUpdateSystemColors();
        ASSERT_TRUE(frame.Open());
    }
    void TearDown() override { SetControlClock(nullptr); }
    CVLMFCRibbonBar& Ribbon() { return *frame.ribbon; }
    HWND Tip() { return Ribbon().GetToolTip()->GetSafeHwnd(); }
    // The pointer rests on the element for the tip's initial delay.
    void RestOn(UINT command)
    {
        SendPointer(PointerEvent::Move, frame.ScreenPointOf(frame.Element(command)));
        g_now += 1000;
        ::SendMessageW(Tip(), WM_TIMER, 1, 0);
    }
    std::u16string TipText()
    {
        char16_t buffer[200] = {};
        ::GetWindowTextW(Tip(), buffer, 200);
        return buffer;
    }
    CRect TipRect()
    {
        CRect r;
        ::GetWindowRect(Tip(), &r);
        return r;
    }

    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CContextMenuManager m_menus;
    CRibbonFrame frame;
};

TEST_F(RibbonToolTipTest, TitleAndDescriptionBelowTheRibbonAtTheFixedWidth)
{
    ASSERT_NE(Ribbon().GetToolTip(), nullptr);
    RestOn(kFilter);
    ASSERT_TRUE(::IsWindowVisible(Tip()));
    EXPECT_EQ(TipText(), u"Filter Items");
    EXPECT_EQ(Ribbon().GetToolTip()->GetDescription(),
              CString(u"Show only the items of the current view that match the words you type."));
    const CRect tip = TipRect();
    EXPECT_EQ(tip.Width(), RibbonScale(178));
    // The description wraps under the title: more than one line of text below it.
    EXPECT_GT(tip.Height(), 3 * RibbonScale(13));
    // Below the whole category, not over the buttons beside the one it names.
    CRect ribbon;
    ::GetWindowRect(Ribbon().GetSafeHwnd(), &ribbon);
    EXPECT_GE(tip.top, ribbon.top + Ribbon().GetTabsRect().bottom + RibbonScale(60));
    EXPECT_EQ(tip.left, frame.ScreenPoint(frame.Element(kFilter)->GetRect().TopLeft()).x);

    // Another element: the tip goes, and the next one waits for its own rest.
    SendPointer(PointerEvent::Move, frame.ScreenPointOf(frame.Element(kReply)));
    EXPECT_FALSE(::IsWindowVisible(Tip()));
    g_now += 1000;
    ::SendMessageW(Tip(), WM_TIMER, 1, 0);
    ASSERT_TRUE(::IsWindowVisible(Tip()));
    EXPECT_EQ(TipText(), u"Reply");
    EXPECT_TRUE(Ribbon().GetToolTip()->GetDescription().IsEmpty());
    EXPECT_LT(TipRect().Width(), RibbonScale(178)) << "a title alone is as wide as it needs";

    // A press hides it.
    SendPointer(PointerEvent::Press, frame.ScreenPointOf(frame.Element(kReply)));
    EXPECT_FALSE(::IsWindowVisible(Tip()));
    SendPointer(PointerEvent::Release, frame.ScreenPointOf(frame.Element(kReply)));
}

TEST_F(RibbonToolTipTest, SwitchedOffDisabledAndWithoutDescriptions)
{
    struct Case {
        const char* name;
        BOOL tips, descriptions;
        UINT command;
        bool shown;
        bool described;
    };
    const Case cases[] = {
        {"all on", TRUE, TRUE, kFilter, true, true},
        {"descriptions off", TRUE, FALSE, kFilter, true, false},
        {"tooltips off", FALSE, FALSE, kFilter, false, false},
        {"a disabled element", TRUE, TRUE, kDisabled, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendPointer(PointerEvent::Move, frame.ScreenPoint(POINT{2, 2}));
        Ribbon().EnableToolTips(c.tips, c.descriptions);
        RestOn(c.command);
        EXPECT_EQ(bool(::IsWindowVisible(Tip())), c.shown);
        if (c.shown)
            EXPECT_EQ(!Ribbon().GetToolTip()->GetDescription().IsEmpty(), c.described);
    }
}

TEST_F(RibbonToolTipTest, ElementDestroyedUnderThePointerLeavesNoTip)
{
    RestOn(kFind);
    ASSERT_EQ(Ribbon().GetToolTipElement(), frame.Element(kFind));
    Ribbon().ForgetElement(frame.Element(kFind));
    EXPECT_EQ(Ribbon().GetToolTipElement(), nullptr);
    EXPECT_EQ(Ribbon().GetToolTip()->GetToolCount(), 0);
}

// The program's control keeps the window's own font for its label; the framework's takes its bold
// tooltip font above a description and its own tooltip font otherwise.
TEST(ProgramToolTip, LabelInTheWindowsOwnFont)
{
    LOGFONTW lf{};
    lf.lfHeight = -40;
    const std::u16string face = u"DejaVu Sans";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT large = CreateFontIndirectW(&lf);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CMFCToolTipInfo plain;
    plain.m_bBoldLabel = TRUE;
    CMFCToolTipCtrl framework(&plain);
    CVLMFCToolTipCtrl program(&plain);
    for (CMFCToolTipCtrl* tip : {&framework, static_cast<CMFCToolTipCtrl*>(&program)}) {
        ASSERT_TRUE(tip->Create(&owner, TTS_ALWAYSTIP));
        ::SendMessageW(tip->GetSafeHwnd(), WM_SETFONT, WPARAM(large), 0);
        ::SetWindowTextW(tip->GetSafeHwnd(), u"Calendar\tHome");
    }
    const CSize frameworkSize = framework.CalcSize(), programSize = program.CalcSize();
    EXPECT_GT(programSize.cy, frameworkSize.cy + 20) << "the program's label in the 40-pixel font";
    EXPECT_GT(programSize.cx, frameworkSize.cx);
    // Above a description the framework's label turns bold and wider; the program's stays.
    framework.SetDescription(u"x");
    program.SetDescription(u"x");
    EXPECT_GT(framework.CalcSize().cx, frameworkSize.cx);
    EXPECT_EQ(program.CalcSize().cx, programSize.cx);
    // Placed by the control, a tip takes the size its texts need.
    ::SetWindowPos(program.GetSafeHwnd(), nullptr, 10, 10, 5, 5, SWP_NOACTIVATE | SWP_NOZORDER);
    CRect placed;
    ::GetWindowRect(program.GetSafeHwnd(), &placed);
    EXPECT_EQ(placed.Size(), program.CalcSize());
    framework.DestroyWindow();
    program.DestroyWindow();
    owner.DestroyWindow();
    DeleteObject(large);
}

} // namespace
