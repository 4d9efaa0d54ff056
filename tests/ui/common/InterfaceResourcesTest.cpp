/*
 * Checks the interface resources at several DPIs, the fonts kept in the profile, and the colour
 * picker with its custom colours. Each test creates a TempHome first, so it outlives whatever the
 * test loads or stores after it. LoadedResources sets the DPI and runs the loaders, and the tests
 * then read its data or draw with it. DPI, options and the dialog presenter are shared state, so
 * each change is undone when its scope or test ends.
 */
#include "platform/window/ColorDialog.h"
#include "ui/common/FontSettings.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "support/CapturedAppLog.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using testsupport::CDrawingSheet;

namespace {
// Holds a screen DPI for one scope. It goes back to 96 and not to the value before it, so scopes
// with different DPIs should not be nested.
struct ScreenDpi {
    explicit ScreenDpi(int dpi) { SetScreenDpi(dpi, dpi); }
    ~ScreenDpi() { SetScreenDpi(96, 96); }
};

// A filled set of interface resources at a DPI.
struct LoadedResources {
    // Members are built in the order they are declared, so the DPI is set before data exists and
    // before the constructor body loads anything. It returns to 96 only after data is destroyed.
    ScreenDpi dpi;
    PV_DATA data;
    explicit LoadedResources(int screenDpi) : dpi(screenDpi)
    {
        // The loaders take no argument, yet their results are read from data, so a PV_DATA must
        // exist before they run.
        RegisterUiImageResources();
        LoadUiResources();
        LoadSettingsColors();
    }
};
} // namespace

TEST(InterfaceResources, IconSizesFollowTheDpiAndAnUnknownDpiWarnsAndScalesFrom32)
{
    testsupport::TempHome home;
    // The sizes are 16 x 16 and 16 x 14 scaled by DPI / 96: at 144 the 14 becomes 21, and at 110
    // the two values 18.3 and 16.04 are rounded to 18 and 16.
    const struct { int dpi; SIZE icon; SIZE second; bool warned; } cases[] = {
        {96, {16, 16}, {16, 14}, false},
        {144, {24, 24}, {24, 21}, false},
        {110, {18, 18}, {18, 16}, true},
    };
    for (const auto& c : cases) {
        // Starts before the resources load and anew for each case, so a warning found below
        // belongs to this DPI.
        testsupport::CapturedAppLog log;
        LoadedResources r(c.dpi);
        EXPECT_EQ(r.data.m_iconSize.cx, c.icon.cx) << c.dpi;
        EXPECT_EQ(r.data.m_iconSize.cy, c.icon.cy) << c.dpi;
        EXPECT_EQ(r.data.m_secondIconSize.cx, c.second.cx) << c.dpi;
        EXPECT_EQ(r.data.m_secondIconSize.cy, c.second.cy) << c.dpi;
        EXPECT_EQ(ImageList_GetImageCount(r.data.m_imageLists[0]), 6) << c.dpi;
        EXPECT_EQ(ImageList_GetImageCount(r.data.m_imageLists[2]), 10) << c.dpi;
        EXPECT_EQ(ImageList_GetImageCount(r.data.m_imageLists[3]), 4) << c.dpi;
        int cx = 0, cy = 0;
        ImageList_GetIconSize(r.data.m_imageLists[1], &cx, &cy);
        // MulDiv rounds to the nearest whole number: at 110 DPI 13 gives 14.9, so 15, and 10 gives
        // 11.5 less a little, so 11.
        EXPECT_EQ(cx, MulDiv(13, c.dpi, 96)) << c.dpi;
        EXPECT_EQ(cy, MulDiv(10, c.dpi, 96)) << c.dpi;
        EXPECT_EQ(log.Contains(" W "), c.warned) << c.dpi;
        for (HCURSOR cursor : r.data.m_cursors)
            EXPECT_TRUE(cursor) << c.dpi;
    }
}

