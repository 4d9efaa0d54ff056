/*
 * Frame window behind the item editors: it takes over a copy of an item, builds the ribbon and
 * pages around it, and sees it through saving, closing and window placement. CreateForItem stores
 * the item, creates the window, whose OnCreate calls the virtual CreateRibbon, and only then
 * enters the editor in a shared list that the lookups and the cascade of new windows read. The
 * close and save-and-close commands end in OnClose, which asks about changes before the placement
 * is written and the window destroyed. Saving, the modified state and printing are virtual, so
 * this code decides only when they run. A replaceable host supplies printing and the session
 * marker.
 */
#include "ui/editors/CBaseEditWnd.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/paths/ProfileSections.h"
#include "core/windowing/CoreWindows.h"
#include "framework/CCmdUI.h"
#include "items/CBaseObj.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "framework/DialogManager.h"
#include "platform/window/DropFiles.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/FolderChangeNotice.h"
#include "ui/extensions/FrameChrome.h"
#include "ui/common/StoredWindowPlacement.h"
#include "ui/editors/CBaseEditDialogBar.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/CCommonLinkedItemsDialogBar.h"
#include "ui/editors/EditorTexts.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "framework/Accelerators.h"
#include "framework/MenuTracking.h"
#include "platform/window/KeyboardInput.h"
#include "ui/extensions/MainCommands.h"
#include "ui/richedit/RichEditCommands.h"
#include "ui/editors/EditorCommands.h"

#include <algorithm>
#include <vector>

namespace {


// Every editor open in the program, in the order they were opened.
std::vector<CBaseEditWnd*>& OpenEditors()
{
    // The list holds plain pointers and owns no editor. CreateForItem adds an entry; PostNcDestroy
    // and the destructor remove it, so a lookup does not meet a destroyed window.
    static std::vector<CBaseEditWnd*> editors;
    return editors;
}

// Returned by reference so that SetEditorHost can assign through it. It stays null until a host is
// set, and callers have to check for that.
IEditorHost*& Host()
{
    static IEditorHost* host = nullptr;
    return host;
}

// The keys every editor shares; the format and edit keys reach the notes editor through the routing.
HACCEL CreateEditorAccelerators()
{
    // With FVIRTKEY the key column is a virtual-key code, not a character. Letters must therefore
    // be written in upper case, and Shift counts only where FSHIFT is given.
    constexpr BYTE V = FVIRTKEY;
    constexpr BYTE C = FVIRTKEY | FCONTROL;
    constexpr BYTE CS = FVIRTKEY | FCONTROL | FSHIFT;
    constexpr BYTE S = FVIRTKEY | FSHIFT;
    // Several commands have two rows, such as Ctrl+C and Ctrl+Insert for copy. A key combination
    // should appear only once, since one press yields a single command.
    static const ACCEL keys[] = {
        {C, 'F', 57636},          {CS, 'F', cmd::kAdvancedSearch},         {C, 'S', cmd::kSave},          {C, 'P', cmd::kPrint},
        {CS, 'D', cmd::kInsertDateTime},         {CS, 'S', cmd::kSaveAndClose},         {V, 0x76 /* F7 */, cmd::kCheckSpelling},        {CS, VK_OEM_PERIOD, cmd::kGrowFont},
        {CS, VK_OEM_COMMA, cmd::kShrinkFont}, {C, 'B', cmd::kBold},         {C, 'I', cmd::kItalic},          {C, 'U', cmd::kUnderline},
        {CS, '7', cmd::kNumbering},         {CS, '8', cmd::kBullets},         {CS, 'L', cmd::kBullets},         {C, VK_OEM_6, cmd::kIncreaseIndent},
        {C, 'T', cmd::kIncreaseIndent},          {C, VK_OEM_4, cmd::kDecreaseIndent},     {CS, 'T', cmd::kDecreaseIndent},         {C, 'K', cmd::kInsertHyperlink},
        {C, 'L', cmd::kAlignLeft},          {C, 'E', cmd::kCenter},          {C, 'R', cmd::kAlignRight},          {C, 'J', cmd::kJustify},
        {C, 'C', cmd::kCopy},          {C, VK_INSERT, cmd::kCopy},    {C, 'X', cmd::kCut},          {S, VK_DELETE, cmd::kCut},
        {C, 'V', cmd::kPaste},          {S, VK_INSERT, cmd::kPaste},    {C, 'D', cmd::kDeleteItem},
    };
    // The handle belongs to the caller; the editor keeps it in m_hAccelTable and destroys it in
    // its destructor.
    return CreateAcceleratorTableW(keys, int(std::size(keys)));
}

// Kind 3 gives "Item3". Saving and restoring both build the name here, so a change of format would
// leave placements stored earlier unfound.
CString PlacementEntry(int kind)
{
    CString entry;
    entry.Format(u"Item%d", kind);
    return entry;
}

} // namespace

