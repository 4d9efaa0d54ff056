/*
 * Shows a note's title, date, categories, folder and private mark, and writes them back into a
 * note on request. LoadFromItem fills the controls and takes a snapshot; StoreToItem later
 * validates and writes the controls' values, and GetChangeFlags compares that result with the
 * snapshot. The control handlers in between record that something changed and which control has
 * input pending. The note's text sits in an editor owned by the parent frame, which this page
 * fills, colours, positions and passes focus to through m_notes, tested for null because it is set
 * from outside.
 */
#include "ui/notes/CNoteGeneralDialogBar.h"

#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "controls/DateTimeControl.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "items/CCategoryMan.h"
#include "items/IDbUserDirectory.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "ui/common/UiSettings.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/richedit/CRichEditContainer.h"

IMPLEMENT_DYNAMIC(CNoteGeneralDialogBar, CBaseEditDialogBar)

namespace {

// An OLE date counts in days, so this is 0.5 / 86400.
constexpr double kHalfSecond = 5.787037037037037e-6;

// Dates of different status differ; two that are both null, or both invalid, count as equal. Valid
// ones are compared with a tolerance, as the value is a double: a quarter of a second, about
// 2.9e-6 days, is no change.
bool DatesDiffer(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() != b.GetStatus())
        return true;
    if (a.GetStatus() != COleDateTime::valid)
        return false;
    const double difference = double(DATE(a)) - double(DATE(b));
    return difference >= kHalfSecond || difference <= -kHalfSecond;
}

} // namespace

RECT CNoteGeneralDialogBar::DialogRect(int x, int y, int cx, int cy)
{
    // The template's units as the dialog manager laid the page out: the "Notes" placeholder is
    // 534 x 150 units at 0, 36.
    RECT placeholder{0, 0, 534, 186};
    if (CWnd* notes = GetDlgItem(kNotesPlaceholderId)) {
        notes->GetWindowRect(&placeholder);
        ScreenToClient(&placeholder);
    }
    // The scale is measured from the placeholder, so the fields made in code line up with the
    // template at whatever font and resolution it was laid out. With a placeholder of 801 x 300
    // pixels a unit is 1.5 x 2, and (45, 5, 489, 13) becomes left 68, top 10, right 801, bottom
    // 36.
    const double unitX = double(placeholder.right - placeholder.left) / 534.0;
    const double unitY = double(placeholder.bottom - placeholder.top) / 150.0;
    auto px = [](double value) { return int(value + 0.5); };
    // Edges are rounded rather than widths, so fields that meet in units also meet in pixels.
    return RECT{px(x * unitX), px(y * unitY), px((x + cx) * unitX), px((y + cy) * unitY)};
}

// Makes the fields, then records the sizes LayOut works from. SetCategoryMan must have been called
// before, or the category list stays empty; a field that can't be created ends the page with
// FALSE.
BOOL CNoteGeneralDialogBar::CreatePage()
{
    // The fields' classes (rich text, date, combo) exist once registered; a page opened before any
    // other window of the program must not find them missing.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&init);
    if (!m_title.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, DialogRect(45, 5, 489, 13), this, kTitleId) ||
        !m_date.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_SHOWNONE, DialogRect(45, 21, 90, 13), this, kDateId) ||
        !m_categories.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, DialogRect(137, 21, 190, 30), this, kCategoriesId) ||
        !m_folder.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, DialogRect(331, 21, 203, 30), this, kFolderId))
        return FALSE;
    m_title.InitPlainTextEx(TRUE, TRUE, TRUE, TRUE);
    m_title.SendMessage(EM_EXLIMITTEXT, 0, kMaxTitle);
    m_folder.SetFolderType(itemkind::kNote, FALSE, FALSE);
    if (m_categoryMan)
        m_categories.FillCategories(*m_categoryMan, itemkind::kNote, FALSE);
    m_date.InitFormat(FALSE);
    // Hidden but kept: its rectangle is still needed below and in LayOut to place the notes
    // editor.
    if (CWnd* placeholder = GetDlgItem(kNotesPlaceholderId))
        placeholder->ShowWindow(SW_HIDE);
    // The template's size is the page's smallest layout; the fields grow from it.
    RECT client;
    GetClientRect(&client);
    // At least 1, because LayOut takes a width of 0 to mean that the fields don't exist yet.
    m_minWidth = std::max<int>(1, int(client.right));
    m_minHeight = std::max<int>(1, int(client.bottom));
    // Kept in the page's client coordinates as the size at minimum layout; LayOut adds to these
    // rectangles and never changes them, so rounding can't build up.
    m_title.GetWindowRect(&m_titleRect);
    ScreenToClient(&m_titleRect);
    if (CWnd* placeholder = GetDlgItem(kNotesPlaceholderId)) {
        placeholder->GetWindowRect(&m_placeholderRect);
        ScreenToClient(&m_placeholderRect);
    }
    // The frame sets the brush before this page's fields exist, when the handle tests in
    // SetEditWnd skip them. This second call gives them their colours.
    SetEditWnd(m_hBackgroundBrush);
    return TRUE;
}

