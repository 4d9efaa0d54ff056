// A person gives a folder a colour: clicks the colour combo and picks a colour of the pop-up, then
// opens it again with F4, goes down to "Custom Colors..." by arrows and Enter, and in the custom colours
// dialog chooses a background and confirms with OK. The combo shows each pair; its owner hears nothing.
#include "control-gallery/ColorPickersSheet.h"

#include "items/FolderColorPalette.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "ui/controls/CEditFolderCustomColorsDlg.h"
#include "ui/controls/CFolderColorPopupMenu.h"

#include <gtest/gtest.h>

using testsupport::TempHome;

namespace colorpickersjourney {

// As the program's loop does: the windows from the message's window up see each message first.
void PumpSheet()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd && CWnd::WalkPreTranslateTree(GetAncestor(msg.hwnd, GA_ROOT), &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void ClickScreen(POINT p)
{
    PointerEvent e;
    e.screen = p;
    RouteInputEvent(e);
    e.kind = PointerEvent::Press;
    RouteInputEvent(e);
    e.kind = PointerEvent::Release;
    RouteInputEvent(e);
}

POINT CentreOf(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Key(WORD vk)
{
    KeyEvent down;
    down.vk = vk;
    RouteKeyEvent(down);
    KeyEvent up = down;
    up.kind = KeyEvent::Up;
    RouteKeyEvent(up);
    PumpSheet();
}

// The colour chooser of the system answers as the person's choice.
int ChooseTeal(COLORREF& color, HWND)
{
    color = RGB(0, 128, 128);
    return 1;
}

// While the dialog runs its own loop: the person clicks the background button, then OK.
HWND g_dialog = nullptr;
int g_step = 0;
void CALLBACK DialogSteps(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindWindowW(nullptr, u"Choose Custom Colors");
    if (!dialog)
        return;
    g_dialog = dialog;
    if (g_step == 0)
        ClickScreen(CentreOf(GetDlgItem(dialog, IDC_CUSTOM_COLORS_BACKGROUND)));
    else if (g_step == 1)
        ClickScreen(CentreOf(GetDlgItem(dialog, IDOK)));
    ++g_step;
}

TEST(ColorPickersJourney, PickAFolderColourThenACustomOne)
{
    TempHome home;
    CColorPickersSheet sheet(96, POINT{100, 100});
    PumpSheet();
    CColorPickerComboBox& combo = sheet.m_combo;

    ClickScreen(CentreOf(combo.m_hWnd));
    PumpSheet();
    CFolderColorPopupMenu* popup = combo.GetPopupMenu();
    ASSERT_NE(popup, nullptr) << "a click opens the pop-up";
    // "None", then the palette: the ninth colour is the ninth cell after it.
    CMFCColorBar* bar = popup->GetMenuBar();
    RECT cell = bar->GetButtonRect(9);
    POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ClientToScreen(bar->m_hWnd, &at);
    ClickScreen(at);
    PumpSheet();
    COLORREF background = 0, text = 0;
    GetColorPaletteEntry(8, background, text);
    EXPECT_EQ(combo.GetBackgroundColor(), background);
    EXPECT_EQ(combo.GetTextColor(), text);
    EXPECT_EQ(combo.GetPopupMenu(), nullptr);

    // By keyboard: F4, down past the palette's three rows to "Custom Colors...", Enter.
    combo.SetFocus();
    Key(VK_F4);
    ASSERT_NE(combo.GetPopupMenu(), nullptr) << "F4 opens the pop-up";
    for (int i = 0; i < 4; ++i)
        Key(VK_DOWN);
    CEditFolderCustomColorsDlg::SetColorChooser(ChooseTeal);
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, DialogSteps);
    Key(VK_RETURN);
    KillTimer(nullptr, timer);
    CEditFolderCustomColorsDlg::SetColorChooser(nullptr);
    EXPECT_NE(g_dialog, nullptr) << "the custom colours dialog came up";
    EXPECT_FALSE(IsWindow(g_dialog));
    EXPECT_EQ(combo.GetBackgroundColor(), RGB(0, 128, 128));
    EXPECT_EQ(combo.GetTextColor(), text) << "the text colour stays";
    EXPECT_FALSE(combo.IsDropped());
    EXPECT_EQ(sheet.m_comboNotes, 0) << "the owner reads the colours when it needs them";
}

} // namespace colorpickersjourney