IEditorHost* GetEditorHost()
{
    return Host();
}

// Handing back the previous host lets a caller put it back later. Neither host is deleted here, so
// its lifetime is the caller's concern.
IEditorHost* SetEditorHost(IEditorHost* host)
{
    IEditorHost* previous = Host();
    Host() = host;
    return previous;
}

// The ribbon's quick variants share the handlers of the plain commands. The close command runs the
// same OnClose as WM_CLOSE, so both ask about unsaved changes.
BEGIN_MESSAGE_MAP(CBaseEditWnd, CFrameWndEx)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_COMMAND(cmd::kCloseEditor, OnCloseCommand)
    ON_COMMAND(cmd::kSave, OnSave)
    ON_COMMAND(cmd::kQuickSave, OnSave)
    ON_COMMAND(cmd::kSaveAndClose, OnSaveAndClose)
    ON_UPDATE_COMMAND_UI(cmd::kSave, OnUpdateSave)
    ON_UPDATE_COMMAND_UI(cmd::kQuickSave, OnUpdateSave)
    ON_UPDATE_COMMAND_UI(cmd::kSaveAndClose, OnUpdateSave)
    ON_COMMAND(cmd::kSaveAs, OnSaveAs)
    ON_COMMAND(cmd::kQuickSaveAs, OnSaveAs)
    ON_COMMAND(cmd::kPrint, OnPrint)
    ON_COMMAND(cmd::kQuickPrint, OnPrint)
    ON_COMMAND(cmd::kDeleteEditedItem, OnDelete)
    ON_UPDATE_COMMAND_UI(cmd::kDeleteEditedItem, OnUpdateDelete)
    ON_COMMAND(cmd::kLock, OnLock)
    ON_UPDATE_COMMAND_UI(cmd::kLock, OnUpdateLock)
    ON_COMMAND(cmd::kAttachments, OnAttachmentsPage)
    ON_UPDATE_COMMAND_UI(cmd::kAttachments, OnUpdateAttachmentsPage)
    ON_COMMAND(cmd::kLinkedItems, OnLinkedItemsPage)
    ON_UPDATE_COMMAND_UI(cmd::kLinkedItems, OnUpdateLinkedItemsPage)
    ON_COMMAND(cmd::kCollapseRibbon, OnCollapseRibbon)
    ON_COMMAND(cmd::kAdvancedSearch, OnAdvancedSearch)
    ON_COMMAND(cmd::kWordWrapSwitched, OnWordWrapChanged)
    ON_UPDATE_COMMAND_UI(cmd::kCheckSpelling, OnUpdateCheckSpelling)
    ON_COMMAND(cmd::kCheckSpelling, OnCheckSpelling)
    ON_COMMAND_RANGE(cmd::kFirstDictionary, cmd::kLastDictionary, OnSelectDictionary)
    ON_COMMAND(cmd::kDownloadDictionaries, OnDownloadDictionaries)
END_MESSAGE_MAP()

CBaseEditWnd::CBaseEditWnd() = default;

// Normally PostNcDestroy has already removed the entry; erasing a pointer that is not in the list
// does nothing. The accelerator table is null when the window was never created successfully.
CBaseEditWnd::~CBaseEditWnd()
{
    std::erase(OpenEditors(), this);
    if (m_hAccelTable)
        DestroyAcceleratorTable(m_hAccelTable);
}

