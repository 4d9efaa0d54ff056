/*
 * Runs the reminder window: it builds the list, the controls bar and the details, and carries out
 * accept and snooze on the selected rows. Both actions copy the rows' keys, call the item manager
 * per item, gather the changes in one notice and end in FinishBatch, which broadcasts it, reports
 * errors and selects the next row. Selection changes flow from the table's notice into the period
 * field, the details and the buttons. The window survives closing: it hides and is shown again by
 * PopUp. UpdateMinute keeps the Due In texts current.
 */
#include "ui/reminders/CRemindersPaneWnd.h"

#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/DurationTexts.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "framework/CCmdUI.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CUpdateObjectsParams.h"
#include "itemman/CItemObjMan.h"
#include "items/FieldIds.h"
#include "platform/window/Cursors.h"
#include "platform/window/Display.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "featurepack/CDockablePane.h"
#include "ui/common/StoredWindowPlacement.h"
#include "ui/details/CDetailsBar.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/MainCommands.h"
#include "ui/reminders/CReminderManager.h"
#include "ui/reminders/CReminderVisualItem.h"
#include "ui/reminders/CSnoozeReminderDlg.h"
#include "ui/reminders/IReminderHost.h"
#include "ui/reminders/ReminderChangeFlags.h"
#include "ui/reminders/ReminderCommands.h"
#include "ui/views/ICustomizeViewSheet.h"

#include <algorithm>

namespace {

constexpr const char16_t* kReminderWindowClass = u"zt_qrvn_reminders_32";
constexpr const char16_t* kRemindersProfile = u"Reminders";
constexpr UINT kControlsBarTemplate = 30827;
constexpr UINT kControlsBarId = 0xE80B;
constexpr UINT kTableId = 730;
constexpr UINT kPeriodFieldId = 1004;
constexpr UINT kPeriodLabelId = 1115;
constexpr UINT kAcceleratorTable = 30998;
// The top alignment of a control bar.
constexpr UINT kAlignTop = 0x2000;
constexpr int kDefaultWidth = 786;
constexpr int kDefaultHeight = 410;
// The list keeps this much room beside the details; less, and the details give way, then hide.
constexpr int kListMinWidth = 671;
constexpr int kListMinHeight = 243;
// The details' least height: a title line and three lines of notes. (A taller minimum would leave the
// window's own first size, 410 pixels, no room for them.)
constexpr int kDetailsMinHeight = 90;
// The table notices the window answers.
constexpr int kSelectionChangedNotice = CRemindersTable::kSelectionChangedNotice;
// The load flag by which a snoozed item keeps its own snooze span (snooze until a chosen time).
constexpr DWORD kKeepsSnoozeSpan = 0x00080000;
// A row state bit: MarkStaleRows sets it in its first pass and removes the rows still carrying it
// in its second.
constexpr DWORD kStaleMark = 0x100000;
constexpr DWORD kPrimaryMonitor = 1; // MONITOR_DEFAULTTOPRIMARY

// Sizes are given for 96 dpi; at 144 dpi a width of 786 becomes 1179.
int ScaleForDpi(int value, int dpi) { return MulDiv(value, dpi, 96); }

} // namespace

CRemindersPaneWnd::CRemindersPaneWnd(CReminderManager& manager) : CPreviewFrameWnd(kRemindersProfile), m_manager(manager)
{
    // The bar's combo box, edit and buttons, and the date field of the Snooze Until dialog.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&init);
    RegisterButtonClass();
    CRemindersTable::Sources sources;
    // The sources ask the host at each call instead of storing its answers, so a replaced item
    // manager or a changed sound setting is seen at once.
    sources.items = [this] { return m_manager.Host().GetItemManager(); };
    sources.soundEnabled = [this] { return m_manager.IsSoundEnabled(); };
    sources.defaultSound = [this] { return m_manager.Host().GetDefaultSound(); };
    sources.workEnd = [this] { return m_manager.Host().GetWorkEnd(); };
    m_table.SetSources(std::move(sources));
    m_table.SetCommandHost(this);
    // Held as a function so that the way of asking can be exchanged. It returns false on cancel
    // and leaves chosen untouched.
    m_snoozeUntil = [](HWND owner, COleDateTime& chosen) {
        CSnoozeReminderDlg dialog(CWnd::FromHandle(owner));
        if (dialog.DoModal() != IDOK)
            return false;
        chosen = dialog.GetChosen();
        return true;
    };
}

CRemindersPaneWnd::~CRemindersPaneWnd()
{
    // The window has to go while this object is still whole: once the base destructor runs,
    // messages no longer reach this class's WindowProc and the members are gone.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CRemindersPaneWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // The window class is registered once per process; a second window finds it here. It has no
    // background brush, so WindowProc fills the background itself.
    if (!::GetClassInfoExW(nullptr, kReminderWindowClass, &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = AfxWndProc;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kReminderWindowClass;
        if (!::RegisterClassExW(&wc)) {
            QLOG_ERROR(E_FAIL, u"Reminder window class");
            return FALSE;
        }
    }
    cs.lpszClass = kReminderWindowClass;
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Cleared after the base call, so that extended styles set there are dropped too.
    cs.dwExStyle = 0;
    return TRUE;
}

BOOL CRemindersPaneWnd::CreateReminderFrame()
{
    // Used when the monitor cannot be queried. Otherwise the work area limits the width: at 144
    // dpi the wanted 1179 pixels shrink to 1024 on a work area that wide.
    int width = 600;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, kPrimaryMonitor), &monitor))
        width = monitor.rcWork.right - monitor.rcWork.left;
    const int dpi = int(GetDpiForSystem());
    width = std::min(width, ScaleForDpi(kDefaultWidth, dpi));
    const RECT rect{0, 0, width, ScaleForDpi(kDefaultHeight, dpi)};
    // Created without WS_VISIBLE, so nothing appears until PopUp shows the window.
    return Create(nullptr, u"Reminders", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, rect, nullptr, nullptr, 0);
}

