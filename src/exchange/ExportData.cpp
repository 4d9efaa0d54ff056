/*
 * Saves calendar items, notes and contacts to files, either from one object in memory or from the
 * rows selected in a list. Each export opens a CExportFile, runs a body that writes text through
 * an ExportContext, and commits the file only when the body ended with 0. Selection exports also
 * load their items inside one transaction and finish by refreshing the view and reporting
 * failures. The iCalendar selection makes two passes over the sorted rows, time zones first and
 * items second, and the marks on the rows tell each pass what is already done.
 */
#include "exchange/ExportData.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ShellLaunch.h"
#include "db/CDbStatus.h"
#include "db/LogDbStatus.h"
#include "dbman/CDbManager.h"
#include "exchange/CExportFile.h"
#include "exchange/CICalContext.h"
#include "exchange/ExportWriters.h"
#include "exchange/ICalDocument.h"
#include "exchange/LibicalSupport.h"
#include "exchange/vcard/VCardLibrary.h"
#include "items/CBaseObj.h"
#include "items/CContactObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A binding that failed because its file is missing reports the program's code for that library.
HRESULT LibraryFailure(DWORD status, HRESULT missingCode)
{
    // Callers come here only after finding the library not loaded. A status of 0 therefore counts
    // as missing too, since handing it back would read as success.
    if (status == 1157 || status == 126 || status == 0)
        return missingCode;
    // The raw system status is passed on unchanged, so it can be a positive number that FAILED
    // does not catch; callers compare the result with 0.
    return HRESULT(status);
}

// Holds one load of the vCard library for the length of an export.
class VCardLibraryLoad {
public:
    // A constructor cannot return a code, so a failed load shows only in Failure, which must be
    // asked before anything is written. The destructor pairs the load on every way out.
    VCardLibraryLoad() { LoadVCardLibrary(); }
    ~VCardLibraryLoad() { ReleaseVCardLibrary(); }
    HRESULT Failure() const
    {
        return IsVCardLibraryLoaded() ? 0 : LibraryFailure(GetVCardLoadStatus(), QRVN_E_VCARD_LIBRARY_MISSING);
    }
};

HRESULT ICalFailure()
{
    // Meaningful only while a CICalContext is alive, as that object holds the library load;
    // callers create it first.
    return IsICalLibraryLoaded() ? 0 : LibraryFailure(GetICalLoadError(), QRVN_E_ICAL_LIBRARY_MISSING);
}

// Writes the file beside the path and puts it in place when the body succeeded.
HRESULT WriteExportFile(const CString& path, const std::function<void(const ExportContext&)>& body,
                        const ExportContext& base, const char* sourceFile, int sourceLine)
{
    CExportFile file(path);
    HRESULT hr = file.Open();
    if (hr != 0)
        return hr;
    // The caller's context is copied because the file pointer exists only after the opening, and
    // it is valid only as long as the local file object.
    ExportContext context = base;
    context.file = &file.File();
    hr = RunExportWrite([&] { body(context); }, sourceFile, sourceLine);
    // When the body fails, its code is returned and Commit is not reached. Otherwise the result is
    // that of Commit, which can still fail.
    return hr != 0 ? hr : file.Commit();
}

HRESULT WriteICalendarFile(const CString& path, const CCategoryMan* categories,
                           const std::function<void(const ExportContext&)>& components)
{
    // Declared before the check and outside the body, so the library stays loaded until the file
    // has been written and committed.
    CICalContext ical; // its end gives the library load back
    const HRESULT failure = ICalFailure();
    if (failure != 0)
        return QLOG_ERROR(failure, path);
    ExportContext base;
    base.ical = &ical;
    base.categories = categories;
    return WriteExportFile(
        path,
        [&](const ExportContext& context) {
            // Header and footer enclose whatever the components write; an exception from the
            // components skips the footer, and the incomplete file is not committed.
            WriteExportText(context, BuildCalendarHeader());
            components(context);
            WriteExportText(context, BuildCalendarFooter());
        },
        base, __FILE__, __LINE__);
}

// ---- Selection exports ----

struct SelectionState {
    CItemRefreshList refresh;
    CRefusalCounters counters;
};

CLoadItemParams RowRequest(const CSelectedRow& row, CBaseObj* item, bool occurrence)
{
    CLoadItemParams request(row.date.m_dt, item, occurrence ? 1 : 0);
    // The 64-bit modification time of the row travels as two 32-bit halves, low half first.
    request.m_value1 = int(row.modified.dwLowDateTime);
    request.m_value2 = int(row.modified.dwHighDateTime);
    return request;
}

bool IsPending(const CSelectedRow& row)
{
    // Either mark is enough to skip a row. Only kHandled is cleared between the passes, so a row
    // marked kRemoved stays out of both.
    return (row.marks & (CSelectedRow::kRemoved | CSelectedRow::kHandled)) == 0;
}

