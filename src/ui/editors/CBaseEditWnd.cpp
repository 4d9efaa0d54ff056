#include "ui/editors/CBaseEditWnd.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "framework/CCmdUI.h"
#include "items/CBaseObj.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/StoredWindowPlacement.h"
#include "ui/editors/EditorTexts.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char16_t* kWindowSection = u"Window";

// Every editor open in the program, in the order they were opened.
std::vector<CBaseEditWnd*>& OpenEditors()
{
    static std::vector<CBaseEditWnd*> editors;
    return editors;
}

CString PlacementEntry(int kind)
{
    CString entry;
    entry.Format(u"Item%d", kind);
    return entry;
}

} // namespace

BEGIN_MESSAGE_MAP(CBaseEditWnd, CFrameWnd)
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_COMMAND(CBaseEditWnd::kCloseCommand, OnCloseCommand)
    ON_COMMAND(CBaseEditWnd::kSaveCommand, OnSave)
    ON_COMMAND(CBaseEditWnd::kQuickSaveCommand, OnSave)
    ON_COMMAND(CBaseEditWnd::kSaveAndCloseCommand, OnSaveAndClose)
    ON_UPDATE_COMMAND_UI(CBaseEditWnd::kSaveCommand, OnUpdateSave)
    ON_UPDATE_COMMAND_UI(CBaseEditWnd::kQuickSaveCommand, OnUpdateSave)
    ON_UPDATE_COMMAND_UI(CBaseEditWnd::kSaveAndCloseCommand, OnUpdateSave)
END_MESSAGE_MAP()

CBaseEditWnd::CBaseEditWnd() = default;

CBaseEditWnd::~CBaseEditWnd()
{
    std::erase(OpenEditors(), this);
}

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
    OpenEditors().push_back(this);
    UpdateTitle();
    return TRUE;
}

CBaseEditWnd* CBaseEditWnd::FindOpenItemWindow(int uid, BOOL isOccurrence, const COleDateTime& occurrenceDate)
{
    if (uid == 0)
        return nullptr;
    for (CBaseEditWnd* editor : OpenEditors())
        if (editor->EditsItem(uid, isOccurrence, occurrenceDate))
            return editor;
    return nullptr;
}

BOOL CBaseEditWnd::EditsItem(int uid, BOOL, const COleDateTime&) const
{
    return m_item && m_item->GetUid() == uid;
}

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

void CBaseEditWnd::UpdateTitle()
{
    if (!m_item)
        return;
    SetWindowText(EditorTitle(m_item->GetName(), EditorTitleWord(m_item->GetKind()), IsDeletedItem(), m_readOnly));
}

BOOL CBaseEditWnd::QuerySaveChanges()
{
    return EditorMayClose(
        IsModified() != FALSE, m_hWnd, [this] { return SaveItem(); }, [this] { ResetModified(); });
}

void CBaseEditWnd::OnClose()
{
    if (QuerySaveChanges())
        CloseWithoutQuestion();
}

void CBaseEditWnd::CloseWithoutQuestion()
{
    SaveWindowState();
    DestroyWindow();
}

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
    if (outcome == EditorSaveOutcome::DroppedByUser)
        ResetModified();
    SendMessage(WM_CLOSE);
}

void CBaseEditWnd::OnUpdateSave(CCmdUI* cmdUI)
{
    cmdUI->Enable(!m_readOnly && !IsDeletedItem());
}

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
    if (const CGlobalOptionsData* options = GetGlobalOptionsData(); options && options->m_sessionState) {
        CString text;
        text.Format(u"Editor window state not saved: session state %d", int(options->m_sessionState));
        QLOG_LINE(text, 2);
        return;
    }
    StoredWindowPlacement placement;
    if (!::IsIconic(m_hWnd) && !::IsZoomed(m_hWnd))
        GetWindowRect(&m_normalRect);
    placement.normal = m_normalRect;
    if (::IsIconic(m_hWnd)) {
        placement.showCmd = SW_SHOWMINIMIZED;
        if (m_restoreMaximized)
            placement.flags |= WPF_RESTORETOMAXIMIZED;
    } else if (::IsZoomed(m_hWnd)) {
        placement.showCmd = SW_SHOWMAXIMIZED;
    }
    const std::vector<BYTE> bytes = placement.ToBytes();
    WriteProfileBinary(kWindowSection, PlacementEntry(m_item->GetKind()), bytes.data(), UINT(bytes.size()));
}

void CBaseEditWnd::RestoreWindowState()
{
    std::vector<BYTE> bytes;
    std::optional<StoredWindowPlacement> placement;
    if (m_item && GetProfileBinary(kWindowSection, PlacementEntry(m_item->GetKind()), bytes))
        placement = StoredWindowPlacement::FromBytes(bytes);
    if (placement && !IsOnSomeMonitor(placement->normal))
        placement.reset();
    if (placement) {
        const RECT& normal = placement->normal;
        ::SetWindowPos(m_hWnd, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        m_normalRect = normal;
        ShowWindow(int(placement->RestoredShowCommand()));
    } else {
        ShowWindow(SW_SHOW);
    }
    ::UpdateWindow(m_hWnd);
    ::SetForegroundWindow(m_hWnd);
}

void CBaseEditWnd::PostNcDestroy()
{
    std::erase(OpenEditors(), this);
    CFrameWnd::PostNcDestroy();
}

LRESULT CBaseEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_QUERYENDSESSION:
        SaveWindowState();
        return IsModified() ? FALSE : TRUE;
    case WM_ENDSESSION:
        if (wParam && IsModified())
            QLOG_LINE(u"The session ends with an editor holding unsaved changes", 2);
        return 0;
    default:
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
}
