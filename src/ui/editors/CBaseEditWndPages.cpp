// The editor frame's pages and the commands every editor shares: showing a page (with or without the
// notes editor), the routing of commands through the focus, the page and the notes, the keys that move
// between the page and the notes or close the editor, Delete and Lock, and the layout under the ribbon.
#include "ui/editors/CBaseEditWnd.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/CCmdUI.h"
#include "framework/ControlMessages.h"
#include "framework/MenuTracking.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseObj.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CUpdateObjectsParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "platform/window/KeyboardInput.h"
#include "controls/ControlStyles.h"
#include "platform/window/MessageCore.h"
#include "platform/kernel/Sync.h"
#include "spelling/CSpellChecker.h"
#include "ui/richedit/CSpellingDlg.h"
#include "ui/richedit/CAddDictionariesDlg.h"
#include "core/windowing/CWaitCursor.h"
#include <optional>
#include "ui/common/UiSettings.h"
#include "ui/editors/CBaseEditDialogBar.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/CCommonLinkedItemsDialogBar.h"
#include "ui/editors/EditorTexts.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/MainCommands.h"
#include "ui/richedit/RichEditCommands.h"
#include "ui/editors/EditorCommands.h"

namespace {

// A window counts as within itself, which IsChild alone would not report; a null handle on either
// side gives false.
bool IsWithin(HWND parent, HWND window)
{
    return parent && window && (window == parent || ::IsChild(parent, window));
}

// The high bit of GetKeyState tells that the key is down; the low bit is only the toggle state.
bool KeyDown(int vk)
{
    return (GetKeyState(vk) & 0x8000) != 0;
}

// The array only gives the call room to write; just the count matters here.
bool AnyMenuTracked()
{
    HWND windows[4];
    return GetTrackedMenuWindows(windows, 4) > 0;
}

} // namespace

// Replaces the current page in a fixed order: the old page gives up the focus, is hidden, the
// notes are shown or hidden, the new page is shown and laid out, and only then takes the focus.
// Asking for the page already visible does nothing.
void CBaseEditWnd::ShowPage(CBaseEditDialogBar* page, BOOL withNotes)
{
    if (!page || !page->GetSafeHwnd() || (page == m_currentPage && page->IsWindowVisible()))
        return;
    // The old page can refuse, and then the switch is dropped. This comes before anything is
    // hidden, so a refusal leaves the window as it was.
    if (m_currentPage && !m_currentPage->ReleaseFocus())
        return;
    if (m_currentPage && m_currentPage != page)
        m_currentPage->ShowWindow(SW_HIDE);
    // Coming back from the notes, the page returns the focus there.
    if (withNotes && !page->GetFocusControl() && m_notes.GetSafeHwnd() && IsWithin(m_notes.m_hWnd, ::GetFocus()))
        page->SetFocusControl(::GetFocus());
    if (m_notes.GetSafeHwnd())
        m_notes.ShowWindow(withNotes ? SW_SHOW : SW_HIDE);
    m_currentPage = page;
    page->ShowWindow(SW_SHOW);
    RecalcLayout();
    // The focus is set last, when the page is visible and has its final size.
    page->SetInitialFocus();
}

// The same sequence as ShowPage, but the notes are hidden in every case and a focus inside them is
// not remembered for the page.
void CBaseEditWnd::ShowPageAlone(CBaseEditDialogBar* page)
{
    if (!page || !page->GetSafeHwnd() || (page == m_currentPage && page->IsWindowVisible()))
        return;
    if (m_currentPage && !m_currentPage->ReleaseFocus())
        return;
    if (m_currentPage && m_currentPage != page)
        m_currentPage->ShowWindow(SW_HIDE);
    if (m_notes.GetSafeHwnd())
        m_notes.ShowWindow(SW_HIDE);
    m_currentPage = page;
    page->ShowWindow(SW_SHOW);
    RecalcLayout();
    page->SetInitialFocus();
}

void CBaseEditWnd::OnAttachmentsPage()
{
    ShowPageAlone(m_attachmentsPage.get());
}

