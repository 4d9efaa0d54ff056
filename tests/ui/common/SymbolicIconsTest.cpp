// The desktop's symbolic icons: found by name in the installed theme, rendered at the device size in
// one colour, kept per name, size and colour; a missing or broken icon gives its code and no picture.
#include "draw/Gdi.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/CCommandIcons.h"
#include "ui/common/CSymbolicIcons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

using testsupport::CDrawingSheet;

namespace {

struct Coverage {
    int covered = 0;      // pixels the icon touches at all
    int otherColour = 0;  // pixels that are neither the background nor a blend towards the colour
};

// How a drawing of the colour on white covers the sheet: a pixel is a blend of white and the colour
// when every channel lies between the two.
Coverage Measure(const CDrawingSheet& sheet, int width, int height, COLORREF color)
{
    Coverage result;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF p = sheet.Pixel(x, y);
            if (p == RGB(255, 255, 255))
                continue;
            ++result.covered;
            for (int shift : {0, 8, 16}) {
                const int value = int((p >> shift) & 0xFF), target = int((color >> shift) & 0xFF);
                if (value < target - 2)
                    ++result.otherColour;
            }
        }
    return result;
}

class SymbolicIconsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CSymbolicIcons::Instance().UseCoverageFile({});
        CSymbolicIcons::Instance().SetSearchFolders({});
    }
};

// The icon drawn in a colour on a white sheet of its side.
std::vector<COLORREF> Drawn(const char16_t* name, int side)
{
    CDrawingSheet sheet(side, side);
    EXPECT_EQ(CSymbolicIcons::Instance().Draw(sheet.Dc(), name, RECT{0, 0, side, side}, side, RGB(0x12, 0x34, 0xAB)),
              S_OK);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels.push_back(sheet.Pixel(x, y));
    return pixels;
}

} // namespace

TEST_F(SymbolicIconsTest, AKnownIconRendersAtTheDeviceSizeOf96And144Dpi)
{
    // 16 pixels at 96 DPI, 24 at 144: the icon fills its square at both and only in its colour.
    for (const auto& [dpi, side] : {std::pair{96, 16}, std::pair{144, 24}}) {
        CDrawingSheet sheet(side, side, dpi);
        const COLORREF color = RGB(0x12, 0x34, 0xAB);
        ASSERT_EQ(CSymbolicIcons::Instance().Draw(sheet.Dc(), u"edit-copy", RECT{0, 0, side, side}, side, color), S_OK)
            << dpi;
        const Coverage coverage = Measure(sheet, side, side, color);
        EXPECT_GT(coverage.covered, side * side / 5) << dpi;
        EXPECT_EQ(coverage.otherColour, 0) << dpi;
        // Somewhere the icon is solid: its own colour exactly.
        bool solid = false;
        for (int y = 0; y < side && !solid; ++y)
            for (int x = 0; x < side && !solid; ++x)
                solid = sheet.Pixel(x, y) == color;
        EXPECT_TRUE(solid) << dpi;
        sheet.WritePng(testsupport::LookPath("common/symbolic-edit-copy-" + std::to_string(dpi) + ".png"));
    }
}

