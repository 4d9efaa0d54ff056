// Pens, brushes, fonts and bitmaps as handles of one table; stock objects made on first use.
#include "draw/Gdi.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/GdiInternal.h"
#include "platform/base/HandleValues.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace gdi {
namespace {
// One mutex guards both the handle map and the stock cache. It is not recursive, so code that
// holds it must not call AddObject or FindObject, which lock it themselves. A null stock slot
// means that object has not been made yet.
struct ObjectTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
    HGDIOBJ stock[24] = {};
};

ObjectTable& Table()
{
    // It is never deleted, so destructors of other static objects can still use handles at exit.
    // Initialisation of a local static is thread-safe, so the first call needs no lock.
    static ObjectTable* table = new ObjectTable; // lives as long as the process
    return *table;
}

std::shared_ptr<GdiObject> MakeObject(int type)
{
    auto object = std::make_shared<GdiObject>();
    object->type = type;
    return object;
}

// The stock fonts are 9 points at the screen's DPI as it is when they are asked for.
LONG StockFontHeight() { return -MulDiv(9, GetScreenDpiY(), 72); }

// The stock objects whose size depends on the DPI. A stock font added to MakeStock has to be
// listed here too, or StockObject would keep returning it at its first height.
bool IsStockFont(int index) { return index == SYSTEM_FONT || index == DEFAULT_GUI_FONT; }

// Builds the object for a stock index and enters it in the table with the stock flag, which makes
// DeleteObject leave it there. An index without a case gives null and adds nothing. Call it
// without the table lock, because AddObject takes that lock.
HGDIOBJ MakeStock(int index)
{
    auto o = std::make_shared<GdiObject>();
    o->stock = true;
    o->stockIndex = index;
    auto brush = [&](COLORREF c, UINT style = BS_SOLID) {
        o->type = OBJ_BRUSH;
        o->brush = LOGBRUSH{style, c, 0};
    };
    auto pen = [&](COLORREF c, UINT style = PS_SOLID) {
        o->type = OBJ_PEN;
        o->pen = LOGPEN{style, {0, 0}, c};
    };
    switch (index) {
    case WHITE_BRUSH: brush(RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: brush(RGB(192, 192, 192)); break;
    case GRAY_BRUSH: brush(RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: brush(RGB(64, 64, 64)); break;
    case BLACK_BRUSH: brush(RGB(0, 0, 0)); break;
    case NULL_BRUSH: brush(0, BS_NULL); break;
    case DC_BRUSH: brush(RGB(255, 255, 255)); break;
    case WHITE_PEN: pen(RGB(255, 255, 255)); break;
    case BLACK_PEN: pen(RGB(0, 0, 0)); break;
    case NULL_PEN: pen(0, PS_NULL); break;
    case DC_PEN: pen(RGB(0, 0, 0)); break;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
        o->type = OBJ_FONT;
        o->font.lfHeight = StockFontHeight();
        o->font.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
        o->font.lfCharSet = DEFAULT_CHARSET;
        std::u16string face = u"Segoe UI";
        std::copy(face.begin(), face.end(), o->font.lfFaceName);
        break;
    }
    // A single monochrome pixel, which MakeBitmap starts as opaque black. GetStockObject refuses
    // this index, so it is reached through StockObject.
    case kStockBitmap:
        o->type = OBJ_BITMAP;
        o->bitmap = MakeBitmap(1, 1, 1, false, false);
        break;
    default:
        return nullptr;
    }
    return AddObject(o);
}
} // namespace

// The body runs before the members are destroyed, so cairo lets go of the pixel memory before the
// vector frees it.
BitmapData::~BitmapData()
{
    if (surface)
        cairo_surface_destroy(surface);
}

// Stores 32 bits per pixel whatever the depth; bitsPixel is recorded and only picks the starting
// value of the pixels. Returns null for an empty or too large size, or when cairo refuses the
// surface.
std::shared_ptr<BitmapData> MakeBitmap(int width, int height, int bitsPixel, bool alpha, bool bottomUp)
{
    // The product is taken in 64 bits so the test itself cannot overflow. At most 2^28 pixels of 4
    // bytes each are let through, so width * 4 below fits an int.
    if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 28))
        return nullptr;
    auto b = std::make_shared<BitmapData>();
    b->width = width;
    b->height = height;
    b->bitsPixel = bitsPixel;
    b->bottomUp = bottomUp;
    // The surface made below points into this vector without owning it, so the vector must not be
    // resized while the surface exists.
    b->pixels.assign(size_t(width) * height, bitsPixel == 1 ? 0xFF000000u : 0u);
    BYTE* memory = reinterpret_cast<BYTE*>(b->pixels.data());
    int stride = width * 4;
    b->bits = memory;
    // cairo reads rows from the top: a bottom-up bitmap is the same memory read backwards.
    BYTE* first = bottomUp ? memory + size_t(stride) * (height - 1) : memory;
    // For a bottom-up bitmap of 2 by 3 pixels the stride is 8 bytes: cairo starts at byte 16 and
    // steps by -8, reading the rows at 16, 8 and 0.
    b->surface = cairo_image_surface_create_for_data(first, alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width,
                                                     height, bottomUp ? -stride : stride);
    if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return b;
}

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object)
{
    ObjectTable& t = Table();
    std::lock_guard<std::mutex> lock(t.lock);
    uintptr_t id = platform::NewHandleValue();
    t.objects.emplace(id, std::move(object));
    return reinterpret_cast<HGDIOBJ>(id);
}

