/*
 * Fills the current PV_DATA with cursors, image lists, glyph strips, colours and the tentative
 * brush, and draws glyphs and show-time-as fills from them. LoadUiResources has to run before
 * LoadSettingsColors, which uses the DPI stored by it. The loading and drawing functions find
 * their object through GetUiResources and do nothing when none exists. All of this shares one
 * unlocked list of instances, so it belongs to the UI thread.
 */
#include "ui/common/InterfaceResources.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/common/ImageListHelpers.h"

#include <algorithm>
#include <vector>

namespace {
// Living objects in order of creation; the last one is current, and when it is destroyed the one
// before it becomes current again.
std::vector<PV_DATA*>& Instances()
{
    static std::vector<PV_DATA*> instances; // UI thread only
    return instances;
}

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kSilver = 0xC0C0C0;
constexpr COLORREF kMaskColor = 0xFF00FF;
constexpr COLORREF kLegendBusy = 0xFF0000;        // pure blue in the picture
constexpr COLORREF kLegendOutOfOffice = 0x800080; // purple in the picture

COLORREF ColorOf(const RgbaPixel& p) { return RGB(p.r, p.g, p.b); }
RgbaPixel PixelOf(COLORREF c) { return RgbaPixel{GetRValue(c), GetGValue(c), GetBValue(c), 255}; }

// The picture of a bitmap resource with its colours replaced; false when it cannot be loaded.
bool LoadMapped(UINT id, const std::vector<std::pair<COLORREF, COLORREF>>& map, CRasterImage& image)
{
    if (!LoadImageResource(id, image))
        return false;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            // The comparison ignores alpha and uses the colour as loaded. Stopping at the first
            // match means a replaced pixel is not mapped again, so a map may even swap two
            // colours.
            COLORREF c = ColorOf(image.GetPixel(x, y));
            for (const auto& [from, to] : map)
                if (c == from) {
                    image.SetPixel(x, y, PixelOf(to));
                    break;
                }
        }
    return true;
}

// Clearing the caller's handle allows repeated calls and leaves an empty slot if the reload that
// follows fails.
void DestroyList(HIMAGELIST& list)
{
    if (list)
        ImageList_Destroy(list);
    list = nullptr;
}

void BuildLegend(PV_DATA& d)
{
    DestroyList(d.m_imageLists[3]);
    CRasterImage picture;
    if (!LoadMapped(kLegendBitmap, {{kLegendBusy, d.m_busyColor}, {kLegendOutOfOffice, d.m_outOfOfficeColor}},
                    picture))
        return;
    d.m_imageLists[3] = ImageList_Create(14, 14, ILC_COLOR24 | ILC_MASK, 4, 0);
    HBITMAP bitmap = CreateBitmapFromImage(picture);
    // The list copies the pixels, cutting the picture into cells 14 wide and making the mask
    // colour transparent, so the bitmap can be deleted right after.
    ImageList_AddMasked(d.m_imageLists[3], bitmap, kMaskColor);
    DeleteObject(bitmap);
}
} // namespace

PV_DATA::PV_DATA()
{
    // The new object becomes current at once, before anything is loaded into it.
    Instances().push_back(this);
}

