// The program's colour dialog: a palette click, a drag across the custom area and down the lightness
// bar, and typed numbers each choose (the other numbers and the new sample follow); OK hands the colour
// back and Cancel leaves it; PickColor shows it while "SCD" is 0 and the system's dialog when set.
// Pictures in build/look/controls/color-dialog-*.png (white, dark, "Majorelle blue"; 96 and 144 DPI).
#include "ui/controls/ThemedControlsFixture.h"

#include "core/log/CoreOptions.h"
#include "core/windowing/ColorShades.h"
#include "platform/window/ColorDialog.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/FontSettings.h"
#include "ui/controls/CMFCColorDialog.h"

#include <filesystem>
#include <string>

using namespace themedtest;

namespace {

// Drives a live modeless colour dialog with routed pointer events and field text, then reads back
// its colour, hue, lightness, saturation and numbers. Open creates and shows the dialog over the
// fixture's frame, Screen turns dialog points into the screen points the pointer routing takes,
// and Type and Text write and read the fields by control id. PickColor is tested apart from that
// window, with substitute dialogs installed through global setters that have to be put back before
// the test ends.
class ColorDialogTest : public ThemedControlsTest {
protected:
    void Open(COLORREF color)
    {
        // Assigning the new dialog deletes the previous object, so a test that opens twice
        // destroys the first window beforehand.
        m_dialog = std::make_unique<CMFCColorDialog>(color, &m_frame);
        ASSERT_TRUE(m_dialog->Create(CMFCColorDialog::kTemplateId, &m_frame));
        m_dialog->ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override
    {
        // A test may already have destroyed the window. The frame is the dialog's parent and
        // belongs to the base fixture, so the dialog goes before the base TearDown runs.
        if (m_dialog && m_dialog->m_hWnd)
            m_dialog->DestroyWindow();
        m_dialog.reset();
        ThemedControlsTest::TearDown();
    }
    POINT Screen(POINT client) const
    {
        ::ClientToScreen(m_dialog->m_hWnd, &client);
        return client;
    }
    CString Text(int id) const
    {
        // Room for 15 characters and the terminator; zeroed, so a control that yields nothing
        // reads as an empty string.
        char16_t buffer[16] = {};
        ::GetWindowTextW(::GetDlgItem(m_dialog->m_hWnd, id), buffer, 16);
        return CString(buffer);
    }
    void Type(int id, const char16_t* text)
    {
        ::SetWindowTextW(::GetDlgItem(m_dialog->m_hWnd, id), text);
        // The text is replaced in one step, not key by key, so "12" does not pass through "1" on
        // its way.
        Pump();
    }

    std::unique_ptr<CMFCColorDialog> m_dialog;
};

// Answers the system's dialog with a fixed colour, counting its requests.
class SystemDialog : public IColorDialogPresenter {
public:
    BOOL Show(CHOOSECOLORW& request) override
    {
        ++shown;
        // Differs from the RGB(9, 8, 7) of the program's dialog below, so the colour that comes
        // back tells which dialog answered.
        request.rgbResult = RGB(1, 2, 3);
        return TRUE;
    }
    int shown = 0;
};

} // namespace

TEST_F(ColorDialogTest, APaletteClickTheCustomAreaAndTheLightnessBarChoose)
{
    Open(RGB(200, 30, 30));
    EXPECT_EQ(Text(CMFCColorDialog::kRed), CString(u"200"));
    EXPECT_EQ(Text(CMFCColorDialog::kBlue), CString(u"30"));

    // The palette's grey row: the last cell is black.
    const int black = CMFCColorDialog::kPaletteColumns * CMFCColorDialog::kPaletteRows - 1;
    const RECT cell = m_dialog->PaletteCellRect(black);
    ClickAt(Screen(POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}));
    EXPECT_EQ(m_dialog->GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(Text(CMFCColorDialog::kGreen), CString(u"0"));
    EXPECT_EQ(Text(CMFCColorDialog::kLightness), CString(u"0"));

    // A drag across the custom area ends on its hue and saturation; black gives way to the middle lightness.
    const POINT from = m_dialog->SpectrumPoint(10, 60), to = m_dialog->SpectrumPoint(160, 240);
    // The halfway move between press and release makes this a tracked drag and not two unrelated
    // points.
    RoutePointer(PointerEvent::Move, Screen(from));
    RoutePointer(PointerEvent::Press, Screen(from));
    RoutePointer(PointerEvent::Move, Screen(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}));
    RoutePointer(PointerEvent::Move, Screen(to));
    RoutePointer(PointerEvent::Release, Screen(to));
    // The hue is read from whole pixels and may land up to 2 off; saturation 240 is the end of its
    // scale and must be exact.
    EXPECT_NEAR(m_dialog->GetHue(), 160, 2);
    EXPECT_EQ(m_dialog->GetSaturation(), 240);
    EXPECT_EQ(m_dialog->GetLightness(), 120);
    // HlsToRgb takes lightness before saturation, so 120 precedes 240. The hue is the one read
    // back, since it need not be exactly 160.
    EXPECT_EQ(m_dialog->GetColor(), HlsToRgb(m_dialog->GetHue(), 120, 240));

