// Pictures of the shell's windows for the eye, in build/look/shell at 96 and 144 DPI in the white, the
// dark and a custom theme ("Majorelle blue"): the exit notice, the crash dialog with a description
// typed, the About box, the program's message box, and the notification-area icon (without and with a
// database session) with its menu, which follows the theme.
#include "app/AppImageResources.h"
#include "app/AppResourceIds.h"
#include "app/CAboutDialog.h"
#include "app/CMainFrame.h"
#include "app/CDumpDlg.h"
#include "app/CMessageBoxEx.h"
#include "app/CMessageExitDlg.h"
#include "app/StartedProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/CFrameWnd.h"
#include "framework/DialogManager.h"
#include "framework/MenuTracking.h"
#include "framework/PopupMenuColors.h"
#include "draw/ImageLists.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/draw/ContrastProbe.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CToolTipCtrl2.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// Draws the shell's windows to PNG files for each pairing of three theme colours and two DPI
// values, and checks a few colours on the way. Windows that run their own loop are pictured from
// inside it: RenderOnce works from an idle callback and then posts Escape, while the tray menu is
// caught by a timer callback. The About box stays open after its call returns, so it is found by
// title and pictured directly. PanelTray collects the icons the frame shows on one sheet, between
// Begin and End.
struct Theme {
    const char* name;
    COLORREF base;
};
// A COLORREF holds blue, green, red from the high byte down, so 0x00C1474E is red 0x4E, green 0x47
// and blue 0xC1.
constexpr Theme kThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"custom", 0x00C1474E}}; // custom: "Majorelle blue"

class CLookHostFrame : public CFrameWnd {
public:
    // The test keeps the frame as a local variable, so the frame must not delete itself when its
    // window is destroyed.
    CLookHostFrame() { m_bAutoDelete = FALSE; }
};

// Renders the window once, at the first idle time of its loop, and then closes it with Escape.
class RenderOnce {
public:
    explicit RenderOnce(std::string path) : m_path(std::move(path)) {}
    void operator()(HWND window)
    {
        if (m_done)
            return;
        // Set before rendering, so that an idle call arriving during or after the render neither
        // draws again nor posts a second Escape.
        m_done = true;
        std::filesystem::create_directories(std::filesystem::path(m_path).parent_path());
        m_rendered = testsupport::RenderWindowToPng(window, m_path);
        // Posted rather than sent, so the key is handled by the window's own loop after this
        // callback has returned.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
    bool Rendered() const { return m_rendered; }

private:
    std::string m_path;
    bool m_done = false;
    bool m_rendered = false;
};

// The desktop's panel as a picture: each icon the program shows is drawn on it at the panel's size,
// left to right.
class PanelTray : public RecordedTray {
public:
    void Begin(int dpi, COLORREF panel)
    {
        // The sheet has room for two icons with a gap around each: at 96 DPI icons of 16 and gaps
        // of 8 give 56 by 32 pixels, at 144 DPI icons of 24 and gaps of 12 give 84 by 48.
        m_size = MulDiv(16, dpi, 96);
        m_gap = MulDiv(8, dpi, 96);
        m_sheet = std::make_unique<testsupport::CDrawingSheet>(2 * m_size + 3 * m_gap, m_size + 2 * m_gap, dpi);
        HBRUSH brush = CreateSolidBrush(panel);
        RECT all{0, 0, 2 * m_size + 3 * m_gap, m_size + 2 * m_gap};
        FillRect(m_sheet->Dc(), &all, brush);
        DeleteObject(brush);
        m_drawn = 0;
    }
    bool Show(const NotifyIcon& icon) override
    {
        // Icons shown before Begin or after End, and those beyond the second, are not drawn but
        // still go to the base class.
        if (m_sheet && icon.icon && m_drawn < 2) {
            // At 144 DPI the two icons start at x = 12 and x = 12 + 36 = 48.
            DrawIconEx(m_sheet->Dc(), m_gap + m_drawn * (m_size + m_gap), m_gap, icon.icon, m_size, m_size, 0, nullptr,
                       DI_NORMAL);
            ++m_drawn;
        }
        return RecordedTray::Show(icon);
    }
    bool End(const std::string& path)
    {
        // A picture with fewer than two icons counts as a failure and is not written.
        const bool written = m_drawn == 2 && m_sheet->WritePng(path);
        m_sheet.reset();
        return written;
    }

private:
    std::unique_ptr<testsupport::CDrawingSheet> m_sheet;
    int m_size = 16;
    int m_gap = 8;
    int m_drawn = 0;
};

// Holds the work to do once a tray menu is open; the sender of the click cannot do it itself,
// being blocked until the menu closes.
std::function<void()> g_onMenuOpen;
void CALLBACK RunOnMenuOpen(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND windows[1] = {};
    // The timer is left running while no menu is tracked, so the next tick tries again.
    if (GetTrackedMenuWindows(windows, 1) == 0)
        return;
    ::KillTimer(nullptr, id);
    if (g_onMenuOpen)
        g_onMenuOpen();
    // The function refers to locals of the loop pass that set it, so it is dropped once it has
    // run.
    g_onMenuOpen = nullptr;
}

// For "about", the dark theme and 144 DPI the name handed to LookPath is
// "shell/about-dark-144.png".
std::string PicturePath(const char* window, const Theme& theme, int dpi)
{
    return testsupport::LookPath(std::string("shell/") + window + "-" + theme.name + "-" + std::to_string(dpi) + ".png");
}

} // namespace

