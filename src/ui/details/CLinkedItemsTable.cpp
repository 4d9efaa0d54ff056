/*
 * Shows linked items of different kinds in one report table, with separate columns, sort order and
 * settings section for each kind on show. Rows of every kind stay in the table, and the kind and
 * the text filter only set or clear their hidden state, so switching needs no new read. For that
 * to work a row is built with the fields of all kinds when it is added. The item manager should be
 * set before rows are added, since they take their categories and folders from it. Opening an item
 * goes through a small command host that passes the work to the editor host.
 */
#include "ui/details/CLinkedItemsTable.h"

#include "dbman/CDbManager.h"
#include "items/CBaseColumnField.h"
#include "items/CBaseObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/ItemVisualItems.h"
#include "itemman/CItemObjMan.h"
#include "ui/editors/IEditorHost.h"

#include <span>

namespace {

using namespace fieldid;

// In each set ColumnsOf returns, the shown fields are among the offered ones and the sort field is
// among the shown; a changed list should keep to that. The spans point at constant arrays that
// live as long as the program.
struct KindColumns {
    const char16_t* section;
    std::span<const UINT> offered;
    std::span<const UINT> shown;
    UINT sortField;
};

constexpr UINT kAllOffered[] = {kIcon, kPriority, kRecurring, kLocked, kNotesIcon, kAttachment, kTitleName, kLocation,
                                kStart, kEnd, kStartDate, kDueDate, kNoteDate, kFolder, kCategories, kCreated, kModified};
constexpr UINT kAllShown[] = {kIcon, kPriority, kLocked, kNotesIcon, kAttachment, kTitleName, kLocation, kStart, kDueDate,
                              kNoteDate, kCategories};
constexpr UINT kEventsOffered[] = {kIcon, kPriority, kAttachment, kNotesIcon, kLocked, kAvailability, kTitle, kLocation,
                                   kStart, kEnd, kDuration, kFolder, kCategories, kCreated, kModified};
constexpr UINT kEventsShown[] = {kIcon, kPriority, kLocked, kNotesIcon, kAttachment, kTitle, kLocation, kStart, kCategories};
constexpr UINT kContactsOffered[] = {kIcon,       kLocked, kNotesIcon, kAttachment, kFileAs, kFullName, kCompany, kJobTitle,
                                     kDepartment, kOffice, kProfession, kFolder,    kCategories, kCreated, kModified};
constexpr UINT kContactsShown[] = {kIcon, kLocked, kNotesIcon, kAttachment, kFullName, kCompany, kCategories};
constexpr UINT kNotesOffered[] = {kIcon, kLocked, kAttachment, kNoteDate, kTitle, kFolder, kCategories, kCreated, kModified};
constexpr UINT kNotesShown[] = {kIcon, kLocked, kAttachment, kNoteDate, kTitle, kCategories};
constexpr UINT kTasksOffered[] = {kIcon,    kRecurring,     kPriority,   kLocked,          kNotesIcon, kAttachment,
                                  kTitle,   kLocation,      kStartDate,  kDueDate,         kDateCompleted, kTaskStatus,
                                  kPercentComplete, kFolder, kCategories, kCreated, kModified};
constexpr UINT kTasksShown[] = {kIcon,       kPriority, kLocked,    kNotesIcon,  kAttachment,      kTitle,
                                kLocation,   kStartDate, kDueDate,  kTaskStatus, kPercentComplete, kCategories};

// Any kind without a case of its own, kAllKinds included, gets the mixed set. The section string
// is also what GetKindName answers.
KindColumns ColumnsOf(int kind)
{
    switch (kind) {
    case itemkind::kEvent: return {u"LinkedItems\\Events", kEventsOffered, kEventsShown, kStart};
    case itemkind::kContact: return {u"LinkedItems\\Contacts", kContactsOffered, kContactsShown, kFullName};
    case itemkind::kNote: return {u"LinkedItems\\Notes", kNotesOffered, kNotesShown, kTitle};
    case itemkind::kTask: return {u"LinkedItems\\Tasks", kTasksOffered, kTasksShown, kDueDate};
    default: return {u"LinkedItems\\All", kAllOffered, kAllShown, kTitleName};
    }
}

} // namespace