void CBaseEditWnd::OnLinkedItemsPage()
{
    ShowPageAlone(m_linkedItemsPage.get());
}

void CBaseEditWnd::OnUpdateAttachmentsPage(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_attachmentsPage != nullptr);
    // The null test matters: without it a missing page would equal a null m_currentPage and the
    // command would show as checked.
    cmdUI->SetCheck(m_attachmentsPage && m_currentPage == m_attachmentsPage.get());
}

void CBaseEditWnd::OnUpdateLinkedItemsPage(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_linkedItemsPage != nullptr);
    cmdUI->SetCheck(m_linkedItemsPage && m_currentPage == m_linkedItemsPage.get());
}

// Stacks the ribbon over the pages. With a client area 600 high and a ribbon of 150, the pages
// start at 150 and are 450 high. It must run again whenever the ribbon's height changes.
void CBaseEditWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    int top = client.top;
    // The ribbon's own style bit is tested, not IsWindowVisible, so its height is counted even
    // while the frame itself is still hidden.
    if (m_ribbon && m_ribbon->GetSafeHwnd() && (m_ribbon->GetStyle() & WS_VISIBLE)) {
        const int height = m_ribbon->CalcFixedLayout(TRUE, TRUE).cy;
        ::SetWindowPos(m_ribbon->m_hWnd, nullptr, client.left, top, client.right - client.left, height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        top += height;
    }
    // Every page covers the area under the ribbon; the general page places the notes editor over its
    // own placeholder when it is sized.
    const int width = client.right - client.left;
    // A window shorter than its ribbon would give a negative height, for example 100 - 150; it
    // becomes 0.
    const int height = std::max<int>(0, int(client.bottom - top));
    // Hidden pages are sized as well, so they already fit when they are shown.
    for (CBaseEditDialogBar* page : {m_generalPage, static_cast<CBaseEditDialogBar*>(m_attachmentsPage.get()),
                                     static_cast<CBaseEditDialogBar*>(m_linkedItemsPage.get())})
        if (page && page->GetSafeHwnd())
            ::SetWindowPos(page->m_hWnd, nullptr, client.left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Offers a command, or the query for its state, to the focused child, the current page, the notes
// and finally the frame; the first that handles it ends the search. The order decides who gets a
// command that several of them know, such as one for text in the focused field.
BOOL CBaseEditWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Only commands (0) and command state updates (-1) take the route below; control notifications
    // go straight to the frame.
    if (nCode != 0 && nCode != -1)
        return CFrameWndEx::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    HWND focus = ::GetFocus();
    // FromHandlePermanent finds only windows that already have a lasting CWnd object, so a focused
    // plain control is passed over and the page is asked next.
    if (focus && focus != m_hWnd && ::IsChild(m_hWnd, focus))
        if (CWnd* focused = FromHandlePermanent(focus); focused && focused->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    if (m_currentPage && m_currentPage->GetSafeHwnd() && m_currentPage->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_notes.GetSafeHwnd() && m_notes.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWndEx::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The high word of wParam is the notification code and lParam the control's window; menu commands
// come with code 0 and no control. Remembering the focus and marking the item modified do not
// consume the message, which still goes on to the frame.
BOOL CBaseEditWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    // The focused field of the page is remembered, so that the page gives the focus back there.
    if (control && m_currentPage && (code == CBN_SETFOCUS || (code == EN_SETFOCUS && id != 750 && id != 751 && id != 754)))
        m_currentPage->SetFocusControl(control);
    // The ribbon's font name and size boxes talk to the notes editor only.
    if (code == 0 && (id == CRichEditContainer::kFontName || id == CRichEditContainer::kFontSize))
        return m_notes.GetSafeHwnd() ? m_notes.OnCmdMsg(id, 0, nullptr, nullptr) : FALSE;
    if (code == CBN_SELENDOK && id == 1516)
        SetModified();
    return CFrameWndEx::OnCommand(wParam, lParam);
}

// Handles keys before they are dispatched to the focused control. The ribbon's key tips come
// first, then the moves between page and notes, then closing; returning TRUE keeps the key from
// reaching the control as well.
BOOL CBaseEditWnd::PreTranslateMessage(MSG* msg)
{
    if (m_ribbon && m_ribbon->GetSafeHwnd() && m_ribbon->TranslateKeyTipKey(msg))
        return TRUE;
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        // Keyboard messages are addressed to the window with the focus, so the message's target
        // stands for it.
        HWND focus = msg->hwnd;
        const bool inNotes = m_notes.GetSafeHwnd() && IsWithin(m_notes.m_hWnd, focus);
        CBaseEditDialogBar* page = m_currentPage;
        const UINT key = UINT(msg->wParam);
        // Shift+Tab leads from the page's first control into the notes, and from the notes back to
        // the page's first tab stop. With Ctrl also down, or with the notes hidden, the key keeps
        // its usual meaning.
        if (page && key == VK_TAB && msg->message == WM_KEYDOWN && KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL)) {
            if (CWnd* first = page->GetDlgItem(page->GetFirstControlId()); first && focus == first->m_hWnd &&
                                                                           m_notes.IsWindowVisible()) {
                m_notes.SetFocus();
                return TRUE;
            }
            if (inNotes)
                if (CWnd* back = page->GetFirstTabStopWnd()) {
                    back->SetFocus();
                    return TRUE;
                }
        }
        // Ctrl+Enter switches between the page's default control and the notes, in both
        // directions.
        if (page && key == VK_RETURN && msg->message == WM_KEYDOWN && KeyDown(VK_CONTROL) && !KeyDown(VK_SHIFT)) {
            CWnd* target = page->GetDlgItem(page->GetDefaultControlId());
            if (target && focus == target->m_hWnd && m_notes.IsWindowVisible()) {
                m_notes.SetFocus();
                return TRUE;
            }
            if (inNotes && target) {
                target->SetFocus();
                return TRUE;
            }
        }
        // While a menu is open, Escape belongs to the menu and must not close the editor.
        const bool escape = key == VK_ESCAPE && msg->message == WM_KEYDOWN && !AnyMenuTracked();
        const bool altF4 = key == VK_F4 && msg->message == WM_SYSKEYDOWN;
        // In the notes these keys close the editor at once; on the page only if IsKeyForControl
        // agrees for the focused control. Otherwise they take the normal way.
        if ((escape || altF4) && (inNotes || (page && IsWithin(page->m_hWnd, focus) && page->IsKeyForControl(focus)))) {
            // Posted, not sent, so the editor is not torn down while this message is still being
            // translated.
            PostMessage(WM_COMMAND, cmd::kCloseEditor);
            return TRUE;
        }
    }
    return CFrameWndEx::PreTranslateMessage(msg);
}

BOOL CBaseEditWnd::IsEditingDisabled() const
{
    if (m_readOnly || !m_item)
        return TRUE;
    // The lock flag is not part of the mask: a locked item must keep its Lock command enabled, or
    // it could not be unlocked again.
    return (m_item->GetStateFlags() & (itemstate::kDeleted | itemstate::kReadOnlyFolder)) != 0;
}

// Flips the flag on the item held by the editor and marks the editor modified; nothing is stored
// here.
void CBaseEditWnd::ToggleLock()
{
    if (!m_item)
        return;
    if (m_item->GetStateFlags() & itemstate::kLocked)
        m_item->ClearStateFlags(itemstate::kLocked);
    else
        m_item->SetStateFlags(itemstate::kLocked);
    SetModified();
}

void CBaseEditWnd::UpdateLockCommand(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_item && (m_item->GetStateFlags() & itemstate::kLocked) != 0);
    cmdUI->Enable(!IsEditingDisabled());
}

