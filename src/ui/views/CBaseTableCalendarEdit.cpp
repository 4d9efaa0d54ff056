// Typing in place on a calendar table: a character typed on selected cells starts a new event over
// them with the character as the start of its subject, in the subject editor laid over the event.
// Enter, Tab or leaving the editor keep what was typed (the event is saved as one step the user can
// undo); Escape, or an empty subject, drops it.
#include "ui/views/CBaseTableCalendar.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "itemman/CEditStepRecorder.h"
#include "itemman/CItemObjMan.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "items/CFolderInfo.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CEditInplace.h"
#include "ui/views/CBaseViewWnd.h"

#include <algorithm>

namespace {

// "U3L": a typed name of three letters, a colon and the subject gives the item the visible category
// whose name begins with the letters, and loses the four characters; an unknown prefix beeps and the
// name stays as typed. True when a category was given.
bool TakeCategoryPrefix(CString& name, CBaseObj& item, const CCategoryMan* categories)
{
    // Missing options count as switched on; only a stored zero turns the prefix off. The first
    // colon must stand at index 3, so "wor:Call Bob" is tried as a prefix, while "ab:cd:ef" is
    // not, its first colon being at 2.
    const CGlobalOptionsData* options = GetGlobalOptionsData();
    if ((options != nullptr && options->m_u3l == 0) || categories == nullptr || name.Find(u':') != 3)
        return false;
    const int index = categories->FindIndexByPrefix(name.Left(3));
    const CCategoryObj* category = index >= 0 ? categories->GetAt(index) : nullptr;
    if (category == nullptr) {
        MessageBeep(MB_ICONWARNING);
        return false;
    }
    CCategoryContainer& ids = item.GetCategories();
    // A category the item already has is not added twice, and below, a primary category already
    // set is kept.
    if (ids.Find(category->m_uid) < 0)
        ids.Add(category->m_uid);
    if (item.GetPrimaryCategoryUid() == 0)
        item.SetPrimaryCategoryUid(category->m_uid);
    // Drops the three letters and the colon: "wor:Call Bob" becomes "Call Bob". The caller's
    // string is changed only when a category was given.
    name = name.Mid(4);
    name.Trim();
    return true;
}


// The undo steps of a new item made in a view and of a changed one.
constexpr int kNewItemStep = 1;
constexpr int kEditStep = 2;

const char16_t* ItemWord(int kind)
{
    // Any kind other than event and note reads as "task"; the word goes into the question
    // SaveRenamedItem asks.
    return kind == itemkind::kEvent ? u"event" : kind == itemkind::kNote ? u"note" : u"task";
}

bool IsTypedCharacter(wchar_t character)
{
    // Keeps out the control characters that also arrive as typed ones, such as Backspace (0x08),
    // Tab (0x09), Enter (0x0D) and Escape (0x1B), and Delete (0x7F).
    return character >= 0x20 && character != 0x7F;
}

} // namespace

// Puts a placeholder with uid 0 on the table and opens the editor over it. Nothing is stored here:
// EndInplaceEdit removes the placeholder and hands the text to SaveTypedEvent.
BOOL CBaseTableCalendar::CreateItemByTyping(wchar_t character)
{
    // Typing makes an event only where cells are selected and no item is, and never while another
    // edit is open, since there is a single editor.
    if (!IsTypedCharacter(character) || m_bInplaceEditing || IsReadOnlyUser() || m_nAnchorCell < 0 ||
        m_nFocusCell < 0 || GetSelectedCount() > 0 || GetSelectedCellCount() == 0)
        return FALSE;
    // The anchor lies after the focus when cells were selected backwards. Anchor 7 and focus 4
    // give low 4 and high 7, so the event starts with cell 4 and spans cells 4 to 7.
    const int low = std::min(m_nAnchorCell, m_nFocusCell), high = std::max(m_nAnchorCell, m_nFocusCell);
    auto* item = new CCalendarVisualItem(GetDayDate(low), GetCellSpan(low, high));
    item->m_uid = 0; // not stored yet
    item->m_state |= visualstate::kSelected | visualstate::kFocused;
    if (!AddVisualItem(item))
        return FALSE;
    // The new item needs its place in the layout first, because the editor is positioned from the
    // item's rectangle.
    Relayout(TRUE);
    const char16_t typed[2] = {char16_t(character), 0};
    return BeginInplaceEdit(CString(typed));
}

