// What the calendar views do with drags that end on their own tables: an event whose edge was dragged
// is saved at its new times; events dragged to other times move there (or, with Ctrl or from another
// user's calendar, are copied there), as one step Undo takes back.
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

#include <vector>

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
    if (table == nullptr)
        table = GetActiveTable();
    const bool edgeDrag = drag != nullptr && data == nullptr && IsEdgeDrag(drag->m_nDragKind);
    const bool ownDrag = drag != nullptr && table != nullptr && targetDate == nullptr &&
                         drag->m_hSourceWnd == table->m_hWnd && table->IsCalendarTable();
    if (!edgeDrag && !ownDrag)
        return CBaseViewWnd::DropItems(table, data, effect, x, y, drag, targetDate);
    CDbManager* db = GetDbManager();
    if (m_pItems == nullptr || db == nullptr || db->IsReadOnly())
        return CBaseViewWnd::DropItems(table, data, effect, x, y, drag, targetDate); // it tells the user
    if (table == nullptr || drag->GetObjectCount() == 0 || (edgeDrag && effect != DROPEFFECT_MOVE))
        return 0;
    // Another user's items are copied, whatever the drag said.
    const CString user = drag->m_strUserName.IsEmpty() ? m_strUserName : drag->m_strUserName;
    const bool copy = effect != DROPEFFECT_MOVE || user.CompareNoCase(m_strUserName) != 0;
    return SaveDraggedEvents(*table, *drag, edgeDrag ? editaction::kEdit
                                                     : (effect == DROPEFFECT_MOVE ? editaction::kDragMove
                                                                                  : editaction::kDragCopy),
                             copy) == 0
               ? 1
               : 0;
}

