// A sheet of the interface resources for the developer to look at (build/look): every glyph in the
// three size classes, the legend samples, the show-time-as bars and the image lists, at 96 and 144
// DPI. The test checks only that the pictures were written; the look is judged by eye.
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"

#include <gtest/gtest.h>

#include <string>

TEST(InterfaceResourcesLook, GlyphsSamplesBarsAndImageLists)
{
    testsupport::TempHome home;
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        PV_DATA data;
        RegisterUiImageResources();
        LoadUiResources();
        LoadSettingsColors();
        auto S = [dpi](int v) { return MulDiv(v, dpi, 96); };
        testsupport::CDrawingSheet sheet(S(640), S(260), dpi);
        HDC dc = sheet.Dc();
        HFONT font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        auto label = [&](int x, int y, const char16_t* text) { TextOutW(dc, x, y, text, int(std::u16string(text).size())); };

        // The glyph strips: size classes 11, 15 and 20, in the text colour and an accent.
        const struct { int sizeClass; int cell; } strips[] = {{11, 14}, {15, 18}, {20, 25}};
        int y = S(10);
        for (const auto& s : strips) {
            label(S(10), y, (u"class " + std::u16string(s.sizeClass == 11 ? u"11" : s.sizeClass == 15 ? u"15" : u"20")).c_str());
            for (int g = 0; g < kGlyphCount; ++g)
                DrawGlyphBySize(dc, g, S(70) + g * (s.cell + 4), y, s.cell, s.sizeClass, s.cell,
                                g % 2 ? RGB(0x20, 0x20, 0x20) : RGB(0x2B, 0x6C, 0xD4));
            y += s.cell + S(10);
        }
        // Legend samples of the four states.
        label(S(10), y, u"samples");
        for (int state = 1; state <= 4; ++state)
            DrawShowTimeAsSample(dc, state, S(70) + (state - 1) * S(30), y, S(20), S(14), RGB(0x80, 0x80, 0x80));
        y += S(26);
        // Show-time-as bars: plain, framed, with the item's colour, with a separator.
        label(S(10), y, u"bars");
        const COLORREF item = RGB(0x2E, 0x9E, 0x4F);
        int x = S(70);
        for (int state = 1; state <= 4; ++state)
            for (int variant = 0; variant < 3; ++variant) {
                RECT bar{x, y, x + S(8), y + S(44)};
                FillPatternBackground(variant == 1, variant == 2, variant == 2, item, bar, dc, state);
                x += S(14);
            }
        y += S(56);
        // The image lists: item icons, small marks, item marks and the legend.
        label(S(10), y, u"lists");
        x = S(70);
        for (int list = 0; list < 4; ++list) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(data.m_imageLists[list], &cx, &cy);
            for (int i = 0; i < ImageList_GetImageCount(data.m_imageLists[list]); ++i) {
                ImageList_Draw(data.m_imageLists[list], i, dc, x, y, ILD_TRANSPARENT);
                x += cx + S(4);
            }
            x += S(12);
        }
        EXPECT_TRUE(sheet.WritePng(testsupport::LookPath("interface-resources-" + std::to_string(dpi) + ".png")));
        DeleteObject(font);
    }
    SetScreenDpi(96, 96);
}
