/*
 * Manages a window that shows one or more tables side by side and passes view-wide requests on to
 * them. Most operations go through GetActiveTable, which picks the table with the keyboard focus
 * or else the first one, so their target can change as the focus moves. Commands for new items are
 * turned into an item kind and handed to the main frame, with the active table filling in the new
 * item. The folder selection is gathered from the frame, the table or the storage default, and can
 * be pushed onto the back or forward history. SetKind should come before AddTable, because a table
 * copies the section number when it is added.
 */
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CViewCommandHost.h"

#include "core/dates/DateTimeUtils.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "dbman/CDbManager.h"
#include "draw/CDC.h"
#include "platform/window/SystemColors.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfoEx.h"
#include "items/ItemFlags.h"
#include "itemman/CItemObjMan.h"
#include "ui/extensions/CNavigateActionManager.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/tables/CBaseTable.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>

namespace {
constexpr int kCommonSection = 43;
} // namespace

CBaseViewWnd::CBaseViewWnd() : m_commandHost(std::make_unique<CViewCommandHost>(*this))
{
    // Stands until SetKind gives the view its own section.
    m_nViewKind = kCommonSection;
}

// Defined here because destroying the unique_ptr needs the complete CViewCommandHost type.
CBaseViewWnd::~CBaseViewWnd() = default;

// The view kind later decides which item a plain new command creates. The section number reaches
// only tables added afterwards; those already in the list keep the old one.
void CBaseViewWnd::SetKind(int viewKind, int sectionId)
{
    m_nKind = viewKind;
    m_nViewKind = sectionId;
}

// The list keeps a plain pointer, so the table must stay alive as long as the view uses it. A
// table that already has a command host keeps it. Otherwise it borrows the view's host, which dies
// with the view. Fonts are refreshed only once the table has a window.
void CBaseViewWnd::AddTable(CBaseTable* table)
{
    if (!table)
        return;
    table->m_nViewKind = m_nViewKind;
    if (table->GetCommandHost() == nullptr)
        table->SetCommandHost(m_commandHost.get());
    m_tables.push_back(table);
    if (table->m_hWnd)
        table->RefreshFonts();
}

CBaseTable* CBaseViewWnd::GetTable(int index) const
{
    return index >= 0 && index < int(m_tables.size()) ? m_tables[size_t(index)] : nullptr;
}

void CBaseViewWnd::UpdateToday()
{
    for (CBaseTable* table : m_tables)
        table->UpdateToday();
}

void CBaseViewWnd::UpdateNowMarker()
{
    for (CBaseTable* table : m_tables)
        table->UpdateNowMarker();
}

CBaseTable* CBaseViewWnd::GetActiveTable()
{
    // Only the table's own window counts as a match. When the focus is in a child of a table, or
    // outside the view, the first table is taken.
    const HWND focus = ::GetFocus();
    for (CBaseTable* table : m_tables)
        if (table->m_hWnd && table->m_hWnd == focus)
            return table;
    return m_tables.empty() ? nullptr : m_tables.front();
}

void CBaseViewWnd::ClearActiveTable()
{
    if (CBaseTable* table = GetActiveTable())
        table->DeleteAllVisualItems();
}

int CBaseViewWnd::GetItemCount()
{
    CBaseTable* table = GetActiveTable();
    return table ? table->GetVisualItemCount() : 0;
}

// The fallback for views without a day selection of their own: a single day, the current date.
// CBaseViewCalendar derives the range from its selected cells instead.
void CBaseViewWnd::GetSelectedRange(int& style, COleDateTime& first, COleDateTime& last)
{
    style = 7;
    first = last = GetCurrentDate();
}

