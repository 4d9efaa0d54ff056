// CDC: a device context as the framework wraps it, with the drawing calls as members; CPaintDC and
// CClientDC for a window's paint and client area. A CDC made with CreateCompatibleDC owns its
// context and deletes it; one attached to a handle only borrows it (Detach gives it back).
#pragma once

#include "draw/CGdiObject.h"
#include "draw/FrameControls.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/LibraryExport.h"
#include "platform/base/CStringT.h"

// The drawing members pass m_hDC to the global function of the same name. The leading :: is needed
// there, as the member's name hides the global one and the call would otherwise look for a member.
class QRVN_DRAW_EXPORT CDC {
public:
    CDC() = default;
    // Virtual, so that deleting a CPaintDC or CClientDC through a CDC pointer still ends the paint
    // or releases the context.
    virtual ~CDC();
    // Two copies would share one handle, and if it were owned both would delete it.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Public, but writing it directly leaves m_owned describing the earlier handle; Attach and
    // Detach keep the two in step.
    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    // Lends the handle to functions that take an HDC; ownership stays with the wrapper.
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC dc);
    // Ownership leaves with the handle: after CreateCompatibleDC the caller must then delete the
    // context itself.
    HDC Detach();
    // A null argument passes a null handle as the reference. Returns FALSE when this wrapper
    // already holds a context.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    // Objects: the previous object of the kind (the framework returns its wrapper; here the handle).
    HGDIOBJ SelectObject(CGdiObject* object) { return ::SelectObject(m_hDC, object ? object->m_hObject : nullptr); }
    // Takes back the handle a previous selection returned, which is how a caller restores the old
    // object before deleting its own.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, GetStockObject(index)); }
    int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes the number SaveDC returned.
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int SetROP2(int rop) { return ::SetROP2(m_hDC, rop); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    // Returns the earlier origin, so the caller can put it back afterwards.
    POINT SetViewportOrg(int x, int y);
    POINT SetWindowOrg(int x, int y);
    // Converts the points in place; the array must hold at least count of them.
    void LPtoDP(POINT* points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
    void DPtoLP(POINT* points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }

    // The rectangle is read here to pass its edges one by one, so it must not be null.
    int IntersectClipRect(const RECT* r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(const RECT* r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    // A null region is passed on as a null handle; the cast gives both arms of the conditional the
    // type HRGN.
    int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr); }
    int GetClipBox(RECT* rect) const { return ::GetClipBox(m_hDC, rect); }
    BOOL RectVisible(const RECT* rect) const { return ::RectVisible(m_hDC, rect); }

    POINT MoveTo(int x, int y);
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL Rectangle(const RECT* r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Ellipse(const RECT* r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(const RECT* r, POINT corner) { return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, corner.x, corner.y); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    // The brush is dereferenced, so unlike the object given to SelectObject it must not be null.
    void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, *brush); }
    void FillRect(const RECT* rect, HBRUSH brush) { ::FillRect(m_hDC, rect, brush); }
    void FrameRect(const RECT* rect, CBrush* brush) { ::FrameRect(m_hDC, rect, *brush); }
    // The framework's quick fills: a solid rectangle, and a frame of two colours (top-left,
    // bottom-right), 1 pixel wide.
    void FillSolidRect(const RECT* rect, COLORREF color);
    // Takes a size where the RECT form takes edges: x 10 with cx 5 fills from 10 up to, but not
    // including, 15.
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void InvertRect(const RECT* rect) { ::InvertRect(m_hDC, rect); }
    void DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
    BOOL DrawFrameControl(RECT* rect, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, rect, type, state); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    // The source may be null, for raster operations that read no source, such as BLACKNESS.
    BOOL BitBlt(int x, int y, int w, int h, CDC* source, int xs, int ys, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, xs, ys, rop);
    }
    // Unlike in BitBlt, the source is needed and must not be null.
    BOOL StretchBlt(int x, int y, int w, int h, CDC* source, int xs, int ys, int ws, int hs, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, w, h, source->m_hDC, xs, ys, ws, hs, rop);
    }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }

    BOOL TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text.GetString(), text.GetLength()); }
    // When dx is given, it holds one advance for each UTF-16 unit of the text, so it must be at
    // least as long as the text.
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text, const int* dx = nullptr)
    {
        return ::ExtTextOutW(m_hDC, x, y, options, rect, text.GetString(), UINT(text.GetLength()), dx);
    }
    // The rectangle is not const because the call may write the measured size into it, as with
    // DT_CALCRECT.
    int DrawText(const CString& text, RECT* rect, UINT format)
    {
        return ::DrawTextW(m_hDC, text.GetString(), text.GetLength(), rect, format);
    }
    SIZE GetTextExtent(const CString& text) const;
    BOOL GetTextMetrics(TEXTMETRICW* metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }

private:
    // True only while m_hDC came from this object's own CreateCompatibleDC; Attach, Detach and
    // DeleteDC clear it.
    bool m_owned = false;
};

// The context of a window's paint (BeginPaint in the constructor, EndPaint in the destructor).
class QRVN_DRAW_EXPORT CPaintDC : public CDC {
public:
    // If BeginPaint gives no context, Attach refuses the null and m_hDC stays null.
    explicit CPaintDC(HWND window);
    ~CPaintDC() override;
    // Filled by BeginPaint and handed to EndPaint in the destructor, so callers should read it and
    // leave it unchanged.
    PAINTSTRUCT m_ps{};

private:
    HWND m_window;
};

// A context of a window's client area (GetDC and ReleaseDC).
class QRVN_DRAW_EXPORT CClientDC : public CDC {
public:
    explicit CClientDC(HWND window);
    ~CClientDC() override;

private:
    // Kept because ReleaseDC needs the window as well as the handle.
    HWND m_window;
};