HRESULT CBaseViewCalendar::SaveDraggedEvents(CBaseTable& table, CDragInfo& drag, int stepType, bool copy)
{
    CItemObjMan& items = *m_pItems;
    const CString user = drag.m_strUserName.IsEmpty() ? m_strUserName : drag.m_strUserName;
    const int operation = copy ? itemop::kDropCopy : itemop::kDropMove;
    CEditStepRecorder recorder(items, stepType);
    CUpdateObjectsParams notice(operation, 1, 1);
    CRefusalCounters counters;
    HRESULT result = 0;
    std::vector<bool> handled(size_t(drag.GetObjectCount()), false);
    for (int i = 0; i < drag.GetObjectCount(); ++i) {
        if (handled[size_t(i)])
            continue;
        const CDragObjInfo& first = *drag.GetObject(i);
        if (first.m_kind != itemkind::kEvent)
            continue; // notes and tasks keep their dates here
        if (!copy && first.HasFlags(dragflag::kLocked | dragflag::kNoInPlaceChange)) {
            ++(first.HasFlags(dragflag::kLocked) ? counters.locked : counters.otherRefusals);
            result = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        // Every dragged occurrence of the same event changes in the one save.
        std::vector<const CDragObjInfo*> objects;
        for (int j = i; j < drag.GetObjectCount(); ++j)
            if (!handled[size_t(j)] && drag.GetObject(j)->m_uid == first.m_uid) {
                handled[size_t(j)] = true;
                objects.push_back(drag.GetObject(j));
            }
        const HRESULT hr = copy ? CopyEventTo(items, recorder, notice, counters, objects, user)
                                : MoveEventTo(items, recorder, notice, counters, objects, user);
        if (hr == QRVN_E_ITEMS_REFUSED) {
            result = hr;
            continue;
        }
        if (hr != 0) {
            result = hr;
            break;
        }
    }
    BroadcastChanges(notice);
    if (result != 0)
        ReportItemOperationResult(result, counters, operation, drag.GetObjectCount() == 1, TRUE, table.m_hWnd);
    recorder.Finish();
    return result;
}

HRESULT CBaseViewCalendar::MoveEventTo(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                                       CRefusalCounters& counters, const std::vector<const CDragObjInfo*>& objects,
                                       const CString& user)
{
    const CDragObjInfo& first = *objects.front();
    CNewObjContainer holder(itemkind::kEvent);
    CEventObj* event = holder.GetObj() ? holder.GetObj()->AsEvent() : nullptr;
    if (event == nullptr)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No event to move");
    HRESULT hr = LoadDraggedEvent(items, holder, notice, counters, first, user, itemop::kDropMove);
    if (hr != 0)
        return hr;
    // Only the times change, and only they are written back by Undo: a mask with every bit would also
    // carry "the series row is not rewritten" and leave the new times in place.
    constexpr DWORD kTimes = changemask::kFieldStart | changemask::kFieldEnd;
    CEditObjInfo entry;
    bool occurrences = false;
    for (const CDragObjInfo* object : objects) {
        const COleDateTime start = object->m_start;
        const COleDateTime end = object->m_start + object->m_span;
        if (!object->HasFlags(dragflag::kRecurring)) {
            entry = CEditStepRecorder::Before(*event, kTimes, 0);
            event->SetStartEnd(event->IsAllDay(), start, end);
            continue;
        }
        // One occurrence of a series: the change becomes (or changes) that occurrence's exception.
        COleDateTime date = object->m_occurrenceStart;
        if (!event->IsAllDay() && !event->GetTimes().LocalToStartZone(date))
            date = object->m_occurrenceStart;
        if (!occurrences)
            entry = CEditStepRecorder::BeforeOccurrence(*event, date, kTimes | changemask::kFieldSeriesUnchanged, 0);
        else
            CEditStepRecorder::KeepOccurrence(entry, *event, date);
        occurrences = true;
        CEventInstance* exception = event->GetException(date, TRUE);
        if (exception == nullptr)
            return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No exception for the moved occurrence");
        exception->SetStartEnd(event->IsAllDay(), start, end);
        exception->SetChangeFlags(exceptionchange::kChanged);
    }
    if (occurrences) {
        event->SetLoadFlags(kSaveChangedExceptions);
        hr = items.SaveEvent(*event, COleDateTime(), FALSE, kTimes | changemask::kFieldSeriesUnchanged, 0);
        event->ClearLoadFlags(kSaveChangedExceptions);
    } else {
        hr = items.SaveItem(holder, COleDateTime(), FALSE, kTimes, 0);
    }
    if (hr != 0)
        return ClassifyItemOperationError(hr, &notice.m_items, counters, itemop::kDropMove, event);
    recorder.Succeeded(std::move(entry), editcode::kChanged, *event);
    notice.m_items.Add(event->Clone());
    return 0;
}

HRESULT CBaseViewCalendar::CopyEventTo(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                                       CRefusalCounters& counters, const std::vector<const CDragObjInfo*>& objects,
                                       const CString& user)
{
    CNewObjContainer holder(itemkind::kEvent);
    CEventObj* event = holder.GetObj() ? holder.GetObj()->AsEvent() : nullptr;
    if (event == nullptr)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No event to copy");
    HRESULT hr = LoadDraggedEvent(items, holder, notice, counters, *objects.front(), user, itemop::kDropCopy);
    if (hr != 0)
        return hr;
    for (const CDragObjInfo* object : objects) {
        // An occurrence copies as a single event; a plain event as a whole.
        const bool occurrence = object->HasFlags(dragflag::kRecurring);
        COleDateTime date = object->m_occurrenceStart;
        if (occurrence && !event->IsAllDay() && !event->GetTimes().LocalToStartZone(date))
            date = object->m_occurrenceStart;
        CNewObjContainer copyHolder(itemkind::kEvent);
        CEventObj* copied = copyHolder.GetObj() ? copyHolder.GetObj()->AsEvent() : nullptr;
        if (copied == nullptr || !copied->ConvertFrom(*event, occurrence ? date : COleDateTime(), !occurrence))
            return QLOG_ERROR(QRVN_E_INVALID_DATA, u"The dragged event cannot be copied");
        copied->SetCurrentUser(m_strUserName);
        copied->SetUserOwner(m_strUserName);
        copied->SetStartEnd(copied->IsAllDay(), object->m_start, object->m_start + object->m_span);
        hr = items.SaveItem(copyHolder, COleDateTime(), FALSE, 0, 0);
        if (hr != 0)
            return ClassifyItemOperationError(hr, &notice.m_items, counters, itemop::kDropCopy, copied);
        recorder.Succeeded(CEditStepRecorder::Before(*copied, DWORD(-1), 0), editcode::kCreated, *copied);
        notice.m_items.Add(copied->Clone());
    }
    return 0;
}

HRESULT CBaseViewCalendar::LoadDraggedEvent(CItemObjMan& items, CNewObjContainer& holder, CUpdateObjectsParams& notice,
                                            CRefusalCounters& counters, const CDragObjInfo& object,
                                            const CString& user, int operation)
{
    CBaseObj& event = *holder.GetObj();
    event.SetUid(object.m_uid);
    event.SetFolderUid(object.m_folderUid);
    event.SetCurrentUser(user);
    CLoadItemParams load(0.0, &event, 0);
    load.m_value1 = int(object.m_modified.dwLowDateTime);
    load.m_value2 = int(object.m_modified.dwHighDateTime);
    return CheckItemOperation(items.GetItemForEdit(holder, load), &notice.m_items, counters, &load, operation, event,
                              object.m_modified);
}