// Fills the page from a note. The first call also fixes the read-only state, folder and modified
// flag; with reload set, title and text are left as they stand while date, categories and private
// mark are taken from the note again. FALSE means the item is missing or not a note.
BOOL CNoteGeneralDialogBar::LoadFromItem(BOOL readOnly, BOOL reload, CBaseObj* item, BOOL, const COleDateTime&)
{
    CNoteObj* note = item ? item->AsNote() : nullptr;
    if (!note)
        return FALSE;
    // Tested before m_note is assigned, since a null pointer is the only sign of a first load.
    const bool firstLoad = m_note == nullptr;
    m_note = note;
    if (firstLoad) {
        // A new note without an identifier receives one here, written into the caller's object.
        if (note->GetUid() == 0 && note->GetGuid().IsEmpty())
            note->SetGuid(GenerateItemUid());
        // These flags are set on the first load and not cleared by a later one, so a reload can't
        // make a read-only page writable.
        if (readOnly || (note->GetStateFlags() & itemstate::kDeleted)) {
            m_readOnly = TRUE;
            m_permissionsCleared = TRUE;
        }
        m_folder.SelectFolder(note->GetFolderUid());
    }
    // Taken on reload as well, so that later comparisons start from the values just loaded.
    TakeSnapshot(*note);
    if (m_categoryMan)
        m_categories.SetCheckedCategories(*m_categoryMan, nullptr, note->GetCategories());
    // Locked: another owner's locked note, or one the session's user may not change.
    m_contentLocked = FALSE;
    if (m_users) {
        // A new note is editable without asking. A lock counts only against others: with the
        // locked bit set, the owner can still type while another user finds the fields fixed.
        // Without a user directory nothing is locked here.
        const bool editable = note->GetUid() == 0 || note->IsEditableBy(*m_users);
        const bool lockedByOther = (note->GetStateFlags() & itemstate::kLocked) != 0 &&
                                   note->GetUserOwner() != m_users->GetSessionUserName();
        m_contentLocked = !editable || lockedByOther;
    }
    if (!reload) {
        m_title.SetText(note->GetName(), FALSE);
        ApplyFieldColors(m_title);
        // Comes after the text and colours are set, so whatever those calls do to the flag isn't
        // taken for typing.
        m_title.SendMessage(EM_SETMODIFY, FALSE);
        if (m_notes && m_notes->m_richEdit.GetSafeHwnd()) {
            // A note stored with plain text only (by a peer or a sync) shows that text.
            if (note->GetNotesRtf().IsEmpty() && !note->GetNotesText().IsEmpty())
                m_notes->m_richEdit.SetPlainText(note->GetNotesText());
            else
                m_notes->m_richEdit.SetRtf(note->GetNotesRtf().GetString(), FALSE);
            ApplyFieldColors(m_notes->m_richEdit);
            m_notes->m_richEdit.SendMessage(EM_SETMODIFY, FALSE);
        }
    }
    const COleDateTime& date = note->GetNoteDate();
    if (date.GetStatus() == COleDateTime::valid) {
        m_date.SetTime(date);
    } else {
        // The control is given the current time first and then null, which puts it in its "no
        // date" state. StoreToItem reads that state back as GDT_NONE, so an empty date stays
        // empty.
        m_date.SetTime(COleDateTime::GetCurrentTime());
        m_date.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    }
    m_private = note->GetAccess() == 2;
    // Needs the lock state worked out above, so it can't move ahead of it.
    ApplyReadOnlyState();
    if (firstLoad) {
        // A new note that comes with text is stored even when nothing else is typed.
        const bool presetText =
            note->GetUid() == 0 && (!note->GetNotesRtf().IsEmpty() || !note->GetNotesText().IsEmpty());
        // Set after the controls are filled, overwriting anything their notifications recorded
        // meanwhile.
        m_modified = presetText;
        m_secondChange = FALSE;
    }
    m_pendingControl = 0;
    return TRUE;
}

