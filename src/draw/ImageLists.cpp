/*
 * Keeps image lists in a process-wide table that maps handle values to shared list data, and draws
 * list images and icons through cairo. Bitmaps are read into straight-alpha pixels, and a mask or
 * mask colour is folded into that alpha as cells are added, so drawing needs the pixels alone and
 * premultiplies them at the last moment. The strip bitmaps given out by ImageList_GetImageInfo are
 * derived from the cells: whatever changes the images sets stripsDirty, and the next request
 * rebuilds them. The table's mutex covers finding, adding and removing lists, not the contents of
 * a list.
 */
#include "draw/ImageLists.h"

#include "draw/Gdi.h"
#include "draw/GdiInternal.h"
#include "platform/base/HandleValues.h"
#include "platform/window/Icons.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

using namespace gdi;

namespace {
struct ImageListData {
    int cx = 0, cy = 0;
    UINT flags = 0;
    // Each image is exactly cx by cy; the code that adds or replaces images ensures it, and
    // drawing and BuildStrips read the pixels on that basis.
    std::vector<CRasterImage> images; // straight alpha
    HBITMAP imageStrip = nullptr, maskStrip = nullptr;
    bool stripsDirty = true;
    // Runs when the last shared_ptr goes, which may be after ImageList_Destroy if a call is still
    // using the list. The strips belong to the list, so handles from IMAGEINFO end here too.
    ~ImageListData()
    {
        if (imageStrip)
            DeleteObject(imageStrip);
        if (maskStrip)
            DeleteObject(maskStrip);
    }
};

struct Lists {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<ImageListData>> lists;
};

Lists& ListTable()
{
    // Allocated once and not deleted, so the table can still be used while static objects are
    // destroyed at exit.
    static Lists* t = new Lists;
    return *t;
}

// Returns a shared owner, so the data stays alive after the lock is released even if another
// thread destroys the list meanwhile. An unknown handle gives null.
std::shared_ptr<ImageListData> Find(HIMAGELIST list)
{
    std::lock_guard<std::mutex> lock(ListTable().lock);
    auto it = ListTable().lists.find(reinterpret_cast<uintptr_t>(list));
    return it == ListTable().lists.end() ? nullptr : it->second;
}

// Reads any bitmap as straight-alpha pixels. Bitmaps without alpha (all alpha bytes 0, or not
// 32-bit) are opaque.
bool ReadBitmap(HBITMAP bitmap, CRasterImage& image)
{
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return false;
    BITMAPINFO info{};
    // The negative height asks for rows from the top, and 32-bit rows have no padding, so pixel x,
    // y is at y * width + x in the buffer.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> px(size_t(bm.bmWidth) * bm.bmHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    int lines = GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), px.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    // A partial read counts as failure, and image is left untouched.
    if (lines != bm.bmHeight)
        return false;
    // Many 32-bit bitmaps leave their top byte at 0. Taken literally they would be invisible, so
    // one non-zero alpha byte is needed before the alpha is believed.
    bool hasAlpha = false;
    if (bm.bmBitsPixel == 32)
        for (uint32_t p : px)
            if (p >> 24) {
                hasAlpha = true;
                break;
            }
    image.Create(bm.bmWidth, bm.bmHeight);
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x) {
            uint32_t p = px[size_t(y) * bm.bmWidth + x];
            // The pixel is 0xAARRGGBB: 0x80FF4000 gives red 255, green 64, blue 0 and, if alpha
            // counts, alpha 128.
            image.SetPixel(x, y, RgbaPixel{BYTE(p >> 16), BYTE(p >> 8), BYTE(p), hasAlpha ? BYTE(p >> 24) : BYTE(255)});
        }
    return true;
}

