/*
 * Lets table rows be dropped on a day cell of a date picker engine. Entering and moving both go
 * through OnDragOver, which tests the drag, finds the day under the pointer and lights its cell;
 * leaving or dropping puts the light out. The lit cell is the only state of its own kept between
 * calls, and a drop tests the drag and the point anew before it notifies the engine.
 */
#include "ui/calendar/CDateNavigatorDropTarget.h"

#include "ui/calendar/CDatePickerManEx.h"
#include "ui/common/FixedNameTable.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/CDragInfo.h"

namespace {

// The navigator's drop operations (its notice's value).
constexpr int kDropCopy = 9;
constexpr int kDropMove = 10;
constexpr int kDropNotice = 4;

} // namespace

bool CDateNavigatorDropTarget::TakesDrag(COleDataObject* data)
{
    static const UINT format = RegisterClipboardFormatW(GetFixedName(kFixedNameTableDragFormat));
    if (data == nullptr || !data->IsDataAvailable(CLIPFORMAT(format)))
        return false;
    // The clipboard format alone is not enough: the source table's type is read from the current
    // CDragInfo, so a drag without one is refused.
    const CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag == nullptr)
        return false;
    switch (drag->m_nSourceTableType) {
    case tabletype::kMultiDay:
    case tabletype::kMonth:
    case tabletype::kAgenda:
    case tabletype::kAgendaPad:
    case tabletype::kTaskPad: return true;
    default: return false;
    }
}

void CDateNavigatorDropTarget::LightCell(int cell)
{
    if (cell == m_litCell)
        return;
    // The old cell is drawn back before the new one is lit, so at most one stays marked.
    if (m_litCell >= 0)
        m_engine.DrawHotCell(m_litCell, FALSE);
    m_litCell = cell;
    if (m_litCell >= 0)
        m_engine.DrawHotCell(m_litCell, TRUE);
}

DROPEFFECT CDateNavigatorDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point)
{
    m_litCell = -1;
    if (CDragInfo* drag = CDragInfo::GetCurrent())
        drag->m_bDropHandled = FALSE;
    return OnDragOver(wnd, data, keyState, point);
}

DROPEFFECT CDateNavigatorDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point)
{
    int cell = -1;
    COleDateTime day;
    if (!TakesDrag(data) || !m_engine.GetDateAtPoint(POINT{point.x, point.y}, &cell, &day)) {
        LightCell(-1);
        return DROPEFFECT_NONE;
    }
    LightCell(cell);
    return DropEffectFromKeys(keyState, DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

void CDateNavigatorDropTarget::OnDragLeave(CWnd*)
{
    LightCell(-1);
}

BOOL CDateNavigatorDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    LightCell(-1);
    int cell = -1;
    COleDateTime day;
    // The effect must be exactly copy or move; none or a combined value is refused.
    if (!TakesDrag(data) || (effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE) ||
        !m_engine.GetDateAtPoint(POINT{point.x, point.y}, &cell, &day))
        return FALSE;
    m_engine.Notify(kDropNotice, effect == DROPEFFECT_COPY ? kDropCopy : kDropMove, day);
    return TRUE;
}