// The modified mark is kept on the general page, whichever page or command caused the change.
void CBaseEditWnd::SetModified()
{
    if (m_generalPage)
        m_generalPage->SetModified(TRUE);
}

// Called by OnDelete for recurring items. The answer here is to delete the whole item without
// asking; a FALSE return would cancel the delete.
BOOL CBaseEditWnd::ConfirmDelete(BOOL, BOOL& occurrenceOnly, BOOL& andFollowing)
{
    occurrenceOnly = FALSE;
    andFollowing = FALSE;
    return TRUE;
}

void CBaseEditWnd::OnUpdateDelete(CCmdUI* cmdUI)
{
    cmdUI->Enable(!IsEditingDisabled() && m_item && m_item->GetUid() != 0);
}

// Shift makes the delete permanent and is always asked about first. A recurring item then goes
// through ConfirmDelete, while an ordinary one gets its plain question only when Shift was up, so
// it is never asked about twice.
void CBaseEditWnd::OnDelete()
{
    if (IsEditingDisabled() || !m_item || m_item->GetUid() == 0)
        return;
    const CString name = DeleteQuestionName(m_item->GetName());
    // Read before any question appears, since the user may release Shift while a message box is
    // open.
    const bool permanent = KeyDown(VK_SHIFT);
    auto ask = [this, &name](const char16_t* question) {
        CString text;
        text.Format(question, name.GetString());
        EnterModalState modal(m_hWnd);
        // No and Cancel, as well as a message box that could not be shown, all count as a refusal.
        return ShowMessageBox(m_hWnd, text, nullptr, MB_YESNOCANCEL | MB_ICONWARNING) == IDYES;
    };
    if (permanent && !ask(u"Are you sure you want to permanently delete the '%s' item?"))
        return;
    BOOL occurrenceOnly = FALSE;
    BOOL andFollowing = FALSE;
    if (m_item->GetRecurrence()) {
        if (!ConfirmDelete(permanent, occurrenceOnly, andFollowing))
            return;
    } else if (!permanent && !ask(u"Are you sure you want to delete the '%s' item?")) {
        return;
    }
    // Deleting a single occurrence is never passed on as permanent, even when Shift was held.
    DeleteStoredItem(permanent && !occurrenceOnly, occurrenceOnly, andFollowing);
    // Whatever the delete answered (it told the user itself), the editor ends without a question.
    if (m_currentPage)
        m_currentPage->ResetModified();
    ResetModified();
    CloseWithoutQuestion();
}

