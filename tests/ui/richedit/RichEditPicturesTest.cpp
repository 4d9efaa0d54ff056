// Pictures in the note: a PNG file goes in as RTF picture data at its size (15 twips a pixel), is drawn
// at that size, and shows again when the saved note is opened; a file that is no picture is refused.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/RichEditPictures.h"
#include "core/text/StringConversions.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/RichEditTypes.h"
#include "support/TestSupport.h"
#include "ui/richedit/CRichEditContainer.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace themedtest;

namespace {
constexpr RgbaPixel kRed{220, 20, 30, 255};

std::vector<unsigned char> RedPng(int width, int height)
{
    CRasterImage image;
    image.Create(width, height, kRed);
    std::vector<unsigned char> bytes;
    image.Encode(imageformat::kPng, bytes);
    return bytes;
}

std::string WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

class RichEditPicturesTest : public ThemedControlsTest {
protected:
    int RedPixels(CRichEditContainer& editor)
    {
        int count = 0;
        for (COLORREF c : Pixels(editor.m_richEdit.m_hWnd))
            count += Near(c, RGB(kRed.r, kRed.g, kRed.b), 8) ? 1 : 0;
        return count;
    }
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_installBoxes{m_boxes};
};
} // namespace

TEST_F(RichEditPicturesTest, APngGoesInAtItsSizeIsDrawnAndShowsAgainWhenReopened)
{
    const std::vector<unsigned char> png = RedPng(10, 20);
    EXPECT_EQ(CRichEditContainer::BuildPictureRtf(png, 10, 20, false),
              "{\\rtf1 {\\pict\\picwgoal150\\pichgoal300\\pngblip\\picw10\\pich20 " + std::string(BytesToHex(png.data(), png.size()).GetString())
                  + "}}");

    CRichEditContainer editor;
    ASSERT_TRUE(editor.Create(RECT{10, 10, 310, 210}, &m_frame, 901));
    editor.m_richEdit.SetPlainText(u"ab");
    editor.m_richEdit.SendMessage(EM_SETSEL, 1, 1);
    const std::filesystem::path folder = m_home.Dir().Path();
    ASSERT_TRUE(editor.InsertPictureFile(CString(WriteFile(folder / "red.png", RedPng(40, 30)).c_str())));
    std::string rtf;
    editor.GetRtf(rtf);
    EXPECT_NE(rtf.find("\\picwgoal600\\pichgoal450"), std::string::npos) << rtf.substr(0, 200);
    EXPECT_NE(rtf.find("\\pngblip"), std::string::npos);
    POINTL before{}, after{};
    editor.m_richEdit.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&before), 1);
    editor.m_richEdit.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&after), 2);
    EXPECT_EQ(after.x - before.x, 40) << "600 twips at 96 DPI";
    EXPECT_GE(RedPixels(editor), 40 * 30 * 9 / 10);

    // The saved note opened again shows its picture.
    CRichEditContainer reopened;
    ASSERT_TRUE(reopened.Create(RECT{10, 220, 310, 420}, &m_frame, 902));
    reopened.m_richEdit.SetRtf(rtf.c_str(), FALSE);
    EXPECT_GE(RedPixels(reopened), 40 * 30 * 9 / 10);

    // A ".png" that is no picture changes nothing and says so.
    const std::string bad = WriteFile(folder / "bad.png", std::vector<unsigned char>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    EXPECT_FALSE(editor.InsertPictureFile(CString(bad.c_str())));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Unknown or invalid format."));
    std::string unchanged;
    editor.GetRtf(unchanged);
    EXPECT_EQ(unchanged, rtf);
}

TEST_F(RichEditPicturesTest, StaticPicturesKeepTheirSizeDownToOnePixel)
{
    CRasterImage dot;
    dot.Create(1, 1, kRed);
    const std::string group = richedit::BuildStaticPictureGroup(dot, 96);
    EXPECT_EQ(group.rfind("{\\pict\\wmetafile8\\picw26\\pich26\\picwgoal15\\pichgoal15 ", 0), 0u) << group.substr(0, 80);
    const richedit::PictureGroup read = richedit::ReadPictureGroup(group);
    EXPECT_EQ(read.format, richedit::kStaticMetafile);
    const SIZE shown = richedit::PictureShownSize(read, 96);
    EXPECT_EQ(shown.cx, 1);
    EXPECT_EQ(shown.cy, 1);
    CRasterImage back;
    ASSERT_TRUE(richedit::DecodePictureGroup(group, read, back));
    EXPECT_EQ(back.GetWidth(), 1);
    EXPECT_EQ(back.GetPixel(0, 0), kRed);

    // A GIF goes in as a static picture and is drawn.
    CRasterImage gif;
    gif.Create(30, 20, kRed);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(gif.Encode(imageformat::kGif, bytes));
    CRichEditContainer editor;
    ASSERT_TRUE(editor.Create(RECT{10, 10, 310, 210}, &m_frame, 903));
    ASSERT_TRUE(editor.InsertPictureFile(CString(WriteFile(std::filesystem::path(m_home.Dir().Path()) / "red.gif", bytes).c_str())));
    std::string rtf;
    editor.GetRtf(rtf);
    EXPECT_NE(rtf.find("\\wmetafile8"), std::string::npos);
    EXPECT_GE(RedPixels(editor), 30 * 20 * 9 / 10);
    EXPECT_EQ(editor.m_richEdit.InsertPictureAsMetafile(nullptr), 0);
}