PV_DATA::~PV_DATA()
{
    for (HIMAGELIST& list : m_imageLists)
        DestroyList(list);
    // The cursors were loaded with IMAGE_ICON, hence DestroyIcon.
    for (HCURSOR& cursor : m_cursors)
        if (cursor)
            DestroyIcon(cursor);
    auto& all = Instances();
    // Removal by value allows objects to be destroyed in any order.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

PV_DATA* GetUiResources()
{
    return Instances().empty() ? nullptr : Instances().back();
}

HBITMAP LoadMonochromeBitmap(UINT id)
{
    CRasterImage picture;
    if (!LoadImageResource(id, picture))
        return nullptr;
    int width = picture.GetWidth(), height = picture.GetHeight();
    // CreateBitmap expects rows padded to 16 bits: a width of 16 takes 2 bytes and a width of 17
    // takes 4.
    int stride = ((width + 15) / 16) * 2;
    std::vector<BYTE> bits(size_t(stride) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            RgbaPixel p = picture.GetPixel(x, y);
            // Mostly transparent pixels count as light, as do those whose channels average at
            // least 128. Light gives a 1 bit and dark stays 0, the glyph pixels DrawMaskedGlyph
            // looks for.
            bool light = p.a < 128 || (p.r + p.g + p.b) >= 3 * 128;
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
            if (light)
                bits[size_t(y) * size_t(stride) + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
        }
    return CreateBitmap(width, height, 1, 1, bits.data());
}

HBRUSH CreateTentativePatternBrush(COLORREF white, COLORREF silver)
{
    CRasterImage picture;
    if (!LoadMapped(kTentativePattern, {{kWhite, white}, {kSilver, silver}}, picture))
        return nullptr;
    HBITMAP bitmap = CreateBitmapFromImage(picture);
    // The brush keeps its own copy of the pattern, so the bitmap can go; the caller deletes the
    // brush.
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    return brush;
}

void LoadUiResources()
{
    PV_DATA* d = GetUiResources();
    if (!d)
        return;
    // The DPI comes first because the sizes below are derived from it.
    d->m_dpiX = GetScreenDpiX();
    d->m_dpiY = GetScreenDpiY();
    d->m_highContrast = 0; // the platform has no query for the high-contrast mode yet
    d->m_itemColorsInStatusBars = int(GetProfileInt(u"Common", u"CCST", 1));
    // Cursors already loaded are kept, so a repeated call leaves them at the size they were loaded
    // with.
    for (int i = 0; i < 7; ++i)
        if (!d->m_cursors[i])
            d->m_cursors[i] = static_cast<HCURSOR>(LoadImageW(nullptr, MAKEINTRESOURCEW(kCursorIds[i]), IMAGE_ICON,
                                                              MulDiv(32, d->m_dpiY, 96), MulDiv(32, d->m_dpiY, 96), 0));
    int s = MulDiv(16, d->m_dpiY, 96);
    d->m_iconSize = SIZE{s, s};
    int source = s;
    // At these five DPI values s is 16, 20, 24, 28 or 32, and the icon is requested at exactly
    // that size. At any other, such as 216 with s = 36, the 32-pixel icon is loaded and scaled.
    if (d->m_dpiY != 96 && d->m_dpiY != 120 && d->m_dpiY != 144 && d->m_dpiY != 168 && d->m_dpiY != 192) {
        CString text;
        text.Format(u"Icons: no icon size for %d DPI; scaling from 32 pixels", d->m_dpiY);
        GetAppLog()->WriteLine(text, 2, __FILE__, __LINE__);
        source = 32;
    }
    DestroyList(d->m_imageLists[0]);
    d->m_imageLists[0] = ImageList_Create(s, s, ILC_COLOR32, 6, 0);
    for (UINT id : kItemIconIds) {
        HICON icon = LoadIconScaled(id, source, source, s, s);
        if (icon) {
            // The list takes a copy, so the icon is destroyed straight away.
            ImageList_AddIcon(d->m_imageLists[0], icon);
            DestroyIcon(icon);
        }
    }
    DestroyList(d->m_imageLists[1]);
    d->m_imageLists[1] = ImageList_LoadImageW(nullptr, MAKEINTRESOURCEW(kSmallMarksBitmap), 13, 0, kMaskColor,
                                              IMAGE_BITMAP, LR_CREATEDIBSECTION);
    // Width follows the horizontal DPI and height the vertical one; at 120 DPI the 13 x 10 marks
    // become 16 x 13, as MulDiv rounds.
    if (d->m_imageLists[1])
        RescaleImageList(d->m_imageLists[1], 13, 10, MulDiv(13, d->m_dpiX, 96), MulDiv(10, d->m_dpiY, 96));
    d->m_secondIconSize = SIZE{MulDiv(16, d->m_dpiY, 96), MulDiv(14, d->m_dpiY, 96)};
    // LoadImageListScaled overwrites the handle without destroying what it held, so the old list
    // goes first.
    DestroyList(d->m_imageLists[2]);
    LoadImageListScaled(d->m_imageLists[2], kItemGlyphsBitmap, CLR_NONE, 16, 14, d->m_secondIconSize.cx,
                        d->m_secondIconSize.cy);
    for (int i = 0; i < 3; ++i) {
        // A strip that cannot be loaded leaves this object empty instead of keeping the previous
        // strip.
        d->m_glyphStrips[i].DeleteObject();
        if (HBITMAP strip = LoadMonochromeBitmap(kGlyphStripIds[i]))
            d->m_glyphStrips[i].Attach(strip);
    }
}

void LoadSettingsColors()
{
    PV_DATA* d = GetUiResources();
    if (!d)
        return;
    d->m_smallGap = MulDiv(5, d->m_dpiX, 96);
    d->m_freeColor = GetProfileInt(u"Common", u"CCF", 0xFFFFFF);
    d->m_busyColor = GetProfileInt(u"Common", u"CCB", 0xF01A0C);
    // The busy colour is the default here, so it has to be read first.
    d->m_tentativeColor = GetProfileInt(u"Common", u"CCT", int(d->m_busyColor));
    d->m_outOfOfficeColor = GetProfileInt(u"Common", u"CCO", 0x800080);
    // The pattern is made of the free and busy colours, so both must be set by now. If no brush
    // can be made, the member stays empty.
    d->m_tentativeBrush.DeleteObject();
    if (HBRUSH brush = CreateTentativePatternBrush(d->m_freeColor, d->m_busyColor))
        d->m_tentativeBrush.Attach(brush);
    // Comes last because the legend is recoloured with the busy and out-of-office colours just
    // read.
    BuildLegend(*d);
}

void DrawGlyphBySize(HDC dc, int glyph, int x, int y, int width, int sizeClass, int clipWidth, COLORREF color)
{
    PV_DATA* d = GetUiResources();
    // Heights up to 11 use the first strip, 15 the second and 20 or more the third; 12 to 14 and
    // 16 to 19 draw nothing.
    int strip = sizeClass <= 11 ? 0 : sizeClass == 15 ? 1 : sizeClass >= 20 ? 2 : -1;
    if (!d || strip < 0 || glyph < 0 || glyph >= kGlyphCount)
        return;
    const SIZE cell = kGlyphCells[strip];
    // The size class is the height the glyph is drawn at (the strip's cells stretched to it).
    DrawMaskedGlyph(dc, static_cast<HBITMAP>(d->m_glyphStrips[strip].m_hObject), glyph, cell.cx, cell.cy, x, y, width,
                    sizeClass, clipWidth, color);
}

namespace {
void FillColor(HDC dc, const RECT& r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The colour of the states that fill plainly: out of office for 4, free for the rest.
COLORREF PlainStateColor(const PV_DATA& d, int showTimeAs)
{
    return showTimeAs == kShowTimeAsOutOfOffice ? d.m_outOfOfficeColor : d.m_freeColor;
}
} // namespace

void DrawShowTimeAsSample(HDC dc, int showTimeAs, int x, int y, int width, int height, COLORREF frameColor)
{
    PV_DATA* d = GetUiResources();
    if (!d)
        return;
    RECT r{x, y, x + width, y + height};
    HBRUSH frame = CreateSolidBrush(frameColor);
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
    RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (showTimeAs == kShowTimeAsTentative) {
        // Patterns are laid out from the brush origin, so a fixed origin makes neighbouring
        // tentative areas join without a visible shift.
        SetBrushOrgEx(dc, 0, 0, nullptr);
        FillRect(dc, &inside, static_cast<HBRUSH>(d->m_tentativeBrush.m_hObject));
    } else {
        FillColor(dc, inside, showTimeAs == kShowTimeAsBusy ? d->m_busyColor : PlainStateColor(*d, showTimeAs));
    }
}

void FillPatternBackground(BOOL drawFrame, BOOL separator, BOOL useItemColor, COLORREF itemColor, const RECT& rect,
                           HDC dc, int showTimeAs)
{
    PV_DATA* d = GetUiResources();
    if (!d)
        return;
    // The fill leaves out the pixels that the frame or the separator takes. A frame wins when both
    // are asked for.
    RECT fill = rect;
    if (drawFrame) {
        HBRUSH frame = CreateSolidBrush(itemColor);
        FrameRect(dc, &rect, frame);
        DeleteObject(frame);
        fill = RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    } else if (separator) {
        // For a rectangle from 0 to 100 the fill ends at 99, and column 99 is left for the
        // separator drawn at the end.
        fill.right -= 1;
    }
    bool itemColors = d->m_itemColorsInStatusBars != 0;
    if (showTimeAs == kShowTimeAsTentative) {
        SetBrushOrgEx(dc, 0, 0, nullptr);
        if (itemColors) {
            // The item's colour can differ from call to call, so this brush is made and deleted
            // here, on white rather than the free colour; the other branch uses the shared brush.
            HBRUSH brush = CreateTentativePatternBrush(0xFFFFFF, useItemColor ? itemColor : d->m_busyColor);
            FillRect(dc, &fill, brush);
            DeleteObject(brush);
        } else {
            FillRect(dc, &fill, static_cast<HBRUSH>(d->m_tentativeBrush.m_hObject));
        }
    } else if (showTimeAs == kShowTimeAsBusy) {
        // The item's colour needs both the setting and the caller's flag; otherwise the busy
        // colour is used.
        FillColor(dc, fill, itemColors && useItemColor ? itemColor : d->m_busyColor);
    } else {
        FillColor(dc, fill, PlainStateColor(*d, showTimeAs));
    }
    // With a frame the right edge is already in the item's colour, so no separate line is drawn.
    if (!drawFrame && separator)
        FillColor(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, itemColor);
}