TEST_F(SymbolicIconsTest, EachColourAndSizeIsKeptOnceAndTheColourFollowsTheCaller)
{
    CSymbolicIcons& icons = CSymbolicIcons::Instance();
    HICON dark = nullptr, darkAgain = nullptr, light = nullptr, large = nullptr;
    ASSERT_EQ(icons.GetIcon(u"go-previous", 16, RGB(0x12, 0x12, 0x12), &dark), S_OK);
    ASSERT_EQ(icons.GetIcon(u"go-previous", 16, RGB(0x12, 0x12, 0x12), &darkAgain), S_OK);
    ASSERT_EQ(icons.GetIcon(u"go-previous", 16, RGB(0xF0, 0xF0, 0xF0), &light), S_OK);
    ASSERT_EQ(icons.GetIcon(u"go-previous", 32, RGB(0x12, 0x12, 0x12), &large), S_OK);
    EXPECT_EQ(dark, darkAgain);
    EXPECT_NE(dark, light);
    EXPECT_NE(dark, large);
    SIZE size{};
    ASSERT_TRUE(GetIconSize(large, &size));
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 32);
    // A dark theme's light text colour paints the same shape in that colour.
    CDrawingSheet sheet(16, 16);
    const RECT all{0, 0, 16, 16};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(sheet.Dc(), &all, black);
    DeleteObject(black);
    ASSERT_EQ(icons.Draw(sheet.Dc(), u"go-previous", RECT{0, 0, 16, 16}, 16, RGB(0xF0, 0xF0, 0xF0)), S_OK);
    int lit = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            lit += sheet.Pixel(x, y) == RGB(0xF0, 0xF0, 0xF0);
    EXPECT_GT(lit, 10);
}

TEST_F(SymbolicIconsTest, RightToLeftPrefersTheMirroredForm)
{
    const std::string plain = CSymbolicIcons::Instance().FindIconFile(u"go-previous");
    const std::string mirrored = CSymbolicIcons::Instance().FindIconFile(u"go-previous", true);
    EXPECT_NE(plain.find("go-previous-symbolic.svg"), std::string::npos) << plain;
    EXPECT_NE(mirrored.find("rtl"), std::string::npos) << mirrored;
    // A name without a mirrored form keeps its own.
    EXPECT_EQ(CSymbolicIcons::Instance().FindIconFile(u"edit-copy", true),
              CSymbolicIcons::Instance().FindIconFile(u"edit-copy"));
}

