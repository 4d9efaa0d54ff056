// ThemedControlsFixture: a frame that records the notifications its controls send it (WM_COMMAND and
// WM_NOTIFY codes with the sender's id), the flat visual manager in a chosen theme, and pixel reads
// of a control from its top-level window's surface after a full repaint.
#pragma once

#include "core/paths/Profile.h"
#include "framework/CFrameWnd.h"
#include "support/TestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include "platform/window/InputRouting.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class CComboBox;

namespace themedtest {

struct Note {
    UINT id;
    UINT code;
    bool notify; // WM_NOTIFY, else WM_COMMAND
    bool operator==(const Note& o) const { return id == o.id && code == o.code && notify == o.notify; }
};

class CRecordingFrame : public CFrameWnd {
public:
    CRecordingFrame() { m_bAutoDelete = FALSE; }
    std::vector<Note> notes;
    testsupport::CKeyScript script;
    std::function<void(HMENU)> onMenu; // each pop-up menu as it opens
    // The background and the labels' text colour, as a dialog of the theme has them (-1: the system's).
    COLORREF background = COLORREF(-1), text = COLORREF(-1);
    // The WM_COMMAND notes of the id and code; the WM_NOTIFY ones.
    int Count(UINT id, UINT code) const;
    int CountNotify(UINT id, UINT code) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A handler, so that the frame's menu updates leave the split button's entry as the button made it.
    void OnSnoozeUntil() {}
    DECLARE_MESSAGE_MAP()

private:
    HBRUSH m_labelBrush = nullptr; // the labels' (one theme per frame)
};

class ThemedControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The theme by its base colour (0 dark, 0xFFFFFF white, any other custom).
    void ApplyTheme(COLORREF base);
    const ControlColorSet* Colors() const { return &m_manager.m_controlColors; }
    // A control's pixel at a point of its window rectangle, after repainting the whole frame.
    COLORREF Pixel(HWND control, int x, int y);
    // The pixel as the windows last painted it, after what is waiting to be painted (nothing more).
    COLORREF PaintedPixel(HWND control, int x, int y);
    // Every pixel of the control's window rectangle, row by row.
    std::vector<COLORREF> Pixels(HWND control);
    // Runs the frame's messages until none is left.
    static void Pump();
    // The pointer event at a screen point, then the messages it caused.
    static void RoutePointer(PointerEvent::Kind kind, POINT at);
    // A move to the point, a press and a release there.
    static void ClickAt(POINT at);

    testsupport::TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CRecordingFrame m_frame;
};

// The text of a combo box's list entry.
std::u16string ItemText(CComboBox& combo, int index);
// A window's picture, repainted, pasted into a sheet of the area (screen coordinates) at its place.
void PasteWindow(cairo_t* cr, HWND window, const RECT& area);
// Channels apart by at most the tolerance.
bool Near(COLORREF a, COLORREF b, int tolerance = 24);

} // namespace themedtest
