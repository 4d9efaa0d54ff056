// The edit window of the ribbon's combo boxes and the colour button's pop-up on the gallery's frame:
// the field's colours by message, Tab beeping outside the ribbon's keyboard navigation and moving on
// inside it, Enter and Escape, the focus left in another application's window, and the colour
// pop-up's commands reaching the frame whose ribbon holds the button.
#include "control-gallery/RibbonSheet.h"

#include "core/paths/Profile.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCColorBar.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "framework/CWinApp.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/RichEditFormat.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CVLMFCRibbonColorButton.h"
#include "ui/extensions/CVLMFCRibbonFontSizeComboBox.h"
#include "ui/extensions/CVLMFCRibbonRichEditCtrl.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gallery;
using testsupport::TempHome;

namespace {

// A second frame: the program's main window, or another application's window.
class CPlainFrame : public CFrameWnd {
public:
    CPlainFrame() { m_bAutoDelete = FALSE; }
    ~CPlainFrame() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(UINT(LOWORD(wParam)));
        return TRUE;
    }
    std::vector<UINT> commands;
};

class RibbonEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_manager.OnUpdateSystemColors();
        SetMessageBoxPresenter(&m_boxes);
        ASSERT_TRUE(frame.Open());
    }
    void TearDown() override { SetMessageBoxPresenter(nullptr); }
    CVLMFCRibbonBar& Ribbon() { return *frame.ribbon; }
    CVLMFCRibbonFontSizeComboBox* SizeBox() { return static_cast<CVLMFCRibbonFontSizeComboBox*>(frame.Element(kFontSize)); }
    void Click(POINT at)
    {
        SendPointer(PointerEvent::Move, at);
        SendPointer(PointerEvent::Press, at);
        SendPointer(PointerEvent::Release, at);
    }
    // Opens the size box's edit window by a click on its field.
    CVLMFCRibbonRichEditCtrl* ClickIntoSizeField()
    {
        Click(frame.ScreenPoint(SizeBox()->GetCommandRect().CenterPoint()));
        return dynamic_cast<CVLMFCRibbonRichEditCtrl*>(SizeBox()->GetEditWnd());
    }
    // A key as the frame's message loop hands it on: offered along the windows first.
    void Key(UINT message, WPARAM key, bool shift = false)
    {
        BYTE state[256] = {};
        if (shift)
            state[VK_SHIFT] = 0x80;
        SetKeyboardState(state);
        MSG msg{::GetFocus(), message, key, 0};
        if (!CWnd::WalkPreTranslateTree(nullptr, &msg))
            ::SendMessageW(msg.hwnd, message, key, 0);
        BYTE none[256] = {};
        SetKeyboardState(none);
        PumpMessages();
    }
    void Type(const char16_t* keys)
    {
        for (const char16_t* k = keys; *k; ++k)
            Key(WM_CHAR, *k);
    }

    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CScriptedMessageBoxPresenter m_boxes;
    CRibbonFrame frame;
};

} // namespace

TEST_F(RibbonEditTest, TheFieldTakesTheManagersColoursByMessageEnabledAndDisabled)
{
    CVLMFCRibbonRichEditCtrl* edit = ClickIntoSizeField();
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->m_bCreated);
    EXPECT_TRUE(::IsWindowVisible(edit->GetSafeHwnd()));
    EXPECT_EQ(::GetFocus(), edit->GetSafeHwnd());
    EXPECT_EQ(edit->GetWindowText(), CString(u"10"));
    int start = -1, end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2) << "the text is selected, ready to be typed over";
    EXPECT_EQ(edit->GetTextColor(), m_manager.m_clrEditText);
    EXPECT_EQ(edit->GetBackgroundColor(), m_manager.m_clrEditBackground);

    edit->EnableWindow(FALSE);
    EXPECT_EQ(edit->GetTextColor(), m_manager.m_clrEditTextDisabled);
    EXPECT_EQ(edit->GetBackgroundColor(), m_manager.m_clrEditBackgroundDisabled);
    edit->EnableWindow(TRUE);
    EXPECT_EQ(edit->GetTextColor(), m_manager.m_clrEditText);

    // The messages themselves: automatic colour and the system's background answer the previous one.
    CHARFORMATW format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.dwEffects = CFE_AUTOCOLOR;
    EXPECT_NE(edit->SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)), 0);
    EXPECT_EQ(edit->GetTextColor(), CMFCRibbonRichEditCtrl::kSystemColor);
    format.cbSize = 4;
    EXPECT_EQ(edit->SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)), 0)
        << "a record too short is refused";
    EXPECT_EQ(COLORREF(edit->SendMessage(EM_SETBKGNDCOLOR, 1, 0)), m_manager.m_clrEditBackground);
    EXPECT_EQ(edit->GetBackgroundColor(), CMFCRibbonRichEditCtrl::kSystemColor);
}

