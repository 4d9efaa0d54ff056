// CThemedListSheet: a top-level window holding a long list (200 rows) with drawn scroll bars, painted
// from the flat visual manager's palette through a buffered paint context, and a theme switch. The
// gallery shows it beside the controls; the journeys drive it display-less. Keys 1, 2, 3 in the list
// switch to the white, dark and "Majorelle blue" themes.
#pragma once

#include "platform/window/MessageCore.h"

class CVLMFCVisualManagerFlat;

class CThemedListSheet {
public:
    static constexpr int kRows = 200;

    // At the screen position (device pixels), shown at once; makes the flat visual manager when none is
    // active and updates it from the profile.
    CThemedListSheet(int dpi, POINT origin);
    ~CThemedListSheet();
    CThemedListSheet(const CThemedListSheet&) = delete;
    CThemedListSheet& operator=(const CThemedListSheet&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    HWND List() const { return m_list; }
    int RowHeight() const { return m_rowHeight; }
    // The first row shown (the vertical scroll position).
    int TopRow() const;
    // Stores the base colour as the user's colour theme, recomputes the colours and repaints the
    // window with its frame and bars.
    void ApplyTheme(COLORREF base);
    CVLMFCVisualManagerFlat& Manager() { return *m_manager; }

private:
    HWND m_hwnd = nullptr;
    HWND m_list = nullptr;
    int m_rowHeight = 20;
    CVLMFCVisualManagerFlat* m_manager = nullptr;
    bool m_ownsManager = false;
};