    // The lightness bar keeps the hue and saturation.
    RECT bar{};
    ::GetWindowRect(::GetDlgItem(m_dialog->m_hWnd, CMFCColorDialog::kLightnessBar), &bar);
    const WORD hue = m_dialog->GetHue();
    // The x comes from the bar's own screen rectangle; the y is a dialog coordinate, and the 0
    // beside it serves only the conversion.
    ClickAt(POINT{(bar.left + bar.right) / 2, Screen(POINT{0, m_dialog->LightnessBarY(200)}).y});
    EXPECT_NEAR(m_dialog->GetLightness(), 200, 3);
    EXPECT_EQ(m_dialog->GetHue(), hue);
}

TEST_F(ColorDialogTest, TypedNumbersChooseAndTheOthersFollow)
{
    Open(RGB(255, 255, 255));
    Type(CMFCColorDialog::kRed, u"12");
    // Red 12 has already given RGB(12, 255, 255); the empty green field must leave 255 in place
    // and not count as 0.
    Type(CMFCColorDialog::kGreen, u"");
    EXPECT_EQ(m_dialog->GetColor(), RGB(12, 255, 255)) << "an emptied field chooses nothing yet";
    Type(CMFCColorDialog::kGreen, u"99");
    EXPECT_EQ(m_dialog->GetColor(), RGB(12, 99, 255));
    WORD h = 0, l = 0, s = 0;
    // The expected lightness comes from the shared conversion, so the field has to agree with it
    // and no number is fixed here.
    RgbToHls(RGB(12, 99, 255), h, l, s);
    CString lightness;
    lightness.Format(u"%d", l);
    EXPECT_EQ(Text(CMFCColorDialog::kLightness), lightness);
    Type(CMFCColorDialog::kRed, u"999");
    EXPECT_EQ(GetRValue(m_dialog->GetColor()), 255) << "beyond the range: its end";
    // Each number takes effect alone, starting from RGB(255, 99, 255); only with the last do hue
    // 0, saturation 240 and lightness 120 make pure red.
    Type(CMFCColorDialog::kHue, u"0");
    Type(CMFCColorDialog::kSaturation, u"240");
    Type(CMFCColorDialog::kLightness, u"120");
    EXPECT_EQ(m_dialog->GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(Text(CMFCColorDialog::kGreen), CString(u"0"));
}

TEST_F(ColorDialogTest, PickColorShowsTheProgramsDialogUnlessTheSystemsIsAsked)
{
    SystemDialog system;
    IColorDialogPresenter* previous = SetColorDialogPresenter(&system);
    // Static, because the lambda below captures nothing and could not reach an ordinary local; set
    // to 0 again for repeated runs in one process.
    static int programShown = 0;
    programShown = 0;
    ProgramColorDialog before = SetProgramColorDialog([](COLORREF& color, HWND) {
        ++programShown;
        color = RGB(9, 8, 7);
        return 1;
    });
    COLORREF color = RGB(50, 50, 50);
    ChangeCoreOptions([](CCoreOptions& o) { o.systemColorDialog = false; });
    EXPECT_EQ(PickColor(color, nullptr), 1);
    EXPECT_EQ(color, RGB(9, 8, 7));
    ChangeCoreOptions([](CCoreOptions& o) { o.systemColorDialog = true; });
    EXPECT_EQ(PickColor(color, nullptr), 1);
    EXPECT_EQ(color, RGB(1, 2, 3));
    EXPECT_EQ(programShown, 1);
    EXPECT_EQ(system.shown, 1);
    // A failed EXPECT does not leave the test, so these lines still run; the presenter is a local
    // and must not stay installed after it.
    ChangeCoreOptions([](CCoreOptions& o) { o.systemColorDialog = false; });
    SetProgramColorDialog(before);
    SetColorDialogPresenter(previous);
}

TEST_F(ColorDialogTest, PicturesOfEveryTheme)
{
    const struct {
        const char* name;
        // A COLORREF holds blue, green and red from high to low: 0x00C1474E is red 78, green 71,
        // blue 193.
        COLORREF base;
    } themes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", 0x00C1474E}};
    for (const auto& theme : themes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            Open(RGB(63, 81, 181));
            m_dialog->SetColor(RGB(0, 150, 136));
            const std::string path = testsupport::LookPath("controls/color-dialog-" + std::string(theme.name) + "-" +
                                                           std::to_string(dpi) + ".png");
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            EXPECT_TRUE(testsupport::RenderWindowToPng(m_dialog->m_hWnd, path));
            // The next Open replaces the object, so its window is closed first, before the DPI
            // changes.
            m_dialog->DestroyWindow();
        }
    }
    SetScreenDpi(96, 96);
    ApplyTheme(0xFFFFFF);
}