BOOL CBaseTableCalendar::BeginInplaceEdit(const CString& text)
{
    // The placeholder is found again by its uid of 0, as its index is not handed over by the
    // caller. With none found the index stays -1 and OpenEditorOver refuses.
    int index = -1;
    for (int i = 0; i < GetVisualItemCount() && index < 0; ++i)
        if (GetVisualItem(i)->m_uid == 0 && GetVisualItem(i)->IsCalendarItem())
            index = i;
    // Without selecting the text the caret stands after the first character, so the next key
    // continues the subject instead of replacing it.
    return OpenEditorOver(index, text, FALSE);
}

BOOL CBaseTableCalendar::EditFocusedItem()
{
    if (m_bInplaceEditing || GetSelectedCount() == 0)
        return FALSE;
    if (IsReadOnlyUser()) {
        MessageBeep(MB_ICONWARNING);
        return FALSE;
    }
    // The focus index can be unset or out of range for the present items, so it is checked before
    // the item is fetched and cast.
    if (m_nFocusIndex < 0 || m_nFocusIndex >= GetVisualItemCount() || !GetVisualItem(m_nFocusIndex)->IsCalendarItem())
        return FALSE;
    auto& item = *static_cast<CCalendarVisualItem*>(GetVisualItem(m_nFocusIndex));
    const int kind = item.m_kind;
    // An item not stored yet, one in a read-only folder, a locked one or one of another kind
    // cannot be renamed; the beep tells the user that the command was understood but refused.
    if (item.m_uid == 0 || item.HasFlags(rowflag::kReadOnlyFolder | rowflag::kLocked) ||
        (kind != itemkind::kEvent && kind != itemkind::kNote && kind != itemkind::kTask)) {
        MessageBeep(MB_ICONWARNING);
        return FALSE;
    }
    // Only the edited occurrence stays selected.
    ModifyItemFlags(-1, COleDateTime(), FALSE, 0, visualstate::kSelected | visualstate::kFocused, FALSE);
    // Occurrences of a series share one uid, so the start is passed as well to pick out the edited
    // one.
    ModifyItemFlags(item.m_uid, item.m_start, TRUE, visualstate::kSelected | visualstate::kFocused,
                    visualstate::kSelected | visualstate::kFocused, TRUE);
    // The copy keeps the uid, start, folder and modification time as they were when editing began,
    // whatever happens to the table's own items meanwhile. Its presence is also what tells
    // EndInplaceEdit to rename an item rather than create an event.
    m_pEditedItem.reset(static_cast<CCalendarVisualItem*>(item.Clone()));
    if (!OpenEditorOver(m_nFocusIndex, item.m_caption, TRUE)) {
        // A copy left behind would make the next typed event be saved as a rename of this item.
        m_pEditedItem.reset();
        return FALSE;
    }
    return TRUE;
}

// Shared by typing a new event and renaming. With selectAll the whole text is marked, so typing
// replaces it; otherwise the selection runs from the text's length to its length, which is just a
// caret at the end.
BOOL CBaseTableCalendar::OpenEditorOver(int index, const CString& text, BOOL selectAll)
{
    if (index < 0 || !m_hWnd)
        return FALSE;
    // The editor object is made on first use and kept for later edits; EndInplaceEdit only hides
    // its window.
    if (!m_pEditor)
        m_pEditor = std::make_unique<CEditInplace>();
    if (!m_pEditor->CreateEditor(this))
        return FALSE;
    m_pEditor->SetColors(m_clrText != kNoColor ? m_clrText : GetSysColor(COLOR_WINDOWTEXT),
                         m_clrBackground != kNoColor ? m_clrBackground : GetSysColor(COLOR_WINDOW));
    if (m_fontNormal.m_hObject)
        m_pEditor->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(HFONT(m_fontNormal)), 0);
    // Set before the editor is shown and given the focus, so that losing the focus from then on is
    // handled by EndInplaceEdit as the end of an edit.
    m_bInplaceEditing = TRUE;
    PositionInplaceEditor(index);
    ::SetWindowTextW(m_pEditor->m_hWnd, text.GetString());
    ::SendMessageW(m_pEditor->m_hWnd, EM_SETSEL, WPARAM(selectAll ? 0 : text.GetLength()), LPARAM(text.GetLength()));
    ::SetFocus(m_pEditor->m_hWnd);
    return TRUE;
}

void CBaseTableCalendar::PositionInplaceEditor(int index)
{
    RECT rect;
    GetItemRect(index, rect);
    // One pixel is left free on each side: an item from 10 to 110 gets an editor from 11 to 109,
    // 98 wide.
    InflateRect(&rect, -1, -1);
    ::SetWindowPos(m_pEditor->m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_SHOWWINDOW | SWP_NOZORDER);
}

