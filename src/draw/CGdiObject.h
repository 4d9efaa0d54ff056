// CGdiObject and its kinds: owners of a drawing object's handle, as the framework has them. The
// object deletes its handle when destroyed unless it was detached; the Create calls fail (FALSE)
// when the object already holds a handle.
#pragma once

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/LibraryExport.h"

// Copying is disabled because two owners of one handle would both delete it. The kinds below add
// only typed creation, queries and a conversion to their own handle type; the handle itself lives
// here.
class QRVN_DRAW_EXPORT CGdiObject {
public:
    CGdiObject() = default;
    // Does nothing for a null handle, so an object that was detached or never filled can go at any
    // time.
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Null means that the object holds nothing; the Create calls test exactly this.
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    // Hands the handle over undeleted: from here on the caller has to delete it.
    HGDIOBJ Detach();
    // Clears the member even when the system call fails, so a second call returns FALSE instead of
    // deleting the same handle again.
    BOOL DeleteObject();
    int GetObject(int size, void* buffer) const { return ::GetObjectW(m_hObject, size, buffer); }

protected:
    // Turns a failed creation (null) into FALSE and adopts anything else. Attach refuses when a
    // handle is already held, and the new one would then have no owner; callers therefore test
    // m_hObject before they create.
    BOOL Take(HGDIOBJ object) { return object ? Attach(object) : FALSE; }
};

class QRVN_DRAW_EXPORT CPen : public CGdiObject {
public:
    CPen() = default;
    // A constructor cannot return the failure; a null GetSafeHandle() afterwards shows it.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    // The order of the && matters: with a handle already held, the system call is skipped and
    // nothing is created that nobody would own.
    BOOL CreatePen(int style, int width, COLORREF color) { return !m_hObject && Take(::CreatePen(style, width, color)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class QRVN_DRAW_EXPORT CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) { return !m_hObject && Take(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int hatch, COLORREF color) { return !m_hObject && Take(::CreateHatchBrush(hatch, color)); }
    BOOL CreateSysColorBrush(int index);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class QRVN_DRAW_EXPORT CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTW* font) { return !m_hObject && Take(::CreateFontIndirectW(font)); }
    // A font of tenths of a point (as the framework counts) in the face, for the context's DPI (the
    // screen's without one).
    BOOL CreatePointFont(int tenthsOfPoint, LPCWSTR face, HDC dc = nullptr);
    int GetLogFont(LOGFONTW* font) const { return ::GetObjectW(m_hObject, sizeof(LOGFONTW), font); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class QRVN_DRAW_EXPORT CBitmap : public CGdiObject {
public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits)
    {
        return !m_hObject && Take(::CreateBitmap(width, height, planes, bitsPixel, bits));
    }
    BOOL CreateCompatibleBitmap(HDC dc, int width, int height)
    {
        return !m_hObject && Take(::CreateCompatibleBitmap(dc, width, height));
    }
    int GetBitmap(BITMAP* bitmap) const { return ::GetObjectW(m_hObject, sizeof(BITMAP), bitmap); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class QRVN_DRAW_EXPORT CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE* palette) { return !m_hObject && Take(::CreatePalette(palette)); }
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const
    {
        return ::GetPaletteEntries(*this, start, count, entries);
    }
    // Asking with a null buffer returns the number of entries and copies none.
    int GetEntryCount() const { return int(::GetPaletteEntries(*this, 0, 0, nullptr)); }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
};

class QRVN_DRAW_EXPORT CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) { return !m_hObject && Take(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(const RECT* rect) { return !m_hObject && Take(::CreateRectRgnIndirect(rect)); }
    // The result replaces the shape of the region held here, so this object needs a region first,
    // for example an empty one from CreateRectRgn(0, 0, 0, 0). A null operand goes on as a null
    // handle, which suits RGN_COPY, where b is not used.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode)
    {
        return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
    }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
    int GetRgnBox(RECT* rect) const { return ::GetRgnBox(*this, rect); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};