// The item and the request's flags are stored before Create, because WM_CREATE is handled inside
// that call and the ribbon and pages built there may need them. Once Detach has run, this object
// owns the item, even if Create then fails.
BOOL CBaseEditWnd::CreateForItem(CEditItemRequest& request)
{
    if (!request.holder || !request.holder->GetObj())
        return FALSE;
    m_item.reset(request.holder->Detach());
    m_occurrenceDate = request.occurrenceDate;
    m_isOccurrence = request.isOccurrence;
    m_readOnly = request.readOnly;
    // Every editor is a top-level window of its own, without parent or owner.
    if (!Create(nullptr, u"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN))
        return FALSE;
    // Reached only with a live window, so FindOpenItemWindow cannot return an editor whose
    // creation failed.
    m_hAccelTable = CreateEditorAccelerators();
    OpenEditors().push_back(this);
    UpdateTitle();
    // The font boxes show the text's font at the caret from the start, not only after a move.
    if (m_notes.GetSafeHwnd())
        m_notes.UpdateFormatControls();
    return TRUE;
}

CBaseEditWnd* CBaseEditWnd::FindOpenItemWindow(int uid, BOOL isOccurrence, const COleDateTime& occurrenceDate)
{
    if (uid == 0)
        return nullptr;
    // The test is the virtual EditsItem, so a derived editor can also compare the occurrence. With
    // several matches the one opened first is returned.
    for (CBaseEditWnd* editor : OpenEditors())
        if (editor->EditsItem(uid, isOccurrence, occurrenceDate))
            return editor;
    return nullptr;
}

// Returns a copy of the list, so a caller can close editors while walking it without upsetting the
// iteration. The pointers in the copy are not updated when an editor goes away.
std::vector<CBaseEditWnd*> CBaseEditWnd::GetOpenEditors()
{
    return OpenEditors();
}

// The base compares the id alone and ignores the occurrence arguments. Without an item nothing
// matches.
BOOL CBaseEditWnd::EditsItem(int uid, BOOL, const COleDateTime&) const
{
    return m_item && m_item->GetUid() == uid;
}

// A minimized window is restored first, as activation alone would leave it an icon.
// GetLastActivePopup returns the frame itself when it has no pop-up; otherwise an open dialog gets
// the foreground instead of the frame behind it.
void CBaseEditWnd::BringToFront()
{
    if (::IsIconic(m_hWnd))
        ::ShowWindow(m_hWnd, SW_RESTORE);
    ::SetForegroundWindow(::GetLastActivePopup(m_hWnd));
}

BOOL CBaseEditWnd::IsDeletedItem() const
{
    return m_item && (m_item->GetStateFlags() & itemstate::kDeleted) != 0;
}

void CBaseEditWnd::SetDefaultFocus()
{
    SetFocus();
}

// Uses TitleAsTyped rather than the stored name, so an override can make the caption follow the
// title field before anything is saved.
void CBaseEditWnd::UpdateTitle()
{
    if (!m_item)
        return;
    SetWindowText(EditorTitle(TitleAsTyped(), EditorTitleWord(m_item->GetKind()), IsDeletedItem(), m_readOnly));
}

CString CBaseEditWnd::TitleAsTyped() const
{
    return m_item ? m_item->GetName() : CString();
}

// "Call\rBob" comes back as "Call  Bob", since a caption has a single line. The window check comes
// first because the title may be wanted before the field is created.
CString TitleOfField(CRichEdit20Ctrl& field, const CString& stored)
{
    if (!field.GetSafeHwnd())
        return stored;
    CString typed;
    field.GetText(typed, FALSE);
    typed.Replace(u"\r", u"  ");
    return typed;
}

// Returning -1 makes the window creation fail. The ribbon has to exist before SWP_FRAMECHANGED is
// sent: that flag triggers a new WM_NCCALCSIZE, and only then can WindowProc give the caption area
// to the ribbon.
int CBaseEditWnd::OnCreate(CREATESTRUCTW* create)
{
    if (CFrameWndEx::OnCreate(create) == -1)
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    if (!CreateRibbon())
        return -1;
    // The caption row is the ribbon's: the frame gives it its caption area.
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // The brush is made before ApplyColors hands it to the pages. Under a theme without the flag
    // it keeps no handle, and the pages receive null.
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (manager && manager->m_bOEW)
        m_backgroundBrush.CreateSolidBrush(manager->m_clrDialogBarBackground);
    ApplyColors();
    return 0;
}

int CBaseEditWnd::FailItemLoad(const char16_t* what)
{
    // The item's data does not hold what the editor shows (an occurrence's exception deleted meanwhile):
    // the item is gone as edited, which is the item's error and not a want of resources.
    m_itemLoadError = QRVN_E_ITEM_GONE;
    QLOG_ERROR(m_itemLoadError, what);
    return -1;
}

void CBaseEditWnd::ApplyColors()
{
    if (m_ribbon && m_ribbon->GetSafeHwnd())
        m_ribbon->Invalidate();
    // Every page takes the theme's background; the attachments and linked-items pages hand the theme's
    // colours on to their lists and tool bars (a dark theme's pages are dark throughout).
    const HBRUSH brush = static_cast<HBRUSH>(m_backgroundBrush.GetSafeHandle());
    // The pages are created at different times or not at all, so both the pointer and its window
    // are tested. The casts give the list one common element type.
    for (CBaseEditDialogBar* page : {m_generalPage, static_cast<CBaseEditDialogBar*>(m_attachmentsPage.get()),
                                     static_cast<CBaseEditDialogBar*>(m_linkedItemsPage.get())})
        if (page && page->GetSafeHwnd()) {
            page->SetEditWnd(brush);
            page->Invalidate();
        }
}

// The page gives up the focus before IsModified is evaluated, so whatever it does on losing the
// focus is already counted. The save and the reset are passed as callbacks, leaving it to
// EditorMayClose whether either runs.
BOOL CBaseEditWnd::QuerySaveChanges()
{
    if (m_currentPage && m_currentPage->GetSafeHwnd())
        m_currentPage->ReleaseFocus();
    return EditorMayClose(
        IsModified() != FALSE, m_hWnd, [this] { return SaveItem(); }, [this] { ResetModified(); });
}

void CBaseEditWnd::OnClose()
{
    // An open pop-up menu takes the Esc: only the menu closes.
    HWND menus[4];
    // Only the count matters; the returned handles are not used.
    if (GetTrackedMenuWindows(menus, 4) > 0) {
        EndMenu();
        return;
    }
    if (QuerySaveChanges())
        CloseWithoutQuestion();
}

// PrepareClose has to come first: the placement is read from the live window, and SaveWindowState
// does nothing once the handle is gone.
void CBaseEditWnd::CloseWithoutQuestion()
{
    PrepareClose();
    DestroyWindow();
}

// The outcome is not looked at, because the window stays open whether or not the item was stored.
void CBaseEditWnd::OnSave()
{
    if (!m_readOnly && !IsDeletedItem())
        SaveItem();
}

void CBaseEditWnd::OnSaveAndClose()
{
    if (m_readOnly || IsDeletedItem())
        return;
    const EditorSaveOutcome outcome = SaveItem();
    if (!SaveEndsEditor(outcome))
        return; // the save told why; the edits stay
    // Dropped changes would still count as modified, and the WM_CLOSE below would ask about them
    // again through QuerySaveChanges.
    if (outcome == EditorSaveOutcome::DroppedByUser)
        ResetModified();
    // Goes through OnClose instead of destroying the window directly, so the placement is kept as
    // on a normal close. The call returns only after the close was handled, when the editor may be
    // gone; nothing that uses members may follow it.
    SendMessage(WM_CLOSE);
}

// The same condition guards OnSave and OnSaveAndClose; keep the three in step.
void CBaseEditWnd::OnUpdateSave(CCmdUI* cmdUI)
{
    cmdUI->Enable(!m_readOnly && !IsDeletedItem());
}

// Minimizing changes neither the flag nor the rectangle. A window that is maximized and then
// minimized therefore still counts as one to reopen maximized, with its last normal rectangle
// intact.
void CBaseEditWnd::OnSize(UINT type, int, int)
{
    if (type == SIZE_MINIMIZED)
        return;
    if (type == SIZE_MAXIMIZED) {
        m_restoreMaximized = true;
        return;
    }
    m_restoreMaximized = false;
    GetWindowRect(&m_normalRect);
}

void CBaseEditWnd::SaveWindowState()
{
    if (!m_item || !GetSafeHwnd())
        return;
    // While the desktop session is being connected or disconnected the window's size is not the user's.
    // The marker lives in the program's options, which the host reads; without a host, the published ones.
    int marker = 0;
    // A marker of zero lets the save go ahead; any other value leaves the stored placement as it
    // was.
    if (IEditorHost* host = GetEditorHost())
        marker = host->GetSessionChangeMarker();
    else if (const CGlobalOptionsData* options = GetGlobalOptionsData())
        marker = options->m_sessionState;
    if (marker) {
        CString text;
        text.Format(u"Editor window state not saved: session state %d", marker);
        QLOG_LINE(text, 2);
        return;
    }
    // Moving a window without resizing it does not reach OnSize, so the rectangle is read afresh
    // here. For a minimized or maximized window the remembered one is kept.
    if (!::IsIconic(m_hWnd) && !::IsZoomed(m_hWnd))
        GetWindowRect(&m_normalRect);
    framechrome::WritePlacement(m_hWnd, m_normalRect, m_restoreMaximized, PlacementEntry(m_item->GetKind()));
    if (m_ribbon && m_ribbon->GetSafeHwnd())
        m_ribbon->SaveState(GetWorkspaceSection(u"EditWindow").GetString());
}

// With an area from 0,0 to 1920,1040, a size of 800 by 600, a step of 30 and two other editors,
// the cascade is 60 and the origin 620,280. The remainder by 8 starts the cascade over with the
// eighth other editor, and a negative count is treated as zero.
POINT CBaseEditWnd::FirstOpenOrigin(SIZE size, int othersOpen)
{
    const RECT around = GetCentringArea(GetCoreWindows().mainWindow);
    const int step = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME);
    const int cascade = step * (std::max(othersOpen, 0) % 8);
    return KeepOnMonitor(POINT{around.left + (around.right - around.left - size.cx) / 2 + cascade,
                               around.top + (around.bottom - around.top - size.cy) / 2 + cascade},
                         size);
}

void CBaseEditWnd::RestoreWindowState()
{
    std::optional<StoredWindowPlacement> placement;
    if (m_item)
        placement = framechrome::ReadPlacement(PlacementEntry(m_item->GetKind()));
    if (placement) {
        const RECT& normal = placement->normal;
        ::SetWindowPos(m_hWnd, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        // Set explicitly because the window may be shown maximized next, and a later save still
        // needs the normal rectangle.
        m_normalRect = normal;
        ShowWindow(int(placement->RestoredShowCommand()));
    } else {
        // No placement: the editor opens at the size that shows its general page whole, over the main window
        // (or the middle of the screen), each further editor a step down and right of the one before.
        RECT window{};
        GetWindowRect(&window);
        // Until RestoreWindowStateShowingPage has set the minimum sizes they are zero, and the
        // size the window was created with is used.
        const SIZE size{m_minWidth > 0 ? m_minWidth : window.right - window.left,
                        m_minHeight > 0 ? m_minHeight : window.bottom - window.top};
        // One is subtracted because CreateForItem has already listed this editor; the first one
        // opened thus gets no cascade.
        const POINT origin = FirstOpenOrigin(size, int(OpenEditors().size()) - 1);
        ::SetWindowPos(m_hWnd, nullptr, origin.x, origin.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(SW_SHOW);
    }
    // The old section is moved before LoadState reads the new place. The layout is then
    // recalculated so that the pages fit the ribbon in its loaded state.
    if (m_ribbon && m_ribbon->GetSafeHwnd()) {
        // Earlier versions kept the state under the profile's path repeated below the profile.
        MoveProfileSection((GetProfileRegistryPath() + u"EditWindow").GetString(), GetWorkspaceSection(u"EditWindow").GetString());
        m_ribbon->LoadState(GetWorkspaceSection(u"EditWindow").GetString());
        RecalcLayout();
    }
    ::UpdateWindow(m_hWnd);
    ::SetForegroundWindow(m_hWnd);
}

// The window's size minus the client's is the frame's share. A page of 600 by 400 in a window of
// 816 by 639 with a client area of 800 by 600 and a ribbon 150 high gives minimums of 616 and 589.
void CBaseEditWnd::RestoreWindowStateShowingPage(CWnd& page, SIZE pageSize)
{
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const int ribbonHeight = m_ribbon && m_ribbon->GetSafeHwnd() ? m_ribbon->CalcFixedLayout(TRUE, TRUE).cy : 0;
    m_minWidth = pageSize.cx + (window.right - window.left) - client.right;
    m_minHeight = pageSize.cy + (window.bottom - window.top) - client.bottom + ribbonHeight;
    // The qualified name bypasses virtual dispatch. An override of RestoreWindowState that calls
    // this method would otherwise be entered again without end.
    CBaseEditWnd::RestoreWindowState();
    // The ribbon's rows settle only once it is shown.
    RECT pageRect;
    page.GetWindowRect(&pageRect);
    ScreenToClient(&pageRect);
    GetClientRect(&client);
    // If the page starts at 170, needs 400 and the client area ends at 550, 20 pixels are missing.
    // Zero or less means the page already fits. The minimum height grows by the same amount, so
    // the user cannot shrink the window back below it.
    const int missing = int(pageRect.top) + pageSize.cy - int(client.bottom);
    if (missing > 0 && !::IsZoomed(m_hWnd) && !::IsIconic(m_hWnd)) {
        GetWindowRect(&window);
        m_minHeight += missing;
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + missing,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The entry is removed before the base handler runs, since a frame may delete itself there and the
// members must not be touched afterwards.
void CBaseEditWnd::PostNcDestroy()
{
    std::erase(OpenEditors(), this);
    CFrameWndEx::PostNcDestroy();
}

LRESULT CBaseEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The placement is saved even when the answer refuses the end, because an unchanged editor may
    // get no ordinary close before the session is over.
    case WM_QUERYENDSESSION:
        SaveWindowState();
        return IsModified() ? FALSE : TRUE;
    case WM_ENDSESSION:
        // wParam is zero when the end was called off, so nothing is logged then.
        if (wParam && IsModified())
            QLOG_LINE(u"The session ends with an editor holding unsaved changes", 2);
        return 0;
    case WM_GETMINMAXINFO: {
        // The base fills in its limits first and the editor only raises them. Minimums of zero
        // change nothing.
        const LRESULT result = CFrameWndEx::WindowProc(message, wParam, lParam);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, m_minWidth);
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, m_minHeight);
        return result;
    }
    case WM_NCCALCSIZE:
        // The ribbon draws the caption (title, quick access tool bar, the window's buttons) itself, so
        // the frame's own caption would show the title twice.
        if (framechrome::RibbonDrawsCaption(*this, m_ribbon.get())) {
            // The base computes the client rectangle first; GiveCaptionToRibbon then adjusts that
            // result through lParam, so the order cannot be swapped.
            const LRESULT result = CFrameWndEx::WindowProc(message, wParam, lParam);
            framechrome::GiveCaptionToRibbon(lParam);
            return result;
        }
        return CFrameWndEx::WindowProc(message, wParam, lParam);
    case WM_SETTEXT: {
        // The ribbon paints the title it reads from the frame: it must paint again, or it shows the
        // title before this one until something else repaints it.
        const LRESULT result = CFrameWndEx::WindowProc(message, wParam, lParam);
        // Runs after the base has stored the new text, and invalidates the caption strip alone
        // rather than the whole ribbon.
        if (m_ribbon && m_ribbon->GetSafeHwnd() && framechrome::RibbonDrawsCaption(*this, m_ribbon.get())) {
            const CRect caption = m_ribbon->GetCaptionRect();
            ::InvalidateRect(m_ribbon->GetSafeHwnd(), &caption, TRUE);
        }
        return result;
    }
    case WM_ERASEBKGND:
        if (m_backgroundBrush.GetSafeHandle()) {
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            ::FillRect(HDC(wParam), &client, HBRUSH(m_backgroundBrush.GetSafeHandle()));
        }
        // Nonzero tells Windows that the background is dealt with, also when there is no brush and
        // nothing was filled.
        return 1;
    case WM_DROPFILES:
        OnFilesDropped(DroppedFilePaths(wParam));
        return 0;
    default:
        // The message number comes from a function call, so it is compared here instead of
        // standing as a case label.
        if (message == FoldersChangedMessage()) {
            OnFoldersChanged();
            return 0;
        }
        return CFrameWndEx::WindowProc(message, wParam, lParam);
    }
}

// The list carries only the address of the copy, which must stay alive until DoPrint returns. Any
// nonzero result counts as not taken, including success codes other than S_OK. Without a host the
// request ends silently.
void CBaseEditWnd::HandToPrint(int kind, CBaseObj& copy)
{
    IEditorHost* host = GetEditorHost();
    if (!host)
        return;
    CArray<tagVItemInfoPrint> items;
    items.Add(tagVItemInfoPrint{kind, &copy});
    if (const HRESULT printed = host->DoPrint(m_hWnd, items)) {
        CString line;
        line.Format(u"The editor's print job was not taken (0x%08X)", unsigned(printed));
        QLOG_LINE(line, 2);
    }
}
