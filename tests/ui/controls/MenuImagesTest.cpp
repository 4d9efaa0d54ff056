// The pop-up menus' images: sized by the DPI, the new items' icons scaled from 32 pixels (with a
// warning) where they have no size of their own, the command table, the disabled copies, the dark strip.
#include "ui/controls/CPopupMenuImageManager.h"
#include "ui/controls/ThemedControlsFixture.h"

#include "core/windowing/WindowHelpers.h"
#include "platform/window/Display.h"
#include "support/CapturedAppLog.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/MainCommands.h"

using namespace themedtest;

namespace menuimagestest {

class MenuImagesTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        RegisterUiImageResources();
    }
    void TearDown() override
    {
        SetScreenDpi(96, 96);
        ThemedControlsTest::TearDown();
    }
};

TEST_F(MenuImagesTest, SizedByTheDpiWithEveryCommandsImage)
{
    const struct {
        int dpi;
        int size;
        bool warned;
    } cases[] = {{96, 16, false}, {120, 20, false}, {144, 24, false}, {110, 18, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        testsupport::CapturedAppLog log;
        SetScreenDpi(c.dpi, c.dpi);
        CPopupMenuImageManager images;
        ASSERT_TRUE(images.Load(TRUE));
        EXPECT_EQ(images.GetImageSize().cx, c.size);
        EXPECT_EQ(images.GetImageSize().cy, c.size);
        EXPECT_EQ(ImageList_GetImageCount(images.GetNormalList()), CPopupMenuImageManager::kImageCount);
        EXPECT_EQ(ImageList_GetImageCount(images.GetDisabledList()), CPopupMenuImageManager::kImageCount);
        EXPECT_EQ(log.Contains("scaled from 32 pixels"), c.warned);
        // The new contact's icon (index 15) is drawn, not an empty cell.
        CRasterImage contact;
        ASSERT_TRUE(ImageList_GetImagePixels(images.GetNormalList(), 15, contact));
        int opaque = 0;
        for (const RgbaPixel& p : contact.Pixels())
            opaque += p.a > 128 ? 1 : 0;
        EXPECT_GT(opaque, c.size * c.size / 6);
    }
}

TEST_F(MenuImagesTest, FindsTheTableCommandsOnly)
{
    CPopupMenuImageManager images;
    EXPECT_EQ(images.GetImageSize().cx, 0) << "no list before loading";
    images.Load(TRUE);
    EXPECT_EQ(images.FindImage(cmd::kCopy), 0);  // Copy
    EXPECT_EQ(images.FindImage(cmd::kShowAsBusy), 11); // Busy
    EXPECT_EQ(images.FindImage(cmd::kNewTask), 17); // New Task
    EXPECT_EQ(images.FindImage(12345), -1);
    testsupport::CDrawingSheet sheet(40, 40, 96);
    EXPECT_FALSE(images.DrawImage(sheet.Dc(), 18, 0, 0, ILD_TRANSPARENT));
    EXPECT_FALSE(images.DrawDisabledImage(sheet.Dc(), -1, 0, 0, ILD_TRANSPARENT));
    // Reloading without filling keeps the table.
    images.Load(FALSE);
    EXPECT_EQ(images.FindImage(cmd::kCut), 1);
}

// The disabled copy is grey and fainter; the dark theme takes the light-ink strip.
TEST_F(MenuImagesTest, DisabledImagesAreGreyAndFaintAndTheDarkThemeTakesItsStrip)
{
    ApplyTheme(0xFFFFFF);
    CPopupMenuImageManager light;
    light.Load(TRUE);
    CRasterImage busy, faint;
    ASSERT_TRUE(ImageList_GetImagePixels(light.GetNormalList(), 11, busy));
    ASSERT_TRUE(ImageList_GetImagePixels(light.GetDisabledList(), 11, faint));
    const RgbaPixel inside = busy.GetPixel(8, 8), greyed = faint.GetPixel(8, 8);
    EXPECT_GT(inside.b, inside.r + 60) << "busy is blue";
    EXPECT_NEAR(greyed.r, greyed.b, 2);
    EXPECT_LT(greyed.a, inside.a / 2);

    CRasterImage cut;
    ASSERT_TRUE(ImageList_GetImagePixels(light.GetNormalList(), 3, cut)); // delete: a cross through the middle
    EXPECT_LT(cut.GetPixel(8, 8).r, 128);
    ApplyTheme(0);
    CPopupMenuImageManager dark;
    dark.Load(TRUE);
    ASSERT_TRUE(ImageList_GetImagePixels(dark.GetNormalList(), 3, cut));
    EXPECT_GT(cut.GetPixel(8, 8).r, 160) << "light ink on dark menus";
}

} // namespace menuimagestest
