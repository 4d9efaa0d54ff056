/*
 * Sets up the look in which pictures of table commands are taken and runs a command while catching
 * the message box it opens. The theme's constructor puts colour, DPI and visual manager in place
 * before it loads the resources, and its destructor puts the DPI back to 96. ShootCommandBox
 * draws, samples and answers the box from an idle callback, because the command returns only after
 * the box has closed.
 */
#include "ui/tables/CommandsLook.h"

#include "controls/MessageBoxWindow.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

namespace tabletest {

CommandsLookTheme::CommandsLookTheme(COLORREF base, int dpi)
{
    RegisterUiImageResources();
    WriteProfileInt(u"Colors", u"B", int(base));
    SetScreenDpi(dpi, dpi);
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
    LoadUiResources();
    LoadSettingsColors();
}

CommandsLookTheme::~CommandsLookTheme()
{
    SetScreenDpi(96, 96);
    CMFCVisualManager::DestroyInstance();
}

COLORREF ShootCommandBox(const std::string& name, const std::function<void()>& command)
{
    CMessageBoxWindowPresenter presenter;
    COLORREF background = CLR_INVALID;
    presenter.onIdle = [&](HWND box) {
        // Idle can come again before the posted answers are handled; a sampled colour means the
        // picture is done.
        if (background != CLR_INVALID)
            return;
        ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(testsupport::RenderWindowToPng(box, testsupport::LookPath(name))) << name;
        background = testsupport::WindowPixel(box, POINT{2, 2});
        for (const int answer : {IDNO, IDOK})
            PostMessageW(box, WM_COMMAND, answer, 0);
    };
    CScopedMessageBoxPresenter scoped(presenter);
    command();
    return background;
}

} // namespace tabletest