TEST_F(SymbolicIconsTest, MissingInvalidAndBrokenNamesGiveTheirCodeAndDrawNothing)
{
    testsupport::TempDir folder;
    const std::filesystem::path actions = std::filesystem::path(folder.Path()) / "Adwaita" / "scalable" / "actions";
    std::filesystem::create_directories(actions);
    std::ofstream(actions / "broken-symbolic.svg") << "<svg this is not";
    CSymbolicIcons& icons = CSymbolicIcons::Instance();
    icons.SetSearchFolders({folder.Path()});

    struct Case {
        const char16_t* name;
        int side;
        HRESULT expected;
    };
    const Case cases[] = {
        {u"no-such-icon-anywhere", 16, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {u"edit-copy", 16, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)}, // not in this folder set
        {u"broken", 16, HRESULT_FROM_WIN32(ERROR_INVALID_DATA)},
        {u"", 16, E_INVALIDARG},
        {nullptr, 16, E_INVALIDARG},
        {u"../../../etc/passwd", 16, E_INVALIDARG},
        {u"actions/edit-copy", 16, E_INVALIDARG},
        {u".hidden", 16, E_INVALIDARG},
        {u"broken", 0, E_INVALIDARG},
        {u"broken", CSymbolicIcons::kMaxSide + 1, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        HICON icon = reinterpret_cast<HICON>(1);
        EXPECT_EQ(icons.GetIcon(c.name, c.side, 0, &icon), c.expected) << (c.name ? CStringA(c.name).GetString() : "null");
        EXPECT_EQ(icon, nullptr);
        CDrawingSheet sheet(16, 16);
        EXPECT_EQ(icons.Draw(sheet.Dc(), c.name, RECT{0, 0, 16, 16}, c.side, 0), c.expected);
        EXPECT_EQ(Measure(sheet, 16, 16, 0).covered, 0);
    }
    EXPECT_EQ(icons.GetIcon(u"broken", 16, 0, nullptr), E_INVALIDARG);

    // The default folders come back and with them the theme.
    icons.SetSearchFolders({});
    HICON icon = nullptr;
    EXPECT_EQ(icons.GetIcon(u"edit-copy", 16, 0, &icon), S_OK);
}

TEST_F(SymbolicIconsTest, CommandsDrawTheirNamedIconOrTheProgramsArt)
{
    static const CommandIcon kTable[] = {{61001, u"edit-cut"}, {61002, u"no-such-icon-anywhere"}};
    CCommandIcons::Register(kTable);
    ASSERT_NE(CCommandIcons::Find(61001), nullptr);
    EXPECT_EQ(CCommandIcons::Find(61003), nullptr);
    CDrawingSheet sheet(24, 24, 144);
    EXPECT_EQ(CCommandIcons::Draw(sheet.Dc(), 61001, RECT{0, 0, 24, 24}, 24, RGB(0, 0, 0x80)), S_OK);
    EXPECT_GT(Measure(sheet, 24, 24, RGB(0, 0, 0x80)).covered, 24);
    CDrawingSheet empty(16, 16);
    EXPECT_EQ(CCommandIcons::Draw(empty.Dc(), 61002, RECT{0, 0, 16, 16}, 16, 0),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(CCommandIcons::Draw(empty.Dc(), 61003, RECT{0, 0, 16, 16}, 16, 0), S_FALSE);
    EXPECT_EQ(Measure(empty, 16, 16, 0).covered, 0);
}

TEST_F(SymbolicIconsTest, AFileIsRenderedOncePerSizeAndAPreparedIconOnlyTakesItsColour)
{
    CSymbolicIcons& icons = CSymbolicIcons::Instance();
    icons.SetSearchFolders({}); // an empty cache
    ASSERT_EQ(icons.Prepare(u"edit-paste", 24), S_OK);
    EXPECT_EQ(icons.GetRenderedCount(), 1u);
    EXPECT_EQ(icons.GetCachedCount(), 0u);
    // Every colour at the prepared side takes the prepared coverage; another side renders once more.
    HICON dark = nullptr, light = nullptr, small = nullptr;
    ASSERT_EQ(icons.GetIcon(u"edit-paste", 24, RGB(0x20, 0x20, 0x20), &dark), S_OK);
    ASSERT_EQ(icons.GetIcon(u"edit-paste", 24, RGB(0xF0, 0x80, 0x10), &light), S_OK);
    EXPECT_EQ(icons.GetRenderedCount(), 1u);
    ASSERT_EQ(icons.GetIcon(u"edit-paste", 16, RGB(0x20, 0x20, 0x20), &small), S_OK);
    EXPECT_EQ(icons.GetRenderedCount(), 2u);
    // A prepared icon draws exactly as one that was not: the same pixels on the same sheet.
    CDrawingSheet prepared(24, 24), plain(24, 24);
    ASSERT_EQ(icons.Draw(prepared.Dc(), u"edit-paste", RECT{0, 0, 24, 24}, 24, RGB(0x12, 0x34, 0xAB)), S_OK);
    icons.SetSearchFolders({});
    ASSERT_EQ(icons.Draw(plain.Dc(), u"edit-paste", RECT{0, 0, 24, 24}, 24, RGB(0x12, 0x34, 0xAB)), S_OK);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(prepared.Pixel(x, y), plain.Pixel(x, y)) << x << "," << y;
    // What GetIcon refuses, Prepare refuses alike.
    EXPECT_EQ(icons.Prepare(u"no-such-icon-anywhere", 16), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(icons.Prepare(u"../edit-paste", 16), E_INVALIDARG);
    EXPECT_EQ(icons.Prepare(u"edit-paste", 0), E_INVALIDARG);
}

// What one run rendered, the next takes from the coverage file: the same pixels, no file rendered (a
// new process is a cleared cache). An icon file changed since, a damaged coverage file or none at all
// is rendered again.
TEST_F(SymbolicIconsTest, TheCoverageFileServesTheNextRunUntilAnIconFileChanges)
{
    testsupport::TempDir dir;
    const std::filesystem::path actions = std::filesystem::path(dir.Path()) / "Adwaita" / "scalable" / "actions";
    std::filesystem::create_directories(actions);
    const auto writeIcon = [&](const char* rect) {
        std::ofstream(actions / "box-symbolic.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><path d='" << rect << "'/></svg>";
    };
    writeIcon("M2 2h12v12H2z");
    CSymbolicIcons& icons = CSymbolicIcons::Instance();
    const std::string file = dir.File("cache/quorvane/icon-coverage.bin");
    const auto newRun = [&] {
        icons.SetSearchFolders({dir.Path()});
        icons.UseCoverageFile(file);
    };
    newRun();
    EXPECT_EQ(icons.SaveCoverageFile(), S_OK); // nothing rendered: nothing written
    EXPECT_FALSE(std::filesystem::exists(file));
    const std::vector<COLORREF> box = Drawn(u"box", 24), small = Drawn(u"box", 16);
    EXPECT_EQ(icons.GetRenderedCount(), 2u);
    ASSERT_EQ(icons.SaveCoverageFile(), S_OK);
    ASSERT_TRUE(std::filesystem::exists(file));

    newRun();
    EXPECT_EQ(Drawn(u"box", 24), box);
    EXPECT_EQ(Drawn(u"box", 16), small);
    EXPECT_EQ(icons.GetRenderedCount(), 0u);

    // The file changes (another size, a newer time): its coverage is rendered anew and kept.
    writeIcon("M6 6h4v4H6z");
    newRun();
    const std::vector<COLORREF> smaller = Drawn(u"box", 24);
    EXPECT_NE(smaller, box);
    EXPECT_EQ(icons.GetRenderedCount(), 1u);
    ASSERT_EQ(icons.SaveCoverageFile(), S_OK);
    newRun();
    EXPECT_EQ(Drawn(u"box", 24), smaller);
    EXPECT_EQ(icons.GetRenderedCount(), 0u);

    // A coverage file cut short or overwritten serves nothing and draws the same.
    const std::string whole = testsupport::ReadFileBytes(file);
    for (const std::string& damaged : {whole.substr(0, whole.size() - 7), std::string("QRVNICOV garbage"),
                                       whole.substr(0, 8) + std::string(whole.size() - 8, '\xff')}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        newRun();
        EXPECT_EQ(Drawn(u"box", 24), smaller);
        EXPECT_EQ(icons.GetRenderedCount(), 1u);
    }
}

TEST_F(SymbolicIconsTest, TheOverdueIconsFaintClipboardIsDrawnSolidAndOtherIconsKeepTheirOpacities)
{
    // The theme draws the past-due clipboard at 35%: in one colour alone it would look disabled.
    const struct {
        const char* svg;
        bool solid;
    } cases[] = {{"task-past-due-symbolic.svg", true}, {"faint-symbolic.svg", false}};
    testsupport::TempDir root;
    const std::filesystem::path folder = std::filesystem::path(root.Path()) / "Adwaita" / "scalable" / "status";
    std::filesystem::create_directories(folder);
    for (const auto& c : cases) {
        std::ofstream(folder / c.svg) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                                         "<rect width=\"16\" height=\"16\" fill=\"#000\" fill-opacity=\"0.35\"/></svg>";
    }
    CSymbolicIcons::Instance().SetSearchFolders({root.Path()});
    for (const auto& c : cases) {
        CDrawingSheet sheet(16, 16, 96);
        const std::u16string name = c.solid ? u"task-past-due" : u"faint";
        ASSERT_EQ(CSymbolicIcons::Instance().Draw(sheet.Dc(), name.c_str(), RECT{0, 0, 16, 16}, 16, RGB(0, 0, 0)), S_OK) << c.svg;
        const int red = GetRValue(sheet.Pixel(8, 8));
        if (c.solid)
            EXPECT_LT(red, 20) << c.svg;
        else
            EXPECT_GT(red, 140) << c.svg;
    }
}