// A premultiplied cairo surface of a picture, for blending.
cairo_surface_t* SurfaceOf(const CRasterImage& image)
{
    // The caller owns the surface and must destroy it.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.GetWidth(), image.GetHeight());
    cairo_surface_flush(s);
    BYTE* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.GetHeight(); ++y) {
        // Rows are found through cairo's stride, which may be larger than width * 4.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < image.GetWidth(); ++x) {
            RgbaPixel p = image.GetPixel(x, y);
            // Cairo's ARGB32 wants colours multiplied by alpha. Red 200 at alpha 128 is stored as
            // 200 * 128 / 255 = 100; rounding down keeps each colour at or below its alpha.
            row[x] = uint32_t(p.a) << 24 | uint32_t(p.r * p.a / 255) << 16 | uint32_t(p.g * p.a / 255) << 8 | (p.b * p.a / 255);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Rebuilds both strips from the cells if something changed. The old bitmaps are deleted first, so
// handles from an earlier ImageList_GetImageInfo are no longer valid after that.
void BuildStrips(ImageListData& d)
{
    if (!d.stripsDirty)
        return;
    if (d.imageStrip)
        DeleteObject(d.imageStrip);
    if (d.maskStrip)
        DeleteObject(d.maskStrip);
    // At least one cell wide, so an empty list doesn't ask for bitmaps of zero width.
    int count = std::max<int>(1, int(d.images.size()));
    CRasterImage strip;
    strip.Create(d.cx * count, d.cy, RgbaPixel{0, 0, 0, 0});
    std::vector<BYTE> mask(size_t(((d.cx * count + 15) / 16) * 2) * d.cy, 0);
    // Rows of the mask are padded to 16 bits, as CreateBitmap expects: a strip 20 pixels wide
    // takes (35 / 16) * 2 = 4 bytes per row.
    int maskStride = ((d.cx * count + 15) / 16) * 2;
    for (size_t i = 0; i < d.images.size(); ++i)
        for (int y = 0; y < d.cy; ++y)
            for (int x = 0; x < d.cx; ++x) {
                RgbaPixel p = d.images[i].GetPixel(x, y);
                int sx = int(i) * d.cx + x;
                strip.SetPixel(sx, y, p);
                // Only fully transparent pixels become white in the mask. The leftmost pixel is
                // the highest bit: sx 10 sets 0x20 in byte 1.
                if (p.a == 0)
                    mask[size_t(y) * maskStride + sx / 8] |= BYTE(0x80 >> (sx % 8));
            }
    d.imageStrip = CreateBitmapFromImage(strip);
    d.maskStrip = CreateBitmap(d.cx * count, d.cy, 1, 1, mask.data());
    d.stripsDirty = false;
}

// Cuts the source into cells from left to right and returns the index of the first. Columns that
// don't fill a cell and rows below cy are ignored: 50 pixels at cx 16 make 3 cells and leave 2
// columns. A source smaller than one cell gives -1 and changes nothing. The transparent flags are
// laid out by the source's width, not the cell's.
int AddCells(ImageListData& d, const CRasterImage& source, const std::vector<bool>* transparent)
{
    if (source.GetHeight() < d.cy || source.GetWidth() < d.cx)
        return -1;
    int first = int(d.images.size());
    for (int cell = 0; (cell + 1) * d.cx <= source.GetWidth(); ++cell) {
        CRasterImage img;
        img.Create(d.cx, d.cy, RgbaPixel{0, 0, 0, 0});
        for (int y = 0; y < d.cy; ++y)
            for (int x = 0; x < d.cx; ++x) {
                int sx = cell * d.cx + x;
                RgbaPixel p = source.GetPixel(sx, y);
                if (transparent && (*transparent)[size_t(y) * source.GetWidth() + sx])
                    p = RgbaPixel{0, 0, 0, 0};
                img.SetPixel(x, y, p);
            }
        d.images.push_back(std::move(img));
    }
    d.stripsDirty = true;
    return first;
}
} // namespace