// Type 0 matches an object of any type. The shared pointer is copied under the lock, so the object
// stays alive for the caller even if another thread deletes the handle meanwhile.
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle, int type)
{
    ObjectTable& t = Table();
    std::lock_guard<std::mutex> lock(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end() || (type && it->second->type != type))
        return nullptr;
    return it->second;
}

GdiObject* RegionOf(HRGN region)
{
    return FindObject(region, OBJ_REGION).get(); // the table keeps it alive while the handle exists
}

// Returns the cached handle, or makes the object on first use. When MakeStock gives null the slot
// stays null, so a later call simply tries again.
HGDIOBJ StockObject(int index)
{
    if (index < 0 || index >= int(std::size(Table().stock)))
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(Table().lock);
        if (HGDIOBJ cached = Table().stock[index]) {
            // The screen's DPI may have changed since the font was made (a scale change, or pictures
            // at another DPI): the stock font follows it, so what is measured and drawn with it
            // from now on has the size of the DPI in force.
            if (IsStockFont(index)) {
                auto it = Table().objects.find(reinterpret_cast<uintptr_t>(cached));
                // This runs with the table lock held, so the DPI lookup must not come back to the
                // object table. Going from 96 to 144 DPI changes the height from -12 to -18, in
                // place, so the handle stays the same.
                const LONG height = StockFontHeight();
                if (it != Table().objects.end() && it->second->font.lfHeight != height)
                    it->second->font.lfHeight = height;
            }
            return cached;
        }
    }
    // The lock has to be released here because MakeStock locks the table through AddObject.
    // Another thread may make the same object in that gap, hence the second look at the slot: the
    // first handle stored wins and both callers return it.
    HGDIOBJ made = MakeStock(index);
    std::lock_guard<std::mutex> lock(Table().lock);
    if (!Table().stock[index])
        Table().stock[index] = made;
    return Table().stock[index];
}
} // namespace gdi

using namespace gdi;

HPEN CreatePen(int style, int width, COLORREF color)
{
    LOGPEN pen{UINT(style), {width, 0}, color};
    return CreatePenIndirect(&pen);
}