// Tries three sources in turn and stops at the first that yields folders: the main frame, the
// active table, then the default folder of the storage. The result stays empty if the storage is
// not connected or the default folder is not found.
void CBaseViewWnd::GetFolderSelection(CArray<CFolderInfo>& folders)
{
    folders.RemoveAll();
    if (IMainFrame* frame = GetMainFrame())
        frame->GetActiveFolders(folders);
    if (folders.GetSize() == 0)
        if (CBaseTable* table = GetActiveTable())
            folders.Copy(table->m_folders);
    // Without a navigation pane to choose, the section shows its default folder.
    if (folders.GetSize() == 0 && m_pItems && m_pItems->IsConnected()) {
        // Within this range the section number serves directly as the folder type. Other sections
        // fall back to the events folder.
        const int type = m_nSection >= section::kContacts && m_nSection <= section::kTasks ? m_nSection
                                                                                            : foldertype::kEvents;
        CDbTreeFolderStorage& tree = m_pItems->GetFolderTreeStorage();
        if (const CDbTreeFolderElem* folder = tree.FindByUid(tree.GetDefaultFolderUid(type)))
            folders.Add(*folder);
    }
}

// Stores a copy of the active table's folders under the current section, so later changes to the
// table do not alter the history entry. The clearForward flag matters only together with back; a
// push onto the forward history leaves the back history alone.
void CBaseViewWnd::PublishFolderSelection(BOOL back, BOOL clearForward)
{
    CBaseTable* table = GetActiveTable();
    if (!table || m_nSection < 2 || m_nSection > 6)
        return;
    CArray<CFolderInfoEx> folders;
    for (int i = 0; i < table->m_folders.GetSize(); ++i)
        folders.Add(CFolderInfoEx(table->m_folders[i]));
    if (back) {
        if (clearForward)
            GetForwardHistory().RemoveAll();
        GetBackHistory().Push(m_nSection, folders);
    } else {
        GetForwardHistory().Push(m_nSection, folders);
    }
}

void CBaseViewWnd::EndInPlaceEdit(BOOL save)
{
    if (CBaseTable* table = GetActiveTable())
        table->EndInplaceEdit(save);
}

// Each call looks up the active table afresh, so a pair of off and on calls reaches the same table
// only if the focus has not moved to another one in between.
void CBaseViewWnd::SetTableRedraw(BOOL on)
{
    if (CBaseTable* table = GetActiveTable(); table && table->m_hWnd)
        ::SendMessageW(table->m_hWnd, WM_SETREDRAW, on, 0);
}

void CBaseViewWnd::UpdateStatusBarCount()
{
    IMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    CDbManager* db = GetDbManager();
    // Without a connected database the frame receives -1 rather than 0, which keeps that state
    // apart from an empty view.
    frame->SetStatusItemCount(db && db->m_connected ? GetItemCount() : -1);
}

void CBaseViewWnd::LayoutTables(int width, int height, BOOL repaint)
{
    const int count = int(m_tables.size());
    if (count == 0)
        return;
    const int each = width / count;
    for (int i = 0; i < count; ++i) {
        const int left = i * each;
        // The last table takes the remainder of the division. A width of 1000 for three tables
        // gives 333, 333 and 334. A table without a window still keeps its share of the width.
        const int right = i == count - 1 ? width : left + each;
        if (m_tables[size_t(i)]->m_hWnd)
            ::MoveWindow(m_tables[size_t(i)]->m_hWnd, left, 0, right - left, height, repaint);
    }
}

UINT CBaseViewWnd::NewItemCommandOfKind(int viewKind)
{
    switch (viewKind) {
    case 1: case 2: case 3: case 4: case 11: case 15: return cmd::kNewEvent;
    case 8: case 9: case 12: return cmd::kNewNote;
    case 13: return cmd::kNewTask;
    default: return cmd::kNewContact;
    }
}