TEST(InterfaceResources, GlyphsDrawInTheirSizeClassAndClass12DrawsNothing)
{
    testsupport::TempHome home;
    LoadedResources r(96);
    const COLORREF red = RGB(200, 0, 0);
    // The classes have gaps: 12, 14 and 19 draw nothing although smaller and larger values do, and
    // 30 still draws.
    const struct { int sizeClass; bool draws; } cases[] = {
        {8, true}, {11, true}, {12, false}, {14, false}, {15, true}, {19, false}, {20, true}, {30, true},
    };
    for (const auto& c : cases) {
        CDrawingSheet sheet(40, 30);
        DrawGlyphBySize(sheet.Dc(), 17, 5, 5, 25, c.sizeClass, 25, red); // the free state's ring
        // Counts pixels of the exact colour instead of testing one place, since a ring leaves its
        // middle empty and smoothed edges hold mixed colours.
        int coloured = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                coloured += sheet.Pixel(x, y) == red;
        EXPECT_EQ(coloured > 0, c.draws) << c.sizeClass;
    }
}

TEST(InterfaceResources, PatternBackgroundsFillByStateFrameAndSeparator)
{
    testsupport::TempHome home;
    LoadedResources r(96);
    const COLORREF item = RGB(10, 120, 30), busy = r.data.m_busyColor, oof = r.data.m_outOfOfficeColor;
    // The last three fields are the colours expected at (4, 10), (0, 0) and (9, 10) of a rectangle
    // 10 wide. Column 9 is its last one: a separator colours only that column, a frame colours the
    // corner (0, 0) as well.
    struct Case {
        BOOL frame, separator, useItem;
        int state;
        int ccst;
        COLORREF inside, edge, rightColumn;
    };
    const Case cases[] = {
        {FALSE, FALSE, FALSE, kShowTimeAsBusy, 1, busy, busy, busy},
        {FALSE, FALSE, TRUE, kShowTimeAsBusy, 1, item, item, item},
        {FALSE, FALSE, TRUE, kShowTimeAsBusy, 0, busy, busy, busy},       // item colours switched off
        {TRUE, FALSE, FALSE, kShowTimeAsBusy, 1, busy, item, item},       // the frame in the item colour
        {FALSE, TRUE, FALSE, kShowTimeAsFree, 1, 0xFFFFFF, 0xFFFFFF, item}, // the separator column
        {FALSE, FALSE, FALSE, kShowTimeAsOutOfOffice, 1, oof, oof, oof},
        {FALSE, FALSE, FALSE, 7, 1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},          // unknown values are free
    };
    for (const Case& c : cases) {
        // The fill reads this setting when it draws, so it is set before each call. With 0 the
        // item colour is ignored even if useItem is TRUE.
        r.data.m_itemColorsInStatusBars = c.ccst;
        CDrawingSheet sheet(20, 20);
        FillPatternBackground(c.frame, c.separator, c.useItem, item, RECT{0, 0, 10, 20}, sheet.Dc(), c.state);
        EXPECT_EQ(sheet.Pixel(4, 10), c.inside) << c.state << " frame " << c.frame;
        EXPECT_EQ(sheet.Pixel(0, 0), c.edge) << c.state << " frame " << c.frame;
        EXPECT_EQ(sheet.Pixel(9, 10), c.rightColumn) << c.state << " frame " << c.frame;
        EXPECT_EQ(sheet.Pixel(10, 10), RGB(255, 255, 255)) << c.state; // nothing outside the rectangle
    }
    // Tentative: the hatch of white and the item colour (or busy), from the brush origin.
    for (BOOL useItem : {FALSE, TRUE}) {
        // Must be on, or the round with useItem TRUE would show the busy colour.
        r.data.m_itemColorsInStatusBars = 1;
        CDrawingSheet sheet(20, 20);
        FillPatternBackground(FALSE, FALSE, useItem, item, RECT{0, 0, 10, 10}, sheet.Dc(), kShowTimeAsTentative);
        // Columns 0 and 5 hold the colour and column 3 is white, so a solid fill would fail.
        EXPECT_EQ(sheet.Pixel(0, 0), useItem ? item : busy);
        EXPECT_EQ(sheet.Pixel(3, 0), RGB(255, 255, 255));
        EXPECT_EQ(sheet.Pixel(5, 0), useItem ? item : busy);
    }
}

