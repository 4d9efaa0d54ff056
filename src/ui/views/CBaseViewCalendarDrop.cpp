// What the calendar views do with drags that end on their own tables: an event whose edge was dragged
// is saved at its new times.
#include "ui/views/CBaseViewCalendar.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "dbman/CDbManager.h"
#include "framework/OleDragDrop.h"
#include "itemman/CEditStepRecorder.h"
#include "itemman/CItemObjMan.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/CDragInfo.h"
#include "ui/views/CBaseTableCalendar.h"

namespace {


bool IsEdgeDrag(int kind)
{
    return kind == calhit::kLeftEdge || kind == calhit::kRightEdge || kind == calhit::kTopEdge ||
           kind == calhit::kBottomEdge;
}

} // namespace

int CBaseViewCalendar::DropItems(CBaseTable* table, COleDataObject* data, DWORD effect, int x, int y,
                                 CDragInfo* drag, const COleDateTime* targetDate)
{
    if (drag != nullptr && data == nullptr && effect == DROPEFFECT_MOVE && IsEdgeDrag(drag->m_nDragKind)) {
        if (table == nullptr)
            table = GetActiveTable();
        return table != nullptr && SaveStretchedEvent(*table, *drag) == 0 ? 1 : 0;
    }
    return CBaseViewWnd::DropItems(table, data, effect, x, y, drag, targetDate);
}

HRESULT CBaseViewCalendar::SaveStretchedEvent(CBaseTable& table, const CDragInfo& drag)
{
    CDbManager* db = GetDbManager();
    const CDragObjInfo* object = drag.GetObjectCount() > 0 ? drag.GetObject(0) : nullptr;
    if (m_pItems == nullptr || db == nullptr || db->IsReadOnly() || object == nullptr ||
        object->m_kind != itemkind::kEvent) {
        MessageBeep(MB_ICONWARNING);
        return QRVN_S_NOTHING_DONE;
    }
    CItemObjMan& items = *m_pItems;
    CNewObjContainer holder(itemkind::kEvent);
    CEventObj* event = holder.GetObj() ? holder.GetObj()->AsEvent() : nullptr;
    if (event == nullptr)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No event to stretch");
    event->SetUid(object->m_uid);
    event->SetFolderUid(object->m_folderUid);
    event->SetCurrentUser(drag.m_strUserName.IsEmpty() ? m_strUserName : drag.m_strUserName);
    CLoadItemParams load(0.0, event, 0);
    load.m_value1 = int(object->m_modified.dwLowDateTime);
    load.m_value2 = int(object->m_modified.dwHighDateTime);
    CRefusalCounters counters;
    CUpdateObjectsParams notice(itemop::kSave, 1, 1);
    HRESULT hr = CheckItemOperation(items.GetItemForEdit(holder, load), &notice.m_items, counters, &load, itemop::kSave,
                                    *event, object->m_modified);
    if (hr != 0) {
        ReportItemOperationResult(hr, counters, itemop::kSave, TRUE, TRUE, table.m_hWnd);
        return hr;
    }
    // The table shows the event's own times.
    const COleDateTime start = object->m_start;
    const COleDateTime end = object->m_start + object->m_span;
    // Only the times change, and only they are written back by Undo: a mask with every bit would also
    // carry "the series row is not rewritten" and leave the stretched times in place.
    constexpr DWORD kTimes = changemask::kFieldStart | changemask::kFieldEnd;
    CEditStepRecorder recorder(items, editaction::kEdit);
    CEditObjInfo entry;
    if (object->HasFlags(dragflag::kRecurring)) {
        // One occurrence of a series: the change becomes (or changes) that occurrence's exception.
        COleDateTime date = object->m_occurrenceStart;
        if (!event->IsAllDay() && !event->GetTimes().LocalToStartZone(date))
            date = object->m_occurrenceStart;
        entry = CEditStepRecorder::BeforeOccurrence(*event, date, kTimes | changemask::kFieldSeriesUnchanged, 0);
        CEventInstance* exception = event->GetException(date, TRUE);
        if (exception == nullptr)
            return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No exception for the stretched occurrence");
        exception->SetStartEnd(event->IsAllDay(), start, end);
        exception->SetChangeFlags(exceptionchange::kChanged);
        event->SetLoadFlags(kSaveChangedExceptions);
        hr = items.SaveEvent(*event, COleDateTime(), FALSE, kTimes | changemask::kFieldSeriesUnchanged, 0);
        event->ClearLoadFlags(kSaveChangedExceptions);
    } else {
        entry = CEditStepRecorder::Before(*event, kTimes, 0);
        event->SetStartEnd(event->IsAllDay(), start, end);
        hr = items.SaveItem(holder, COleDateTime(), FALSE, kTimes, 0);
    }
    if (hr != 0) {
        hr = ClassifyItemOperationError(hr, &notice.m_items, counters, itemop::kSave, event);
        ReportItemOperationResult(hr, counters, itemop::kSave, TRUE, TRUE, table.m_hWnd);
        return hr;
    }
    recorder.Succeeded(std::move(entry), editcode::kChanged, *event);
    recorder.Finish();
    notice.m_items.Add(event->Clone());
    BroadcastChanges(notice);
    return 0;
}