HWND CBaseTableCalendar::GetInplaceEditor() const
{
    // The editor's window outlives an edit, so its existence alone does not mean that one is
    // running.
    return m_pEditor && m_bInplaceEditing ? m_pEditor->m_hWnd : nullptr;
}

// Ends both kinds of edit. The text is read and the placeholder removed before anything is saved,
// so a cancelled or failed edit leaves no unsaved item on the table. A call with no edit open does
// nothing and returns S_OK.
HRESULT CBaseTableCalendar::EndInplaceEdit(BOOL commit)
{
    if (!m_bInplaceEditing)
        return S_OK;
    m_bInplaceEditing = FALSE; // the editor's loss of the focus comes back here
    CString text;
    if (m_pEditor && m_pEditor->m_hWnd) {
        const int length = ::GetWindowTextLengthW(m_pEditor->m_hWnd);
        // One element more than the length, for the terminating zero.
        std::u16string buffer(size_t(length) + 1, u'\0');
        ::GetWindowTextW(m_pEditor->m_hWnd, buffer.data(), length + 1);
        text = CString(buffer.c_str());
        ::ShowWindow(m_pEditor->m_hWnd, SW_HIDE);
    }
    // Runs from the end because each removal shifts the indexes of the items after it.
    for (int i = GetVisualItemCount() - 1; i >= 0; --i)
        if (GetVisualItem(i)->m_uid == 0 && GetVisualItem(i)->IsCalendarItem())
            RemoveVisualItem(i);
    if (m_hWnd && ::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
    // A subject of blanks only thus counts as empty and is dropped.
    text.Trim();
    HRESULT hr = S_OK;
    // The move empties the member before saving starts, so the next edit starts without an item to
    // rename; the local pointer owns the copy until the return.
    if (std::unique_ptr<CCalendarVisualItem> edited = std::move(m_pEditedItem)) {
        if (commit && !text.IsEmpty())
            hr = SaveRenamedItem(*edited, text);
        Relayout(TRUE);
        InvalidateAll();
        return hr;
    }
    if (commit && !text.IsEmpty())
        hr = SaveTypedEvent(text);
    else if (text.GetLength() == 1)
        // The name itself may be private: only its length goes to the log.
        QLOG_LINE(CString(u"A new event with a name of 1 character was discarded"), 2);
    Relayout(TRUE);
    return hr;
}

HRESULT CBaseTableCalendar::SaveTypedEvent(const CString& subject)
{
    auto* view = dynamic_cast<CBaseViewWnd*>(GetViewWnd());
    CItemObjMan* items = view ? view->GetItemManager() : nullptr;
    if (!items)
        return QLOG_ERROR(QRVN_E_MISSING_ARGUMENT, u"No session to save the typed event in");
    CNewObjContainer made(itemkind::kEvent);
    CBaseObj* event = made.GetObj();
    if (!event)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No event to type into");
    // The event goes into the first shown event folder with a target folder, or into the default
    // event folder when none is shown.
    int folder = 0;
    for (int i = 0; i < m_folders.GetSize() && folder == 0; ++i)
        if (m_folders[i].m_folderType == foldertype::kEvents)
            folder = m_folders[i].GetTargetFolderId();
    if (folder == 0)
        folder = items->GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent);
    const CString user = view->GetUserName();
    event->SetCurrentUser(user);
    event->SetUserOwner(user);
    event->AddUser(user);
    event->SetFolderUid(folder);
    InitNewItem(event, nullptr, FALSE);
    // The prefix is taken after InitNewItem, so a primary category the event has by then stays.
    // The cut to 255 characters follows, so the four characters of the prefix do not count towards
    // it.
    CString name = subject;
    TakeCategoryPrefix(name, *event, items->GetCategories());
    event->SetName(name.Left(255));
    CEditStepRecorder recorder(*items, kNewItemStep);
    const HRESULT hr = items->SaveItem(made, COleDateTime(), FALSE, 0, 0);
    if (hr != 0)
        return hr;
    // Reached only after a successful save, so a failed one records no creation to undo.
    recorder.Succeeded(CEditStepRecorder::Before(*event, DWORD(-1), 0), editcode::kCreated, *event);
    recorder.Finish();
    CUpdateObjectsParams notice(updateop::kSaved, 1, 0);
    notice.m_items.Add(event->Clone());
    view->OnItemsChanged(notice);
    WarnIfFilteredOut(*event);
    return 0;
}