int CRemindersPaneWnd::OnCreateFrame()
{
    // Creating the canvas can already send a size message, before the list and the bar exist;
    // LayOut returns early in that case.
    m_canvas.m_onSize = [this](int, int) { LayOut(); };
    // The canvas borrows the bar's cached brush, so both surfaces share one colour and one handle.
    m_canvas.m_background = [this] { return m_controls.BackgroundBrush(ReminderPaneColors::Current().background); };
    if (!m_canvas.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                           RECT{0, 0, 0, 0}, this, AFX_IDW_PANE_FIRST)) {
        QLOG_ERROR(QRVN_E_INTERNAL, u"Reminder canvas");
        return -1;
    }
    if (!m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"",
                          WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP | WS_VSCROLL, RECT{0, 0, 0, 0}, &m_canvas,
                          kTableId)) {
        QLOG_ERROR(QRVN_E_INTERNAL, u"Reminder table");
        return -1;
    }
    m_table.LoadSettings(1);
    m_table.RefreshFonts();
    if (!m_controls.Create(&m_canvas, kControlsBarTemplate, 0, kControlsBarId)) {
        QLOG_ERROR(QRVN_E_INTERNAL, u"Reminder controls bar");
        return -1;
    }
    // These controls come from the bar's template, so they can be attached only after the bar has
    // been created.
    m_accept.SubclassDlgItem(cmd::kAcceptReminder, &m_controls);
    m_open.SubclassDlgItem(cmd::kOpenItem, &m_controls);
    m_period.SubclassDlgItem(kPeriodFieldId, &m_controls);
    m_snooze.SubclassDlgItem(cmd::kSnoozeReminder, &m_controls);
    ApplyControlColors();
    FillPeriodComboBox(FALSE, nullptr, &m_period, FALSE);
    // The period stands at 15 minutes until a selected row brings its own snooze span.
    m_period.SetPeriod(COleDateTimeSpan(0, 0, 15, 0));
    RECT bar{};
    m_controls.GetClientRect(&bar);
    // The width the template gave the bar is kept as its fixed width; LayOut gives the list what
    // remains.
    m_controlsWidth = bar.right - bar.left;
    const int dpi = int(GetDpiForSystem());
    // Must be set before CreateDetails, which scales the pane's least size by it.
    m_dpi = dpi;
    if (!CreateDetails())
        return -1;
    LoadAccelTable(kAcceleratorTable);
    // The window cannot be made narrower than the bar plus its two frame edges, even where the bar
    // is wider than the scaled 424.
    m_minTrackWidth = std::max(ScaleForDpi(424, dpi), m_controlsWidth + ::GetSystemMetrics(SM_CXFRAME) * 2);
    m_minTrackHeight = ScaleForDpi(268, dpi);
    // A pair of bits: 0x1 selects the next row after a snooze, 0x2 after an accept. The default 3
    // does both.
    m_selectNext = int(GetProfileInt(kRemindersProfile, u"SNR", 3));
    m_alwaysOnTop = int(GetProfileInt(u"Common", u"AOT", 0));
    if (m_alwaysOnTop)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateCaption();
    return 0;
}

bool CRemindersPaneWnd::CreateDetails()
{
    // The details live in the preview pane, docked at the bottom only.
    if (!CreatePreviewPane(m_manager.Host().GetItemManager()))
        return false;
    m_preview->SetDockSide(previewside::kBottom);
    m_preview->GetPane()->SetMinSize(
        CSize(ScaleForDpi(CDetailsBar::kMinWidth, m_dpi), ScaleForDpi(kDetailsMinHeight, m_dpi)));
    auto details = std::make_unique<CRemindersDialogBarDetails>();
    // The plain pointer is taken before the move gives the dialog away. m_details is set only once
    // hosting has succeeded, and a null m_details means there is nothing to show or colour.
    CRemindersDialogBarDetails* shown = details.get();
    if (!m_preview->HostDialog(std::move(details), CRemindersDialogBarDetails::kTemplate)) {
        QLOG_ERROR(QRVN_E_INTERNAL, u"Reminder details");
        return false;
    }
    m_details = shown;
    return true;
}

void CRemindersPaneWnd::ApplyControlColors()
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    // Null colours are passed on unless the flat theme is active and colours both windows and
    // controls.
    const ControlColorSet* colors =
        manager != nullptr && manager->m_bFlatActive && manager->m_bOEW && manager->m_bOEC ? &manager->m_controlColors
                                                                                          : nullptr;
    m_accept.SetColors(colors);
    m_open.SetColors(colors);
    m_snooze.SetColors(colors);
    m_period.SetColors(colors);
}

// ---- Layout ----

