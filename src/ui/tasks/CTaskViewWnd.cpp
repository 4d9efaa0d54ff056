/*
 * Hosts one task table, loads it from the database and keeps the filter that decides which tasks
 * it shows. WM_CREATE reads the stored filter, then creates the table and registers it with the
 * base class; WM_DESTROY undoes this. LoadItems hands the filter to the table before reading,
 * because rows are judged as they arrive. A changed filter therefore reaches the rows only with
 * the next load, while AcceptsItem applies it at once to single items.
 */
#include "ui/tasks/CTaskViewWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "db/CDbTransaction.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/tasks/TaskViewFilter.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/ListTableLoad.h"
#include "ui/views/SectionCaption.h"
#include "ui/views/ViewSettings.h"

namespace {

constexpr DWORD kTableStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP | WS_VSCROLL | WS_HSCROLL;
constexpr int kTasksSection = 6;

} // namespace

CTaskViewWnd::CTaskViewWnd()
{
    SetKind(viewkind::kTasks, CTaskTable::kViewKind);
}

// The base class's list holds plain pointers to a table that m_table owns. It is emptied first,
// because m_table is destroyed before the base class part and would leave the list pointing at a
// freed table.
CTaskViewWnd::~CTaskViewWnd()
{
    m_tables.clear();
}

void CTaskViewWnd::TakeTaskFilter(int filter)
{
    m_nFilter = NormalizeTaskFilter(filter);
}

void CTaskViewWnd::LoadViewSettings(BOOL load)
{
    if (load)
        m_nFilter = NormalizeTaskFilter(viewsettings::TasksFilter());
}

// An item that yields no task facts is refused. The day is taken from the clock at each call,
// whereas the table judges by the day of its last load.
BOOL CTaskViewWnd::AcceptsItem(const CBaseObj& item)
{
    TaskFilterFacts facts;
    if (!TaskFilterFactsOfItem(item, facts))
        return FALSE;
    return PassesTaskFilter(m_nFilter, facts, GetCurrentDate()) ? TRUE : FALSE;
}

int CTaskViewWnd::GetItemCount()
{
    return m_table ? m_table->GetVisualItemCount() : 0;
}

CString CTaskViewWnd::ComposeCaption(const CArray<CFolderInfo>& folders) const
{
    CItemObjMan* items = GetItemManager();
    const CDbTreeFolderStorage* tree = items ? &items->GetFolderTreeStorage() : nullptr;
    // Only a view of exactly one folder can be titled "Google Tasks"; several folders, an unknown
    // folder or no item manager give "Tasks".
    const CDbTreeFolderElem* single = folders.GetSize() == 1 && tree ? tree->FindByUid(folders[0].m_uid) : nullptr;
    const CString section = single && single->m_rootType == folderroot::kGoogle ? u"Google Tasks" : u"Tasks";
    CString caption = SectionCaptionForFolders(section, folders, tree, IsSearchResults() != FALSE);
    if (m_nFilter != taskfilter::kAll) {
        caption += u" | ";
        caption += TaskFilterCaption(m_nFilter);
    }
    return caption;
}

void CTaskViewWnd::LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request)
{
    // Any edit in progress is ended before the load replaces the rows under it.
    EndInPlaceEdit(TRUE);
    if (!m_table) {
        QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The tasks view has no table to load."));
        throw new CDbStatus(QRVN_E_INTERNAL);
    }
    // A request for the shown folders reloads what the table already has; otherwise the request's
    // own list counts. The caption is composed from the same choice.
    const CArray<CFolderInfo>& shown =
        request.m_folderSource == reloadfolders::kShown ? m_table->m_folders : request.m_folders;
    m_caption = ComposeCaption(shown);
    // Every task of the folders is read; the table keeps those the filter lets through.
    m_table->SetFilter(m_nFilter, GetCurrentDate());
    CDbEnumTasksReportParams tasks;
    tasks.m_includeNoDate = 1;
    tasks.m_includeCompleted = 1;
    ListTableEnumeration how;
    how.request = &tasks;
    LoadListTable(*this, tr, request, *m_table, m_table->Rows(), kTasksSection, how);
    // The canvas's header bar shows the caption at once, whichever road the load came by.
    if (auto* canvas = dynamic_cast<CCanvasWnd*>(CWnd::FromHandlePermanent(m_hWnd ? ::GetParent(m_hWnd) : nullptr)))
        canvas->InfoPane().SetCaption(m_caption);
}

LRESULT CTaskViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT result = CBaseViewWnd::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        LoadViewSettings(TRUE);
        // The local pointer owns the table until its window exists, so a failed creation frees it
        // and m_table stays empty.
        auto table = std::make_unique<CTaskTable>();
        if (!table->CreateEx(0, CBaseWnd::BaseClassName(), u"", kTableStyle, RECT{0, 0, 0, 0}, this, kTableId)) {
            QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The tasks table could not be created."));
            return -1;
        }
        if (CItemObjMan* items = GetItemManager())
            table->SetItemSources(&items->GetCategoryMan(), &items->GetFolderTreeStorage());
        m_table = std::move(table);
        AddTable(m_table.get());
        return result;
    }
    if (message == WM_DESTROY) {
        // The order matters: the base class forgets the table, its window is destroyed, then the
        // object is freed, and only then does the base class handle the message. From here on
        // LoadItems finds no table and GetItemCount returns 0.
        m_tables.clear();
        if (m_table && m_table->m_hWnd)
            m_table->DestroyWindow();
        m_table.reset();
    }
    return CBaseViewWnd::WindowProc(message, wParam, lParam);
}
