/*
 * Redirects a paint into an off-screen buffer for as long as the object lives. Both constructors
 * settle the rectangle and then call Begin, which asks the platform for a buffer; the destructor
 * copies the picture to the target, so the target context must outlive the object.
 */
#include "ui/extensions/CVLMemDC.h"

#include "core/log/WindowsVersion.h"
#include "framework/CWnd.h"
#include "platform/window/ScrollBars.h"

namespace {
bool g_bufferedPaintInitialised = false;
} // namespace

CVLMemDC::CVLMemDC(CPaintDC* target, CWnd* window) : m_pTarget(target)
{
    if (window && window->GetSafeHwnd()) {
        GetClientRect(window->GetSafeHwnd(), &m_rect);
        m_rect.right += GetScrollPos(window->GetSafeHwnd(), SB_HORZ);
        m_rect.bottom += GetScrollPos(window->GetSafeHwnd(), SB_VERT);
    }
    Begin();
}

CVLMemDC::CVLMemDC(CDC* target, int left, int top, int right, int bottom) : m_pTarget(target)
{
    m_rect = {left, top, right, bottom};
    Begin();
}

void CVLMemDC::Begin()
{
    if (!g_bufferedPaintInitialised && GetWindowsVersionClass() > 2) {
        BufferedPaintInit();
        g_bufferedPaintInitialised = true;
    }
    HDC bufferDc = nullptr;
    HPAINTBUFFER buffer =
        BeginBufferedPaint(m_pTarget ? m_pTarget->GetSafeHdc() : nullptr, &m_rect, BPBF_TOPDOWNDIB, nullptr, &bufferDc);
    if (buffer && bufferDc) {
        m_hPaintBuffer = buffer;
        m_bBuffered = TRUE;
        m_dc.Attach(bufferDc);
    } else if (buffer) {
        // A buffer that came without a context is closed uncopied here, because the destructor
        // will not know of it.
        EndBufferedPaint(buffer, FALSE);
    }
}

CVLMemDC::~CVLMemDC()
{
    if (m_hPaintBuffer) {
        // The context belongs to the paint buffer, so m_dc lets go of it before EndBufferedPaint
        // releases it.
        m_dc.Detach();
        EndBufferedPaint(m_hPaintBuffer, TRUE);
    }
}

bool CVLMemDC::IsBufferedPaintInitialised()
{
    return g_bufferedPaintInitialised;
}
