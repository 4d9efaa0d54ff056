// Typing in place on a calendar table: a character typed on selected cells starts a new event over
// them with the character as the start of its subject, in the subject editor laid over the event.
// Enter, Tab or leaving the editor keep what was typed (the event is saved as one step the user can
// undo); Escape, or an empty subject, drops it.
#include "ui/views/CBaseTableCalendar.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "itemman/CEditStepRecorder.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CFolderInfo.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CEditInplace.h"
#include "ui/views/CBaseViewWnd.h"

#include <algorithm>

namespace {

// The undo step of a new item made in a view.
constexpr int kNewItemStep = 1;

bool IsTypedCharacter(wchar_t character)
{
    return character >= 0x20 && character != 0x7F;
}

} // namespace

BOOL CBaseTableCalendar::CreateItemByTyping(wchar_t character)
{
    if (!IsTypedCharacter(character) || m_bInplaceEditing || IsReadOnlyUser() || m_nAnchorCell < 0 ||
        m_nFocusCell < 0 || GetSelectedCount() > 0 || GetSelectedCellCount() == 0)
        return FALSE;
    const int low = std::min(m_nAnchorCell, m_nFocusCell), high = std::max(m_nAnchorCell, m_nFocusCell);
    auto* item = new CCalendarVisualItem;
    item->m_kind = itemkind::kEvent;
    item->m_uid = 0; // not stored yet
    item->m_begin = item->m_start = GetDayDate(low);
    item->m_end = item->m_begin + GetCellSpan(low, high);
    const bool wholeDays = IsMidnight(item->m_begin) && IsWholeDaysSpan(GetCellSpan(low, high));
    if (wholeDays)
        item->m_flags |= rowflag::kAllDay | (double(GetCellSpan(low, high)) > 1.0 ? rowflag::kSpansDays : 0);
    else if (GetDatePart(item->m_begin) != GetDatePart(item->m_end - COleDateTimeSpan(0, 0, 1, 0)))
        item->m_flags |= double(GetCellSpan(low, high)) < 1.0 ? rowflag::kCrossesMidnight : rowflag::kSpansDays;
    item->m_state |= visualstate::kSelected | visualstate::kFocused;
    if (!AddVisualItem(item))
        return FALSE;
    Relayout(TRUE);
    const char16_t typed[2] = {char16_t(character), 0};
    return BeginInplaceEdit(CString(typed));
}

BOOL CBaseTableCalendar::BeginInplaceEdit(const CString& text)
{
    int index = -1;
    for (int i = 0; i < GetVisualItemCount() && index < 0; ++i)
        if (GetVisualItem(i)->m_uid == 0 && GetVisualItem(i)->IsCalendarItem())
            index = i;
    if (index < 0 || !m_hWnd)
        return FALSE;
    if (!m_pEditor)
        m_pEditor = std::make_unique<CEditInplace>();
    if (!m_pEditor->CreateEditor(this))
        return FALSE;
    m_pEditor->SetColors(m_clrText != kNoColor ? m_clrText : GetSysColor(COLOR_WINDOWTEXT),
                         m_clrBackground != kNoColor ? m_clrBackground : GetSysColor(COLOR_WINDOW));
    if (m_fontNormal.m_hObject)
        m_pEditor->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(HFONT(m_fontNormal)), 0);
    m_bInplaceEditing = TRUE;
    PositionInplaceEditor(index);
    ::SetWindowTextW(m_pEditor->m_hWnd, text.GetString());
    ::SendMessageW(m_pEditor->m_hWnd, EM_SETSEL, WPARAM(text.GetLength()), LPARAM(text.GetLength()));
    ::SetFocus(m_pEditor->m_hWnd);
    return TRUE;
}

void CBaseTableCalendar::PositionInplaceEditor(int index)
{
    RECT rect;
    GetItemRect(index, rect);
    InflateRect(&rect, -1, -1);
    ::SetWindowPos(m_pEditor->m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_SHOWWINDOW | SWP_NOZORDER);
}

HWND CBaseTableCalendar::GetInplaceEditor() const
{
    return m_pEditor && m_bInplaceEditing ? m_pEditor->m_hWnd : nullptr;
}

HRESULT CBaseTableCalendar::EndInplaceEdit(BOOL commit)
{
    if (!m_bInplaceEditing)
        return S_OK;
    m_bInplaceEditing = FALSE; // the editor's loss of the focus comes back here
    CString text;
    if (m_pEditor && m_pEditor->m_hWnd) {
        const int length = ::GetWindowTextLengthW(m_pEditor->m_hWnd);
        std::u16string buffer(size_t(length) + 1, u'\0');
        ::GetWindowTextW(m_pEditor->m_hWnd, buffer.data(), length + 1);
        text = CString(buffer.c_str());
        ::ShowWindow(m_pEditor->m_hWnd, SW_HIDE);
    }
    for (int i = GetVisualItemCount() - 1; i >= 0; --i)
        if (GetVisualItem(i)->m_uid == 0 && GetVisualItem(i)->IsCalendarItem())
            RemoveVisualItem(i);
    if (m_hWnd && ::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
    text.Trim();
    HRESULT hr = S_OK;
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
    event->SetName(subject.Left(255));
    CEditStepRecorder recorder(*items, kNewItemStep);
    const HRESULT hr = items->SaveItem(made, COleDateTime(), FALSE, 0, 0);
    if (hr != 0)
        return hr;
    recorder.Succeeded(CEditStepRecorder::Before(*event, DWORD(-1), 0), editcode::kCreated, *event);
    recorder.Finish();
    CUpdateObjectsParams notice(updateop::kSaved, 1, 0);
    notice.m_items.Add(event->Clone());
    view->OnItemsChanged(notice);
    return 0;
}