// Deletes through the item manager using a small stand-alone copy of the item, then announces what
// changed to the host and finally reports a failure. Without a host or manager nothing happens.
void CBaseEditWnd::DeleteStoredItem(BOOL permanent, BOOL occurrenceOnly, BOOL andFollowing)
{
    IEditorHost* host = GetEditorHost();
    CItemObjMan* manager = host ? host->GetItemManager() : nullptr;
    if (!manager)
        return;
    // The manager's refresh waits until the delete and its announcement are through.
    manager->BeginNotificationHold();
    try {
        CUpdateObjectsParams notice(updateop::kMovedToDeleted, 1, 0);
        // Sync is notified only for a stored item that is not a note and lies in a folder the
        // manager knows as a Google folder.
        notice.m_notifySync = m_item->GetUid() != 0 && m_item->GetKind() != itemkind::kNote &&
                              m_item->GetFolderUid() != 0 && manager->IsGoogleFolder(m_item->GetFolderUid());
        // The copy has the same kind but carries only identity, folder, name, times and user, so
        // the manager does not work on the object the editor shows.
        CNewObjContainer holder(m_item->GetKind());
        CBaseObj& light = *holder.GetObj();
        light.SetUid(m_item->GetUid());
        light.SetFolderUid(m_item->GetFolderUid());
        light.SetName(m_item->GetName());
        light.SetCreated(m_item->GetCreated());
        light.SetModified(m_item->GetModified());
        light.SetCurrentUser(m_item->GetCurrentUser()); // whose rights the fresh look checks
        CItemRefreshList changed;
        CRefusalCounters counters;
        CItemObjMan::DeleteRequest request;
        request.holder = &holder;
        request.changed = &changed;
        request.counters = &counters;
        request.instanceDate = m_occurrenceDate;
        request.occurrence = occurrenceOnly;
        request.following = andFollowing;
        request.permanent = permanent;
        const HRESULT result = manager->DeleteEditedItem(request);
        // The notice gets clones, so its items do not depend on the local list and holder.
        for (int i = 0; i < changed.GetSize(); ++i)
            notice.m_items.Add(changed[i]->Clone());
        // The object is fetched and tested again because the manager had the holder in its hands
        // during the delete.
        if (result == 0 && holder.GetObj())
            notice.m_items.Add(holder.GetObj()->Clone());
        // Sent before the result is examined, so items that did change are announced even if the
        // delete reported a failure.
        if (notice.IsWorthBroadcasting())
            host->UpdateObjects(notice);
        if (result != 0)
            ReportItemOperationResult(result, counters, 3, TRUE, TRUE, m_hWnd);
    } catch (const std::bad_alloc&) {
        ShowErrorCodeMessage(E_OUTOFMEMORY, m_hWnd);
    }
    // Balances BeginNotificationHold; the handler above lets running out of memory reach this line
    // too.
    manager->EndNotificationHold();
}