CLinkedItemsTable::CLinkedItemsTable()
{
    m_nTableType = tabletype::kLinkedItems;
    m_nViewKind = kSettingsKind;
}

void CLinkedItemsTable::SetItemManager(CItemObjMan* manager)
{
    m_manager = manager;
    // The manager is kept even while not connected, but its categories and folders are taken only
    // from a connected one. Calling this again after connecting supplies them.
    if (manager && manager->IsConnected())
        SetItemSources(&manager->GetCategoryMan(), &manager->GetFolderTreeStorage());
}

// The section passed in is ignored in favour of the common one, so the font is the same for all
// kinds although their columns are stored apart.
void CLinkedItemsTable::CreateFonts(HDC dc, const CString&)
{
    CBaseTableReport::CreateFonts(dc, u"LinkedItems");
}

// The answer follows m_kind, so whatever is stored under this name must be saved before the kind
// changes.
CString& CLinkedItemsTable::GetKindName(CString& name)
{
    name = ColumnsOf(m_kind).section;
    return name;
}

// Selector 1 asks for the fields the user may choose from, any other value for those shown by
// default. For notes that is nine ids against six, both with the title as ascending sort field.
void CLinkedItemsTable::GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds)
{
    const KindColumns columns = ColumnsOf(m_kind);
    fieldIds.RemoveAll();
    for (UINT id : selector == 1 ? columns.offered : columns.shown)
        fieldIds.Add(id);
    column.m_nColumn = int(columns.sortField);
    column.m_nDirection = kSortAscending;
}

CString CLinkedItemsTable::GetUserName()
{
    // Linked items are read as the user who signed on: another user's private item stays theirs.
    return m_manager ? m_manager->GetDbManager().GetSessionUserName() : CString();
}

// Used here to report a changed selection: the callback runs at once, and nothing happens when
// none is set.
void CLinkedItemsTable::ScheduleDetailsUpdate()
{
    if (m_onSelectionChanged)
        m_onSelectionChanged();
}

BOOL CLinkedItemsTable::AddItemRow(const CBaseObj& item)
{
    CVisualItemRequest request;
    // The request names the columns of every kind, not just those on show, so a row added under
    // one kind has its fields ready when another is chosen.
    request.table = &m_everyKind;
    request.notesMode = notesmode::kPlain;
    if (m_manager && m_manager->IsConnected()) {
        request.categories = &m_manager->GetCategoryMan();
        request.folders = &m_manager->GetFolderTreeStorage();
    }
    CBaseVisualItem* row = nullptr;
    if (!CreateVisualItem(item, &row, request) || !row)
        return FALSE;
    // An item read for editing may name itself by its title before its stored name.
    const CString name = const_cast<CBaseObj&>(item).GetName();
    // Fills in only an empty title, and only when there is a name to put there; a title already
    // present is kept.
    if (CBaseColumnField* title = row->FindField(kTitle); title && title->IsEmpty() && !name.IsEmpty())
        title->SetText(name);
    return AddReadRow(row);
}

// Takes over the row: the table has it after TRUE, and it is already deleted after FALSE, so the
// caller must not touch it then.
BOOL CLinkedItemsTable::AddReadRow(CBaseVisualItem* row)
{
    // Every kind's row answers the all-kinds table's "Title (Name)".
    if (!row->FindField(kTitleName))
        row->AddField(new CTextColumnField(kTitleName, row->GetDisplayText()));
    // Marked before it is added, so a row of another kind or one the filter rejects enters the
    // table hidden. The columns are looked up only when there is a filter to match.
    MarkShown(*row, m_filter.IsEmpty() ? std::vector<UINT>{} : TextColumnFields());
    if (!AddVisualItem(row)) {
        delete row;
        return FALSE;
    }
    return TRUE;
}