void CNoteGeneralDialogBar::TakeSnapshot(const CNoteObj& note)
{
    // Copies of the values GetChangeFlags compares. The title is read with GetStoredName on both
    // sides, so like is compared with like.
    m_snapshot.folder = note.GetFolderUid();
    m_snapshot.primaryCategory = note.GetPrimaryCategoryUid();
    m_snapshot.categories.Copy(note.GetCategories());
    m_snapshot.state = note.GetStateFlags();
    m_snapshot.date = note.GetNoteDate();
    m_snapshot.title = note.GetStoredName();
    m_snapshot.access = note.GetAccess();
    m_snapshot.sharing = note.GetSharing();
    m_snapshot.owner = note.GetUserOwner();
}

void CNoteGeneralDialogBar::SetEditWnd(HBRUSH brush)
{
    // May be called before the fields exist, hence the handle tests. The colours are fetched anew
    // at each call.
    CBaseEditDialogBar::SetEditWnd(brush);
    const ControlColorSet* colors = ThemedControlColors();
    if (m_date.GetSafeHwnd())
        m_date.SetColors(colors);
    if (m_categories.GetSafeHwnd())
        m_categories.SetColors(colors);
    if (m_folder.GetSafeHwnd())
        m_folder.SetColors(colors);
}

void CNoteGeneralDialogBar::ApplyReadOnlyState()
{
    // Either reason is enough to fix the fields: the page opened read-only, or the note locked for
    // this user. The private mark follows the same rule.
    const bool fixed = m_readOnly || m_contentLocked;
    m_privateAllowed = !fixed;
    m_title.SetReadOnly(fixed);
    if (fixed)
        m_title.SetSpellingState(FALSE, FALSE);
    if (m_notes && m_notes->GetSafeHwnd())
        m_notes->SetReadOnly(fixed);
    m_date.EnableWindow(!fixed);
    m_categories.EnableWindow(!fixed);
    m_folder.EnableWindow(!fixed);
    ApplyFieldColors(m_title);
}

// FALSE keeps a key from the control. An open category or folder list is such a case, also when
// the focus is in a child window of the combo, which is why IsChild is tested.
BOOL CNoteGeneralDialogBar::IsKeyForControl(HWND control)
{
    const int id = control ? ::GetDlgCtrlID(control) : 0;
    if (id == kRibbonBarId)
        return FALSE;
    if ((control == m_categories.m_hWnd || ::IsChild(m_categories.m_hWnd, control)) && m_categories.IsDroppedDown())
        return FALSE;
    if ((control == m_folder.m_hWnd || ::IsChild(m_folder.m_hWnd, control)) && m_folder.IsDroppedDown())
        return FALSE;
    return TRUE;
}

void CNoteGeneralDialogBar::Warn(const char16_t* text, CWnd* field)
{
    // The focus goes to the field at fault before the box opens. The modal object lives until the
    // function ends, so it spans the whole time the box is up.
    FocusControlIfVisible(field);
    EnterModalState modal(GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd);
    ShowMessageBox(GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd, text, nullptr, MB_OK | MB_ICONWARNING);
}

// Writes the fields into the note, checking the folder first and the date later. A FALSE can
// therefore leave the note partly filled, so the editor passes a clone or a separate copy, never
// its own note.
BOOL CNoteGeneralDialogBar::StoreToItem(CNoteObj& note, StoreMode mode)
{
    const int folder = m_folder.GetFolder();
    // Saving and exporting need a folder that exists, isn't deleted, is of the plain folder kind
    // and takes notes. Printing accepts whatever is selected, even 0.
    if (mode != kStorePrint) {
        const CDbTreeFolderElem* element = FindSourceFolder(folder);
        if (folder == 0 || !element || element->IsDeleted() || element->m_kind != folderkind::kFolder ||
            !element->IsForItemType(itemkind::kNote)) {
            // The unusable choice is cleared before the warning, so the user comes back to an
            // empty selection.
            m_folder.SelectFolder(0);
            Warn(u"Please select a folder.", &m_folder);
            return FALSE;
        }
    }
    note.SetFolderUid(folder);
    int primary = 0;
    CUIntArray uids;
    m_categories.GetCheckedCategories(primary, uids, nullptr);
    note.GetCategories().Copy(uids);
    note.SetPrimaryCategoryUid(UINT(primary));

    SYSTEMTIME time{};
    const DWORD state = m_date.GetTime(&time);
    // Three outcomes: no date is stored as a null date, a valid one as the day without its time,
    // and any other result is an error that stops the store.
    if (state == GDT_NONE) {
        COleDateTime none;
        none.SetStatus(COleDateTime::null);
        note.SetNoteDate(none);
    } else if (state == GDT_VALID) {
        COleDateTime date;
        date.SetDate(time.wYear, time.wMonth, time.wDay);
        note.SetNoteDate(date);
    } else {
        Warn(u"Please specify a valid date.", &m_date);
        return FALSE;
    }
    note.SetAccess(m_private ? 2 : 0);
    CString title;
    m_title.GetText(title, FALSE);
    // The limit set in CreatePage governs typing and pasting; a longer title loaded from the note
    // is cut here.
    note.SetName(title.Left(kMaxTitle));
    return TRUE;
}