// The row's item, loaded; null when the check refuses it (skipped silently), or, without a check (the
// zone pass), when it cannot be loaded: the item pass decides about it. Other failures throw.
std::unique_ptr<CBaseObj> LoadRowItem(const ExportContext& context, const CSelectedRow& row, bool occurrenceFlag,
                                      SelectionState* state)
{
    // The same request serves the load and the check that follows, so both work from the same date
    // and modification time.
    CLoadItemParams request = RowRequest(row, nullptr, occurrenceFlag);
    HRESULT loaded = 0;
    std::unique_ptr<CBaseObj> item;
    try {
        item = LoadExportItem(context, row.kind, row.uid, &request);
    } catch (CDbStatus* status) {
        // An item another user deleted or changed meanwhile is the check's to judge.
        loaded = status->GetCode();
        // The status was thrown as a pointer and is owned by this handler, so its code is read
        // first and the object then deleted.
        delete status;
        if (!state)
            return nullptr;
        // The check needs an object even when the load failed, so an empty item of the row's kind
        // and uid stands in for it. Detach hands it over to the unique_ptr. If none can be made,
        // the load's own code is thrown.
        CNewObjContainer container;
        if (!container.NewItem(row.kind, row.uid))
            QDB_THROW_CODE(loaded, CString());
        item.reset(container.Detach());
    }
    if (!state)
        return item;
    // The check gets the load's code, 0 after a good load, and records its findings in the state,
    // which FinishSelectionExport later uses for the refresh and the report.
    const HRESULT hr = CheckItemOperation(loaded, &state->refresh, state->counters, &request, itemop::kOpen, *item,
                                          row.modified);
    if (hr == QRVN_E_ITEMS_REFUSED)
        return nullptr;
    // A refusal costs only this row, but any other code ends the whole export through the
    // exception.
    if (hr != 0)
        QDB_THROW_CODE(hr, item->GetName());
    return item;
}

bool LoadsOccurrence(const CSelectedRow& row, BOOL calendarLayout)
{
    // In the calendar layout every event row of a series stands for one occurrence. In the list
    // layout only rows flagged as exceptions do, whatever their kind.
    if (calendarLayout)
        return row.kind == itemkind::kEvent && (row.attributes & CSelectedRow::kRecurring) != 0;
    return (row.attributes & CSelectedRow::kException) != 0;
}

// Visits the rows of the event from `first` on that are not yet handled and marks them: each with the
// occurrence it stands for (calendar rows of a series), or null for the whole event.
void ForEachEventRow(std::vector<CSelectedRow>& rows, size_t first, BOOL calendarLayout, CEventObj& event,
                     const std::function<void(CEventInstance*)>& visit)
{
    // Takes three rows of one series as an example: the calendar layout gives three visits, each
    // with the occurrence of its date, while the list layout gives one visit with null and just
    // marks the other two.
    bool wholeEventDone = false;
    for (size_t j = first; j < rows.size(); ++j) {
        CSelectedRow& row = rows[j];
        // The scan runs to the end of the list and skips foreign rows, so it does not depend on
        // the rows of one event lying next to each other.
        if (row.uid != rows[first].uid || row.kind != itemkind::kEvent || (row.marks & CSelectedRow::kHandled))
            continue;
        // The mark makes the caller's loop pass over these rows, so the event is loaded once per
        // pass and not once per row.
        row.marks |= CSelectedRow::kHandled;
        if (calendarLayout && (row.attributes & CSelectedRow::kRecurring)) {
            visit(event.GetException(row.date, TRUE));
        } else if (!wholeEventDone) {
            // Several list rows of one series stand for the same event: it is written once.
            wholeEventDone = true;
            visit(nullptr);
        }
    }
}

void WriteSelectionTimeZones(const ExportContext& context, std::vector<CSelectedRow>& rows, BOOL calendarLayout)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!IsPending(rows[i]) || rows[i].kind != itemkind::kEvent)
            continue;
        // The null state keeps this pass silent: a row that fails to load is not counted here, and
        // the item pass counts it once.
        const std::unique_ptr<CBaseObj> item = LoadRowItem(context, rows[i], LoadsOccurrence(rows[i], calendarLayout),
                                                           nullptr);
        if (!item)
            continue;
        CEventObj& event = *item->AsEvent();
        ForEachEventRow(rows, i, calendarLayout, event, [&](CEventInstance* occurrence) {
            CStringA zones;
            // All events share one iCalendar context, which remembers the zones already in the
            // file, so a zone used by several events is not repeated.
            WriteEventTimeZones(*context.ical, event, occurrence, zones);
            WriteExportText(context, zones);
        });
    }
}

