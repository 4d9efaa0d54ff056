// InterfaceResources: the interface resources the windows share (PV_DATA): the colours of the
// show-time-as states from the settings, the tentative state's hatch brush, four image lists, three
// monochrome glyph strips and seven cursors, all scaled to the screen's DPI; and the drawing done
// with them (glyphs by size, legend samples, the show-time-as bars of items).
// One PV_DATA exists in the program (the module globals hold it); it is made empty, filled by
// LoadUiResources and LoadSettingsColors at start-up, and the latter runs again when the colour
// settings change. The drawing functions use the instance made last (the program's; a test's own).
#pragma once

#include "draw/CGdiObject.h"
#include "draw/ImageLists.h"
#include "platform/window/Icons.h"
#include "ui/common/LibraryExport.h"

// Show-time-as values.
constexpr int kShowTimeAsFree = 1;
constexpr int kShowTimeAsTentative = 2;
constexpr int kShowTimeAsBusy = 3;
constexpr int kShowTimeAsOutOfOffice = 4;

// Picture ids of the resources (src/ui/common/resources/images/CATALOG.md says what each shows).
constexpr UINT kCursorIds[7] = {155, 156, 160, 162, 161, 174, 149};
constexpr UINT kItemIconIds[6] = {410, 412, 411, 413, 414, 415};
constexpr UINT kSmallMarksBitmap = 163;   // two images of 13 x 10, mask 0xFF00FF
constexpr UINT kItemGlyphsBitmap = 220;   // ten images of 16 x 14, 32-bit
constexpr UINT kLegendBitmap = 5222;      // four images of 14 x 14, mask 0xFF00FF
constexpr UINT kTentativePattern = 5225;  // 5 x 5: white and silver
constexpr UINT kGlyphStripIds[3] = {5209, 5210, 5211};
constexpr SIZE kGlyphCells[3] = {{14, 11}, {18, 15}, {25, 20}};
constexpr int kGlyphCount = 18;

class QRVN_UICOMMON_EXPORT PV_DATA {
public:
    PV_DATA();
    virtual ~PV_DATA();
    PV_DATA(const PV_DATA&) = delete;
    PV_DATA& operator=(const PV_DATA&) = delete;

    int m_highContrast = 0;
    int m_itemColorsInStatusBars = 1;   // "Common"/CCST
    int m_smallGap = 0;                 // 5 pixels at the horizontal DPI
    COLORREF m_freeColor = 0;           // CCF
    COLORREF m_tentativeColor = 0;      // CCT
    COLORREF m_busyColor = 0;           // CCB
    COLORREF m_outOfOfficeColor = 0;    // CCO
    CBrush m_tentativeBrush;
    HCURSOR m_cursors[7] = {};
    SIZE m_iconSize{0, 0};
    SIZE m_secondIconSize{0, 0};
    HIMAGELIST m_imageLists[4] = {};
    CBitmap m_glyphStrips[3];
    int m_dpiX = 96; // the screen's DPI as read once
    int m_dpiY = 96;
};

// The instance in use (the one made last that still exists), or null.
QRVN_UICOMMON_EXPORT PV_DATA* GetUiResources();

// Fills the high-contrast flag, CCST, the cursors, icon sizes, image lists 1 to 3 and the glyph strips.
QRVN_UICOMMON_EXPORT void LoadUiResources();
// Reads the colours from the profile and rebuilds the tentative brush and the legend image list.
QRVN_UICOMMON_EXPORT void LoadSettingsColors();

// Draws one glyph of the strip of the size class (11, 15, 20; 10 or less the smallest, above 20 the
// largest; 12 to 19 other than 15 nothing) in the colour, the size class as its height.
QRVN_UICOMMON_EXPORT void DrawGlyphBySize(HDC dc, int glyph, int x, int y, int width, int sizeClass, int clipWidth, COLORREF color);
// A legend box: a 1-pixel frame in the frame colour around the state's fill.
QRVN_UICOMMON_EXPORT void DrawShowTimeAsSample(HDC dc, int showTimeAs, int x, int y, int width, int height, COLORREF frameColor);
// The show-time-as bar of an item.
QRVN_UICOMMON_EXPORT void FillPatternBackground(BOOL drawFrame, BOOL separator, BOOL useItemColor, COLORREF itemColor, const RECT& rect,
                           HDC dc, int showTimeAs);
// A pattern brush of the 5 x 5 tentative pattern, white and silver mapped to the two colours (the
// caller owns it).
QRVN_UICOMMON_EXPORT HBRUSH CreateTentativePatternBrush(COLORREF white, COLORREF silver);
// A monochrome bitmap of a picture resource: dark pixels 0 (the glyph), light ones 1.
QRVN_UICOMMON_EXPORT HBITMAP LoadMonochromeBitmap(UINT id);