namespace {
// Gives the raw bytes of the structure, which is the form in which a font is stored in the
// profile.
std::vector<BYTE> FontBytes(const LOGFONTW& font)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&font);
    return std::vector<BYTE>(p, p + sizeof(font));
}
} // namespace

TEST(FontSettings, StoredFontsReadBackWithDefaultsLimitsAndOlderRecords)
{
    testsupport::TempHome home;
    LOGFONTW arial{};
    arial.lfHeight = 12;
    arial.lfWeight = 700;
    std::u16string_view arialName(u"Arial");
    std::copy(arialName.begin(), arialName.end(), arial.lfFaceName);
    LOGFONTW tiny = arial;
    // Below the smallest height accepted: the stored 3 is read back as 5.
    tiny.lfHeight = 3;
    LOGFONTW unterminated = arial;
    // Fills all 32 places and leaves no room for the terminator. The loader has to end the name
    // itself, so 31 letters remain.
    for (WCHAR& ch : unterminated.lfFaceName)
        ch = u'X';
    // The 60 bytes are 28 for the numeric fields, which both forms share, and 32 for the name. The
    // zeros after the 9 name bytes end it, and the single byte E9 must come back as the letter
    // U+00E9.
    std::vector<BYTE> ansi(60, 0); // LOGFONTA: the same head, a 32-byte face name
    std::memcpy(ansi.data(), &arial, 28);
    std::memcpy(ansi.data() + 28, "Caf\xe9 Sans", 9);

    const struct { const char* name; std::vector<BYTE> stored; LONG height; LONG weight; const char16_t* face; } cases[] = {
        {"missing", {}, 9, 400, u"Segoe UI"},
        {"wide record", FontBytes(arial), 12, 700, u"Arial"},
        {"height 3", FontBytes(tiny), 5, 700, u"Arial"},
        {"60-byte record", ansi, 12, 700, u"Caf\u00e9 Sans"},
        {"face without terminator", FontBytes(unterminated), 12, 700, u"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
        {"other size", std::vector<BYTE>(50, 7), 9, 400, u"Segoe UI"},
    };
    for (const auto& c : cases) {
        // A null key removes the whole section, so a case without a record does not find the one
        // stored by the case before.
        WriteProfileString(u"Edit", nullptr, nullptr);
        if (!c.stored.empty())
            WriteProfileBinary(u"Edit", u"FNT", c.stored.data(), UINT(c.stored.size()));
        LOGFONTW font;
        // Fills the structure with a pattern, so a field the loader forgets to set does not pass
        // as zero.
        std::memset(&font, 0x5A, sizeof(font));
        LoadLogFontSetting(font, u"Edit", u"FNT", 9, 400);
        EXPECT_EQ(font.lfHeight, c.height) << c.name;
        EXPECT_EQ(font.lfWeight, c.weight) << c.name;
        EXPECT_EQ(std::u16string(font.lfFaceName), std::u16string(c.face)) << c.name;
        // The stored records have quality 0, so the quality read back comes from the option and
        // not from the record.
        EXPECT_EQ(font.lfQuality, CLEARTYPE_QUALITY) << c.name;
        // Only the default font has a known character set here, since a stored record brings its
        // own.
        if (c.stored.empty()) {
            EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        }
    }
}

TEST(FontSettings, FontsAreSavedWithPointHeightsAndQualityFollowsTheOption)
{
    testsupport::TempHome home;
    ScreenDpi dpi(144);
    LOGFONTW font{};
    font.lfHeight = -24; // 12 points at 144 DPI
    ASSERT_TRUE(SaveLogFontSetting(font, u"Edit", u"FNT"));
    // The caller's font keeps its pixel height: only the stored record holds points, 24 * 72 / 144
    // = 12.
    EXPECT_EQ(font.lfHeight, -24);
    std::vector<BYTE> stored;
    ASSERT_TRUE(GetProfileBinary(u"Edit", u"FNT", stored));
    // A wide record takes 28 bytes for the numeric fields and 32 * 2 for the name.
    ASSERT_EQ(stored.size(), 92u);
    LONG height;
    // lfHeight is the first field, so the first 4 bytes of the record are enough.
    std::memcpy(&height, stored.data(), sizeof(height));
    EXPECT_EQ(height, 12);

    // Option 0 gives 5, which is ClearType, 3, 5 and 6 pass through, and 9 is brought down to 6.
    const struct { int option; BYTE quality; } cases[] = {{0, 5}, {3, 3}, {5, 5}, {6, 6}, {9, 6}};
    for (const auto& c : cases) {
        // The option holds for one round only and is put back before the next.
        ScopedCoreOptions options([&](CCoreOptions& o) { o.fontQuality = c.option; });
        LOGFONTW read;
        LoadLogFontSetting(read, u"Edit", u"FNT", 9, 400);
        EXPECT_EQ(read.lfQuality, c.quality) << c.option;
    }
}

namespace {
// Answers the colour dialog without a window: it keeps what it was asked and returns the answer
// set by the test.
class CAnsweringColorDialog : public IColorDialogPresenter {
public:
    std::vector<COLORREF> seenCustom;
    DWORD seenFlags = 0;
    BOOL answer = TRUE;
    BOOL Show(CHOOSECOLORW& request) override
    {
        // The array of 16 colours belongs to the caller, so its contents are copied and not the
        // pointer.
        seenCustom.assign(request.lpCustColors, request.lpCustColors + 16);
        seenFlags = request.Flags;
        // Like the real dialog it fills in a result only when confirmed. Changing the first custom
        // colour lets the test see whether PickColor saves the array afterwards.
        if (answer) {
            request.rgbResult = RGB(1, 2, 3);
            request.lpCustColors[0] = RGB(9, 9, 9);
        }
        return answer;
    }
};
} // namespace

TEST(PickColor, TheSystemDialogKeepsItsCustomColoursAndCancelChangesNothing)
{
    testsupport::TempHome home;
    CAnsweringColorDialog dialog;
    // The presenter is a local object, so the previous one must be put back before it goes out of
    // scope.
    IColorDialogPresenter* previous = SetColorDialogPresenter(&dialog);
    {
        ScopedCoreOptions options([](CCoreOptions& o) { o.systemColorDialog = true; });
        // Sixteen colours of 4 bytes take 64 bytes. With only 60 the stored value is ignored and
        // the dialog starts with sixteen white entries.
        std::vector<BYTE> sixty(60, 0x11);
        WriteProfileBinary(u"Common", u"CCS", sixty.data(), 60);
        COLORREF color = RGB(50, 50, 50);
        // 1 means confirmed and 0 cancelled; only the first changes the colour passed in.
        EXPECT_EQ(PickColor(color, nullptr), 1);
        EXPECT_EQ(color, RGB(1, 2, 3));
        EXPECT_EQ(dialog.seenCustom, std::vector<COLORREF>(16, 0xFFFFFF)); // a 60-byte value is no value
        EXPECT_TRUE(dialog.seenFlags & CC_FULLOPEN);
        std::vector<BYTE> stored;
        ASSERT_TRUE(GetProfileBinary(u"Common", u"CCS", stored));
        // The short value has been replaced by a full array, with the colour the dialog changed in
        // first place.
        ASSERT_EQ(stored.size(), 64u);
        COLORREF first;
        std::memcpy(&first, stored.data(), 4);
        EXPECT_EQ(first, RGB(9, 9, 9));

        dialog.answer = FALSE;
        EXPECT_EQ(PickColor(color, nullptr), 0);
        // Still the colour of the confirmed call, although the function ran again.
        EXPECT_EQ(color, RGB(1, 2, 3));
    }
    SetColorDialogPresenter(previous);
    COLORREF untouched = RGB(7, 7, 7);
    EXPECT_EQ(PickColor(untouched, nullptr), 0); // no dialog to show: cancelled
    EXPECT_EQ(untouched, RGB(7, 7, 7));
}