// Loads the stored item afresh and then takes one of three ways: a new item when somebody else
// changed it meanwhile, an exception when one occurrence of a series is renamed, or else a change
// of the item itself. An unchanged name saves nothing.
HRESULT CBaseTableCalendar::SaveRenamedItem(const CCalendarVisualItem& shown, const CString& typed)
{
    auto* view = dynamic_cast<CBaseViewWnd*>(GetViewWnd());
    CItemObjMan* items = view ? view->GetItemManager() : nullptr;
    if (!items)
        return QLOG_ERROR(QRVN_E_MISSING_ARGUMENT, u"No session to save the renamed item in");
    // The name is the first line; what follows a line break is no part of it.
    CString name = typed;
    const int lineBreak = name.FindOneOf(u"\r\n");
    if (lineBreak >= 0)
        name = name.Left(lineBreak);
    // Here the cut comes before a category prefix is taken, so the prefix counts towards the 255
    // characters.
    name = name.Left(255);
    CNewObjContainer holder(shown.m_kind);
    CBaseObj* item = holder.GetObj();
    if (!item)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item to rename");
    item->SetUid(shown.m_uid);
    item->SetFolderUid(shown.m_folderUid);
    item->SetCurrentUser(view->GetUserName());
    const bool occurrence = shown.m_kind == itemkind::kEvent && shown.HasFlags(rowflag::kRecurring);
    CLoadItemParams load(occurrence ? shown.m_start.m_dt : 0.0, item, occurrence ? 1 : 0);
    // The modification time the item had when shown travels in two halves, and whole to the check
    // below, so that a change made since then is noticed.
    load.m_value1 = int(shown.m_modified.dwLowDateTime);
    load.m_value2 = int(shown.m_modified.dwHighDateTime);
    CRefusalCounters counters;
    CUpdateObjectsParams notice(itemop::kSave, 1, 1);
    HRESULT hr = CheckItemOperation(items->GetItemForEdit(holder, load), &notice.m_items, counters, &load,
                                    itemop::kSave, *item, shown.m_modified);
    CEventObj* event = item->AsEvent();
    // Exceptions are looked up by the start in the event's own start zone, so the shown local
    // start is converted in place. If that fails, the shown start is put back, as the conversion
    // may have touched it.
    COleDateTime instance = shown.m_start;
    if (occurrence && event && !event->IsAllDay() && !event->GetTimes().LocalToStartZone(instance))
        instance = shown.m_start;
    if (hr == QRVN_E_ITEMS_REFUSED && counters.modifiedElsewhere > 0 && counters.AnyCounted()) {
        // Changed by somebody else since it was shown: their change stays; the typed name may go into a
        // new item instead.
        CString question;
        question.Format(u"The %s has been %s%s. Do you want to save your modifications as a new %s?",
                        ItemWord(shown.m_kind), u"modified", u" by another user", ItemWord(shown.m_kind));
        InvalidateAll();
        // Declining is no error: the typed name is dropped, and the view still gets the items
        // collected by the check.
        if (ShowMessageBox(m_hWnd, question.GetString(), nullptr, MB_ICONWARNING | MB_YESNO) != IDYES) {
            view->OnItemsChanged(notice);
            return 0;
        }
        CNewObjContainer made(shown.m_kind);
        CBaseObj* copy = made.GetObj();
        if (!copy || !copy->ConvertFrom(*item, occurrence ? instance : COleDateTime(), occurrence ? FALSE : TRUE))
            return QLOG_ERROR(QRVN_E_INVALID_DATA, u"The renamed item cannot be saved as a new one");
        const CString user = view->GetUserName();
        copy->SetCurrentUser(user);
        copy->SetUserOwner(user);
        copy->SetFolderUid(item->GetFolderUid());
        // Set after ConvertFrom, so the typed name replaces the copied one. No category prefix is
        // taken on this way.
        copy->SetName(name);
        CEditStepRecorder recorder(*items, kNewItemStep);
        hr = items->SaveItem(made, COleDateTime(), FALSE, 0, 0);
        if (hr != 0) {
            hr = ClassifyItemOperationError(hr, &notice.m_items, counters, itemop::kSave, copy);
            ReportItemOperationResult(hr, counters, itemop::kSave, TRUE, TRUE, m_hWnd);
            return hr;
        }
        recorder.Succeeded(CEditStepRecorder::Before(*copy, DWORD(-1), 0), editcode::kCreated, *copy);
        recorder.Finish();
        notice.m_items.Add(copy->Clone());
        view->OnItemsChanged(notice);
        return 0;
    }
    if (hr != 0) {
        ReportItemOperationResult(hr, counters, itemop::kSave, TRUE, TRUE, m_hWnd);
        if (notice.m_items.GetSize() > 0)
            view->OnItemsChanged(notice);
        return hr;
    }
    CEditStepRecorder recorder(*items, kEditStep);
    CEditObjInfo entry;
    if (occurrence && event) {
        // An occurrence may have no exception yet, so the comparison goes through
        // GetOccurrenceName instead of reading the exception's name.
        const CEventInstance* existing = event->FindException(instance);
        if (event->GetOccurrenceName(existing) == name)
            return 0;
        // The state for Undo must be taken before the exception is fetched and renamed below, or
        // Undo would bring back the new name.
        entry = CEditStepRecorder::BeforeOccurrence(*event, instance,
                                                    changemask::kFieldName | changemask::kFieldSeriesUnchanged, 0);
        CEventInstance* exception = event->GetException(instance, TRUE);
        if (!exception)
            return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No exception for the renamed occurrence");
        exception->SetName(TRUE, name);
        exception->SetChangeFlags(exceptionchange::kChanged);
        event->SetLoadFlags(kSaveChangedExceptions);
        hr = items->SaveEvent(*event, COleDateTime(), FALSE,
                              changemask::kFieldName | changemask::kFieldSeriesUnchanged, 0);
        // Cleared before the result is looked at, so the flag covers this one save even when it
        // fails.
        event->ClearLoadFlags(kSaveChangedExceptions);
    } else {
        // The categories a prefix gives are part of the change Undo takes back.
        CEditObjInfo before = CEditStepRecorder::Before(*item, changemask::kFieldName, changemask::kChangeCategories);
        // This changes both the name and the item's categories, which is why the state before was
        // taken above and the names are compared only afterwards. "wor:Lunch" typed on an item
        // called "Lunch" leaves the name equal but still saves the category.
        const DWORD changeFlags =
            TakeCategoryPrefix(name, *item, items->GetCategories()) ? changemask::kChangeCategories : 0;
        if (item->GetStoredName() == name && changeFlags == 0)
            return 0;
        // Without a prefix the step holds the name alone; it is still taken before SetName below.
        entry = changeFlags != 0 ? std::move(before) : CEditStepRecorder::Before(*item, changemask::kFieldName, 0);
        item->SetName(name);
        hr = items->SaveItem(holder, COleDateTime(), FALSE, changemask::kFieldName, changeFlags);
    }
    if (hr != 0) {
        hr = ClassifyItemOperationError(hr, &notice.m_items, counters, itemop::kSave, item);
        ReportItemOperationResult(hr, counters, itemop::kSave, TRUE, TRUE, m_hWnd);
        return hr;
    }
    recorder.Succeeded(std::move(entry), editcode::kChanged, *item);
    recorder.Finish();
    notice.m_items.Add(item->Clone());
    view->OnItemsChanged(notice);
    WarnIfFilteredOut(*item);
    return 0;
}

