// The agenda's enumeration callback and the agenda bar's reload of its pad.
#include "ui/calendar/AgendaEnumCallback.h"

#include "core/log/CLogMan.h"
#include "db/DbOperationBoundary.h"
#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "items/CDbEnumItemsParams.h"
#include "items/CBaseObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEnumVInstancesInfo.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/ItemFlags.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/IVisualItemTable.h"
#include "items/views/ItemFilterPass.h"
#include "items/views/ItemVisualItems.h"
#include "ui/calendar/CAgendaPadTable.h"

#include <algorithm>
#include <vector>

namespace {

// The agenda's tables take drawn items, not rows of columns.
class DrawnItemTable : public IVisualItemTable {
public:
    // CreateVisualItem sees this stand-alone object through request.table and not the pad itself,
    // so these three answers describe the drawn rows it is asked for.
    bool IsListTable() const override { return false; }
    void GetColumnFieldIds(CUIntArray& ids) const override { ids.RemoveAll(); }
    void GetSortingFieldIds(CUIntArray& ids) const override { ids.RemoveAll(); }
};

} // namespace

// Serves both the database enumeration in ReloadAgendaPad and single updates from
// CAgendaPadTable::OnItemsUpdated. It neither lays out nor repaints; the caller does that once
// after its last item.
int AgendaEnumCallback(const CAgendaEnumRecord& record)
{
    // A record without table or item is skipped, and 1 lets the enumeration continue.
    if (!record.table || !record.item)
        return 1;
    CBaseObj& item = *record.item;
    if (const CEventObjInstance* occurrence = item.AsEventInstance()) {
        FILETIME none{};
        // Removes what the table already shows for this one occurrence, for instance the row drawn
        // from its series; otherwise the old and the changed version could stand side by side.
        record.table->RemoveItemVisuals(item.GetUid(), occurrence->GetInstanceDate(), TRUE, FALSE, none);
        if (item.HasStateFlags(itemstate::kDeleted))
            return 1;
    }
    // Static and without state, so one object serves every call and the pointer put in the request
    // stays valid.
    static const DrawnItemTable kDrawnItems;
    CEnumVInstancesInfo pass(nullptr, &item);
    COleDateTime from, to;
    record.table->GetShownPeriod(from, to);
    pass.SetRange(TRUE, from, to);
    // The pass remembers its position between calls, so it is made once outside the loop; each
    // match yields one occurrence inside the shown period.
    while (MatchesFilter(item, pass)) {
        CVisualItemRequest request;
        request.table = &kDrawnItems;
        request.notesMode = record.notesMode;
        request.categories = record.categories;
        request.folders = record.folders;
        // Only a recurring event with a valid current date names its occurrence; any other item
        // keeps the request's defaults.
        if (item.AsEvent() && pass.m_currentDate.GetStatus() == COleDateTime::valid && item.IsRecurring()) {
            request.instanceDate = pass.m_currentDate;
            request.exception = pass.m_currentException;
        }
        CBaseVisualItem* made = nullptr;
        // The table takes over the row. The answer is not needed: a row the pad refuses, such as
        // one already ended, has been deleted by the pad.
        if (CreateVisualItem(item, &made, request) && made)
            record.table->AddVisualItem(made);
    }
    return 1;
}

// Works in a fixed order: remember folds and top row, set the period, build the day rows, restore
// the folds, add the items, then lay out. Without a connection it returns 0 and leaves the pad as
// it is.
HRESULT ReloadAgendaPad(CAgendaPadTable& pad, CDbManager& db, const CString& user, const CArray<CFolderInfoEx>& folders,
                        const CCategoryMan* categories, CDbTreeFolderStorage* folderTree, bool keepRowState)
{
    if (!db.m_connected)
        return 0;
    // What a refresh keeps: the folded days (by their place) and the top row.
    std::vector<bool> folded;
    // Taken before the rebuild, which replaces the rows these values belong to.
    const int topRow = pad.m_nTopRow;
    if (keepRowState)
        for (const CGroupVisualItem* day : pad.GetGroups())
            folded.push_back(day->HasState(visualstate::kCollapsed));
    CReloadItemsParamsNEW request;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    request.m_focusDate = COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    pad.SetUserName(user);
    pad.SetItemSources(categories, folderTree);
    const HRESULT hr = RunDbTransaction(
        db.GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) -> HRESULT {
            // Sets the start and end dates that GetShownPeriod reads further down, so it must come
            // before the enumeration range is filled.
            pad.OnOptionsChanged(&request);
            if (!pad.BuildDayRows(request))
                return QLOG_ERROR(E_OUTOFMEMORY, CString(u"The agenda pad could not make its day rows"));
            // Folds return by position, and only if the number of days is unchanged. This must
            // precede the enumeration, because AppendDayRow hides a new row when its day is
            // already collapsed.
            if (folded.size() == pad.GetGroups().size())
                for (size_t day = 0; day < folded.size(); ++day)
                    if (folded[day])
                        pad.GetGroups()[day]->m_state |= visualstate::kCollapsed;
            CDbEnumItemsParams enumeration;
            enumeration.m_user = user;
            COleDateTime from, to;
            pad.GetShownPeriod(from, to);
            enumeration.m_rangeStart = from;
            enumeration.m_rangeEnd = to;
            enumeration.m_privateMode = 2;
            enumeration.m_wantReminders = 1;
            enumeration.m_wantCategories = 1;
            enumeration.m_wantOccurrences = 1;
            enumeration.m_notesMode = 1;
            enumeration.m_categories = categories;
            enumeration.m_folders.Copy(folders);
            enumeration.m_context2 = &pad;
            // The day rows are already built at this point, so the pad shows empty days and its
            // no-events text.
            if (folders.GetSize() == 0)
                return S_OK; // no calendar is shown in the agenda
            // Capturing by reference is enough here, as the enumeration object lives and dies
            // inside this transaction.
            enumeration.m_callback = [&](CDbEnumItemResultData* row) {
                CAgendaEnumRecord record;
                record.table = &pad;
                record.item = row->m_item;
                record.categories = categories;
                record.folders = folderTree;
                return AgendaEnumCallback(record);
            };
            db.EnumItemsForCalendar(tr, enumeration);
            return S_OK;
        },
        __FILE__, __LINE__);
    if (hr != 0)
        return hr;
    pad.Relayout(TRUE);
    if (keepRowState) {
        // The old top row goes back after the layout and before the scroll bars are updated from
        // it.
        pad.m_nTopRow = std::max(0, topRow);
        pad.UpdateScrollBars();
    }
    pad.InvalidateAll();
    return 0;
}