// The command must lie between kNewContact and kNewTask, because its offset from kNewContact
// indexes kKinds. The array order therefore has to match the order of the command numbers. Without
// a main frame the command goes on to the main window unchanged.
void CBaseViewWnd::RequestNewItem(UINT command)
{
    IMainFrame* frame = GetMainFrame();
    if (!frame) {
        SendToMainWindow(command);
        return;
    }
    static constexpr int kKinds[] = {itemkind::kContact, itemkind::kEvent, itemkind::kNote, itemkind::kTask};
    const CFolderInfo* folder = frame->GetSelectedFolder();
    // The active table fills in what its selection chose: the calendars' selected cells give the day
    // and time.
    CBaseTable* table = GetActiveTable();
    NewItemPreparer prepare;
    // The callback holds the bare table pointer, so the table must still exist when the callback
    // runs. Without a table window it stays empty.
    if (table && table->m_hWnd)
        prepare = [table](CBaseObj& item) { table->InitNewItem(&item, nullptr, FALSE); };
    frame->NewItem(kKinds[command - cmd::kNewContact], folder ? folder->GetTargetFolderId() : 0, prepare);
}

// Builds one comma-separated record, for example "1,0,2,4,[3,120],45" for an opened session, no
// relayout, source 2, view kind 4, three folders, 120 drawn items and 45 ms.
CString CBaseViewWnd::FormatLoadLogLine(BOOL sessionOpened, BOOL relayout, int folderSource, int viewKind, int folders,
                                        int drawnItems, int milliseconds)
{
    CString line;
    line.Format(u"%d,%d,%d,%d,[%d,%d],%d", sessionOpened ? 1 : 0, relayout ? 1 : 0, folderSource, viewKind, folders,
                drawnItems, milliseconds);
    return line;
}

void CBaseViewWnd::SendToMainWindow(HWND from, UINT command)
{
    // The visible main window, which holds the view commands: the framework's main window is the
    // program's hidden frame, which knows none of them.
    HWND target = GetMainFrameHwnd();
    if (!target && from)
        target = GetAncestor(from, GA_ROOT);
    // Skipping the sender keeps a window from sending the command back to itself. The zero high
    // word and lParam make it look like a menu command.
    if (target && target != from)
        ::SendMessageW(target, WM_COMMAND, command, 0);
}

BEGIN_MESSAGE_MAP(CBaseViewWnd, CBaseWnd)
    ON_COMMAND(cmd::kNewItems, OnNewItemOfViewKind)
    ON_COMMAND_RANGE(cmd::kNewContact, cmd::kNewTask, OnNewItemOfKind)
    ON_COMMAND(cmd::kOpenItem, OnOpenItem)
END_MESSAGE_MAP()

void CBaseViewWnd::OnNewItemOfViewKind()
{
    RequestNewItem(NewItemCommandOfKind(m_nKind));
}

void CBaseViewWnd::OnNewItemOfKind(UINT id)
{
    RequestNewItem(id);
}

void CBaseViewWnd::OnOpenItem()
{
    // The table's item commands are its own run-time state (CBaseTable::OnCmdMsg).
    if (CBaseTable* table = GetActiveTable())
        table->OnCmdMsg(cmd::kOpenItem, CN_COMMAND, nullptr, nullptr);
}

LRESULT CBaseViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        // A minimized window reports a zero size; the tables then keep their last layout.
        if (width != 0 && height != 0)
            LayoutTables(width, height, TRUE);
        return result;
    }
    case WM_SETFOCUS: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        // The view itself normally holds the focus at this point, so the lookup falls back to the
        // first table.
        CBaseTable* table = GetActiveTable();
        ::SetFocus(table ? table->m_hWnd : nullptr);
        return result;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, leaving the filling to WM_PAINT and avoiding a flash
        // between the two.
        return 1;
    case WM_PAINT: {
        // What the tables leave uncovered takes the theme's view background.
        CPaintDC dc(m_hWnd);
        CRect client;
        GetClientRect(&client);
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        dc.FillSolidRect(&client, manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_WINDOW));
        return 0;
    }
    default:
        return CBaseWnd::WindowProc(message, wParam, lParam);
    }
}
