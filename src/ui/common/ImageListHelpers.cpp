/*
 * Scales icons, image lists and strips by way of CRasterImage, and draws list images as flat
 * colours through their masks. ScaledCopy is the loop shared by the two list-scaling functions;
 * TwoPasses does the drawing for both colour functions, and ImageToPackedDib reaches it for
 * monochrome output. Handles that come back to the caller are the caller's to destroy, while the
 * bitmaps and contexts used on the way are released here.
 */
#include "ui/common/ImageListHelpers.h"

#include "draw/Gdi.h"
#include "platform/window/Icons.h"
#include "platform/window/SystemColors.h"
#include "ui/common/BitmapHelpers.h"
#include "platform/images/ImageScaling.h"

namespace {
// Scales every image of a list into a new 32-bit list of the target size; null when one fails.
HIMAGELIST ScaledCopy(HIMAGELIST source, int targetWidth, int targetHeight, HIMAGELIST into)
{
    // The first failure ends the loop, but images already added stay in the target list; both
    // lists still belong to the caller.
    int count = ImageList_GetImageCount(source);
    for (int i = 0; i < count; ++i) {
        CRasterImage image;
        if (!ImageList_GetImagePixels(source, i, image) || !ScaleImageByRule(image, targetWidth, targetHeight) ||
            ImageList_AddImage(into, image) < 0)
            return nullptr;
    }
    return into;
}

// Blitting a monochrome mask to a colour context turns 0 bits (the image) into the text colour and
// 1 bits (its surroundings) into the background colour. The AND pass prepares the pixels and the
// OR pass adds the final colours. With black and white first, image pixels become 0 and then
// exactly the text colour, while the surroundings become the old pixel ORed with the background
// colour, so a black background leaves them alone.
void TwoPasses(HDC dc, HIMAGELIST list, int index, int x, int y, int width, int height, COLORREF firstText,
               COLORREF firstBack, COLORREF text, COLORREF back)
{
    IMAGEINFO info{};
    if (!ImageList_GetImageInfo(list, index, &info))
        return;
    HDC memory = CreateCompatibleDC(dc);
    // The mask belongs to the list and is only borrowed, so it is selected out again before the
    // context is deleted.
    HGDIOBJ old = SelectObject(memory, info.hbmMask);
    COLORREF oldText = SetTextColor(dc, firstText), oldBack = SetBkColor(dc, firstBack);
    // The list keeps its images in one larger bitmap; rcImage gives the place of this one.
    BitBlt(dc, x, y, width, height, memory, info.rcImage.left, info.rcImage.top, SRCAND);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    BitBlt(dc, x, y, width, height, memory, info.rcImage.left, info.rcImage.top, SRCPAINT);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    SelectObject(memory, old);
    DeleteDC(memory);
}
} // namespace

HICON LoadIconScaled(UINT iconId, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    auto* icon = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(iconId), IMAGE_ICON, sourceWidth, sourceHeight, 0));
    if (!icon || (sourceWidth == targetWidth && sourceHeight == targetHeight))
        return icon;
    CRasterImage image;
    bool ok = GetIconImage(icon, image) && ScaleImageByRule(image, targetWidth, targetHeight);
    // The pixels are already in the raster image, so the source icon can go whether or not scaling
    // worked.
    DestroyIcon(icon);
    return ok ? CreateIconFromImage(image) : nullptr;
}

BOOL LoadImageListScaled(HIMAGELIST& list, UINT bitmapId, COLORREF mask, int sourceWidth, int sourceHeight,
                         int targetWidth, int targetHeight)
{
    HIMAGELIST loaded = ImageList_LoadImageW(nullptr, MAKEINTRESOURCEW(bitmapId), sourceWidth, 0, mask, IMAGE_BITMAP,
                                             LR_CREATEDIBSECTION);
    if (!loaded)
        return FALSE;
    if (sourceWidth == targetWidth && sourceHeight == targetHeight) {
        list = loaded;
        return TRUE;
    }
    // The handle is stored before the scaling, so the caller owns the new list even when FALSE is
    // returned. An earlier list in the variable is overwritten, not destroyed, and must be
    // released beforehand.
    list = ImageList_Create(targetWidth, targetHeight, ILC_COLOR32 | ILC_MASK, 0, 0);
    bool ok = list && ScaledCopy(loaded, targetWidth, targetHeight, list);
    ImageList_Destroy(loaded);
    return ok ? TRUE : FALSE;
}

BOOL RescaleImageList(HIMAGELIST& list, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    if (sourceWidth == targetWidth && sourceHeight == targetHeight)
        return TRUE;
    // The source sizes only decide whether to scale at all. Until this list exists the old one is
    // untouched; after that it is replaced even when an image fails, so other copies of the old
    // handle become invalid.
    HIMAGELIST scaled = ImageList_Create(targetWidth, targetHeight, ILC_COLOR32 | ILC_MASK, 0, 0);
    if (!scaled)
        return FALSE;
    bool ok = ScaledCopy(list, targetWidth, targetHeight, scaled) != nullptr;
    // Like the list being filled in place, the scaled list keeps the images done so far.
    ImageList_Destroy(list);
    list = scaled;
    return ok ? TRUE : FALSE;
}