// Builds two bit words by comparing a filled note with the snapshot. A new title together with
// changed text, for example, gives first 0x10 and second 0x1.
NoteChangeFlags CNoteGeneralDialogBar::GetChangeFlags(const CNoteObj& note) const
{
    NoteChangeFlags flags;
    if (note.GetUid() == 0) {
        // A new note has nothing to compare with, so fixed words are used. 0x50 is the title and
        // date bits together; 0xF31 is 0xF39 without the 0x8 bit, left out when the permissions
        // are cleared.
        flags.first = 0x50;
        flags.second = m_permissionsCleared ? 0xF31 : 0xF39;
        return flags;
    }
    if (note.GetStoredName() != m_snapshot.title)
        flags.first |= 0x10;
    if (DatesDiffer(note.GetNoteDate(), m_snapshot.date))
        flags.first |= 0x40;
    if (note.GetFolderUid() != m_snapshot.folder)
        flags.second |= 0x100;
    if (note.GetPrimaryCategoryUid() != m_snapshot.primaryCategory || !note.GetCategories().IsEqual(m_snapshot.categories))
        flags.second |= 0x10;
    // Text is judged by the editor's modify flag and not by comparison, so this must run before
    // that flag is reset.
    if (m_notes && m_notes->m_richEdit.GetSafeHwnd() && m_notes->m_richEdit.SendMessage(EM_GETMODIFY))
        flags.second |= 0x1;
    if ((note.GetStateFlags() & itemstate::kLocked) != (m_snapshot.state & itemstate::kLocked))
        flags.second |= 0x800;
    // Only the crossing of one value counts: access going from 0 to 2 sets the bit, 0 to 1 does
    // not. Sharing is treated the same way around 3.
    if ((note.GetAccess() == 2) != (m_snapshot.access == 2) || (note.GetSharing() == 3) != (m_snapshot.sharing == 3))
        flags.second |= 0x400;
    if (note.GetUserOwner() != m_snapshot.owner)
        flags.second |= 0x200;
    return flags;
}

void CNoteGeneralDialogBar::CommitTitle()
{
    // Goes on only for a title typed since the last commit; otherwise just the pending mark is
    // cleared.
    if (m_pendingControl != kTitleId || !m_title.SendMessage(EM_GETMODIFY)) {
        m_pendingControl = 0;
        return;
    }
    CString text;
    m_title.GetText(text, FALSE);
    bool prefixUsed = false;
    // The first colon must be the fourth character. "abc:Lunch" looks up "abc" and leaves "Lunch";
    // "ab:Lunch" is an ordinary title. A known prefix replaces the whole category selection with
    // that one category; an unknown one beeps and leaves the title as typed.
    if (uisettings::CategoryShortcuts() && text.Find(u':') == 3 && m_categoryMan) {
        const int index = m_categoryMan->FindIndexByPrefix(text.Left(3));
        if (index >= 0) {
            text = text.Mid(4);
            CUIntArray only;
            only.Add(m_categoryMan->GetAt(index)->m_uid);
            m_categories.SetCheckedCategories(*m_categoryMan, nullptr, only);
            m_categories.Invalidate();
            prefixUsed = true;
        } else {
            ::MessageBeep(MB_ICONWARNING);
        }
    }
    if (prefixUsed) {
        m_title.SetText(text, FALSE);
        ApplyFieldColors(m_title);
        // With the flag cleared, a colon left in the shortened title isn't read as a prefix at the
        // next loss of focus. The page still counts as changed, since typing had set m_modified.
        m_title.SendMessage(EM_SETMODIFY, FALSE);
    }
    m_pendingControl = 0;
}

BOOL CNoteGeneralDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The modify flag tells typing from text set in code, which also raises EN_CHANGE; without
    // this test, loading a title could mark the page as changed.
    if (id == kTitleId && code == EN_CHANGE && m_title.SendMessage(EM_GETMODIFY)) {
        m_pendingControl = kTitleId;
        m_modified = TRUE;
        // The caption names the note as it is typed.
        if (auto* editor = dynamic_cast<CBaseEditWnd*>(GetParent()))
            editor->UpdateTitle();
    } else if (id == kCategoriesId && code == CBN_SELCHANGE) {
        m_pendingControl = kCategoriesId;
        m_modified = TRUE;
    } else if (code == CBN_KILLFOCUS) {
        // Carries no id test: a combo that loses focus, whichever it is, ends the pending state.
        m_pendingControl = 0;
    } else if (id == kTitleId && code == EN_KILLFOCUS) {
        CommitTitle();
    } else if (id == kFolderId && code == CBN_SELENDOK) {
        m_modified = TRUE;
    }
    // The base class sees the command in each case, also when it was handled here.
    return CBaseEditDialogBar::OnCommand(wParam, lParam);
}