TEST(ShellLook, TheShellsWindowsInTheWhiteDarkAndCustomThemesAt96And144Dpi)
{
    testsupport::TempHome home;
    RegisterAppImageResources();
    CVLMFCVisualManagerFlat manager;
    CLookHostFrame frame;
    frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, CRect(0, 0, 0, 0));
    for (const Theme& theme : kThemes) {
        // The colour is stored before the manager is told to update, so the windows opened below
        // can be drawn with it.
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        manager.OnUpdateSystemColors();
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);

            WriteProfileInt(u"Common", u"X", 1);
            RenderOnce notice(PicturePath("exit-notice", theme, dpi));
            // The lambda refers to the local object instead of passing a copy, whose own flag
            // would leave Rendered() false here.
            ShowExitNoticeIfWanted(&frame, [&](HWND window) { notice(window); });
            EXPECT_TRUE(notice.Rendered());

            RenderOnce crash(PicturePath("crash-dialog", theme, dpi));
            CString description;
            RunCrashDialog(u"Quorvane", u"/tmp/Quorvane Dump Files/qrvn-bugreport.zip", description, [&](HWND window) {
                // Filled in ahead of the render in the same callback, so the text is already in
                // the picture.
                SetDlgItemTextW(window, IDC_CRASH_DESCRIPTION,
                                u"I moved the team meeting to Friday and saved it; the program closed.");
                crash(window);
            });
            EXPECT_TRUE(crash.Rendered());

            ShowAboutBox(nullptr);
            const HWND about = FindWindowW(nullptr, u"About Quorvane");
            ASSERT_NE(about, nullptr);
            const std::string aboutPath = PicturePath("about", theme, dpi);
            EXPECT_TRUE(testsupport::RenderWindowToPng(about, aboutPath));
            // The name reads on its band in every theme (the dark theme's light name stood on white).
            {
                const HWND name = GetDlgItem(about, IDC_ABOUT_NAME);
                RECT area{};
                GetClientRect(name, &area);
                // The pixels are read from the dialog, so the label's rectangle is moved into the
                // dialog's coordinates; the count 2 stands for its two corners.
                MapWindowPoints(name, about, reinterpret_cast<POINT*>(&area), 2);
                const std::vector<COLORREF> pixels = testsupport::WindowPixels(about, area);
                ASSERT_FALSE(pixels.empty());
                // The area's first pixel is taken as the background, and the pixel that differs
                // most from it stands for the text.
                const COLORREF band = pixels.front();
                // A colour against itself has ratio 1, the lowest there is, so a label without
                // visible text fails the check.
                double strongest = 1;
                for (COLORREF pixel : pixels)
                    strongest = std::max(strongest, testsupport::ContrastRatio(pixel, band));
                EXPECT_GE(strongest, 4.5) << aboutPath;
            }
            SendMessageW(about, WM_COMMAND, IDOK, 0);

            CAppMessageBoxPresenter presenter;
            RenderOnce box(PicturePath("message-box", theme, dpi));
            presenter.onIdle = [&](HWND window) { box(window); };
            {
                CScopedMessageBoxPresenter scoped(presenter);
                ShowMessageBox(nullptr, u"Save the changes to \"Team meeting with Zoë Åkesson\"?", nullptr,
                               MB_YESNOCANCEL);
            }
            EXPECT_TRUE(box.Rendered());
        }
    }
    SetScreenDpi(96, 96);
    frame.DestroyWindow();
}