TEST_F(RibbonEditTest, TabBeepsOutsideKeyboardNavigationAndMovesOnInsideIt)
{
    ::SetFocus(frame.GetSafeHwnd());
    CVLMFCRibbonRichEditCtrl* edit = ClickIntoSizeField();
    ASSERT_TRUE(edit);
    edit->SetSel(1, 1);
    Key(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(m_boxes.Beeps(), std::vector<UINT>{MB_ICONWARNING});
    int start = -1, end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 1) << "the caret stays where it was";
    EXPECT_EQ(::GetFocus(), edit->GetSafeHwnd());
    Key(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(::IsWindowVisible(edit->GetSafeHwnd()));
    EXPECT_EQ(::GetFocus(), Ribbon().GetSafeHwnd()) << "the focus goes back where it was (the click gave it the ribbon)";

    // Reached by its key tip the field has the ribbon's keyboard focus: Tab moves it on, no beep.
    Key(WM_SYSKEYDOWN, VK_F10);
    Type(u"h");
    Type(u"fs");
    EXPECT_EQ(Ribbon().GetKeyboardFocus(), SizeBox());
    EXPECT_EQ(::GetFocus(), edit->GetSafeHwnd());
    Key(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(m_boxes.Beeps().size(), 1u);
    EXPECT_EQ(Ribbon().GetKeyboardFocus(), frame.Element(kFind));
    EXPECT_TRUE(frame.Element(kFind)->IsFocused());
    EXPECT_FALSE(::IsWindowVisible(edit->GetSafeHwnd()));
    EXPECT_EQ(::GetFocus(), Ribbon().GetSafeHwnd());
    // Shift+Tab comes back into the field; Tab from the last element goes round to the first.
    Key(WM_KEYDOWN, VK_TAB, true);
    EXPECT_EQ(Ribbon().GetKeyboardFocus(), SizeBox());
    EXPECT_EQ(::GetFocus(), edit->GetSafeHwnd());
    Key(WM_KEYDOWN, VK_TAB);
    Key(WM_KEYDOWN, VK_RETURN);
    PumpMessages();
    EXPECT_EQ(frame.commands, std::vector<UINT>{kFind}) << "Enter runs the focused element";
    EXPECT_EQ(Ribbon().GetKeyboardFocus(), nullptr);
}

TEST_F(RibbonEditTest, EnterTakesTheTypedSizeAndEscapePutsTheTextBack)
{
    CVLMFCRibbonRichEditCtrl* edit = ClickIntoSizeField();
    ASSERT_TRUE(edit);
    Type(u"14");
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kFontSize});
    EXPECT_EQ(SizeBox()->GetEditText(), CString(u"14"));
    EXPECT_EQ(int(SizeBox()->GetItemData(SizeBox()->GetCurSel())), 14);
    EXPECT_FALSE(::IsWindowVisible(edit->GetSafeHwnd()));

    ClickIntoSizeField();
    Type(u"13");
    Key(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(SizeBox()->GetEditText(), CString(u"14"));
    EXPECT_EQ(frame.commands.size(), 1u);

    // A size not in the list is kept as typed, with nothing selected; StepSize goes on from it.
    ClickIntoSizeField();
    Type(u"13");
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(SizeBox()->GetCurSel(), -1);
    EXPECT_EQ(SizeBox()->StepSize(1), 14);

    // Down in the field drops the list.
    m_manager.m_bODS = TRUE;
    ClickIntoSizeField();
    Key(WM_KEYDOWN, VK_DOWN);
    ASSERT_TRUE(SizeBox()->GetDropList());
    EXPECT_TRUE(SizeBox()->IsDroppedDown());
    Key(WM_KEYDOWN, VK_ESCAPE);
}

TEST_F(RibbonEditTest, FocusGoneToAnotherApplicationStaysThere)
{
    CPlainFrame other;
    ASSERT_TRUE(other.Create(nullptr, u"Another program", WS_OVERLAPPEDWINDOW, CRect(500, 500, 700, 600)));
    other.ShowWindow(SW_SHOW);

    CVLMFCRibbonRichEditCtrl* edit = ClickIntoSizeField();
    ASSERT_TRUE(edit);
    Type(u"9");
    ::SetFocus(other.GetSafeHwnd());
    PumpMessages();
    EXPECT_EQ(::GetFocus(), other.GetSafeHwnd());
    EXPECT_FALSE(::IsWindowVisible(edit->GetSafeHwnd()));
    EXPECT_EQ(SizeBox()->GetEditText(), CString(u"9")) << "what was typed is kept";

    // With the ribbon's keyboard focus too: losing it leaves the other window focused.
    ::SetFocus(frame.GetSafeHwnd());
    Key(WM_SYSKEYDOWN, VK_F10);
    Type(u"h");
    Type(u"fs");
    ASSERT_EQ(Ribbon().GetKeyboardFocus(), SizeBox());
    ::SetFocus(other.GetSafeHwnd());
    PumpMessages();
    EXPECT_EQ(::GetFocus(), other.GetSafeHwnd());
    EXPECT_EQ(Ribbon().GetKeyboardFocus(), nullptr);
    EXPECT_FALSE(::IsWindowVisible(edit->GetSafeHwnd()));
    // Within the frame the ribbon takes the keyboard back.
    ::SetFocus(frame.GetSafeHwnd());
    Key(WM_SYSKEYDOWN, VK_F10);
    Type(u"h");
    Type(u"fs");
    ASSERT_EQ(Ribbon().GetKeyboardFocus(), SizeBox());
    ::SetFocus(frame.GetSafeHwnd());
    PumpMessages();
    EXPECT_EQ(::GetFocus(), Ribbon().GetSafeHwnd());
    EXPECT_EQ(Ribbon().GetKeyboardFocus(), nullptr);
}

TEST_F(RibbonEditTest, ColourPopupCommandsReachTheFrameWhoseRibbonHoldsTheButton)
{
    CWinApp app(u"RibbonEditTest");
    CPlainFrame main;
    ASSERT_TRUE(main.Create(nullptr, u"Main window", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    app.m_pMainWnd = &main;
    Ribbon().SetActiveCategory(Ribbon().GetCategory(1));
    PumpMessages();
    auto* color = dynamic_cast<CVLMFCRibbonColorButton*>(frame.Element(kColor));
    ASSERT_TRUE(color);
    EXPECT_EQ(color->GetColor(), RGB(255, 0, 0));

    // The arrow opens the pop-up; Right and Enter pick the colour after red.
    Click(frame.ScreenPoint(color->GetMenuRect().CenterPoint()));
    CMFCColorBar* bar = color->GetColorBar();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(::IsWindow(bar->GetSafeHwnd()));
    EXPECT_TRUE(frame.commands.empty()) << "opening the pop-up runs nothing";
    const std::vector<COLORREF>& palette = color->GetPalette();
    const size_t red = size_t(std::find(palette.begin(), palette.end(), RGB(255, 0, 0)) - palette.begin());
    ASSERT_LT(red + 1, palette.size());
    // The bar paints its cells (on a tool bar's base it once painted only its background).
    ::RedrawWindow(bar->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const CPoint cell = CRect(bar->GetButtonRect(int(red) + 2)).CenterPoint(); // after "Automatic": the cell after red
    EXPECT_EQ(testsupport::SurfacePixel(GetWindowSurface(bar->GetSafeHwnd()), cell.x, cell.y), palette[red + 1]);
    Key(WM_KEYDOWN, VK_RIGHT);
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kColor});
    EXPECT_TRUE(main.commands.empty());
    EXPECT_EQ(color->GetColor(), palette[red + 1]) << "the frame reads the pick from the button";

    // The framework's button sends to the main window; the routing frame is back to none after.
    CMFCRibbonCategory* view = Ribbon().GetCategory(1);
    auto* plain = new CMFCRibbonColorButton(kColor + 100, u"Plain", -1, RGB(0, 0, 0));
    view->GetPanel(view->GetPanelCount() - 1)->Add(plain);
    plain->SetParents(&Ribbon(), view, view->GetPanel(view->GetPanelCount() - 1));
    Ribbon().RecalcLayout();
    plain->OnShowPopupMenu();
    ASSERT_TRUE(plain->GetColorBar());
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(main.commands, std::vector<UINT>{kColor + 100});
    EXPECT_EQ(frame.commands.size(), 1u);

    // Clicking the command part runs the command with the colour shown.
    frame.commands.clear();
    Click(frame.ScreenPoint(color->GetCommandRect().CenterPoint()));
    EXPECT_EQ(frame.commands, std::vector<UINT>{kColor});
    app.m_pMainWnd = nullptr;
}
