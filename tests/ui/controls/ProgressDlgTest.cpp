// The "please wait" dialog of long jobs: what it shows right after CreateAndShow (drawn, while the
// queued input still waits), its stepping timer through Stop and destruction, a failed creation, and
// the presenter that long runs of the user-interface thread show it through.
#include "ui/controls/CProgressDlg.h"
#include "ui/controls/CProgressDlgPresenter.h"
#include "ui/controls/ThemedControlsFixture.h"

#include "core/windowing/RunWorkerWithProgress.h"
#include "draw/WindowSurfaces.h"
#include "support/CapturedAppLog.h"
#include "support/draw/DrawTestSupport.h"

#include <atomic>

using namespace themedtest;

namespace progressdlgtest {

constexpr UINT kQueuedCommand = 4711;

class ProgressDlgTest : public ThemedControlsTest {
protected:
    // Pixels of the dialog's surface, as they were last painted, in a rectangle of its window.
    int CountDarkPixels(HWND dialog, const RECT& area)
    {
        int dark = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const COLORREF pixel = testsupport::SurfacePixel(GetWindowSurface(dialog), x, y);
                dark += (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) < 3 * 96 ? 1 : 0;
            }
        return dark;
    }
};

TEST_F(ProgressDlgTest, ShowsItsTextDrawnBeforeAnyQueuedInputRuns)
{
    ApplyTheme(0xFFFFFF);
    m_frame.PostMessage(WM_COMMAND, MAKEWPARAM(kQueuedCommand, BN_CLICKED), 0);
    CProgressDlg dialog;
    ASSERT_TRUE(dialog.CreateAndShow(&m_frame, CString(u"Backing up database...")));

    CString text;
    dialog.GetDlgItem(CProgressDlg::kTextId)->GetWindowText(text);
    EXPECT_EQ(text, CString(u"Backing up database..."));
    CWnd* bar = dialog.GetDlgItem(CProgressDlg::kBarId);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(bar->GetStyle() & PBS_MARQUEE);
    EXPECT_FALSE(bar->GetStyle() & PBS_SMOOTH);
    EXPECT_EQ(dialog.GetStepTimer(), CProgressDlg::kStepTimer);
    EXPECT_NE(dialog.GetStyle() & WS_CAPTION, WS_CAPTION); // a thin border, no caption

    // Drawn without any further repaint: the text's line holds dark text pixels on the light face.
    RECT line{}, window{};
    dialog.GetDlgItem(CProgressDlg::kTextId)->GetWindowRect(&line);
    dialog.GetWindowRect(&window);
    OffsetRect(&line, -window.left, -window.top);
    EXPECT_GT(CountDarkPixels(dialog.m_hWnd, line), 20);
    // Centred over the owner.
    RECT owner{};
    m_frame.GetWindowRect(&owner);
    EXPECT_NEAR((window.left + window.right) / 2, (owner.left + owner.right) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, (owner.top + owner.bottom) / 2, 1);

    // The posted command waited for the job to end.
    EXPECT_EQ(m_frame.Count(kQueuedCommand, BN_CLICKED), 0);
    dialog.Stop();
    dialog.DestroyWindow();
    Pump();
    EXPECT_EQ(m_frame.Count(kQueuedCommand, BN_CLICKED), 1);
}

// In the dark theme it takes the manager's dialog colours: a dark face with light text.
TEST_F(ProgressDlgTest, FollowsTheDarkTheme)
{
    ApplyTheme(0);
    CProgressDlg dialog;
    ASSERT_TRUE(dialog.CreateAndShow(&m_frame, CString(u"Restoring database...")));
    EXPECT_EQ(testsupport::SurfacePixel(GetWindowSurface(dialog.m_hWnd), 3, 3), m_manager.m_clrDialogBarBackground);
    EXPECT_LT(GetRValue(m_manager.m_clrDialogBarBackground), 96);
    RECT line{}, window{};
    dialog.GetDlgItem(CProgressDlg::kTextId)->GetWindowRect(&line);
    dialog.GetWindowRect(&window);
    OffsetRect(&line, -window.left, -window.top);
    int light = 0;
    for (int y = line.top; y < line.bottom; ++y)
        for (int x = line.left; x < line.right; ++x) {
            const COLORREF pixel = testsupport::SurfacePixel(GetWindowSurface(dialog.m_hWnd), x, y);
            light += (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) > 3 * 160 ? 1 : 0;
        }
    EXPECT_GT(light, 20) << "light letters";
    dialog.Stop();
    dialog.DestroyWindow();
}

TEST_F(ProgressDlgTest, StepTimerStepsTheBarAndEndsWithStopOrDestruction)
{
    for (bool stopFirst : {true, false}) {
        CProgressDlg dialog;
        ASSERT_TRUE(dialog.CreateAndShow(&m_frame, CString(u"Importing items...")));
        CProgressCtrl& bar = dialog.GetBar();
        const int before = bar.GetPos();
        dialog.SendMessage(WM_TIMER, CProgressDlg::kStepTimer);
        EXPECT_EQ(bar.GetPos(), before + 1);
        dialog.SendMessage(WM_TIMER, 7); // another timer's event does not step
        EXPECT_EQ(bar.GetPos(), before + 1);
        const HWND window = dialog.m_hWnd;
        if (stopFirst) {
            dialog.Stop();
            dialog.Stop();
            EXPECT_EQ(dialog.GetStepTimer(), 0u);
            EXPECT_FALSE(::KillTimer(window, CProgressDlg::kStepTimer)) << "a timer still ran";
        }
        dialog.DestroyWindow();
        EXPECT_EQ(dialog.GetStepTimer(), 0u);
        EXPECT_FALSE(::KillTimer(window, CProgressDlg::kStepTimer));
    }
}

TEST_F(ProgressDlgTest, FailedCreationIsLoggedAndLeavesNoWindow)
{
    testsupport::CapturedAppLog log;
    CProgressDlg dialog;
    dialog.m_nIDHelp = 0x7FFE; // no such template
    EXPECT_FALSE(dialog.CreateAndShow(&m_frame, CString(u"Restoring database...")));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.GetStepTimer(), 0u);
    EXPECT_TRUE(log.Contains("0x80040559")) << log.Text();
    dialog.Stop(); // harmless on a windowless dialog
}

// A long run of the user-interface thread shows the dialog while the work runs and takes it away after.
TEST_F(ProgressDlgTest, PresenterShowsTheDialogForARunWithProgress)
{
    CProgressDlgPresenter presenter;
    CScopedProgressPresenter installed(presenter);
    SetWorkerCompletionPause(0);
    struct Seen {
        CProgressDlgPresenter* presenter;
        std::atomic<bool> shown{false};
    } seen{&presenter};
    const HRESULT result = RunWorkerWithProgress(
        m_frame.m_hWnd, CString(u"Exporting items..."),
        [](CThreadBase*, void* data) -> HRESULT {
            auto* s = static_cast<Seen*>(data);
            s->shown = s->presenter->GetDialog() != nullptr;
            return S_OK;
        },
        &seen, 0, TRUE);
    EXPECT_EQ(result, S_OK);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(presenter.GetDialog(), nullptr);
    EXPECT_TRUE(m_frame.IsWindowEnabled());
}

} // namespace progressdlgtest