// The item no longer exists, so unsaved changes are dropped before the close. Neither argument is
// needed.
void CBaseEditWnd::OnItemDeletedOutside(int, CBaseObj*)
{
    ResetModified();
    SendMessage(WM_CLOSE);
}

void CBaseEditWnd::PrepareClose()
{
    if (m_ribbon && m_ribbon->GetSafeHwnd())
        m_ribbon->ShowWindow(SW_HIDE);
    SaveWindowState();
}

void CBaseEditWnd::OnCollapseRibbon()
{
    if (!m_ribbon || !m_ribbon->GetSafeHwnd())
        return;
    // The ribbon's height differs between the two states, so the pages must be laid out again
    // below it.
    m_ribbon->SetMinimized(!m_ribbon->IsMinimized());
    RecalcLayout();
    Invalidate();
}

// Advanced search belongs to the main window, so the command is posted there; without a host or
// main window it is ignored.
void CBaseEditWnd::OnAdvancedSearch()
{
    if (IEditorHost* host = GetEditorHost())
        if (HWND main = host->GetMainFrameWindow())
            ::PostMessageW(main, WM_COMMAND, cmd::kAdvancedSearch, 0);
}

// Stores the notes' current wrap state as a user interface setting.
void CBaseEditWnd::OnWordWrapChanged()
{
    if (m_notes.GetSafeHwnd())
        uisettings::SetNotesWordWrap((m_notes.m_richEdit.GetFlags() & CRichEdit20Ctrl::kWordWrap) != 0);
}

void CBaseEditWnd::OnUpdateCheckSpelling(CCmdUI* cmdUI)
{
    cmdUI->Enable(!IsEditingDisabled());
}

namespace {
// Holds the replacement for the built-in spelling dialog. It is created on first use and starts
// empty, which means that OnCheckSpelling opens CSpellingDlg.
CBaseEditWnd::SpellingDialogRunner& SpellingDialog()
{
    static CBaseEditWnd::SpellingDialogRunner runner;
    return runner;
}
} // namespace

// Setting an empty runner brings back the built-in dialog.
void CBaseEditWnd::SetSpellingDialogRunner(SpellingDialogRunner runner)
{
    SpellingDialog() = std::move(runner);
}