// The last two parameters are ignored, since the vector of images grows as needed. The handle is a
// number looked up in the table, not a pointer to the data.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0)
        return nullptr;
    auto d = std::make_shared<ImageListData>();
    d->cx = cx;
    d->cy = cy;
    d->flags = flags;
    std::lock_guard<std::mutex> lock(ListTable().lock);
    uintptr_t id = platform::NewHandleValue();
    ListTable().lists.emplace(id, std::move(d));
    return reinterpret_cast<HIMAGELIST>(id);
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    // Declared before the lock, so it is destroyed after the lock is released, and deleting the
    // strips doesn't happen with the table locked.
    std::shared_ptr<ImageListData> gone;
    std::lock_guard<std::mutex> lock(ListTable().lock);
    auto it = ListTable().lists.find(reinterpret_cast<uintptr_t>(list));
    if (it == ListTable().lists.end())
        return FALSE;
    gone = std::move(it->second);
    ListTable().lists.erase(it);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    auto d = Find(list);
    return d ? int(d->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    auto d = Find(list);
    if (!d || !cx || !cy)
        return FALSE;
    *cx = d->cx;
    *cy = d->cy;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    auto d = Find(list);
    CRasterImage source;
    if (!d || !ReadBitmap(image, source))
        return -1;
    // Without ILC_MASK the mask is ignored and the bitmap's own alpha decides. A monochrome mask
    // reads back as black or white, so one channel is enough to tell them apart.
    if (mask && (d->flags & ILC_MASK)) {
        CRasterImage m;
        if (!ReadBitmap(mask, m))
            return -1;
        std::vector<bool> transparent(size_t(source.GetWidth()) * source.GetHeight());
        for (int y = 0; y < source.GetHeight(); ++y)
            for (int x = 0; x < source.GetWidth(); ++x)
                transparent[size_t(y) * source.GetWidth() + x] = m.GetPixel(x, y).r != 0;
        return AddCells(*d, source, &transparent);
    }
    return AddCells(*d, source, nullptr);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask)
{
    auto d = Find(list);
    CRasterImage source;
    if (!d || !ReadBitmap(image, source))
        return -1;
    if (mask == CLR_NONE || !(d->flags & ILC_MASK))
        return AddCells(*d, source, nullptr);
    std::vector<bool> transparent(size_t(source.GetWidth()) * source.GetHeight());
    for (int y = 0; y < source.GetHeight(); ++y)
        for (int x = 0; x < source.GetWidth(); ++x) {
            RgbaPixel p = source.GetPixel(x, y);
            // The match is exact and ignores the pixel's alpha: with a mask of RGB(255, 0, 255), a
            // pixel of 254, 0, 255 stays visible. The top byte of the mask colour is dropped,
            // because RGB leaves it 0.
            transparent[size_t(y) * source.GetWidth() + x] = RGB(p.r, p.g, p.b) == (mask & 0xFFFFFF);
        }
    return AddCells(*d, source, &transparent);
}

int ImageList_AddImage(HIMAGELIST list, const CRasterImage& image)
{
    auto d = Find(list);
    if (!d || image.GetWidth() != d->cx || image.GetHeight() != d->cy)
        return -1;
    d->images.push_back(image);
    d->stripsDirty = true;
    return int(d->images.size()) - 1;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int i, HICON icon)
{
    auto d = Find(list);
    CRasterImage pixels;
    if (!d || !GetIconImage(icon, pixels))
        return -1;
    // An icon of another size is scaled to the cell here, unlike in ImageList_AddImage, which
    // refuses it.
    if (pixels.GetWidth() != d->cx || pixels.GetHeight() != d->cy) {
        if (!pixels.Resample2(d->cx, d->cy))
            return -1;
    }
    if (i == -1) {
        d->images.push_back(pixels);
        i = int(d->images.size()) - 1;
    } else if (i >= 0 && i < int(d->images.size())) {
        d->images[size_t(i)] = pixels;
    } else {
        return -1;
    }
    d->stripsDirty = true;
    return i;
}

BOOL ImageList_Remove(HIMAGELIST list, int i)
{
    auto d = Find(list);
    if (!d)
        return FALSE;
    if (i == -1)
        d->images.clear();
    else if (i >= 0 && i < int(d->images.size()))
        d->images.erase(d->images.begin() + i);
    else
        return FALSE;
    d->stripsDirty = true;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int i, HDC handle, int x, int y, UINT style)
{
    auto d = Find(list);
    DeviceContext* dc = FindDc(handle);
    if (!d || !dc || i < 0 || i >= int(d->images.size()))
        return FALSE;
    cairo_t* cr = dc->Cairo();
    if (!cr)
        return FALSE;
    // Only the origin is converted to device coordinates; the image itself is drawn one image
    // pixel to one device pixel.
    POINT p = dc->ToDevice(POINT{x, y});
    const CRasterImage& image = d->images[size_t(i)];
    if (style & ILD_MASK) {
        // The mask alone: black where the image shows.
        SetSource(cr, RGB(0, 0, 0));
        // Adds a 1 by 1 square for each pixel that isn't fully transparent, then fills them all at
        // once.
        for (int yy = 0; yy < d->cy; ++yy)
            for (int xx = 0; xx < d->cx; ++xx)
                if (image.GetPixel(xx, yy).a)
                    cairo_rectangle(cr, p.x + xx, p.y + yy, 1, 1);
        cairo_fill(cr);
        return TRUE;
    }
    cairo_surface_t* s = SurfaceOf(image);
    cairo_set_source_surface(cr, s, p.x, p.y);
    cairo_rectangle(cr, p.x, p.y, d->cx, d->cy);
    cairo_fill(cr);
    // Cairo's source holds its own reference, so this gives up only ours.
    cairo_surface_destroy(s);
    return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST list, int i, IMAGEINFO* info)
{
    auto d = Find(list);
    if (!d || !info || i < 0 || i >= int(d->images.size()))
        return FALSE;
    // The bitmaps in the result stay the list's property, and callers must not delete them. With
    // cx 16, image 2 is at 32 to 48 in both.
    BuildStrips(*d);
    *info = IMAGEINFO{d->imageStrip, d->maskStrip, 0, 0, RECT{i * d->cx, 0, (i + 1) * d->cx, d->cy}};
    return TRUE;
}

