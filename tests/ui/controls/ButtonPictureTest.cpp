// The round picture button: the placeholder on the plain grey circle, a photo, initials that drop a
// photo, an image that clears the initials, and the owner-draw type it keeps.
#include "ui/controls/CButtonPicture.h"
#include "ui/controls/ThemedControlsFixture.h"

#include "core/paths/Profile.h"
#include "platform/window/SystemColors.h"
#include "ui/common/UiImageResources.h"

using namespace themedtest;

namespace buttonpicturetest {

constexpr UINT kButtonId = 470;
constexpr COLORREF kBackground = RGB(250, 240, 230);

class ButtonPictureTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        RegisterUiImageResources();
        ApplyTheme(0xFFFFFF);
    }
    void Make(bool initialsMode = false)
    {
        m_button.m_bInitialsMode = initialsMode;
        ASSERT_TRUE(m_button.Create(u"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{20, 20, 116, 116}, &m_frame, kButtonId));
        m_button.SetBackground(TRUE, kBackground);
    }
    // A photo of the size: red to the left, blue to the right.
    static CRasterImage Photo(int side)
    {
        CRasterImage photo;
        photo.Create(side, side, RgbaPixel{0, 0, 0, 255});
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                photo.SetPixel(x, y, x < side / 2 ? RgbaPixel{220, 30, 30, 255} : RgbaPixel{30, 30, 220, 255});
        return photo;
    }
    bool HasWhiteNearTheMiddle()
    {
        for (int y = 30; y < 66; ++y)
            for (int x = 20; x < 76; ++x)
                if (Near(Pixel(m_button, x, y), RGB(255, 255, 255), 30))
                    return true;
        return false;
    }

    CButtonPicture m_button;
};

// Neither picture nor initials: the white head on the 0xB0B0B0 circle, the background outside it.
TEST_F(ButtonPictureTest, ThePlaceholderSitsOnAGreyCircle)
{
    WriteProfileInt(u"Common", u"OEW", 0);
    ApplyTheme(0xFFFFFF);
    Make();
    m_button.UpdatePlaceholder();
    EXPECT_EQ(m_button.GetFill(), CButtonPicture::kPlainFill);
    ASSERT_TRUE(m_button.GetFallbackImage().IsValid());
    EXPECT_EQ(m_button.GetFallbackImage().GetWidth(), 112);
    EXPECT_TRUE(Near(Pixel(m_button, 48, 36), RGB(255, 255, 255), 8)) << "the head";
    EXPECT_TRUE(Near(Pixel(m_button, 48, 90), RGB(255, 255, 255), 8)) << "the shoulders";
    EXPECT_TRUE(Near(Pixel(m_button, 20, 30), RGB(0xB0, 0xB0, 0xB0), 8)) << "the circle beside the head";
    EXPECT_TRUE(Near(Pixel(m_button, 2, 2), kBackground, 4)) << "outside the circle";
    EXPECT_TRUE(Near(Pixel(m_button, 93, 93), kBackground, 4));
    EXPECT_EQ(m_button.GetStyle() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
}

// The photo shows inside the circle only; initials then drop it, and an image clears the initials.
TEST_F(ButtonPictureTest, InitialsDropThePhotoAndAnImageClearsTheInitials)
{
    Make(true);
    m_button.SetPicture(Photo(512));
    EXPECT_TRUE(Near(Pixel(m_button, 30, 48), RGB(220, 30, 30), 4));
    EXPECT_TRUE(Near(Pixel(m_button, 66, 48), RGB(30, 30, 220), 4));
    EXPECT_TRUE(Near(Pixel(m_button, 2, 2), kBackground, 4));

    m_button.SetInitials(CString(u"ÉK"), RGB(0, 120, 80));
    EXPECT_FALSE(m_button.GetPicture().IsValid());
    EXPECT_TRUE(Near(Pixel(m_button, 10, 48), RGB(0, 120, 80), 4)) << "the fill at the circle's left";
    EXPECT_TRUE(HasWhiteNearTheMiddle()) << "the letters";

    CRasterImage small = Photo(40);
    m_button.SetImage(&small);
    EXPECT_TRUE(m_button.GetInitials().IsEmpty());
    EXPECT_TRUE(m_button.GetFallbackImage().IsValid());
    EXPECT_EQ(m_button.GetFill(), CButtonPicture::kPlainFill);
    EXPECT_TRUE(Near(Pixel(m_button, 40, 48), RGB(220, 30, 30), 4)) << "the image, centred at its own size";
    EXPECT_TRUE(Near(Pixel(m_button, 10, 48), RGB(0xB0, 0xB0, 0xB0), 4));
    m_button.SetImage(nullptr);
    EXPECT_FALSE(m_button.GetFallbackImage().IsValid());
}

// It stays owner-drawn whatever style it is given, and answers as a default push button.
TEST_F(ButtonPictureTest, KeepsItsOwnerDrawTypeAndTheDefaultButtonCode)
{
    Make();
    m_button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON | 0x10, TRUE);
    EXPECT_EQ(m_button.GetStyle() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
    EXPECT_EQ(m_button.GetStyle() & 0x10, 0u);
    EXPECT_TRUE(m_button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(m_button.SendMessage(WM_ERASEBKGND), TRUE);
}

} // namespace buttonpicturetest
