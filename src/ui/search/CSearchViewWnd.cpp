#include "ui/search/CSearchViewWnd.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbTransaction.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FieldIds.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/ListTableLoad.h"

#include <span>

namespace {

using namespace fieldid;
constexpr UINT kEventResults[] = {kIcon, kTitle, kLocation, kStart, kEnd, kCategories, kFolder};
constexpr UINT kContactResults[] = {kIcon, kFullName, kCompany, kPrimaryEmail, kWorkPhone, kCategories, kFolder};
constexpr UINT kNoteResults[] = {kIcon, kTitle, kModified, kCategories, kFolder};
constexpr UINT kTaskResults[] = {kIcon, kTitle, kDueDate, kPercentComplete, kCategories, kFolder};

struct KindLook {
    std::span<const UINT> columns;
    UINT sortField;
    int tableType;
    int folderType;
    int section;
};

KindLook LookOfKind(int kind)
{
    switch (kind) {
    case searchkind::kContacts: return {kContactResults, kFullName, tabletype::kContacts, foldertype::kContacts, 4};
    case searchkind::kNotes: return {kNoteResults, kTitle, tabletype::kNotes, foldertype::kNotes, 5};
    case searchkind::kTasks: return {kTaskResults, kTitle, tabletype::kTasks, foldertype::kTasks, 6};
    default: return {kEventResults, kStart, tabletype::kEvents, foldertype::kEvents, 3};
    }
}

} // namespace

CSearchTable::CSearchTable(int kind)
    : CListReportTable(LookOfKind(kind).tableType, kSettingsKind,
                       Columns{LookOfKind(kind).columns, LookOfKind(kind).columns, LookOfKind(kind).sortField,
                               kSortAscending}),
      m_kind(kind)
{
}

CString& CSearchTable::GetKindName(CString& name)
{
    name = GetSearchSectionName(m_kind);
    return name;
}

CSearchViewWnd::CSearchViewWnd()
{
    SetKind(0, CSearchTable::kSettingsKind);
    GetRunningSearch()->m_kind = searchkind::kEvents;
}

CSearchViewWnd::~CSearchViewWnd()
{
    m_tables.clear();
}

int CSearchViewWnd::GetItemCount()
{
    return m_table ? m_table->GetVisualItemCount() : 0;
}

BOOL CSearchViewWnd::MakeTable(int kind)
{
    m_tables.clear();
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
    m_table = std::move(table);
    AddTable(m_table.get());
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        LayoutTables(client.Width(), client.Height(), TRUE);
    }
    return TRUE;
}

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
    if (CItemObjMan* items = GetItemManager())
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
    LoadListTable(*this, tr, request, *m_table, m_table->Rows(), LookOfKind(GetRunningSearch()->m_kind).section);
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
