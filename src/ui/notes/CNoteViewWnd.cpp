/*
 * Hosts the single table of the notes view and replaces it when the view type changes, since a
 * table keeps its look for life. Window creation and SetViewType both lead to MakeTable, which
 * takes down the old table, carries its folders over and creates the new one; LoadItems then fills
 * that table within the caller's transaction. The view owns the table through m_table, and
 * m_tables is cleared before the table is released.
 */
#include "ui/notes/CNoteViewWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "core/paths/Profile.h"
#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CFolderInfoEx.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/views/ListTableLoad.h"
#include "ui/views/SectionCaption.h"
#include "ui/views/ViewSettings.h"

namespace {

constexpr UINT kNoteTableId = 724;
constexpr DWORD kTableStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP | WS_VSCROLL;
constexpr int kSnippetType = 8;
constexpr int kSimpleType = 9;
constexpr int kDetailedType = 12;

struct TypeLook {
    int viewKind;
    int displayMode;
};

TypeLook LookOfType(int viewType)
{
    switch (viewType) {
    case kSimpleType: return {65, CNoteTable::kSimpleList};
    case kDetailedType: return {66, CNoteTable::kDetailedList};
    default: return {64, CNoteTable::kSnippets};
    }
}

} // namespace

CNoteViewWnd::CNoteViewWnd()
{
    SetKind(kSnippetType, 64);
    m_nKind = 0;
}

CNoteViewWnd::~CNoteViewWnd()
{
    m_tables.clear();
}

int CNoteViewWnd::NormalizeViewType(int viewType)
{
    return viewType == kSimpleType || viewType == kDetailedType ? viewType : kSnippetType;
}

BOOL CNoteViewWnd::SetViewType(int viewType)
{
    viewType = NormalizeViewType(viewType);
    // After a failed MakeTable the type is already set but m_table is empty, so asking for the
    // same type again makes another attempt.
    if (viewType == m_nViewType && m_table)
        return TRUE;
    // Without a window only the type is remembered; WM_CREATE picks it up and builds the table.
    if (!m_hWnd) {
        m_nViewType = viewType;
        SetKind(viewType, LookOfType(viewType).viewKind);
        return TRUE;
    }
    return MakeTable(viewType);
}

BOOL CNoteViewWnd::MakeTable(int viewType)
{
    CArray<CFolderInfo> folders;
    // The folders are copied before the old table goes, so that the new look shows the same ones.
    if (m_table) {
        // The table saves its settings as its window goes.
        folders.Copy(m_table->m_folders);
        if (m_table->m_hWnd)
            m_table->DestroyWindow();
        m_table->DeleteAllVisualItems();
    }
    m_tables.clear();
    m_table.reset();
    const TypeLook look = LookOfType(viewType);
    m_nViewType = viewType;
    SetKind(viewType, look.viewKind);
    auto table = std::make_unique<CNoteTable>();
    table->SetDisplayMode(look.displayMode);
    table->m_nViewKind = look.viewKind;
    if (!table->CreateEx(0, CBaseWnd::BaseClassName(), u"", kTableStyle, RECT{0, 0, 0, 0}, this, kNoteTableId)) {
        QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The notes table could not be created."));
        return FALSE;
    }
    table->m_folders.Copy(folders);
    if (CItemObjMan* items = GetItemManager())
        table->SetItemSources(&items->GetCategoryMan(), &items->GetFolderTreeStorage());
    // The member is set only after the window was created; on failure above, the view is left
    // without a table, which GetItemCount and LoadItems check for.
    m_table = std::move(table);
    AddTable(m_table.get());
    return TRUE;
}

int CNoteViewWnd::GetItemCount()
{
    return m_table ? m_table->GetVisualItemCount() : 0;
}

void CNoteViewWnd::GetSelectedRange(int& style, COleDateTime& first, COleDateTime& last)
{
    style = 8;
    // A list of notes has no selected days, so today without its time serves as both ends.
    first = last = GetDatePart(GetCurrentDateTime());
}

void CNoteViewWnd::LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request)
{
    EndInPlaceEdit(TRUE);
    if (!m_table) {
        QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The notes view has no table to load."));
        // Thrown by pointer, so a handler has to catch it as a pointer.
        throw new CDbStatus(QRVN_E_INTERNAL);
    }
    CItemObjMan* items = GetItemManager();
    // A reload of the shown folders takes the caption from the table's own list, any other from
    // the request.
    const CArray<CFolderInfo>& captionFolders = request.m_folderSource == reloadfolders::kShown ? m_table->m_folders
                                                                                             : request.m_folders;
    m_caption = SectionCaptionForFolders(u"Notes", captionFolders, items ? &items->GetFolderTreeStorage() : nullptr,
                                         IsSearchResults() != FALSE);
    LoadListTable(*this, tr, request, *m_table, m_table->Rows(), 5);
}

LRESULT CNoteViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT result = CBaseViewWnd::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        // A type set before the window existed goes before the last view stored in the settings;
        // NormalizeViewType turns an unknown value into snippets.
        const int stored = m_nViewType != 0 ? m_nViewType : viewsettings::NotesLastView();
        m_nViewType = 0;
        MakeTable(NormalizeViewType(stored));
        return result;
    }
    // The table's window is destroyed before its object is released, and both before the base
    // class handles the message.
    if (message == WM_DESTROY) {
        m_tables.clear();
        if (m_table && m_table->m_hWnd)
            m_table->DestroyWindow();
        m_table.reset();
    }
    return CBaseViewWnd::WindowProc(message, wParam, lParam);
}
