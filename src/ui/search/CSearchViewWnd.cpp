/*
 * Shows search results in one child table whose columns, sort field, folder type and section all
 * follow from the kind being searched. SetSearchParams stores the criteria in the object
 * GetRunningSearch returns; GetFolderSelection and LoadItems read them back, so the criteria have
 * to be set before a load. The table is built when the window is created and again when the
 * searched kind changes. It is owned through m_table, and its selection changes are passed on to
 * the view's callback.
 */
#include "ui/search/CSearchViewWnd.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbTransaction.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CBaseColumnField.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/views/CBaseVisualItem.h"
#include "items/FieldIds.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/ListTableLoad.h"

#include <span>

namespace {

constexpr UINT kEventResults[] = {fieldid::kIcon, fieldid::kTitle, fieldid::kLocation, fieldid::kStart, fieldid::kEnd, fieldid::kCategories, fieldid::kFolder};
constexpr UINT kContactResults[] = {fieldid::kIcon, fieldid::kFullName, fieldid::kCompany, fieldid::kPrimaryEmail, fieldid::kWorkPhone, fieldid::kCategories, fieldid::kFolder};
constexpr UINT kNoteResults[] = {fieldid::kIcon, fieldid::kTitle, fieldid::kModified, fieldid::kCategories, fieldid::kFolder};
constexpr UINT kTaskResults[] = {fieldid::kIcon, fieldid::kTitle, fieldid::kDueDate, fieldid::kPercentComplete, fieldid::kCategories, fieldid::kFolder};
// Every kind at once: what each kind has of a title, a place and a date.
constexpr UINT kAllResults[] = {fieldid::kIcon,     fieldid::kPriority, fieldid::kLocked,  fieldid::kNotesIcon, fieldid::kAttachment, fieldid::kTitleName,
                                fieldid::kLocation, fieldid::kStart,    fieldid::kDueDate, fieldid::kNoteDate,  fieldid::kCategories};
constexpr UINT kAllChoices[] = {fieldid::kIcon,  fieldid::kPriority, fieldid::kRecurring, fieldid::kLocked, fieldid::kNotesIcon, fieldid::kAttachment, fieldid::kTitleName, fieldid::kLocation, fieldid::kStart,
                                fieldid::kEnd,   fieldid::kStartDate, fieldid::kDueDate, fieldid::kNoteDate, fieldid::kFolder,   fieldid::kCategories, fieldid::kNotes,    fieldid::kCreated, fieldid::kModified};
constexpr int kEverySection = 255;

// The spans own nothing, so they may only point at arrays that outlive the tables, as the
// constexpr arrays above do.
struct KindLook {
    std::span<const UINT> columns;
    std::span<const UINT> choices;
    UINT sortField;
    int tableType;
    int folderType;
    int section;
};

// The default branch answers for events and for any value not listed: kNotes gives the note
// columns sorted by title and section 5, an unlisted value gives the event columns sorted by start
// and section 3.
KindLook LookOfKind(int kind)
{
    switch (kind) {
    case searchkind::kAll: return {kAllResults, kAllChoices, fieldid::kTitleName, tabletype::kSearch, foldertype::kAnyItem, kEverySection};
    case searchkind::kContacts:
        return {kContactResults, kContactResults, fieldid::kFullName, tabletype::kContacts, foldertype::kContacts, 4};
    case searchkind::kNotes: return {kNoteResults, kNoteResults, fieldid::kTitle, tabletype::kNotes, foldertype::kNotes, 5};
    case searchkind::kTasks: return {kTaskResults, kTaskResults, fieldid::kTitle, tabletype::kTasks, foldertype::kTasks, 6};
    default: return {kEventResults, kEventResults, fieldid::kStart, tabletype::kEvents, foldertype::kEvents, 3};
    }
}

// Every kind's rows in one table: each gets the "Title (Name)" its kind's title or name gives.
void AddTitleNames(CSearchTable& table)
{
    for (int i = 0; i < table.GetVisualItemCount(); ++i) {
        CBaseVisualItem* row = table.GetVisualItem(i);
        if (row && !row->FindField(fieldid::kTitleName))
            row->AddField(new CTextColumnField(fieldid::kTitleName, row->GetDisplayText()));
    }
    // The title name is the sort field of the mixed table, so the order can only be settled once
    // the rows have it.
    table.SortItems();
}

} // namespace

// The base class is built before m_kind is set, so its arguments read the kind parameter and not
// the member.
CSearchTable::CSearchTable(int kind)
    : CListReportTable(LookOfKind(kind).tableType, kSettingsKind,
                       Columns{LookOfKind(kind).columns, LookOfKind(kind).choices, LookOfKind(kind).sortField,
                               kSortAscending}),
      m_kind(kind)
{
}

CString& CSearchTable::GetKindName(CString& name)
{
    name = GetSearchSectionName(m_kind);
    return name;
}

// Replaces the base version without calling it, so clicking a result leaves the main window's
// timer alone. Calling an empty std::function would throw, hence the check.
void CSearchTable::ScheduleDetailsUpdate()
{
    if (m_onSelectionChanged)
        m_onSelectionChanged();
}

