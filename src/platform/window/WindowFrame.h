// WindowFrame: the flat frame DefWindowProc gives a window by its styles: a border (1 pixel, a fixed
// frame or a sizing frame), a caption with the system menu icon and the minimise, maximise and close
// buttons, client edges and scroll bars, all from the system metrics. The layout serves the client
// area's calculation, hit-testing and the drawing of the frame.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/WindowTypes.h"

// WM_NCHITTEST results.
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTGROWBOX = 4;
constexpr LRESULT HTSIZE = HTGROWBOX;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;

// The parts of a frame in window coordinates ((0, 0) is the window's top-left corner). Empty
// rectangles for parts the styles do not have.
struct QRVN_PLATFORM_EXPORT FrameLayout {
    int border = 0;      // thickness of the outer frame
    bool sizing = false; // the border sizes the window
    RECT caption{};
    RECT icon{};
    RECT minimizeButton{};
    RECT maximizeButton{};
    RECT closeButton{};
    RECT edge{};         // the client edge's outer rectangle (equal to the client's without one)
    RECT verticalScroll{};
    RECT horizontalScroll{};
    RECT sizeBox{};      // the corner where both scroll bars meet
    RECT client{};
};

QRVN_PLATFORM_EXPORT FrameLayout LayoutFrame(DWORD style, DWORD exStyle, int width, int height);
// The frame's thickness on each side (left, top, right, bottom).
QRVN_PLATFORM_EXPORT RECT FrameThickness(DWORD style, DWORD exStyle);
// What the screen point is over, for a window of the styles at the screen rectangle (HTSIZE for the
// corner between two scroll bars).
QRVN_PLATFORM_EXPORT LRESULT NonClientHitTest(DWORD style, DWORD exStyle, const RECT& window, POINT point);

// The caption button (HTCLOSE, HTMINBUTTON, HTMAXBUTTON) held down on the window's frame while the
// pointer is over it, for the frame's painter; HTNOWHERE for none.
QRVN_PLATFORM_EXPORT LRESULT GetPressedFrameButton(HWND window);
// The caption button the pointer is over (not pressed), lit by the frame's painter; HTNOWHERE for
// none. It goes out when the pointer leaves the button, into the client area or off the window.
QRVN_PLATFORM_EXPORT LRESULT GetHotFrameButton(HWND window);
