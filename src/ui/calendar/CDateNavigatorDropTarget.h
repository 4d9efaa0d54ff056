// CDateNavigatorDropTarget: what makes the support pane's date navigator take items dragged out of the
// calendar views, the agenda or the TaskPad. Over a day the day is lit and the keys choose the effect
// (Ctrl copies, none or Shift moves, Ctrl+Shift nothing); dropped there, the engine tells its window
// (code 4, operation 9 copy or 10 move, the day: a dimmed day of a neighbouring month is that month's),
// which hands the drop to the active calendar view. Other drags pass by.
#pragma once

#include "framework/OleDragDrop.h"
#include "ui/calendar/LibraryExport.h"

class CDatePickerManEx;

class QRVN_UICALENDAR_EXPORT CDateNavigatorDropTarget : public COleDropTarget {
public:
    explicit CDateNavigatorDropTarget(CDatePickerManEx& engine) : m_engine(engine) {}

    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    // Whether a drag is one the navigator takes: table rows ("QRVN_DD_Table") out of a days, month or
    // agenda view, the agenda pad or the TaskPad.
    static bool TakesDrag(COleDataObject* data);
    // The day cell lit under the drag, -1 when none.
    int GetLitCell() const { return m_litCell; }

private:
    // Lights the cell (-1: none), putting the one lit before back to its own frame.
    void LightCell(int cell);

    CDatePickerManEx& m_engine;
    int m_litCell = -1;
};