TEST(ShellLook, TheTrayIconAndItsMenuInTheWhiteDarkAndCustomThemesAt96And144Dpi)
{
    testsupport::TempHome home;
    WriteProfileInt(u"Common", u"MSS", 0);
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    // Declared before the started program, as are the message boxes, so both outlive it when the
    // test unwinds.
    PanelTray tray;
    dbtest::PlaceCreatedDefaultDatabase();
    StartedApp run;
    ASSERT_TRUE(run.started);
    CMainFrame& frame = *run.app.GetAppFrame();
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    ASSERT_NE(manager, nullptr);
    for (const Theme& theme : kThemes) {
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        manager->OnUpdateSystemColors();
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            // Without a session (grey) and with one, on a panel of the theme's colour.
            tray.Begin(dpi, theme.base == 0xFFFFFF ? RGB(0xF0, 0xF0, 0xF0) : RGB(0x2B, 0x2B, 0x2B));
            // These two calls supply the two icons that End requires.
            frame.UpdateTrayIcon(false);
            frame.UpdateTrayIcon(true);
            EXPECT_TRUE(tray.End(PicturePath("tray-icon", theme, dpi)));

            bool shot = false;
            const std::string menuPath = PicturePath("tray-menu", theme, dpi);
            // Function and timer must be in place before the click is sent: that call returns only
            // after the menu has closed, which the Escape posted at the end of this function
            // brings about.
            g_onMenuOpen = [&] {
                HWND menu[1] = {};
                GetTrackedMenuWindows(menu, 1);
                shot = testsupport::RenderWindowToPng(menu[0], menuPath);
                // The menu follows the theme: its own light look in the white theme, the theme's menu
                // colours in the dark and the custom one.
                const COLORREF background = testsupport::WindowPixel(menu[0], POINT{2, 2});
                EXPECT_EQ(background, theme.base == 0xFFFFFF ? PopupMenuColors{}.background : manager->m_clrMenuBackground)
                    << theme.name;
                // The sum of the three channels must stay under 240, an average below 80 per
                // channel.
                if (theme.base == 0)
                    EXPECT_LT(GetRValue(background) + GetGValue(background) + GetBValue(background), 3 * 80) << "a dark menu";
                ::PostMessageW(menu[0], WM_KEYDOWN, VK_ESCAPE, 0);
            };
            ::SetTimer(nullptr, 0, 10, RunOnMenuOpen);
            ::SendMessageW(frame.GetSafeHwnd(), frame::kTrayNotify, frame::kTrayIconId, LPARAM(WM_RBUTTONUP));
            // Still false if the menu never opened and the function therefore never ran.
            EXPECT_TRUE(shot) << menuPath;

            // The pop-up of today's reminders, as a sender outside the program shows it by the icon.
            const UINT popupMessage = ::RegisterWindowMessageW(frame::kReminderPopupMessage);
            ::SendMessageW(frame.GetSafeHwnd(), popupMessage, WPARAM(frame.GetSafeHwnd()), 1);
            CToolTipCtrl2* popup = frame.GetReminderPopup();
            ASSERT_TRUE(popup);
            const std::string popupPath = PicturePath("reminder-popup", theme, dpi);
            EXPECT_TRUE(testsupport::RenderWindowToPng(popup->GetSafeHwnd(), popupPath)) << popupPath;
            ::SendMessageW(frame.GetSafeHwnd(), popupMessage, WPARAM(frame.GetSafeHwnd()), 0);
        }
    }
    // The DPI is process-wide, so later tests get the usual 96 back.
    SetScreenDpi(96, 96);
}
