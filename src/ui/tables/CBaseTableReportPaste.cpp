// What a list does with what is dragged over it and dropped on it: the program's own table items go to
// the view that hosts the list (a move or, with Ctrl, a copy); text and files from other programs are
// pasted as the paste command would. And the text a copy of its rows gives: the text columns with
// their titles.

#include "ui/tables/CBaseTableReport.h"

#include "platform/window/DataObject.h"
#include "items/ItemFlags.h"
#include "platform/window/WindowMessages.h"
#include "ui/tables/CDragInfo.h"
#include "ui/tables/ITableCommandHost.h"

namespace {

// The tables whose drags a list does not take: the agenda and the two pads.
bool IsRefusedSource(int tableType)
{
    return tableType == tabletype::kAgenda || tableType == tabletype::kAgendaPad || tableType == tabletype::kTaskPad;
}

// The lists that keep their focus row over a drop from elsewhere, and whether a row is found by its
// item alone (tasks) or by its occurrence.
bool KeepsFocusOverDrop(int tableType)
{
    return tableType == tabletype::kContacts || tableType == tabletype::kEvents || tableType == tabletype::kNotes ||
           tableType == tabletype::kTasks || tableType == tabletype::kTaskPad;
}

} // namespace

DROPEFFECT CBaseTableReport::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point)
{
    if (data == nullptr || AreAllFoldersReadOnly())
        return DROPEFFECT_NONE;
    if (data->IsDataAvailable(CLIPFORMAT(TableDragFormat()))) {
        const CDragInfo* drag = CDragInfo::GetCurrent();
        DROPEFFECT effect = DROPEFFECT_NONE;
        if (drag != nullptr && !IsRefusedSource(drag->m_nSourceTableType))
            effect = (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        m_bDropHandled = BOOL(effect);
        return effect;
    }
    if (data->IsDataAvailable(CF_UNICODETEXT) || data->IsDataAvailable(CF_TEXT))
        return DROPEFFECT_COPY;
    if (data->IsDataAvailable(CF_HDROP))
        return m_nTableType >= tabletype::kContacts && m_nTableType <= tabletype::kEvents ? DROPEFFECT_COPY
                                                                                        : DROPEFFECT_NONE;
    return DROPEFFECT_NONE;
}

BOOL CBaseTableReport::OnDrop(COleDataObject* data, DROPEFFECT effect, DROPEFFECT allowed, CPoint point)
{
    m_nDragLoopValue = int(effect);
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag == nullptr || data == nullptr || !data->IsDataAvailable(CLIPFORMAT(TableDragFormat())))
        return PasteData(data, 0) == 0;
    m_nDragOverState = 0;
    const bool fromHere = drag->m_hSourceWnd == m_hWnd;
    // A list keeps its order: moving rows within it means nothing.
    if (fromHere && effect != DROPEFFECT_COPY)
        return FALSE;
    tagSELECTEDVITEMINFOEX focus{};
    bool keepFocus = false;
    if (!fromHere && KeepsFocusOverDrop(m_nTableType))
        if (const CBaseVisualItem* row = GetVisualItem(m_nFocusIndex)) {
            focus.uid = row->m_uid;
            focus.matchOccurrence = row->m_kind == itemkind::kTask ? 0 : 1;
            focus.start = row->m_start.m_dt;
            focus.startStatus = int(row->m_start.GetStatus());
            keepFocus = true;
        }
    const int hit = HitTestItem(point);
    if (hit >= 0) {
        SetFocusIndex(hit);
        SetAnchorIndex(hit);
    }
    const int done = m_pCommandHost ? m_pCommandHost->DropItems(*this, data, effect, point.x, point.y, *drag) : 0;
    RemoveItemVisuals(0, COleDateTime(), FALSE, FALSE, FILETIME{});
    if (!fromHere) {
        Relayout(TRUE);
        if (keepFocus)
            if (const int index = FindOccurrenceIndex(focus); index >= 0)
                SetFocusIndex(index);
        InvalidateAll();
    }
    SetAnchorIndex(m_nFocusIndex);
    if (fromHere)
        SetCellSelection(m_nAnchorIndex, m_nFocusIndex, TRUE);
    return done != 0;
}

HGLOBAL CBaseTableReport::CopyAsText(CVisualItemList& list)
{
    if (list.GetSize() == 0)
        return nullptr;
    if (!m_bHasColumns || m_header.m_hWnd == nullptr || m_header.GetItemCount() == 0)
        return CBaseTable::CopyAsText(list);
    std::vector<UINT> fields;
    CString text;
    for (int headerIndex : DisplayOrder()) {
        CString title;
        UINT field = 0;
        if (!GetTextColumn(headerIndex, title, field))
            continue;
        fields.push_back(field);
        text += title + u"\t";
    }
    text += u"\r\n";
    // Dates go out without their weekday.
    const DWORD before = m_dwCopyFlags;
    m_dwCopyFlags |= 0x4;
    for (const CBaseVisualItem* row : list) {
        if (row == nullptr)
            continue;
        for (UINT field : fields) {
            CString cell;
            GetCellText(row, field, cell);
            text += cell + u"\t";
        }
        text += u"\r\n";
    }
    m_dwCopyFlags = before;
    return GlobalTextOf(text);
}