CSearchViewWnd::CSearchViewWnd()
{
    SetKind(0, CSearchTable::kSettingsKind);
    GetRunningSearch()->m_kind = searchkind::kEvents;
}

CSearchViewWnd::~CSearchViewWnd()
{
    // The member m_table is destroyed after this body but before the base class, so the list is
    // emptied first and the base meets no dangling pointer.
    m_tables.clear();
}

int CSearchViewWnd::GetItemCount()
{
    return m_table ? m_table->GetVisualItemCount() : 0;
}

// The old table is gone before the new one is tried, so after FALSE the view has no table, and
// LoadItems throws until a later call succeeds.
BOOL CSearchViewWnd::MakeTable(int kind)
{
    m_tables.clear();
    // The window goes while the C++ object still exists, because CBaseTable has to revoke its drop
    // target on WM_DESTROY.
    if (m_table && m_table->m_hWnd)
        m_table->DestroyWindow();
    m_table.reset();
    auto table = std::make_unique<CSearchTable>(kind);
    if (!table->CreateEx(0, CBaseWnd::BaseClassName(), u"", CListReportTable::kStyle, RECT{0, 0, 0, 0}, this,
                         CListReportTable::kControlId)) {
        QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The search results table could not be created."));
        return FALSE;
    }
    if (CItemObjMan* items = GetItemManager())
        table->SetItemSources(&items->GetCategoryMan(), &items->GetFolderTreeStorage());
    // The view's callback is looked up at call time, so it may be set after the table is made and
    // carries over to the next table.
    table->m_onSelectionChanged = [this] {
        if (m_onSelectionChanged)
            m_onSelectionChanged();
    };
    m_table = std::move(table);
    AddTable(m_table.get());
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        LayoutTables(client.Width(), client.Height(), TRUE);
    }
    return TRUE;
}

// Before the window exists this only stores the criteria, and WM_CREATE picks up their kind.
// Afterwards a second search of the same kind keeps its table, while a change of kind, or a table
// missing after a failure, builds a new one.
void CSearchViewWnd::SetSearchParams(const CSearchItemsParams& criteria)
{
    *GetRunningSearch() = criteria;
    SetSearchResults(TRUE);
    if (m_hWnd && (!m_table || m_table->GetSearchKind() != criteria.m_kind))
        MakeTable(criteria.m_kind);
}

void CSearchViewWnd::GetFolderSelection(CArray<CFolderInfo>& folders)
{
    folders.RemoveAll();
    // The criteria's own folders (the criteria bar's scope), else every folder of the kind.
    const CSearchItemsParams& search = *GetRunningSearch();
    // Folders of another kind are dropped: a task search over one event folder and one task folder
    // returns just the task folder. If none fit, the list stays empty and does not fall back to
    // all folders.
    if (!search.m_folders.IsEmpty()) {
        for (int i = 0; i < search.m_folders.GetSize(); ++i)
            if (search.m_kind == searchkind::kAll || search.m_folders[i].m_folderType == LookOfKind(search.m_kind).folderType)
                folders.Add(search.m_folders[i]);
        return;
    }
    if (CItemObjMan* items = GetItemManager(); items && search.m_kind == searchkind::kAll)
        items->GetFolderTreeStorage().CollectAllFolders(folders);
    else if (items)
        items->GetFolderTreeStorage().CollectFoldersByFolderType(LookOfKind(GetRunningSearch()->m_kind).folderType,
                                                                 folders);
}

void CSearchViewWnd::LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request)
{
    EndInPlaceEdit(TRUE);
    if (!m_table) {
        QLOG_ERROR(QRVN_E_OUT_OF_RESOURCES, CString(u"The search results have no table to load."));
        throw new CDbStatus(QRVN_E_OUT_OF_RESOURCES);
    }
    // Tasks are read with every date and completion state: the search's own criteria choose among them.
    CDbEnumTasksReportParams tasks;
    tasks.m_includeNoDate = 1;
    tasks.m_includeCompleted = 1;
    ListTableEnumeration how;
    const int kind = GetRunningSearch()->m_kind;
    // The request points at the local tasks object, which therefore has to live until
    // LoadListTable returns; for the other kinds it keeps its default.
    if (kind == searchkind::kTasks || kind == searchkind::kAll)
        how.request = &tasks;
    LoadListTable(*this, tr, request, *m_table, m_table->Rows(), LookOfKind(kind).section, how);
    if (kind == searchkind::kAll)
        AddTitleNames(*m_table);
}

LRESULT CSearchViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT result = CBaseViewWnd::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        return MakeTable(GetRunningSearch()->m_kind) ? result : -1;
    }
    if (message == WM_DESTROY) {
        m_tables.clear();
        if (m_table && m_table->m_hWnd)
            m_table->DestroyWindow();
        m_table.reset();
    }
    return CBaseViewWnd::WindowProc(message, wParam, lParam);
}
