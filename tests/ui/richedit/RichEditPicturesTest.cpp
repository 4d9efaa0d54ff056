// Pictures in the note: a PNG file goes in as RTF picture data at its size (15 twips a pixel), is drawn
// at that size, and shows again when the saved note is opened; a file that is no picture is refused.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/RichEditPictures.h"
#include "core/text/StringConversions.h"
#include "core/paths/Profile.h"
#include "platform/files/FileDialogs.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/DataObject.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/RichEditTypes.h"
#include "support/TestSupport.h"
#include "ui/richedit/CRichEditContainer.h"
#include "ui/richedit/RichEditCommands.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace themedtest;

namespace {
// The three channels differ, so swapping red and blue on the way through a BMP or a decoder would
// show up as a failed comparison. GetPixel results are compared with the alpha of 255 too.
constexpr RgbaPixel kRed{220, 20, 30, 255};

std::vector<unsigned char> RedPng(int width, int height)
{
    CRasterImage image;
    image.Create(width, height, kRed);
    std::vector<unsigned char> bytes;
    image.Encode(imageformat::kPng, bytes);
    return bytes;
}

// The stream is a temporary that is destroyed at the end of its statement, so the file is flushed
// and closed before the caller gets the path.
std::string WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

// A 24-bit bitmap file of one colour.
std::vector<unsigned char> RedBmp(int width, int height)
{
    // BMP rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and gets (9 + 3)
    // & ~3 = 12. The 54 bytes in front are the 14-byte file header and the 40-byte info header.
    const int stride = (width * 3 + 3) & ~3, size = 54 + stride * height;
    std::vector<unsigned char> b(size_t(size), 0);
    // Writes the value low byte first, as BMP headers need. For 40 by 30 the size is 54 + 120 * 30
    // = 3654, or 0x0E46, stored as 46 0E 00 00.
    auto put32 = [&](size_t at, int v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = static_cast<unsigned char>(unsigned(v) >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    // Offset 10 tells where the pixels start and offset 14 gives the info header's length. Fields
    // not set here stay zero, which for the compression field means plain RGB.
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    // A positive height means the rows are stored bottom first. With a single colour the order
    // makes no difference, but a patterned image would have to be written upside down.
    put32(22, height);
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows step by stride, not by width * 3, to skip the padding; the channels are stored
            // blue, green, red.
            const size_t p = 54 + size_t(y * stride + x * 3);
            b[p] = kRed.b;
            b[p + 1] = kRed.g;
            b[p + 2] = kRed.r;
        }
    return b;
}

// A TIFF of 3 × 2 red pixels, uncompressed in one strip.
const std::vector<unsigned char> kRedTiff = {
    0x49, 0x49, 0x2A, 0x00, 0x20, 0x00, 0x00, 0x00, 0xDC, 0x14, 0x1E, 0xDC, 0x14, 0x1E, 0xDC, 0x14, 0x1E, 0xDC, 0x14,
    0x1E, 0xDC, 0x14, 0x1E, 0xDC, 0x14, 0x1E, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x09, 0x00, 0x00, 0x01, 0x03, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
    0x00, 0x02, 0x01, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x1A, 0x00, 0x00, 0x00, 0x03, 0x01, 0x03, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x11,
    0x01, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x15, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x16, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x17, 0x01, 0x04,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The search moves on by one character after a hit, so overlapping matches count as well: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

class RichEditPicturesTest : public ThemedControlsTest {
protected:
    // Counts pixels close to kRed rather than equal to it, and callers ask for nine tenths of the
    // picture's area, such as 1080 of 1200 for 40 by 30. A few differing edge pixels therefore do
    // not fail a test.
    int RedPixels(CRichEditContainer& editor)
    {
        int count = 0;
        for (COLORREF c : Pixels(editor.m_richEdit.m_hWnd))
            count += Near(c, RGB(kRed.r, kRed.g, kRed.b), 8) ? 1 : 0;
        return count;
    }
    CScriptedMessageBoxPresenter m_boxes;
    // Must stay declared after m_boxes: members are destroyed in reverse order, so this one goes
    // before the presenter it refers to.
    CScopedMessageBoxPresenter m_installBoxes{m_boxes};
};
} // namespace

TEST_F(RichEditPicturesTest, APngGoesInAtItsSizeIsDrawnAndShowsAgainWhenReopened)
{
    const std::vector<unsigned char> png = RedPng(10, 20);
    // The goal sizes are in twips (10 * 15 = 150, 20 * 15 = 300) while \picw and \pich hold
    // pixels. The space after \pich20 matters: PNG data starts with the hex digits 89, which would
    // otherwise be read as part of the number.
    EXPECT_EQ(CRichEditContainer::BuildPictureRtf(png, 10, 20, false),
              "{\\rtf1 {\\pict\\picwgoal150\\pichgoal300\\pngblip\\picw10\\pich20 " + std::string(BytesToHex(png.data(), png.size()).GetString())
                  + "}}");

    CRichEditContainer editor;
    ASSERT_TRUE(editor.Create(RECT{10, 10, 310, 210}, &m_frame, 901));
    editor.m_richEdit.SetPlainText(u"ab");
    // With the caret between "a" and "b" the picture becomes the single character at position 1
    // and "b" moves to 2. The position checks below rely on this.
    editor.m_richEdit.SendMessage(EM_SETSEL, 1, 1);
    const std::filesystem::path folder = m_home.Dir().Path();
    ASSERT_TRUE(editor.InsertPictureFile(CString(WriteFile(folder / "red.png", RedPng(40, 30)).c_str())));
    std::string rtf;
    editor.GetRtf(rtf);
    EXPECT_NE(rtf.find("\\picwgoal600\\pichgoal450"), std::string::npos) << rtf.substr(0, 200);
    EXPECT_NE(rtf.find("\\pngblip"), std::string::npos);
    POINTL before{}, after{};
    // A rich edit takes the point to fill in wParam and the character index in lParam. The
    // distance from the picture's left edge to "b" is the width it was laid out with.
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
    // Exactly one box also shows that the successful insertion earlier raised none. ASSERT is
    // needed because the next line indexes the list.
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Unknown or invalid format."));
    // Comparing the complete RTF catches a stray character or a half-inserted picture group, which
    // a search for one keyword would miss.
    std::string unchanged;
    editor.GetRtf(unchanged);
    EXPECT_EQ(unchanged, rtf);
}

// A picture alone in the selection goes to other programs as PNG; a PNG another program copied comes
// into the note as a picture at its size. Text keeps its own way and a plain-text field takes no picture.
TEST_F(RichEditPicturesTest, APictureIsCopiedAsPngAndAPngFromAnotherProgramIsPastedAsAPicture)
{
    // Registering the same name again yields the same number, so the test and the control agree on
    // the format without sharing a constant.
    const UINT pngFormat = RegisterClipboardFormatW(u"PNG");
    CRichEditContainer editor;
    ASSERT_TRUE(editor.Create(RECT{10, 10, 310, 210}, &m_frame, 903));
    editor.m_richEdit.SetPlainText(u"ab");
    editor.m_richEdit.SendMessage(EM_SETSEL, 1, 1);
    const std::filesystem::path folder = m_home.Dir().Path();
    ASSERT_TRUE(editor.InsertPictureFile(CString(WriteFile(folder / "red.png", RedPng(6, 4)).c_str())));

    // Position 1 to 2 covers the picture and nothing else, which is the case that puts PNG on the
    // clipboard.
    editor.m_richEdit.SendMessage(EM_SETSEL, 1, 2);
    editor.m_richEdit.SendMessage(WM_COPY);
    ASSERT_TRUE(IsClipboardFormatAvailable(pngFormat));
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The handle still belongs to the clipboard, so it is only locked and unlocked here, not
    // freed, and it is read before the clipboard is closed.
    HGLOBAL block = GetClipboardData(pngFormat);
    ASSERT_NE(block, nullptr);
    CRasterImage copied;
    EXPECT_TRUE(copied.Decode(GlobalLock(block), GlobalSize(block), imageformat::kPng));
    GlobalUnlock(block);
    CloseClipboard();
    EXPECT_EQ(copied.GetWidth(), 6);
    // (5, 3) is the last pixel of a 6 by 4 image, so the far corner came through the copy too.
    EXPECT_EQ(copied.GetPixel(5, 3), kRed);
    // Adding "a" to the selection makes it mixed. The PNG from the first copy must also be gone
    // from the clipboard for the check to pass.
    editor.m_richEdit.SendMessage(EM_SETSEL, 0, 2);
    editor.m_richEdit.SendMessage(WM_COPY);
    EXPECT_FALSE(IsClipboardFormatAvailable(pngFormat)) << "text with a picture goes as text and RTF only";

    // Another program's PNG (no RTF beside it).
    const std::vector<unsigned char> png = RedPng(12, 8);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Removes the text and RTF left by the copy above; with them present the paste might take
    // another format than PNG.
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, png.size());
    std::memcpy(GlobalLock(memory), png.data(), png.size());
    GlobalUnlock(memory);
    // On success the clipboard owns the block, so the test must neither free nor use it
    // afterwards. Clipboard memory has to be allocated as movable.
    SetClipboardData(pngFormat, memory);
    CloseClipboard();
    CRichEditContainer other;
    ASSERT_TRUE(other.Create(RECT{10, 220, 310, 420}, &m_frame, 904));
    other.m_richEdit.SetPlainText(u"xy");
    other.m_richEdit.SendMessage(EM_SETSEL, 1, 1);
    EXPECT_TRUE(other.m_richEdit.SendMessage(EM_CANPASTE, 0, 0));
    other.m_richEdit.SendMessage(WM_PASTE);
    std::string rtf;
    other.GetRtf(rtf);
    // 12 * 15 = 180 and 8 * 15 = 120 twips, the same rule as for a picture inserted from a file.
    EXPECT_NE(rtf.find("\\picwgoal180\\pichgoal120\\pngblip\\picw12\\pich8"), std::string::npos) << rtf.substr(0, 200);
    EXPECT_GE(RedPixels(other), 12 * 8 * 9 / 10);
    EXPECT_EQ(other.m_richEdit.SendMessage(EM_CANUNDO, 0, 0), TRUE);

    // Data that says PNG but is none pastes nothing.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Nine bytes are the characters of "not a png" without the terminating zero.
    HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE, 9);
    std::memcpy(GlobalLock(junk), "not a png", 9);
    GlobalUnlock(junk);
    SetClipboardData(pngFormat, junk);
    CloseClipboard();
    std::string before;
    other.GetRtf(before);
    other.m_richEdit.SendMessage(WM_PASTE);
    other.GetRtf(rtf);
    EXPECT_EQ(rtf, before);
    other.DestroyWindow();
    editor.DestroyWindow();
}