// Check Spelling: the page's title field and the notes, where spelling is allowed in them, go to the
// spelling dialog, their marks brought up to date and flagged while it works over them; without a
// dictionary the user is told. The spell checker is waited for under the wait cursor (the loader may
// hold it) and stays locked while the dialog runs.
void CBaseEditWnd::OnCheckSpelling()
{
    CSpellChecker* checker = CRichEdit20Ctrl::GetSpellChecker();
    if (!checker || IsEditingDisabled())
        return;
    // Held in an optional so the wait cursor can end as soon as the lock is obtained, while the
    // lock itself lasts to the end of the method.
    std::optional<CWaitCursor> wait(std::in_place);
    CSingleLock lock(&checker->GetLock(), TRUE);
    wait.reset();
    if (!checker->IsDictionaryLoaded()) {
        EnterModalState modal(m_hWnd);
        ShowMessageBox(m_hWnd, u"There is no dictionary selected.", nullptr, MB_OK | MB_ICONWARNING);
        return;
    }
    std::vector<CRichEdit20Ctrl*> fields;
    CRichEdit20Ctrl* title = m_generalPage ? m_generalPage->GetNotesEditor() : nullptr;
    CRichEdit20Ctrl* notes = m_notes.GetSafeHwnd() ? &m_notes.m_richEdit : nullptr;
    for (CRichEdit20Ctrl* field : {title, notes}) {
        if (!field || !field->GetSafeHwnd() || !(field->GetFlags() & CRichEdit20Ctrl::kSpellingAllowed))
            continue;
        // A field whose pending word reports 1 is checked now, unless a check is already active,
        // so the dialog starts from current marks.
        if ((field->GetFlags() & CRichEdit20Ctrl::kSpellingEnabled) && field->CheckPendingWord() == 1 &&
            !(field->GetFlags() & CRichEdit20Ctrl::kSpellingActive))
            field->CheckSpellingAfterChange(0);
        fields.push_back(field);
    }
    if (fields.empty())
        return;
    EnterModalState modal(m_hWnd);
    for (CRichEdit20Ctrl* field : fields)
        field->ModifyFlags(0, CRichEdit20Ctrl::kSpellingDialogRuns);
    if (SpellingDialog()) {
        SpellingDialog()(*checker, fields, *this);
    } else {
        CSpellingDlg dialog(checker, &fields, this);
        dialog.DoModal();
    }
    // The dialog runs its own message loop, in which a field's window may be destroyed; the flag
    // is cleared only on windows that still exist.
    for (CRichEdit20Ctrl* field : fields)
        if (::IsWindow(field->GetSafeHwnd()))
            field->ModifyFlags(CRichEdit20Ctrl::kSpellingDialogRuns, 0);
}

void CBaseEditWnd::OnDownloadDictionaries()
{
    if (CRichEdit20Ctrl::GetSpellChecker())
        CAddDictionariesDlg::OpenFrom(*this, false);
}

// A dictionary picked from the menu becomes the current one; one that cannot be loaded is named.
void CBaseEditWnd::OnSelectDictionary(UINT id)
{
    CSpellChecker* checker = CRichEdit20Ctrl::GetSpellChecker();
    if (!checker)
        return;
    // The lock covers the selection, the new check and the reading of the installed list, so the
    // list matches the index used.
    CSingleLock lock(&checker->GetLock(), TRUE);
    // Menu ids run upwards from kFirstDictionary: that id plus 2 selects index 2.
    const int index = int(id - cmd::kFirstDictionary);
    const int selected = checker->SelectDictionary(index);
    if (selected == 1) {
        // Checked again with the new dictionary.
        CRichEdit20Ctrl* title = m_generalPage ? m_generalPage->GetNotesEditor() : nullptr;
        CRichEdit20Ctrl* notes = m_notes.GetSafeHwnd() ? &m_notes.m_richEdit : nullptr;
        for (CRichEdit20Ctrl* field : {title, notes})
            if (field && field->GetSafeHwnd() && field->RecheckSpelling() == 1)
                field->CheckSpellingAfterChange(0);
    }
    // Three outcomes: 1 has rechecked the fields above, -1 goes on to the message, and any other
    // result ends here quietly.
    if (selected != -1)
        return;
    const auto& installed = checker->GetInstalledDictionaries();
    CString text;
    // An index past the end of the list gives an empty name instead of reading outside it.
    text.Format(u"Unable to load the %s language.",
                index < installed.GetSize() ? installed[index].displayName.GetString() : u"");
    EnterModalState modal(m_hWnd);
    WarningMessageBox(text, m_hWnd);
}
