/*
 * Lends out image surfaces from a small pool, each wrapped in a device context for the length of
 * one paint. BeginBufferedPaint picks or makes a buffer, marks it in use and sets its context up
 * like the target's; EndBufferedPaint copies the pixels, deletes the context and leaves the
 * surface in the pool. The pool and the init counters are plain globals without a lock, so the
 * calls belong on one thread.
 */
#include "draw/BufferedPaint.h"

#include "draw/BlankImageSurface.h"
#include "draw/Gdi.h"

#include <algorithm>
#include <vector>

// The surface outlives a single paint. The dc and target are set only between begin and end, and
// inUse keeps TakeBuffer from lending the same surface twice.
struct BufferedPaintData {
    cairo_surface_t* surface = nullptr;
    HDC dc = nullptr;
    HDC target = nullptr;
    RECT rect{};
    bool inUse = false;
};

namespace {
int g_initCount = 0;
// Rises and falls with init and uninit and decides whether buffers are handed out; g_initCount
// only ever rises.
int g_initDepth = 0;
bool g_refused = false;
// Buffers kept for reuse; a few sizes are enough (a window, its header, a tree).
constexpr size_t kKeptBuffers = 4;
std::vector<BufferedPaintData*> g_buffers;

BufferedPaintData* TakeBuffer(int width, int height)
{
    BufferedPaintData* best = nullptr;
    for (BufferedPaintData* b : g_buffers) {
        if (b->inUse || cairo_image_surface_get_width(b->surface) < width ||
            cairo_image_surface_get_height(b->surface) < height)
            continue;
        // The smallest buffer that fits wins, which leaves larger ones for larger paints: for 300
        // x 200, a free 400 x 300 buffer is taken before an 800 x 600 one.
        const long area = long(cairo_image_surface_get_width(b->surface)) * cairo_image_surface_get_height(b->surface);
        if (!best || area < long(cairo_image_surface_get_width(best->surface)) * cairo_image_surface_get_height(best->surface))
            best = b;
    }
    if (best)
        return best;
    // None fits: replace the smallest free buffer, or add one while there are few.
    auto* made = new BufferedPaintData;
    // Made before a kept buffer is dropped, so a failure here leaves the pool as it was.
    made->surface = CreateBlankImageSurface(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(made->surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(made->surface);
        delete made;
        return nullptr;
    }
    if (g_buffers.size() >= kKeptBuffers) {
        auto smallest = std::find_if(g_buffers.begin(), g_buffers.end(), [](BufferedPaintData* b) { return !b->inUse; });
        // With all kept buffers in use nothing is dropped, and the pool grows past kKeptBuffers
        // for nested paints.
        if (smallest != g_buffers.end()) {
            cairo_surface_destroy((*smallest)->surface);
            delete *smallest;
            g_buffers.erase(smallest);
        }
    }
    g_buffers.push_back(made);
    return made;
}

// The buffer's context starts with the target's font and colours, as painting code expects.
void CopyAttributes(HDC from, HDC to)
{
    SelectObject(to, GetCurrentObject(from, OBJ_FONT));
    SetTextColor(to, GetTextColor(from));
    SetBkColor(to, GetBkColor(from));
    SetBkMode(to, GetBkMode(from));
    SetTextAlign(to, GetTextAlign(from));
}
} // namespace

HRESULT BufferedPaintInit()
{
    ++g_initCount;
    ++g_initDepth;
    return S_OK;
}

HRESULT BufferedPaintUnInit()
{
    // The depth is tested first, so an uninit without an init cannot take it below zero.
    if (g_initDepth > 0 && --g_initDepth == 0) {
        for (BufferedPaintData* b : g_buffers) {
            // A paint is still using this buffer through its handle, so it stays in the pool.
            if (b->inUse)
                continue;
            cairo_surface_destroy(b->surface);
            delete b;
        }
        std::erase_if(g_buffers, [](BufferedPaintData* b) { return !b->inUse; });
    }
    return S_OK;
}

int GetBufferedPaintInitCount()
{
    return g_initCount;
}

void SetBufferedPaintRefused(bool refused)
{
    g_refused = refused;
}

HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT* rect, int, const BP_PAINTPARAMS* params, HDC* bufferDc)
{
    if (bufferDc)
        *bufferDc = nullptr;
    if (g_refused || g_initDepth == 0 || !target || !rect || !bufferDc)
        return nullptr;
    // The buffer covers the rectangle in device pixels of the target.
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    LPtoDP(target, corners, 2);
    // The mapping may flip an axis, so the corners can come out in either order; the size is the
    // distance between them.
    const int width = std::abs(corners[1].x - corners[0].x), height = std::abs(corners[1].y - corners[0].y);
    if (width <= 0 || height <= 0)
        return nullptr;
    BufferedPaintData* buffer = TakeBuffer(width, height);
    if (!buffer)
        return nullptr;
    buffer->inUse = true;
    buffer->target = target;
    buffer->rect = *rect;
    buffer->dc = CreateDcForSurface(buffer->surface, GetDeviceCaps(target, LOGPIXELSX), GetDeviceCaps(target, LOGPIXELSY));
    SetMapMode(buffer->dc, GetMapMode(target));
    // Puts the rectangle's top-left corner at the buffer's first pixel: with one unit per pixel
    // and a rectangle starting at (100, 50), logical (100, 50) lands on pixel (0, 0).
    SetWindowOrgEx(buffer->dc, rect->left, rect->top, nullptr);
    CopyAttributes(target, buffer->dc);
    // Without BPPF_ERASE nothing here clears a reused buffer, so the caller has to paint the whole
    // rectangle.
    if (params && (params->dwFlags & BPPF_ERASE)) {
        HBRUSH brush = CreateSolidBrush(GetBkColor(target));
        FillRect(buffer->dc, rect, brush);
        DeleteObject(brush);
    }
    *bufferDc = buffer->dc;
    return buffer;
}

HRESULT EndBufferedPaint(HPAINTBUFFER buffer, BOOL updateTarget)
{
    if (!buffer || !buffer->inUse)
        return E_INVALIDARG;
    const RECT& r = buffer->rect;
    // Source and destination take the same logical coordinates because the buffer's window origin
    // was set to the rectangle's corner. The copy has to come before the context is deleted.
    if (updateTarget)
        BitBlt(buffer->target, r.left, r.top, r.right - r.left, r.bottom - r.top, buffer->dc, r.left, r.top, SRCCOPY);
    DeleteDC(buffer->dc);
    buffer->dc = nullptr;
    buffer->target = nullptr;
    buffer->inUse = false;
    return S_OK;
}
