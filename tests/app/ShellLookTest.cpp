// Pictures of the shell's windows for the eye, in build/look/shell at 96 and 144 DPI in the white and
// the dark theme: the exit notice, the crash dialog with a description typed, the About box and the
// program's message box.
#include "app/AppImageResources.h"
#include "app/AppResourceIds.h"
#include "app/CAboutDialog.h"
#include "app/CDumpDlg.h"
#include "app/CMessageBoxEx.h"
#include "app/CMessageExitDlg.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/CFrameWnd.h"
#include "framework/DialogManager.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct Theme {
    const char* name;
    COLORREF base;
};
constexpr Theme kThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}};

class CLookHostFrame : public CFrameWnd {
public:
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
        m_done = true;
        std::filesystem::create_directories(std::filesystem::path(m_path).parent_path());
        m_rendered = testsupport::RenderWindowToPng(window, m_path);
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
    bool Rendered() const { return m_rendered; }

private:
    std::string m_path;
    bool m_done = false;
    bool m_rendered = false;
};

std::string PicturePath(const char* window, const Theme& theme, int dpi)
{
    return testsupport::LookPath(std::string("shell/") + window + "-" + theme.name + "-" + std::to_string(dpi) + ".png");
}

} // namespace

TEST(ShellLook, TheShellsWindowsInTheWhiteAndTheDarkThemeAt96And144Dpi)
{
    testsupport::TempHome home;
    RegisterAppImageResources();
    CVLMFCVisualManagerFlat manager;
    CLookHostFrame frame;
    frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, CRect(0, 0, 0, 0));
    for (const Theme& theme : kThemes) {
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        manager.OnUpdateSystemColors();
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);

            WriteProfileInt(u"Common", u"X", 1);
            RenderOnce notice(PicturePath("exit-notice", theme, dpi));
            ShowExitNoticeIfWanted(&frame, [&](HWND window) { notice(window); });
            EXPECT_TRUE(notice.Rendered());

            RenderOnce crash(PicturePath("crash-dialog", theme, dpi));
            CString description;
            RunCrashDialog(u"Quorvane", u"/tmp/Quorvane Dump Files/qrvn-bugreport.zip", description, [&](HWND window) {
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