void RescaleGlyphStrip(HBITMAP& bitmap, int cellWidth, int cellHeight, int targetWidth, int targetHeight)
{
    if (cellWidth == targetWidth && cellHeight == targetHeight)
        return;
    CRasterImage strip;
    if (cellWidth <= 0 || !LoadImageResource(kGlyphStripResource, strip))
        return;
    // Scaling to a whole number of target cells keeps the cell borders on pixel borders: a strip
    // 80 wide with cells of 16 has 5 cells, and a target width of 20 makes it 100.
    int cells = strip.GetWidth() / cellWidth;
    if (!ScaleImageByRule(strip, cells * targetWidth, targetHeight))
        return;
    HBITMAP scaled = CreateBitmapFromImage(strip);
    if (!scaled)
        return;
    // The old bitmap is given up only once its replacement exists; it must not be selected into a
    // context at this point.
    if (bitmap)
        DeleteObject(bitmap);
    bitmap = scaled;
}

bool LoadPlaceholderImage(CRasterImage& picture, int dpi, COLORREF color)
{
    HBITMAP source = LoadBitmapResource(kRecolorPictureResource);
    if (!source)
        return false;
    HBITMAP recolored = RecolorBitmap32(source, color, nullptr);
    DeleteObject(source);
    if (!recolored)
        return false;
    CRasterImage image;
    bool ok = GetBitmapImage(recolored, image);
    DeleteObject(recolored);
    if (!ok)
        return false;
    // A picture 112 pixels wide becomes 168 at 144 DPI. The caller's picture is set only when this
    // succeeds.
    ok = ScaleImageByRule(image, MulDiv(image.GetWidth(), dpi, 96), MulDiv(image.GetHeight(), dpi, 96));
    if (ok)
        picture = std::move(image);
    return ok;
}

void DrawImageInColor(HDC dc, HIMAGELIST list, COLORREF background, COLORREF foreground, int x, int y, int width,
                      int height)
{
    TwoPasses(dc, list, 0, x, y, width, height, RGB(0, 0, 0), RGB(255, 255, 255), foreground, background);
}

void DrawImageInColorThemed(HDC dc, HIMAGELIST list, int index, const RECT& rect, COLORREF background,
                            COLORREF foreground)
{
    COLORREF firstText = GetSysColor(COLOR_WINDOWTEXT), firstBack = GetSysColor(COLOR_WINDOW);
    if (IsHighContrastColors()) {
        if (background == CLR_NONE)
            background = GetSysColor(COLOR_BTNFACE);
        if (foreground == CLR_NONE)
            foreground = GetSysColor(COLOR_BTNTEXT);
        // With the same colours in both passes the old pixels drop out: (old AND colour) OR colour
        // is the colour itself, so image and surroundings come out exact.
        firstText = foreground;
        firstBack = background;
    }
    TwoPasses(dc, list, index, rect.left, rect.top, RectWidth(rect), RectHeight(rect), firstText, firstBack, foreground,
              background);
}

HGLOBAL ImageToPackedDib(HDC dc, HIMAGELIST list, int index, COLORREF background, COLORREF foreground, BOOL monochrome)
{
    int cx = 0, cy = 0;
    if (!ImageList_GetIconSize(list, &cx, &cy) || index < 0 || index >= ImageList_GetImageCount(list))
        return nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc ? dc : memory, cx, cy);
    if (!memory || !bitmap) {
        DeleteObject(bitmap);
        DeleteDC(memory);
        return nullptr;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    // The pen has the background colour too, so that Rectangle leaves no visible border and fills
    // the whole bitmap.
    HPEN pen = CreatePen(PS_SOLID, 1, background);
    HBRUSH brush = CreateSolidBrush(background);
    HGDIOBJ oldPen = SelectObject(memory, pen), oldBrush = SelectObject(memory, brush);
    Rectangle(memory, 0, 0, cx, cy);
    if (monochrome)
        DrawImageInColorThemed(memory, list, index, RECT{0, 0, cx, cy}, background, foreground);
    else
        ImageList_Draw(list, index, memory, 0, 0, ILD_NORMAL);
    // GDI objects must be out of the context before they are deleted, and the bitmap also before
    // its bits are read for packing.
    SelectObject(memory, oldPen);
    SelectObject(memory, oldBrush);
    SelectObject(memory, oldBitmap);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteDC(memory);
    HGLOBAL packed = BitmapToPackedDib(bitmap, BI_RGB, nullptr);
    DeleteObject(bitmap);
    return packed;
}