bool ImageList_GetImagePixels(HIMAGELIST list, int i, CRasterImage& image)
{
    auto d = Find(list);
    if (!d || i < 0 || i >= int(d->images.size()))
        return false;
    image = d->images[size_t(i)];
    return true;
}

HICON ImageList_GetIcon(HIMAGELIST list, int i, UINT)
{
    CRasterImage pixels;
    return ImageList_GetImagePixels(list, i, pixels) ? CreateIconFromImage(pixels) : nullptr;
}

HIMAGELIST ImageList_LoadImageW(HINSTANCE, LPCWSTR name, int cx, int grow, COLORREF mask, UINT type, UINT)
{
    auto id = reinterpret_cast<uintptr_t>(name);
    // Only numeric resource ids from 1 to 0xFFFF, passed in place of the name pointer, are
    // accepted; a real string gives null.
    if (type != IMAGE_BITMAP || id == 0 || id > 0xFFFF)
        return nullptr;
    HBITMAP bitmap = LoadBitmapResource(UINT(id));
    if (!bitmap)
        return nullptr;
    BITMAP bm{};
    GetObjectW(bitmap, sizeof(bm), &bm);
    HIMAGELIST list = ImageList_Create(cx, bm.bmHeight, ILC_COLOR32 | (mask != CLR_NONE ? ILC_MASK : 0), 0, grow);
    // Adding fails if the bitmap is narrower than one cell, and then the new list must be
    // destroyed or it would stay in the table.
    if (list && ImageList_AddMasked(list, bitmap, mask) < 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    // The list has copied the pixels, so the bitmap isn't needed in either case.
    DeleteObject(bitmap);
    return list;
}

HBITMAP CreateBitmapFromImage(const CRasterImage& image)
{
    if (!image.IsValid())
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), image.GetWidth(), -image.GetHeight(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!b)
        return nullptr;
    auto* px = static_cast<uint32_t*>(bits);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            RgbaPixel p = image.GetPixel(x, y);
            px[size_t(y) * image.GetWidth() + x] = uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
        }
    // The pixels were written straight to memory, so cairo has to be told before it uses the
    // surface again.
    cairo_surface_mark_dirty(GetBitmapSurface(b));
    return b;
}

bool GetBitmapImage(HBITMAP bitmap, CRasterImage& image)
{
    return ReadBitmap(bitmap, image);
}

HBITMAP LoadBitmapResource(UINT id)
{
    CRasterImage image;
    return LoadImageResource(id, image) ? CreateBitmapFromImage(image) : nullptr;
}

BOOL DrawIconEx(HDC handle, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH background, UINT)
{
    DeviceContext* dc = FindDc(handle);
    CRasterImage pixels;
    if (!dc || !GetIconImage(icon, pixels))
        return FALSE;
    // Each size defaults on its own: a 16 by 16 icon drawn with cx 32 and cy 0 becomes 32 by 16.
    if (cx == 0)
        cx = pixels.GetWidth();
    if (cy == 0)
        cy = pixels.GetHeight();
    if ((cx != pixels.GetWidth() || cy != pixels.GetHeight()) && !pixels.Resample2(cx, cy))
        return FALSE;
    // Filled before the icon is blended, so the brush shows through its transparent parts.
    // FillRect gets the unconverted coordinates, because it takes the DC handle.
    if (background) {
        RECT r{x, y, x + cx, y + cy};
        FillRect(handle, &r, background);
    }
    cairo_t* cr = dc->Cairo();
    if (!cr)
        return FALSE;
    POINT p = dc->ToDevice(POINT{x, y});
    cairo_surface_t* s = SurfaceOf(pixels);
    cairo_set_source_surface(cr, s, p.x, p.y);
    cairo_rectangle(cr, p.x, p.y, cx, cy);
    cairo_fill(cr);
    cairo_surface_destroy(s);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