BOOL CBaseTableCalendar::ShownByFilter(const CBaseObj& item)
{
    // A folder group of a category shows only the items of that category.
    bool grouped = false;
    // One folder shown without a category restriction is enough to show the item. With groups for
    // categories 5 and 9, an item in 9 passes at the second folder, while one only in 7 matches
    // neither and is filtered out.
    for (const CFolderInfo& folder : m_folders) {
        if (folder.m_kind != folderkind::kLinkedFolder || folder.m_categoryUid == 0)
            return TRUE;
        grouped = true;
        if (item.GetCategories().Find(UINT(folder.m_categoryUid)) >= 0)
            return TRUE;
    }
    // An empty folder list does not count as grouped and goes on to the search.
    if (grouped)
        return FALSE;
    // A search shown in the view shows only the items of its categories.
    auto* view = dynamic_cast<CBaseViewWnd*>(GetViewWnd());
    if (view != nullptr && view->IsSearchResults())
        if (const CSearchItemsParams* search = view->GetRunningSearch())
            return search->MatchesCategories(item.GetCategories()) ? TRUE : FALSE;
    return TRUE;
}

// Called last by the save methods, when the item is stored and the view has been told, so the
// message only informs and takes nothing back.
void CBaseTableCalendar::WarnIfFilteredOut(const CBaseObj& item)
{
    if (ShownByFilter(item))
        return;
    // The table is laid out and painted at once, so that its present state is visible behind the
    // message box.
    Relayout(TRUE);
    if (m_hWnd != nullptr)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    WarningMessageBox(CString(u"ATTENTION! This item will not be shown because filtering is on."), m_hWnd);
}
