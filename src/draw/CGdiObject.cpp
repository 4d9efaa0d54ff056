/*
 * Moves handles into and out of the owning wrappers, and builds the two kinds that need more than
 * one call: a brush from a system colour and a font from a point size. Both end in Take, so an
 * object that already holds a handle stays as it is.
 */
#include "draw/CGdiObject.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/WindowSurfaces.h"

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (m_hObject || !object)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    BOOL done = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return done;
}

BOOL CBrush::CreateSysColorBrush(int index)
{
    // The system's brush is shared: a copy of its colour is the object's own.
    HBRUSH system = GetSysColorBrush(index);
    LOGBRUSH lb{};
    if (m_hObject || !system || !::GetObjectW(system, sizeof(lb), &lb))
        return FALSE;
    return Take(::CreateSolidBrush(lb.lbColor));
}

BOOL CFont::CreatePointFont(int tenthsOfPoint, LPCWSTR face, HDC dc)
{
    if (m_hObject)
        return FALSE;
    LOGFONTW lf{};
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : GetScreenDpiY();
    // Negative asks for the em height instead of the cell height. 720 is 72 points an inch times
    // ten: 90 tenths at 96 DPI give -12.
    lf.lfHeight = -MulDiv(tenthsOfPoint, dpi, 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Stops one unit short, so the zeroed last unit still ends the name.
    for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i];
    return Take(::CreateFontIndirectW(&lf));
}