void WriteSelectedItems(const ExportContext& context, std::vector<CSelectedRow>& rows, BOOL calendarLayout,
                        SelectionState& state)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!IsPending(rows[i]))
            continue;
        const std::unique_ptr<CBaseObj> item = LoadRowItem(context, rows[i], LoadsOccurrence(rows[i], calendarLayout),
                                                           &state);
        if (!item)
            continue;
        // An item that is neither an event nor a task is loaded and checked but writes nothing.
        if (CEventObj* event = item->AsEvent()) {
            ForEachEventRow(rows, i, calendarLayout, *event,
                            [&](CEventInstance* occurrence) { WriteEventVEvents(context, *event, occurrence); });
        } else if (const CTaskObj* task = item->AsTask()) {
            WriteTaskVTodo(context, *task);
        }
    }
}

void WriteSelectedContacts(const ExportContext& context, std::vector<CSelectedRow>& rows, SelectionState& state)
{
    for (CSelectedRow& row : rows) {
        if (!IsPending(row) || row.kind != itemkind::kContact)
            continue;
        // Contacts have no occurrences, so each row is loaded by itself and the occurrence flag is
        // false.
        const std::unique_ptr<CBaseObj> item = LoadRowItem(context, row, false, &state);
        if (item)
            WriteContactVCard(context, *item->AsContact());
    }
}

HRESULT RunSelectionExport(const CString& path, const ExportContext& base, const SelectionExportSession& session,
                           const std::function<void(const ExportContext&)>& body)
{
    // The file is opened before the transaction starts, so a path that cannot be written costs no
    // database work.
    CExportFile file(path);
    HRESULT hr = file.Open();
    if (hr != 0)
        return hr;
    hr = RunExportTransaction(
        *session.dbManager,
        [&](CDbTransaction& tr) {
            // The transaction exists only inside this call, so the context is completed here and
            // must not be kept by the body.
            ExportContext context = base;
            context.file = &file.File();
            context.dbManager = session.dbManager;
            context.transaction = &tr;
            context.userName = session.userName;
            body(context);
        },
        __FILE__, __LINE__);
    // The file is put in place only after the transaction has ended with 0; a failed load or write
    // leaves it uncommitted.
    return hr != 0 ? hr : file.Commit();
}

void FinishSelectionExport(HRESULT hr, const CString& path, bool singleRow, SelectionState& state,
                           const SelectionExportSession& session)
{
    if (hr == 0)
        OpenFolderAndSelectFile(path.GetString());
    // The refresh does not depend on the result: items the check found out of date are passed to
    // the view even when the export failed.
    if (session.updateTarget && state.refresh.GetSize() > 0)
        session.updateTarget->UpdateObjects(itemop::kOpen, state.refresh);
    if (hr != 0)
        ReportItemOperationResult(hr, state.counters, itemop::kOpen, singleRow ? TRUE : FALSE, TRUE, session.parent);
}

const CCategoryMan* SessionCategories(const SelectionExportSession& session)
{
    // Without a manager or a host the result is null, and the writers then leave the categories
    // out.
    IDbSessionHost* host = session.dbManager ? session.dbManager->GetHost() : nullptr;
    return host ? host->GetCategories() : nullptr;
}

} // namespace

namespace {

// An editor's item that was never saved has no GUID yet, and a component without UID is left out: the
// file would hold an empty calendar and the save would still report success. Such an item is written
// through a copy that carries a GUID of its own; the editor's item is left as it is.
template <class Item>
const Item& WithGuidForFile(const Item& item, std::unique_ptr<CBaseObj>& copy)
{
    // The result refers either to the caller's item or to the object in copy, so copy must live as
    // long as the result is used.
    if (!item.GetGuid().IsEmpty())
        return item;
    copy.reset(item.Clone());
    copy->SetGuid(GenerateItemUid());
    // The cast relies on Clone giving an object of the same class as the item.
    return static_cast<const Item&>(*copy);
}

} // namespace

HRESULT SaveEventAsICalendar(const CString& path, const CEventObj& event, const CEventInstance* occurrence,
                             const CCategoryMan* categories)
{
    // Declared outside the lambda because the written event may live in it; the lambda captures by
    // reference and runs before WriteICalendarFile returns.
    std::unique_ptr<CBaseObj> copy;
    const CEventObj& written = WithGuidForFile(event, copy);
    return WriteICalendarFile(path, categories, [&](const ExportContext& context) {
        CStringA zones;
        // The zone definitions go in front of the event that refers to them. A null occurrence
        // means the whole event.
        WriteEventTimeZones(*context.ical, written, occurrence, zones);
        WriteExportText(context, zones);
        WriteEventVEvents(context, written, occurrence);
    });
}

