// WindowTypes: the geometry structures and opaque handle types that window, drawing and resource code
// share. Kept apart from the message core so that drawing code can use them alone.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

struct QRVN_PLATFORM_EXPORT POINT {
    LONG x;
    LONG y;
};

struct QRVN_PLATFORM_EXPORT SIZE {
    LONG cx;
    LONG cy;
};

struct QRVN_PLATFORM_EXPORT RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Opaque handles of the window platform; each kind is a distinct type.
#define QRVN_DECLARE_HANDLE(name) \
    struct name##__;              \
    using name = name##__*
QRVN_DECLARE_HANDLE(HINSTANCE);
QRVN_DECLARE_HANDLE(HMENU);
QRVN_DECLARE_HANDLE(HICON);
QRVN_DECLARE_HANDLE(HBRUSH);
QRVN_DECLARE_HANDLE(HDC);
QRVN_DECLARE_HANDLE(HFONT);
QRVN_DECLARE_HANDLE(HMONITOR);
QRVN_DECLARE_HANDLE(HDWP);
using HCURSOR = HICON;
using HGLOBAL = HANDLE;
using ATOM = WORD;

inline LONG RectWidth(const RECT& r) { return r.right - r.left; }
inline LONG RectHeight(const RECT& r) { return r.bottom - r.top; }

QRVN_PLATFORM_EXPORT BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
QRVN_PLATFORM_EXPORT BOOL OffsetRect(RECT* rect, int dx, int dy);
QRVN_PLATFORM_EXPORT BOOL InflateRect(RECT* rect, int dx, int dy); // negative amounts shrink
QRVN_PLATFORM_EXPORT BOOL IsRectEmpty(const RECT* rect);
QRVN_PLATFORM_EXPORT BOOL PtInRect(const RECT* rect, POINT point);
QRVN_PLATFORM_EXPORT BOOL EqualRect(const RECT* a, const RECT* b);
QRVN_PLATFORM_EXPORT BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b);
QRVN_PLATFORM_EXPORT BOOL UnionRect(RECT* result, const RECT* a, const RECT* b);
// a * b / c rounded half away from zero; -1 when c is 0 (as the platform's MulDiv).
QRVN_PLATFORM_EXPORT int MulDiv(int a, int b, int c);
