// The note editor's look: a note with a heading, a link, a bullet and a numbered list, a table, a picture, a
// selection and the caret, in the white and the dark theme at 96 and 144 DPI (build/look/richedit/);
// the two at 96 DPI are goldens.
#include "core/windowing/WindowHelpers.h"
#include "ui/controls/ThemedControlsFixture.h"

#include "framework/FindReplace.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/Display.h"
#include "platform/window/RichEditTypes.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/richedit/CRichEditContainer.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace themedtest;

namespace {
const char kLookNote[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Segoe UI;}}{\\colortbl ;\\red0\\green0\\blue255;\\red192\\green0\\blue0;}"
    "\\f0\\fs30\\b Trip to Lisbon\\b0\\fs20\\par "
    "Flights are \\b booked\\b0 , the hotel is \\i not\\i0  yet: see "
    "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/lisbon\"}}{\\fldrslt{\\cf1\\ul the hotel's page}}} and call on \\cf2 Monday\\cf0 .\\par "
    "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb\\'b7}}\\fi-360\\li360 Passports and tickets\\par "
    "{\\pntext\\'b7\\tab}Gr\\u252?\\u223?e to \\u1078?anna \\u55357?\\u56832?\\par "
    "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360\\li360 Book the tram tour\\par "
    "{\\pntext 2.\\tab}Pack the camera\\par "
    "\\pard\\trowd\\trgaph70\\clbrdrt\\brdrw15\\clbrdrl\\brdrw15\\clbrdrb\\brdrw15\\clbrdrr\\brdrw15\\cellx1400"
    "\\clbrdrt\\brdrw15\\clbrdrl\\brdrw15\\clbrdrb\\brdrw15\\clbrdrr\\brdrw15\\cellx4200\\pard\\intbl\\b Day\\b0\\cell\\b Plan\\b0\\cell\\row "
    "\\trowd\\trgaph70\\clbrdrt\\brdrw15\\clbrdrl\\brdrw15\\clbrdrb\\brdrw15\\clbrdrr\\brdrw15\\cellx1400"
    "\\clbrdrt\\brdrw15\\clbrdrl\\brdrw15\\clbrdrb\\brdrw15\\clbrdrr\\brdrw15\\cellx4200\\pard\\intbl Monday\\cell Tram tour, then the castle\\cell\\row "
    "\\pard A photo: \\par "
    "The end.}";

// A small picture: a sky over a meadow with a sun.
std::vector<unsigned char> Photo()
{
    // The size here must match the 48 and 32 that the test passes to BuildPictureRtf, which gets
    // only the encoded bytes and those two numbers.
    CRasterImage image;
    image.Create(48, 32, RgbaPixel{110, 170, 230, 255});
    std::vector<unsigned char> bytes;
    for (int y = 20; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            image.SetPixel(x, y, RgbaPixel{70, 150, 60, 255});
    for (int y = 4; y < 12; ++y)
        for (int x = 34; x < 42; ++x)
            image.SetPixel(x, y, RgbaPixel{250, 210, 60, 255});
    image.Encode(imageformat::kPng, bytes);
    return bytes;
}

class RichEditNoteLookTest : public ThemedControlsTest {
protected:
    // DPI and monitors are set for the whole process, and the last round leaves 144 DPI behind.
    // GoogleTest calls this even after a failed ASSERT, so the next test starts at 96 again.
    void TearDown() override
    {
        SetDisplayMonitors({});
        SetScreenDpi(96, 96);
        ThemedControlsTest::TearDown();
    }
};
} // namespace

TEST_F(RichEditNoteLookTest, ANoteInThreeThemesAt96And144Dpi)
{
    // A COLORREF holds its bytes as 0x00BBGGRR, so 0x00C1474E is red 78, green 71, blue 193.
    const struct {
        const char* name;
        COLORREF base;
        bool dark;
    } themes[] = {{"white", 0xFFFFFF, false}, {"dark", 0, true}, {"custom", 0x00C1474E, true}}; // "Majorelle blue"
    for (const auto& theme : themes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            // Layout numbers are written for 96 DPI and scaled here: 480 becomes 720 at 144 DPI.
            // The frame thus fits inside the 900 by 700 monitor at both settings.
            auto s = [dpi](int px) { return MulDiv(px, dpi, 96); };
            SetDisplayMonitors({DisplayMonitor{RECT{0, 0, s(900), s(700)}, RECT{0, 0, s(900), s(700)}, true}});
            m_frame.MoveWindow(RECT{0, 0, s(480), s(340)});
            // A new editor for each round is created after the DPI, monitor and frame are set, so
            // nothing carries over from the round before.
            CRichEditContainer editor;
            ASSERT_TRUE(editor.Create(RECT{0, 0, s(480), s(340)}, &m_frame, 900));
            if (theme.dark)
                editor.m_richEdit.SetColors(Colors()->editText, Colors()->editBackground);
            editor.m_richEdit.SetRtf(kLookNote, FALSE);
            // The range 0 to -1 searches the whole text. The match comes back in chrgText, and its
            // cpMax lies just past the trailing space; two equal ends make a caret there, so the
            // picture replaces no text.
            FINDTEXTEXW find{CHARRANGE{0, -1}, u"A photo: ", CHARRANGE{}};
            ASSERT_GE(editor.m_richEdit.SendMessage(EM_FINDTEXTEX, FR_DOWN, reinterpret_cast<LPARAM>(&find)), 0);
            editor.m_richEdit.SendMessage(EM_SETSEL, find.chrgText.cpMax, find.chrgText.cpMax);
            const std::string picture = CRichEditContainer::BuildPictureRtf(Photo(), 48, 32, false);
            editor.m_richEdit.InsertRtf(picture.c_str(), picture.size());
            editor.m_richEdit.SetFocus();
            // The picture went in after position 33, so these offsets still hold. Focus comes
            // first because a rich edit may hide its selection while unfocused.
            editor.m_richEdit.SendMessage(EM_SETSEL, 15, 33); // "Flights are booked"
            RECT area;
            m_frame.GetWindowRect(&area);
            cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
            cairo_t* cr = cairo_create(out);
            Pump();
            PasteWindow(cr, m_frame.m_hWnd, area);
            // The editor is pasted after the frame because it lies on top of it.
            PasteWindow(cr, editor.m_richEdit.m_hWnd, area);
            cairo_destroy(cr);
            const std::string name = std::string("note-") + theme.name + "-" + std::to_string(dpi) + ".png";
            const std::string path = testsupport::LookPath("richedit/" + name);
            // Cairo does not create missing folders, so the first run needs this.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            EXPECT_EQ(cairo_surface_write_to_png(out, path.c_str()), CAIRO_STATUS_SUCCESS);
            // This literal repeats the custom entry of the table above; change both together, or
            // the custom theme will be compared with a golden.
            if (dpi == 96 && theme.base != 0x00C1474E) { // goldens: white and dark
                EXPECT_LE(testsupport::CompareWithGolden(out, name, 8), 200) << name;
            }
            cairo_surface_destroy(out);
            editor.DestroyWindow();
        }
    }
}