void CLinkedItemsTable::OpenSelectedItem()
{
    // In a dialog, opening a row means choosing it, so OK is triggered. The message is posted, not
    // sent, which lets the current handler finish before the dialog acts on it.
    if (m_inDialog) {
        if (HWND dialog = ::GetAncestor(m_hWnd, GA_ROOT))
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
    // The host serves this opening only (see COpenHost).
    ITableCommandHost* before = GetCommandHost();
    // Swapped in for this one call and the earlier host put back afterwards, so other commands of
    // the table keep the host they had.
    SetCommandHost(&m_openHost);
    OnOpenItem();
    SetCommandHost(before);
}

int CLinkedItemsTable::GetContextMenuId(CPoint point)
{
    const int popup = CBaseTableReport::GetContextMenuId(point);
    return m_inDialog && popup == linkedrowmenu::kOnPage ? linkedrowmenu::kInDialog : popup;
}

CItemObjMan* CLinkedItemsTable::COpenHost::GetItemManager()
{
    IEditorHost* host = GetEditorHost();
    return host ? host->GetItemManager() : nullptr;
}

void CLinkedItemsTable::COpenHost::UpdateObjects(CUpdateObjectsParams& params)
{
    if (IEditorHost* host = GetEditorHost())
        host->UpdateObjects(params);
}

// Answers Cancel without asking, and for this item only, so no change to a recurring series is
// confirmed through this host.
int CLinkedItemsTable::COpenHost::AskRecurringAction(int, int, const CString&, BOOL, BOOL& applyToAll)
{
    applyToAll = FALSE;
    return recurringanswer::kCancel;
}

int CLinkedItemsTable::COpenHost::AskDeleteRecurringSimple(const CString&, BOOL, BOOL& applyToAll)
{
    applyToAll = FALSE;
    return IDCANCEL;
}

// The item comes with its ownership: it is handed on to the editor host, or deleted here when
// there is none, so that it does not leak.
void CLinkedItemsTable::COpenHost::OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence,
                                           BOOL readOnly)
{
    if (IEditorHost* host = GetEditorHost())
        host->OpenItem(item, instanceDate, occurrence, readOnly);
    else
        delete item;
}

void CLinkedItemsTable::SetFilterText(const CString& text)
{
    CString lower = text;
    lower.MakeLower();
    // Compared in lower case, so going from "bob" to "Bob" costs no new pass over the rows.
    if (lower == m_filter)
        return;
    m_filter = lower;
    ApplyFilters(false);
}

// Gives an empty list while the table has no window or no columns yet, which MatchesFilter takes
// as the sign to compare the row's name.
std::vector<UINT> CLinkedItemsTable::TextColumnFields()
{
    std::vector<UINT> fields;
    if (!m_hWnd || !m_header.m_hWnd || m_header.GetItemCount() == 0)
        return fields;
    for (int headerIndex : DisplayOrder()) {
        CString title;
        UINT field = 0;
        if (GetTextColumn(headerIndex, title, field))
            fields.push_back(field);
    }
    return fields;
}

// Looks for the filter anywhere in a text cell, without regard to case: "ann" finds "Joanna", at
// position 2 of "joanna". An empty filter matches any row.
bool CLinkedItemsTable::MatchesFilter(const CBaseVisualItem& row, const std::vector<UINT>& textFields)
{
    if (m_filter.IsEmpty())
        return true;
    CString cell;
    for (UINT field : textFields) {
        cell.Empty();
        GetCellText(&row, field, cell);
        cell.MakeLower();
        if (cell.Find(m_filter) >= 0)
            return true;
    }
    // With columns present their cells alone decide, so text that is not in a column on show does
    // not match.
    if (!textFields.empty())
        return false;
    // Before the table has its columns: the row's name.
    CString name = row.GetDisplayText();
    name.MakeLower();
    return name.Find(m_filter) >= 0;
}