void CRemindersPaneWnd::LayOutControlsBar(int width, int height)
{
    // Accept and Open Item stay at the top; the label, the period field and Snooze keep their distance
    // from the bottom edge.
    CWnd* label = m_controls.GetDlgItem(int(kPeriodLabelId));
    RECT snooze{}, period{}, text{};
    if (m_snooze.GetSafeHwnd() == nullptr || label == nullptr)
        return;
    ::GetWindowRect(m_snooze.GetSafeHwnd(), &snooze);
    ::GetWindowRect(m_period.GetSafeHwnd(), &period);
    ::GetWindowRect(label->GetSafeHwnd(), &text);
    // Positions are read in screen coordinates, while SetWindowPos expects those of the bar's
    // client area.
    for (RECT* r : {&snooze, &period, &text})
        ::MapWindowPoints(nullptr, m_controls.GetSafeHwnd(), reinterpret_cast<POINT*>(r), 2);
    // The distances are measured from where the controls stand now, so no offsets are stored and
    // repeated calls keep them. With height 400, margin 8 and a Snooze button 24 high, its top is
    // 392 - 24 = 368. A period field 30 above it goes to 338, and a label 14 high with a gap of 3
    // goes to 321.
    const int margin = snooze.left;
    const int bottom = height - margin;
    const int snoozeTop = bottom - (snooze.bottom - snooze.top);
    const int gap = period.top - text.bottom;
    const int periodTop = snoozeTop - (snooze.top - period.top);
    const int textTop = periodTop - gap - (text.bottom - text.top);
    ::SetWindowPos(m_snooze.GetSafeHwnd(), nullptr, snooze.left, snoozeTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::SetWindowPos(m_period.GetSafeHwnd(), nullptr, period.left, periodTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::SetWindowPos(label->GetSafeHwnd(), nullptr, text.left, textTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    (void)width;
}

void CRemindersPaneWnd::LayOut()
{
    // Size messages arrive during creation as well, when some of these windows are still missing.
    if (!m_table.GetSafeHwnd() || !m_controls.GetSafeHwnd() || !m_canvas.GetSafeHwnd())
        return;
    RECT client{};
    m_canvas.GetClientRect(&client);
    const int width = client.right, height = client.bottom;
    // A canvas narrower than the bar gives the list no width rather than a negative one. A canvas
    // of 700 with a bar of 120 leaves 580.
    const int listWidth = std::max(0, width - m_controlsWidth);
    ::SetWindowPos(m_table.GetSafeHwnd(), nullptr, 0, 0, listWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_controls.GetSafeHwnd(), nullptr, listWidth, 0, m_controlsWidth, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    LayOutControlsBar(m_controlsWidth, height);
}

SIZE CRemindersPaneWnd::GetMinCanvas() const
{
    // The room the list and the bar keep when the details are sized, scaled to the dpi found at
    // creation.
    return SIZE{ScaleForDpi(kListMinWidth, m_dpi), ScaleForDpi(kListMinHeight, m_dpi)};
}

void CRemindersPaneWnd::OnTogglePreviewPane()
{
    if (IsPreviewVisible())
        HidePreview();
    else if (!ShowPreview(previewside::kBottom))
        return;
    // Saved after hiding as well as after showing, so that LoadState can restore either; a failed
    // show returns above and leaves the stored state alone.
    m_preview->SaveState(kRemindersProfile);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CRemindersPaneWnd::OnPreviewPosition(UINT id)
{
    // The pane only docks at the bottom here: Bottom shows it, Off hides it.
    const bool wanted = id == cmd::kPreviewBottom;
    // Toggling just on a difference makes a second choice of the current position do nothing.
    if (wanted != IsDetailsShown())
        OnTogglePreviewPane();
}

CReminderVisualItem* CRemindersPaneWnd::SelectedEventRow() const
{
    // A null result covers no selection, several rows and a row that is not an event. The same
    // test enables Show In Calendar and guards its execution.
    if (!m_table.IsSingleItemSelected())
        return nullptr;
    CReminderVisualItem* row = m_table.GetRow(m_table.GetFirstSelectedIndex());
    return row != nullptr && row->m_kind == itemkind::kEvent ? row : nullptr;
}

void CRemindersPaneWnd::OnShowInCalendar()
{
    if (const CReminderVisualItem* row = SelectedEventRow())
        m_manager.Host().ShowInCalendar(row->m_rowStart);
}

void CRemindersPaneWnd::CyclePaneFocus(bool forward)
{
    // The order of this ring is the order of the pane keys. Hidden details are left out, so the
    // focus cannot land in them.
    std::vector<HWND> ring{m_controls.GetSafeHwnd(), m_table.GetSafeHwnd()};
    if (IsDetailsShown())
        ring.push_back(m_details->GetSafeHwnd());
    const HWND focus = ::GetFocus();
    int current = -1;
    for (size_t i = 0; i < ring.size(); ++i)
        if (focus == ring[i] || ::IsChild(ring[i], focus))
            current = int(i);
    const int count = int(ring.size());
    // Backwards is written as adding count - 1, which avoids a negative remainder. With three
    // panes, forward from 2 gives 3 % 3 = 0 and back from 0 gives 2 % 3 = 2. When the focus is in
    // none of them, both directions go to the list.
    const int next = current < 0 ? 1 : (current + (forward ? 1 : count - 1)) % count;
    // The bar is a container, so its first button takes the focus for it.
    if (ring[size_t(next)] == m_controls.GetSafeHwnd())
        m_accept.SetFocus();
    else
        ::SetFocus(ring[size_t(next)]);
}

// ---- State ----

void CRemindersPaneWnd::SaveState() { SavePlacement(); }

void CRemindersPaneWnd::LoadState()
{
    if (const std::optional<StoredWindowPlacement> placement = ReadPlacement()) {
        // The window stays hidden until a reminder pops it up.
        ApplyPlacement(*placement, FALSE);
        // A window stored before its pane kept a state shows the pane.
        if (GetProfileInt(kRemindersProfile, u"DB", 2) == 2)
            WriteProfileInt(kRemindersProfile, u"DB", 1);
        RestorePreviewState(TRUE);
    } else {
        // No placement, or one on a monitor that is gone: centred over the main window, the pane below
        // the list.
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        const SIZE size{window.right - window.left, window.bottom - window.top};
        const RECT area = GetCentringArea(m_manager.Host().GetMainWindow());
        // Half the difference in size is the offset: a window 786 wide over an area from 0 to 1920
        // starts at 567. KeepOnMonitor then has the last word on the position.
        const POINT origin = KeepOnMonitor(POINT{area.left + (area.right - area.left - size.cx) / 2,
                                                 area.top + (area.bottom - area.top - size.cy) / 2},
                                           size);
        ::SetWindowPos(m_hWnd, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        TrackNormalRect();
        ShowPreview(previewside::kBottom, TRUE);
    }
    // LayOut measures the canvas, so the frame arranges its panes first.
    RecalcLayout();
    LayOut();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// ---- The list ----

int CRemindersPaneWnd::GetRowCount() const { return m_table.GetSafeHwnd() ? m_table.GetVisualItemCount() : 0; }

// Zero rows give "Reminders", one gives "1 Reminder", and three with the sound off give "3
// Reminders (SOUND DISABLED)".
CString CRemindersPaneWnd::CaptionText(int rows, bool soundEnabled)
{
    CString text;
    if (rows > 0)
        text.Format(u"%d ", rows);
    text += u"Reminder";
    if (rows != 1)
        text += u"s";
    if (!soundEnabled)
        text += u" (SOUND DISABLED)";
    return text;
}

void CRemindersPaneWnd::UpdateCaption()
{
    if (GetSafeHwnd())
        SetWindowText(CaptionText(GetRowCount(), m_manager.IsSoundEnabled()));
}

DWORD CRemindersPaneWnd::AddReminder(CBaseObj& item, const COleDateTime& now)
{
    // The count before and after shows whether this call made the first selection. Only then is
    // the period field filled, so a reminder arriving later does not overwrite a period the user
    // has typed.
    const int selectedBefore = m_table.GetSelectedCount();
    const DWORD flags = m_table.AddReminder(item, now);
    if (selectedBefore == 0 && m_table.GetSelectedCount() == 1) {
        const int index = m_table.GetFirstSelectedIndex();
        if (CReminderVisualItem* row = m_table.GetRow(index))
            m_period.SetPeriod(row->m_snoozeSpan);
    }
    return flags;
}

BOOL CRemindersPaneWnd::RemoveItemRows(int itemId) { return m_table.RemoveItemRows(itemId); }

bool CRemindersPaneWnd::FindRowInstance(int itemId, COleDateTime& instance) const
{
    // With no row for the item, instance keeps the value the caller gave it.
    const int index = m_table.FindRowIndex(itemId);
    if (index < 0)
        return false;
    instance = m_table.GetRow(index)->m_start;
    return true;
}

// Brings caption, period, buttons and details in line with the rows. relayout rearranges the table
// first, and selectFirst replaces the selection with row 0; without it the selection stands. Code
// here that changes row states directly calls this afterwards, because setting the state bits
// alone updates nothing else.
void CRemindersPaneWnd::RefreshList(BOOL selectFirst, BOOL relayout)
{
    if (m_table.GetSafeHwnd()) {
        if (relayout)
            m_table.RelayoutKeepFocus();
        if (selectFirst && GetRowCount() > 0) {
            // Selection and focus are cleared on the rows first, so that row 0 ends as the single
            // selected one.
            m_table.ModifyAllItemFlags(0, visualstate::kSelected | visualstate::kFocused, FALSE);
            if (CReminderVisualItem* first = m_table.GetRow(0))
                first->m_state |= visualstate::kSelected | visualstate::kFocused;
            m_table.SetFocusIndex(0);
            m_table.SetAnchorIndex(0);
        }
        m_table.InvalidateAll();
    }
    UpdateCaption();
    if (m_table.IsSingleItemSelected()) {
        CReminderVisualItem* row = m_table.GetRow(m_table.GetFirstSelectedIndex());
        COleDateTimeSpan span;
        // The row's span goes in only when the field holds no valid period; a period already
        // entered survives the refresh.
        if (row && relayout && !m_period.GetPeriod(span))
            m_period.SetPeriod(row->m_snoozeSpan);
    }
    UpdateButtons();
    ShowDetails();
}

void CRemindersPaneWnd::ShowDetails()
{
    if (!m_details || !m_details->GetSafeHwnd())
        return;
    const int count = m_table.GetSelectedCount();
    // The row is passed just for a single selection; otherwise it is null and the details show the
    // count.
    CReminderVisualItem* row = m_table.IsSingleItemSelected() ? m_table.GetRow(m_table.GetFirstSelectedIndex()) : nullptr;
    CWaitCursor wait;
    m_details->ShowReminders(count, row);
}

CString CRemindersPaneWnd::AcceptButtonText(const CReminderVisualItem* row, const COleDateTime& now)
{
    if (row == nullptr)
        return u"&Accept";
    if (row->m_kind == itemkind::kTask)
        return u"&Complete";
    // An event with several reminder spans can be put off to a later one while its first is still
    // ahead. For a start at 10:00 and a first span of 15 minutes, the button reads "Wait For Next"
    // before 9:45 and "Accept" from then on.
    if (row->m_kind == itemkind::kEvent && row->m_spans.GetSize() > 1 && now < row->m_rowStart - row->GetFirstSpan())
        return u"W&ait For Next";
    return u"&Accept";
}

CString CRemindersPaneWnd::SnoozeMenuText() const
{
    COleDateTimeSpan span;
    // An empty, unreadable or non-positive period gives the plain text, so the menu does not name
    // a span that OnSnooze would reject.
    if (!m_period.GetSafeHwnd() || m_period.GetWindowText().IsEmpty() || !m_period.GetPeriod(span) || span.m_span <= 0.0)
        return u"&Snooze";
    return u"&Snooze for " + FormatDuration(span);
}

CString CRemindersPaneWnd::GetAcceptButtonText() const
{
    return m_accept.GetSafeHwnd() ? m_accept.GetWindowText() : CString();
}

void CRemindersPaneWnd::UpdateButtons()
{
    if (!m_accept.GetSafeHwnd())
        return;
    CReminderVisualItem* row = m_table.IsSingleItemSelected() ? m_table.GetRow(m_table.GetFirstSelectedIndex()) : nullptr;
    const CString text = AcceptButtonText(row, GetCurrentDateTime());
    // Setting the same text again would repaint the button, and UpdateMinute comes here repeatedly
    // while one row is selected.
    if (m_accept.GetWindowText() != text)
        m_accept.SetWindowText(text);
    const BOOL any = m_table.GetSelectedCount() > 0;
    m_accept.EnableWindow(any);
    m_snooze.EnableWindow(any);
    m_period.EnableWindow(any);
    // Opening needs exactly one row and no modal state in the host, whereas accept and snooze work
    // on several rows.
    m_open.EnableWindow(m_table.IsSingleItemSelected() && !m_manager.Host().IsModalStateActive());
}

void CRemindersPaneWnd::OnSelectionChanged()
{
    // Finds the span the selected rows share. Rows with a zero span are passed over: 0, 15 and 15
    // minutes give 15, while 15 and 60 are mixed. first is still true when no row has a span.
    COleDateTimeSpan span(0.0);
    bool mixed = false, first = true;
    for (CReminderVisualItem* row : SelectedRows()) {
        if (row->m_snoozeSpan.m_span == 0.0)
            continue;
        if (first) {
            span = row->m_snoozeSpan;
            first = false;
        } else if (row->m_snoozeSpan != span) {
            mixed = true;
        }
    }
    ShowDetails();
    // Mixed spans, or none, empty the field, so the user has to enter one before snoozing. With
    // nothing selected the field keeps its text.
    if (m_table.GetSelectedCount() > 0) {
        if (mixed || first)
            m_period.SetWindowText(u"");
        else
            m_period.SetPeriod(span);
    }
    UpdateButtons();
}

// Works in two passes: a nonzero mark flags the present rows, and a later call with zero removes
// those still flagged. Between the two, the rows that should stay must lose the flag.
void CRemindersPaneWnd::MarkStaleRows(int mark)
{
    if (mark) {
        m_table.ModifyAllItemFlags(kStaleMark, kStaleMark, FALSE);
        return;
    }
    // Taken before the removal, which can delete the selected rows and shift the others.
    const int firstSelected = m_table.GetFirstSelectedIndex();
    bool removed = false;
    // Runs from the end, so a removal does not move the rows still to be visited.
    for (int i = m_table.GetVisualItemCount() - 1; i >= 0; --i)
        if (m_table.GetRow(i)->m_state & kStaleMark) {
            m_table.RemoveVisualItem(i);
            removed = true;
        }
    // Changes noted in m_pendingChanges need the refresh even when no row was removed.
    if (removed || m_pendingChanges != 0) {
        m_table.RelayoutKeepFocus();
        if (m_table.GetSelectedCount() == 0 && GetRowCount() > 0) {
            // The selection stays near its old place: with row 4 selected before and 3 rows left,
            // row 2 is taken. The max turns -1, for no earlier selection, into row 0.
            const int index = std::min(std::max(firstSelected, 0), GetRowCount() - 1);
            m_table.GetRow(index)->m_state |= visualstate::kSelected | visualstate::kFocused;
            m_table.SetFocusIndex(index);
            m_period.SetPeriod(m_table.GetRow(index)->m_snoozeSpan);
        }
        RefreshList(FALSE, FALSE);
        m_pendingChanges = 0;
    }
    if (GetRowCount() == 0)
        ShowWindow(SW_HIDE);
}

void CRemindersPaneWnd::ReloadTable()
{
    m_table.ReloadSettings();
    RefreshList(FALSE, TRUE);
}

void CRemindersPaneWnd::ApplyViewSettings()
{
    ApplyControlColors();
    if (m_details && m_details->GetSafeHwnd())
        m_details->ApplyColors();
    m_table.ReloadSettings();
    RefreshList(FALSE, FALSE);
}

void CRemindersPaneWnd::DropRowsOfMissingFolders() { m_table.UpdateFolderCells(); }

void CRemindersPaneWnd::StopAllSounds() { m_table.StopAllSounds(); }

void CRemindersPaneWnd::OnStopSound()
{
    // SelectedRows gives one row per occurrence. StopSound tells whether a sound was really
    // playing, and just those rows are redrawn.
    for (CReminderVisualItem* row : SelectedRows())
        if (row->StopSound())
            m_table.InvalidateItem(row);
}

void CRemindersPaneWnd::UpdateMinute(const COleDateTime& now)
{
    // Callers may come more often than once a minute; the work is done when the clock minute
    // changes. Comparing the date as well makes 9:15 on the next day count as new.
    if (now.GetMinute() == m_lastMinute.GetMinute() && GetDatePart(now) == GetDatePart(m_lastMinute) &&
        now.GetHour() == m_lastMinute.GetHour())
        return;
    m_lastMinute = now;
    CItemObjMan* items = m_manager.Host().GetItemManager();
    CUpdateObjectsParams notice(updateop::kReminderState, 1, 1);
    bool changed = false;
    // Without an item manager the loop does not run at all, so the Due In texts wait too.
    for (int i = m_table.GetVisualItemCount() - 1; i >= 0 && items != nullptr; --i) {
        CReminderVisualItem* row = m_table.GetRow(i);
        // m_end is valid just for reminders that must not outlast their event. Once it has passed,
        // the reminder is accepted without asking.
        if (row->m_end.GetStatus() == COleDateTime::valid && now > row->m_end) {
            // The new object carries only the keys by which the manager can find the item, not its
            // content.
            CNewObjContainer holder(row->m_kind);
            if (CBaseObj* item = holder.GetObj()) {
                item->SetUid(row->m_uid);
                item->SetFolderUid(row->m_folderUid);
                item->SetCurrentUser(items->GetDbManager().GetUserName());
                CRefusalCounters counters;
                const HRESULT hr = items->AcceptReminder(holder, &notice.m_items, counters);
                // A refusal is passed over, so the remaining rows are still handled. Another error
                // ends the loop, but the changes gathered so far are broadcast below.
                if (hr != 0 && hr != QRVN_E_ITEMS_REFUSED) {
                    QLOG_ERROR(hr, u"Reminder of an event that is over");
                    break;
                }
            }
            continue;
        }
        if (row->UpdateTimeLeft(now)) {
            m_table.InvalidateItem(row);
            changed = true;
        }
    }
    // The passing of time alone can turn "Wait For Next" into "Accept", so the button is checked
    // even when no Due In text changed.
    if (m_table.IsSingleItemSelected())
        UpdateButtons();
    if (changed)
        m_table.UpdateWindow();
    // Sent after the loop, because the host's handling may remove rows from the table being
    // walked.
    if (notice.IsWorthBroadcasting())
        m_manager.Host().UpdateObjects(notice);
}

// ---- Showing ----

void CRemindersPaneWnd::CancelDialogsOver()
{
    if (!GetSafeHwnd())
        return;
    HWND popup = ::GetLastActivePopup(m_hWnd);
    // Starts at the popup opened last and works down to this window, so a message box is cancelled
    // before the dialog beneath it.
    while (popup != nullptr && popup != m_hWnd) {
        // Read before the cancel, which can destroy the popup and with it the way to its parent.
        const HWND parent = ::GetParent(popup);
        ::SendMessageW(popup, WM_COMMAND, IDCANCEL, 0);
        popup = parent;
    }
}

// Shows the window for a new reminder and decides whether it comes to the front. A hidden window
// is shown and raised. A minimized one stays so unless kRestoreQuietly asks for it back, and a
// visible one is raised just with kRaiseVisible.
void CRemindersPaneWnd::PopUp(DWORD flags, bool editing)
{
    bool raise = false;
    const bool quietRestore = (flags & reminderwindowflag::kRestoreQuietly) != 0;
    if (!::IsWindowVisible(m_hWnd)) {
        // While the user is editing, the window appears without taking the focus, whatever the
        // flags ask.
        ShowWindow(!editing && (flags & reminderwindowflag::kActivate) ? SW_SHOW : SW_SHOWNOACTIVATE);
        if (::IsIconic(m_hWnd) && quietRestore)
            ShowWindow(SW_SHOWNOACTIVATE);
        raise = true;
    } else if (::IsIconic(m_hWnd)) {
        if (quietRestore)
            ShowWindow(SW_SHOWNOACTIVATE);
    } else {
        raise = (flags & reminderwindowflag::kRaiseVisible) != 0;
    }
    // A dialog open over the window is brought up in its place, since raising the window itself
    // could cover it.
    const HWND popup = ::GetLastActivePopup(m_hWnd);
    if (popup != nullptr && popup != m_hWnd) {
        ::SetWindowPos(popup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    // Making the window topmost for a moment lifts it over other programs' windows without
    // activating it. The second call takes that back unless the user wants it always on top.
    if (raise) {
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        if (!m_alwaysOnTop)
            ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::UpdateWindow(m_hWnd);
    }
}

void CRemindersPaneWnd::ToggleAlwaysOnTop()
{
    m_alwaysOnTop = m_alwaysOnTop ? 0 : 1;
    ::SetWindowPos(m_hWnd, m_alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Stored at once; OnCreateFrame reads it when the window is next created.
    WriteProfileInt(u"Common", u"AOT", m_alwaysOnTop);
}

// Serves the system menu through WM_SYSCOMMAND and also the two commands RunCommand hands on. An
// id it does not know is ignored.
void CRemindersPaneWnd::OnSystemCommand(UINT id)
{
    if (id == cmd::kRemindersAlwaysOnTop)
        ToggleAlwaysOnTop();
    else if (id == cmd::kStopAllReminderSounds)
        StopAllSounds();
    else if (id == cmd::kRemindersShowMainWindow)
        m_manager.Host().ShowMainWindow();
    else if (id == cmd::kRemindersPreviewMenu)
        OnTogglePreviewPane();
    else if (id == cmd::kRemindersCustomizeMenu)
        OnCustomizeView();
}

void CRemindersPaneWnd::OnCustomizeView()
{
    ICustomizeViewSheet* sheet = GetCustomizeViewSheet();
    if (!sheet)
        return;
    bool reload = false;
    bool accepted = false;
    {
        // The inner block ends the modal state before the new settings are applied.
        EnterModalState modal(m_hWnd);
        accepted = sheet->RunForTable(this, m_table.m_nViewKind, m_table, reload);
    }
    // The sheet runs its own message loop, in which this window can be destroyed, so the handle is
    // checked before it is used again.
    if (accepted && ::IsWindow(m_hWnd))
        ApplyViewSettings();
}

BOOL CRemindersPaneWnd::PreTranslateMessage(MSG* msg)
{
    // The window's keys reach it from any of its children, but not from a dialog open over it.
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))
        return FALSE;
    return CPreviewFrameWnd::PreTranslateMessage(msg);
}

// ---- Selection helpers ----

std::vector<CReminderVisualItem*> CRemindersPaneWnd::SelectedRows() const
{
    std::vector<CReminderVisualItem*> rows;
    for (int i = 0; i < m_table.GetVisualItemCount(); ++i) {
        CReminderVisualItem* row = m_table.GetRow(i);
        if (!row->HasState(visualstate::kSelected))
            continue;
        // The same occurrence can stand in several rows; the first stands for the rest, so that it
        // is accepted or snoozed once. The pointers belong to the table and hold only until its
        // rows change.
        const bool seen = std::any_of(rows.begin(), rows.end(),
                                      [row](const CReminderVisualItem* other) { return other->IsSameOccurrence(*row); });
        if (!seen)
            rows.push_back(row);
    }
    return rows;
}

int CRemindersPaneWnd::RowAfterLastSelected() const
{
    int last = -1;
    for (int i = 0; i < m_table.GetVisualItemCount(); ++i)
        if (m_table.GetRow(i)->HasState(visualstate::kSelected))
            last = i;
    // With rows 1 and 3 of five selected, the answer is 4. It is -1 when the last selected row
    // ends the list or nothing is selected.
    return last >= 0 && last + 1 < m_table.GetVisualItemCount() ? last + 1 : -1;
}

void CRemindersPaneWnd::SelectRowAfter(int index)
{
    // A row that stayed selected, for example after a refusal, keeps the selection. The range
    // check takes in the -1 of a row that was not found.
    if (index < 0 || index >= GetRowCount() || m_table.GetSelectedCount() > 0)
        return;
    CReminderVisualItem* row = m_table.GetRow(index);
    row->m_state |= visualstate::kSelected | visualstate::kFocused;
    m_table.SetFocusIndex(index);
    m_table.SetAnchorIndex(index);
    m_period.SetPeriod(row->m_snoozeSpan);
    RefreshList(FALSE, FALSE);
}

// ---- Accept and snooze ----

void CRemindersPaneWnd::FinishBatch(HRESULT code, int counted, CUpdateObjectsParams& notice,
                                    const CRefusalCounters& counters, int nextRow)
{
    // Common end of accept and snooze, called while the notification hold is still open. The order
    // matters: the next row's uid is read first, then the notice removes rows, then errors are
    // reported, and only then is the next row looked up and selected.
    m_holding = 0;
    // The rows of the changed items leave through the notice; a row whose item changed nothing (a
    // refusal) stays.
    const int nextUid = nextRow >= 0 && nextRow < GetRowCount() ? m_table.GetRow(nextRow)->m_uid : 0;
    if (notice.IsWorthBroadcasting())
        m_manager.Host().UpdateObjects(notice);
    // A partial failure reports here as well: the items that succeeded have already been broadcast
    // above.
    if (code != 0)
        ReportItemOperationResult(code, counters, itemop::kReminder, counted == 1, TRUE, m_hWnd);
    m_manager.ApplyWindowChanges(reminderchange::kListChanged);
    // Looked up by uid, since the removed rows have shifted the index taken before the batch.
    if (nextUid != 0)
        SelectRowAfter(m_table.FindRowIndex(nextUid));
    // The undo lists are dropped just when items were changed; a batch refused as a whole leaves
    // them.
    if (notice.IsWorthBroadcasting())
        m_manager.Host().ClearUndoRedoLists();
    if (GetRowCount() > 0)
        m_table.SetFocus();
    else
        ShowWindow(SW_HIDE);
}

void CRemindersPaneWnd::OnAccept()
{
    CWaitCursor wait;
    CItemObjMan* items = m_manager.Host().GetItemManager();
    const std::vector<CReminderVisualItem*> rows = SelectedRows();
    // Leaves before the hold begins, so there is nothing to end on this path.
    if (rows.empty() || items == nullptr) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    CUpdateObjectsParams notice(updateop::kReminderState, 1, 1);
    CRefusalCounters counters;
    // Paired with EndNotificationHold at the end. The loop below leaves by break, not by return,
    // so that the pair stays complete.
    items->BeginNotificationHold();
    // Found while the selection is still intact; -1 means that no row is to be selected
    // afterwards.
    const int nextRow = (m_selectNext & 0x2) ? RowAfterLastSelected() : -1;
    m_holding = 1;
    QLOG_LINE(CString(u"<src>"), 1);
    // A copy of what identifies the row's item, so the loop does not depend on row objects that
    // may disappear while items change.
    struct RowKey {
        int kind, uid, folder;
        FILETIME modified;
    };
    std::vector<RowKey> keys;
    for (const CReminderVisualItem* row : rows)
        keys.push_back({row->m_kind, row->m_uid, row->m_folderUid, row->m_itemModified});
    HRESULT remembered = 0;
    for (const RowKey& key : keys) {
        CNewObjContainer holder(key.kind);
        CBaseObj* item = holder.GetObj();
        if (item == nullptr)
            continue;
        item->SetUid(key.uid);
        item->SetFolderUid(key.folder);
        item->SetModified(key.modified);
        item->SetCurrentUser(items->GetDbManager().GetUserName());
        const HRESULT hr = items->AcceptReminder(holder, &notice.m_items, counters);
        // A refused item does not stop the others, and its code is kept even if later items
        // succeed, so the user still hears of it. Other errors end the batch.
        if (hr == QRVN_E_ITEMS_REFUSED) {
            remembered = hr;
            continue;
        }
        if (hr != 0) {
            remembered = hr;
            break;
        }
        // Synchronization hears of the accept when any accepted item lies in a synchronized folder.
        if (!item->HasStateFlags(itemstate::kDeleted) && item->GetUid() != 0 && items->IsItemInGoogleFolder(*item))
            notice.m_notifySync = 1;
    }
    // Called after a break too, because items accepted before the error must still be broadcast.
    FinishBatch(remembered, int(keys.size()), notice, counters, nextRow);
    items->EndNotificationHold();
}

void CRemindersPaneWnd::OnSnooze()
{
    // Takes over what is typed but not yet committed, which has to happen before the period is
    // read and the focus moves.
    m_period.CommitText();
    if (m_table.GetSafeHwnd())
        m_table.SetFocus();
    COleDateTimeSpan span;
    // An emptied field (rows of different spans selected) holds no period, whatever it held before.
    const bool empty = m_period.GetWindowText().IsEmpty();
    // A zero or negative span is turned away here as well, since it would not put the reminder
    // off.
    if (empty || !m_period.GetPeriod(span) || span.m_span <= 0.0) {
        EnterModalState modal(m_hWnd);
        if (empty)
            WarningMessageBox(u"Please specify a valid value.", m_hWnd);
        else
            WarningMessageBox(u"The duration you entered is not valid.\nClick Help to read about 'Date and time "
                              u"shortcuts' in the help file.",
                              m_hWnd);
        // The focus had gone to the list above; it returns so that the user can correct the entry.
        m_period.SetFocus();
        return;
    }
    SnoozeSelected(span, false);
}

void CRemindersPaneWnd::OnSnoozeUntil()
{
    COleDateTime chosen;
    bool accepted = false;
    {
        EnterModalState modal(m_hWnd);
        // Without a function to ask with, the command ends as if cancelled.
        accepted = m_snoozeUntil && m_snoozeUntil(m_hWnd, chosen);
    }
    if (!accepted)
        return;
    if (m_table.GetSafeHwnd())
        m_table.SetFocus();
    // The chosen time becomes a distance from now: 14:00 chosen at 13:20 gives 40 minutes. The
    // flag keeps that one-off distance from replacing the item's own snooze span.
    SnoozeSelected(chosen - GetCurrentDateTime(), true);
}

void CRemindersPaneWnd::SnoozeSelected(const COleDateTimeSpan& span, bool keepSnoozeSpan)
{
    CWaitCursor wait;
    CItemObjMan* items = m_manager.Host().GetItemManager();
    const std::vector<CReminderVisualItem*> rows = SelectedRows();
    if (rows.empty() || items == nullptr) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    CUpdateObjectsParams notice(updateop::kReminderState, 1, 1);
    CRefusalCounters counters;
    items->BeginNotificationHold();
    const int nextRow = (m_selectNext & 0x1) ? RowAfterLastSelected() : -1;
    m_holding = 1;
    QLOG_LINE(CString(u"<src>"), 1);
    // Like the key in OnAccept, with the occurrence added, since a snooze applies to one
    // occurrence of a recurring event.
    struct RowKey {
        int kind, uid, folder;
        FILETIME modified;
        COleDateTime instance;
    };
    std::vector<RowKey> keys;
    // A row without a valid start passes the zero date as its instance.
    for (const CReminderVisualItem* row : rows)
        keys.push_back({row->m_kind, row->m_uid, row->m_folderUid, row->m_itemModified,
                        row->m_start.GetStatus() == COleDateTime::valid ? row->m_start : COleDateTime(0.0)});
    HRESULT remembered = 0;
    for (const RowKey& key : keys) {
        CNewObjContainer holder(key.kind);
        CBaseObj* item = holder.GetObj();
        if (item == nullptr)
            continue;
        item->SetUid(key.uid);
        item->SetFolderUid(key.folder);
        item->SetModified(key.modified);
        item->SetCurrentUser(items->GetDbManager().GetUserName());
        if (keepSnoozeSpan)
            item->SetLoadFlags(kKeepsSnoozeSpan);
        const HRESULT hr = items->SnoozeReminder(holder, &notice.m_items, counters, key.instance, span);
        if (hr == QRVN_E_ITEMS_REFUSED) {
            remembered = hr;
            continue;
        }
        if (hr == QRVN_E_MISSING_ARGUMENT) {
            // With a single row the reason is explained, and the batch ends here without
            // FinishBatch because nothing was changed. The hold is closed by hand, before the
            // message box starts its own message loop.
            if (keys.size() == 1) {
                m_holding = 0;
                items->EndNotificationHold();
                EnterModalState modal(m_hWnd);
                WarningMessageBox(u"The snooze period for an occurrence cannot be set to appear after the end of "
                                  u"occurrence.\nYou specified not to show the reminder window when the event time "
                                  u"is over.\nShorten the snooze time or reschedule the event.",
                                  m_hWnd);
                m_period.SetFocus();
                return;
            }
            // Among several rows one that cannot be snoozed this long is marked by a beep, and the
            // others go on.
            MessageBeep(MB_ICONWARNING);
            continue;
        }
        if (hr != 0) {
            remembered = hr;
            break;
        }
    }
    // Still inside the hold, as in OnAccept; the hold ends once the list and the selection are
    // settled.
    FinishBatch(remembered, int(keys.size()), notice, counters, nextRow);
    items->EndNotificationHold();
}

// ---- ITableCommandHost ----

CItemObjMan* CRemindersPaneWnd::GetItemManager() { return m_manager.Host().GetItemManager(); }

void CRemindersPaneWnd::UpdateObjects(CUpdateObjectsParams& params) { m_manager.Host().UpdateObjects(params); }

int CRemindersPaneWnd::AskRecurringAction(int, int, const CString&, BOOL, BOOL& applyToAll)
{
    // No question is asked in this window: the table gets Cancel, so the action it asked about
    // does not go ahead.
    applyToAll = FALSE;
    return recurringanswer::kCancel;
}

int CRemindersPaneWnd::AskDeleteRecurringSimple(const CString&, BOOL, BOOL& applyToAll)
{
    applyToAll = FALSE;
    return IDCANCEL;
}

void CRemindersPaneWnd::OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly)
{
    m_manager.Host().OpenItem(item, instanceDate, occurrence, readOnly);
}

// ---- Commands and messages ----

bool CRemindersPaneWnd::RunCommand(UINT id)
{
    // Returns false for an id it does not handle. Each id listed here needs an entry in
    // UpdateCommand too, or OnCmdMsg does not let it through.
    if (id == cmd::kAcceptReminder)
        OnAccept();
    else if (id == cmd::kSnoozeReminder)
        OnSnooze();
    else if (id == ID_SNOOZE_UNTIL)
        OnSnoozeUntil();
    else if (id == cmd::kStopReminderSound)
        OnStopSound();
    else if (id == cmd::kStopAllReminderSounds)
        StopAllSounds();
    else if (id == cmd::kOpenItem)
        m_table.OnOpenItem();
    else if (id == cmd::kPreviewPane || id == cmd::kRemindersPreviewKey || id == cmd::kRemindersPreviewMenu)
        OnTogglePreviewPane();
    else if (id == cmd::kPreviewBottom || id == cmd::kPreviewOff)
        OnPreviewPosition(id);
    else if (id == cmd::kShowInCalendar)
        OnShowInCalendar();
    else if (id == cmd::kNextPane || id == cmd::kPreviousPane)
        CyclePaneFocus(id == cmd::kNextPane);
    else if (id == cmd::kRemindersAlwaysOnTop || id == cmd::kRemindersShowMainWindow)
        OnSystemCommand(id);
    else if (id == cmd::kCustomizeView || id == cmd::kRemindersCustomizeMenu)
        OnCustomizeView();
    else
        return false;
    return true;
}

bool CRemindersPaneWnd::UpdateCommand(UINT id, CCmdUI& ui)
{
    // Stop Sound looks at the front row just when exactly one is selected, so the vector is not
    // empty there. With another count the command stays enabled.
    const int selected = m_table.GetSelectedCount();
    if (id == cmd::kSnoozeReminder) {
        ui.Enable(selected > 0);
        // A menu's "&Snooze" names the span of the field; the bar's button keeps its own text.
        if (ui.m_pOther == nullptr)
            ui.SetText(SnoozeMenuText().GetString());
    } else if (id == cmd::kAcceptReminder || id == ID_SNOOZE_UNTIL)
        ui.Enable(selected > 0);
    else if (id == cmd::kOpenItem)
        ui.Enable(m_table.IsSingleItemSelected() && !m_manager.Host().IsModalStateActive());
    else if (id == cmd::kStopReminderSound)
        ui.Enable(selected != 1 || SelectedRows().front()->IsSoundPlaying());
    else if (id == cmd::kShowInCalendar)
        ui.Enable(SelectedEventRow() != nullptr);
    else if (id == cmd::kStopAllReminderSounds || id == cmd::kRemindersShowMainWindow || id == cmd::kNextPane ||
             id == cmd::kPreviousPane)
        ui.Enable(TRUE);
    else if (id == cmd::kCustomizeView || id == cmd::kRemindersCustomizeMenu)
        ui.Enable(GetCustomizeViewSheet() != nullptr);
    else if (id == cmd::kRemindersAlwaysOnTop) {
        ui.Enable(TRUE);
        ui.SetCheck(m_alwaysOnTop ? 1 : 0);
    } else if (id == cmd::kPreviewPane || id == cmd::kRemindersPreviewKey || id == cmd::kRemindersPreviewMenu) {
        CItemObjMan* items = m_manager.Host().GetItemManager();
        ui.Enable(items != nullptr && items->IsConnected());
        ui.SetCheck(IsDetailsShown() ? 1 : 0);
    } else if (id == cmd::kPreviewBottom || id == cmd::kPreviewOff) {
        CItemObjMan* items = m_manager.Host().GetItemManager();
        ui.Enable(items != nullptr && items->IsConnected());
        // Bottom is checked while the details are shown and Off while they are hidden: for Off the
        // left side is true, so the comparison holds when IsDetailsShown is false.
        ui.SetCheck((id == cmd::kPreviewOff) != IsDetailsShown() ? 1 : 0);
    } else
        return false;
    return true;
}

BOOL CRemindersPaneWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    if (code == CN_UPDATE_COMMAND_UI && extra != nullptr) {
        if (UpdateCommand(id, *static_cast<CCmdUI*>(extra)))
            return TRUE;
    } else if (code == CN_COMMAND) {
        // The probe serves to find out whether the id belongs to this window; whether it came out
        // enabled is not looked at. OnAccept and SnoozeSelected therefore test the selection
        // themselves.
        CCmdUI probe;
        if (UpdateCommand(id, probe)) {
            // A caller that passes info asks just whether a handler exists, so the command must
            // not run.
            if (info != nullptr)
                return TRUE;
            return RunCommand(id) ? TRUE : FALSE;
        }
    }
    return CPreviewFrameWnd::OnCmdMsg(id, code, extra, info);
}

void CRemindersPaneWnd::OnTableNotify(NMHDR* header)
{
    if (int(header->code) == kSelectionChangedNotice) {
        OnSelectionChanged();
        return;
    }
}

LRESULT CRemindersPaneWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The base class sets up the frame first, as the child windows are created inside it. A -1
        // from either step makes the creation of the window fail.
        const LRESULT result = CPreviewFrameWnd::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        return OnCreateFrame();
    }
    case WM_ERASEBKGND: {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        ::FillRect(HDC(wParam), &client, m_controls.BackgroundBrush(ReminderPaneColors::Current().background));
        return 1;
    }
    case WM_SETFOCUS:
        // The frame has no use for the keyboard itself, so the list takes the focus, for example
        // when the window is activated.
        if (m_table.GetSafeHwnd())
            m_table.SetFocus();
        return 0;
    case WM_CLOSE:
        // Closing keeps every reminder: the window only hides.
        ShowWindow(SW_HIDE);
        return 0;
    case WM_QUERYENDSESSION:
        // The session may end without the window being destroyed, so the placement is stored now.
        SaveState();
        return TRUE;
    case WM_SYSCOMMAND: {
        const UINT command = UINT(wParam & 0xFFF0) == UINT(wParam) ? UINT(wParam) : UINT(wParam);
        if (command == cmd::kRemindersAlwaysOnTop || command == cmd::kStopAllReminderSounds ||
            command == cmd::kRemindersShowMainWindow || command == cmd::kRemindersPreviewMenu ||
            command == cmd::kRemindersCustomizeMenu) {
            // Handled commands stop here; the others, such as moving or minimizing, go on to the
            // base class.
            OnSystemCommand(command);
            return 0;
        }
        break;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The list is a child of the canvas, which forwards its notices here and carries the
        // result back. For a key, 1 tells the list that it has been dealt with and 0 lets the list
        // act on it.
        if (header != nullptr && header->hwndFrom == m_table.GetSafeHwnd()) {
            if (header->code == NM_KEYDOWN) {
                const auto* key = reinterpret_cast<NMKEY*>(lParam);
                if (key->nVKey == VK_TAB)
                    return 1;
                if (key->nVKey == VK_ESCAPE) {
                    // Escape minimizes the window, whereas closing hides it.
                    ShowWindow(SW_MINIMIZE);
                    return 1;
                }
                // GetKeyState is negative while a key is down, so this takes Delete without Ctrl
                // and Alt. The list gets it as its delete command.
                if (key->nVKey == VK_DELETE && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
                    ::SendMessageW(m_table.GetSafeHwnd(), WM_COMMAND, cmd::kDeleteItem, 0);
                    return 1;
                }
                return 0;
            }
            OnTableNotify(header);
        }
        // Selection notices also reach the base class after they have been handled.
        break;
    }
    default:
        break;
    }
    return CPreviewFrameWnd::WindowProc(message, wParam, lParam);
}
