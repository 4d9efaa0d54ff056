// Pictures of the colour pickers: the folder colour combo with a palette pair, a custom pair, "None" and
// disabled, the colour buttons, coloured separators, the folder colour pop-up open (a custom pair
// current) and the custom colours dialog; white, dark and "Majorelle blue" at 96 and 144 DPI
// (build/look/controls/colors-*.png).
#include "ui/controls/ThemedControlsFixture.h"

#include "draw/Gdi.h"
#include "items/FolderColorPalette.h"
#include "platform/window/Display.h"
#include "platform/window/SystemColors.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/controls/CColorPickerButton.h"
#include "ui/controls/CColorPickerComboBox.h"
#include "ui/controls/CColorPicture.h"
#include "ui/controls/CEditFolderCustomColorsDlg.h"
#include "ui/controls/CFolderColorPopupMenu.h"
#include "ui/controls/FolderColorPick.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"

#include <filesystem>
#include <memory>
#include <string>

using namespace themedtest;

namespace colorlooktest {

// Lays out the colour pickers on the fixture's frame and renders them to PNG files, once for each
// pair of theme and DPI. Begin must come first in a pass, because S scales by its DPI and Label
// and Combo use its font and themed flag. The controls stay alive in the fixture's lists while
// Write renders the frame, then the open pop-up, then the custom colours dialog. Clear ends the
// pass, so that the next Begin can delete the font that no control uses any more. Apart from
// whether each picture could be written, little is asserted: the results are for the eye.
struct Theme {
    const char* name;
    COLORREF base;
};
// White doubles as the case without a theme: Begin compares the base with 0xFFFFFF and then takes
// the system's colours.
const Theme kThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", 0x00C1474E}};

// Holds what one pass shares: the scale, the themed flag, the font and the windows on the frame.
class ColorPickersLookTest : public ThemedControlsTest {
protected:
    void TearDown() override
    {
        // Does the work of a pass that an ASSERT cut short. The controls go before the font they
        // were given, and both before the base fixture takes the frame away.
        Clear();
        if (m_font)
            DeleteObject(m_font);
        // Monitors, DPI and the shared folder colour pick live outside the fixture, so they are
        // reset here for the tests that follow.
        SetDisplayMonitors({});
        SetScreenDpi(96, 96);
        ResetFolderColorPick();
        ThemedControlsTest::TearDown();
    }
    // Layout is written in 96 DPI units; MulDiv rounds to the nearest pixel, so 14 becomes 21 at
    // 144 DPI.
    int S(int v) const { return MulDiv(v, m_dpi, 96); }
    void Begin(const Theme& theme, int dpi)
    {
        ApplyTheme(theme.base);
        m_dpi = dpi;
        SetScreenDpi(dpi, dpi);
        // One primary monitor whose work area is the whole screen, scaled too: 1800 by 1350 pixels
        // at 144 DPI, which leaves room for the pop-up beyond the 840 by 300 frame.
        SetDisplayMonitors({DisplayMonitor{RECT{0, 0, S(1200), S(900)}, RECT{0, 0, S(1200), S(900)}, true}});
        m_frame.MoveWindow(RECT{0, 0, S(560), S(200)});
        const bool themed = theme.base != 0xFFFFFF;
        m_themed = themed;
        m_frame.background = themed ? m_manager.m_clrDialogBarBackground : GetSysColor(COLOR_BTNFACE);
        m_frame.text = themed ? m_manager.m_clrDialogBarText : GetSysColor(COLOR_BTNTEXT);
        // The font of the previous pass; Clear has already removed the windows that used it.
        if (m_font)
            DeleteObject(m_font);
        // A negative height asks for the character height: 9 points are 12 pixels at 96 DPI and 18
        // at 144.
        m_font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    }
    void Label(int x, int y, const char16_t* text)
    {
        HWND label = CreateWindowExW(0, u"Static", text, WS_CHILD | WS_VISIBLE, S(x), S(y), S(120), S(18), m_frame.m_hWnd,
                                     nullptr, nullptr, nullptr);
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
        m_labels.push_back(label);
    }
    // Takes ownership and hands back a reference that stays good until Clear: the list moves its
    // pointers when it grows, not the windows.
    template <typename T>
    T& Keep(std::unique_ptr<T> window)
    {
        // Taken before the move, which leaves the passed pointer empty.
        T& kept = *window;
        m_windows.push_back(std::move(window));
        return kept;
    }
    CColorPickerComboBox& Combo(int x, int y, COLORREF background, COLORREF text, UINT id)
    {
        auto& combo = Keep(std::make_unique<CColorPickerComboBox>());
        combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                     RECT{S(x), S(y), S(x + 110), S(y + 24)}, &m_frame, id);
        combo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
        // A null colour set leaves the white pass with the plain look.
        combo.SetColors(m_themed ? Colors() : nullptr);
        combo.SetOfferNone(TRUE);
        // The pair 0xFFFFFFFF, 0xFFFFFFFF stands for "None", which is why the combo is told to
        // offer it first.
        combo.SetFolderColors(background, text);
        return combo;
    }
    void Clear()
    {
        // The labels are bare handles without an owning object, so they need their own
        // DestroyWindow.
        m_windows.clear();
        for (HWND label : m_labels)
            DestroyWindow(label);
        m_labels.clear();
    }
    void Write(HWND window, const std::string& name)
    {
        const std::string path = testsupport::LookPath("controls/" + name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // An EXPECT, so one picture that fails does not cost the others.
        EXPECT_TRUE(testsupport::RenderWindowToPng(window, path)) << name;
    }

    int m_dpi = 96;
    bool m_themed = false;
    HFONT m_font = nullptr;
    std::vector<std::unique_ptr<CWnd>> m_windows;
    std::vector<HWND> m_labels;
};

TEST_F(ColorPickersLookTest, SheetsPopupAndDialogOfEveryThemeAt96And144Dpi)
{
    PV_DATA resources;
    RegisterUiImageResources();
    LoadUiResources();
    LoadSettingsColors();
    for (const Theme& theme : kThemes)
        for (int dpi : {96, 144}) {
            Begin(theme, dpi);
            // For example "dark-144.png", which makes "colors-dark-144.png" and its pop-up and
            // dialog companions.
            const std::string suffix = std::string(theme.name) + "-" + std::to_string(dpi) + ".png";
            COLORREF background = 0, text = 0;
            GetColorPaletteEntry(9, background, text);
            Label(10, 14, u"Folder colour");
            Combo(130, 10, background, text, 601);
            GetColorPaletteEntry(17, background, text);
            Combo(250, 10, background, text, 602);
            Combo(370, 10, 0xFFFFFFFF, 0xFFFFFFFF, 603);
            Label(10, 50, u"Custom, disabled");
            // Kept by reference, because its pop-up is opened after the sheet has been written.
            CColorPickerComboBox& custom = Combo(130, 46, RGB(255, 230, 153), RGB(102, 51, 0), 604);
            // Still the pair of entry 17 read above, so enabled and disabled can be compared in
            // one picture.
            Combo(250, 46, background, text, 605).EnableWindow(FALSE);

            Label(10, 92, u"Colour buttons");
            const COLORREF swatches[] = {RGB(63, 81, 181), RGB(239, 108, 0), RGB(0, 165, 81)};
            for (int i = 0; i < 3; ++i) {
                auto& button = Keep(std::make_unique<CColorPickerButton>());
                // Buttons 60 wide on a step of 70: 130 to 190, 200 to 260 and 270 to 330.
                button.Create(u" ", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                              RECT{S(130 + 70 * i), S(86), S(190 + 70 * i), S(110)}, &m_frame, UINT(610 + i));
                button.SetColor(swatches[i]);
                if (i == 2)
                    button.EnableWindow(FALSE);
            }

            Label(10, 134, u"Separators");
            for (int i = 0; i < 3; ++i) {
                auto& line = Keep(std::make_unique<CColorPicture>());
                // Each line is 2 units high and 14 below the last, at 132, 146 and 160; at 144 DPI
                // the first is 3 pixels high.
                line.Create(u"", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, RECT{S(130), S(132 + 14 * i), S(540), S(134 + 14 * i)},
                            &m_frame, UINT(620 + i));
                line.SetColor(swatches[i]);
            }
            // Written before the pop-up opens, so the sheet shows the combos closed.
            Write(m_frame.m_hWnd, "colors-" + suffix);

            // The pop-up of the custom pair: the pair shown checked beside "Custom Colors...".
            custom.DropDown(TRUE);
            CFolderColorPopupMenu* popup = custom.GetPopupMenu();
            ASSERT_NE(popup, nullptr);
            // One Up and then two Rights go straight to the bar, so the picture also shows a cell
            // reached by keyboard.
            for (int i = 0; i < 3; ++i)
                popup->GetMenuBar()->SendMessage(WM_KEYDOWN, i == 0 ? VK_UP : VK_RIGHT, 0);
            Write(popup->m_hWnd, "colors-popup-" + suffix);
            custom.DropDown(FALSE);

            CEditFolderCustomColorsDlg dialog(&m_frame);
            // Set before Create, so the dialog comes up with this pair.
            dialog.m_clrText = RGB(255, 255, 255);
            dialog.m_clrBackground = RGB(121, 85, 72);
            ASSERT_TRUE(dialog.Create(IDD_FOLDER_CUSTOM_COLORS, &m_frame));
            dialog.ShowWindow(SW_SHOW);
            Write(dialog.m_hWnd, "colors-dialog-" + suffix);
            dialog.DestroyWindow();
            // The controls were laid out for this DPI and theme; they go before the next pass
            // changes both.
            Clear();
        }
}

} // namespace colorlooktest