// Returns whether the row went from shown to hidden or back, not whether it is shown. A row being
// hidden also loses selection and focus, so commands on the selection cannot reach what the user
// does not see.
bool CLinkedItemsTable::MarkShown(CBaseVisualItem& row, const std::vector<UINT>& textFields)
{
    const DWORD before = row.m_state;
    if ((m_kind == kAllKinds || row.m_kind == m_kind) && MatchesFilter(row, textFields))
        row.m_state &= ~DWORD(visualstate::kHidden);
    else
        row.m_state = (row.m_state & ~DWORD(visualstate::kSelected | visualstate::kFocused)) | visualstate::kHidden;
    return ((before ^ row.m_state) & visualstate::kHidden) != 0;
}

void CLinkedItemsTable::SetTableKind(int kind)
{
    if (kind == 0 || kind == m_kind)
        return;
    // Saved while m_kind still names the old kind; after the assignment the old columns would go
    // under the new kind's section.
    if (m_hWnd)
        SaveSettings();
    m_kind = kind;
    if (m_hWnd)
        LoadSettings(1);
    // Must follow LoadSettings, because the text filter looks at the columns of the new kind. It
    // asks for sorting since the sort order may differ too.
    ApplyFilters(true);
}

void CLinkedItemsTable::ApplyFilters(bool sort)
{
    const std::vector<UINT> textFields = m_filter.IsEmpty() ? std::vector<UINT>{} : TextColumnFields();
    bool changed = false;
    // MarkShown stands first on purpose: with changed first, the short circuit would leave the
    // rows after the first change unmarked.
    for (int i = 0; i < GetVisualItemCount(); ++i)
        changed = MarkShown(*GetVisualItem(i), textFields) || changed;
    // A new kind needs a layout even if no row changed state, because its columns differ. A new
    // filter needs one only if some row appeared or vanished.
    if (m_hWnd && (changed || sort)) {
        Relayout(sort ? TRUE : FALSE);
        InvalidateAll();
    }
}

// Joins the offered fields of the mixed set and the four kinds, each id once: kIcon is in all five
// lists but is added only from the first.
void CLinkedItemsTable::CEveryKindColumns::GetColumnFieldIds(CUIntArray& ids) const
{
    ids.RemoveAll();
    for (const int kind : {kAllKinds, int(itemkind::kEvent), int(itemkind::kContact), int(itemkind::kNote), int(itemkind::kTask)})
        for (UINT id : ColumnsOf(kind).offered) {
            bool known = false;
            for (int i = 0; i < ids.GetSize() && !known; ++i)
                known = ids[i] == id;
            if (!known)
                ids.Add(id);
        }
}

// Read from the table at the time of the call, so a changed sort order is seen by the next row
// that is built.
void CLinkedItemsTable::CEveryKindColumns::GetSortingFieldIds(CUIntArray& ids) const
{
    ids.RemoveAll();
    for (const CSortingColumnInfo& column : m_table.m_sortingColumns)
        ids.Add(UINT(column.m_nColumn));
}

int CLinkedItemsTable::GetShownRowCount() const
{
    int count = 0;
    for (int i = 0; i < GetVisualItemCount(); ++i)
        count += GetVisualItem(i)->HasState(visualstate::kHidden) ? 0 : 1;
    return count;
}

// The index counts shown rows only. If the first of three rows is hidden, index 1 gives the third.
// An index that is negative or too large gives null.
CBaseVisualItem* CLinkedItemsTable::GetShownRow(int index) const
{
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        CBaseVisualItem* row = GetVisualItem(i);
        if (row->HasState(visualstate::kHidden))
            continue;
        if (index-- == 0)
            return row;
    }
    return nullptr;
}

// Returns uids instead of row positions, so the caller can remove rows while going through the
// result.
std::vector<int> CLinkedItemsTable::GetSelectedUids() const
{
    std::vector<int> uids;
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        const CBaseVisualItem* row = GetVisualItem(i);
        if (row->HasState(visualstate::kSelected) && !row->HasState(visualstate::kHidden))
            uids.push_back(row->m_uid);
    }
    return uids;
}
