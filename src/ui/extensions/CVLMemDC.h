// CVLMemDC: the double-buffered paint context of the drawn windows (tables, headers, trees). Made on
// the stack around a paint; callers draw on m_dc when m_bBuffered, otherwise straight on m_pTarget
// (when buffering is refused); the destructor puts the finished picture on the target in one step.
#pragma once

#include "draw/BufferedPaint.h"
#include "draw/CDC.h"
#include "ui/extensions/LibraryExport.h"

class CWnd;

class QRVN_UIEXTENSIONS_EXPORT CVLMemDC {
public:
    // The window's whole client area, widened by its scroll positions so that content drawn past the
    // client area through a moved origin is buffered too.
    CVLMemDC(CPaintDC* target, CWnd* window);
    // Exactly the rectangle, in the target's logical coordinates.
    CVLMemDC(CDC* target, int left, int top, int right, int bottom);
    virtual ~CVLMemDC();
    CVLMemDC(const CVLMemDC&) = delete;
    CVLMemDC& operator=(const CVLMemDC&) = delete;

    // The context to draw on: the buffer's while buffered, else the target's (null for no target).
    CDC* GetDrawDC() { return m_bBuffered ? &m_dc : m_pTarget; }
    const RECT& GetRect() const { return m_rect; }
    // Whether the buffered-paint service has been started in this run.
    static bool IsBufferedPaintInitialised();

    CDC* m_pTarget;
    BYTE m_bBuffered = FALSE;
    HPAINTBUFFER m_hPaintBuffer = nullptr;
    CDC m_dc;
    RECT m_rect{};

private:
    void Begin();
};