// Accepts solid brushes without a custom dash array; anything else gives null. The style is stored
// whole, with its type, cap and join bits, so code that reads the pen must mask out the part it
// wants.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles)
{
    if (!brush || brush->lbStyle != BS_SOLID || styleCount != 0 || styles)
        return nullptr;
    // Only geometric pens have a free width. A cosmetic pen is always one pixel, so a width of 5
    // is stored as 1.
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    LOGPEN pen{UINT(style), {geometric ? LONG(width) : 1, 0}, brush->lbColor};
    return CreatePenIndirect(&pen);
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen)
        return nullptr;
    auto o = MakeObject(OBJ_PEN);
    o->pen = *pen;
    return static_cast<HPEN>(AddObject(o));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush)
        return nullptr;
    auto o = MakeObject(OBJ_BRUSH);
    o->brush = *brush;
    if (brush->lbStyle == BS_PATTERN) {
        // For a pattern brush lbHatch carries the bitmap handle instead of a hatch number. A
        // handle that is not a bitmap fails the call before anything enters the table.
        auto bitmap = FindObject(reinterpret_cast<HGDIOBJ>(brush->lbHatch), OBJ_BITMAP);
        if (!bitmap)
            return nullptr;
        o->pattern = bitmap->bitmap; // the brush keeps the pixels when the bitmap is deleted
    }
    return static_cast<HBRUSH>(AddObject(o));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    LOGBRUSH b{BS_SOLID, color, 0};
    return CreateBrushIndirect(&b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    LOGBRUSH b{BS_HATCHED, color, uintptr_t(hatch)};
    return CreateBrushIndirect(&b);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    LOGBRUSH b{BS_PATTERN, 0, reinterpret_cast<uintptr_t>(bitmap)};
    return CreateBrushIndirect(&b);
}

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    auto o = MakeObject(OBJ_FONT);
    o->font = *font;
    // The caller's name may fill the whole array, so the last element is forced to zero to keep
    // later reads inside it.
    o->font.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(AddObject(o));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR faceName)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator. A
    // null face name leaves the name empty.
    for (int i = 0; faceName && faceName[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = faceName[i];
    return CreateFontIndirectW(&lf);
}

HGDIOBJ GetStockObject(int index)
{
    if (index == kStockBitmap)
        return nullptr; // not one the program may ask for
    return StockObject(index);
}

BOOL DeleteObject(HGDIOBJ handle)
{
    ObjectTable& t = Table();
    std::lock_guard<std::mutex> lock(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end())
        return FALSE;
    // Deleting a stock object succeeds but changes nothing, so cached stock handles stay valid.
    // For others only the table's reference goes; holders of a shared pointer keep the object.
    if (!it->second->stock)
        t.objects.erase(it);
    return TRUE;
}

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palNumEntries == 0)
        return nullptr;
    auto o = MakeObject(OBJ_PAL);
    // The caller must supply palNumEntries entries behind the structure, since the count is taken
    // at its word.
    o->palette.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(AddObject(o));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    auto o = FindObject(palette, OBJ_PAL);
    if (!o)
        return 0;
    const UINT size = UINT(o->palette.size());
    if (!entries)
        return size;
    if (start >= size)
        return 0;
    // The test above guarantees start < size, so the subtraction cannot wrap. With 16 entries,
    // start 10 and count 20, 6 are copied.
    const UINT copied = std::min(count, size - start);
    std::copy_n(o->palette.begin() + start, copied, entries);
    return copied;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    if (auto o = FindObject(handle))
        return DWORD(o->type);
    // Device contexts are not in this table, so a handle not found there is tried as one of them
    // before giving up.
    if (auto* dc = FindDc(static_cast<HDC>(handle)))
        return dc->memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

// Copies the description of the object, cut to the given size, and returns the bytes written. With
// a null buffer it returns the size needed. A palette answers with its entry count as a WORD.
int GetObjectW(HGDIOBJ handle, int size, void* buffer)
{
    auto o = FindObject(handle);
    if (!o)
        return 0;
    auto copy = [&](const void* data, int bytes) {
        if (!buffer)
            return bytes;
        int n = std::min(size, bytes);
        std::memcpy(buffer, data, size_t(n));
        return n;
    };
    switch (o->type) {
    case OBJ_PEN: return copy(&o->pen, sizeof(LOGPEN));
    case OBJ_BRUSH: return copy(&o->brush, sizeof(LOGBRUSH));
    case OBJ_FONT: return copy(&o->font, sizeof(LOGFONTW));
    case OBJ_PAL: {
        const WORD count = WORD(o->palette.size());
        return copy(&count, sizeof(count));
    }
    case OBJ_BITMAP: {
        const BitmapData& b = *o->bitmap;
        DIBSECTION ds{};
        ds.dsBm.bmWidth = b.width;
        ds.dsBm.bmHeight = b.height;
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = WORD(b.bitsPixel);
        // Monochrome rows are reported as padded to 16 bits, although the pixels are held as 32
        // bits each: a width of 17 gives 4 bytes.
        ds.dsBm.bmWidthBytes = b.bitsPixel == 1 ? ((b.width + 15) / 16) * 2 : b.width * 4;
        ds.dsBm.bmBits = b.dibSection ? b.bits : nullptr;
        // The long form is given only when the caller's size has room for it; otherwise a DIB
        // section is described by its BITMAP part alone. The sign of biHeight tells the row order:
        // positive means bottom-up.
        if (b.dibSection && size >= int(sizeof(DIBSECTION))) {
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = b.width;
            ds.dsBmih.biHeight = b.bottomUp ? b.height : -b.height;
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = WORD(b.bitsPixel);
            ds.dsBmih.biSizeImage = DWORD(b.width * 4 * b.height);
            return copy(&ds, sizeof(DIBSECTION));
        }
        return copy(&ds.dsBm, sizeof(BITMAP));
    }
    default: return 0;
    }
}

cairo_surface_t* GetBitmapSurface(HBITMAP bitmap)
{
    // The surface is borrowed: the local reference ends on return, so the pointer is good only
    // while the bitmap handle or another owner keeps the pixels alive.
    auto o = FindObject(bitmap, OBJ_BITMAP);
    return o ? o->bitmap->surface : nullptr;
}
