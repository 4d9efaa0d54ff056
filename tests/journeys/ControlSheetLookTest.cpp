// The standard controls' contact sheet while the flat visual manager is active: one arrow and one
// check mark (the manager's) in every control, at 96 and 144 DPI.
#include "control-gallery/ControlSheet.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(ControlSheetLook, UnderTheFlatManagerAt96And144Dpi)
{
    testsupport::TempHome home;
    CVLMFCVisualManagerFlat manager;
    manager.OnUpdateSystemColors();
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        CControlSheet sheet(dpi, POINT{0, 0});
        const std::string path = testsupport::LookPath("controls/sheet-under-manager-" + std::to_string(dpi) + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(testsupport::RenderWindowToPng(sheet.Hwnd(), path));
    }
    SetScreenDpi(96, 96);
}
