// BufferedPaint: off-screen painting for flicker-free windows. BeginBufferedPaint hands out a device
// context over a buffer with the target's logical coordinates for the rectangle (and the target's
// font and colours); EndBufferedPaint copies the buffer onto the target in one step. Buffers are image
// surfaces kept between paints and reused when large enough, so a paint allocates nothing once the
// program has painted its largest window. One thread (the interface thread) paints.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

struct BufferedPaintData;
using HPAINTBUFFER = BufferedPaintData*;

constexpr int BPBF_COMPATIBLEBITMAP = 0;
constexpr int BPBF_DIB = 1;
constexpr int BPBF_TOPDOWNDIB = 2;
constexpr int BPBF_TOPDOWNMONODIB = 3;

struct QRVN_DRAW_EXPORT BP_PAINTPARAMS {
    DWORD cbSize;
    DWORD dwFlags; // BPPF_ERASE clears the buffer to the target's background colour first
    const RECT* prcExclude;
    const void* pBlendFunction;
};
constexpr DWORD BPPF_ERASE = 0x0001;

// Buffered painting is available between the first init and the last uninit. S_OK.
QRVN_DRAW_EXPORT HRESULT BufferedPaintInit();
QRVN_DRAW_EXPORT HRESULT BufferedPaintUnInit();
// How many times BufferedPaintInit has been called in this process.
QRVN_DRAW_EXPORT int GetBufferedPaintInitCount();
// Null (and no context) when the service is not initialised, the target is null, the rectangle is
// empty or buffering is refused; the caller then draws directly on the target.
QRVN_DRAW_EXPORT HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT* rect, int format, const BP_PAINTPARAMS* params, HDC* bufferDc);
// Copies the buffer onto the target when update is TRUE, then gives the buffer back for reuse.
QRVN_DRAW_EXPORT HRESULT EndBufferedPaint(HPAINTBUFFER buffer, BOOL updateTarget);
// Refuses every buffer while off (a system without the service, or a test of the direct path).
QRVN_DRAW_EXPORT void SetBufferedPaintRefused(bool refused);
