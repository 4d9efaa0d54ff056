// ScrollingContent: the arithmetic of a window whose content (a dialog's template) is taller than the
// window: the position says how many pixels the content is moved up, lines are 16 pixels at 96 DPI,
// and a focused control is brought into view with a 3-pixel margin. Every step keeps the position
// within [0, content height - visible height].
#pragma once

#include "platform/window/WindowTypes.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT ScrollingContent {
public:
    // The line step is 16 pixels scaled by the DPI.
    explicit ScrollingContent(int dpi = 96);

    void SetContentHeight(int height) { m_content = height; }
    int ContentHeight() const { return m_content; }
    int VisibleHeight() const { return m_visible; }
    int Position() const { return m_position; }
    int LineStep() const { return m_lineStep; }
    // content - visible, never below 0.
    int Maximum() const;

    // The window became cy high: while scrolled, the content follows its bottom edge (the position
    // drops by the growth), stopping at 0; at least as tall as the content it returns to the top. The
    // change of position.
    int Resize(int cy);
    // The window became cy high; the position stays (a page scrolled by the standard bar).
    void SetVisibleHeight(int cy) { m_visible = cy; }
    // The change a scroll code (SB_LINEUP .. SB_THUMBTRACK) makes; 0 for codes above 5. Applied.
    int Scroll(int code, int thumbPosition);
    // One line per wheel message, whatever the delta: down for a negative delta. Applied.
    int Wheel(int delta);
    // A control at [top, bottom) in client coordinates got the focus: the change that shows it.
    // Applied.
    int BringIntoView(int top, int bottom);
    // The content grew (or shrank) by delta; a position beyond the new maximum comes back to it. The
    // change of position.
    int AdjustContent(int delta);

private:
    int Apply(int step);
    int m_content = 0;
    int m_visible = 0;
    int m_position = 0;
    int m_lineStep = 16;
};

// Gives every button of the window BS_NOTIFY, so that a button that gets the focus says so and can be
// scrolled into view.
QRVN_UICONTROLS_EXPORT void AskButtonsForFocusNotes(HWND window);
// The top and bottom of the window's child with the id, in the window's client coordinates; false
// when there is no such child.
QRVN_UICONTROLS_EXPORT bool ChildSpan(HWND window, int id, int& top, int& bottom);
