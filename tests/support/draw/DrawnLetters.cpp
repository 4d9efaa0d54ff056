/*
 * Finds where a window's texts stand by logging its paint, then looks for a colour inside those
 * boxes. DrawnLetterBoxes makes the boxes, and LettersShowing passes them on to PixelsOfColour,
 * which paints the window again for each box.
 */
#include "support/draw/DrawnLetters.h"

#include "draw/CDrawnTextLog.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/base/CStringT.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"

#include <algorithm>

namespace testsupport {

std::vector<DrawnLetters> DrawnLetterBoxes(HWND window, HFONT font)
{
    // Must exist before the repaint, whose texts it records.
    CDrawnTextLog log;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The log holds pixels of the top-level window's surface.
    HWND top = GetAncestor(window, GA_ROOT);
    RECT frame{};
    GetWindowRect(top, &frame);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // From surface pixels to client coordinates: the client area's corner as seen from the frame's
    // corner.
    const POINT offset{origin.x - frame.left, origin.y - frame.top};
    RECT client{};
    GetClientRect(window, &client);

    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    std::vector<DrawnLetters> letters;
    for (const DrawnText& drawn : log.Texts()) {
        SIZE size{0, 0};
        GetTextExtentPoint32W(dc, drawn.text.c_str(), int(drawn.text.size()), &size);
        const int x = drawn.at.x - offset.x, baseline = drawn.at.y - offset.y;
        // The logged point is the left end of the baseline. With an ascent of 15, an internal
        // leading of 3 and the baseline at 40, the box runs from 28 to 40; descenders lie below
        // it.
        const RECT box{x, baseline - (metrics.tmAscent - metrics.tmInternalLeading), x + size.cx, baseline};
        RECT inside{};
        // Keeps just the part inside the client area; a text wholly outside, or one without width,
        // has no intersection and is left out.
        if (IntersectRect(&inside, &box, &client))
            letters.push_back(DrawnLetters{drawn.text, inside});
    }
    // The caller owns the font, so it is taken out of the DC before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return letters;
}

int PixelsOfColour(HWND window, const RECT& box, COLORREF colour)
{
    // The match is exact, so anti-aliased blends of the colour do not count.
    const std::vector<COLORREF> pixels = WindowPixels(window, box);
    return int(std::count(pixels.begin(), pixels.end(), colour));
}

std::vector<std::string> LettersShowing(HWND window, const std::vector<DrawnLetters>& letters, COLORREF colour)
{
    std::vector<std::string> showing;
    for (const DrawnLetters& drawn : letters)
        if (PixelsOfColour(window, drawn.box, colour) > 0) {
            const RECT& b = drawn.box;
            showing.push_back(std::string(CStringA(CString(drawn.text.c_str())).GetString()) + " " +
                              std::to_string(b.left) + "," + std::to_string(b.top) + "-" + std::to_string(b.right) +
                              "," + std::to_string(b.bottom));
        }
    return showing;
}

} // namespace testsupport