TEST_F(RichEditPicturesTest, StaticPicturesKeepTheirSizeDownToOnePixel)
{
    CRasterImage dot;
    dot.Create(1, 1, kRed);
    const std::string group = richedit::BuildStaticPictureGroup(dot, 96);
    // One pixel at 96 DPI is 25.4 / 96 = 0.26 mm, written as 26 hundredths of a millimetre in
    // \picw, and 15 twips in \picwgoal. Using rfind with position 0 matches only at the very start
    // of the group.
    EXPECT_EQ(group.rfind("{\\pict\\wmetafile8\\picw26\\pich26\\picwgoal15\\pichgoal15 ", 0), 0u) << group.substr(0, 80);
    const richedit::PictureGroup read = richedit::ReadPictureGroup(group);
    EXPECT_EQ(read.format, richedit::kStaticMetafile);
    const SIZE shown = richedit::PictureShownSize(read, 96);
    EXPECT_EQ(shown.cx, 1);
    EXPECT_EQ(shown.cy, 1);
    // Sizes from a note's words never overflow: a side is kept to what a window can show.
    for (const char* words : {"{\\pict\\pngblip\\picw3\\pich2000121600 89}", "{\\pict\\wmetafile8\\picw2000000000\\pich26 01}",
                              "{\\pict\\pngblip\\picwgoal2000000000\\pichgoal30\\picscalex2000 89}"}) {
        // The third group asks for 2000000000 twips at 2000 percent, about 40 billion, which no
        // longer fits in 32 bits. The larger side must end at exactly 32767 while the other stays
        // at least 1.
        const SIZE huge = richedit::PictureShownSize(richedit::ReadPictureGroup(words), 144);
        EXPECT_TRUE(huge.cx >= 1 && huge.cx <= 32767 && huge.cy >= 1 && huge.cy <= 32767) << words;
        EXPECT_EQ(std::max(huge.cx, huge.cy), 32767) << words;
    }
    CRasterImage back;
    // Decoding needs both the raw group, which holds the data, and the fields already read from
    // it.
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

TEST_F(RichEditPicturesTest, InsertPictureAsksForAFileAndTakesBitmapsAsPngTiffAsAStaticPicture)
{
    CScriptedFileDialogPresenter files;
    // Declared after files so that it is destroyed first, while the presenter it was given still
    // exists.
    CScopedFileDialogPresenter installFiles(files);
    const std::filesystem::path folder = m_home.Dir().Path();
    CRichEditContainer editor;
    ASSERT_TRUE(editor.Create(RECT{10, 10, 310, 210}, &m_frame, 904));
    editor.m_richEdit.SetFocus(); // the note's commands act on the focused note
    std::string empty, rtf;
    // The RTF of a note without text still has its header, so it is fetched as the baseline and
    // not assumed to be an empty string.
    editor.GetRtf(empty);

    // A cancelled dialog changes nothing and says nothing.
    editor.SendMessage(WM_COMMAND, cmd::kInsertPicture, 0);
    ASSERT_EQ(files.Requests().size(), 1u);
    const FileDialogRequest request = files.Requests()[0];
    EXPECT_TRUE(request.open);
    EXPECT_EQ(std::u16string(request.title.GetString()), u"Insert Picture");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(std::u16string(request.filters[0].description.GetString()), u"All Pictures (*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff)");
    EXPECT_EQ(std::u16string(request.filters[0].pattern.GetString()), u"*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff");
    EXPECT_EQ(std::u16string(request.defaultExtension.GetString()), u"bmp");
    EXPECT_EQ(request.flags, 0x5804u);
    editor.GetRtf(rtf);
    EXPECT_EQ(rtf, empty);
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // A bitmap goes in as PNG data at its size.
    files.QueuePath(CString(WriteFile(folder / "red.bmp", RedBmp(40, 30)).c_str()));
    editor.SendMessage(WM_COMMAND, cmd::kInsertPicture, 0);
    editor.GetRtf(rtf);
    // The \pngblip keyword shows that the bitmap was converted on the way in; its bytes are not
    // stored as they were in the file.
    EXPECT_NE(rtf.find("\\picwgoal600\\pichgoal450\\pngblip\\picw40\\pich30 "), std::string::npos) << rtf.substr(0, 300);
    EXPECT_GE(RedPixels(editor), 40 * 30 * 9 / 10);

    // A TIFF goes in as a static picture holding its pixels.
    ASSERT_TRUE(editor.InsertPictureFile(CString(WriteFile(folder / "red.tif", kRedTiff).c_str())));
    editor.GetRtf(rtf);
    // The bitmap before it went in as \pngblip, so the first \wmetafile8 group is the TIFF.
    const size_t group = rtf.find("{\\pict\\wmetafile8");
    ASSERT_NE(group, std::string::npos);
    CRasterImage shown;
    // This runs on to the end of the note, past the group's closing brace, so reading and decoding
    // must cope with text that follows the group.
    const std::string pict = rtf.substr(group);
    ASSERT_TRUE(richedit::DecodePictureGroup(pict, richedit::ReadPictureGroup(pict), shown));
    EXPECT_EQ(shown.GetWidth(), 3);
    EXPECT_EQ(shown.GetPixel(2, 1), kRed);

    // With the option to insert pictures as metafiles, a PNG is a static picture too.
    WriteProfileInt(u"Common", u"IIM", 1);
    ASSERT_TRUE(editor.InsertPictureFile(CString(WriteFile(folder / "red.png", RedPng(4, 4)).c_str())));
    // Put back right after the insertion, so that the option applies to this one picture.
    WriteProfileInt(u"Common", u"IIM", 0);
    editor.GetRtf(rtf);
    // Two static pictures are the TIFF and the last PNG; the single \pngblip is the bitmap from
    // earlier, which the option leaves as it was.
    EXPECT_EQ(Count(rtf, "\\wmetafile8"), 2u);
    EXPECT_EQ(Count(rtf, "\\pngblip"), 1u);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}