HRESULT SaveTaskAsICalendar(const CString& path, const CTaskObj& task, const CCategoryMan* categories)
{
    std::unique_ptr<CBaseObj> copy;
    const CTaskObj& written = WithGuidForFile(task, copy);
    return WriteICalendarFile(path, categories,
                              [&](const ExportContext& context) { WriteTaskVTodo(context, written); });
}

HRESULT SaveNoteAsRtf(const CString& path, const CNoteObj& note)
{
    // The stored RTF is written as it is, so this export needs no library and a default context is
    // enough.
    return WriteExportFile(
        path, [&](const ExportContext& context) { WriteExportText(context, note.GetNotesRtf()); }, ExportContext(),
        __FILE__, __LINE__);
}

HRESULT SaveContactAsVCard(const CString& path, const CContactObj& contact, const CCategoryMan* categories)
{
    // The load must outlast the write, so it is held here and released only when the function
    // returns.
    VCardLibraryLoad library;
    if (const HRESULT failure = library.Failure())
        return QLOG_ERROR(failure, path);
    ExportContext base;
    base.categories = categories;
    return WriteExportFile(
        path, [&](const ExportContext& context) { WriteContactVCard(context, contact); }, base, __FILE__, __LINE__);
}

CSelectedRow CSelectedRow::FromVisualItem(const CBaseVisualItem& row)
{
    // Plain values are copied, so the export does not depend on the view's row afterwards. The
    // view's occurrence flag arrives as kException, which LoadsOccurrence and the sort key read.
    CSelectedRow copy;
    copy.kind = row.m_kind;
    copy.uid = row.m_uid;
    if (row.HasFlags(rowflag::kRecurring))
        copy.attributes |= kRecurring;
    if (row.HasFlags(rowflag::kOccurrence))
        copy.attributes |= kException;
    copy.date = row.m_date;
    copy.modified = row.m_modified;
    return copy;
}

bool CompareSelectedRows(const CSelectedRow& a, const CSelectedRow& b)
{
    const auto key = [](const CSelectedRow& row) {
        CExportRowKey order;
        order.kind = row.kind;
        order.uid = row.uid;
        order.exception = (row.attributes & CSelectedRow::kException) != 0;
        order.date = row.date;
        return order;
    };
    // Testing for less than 0 gives the strict order that sorting requires: equal rows compare
    // false both ways, and the stable sort leaves them in the order of the selection.
    return CompareExportRows(key(a), key(b)) < 0;
}

HRESULT ExportSelectedItemsToICalendar(const CString& path, std::vector<CSelectedRow> rows, BOOL calendarLayout,
                                       const SelectionExportSession& session)
{
    QLOG_LINE(u"<src>", 1);
    // The rows come by value, so sorting and marking stay within this function. The state lives
    // outside the body because it is still needed after the transaction.
    SelectionState state;
    CICalContext ical;
    HRESULT hr = ICalFailure();
    if (hr != 0) {
        QLOG_ERROR(hr, path);
    } else {
        ExportContext base;
        base.ical = &ical;
        base.categories = SessionCategories(session);
        hr = RunSelectionExport(path, base, session, [&](const ExportContext& context) {
            std::stable_sort(rows.begin(), rows.end(), CompareSelectedRows);
            WriteExportText(context, BuildCalendarHeader());
            WriteSelectionTimeZones(context, rows, calendarLayout);
            // The zone pass has marked the event rows it wrote; without this reset the item pass
            // would skip them and the file would hold zones without their events.
            for (CSelectedRow& row : rows)
                row.marks &= ~CSelectedRow::kHandled;
            WriteSelectedItems(context, rows, calendarLayout, state);
            WriteExportText(context, BuildCalendarFooter());
        });
    }
    // Reached after a library failure as well, so that failure is reported to the user in the same
    // way as a failed write.
    FinishSelectionExport(hr, path, rows.size() == 1, state, session);
    return hr;
}

HRESULT ExportSelectedContactsToVCard(std::vector<CSelectedRow> rows, const CString& path,
                                      const SelectionExportSession& session)
{
    QLOG_LINE(u"<src>", 1);
    SelectionState state;
    VCardLibraryLoad library;
    HRESULT hr = library.Failure();
    if (hr != 0) {
        QLOG_ERROR(hr, path);
    } else {
        ExportContext base;
        base.categories = SessionCategories(session);
        hr = RunSelectionExport(path, base, session, [&](const ExportContext& context) {
            // Marks that came in with the rows are cleared, as IsPending would otherwise skip
            // those contacts; kRemoved is kept.
            for (CSelectedRow& row : rows)
                row.marks &= ~CSelectedRow::kHandled;
            std::stable_sort(rows.begin(), rows.end(), CompareSelectedRows);
            WriteSelectedContacts(context, rows, state);
        });
    }
    FinishSelectionExport(hr, path, rows.size() == 1, state, session);
    return hr;
}