BOOL CNoteGeneralDialogBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kDateId)) {
        // Remembers the date control as the one with focus. A changed date and a closed calendar
        // both count as a change.
        if (header->code == NM_SETFOCUS)
            m_focusControl = m_date.m_hWnd;
        else if (header->code == DTN_DATETIMECHANGE || header->code == DTN_CLOSEUP)
            m_modified = TRUE;
    }
    if (header && header->idFrom == UINT_PTR(kTitleId) && header->code == EN_LINK) {
        *result = OnTitleLink(*reinterpret_cast<const ENLINK*>(lParam), &m_title);
        // A link in the title is dealt with here and not passed to the base class; other
        // notifications are.
        return TRUE;
    }
    return CBaseEditDialogBar::OnNotify(wParam, lParam, result);
}

BOOL CNoteGeneralDialogBar::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && m_notes && m_notes->GetSafeHwnd()) {
        // The notes editor is the frame's child and so outside this page's tab order; these two
        // keys bridge the gap.
        const bool plain = (GetKeyState(VK_CONTROL) & 0x8000) == 0 && (GetKeyState(VK_SHIFT) & 0x8000) == 0;
        // Enter in the title, or Tab from the field before it, goes on into the notes editor.
        if (msg->wParam == VK_RETURN && msg->hwnd == m_title.m_hWnd) {
            m_notes->SetFocus();
            return TRUE;
        }
        // GetNextDlgTabItem wraps around, so the field whose next stop is the title is the last
        // one: its Tab goes to the text instead of back to the top. The title itself is excluded,
        // as it is its own next stop when no other field can take focus.
        if (msg->wParam == VK_TAB && plain && msg->hwnd && ::IsChild(m_hWnd, msg->hwnd) &&
            ::GetNextDlgTabItem(m_hWnd, msg->hwnd, FALSE) == m_title.m_hWnd && msg->hwnd != m_title.m_hWnd) {
            m_notes->SetFocus();
            return TRUE;
        }
    }
    return CBaseEditDialogBar::PreTranslateMessage(msg);
}

void CNoteGeneralDialogBar::LayOut(int cx, int cy)
{
    if (m_minWidth == 0)
        return; // the fields are made after the first sizing
    // Growth is measured from the template's size and never negative. With a minimum of 800 x 300,
    // a page of 1000 x 280 widens title and notes by 200 and leaves the height alone; below the
    // minimum the fields are cut off rather than squeezed.
    const int grow = std::max(0, cx - m_minWidth);
    const int growDown = std::max(0, cy - m_minHeight);
    if (m_title.GetSafeHwnd())
        ::SetWindowPos(m_title.m_hWnd, nullptr, 0, 0, m_titleRect.right - m_titleRect.left + grow,
                       m_titleRect.bottom - m_titleRect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT notes = m_placeholderRect;
    notes.right += grow;
    notes.bottom += growDown;
    if (CWnd* placeholder = GetDlgItem(kNotesPlaceholderId))
        ::SetWindowPos(placeholder->m_hWnd, nullptr, notes.left, notes.top, notes.right - notes.left,
                       notes.bottom - notes.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The notes editor is the frame's child: placed over the placeholder in the frame's coordinates.
    if (m_notes && m_notes->GetSafeHwnd()) {
        ::MapWindowPoints(m_hWnd, ::GetParent(m_notes->m_hWnd), reinterpret_cast<POINT*>(&notes), 2);
        ::SetWindowPos(m_notes->m_hWnd, HWND_TOP, notes.left, notes.top, notes.right - notes.left,
                       notes.bottom - notes.top, SWP_NOACTIVATE);
    }
}

LRESULT CNoteGeneralDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CBaseEditDialogBar::WindowProc(message, wParam, lParam);
    // The base class handles the message first. A minimized or empty page is not laid out, so the
    // fields keep their last size until it is shown again.
    if (message == WM_SIZE && wParam != SIZE_MINIMIZED && LOWORD(lParam) > 0 && HIWORD(lParam) > 0)
        LayOut(LOWORD(lParam), HIWORD(lParam));
    return result;
}
