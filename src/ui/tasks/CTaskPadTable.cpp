// The task pad: its groups, the rows of open tasks, their order, painting and the completion click.
#include "ui/tasks/CTaskPadTable.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "db/CDbTransaction.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "draw/ColorContrast.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "items/CBaseObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "items/views/CUpdateObjectsParams.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/ItemVisualItems.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "procs/DbTaskPad.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/InterfaceResources.h"
#include "ui/controls/CHeaderCtrlEx.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <memory>

const char16_t kTaskPadEmptyText[] = u"No tasks available.";

namespace {

constexpr char16_t kTaskPadSection[] = u"TaskPad";
// BuildGroups stores each group row's date under this id: today for "Today", the next day for
// "Tomorrow", and a null date for the other five.
constexpr UINT kGroupDateField = 256;
// The columns the pad reads without a header.
constexpr UINT kPadColumns[] = {fieldid::kStartDate, fieldid::kDueDate, fieldid::kTaskStatus, fieldid::kTitle,
                                fieldid::kLocation, fieldid::kNotes, fieldid::kCategories, fieldid::kReminderTime};
// Indexed by the taskpadgroup constants, so the captions must stay in the order of those numbers.
constexpr const char16_t* kGroupCaptions[taskpadgroup::kCount] = {u"None", u"Today", u"Tomorrow", u"This week",
                                                                   u"Next week", u"This month", u"Next month"};
// The check box: 3 pixels from the left, the text 18 pixels further (at 96 dots per inch).
constexpr int kCheckLeft = 3;
constexpr int kCheckRight = 17;
constexpr int kTextIndent = 18;

// Drops the time of day, so a task due at 17:00 and one due at 09:00 on the same date compare as
// equal.
double PadDayOf(const COleDateTime& date)
{
    return double(GetDatePart(date).m_dt);
}

bool IsPadDate(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid;
}

} // namespace

// The pad's dates run from today up to, but not including, m_to, the first day of the month after
// next: on 15 March that is 1 May. m_rows keeps a reference to this table and hands the rows it
// receives back to it.
CTaskPadTable::CTaskPadTable() : m_rows(*this)
{
    m_nViewKind = kViewKind;
    m_nTableType = tabletype::kTaskPad;
    m_bHasColumns = FALSE;
    m_bSelectByItem = FALSE;
    m_from = GetCurrentDate();
    m_to = m_from;
    AddMonthsClampDay(m_to, 1, 2);
}

CTaskPadTable::~CTaskPadTable() = default;

// The tests run from the nearest group to the farthest and the first match wins, so each group
// takes only what the earlier ones left. A date in next week that already lies in next month is
// therefore under "Next week", not "Next month".
int CTaskPadTable::GroupOfDueDate(const COleDateTime& due, const COleDateTime& today, int firstDayOfWeek)
{
    if (!IsPadDate(due))
        return taskpadgroup::kNone;
    const double day = PadDayOf(due);
    const double now = PadDayOf(today);
    // Both values are whole days; the half second (0.5 / 86400 of a day) absorbs rounding in the
    // floating-point dates. There is no lower bound, so past dates land here too.
    if (day < now + 0.5 / 86400.0)
        return taskpadgroup::kToday;
    if (day < now + 1 + 0.5 / 86400.0)
        return taskpadgroup::kTomorrow;
    const int weekday = today.GetDayOfWeek() - 1; // 0 Sunday .. 6 Saturday
    const int first = std::clamp(firstDayOfWeek, 0, 6);
    // Days passed since the week began, 0 to 6. On a Wednesday (weekday 3) with Monday first (0)
    // this is (3 + 6 - 0) % 7 = 2, so the week ends 4 days on, on Sunday. With Sunday first (6) it
    // is 3, and the week ends 3 days on, on Saturday.
    const int position = (weekday + 6 - first) % 7;
    const double lastOfWeek = now + (6 - position);
    if (day <= lastOfWeek)
        return taskpadgroup::kThisWeek;
    if (day <= lastOfWeek + 7)
        return taskpadgroup::kNextWeek;
    // Late in a month "This month" can have no days of its own: if next week already ends past the
    // month's last day, the test above has taken them all.
    COleDateTime nextMonth = GetDatePart(today);
    AddMonthsClampDay(nextMonth, 1, 1);
    if (day < double(nextMonth.m_dt))
        return taskpadgroup::kThisMonth;
    // The same limit as m_to when both are computed from the same day, so the group test and the
    // pad's date range agree on where the pad ends.
    COleDateTime monthAfter = GetDatePart(today);
    AddMonthsClampDay(monthAfter, 1, 2);
    if (day < double(monthAfter.m_dt))
        return taskpadgroup::kNextMonth;
    return -1;
}

// m_date counts as a due date only when the row carries kTaskDue; without that flag the row goes
// under "None", whatever m_date holds.
int CTaskPadTable::GetGroupIndex(const CBaseVisualItem* row)
{
    if (!row || !row->HasFlags(rowflag::kTaskDue))
        return taskpadgroup::kNone;
    const COleDateTime today = GetCurrentDate();
    return GroupOfDueDate(row->m_date, today, GetFirstDayOfWeekSetting());
}

// Must run before any task row is added, because AddVisualItem looks up the task's group to learn
// whether it is collapsed.
bool CTaskPadTable::BuildGroups()
{
    m_groups.clear();
    const COleDateTime today = GetCurrentDate();
    for (int index = 0; index < taskpadgroup::kCount; ++index) {
        auto* group = new CGroupVisualItem;
        // Task rows get the same number in AddVisualItem, and CompareRows sorts by it; that is
        // what places tasks beneath their group.
        group->m_spareIndex = index;
        // Gives -1 for group 0 down to -7 for group 6, so each group row has its own uid.
        group->m_uid = ~index;
        group->m_caption = kGroupCaptions[index];
        group->AddField(new CTextColumnField(fieldid::kTitle, group->m_caption));
        COleDateTime date;
        date.SetStatus(COleDateTime::null);
        if (index == taskpadgroup::kToday)
            date = today;
        else if (index == taskpadgroup::kTomorrow)
            date = today + COleDateTimeSpan(1.0);
        group->AddField(new CDateTimeColumnField(kGroupDateField, date, TRUE));
        // After a refusal the pointer is dead and must not be used again. Reload turns the false
        // result into E_OUTOFMEMORY.
        if (!AddGroupRow(group)) { // the table deleted the row
            QLOG_ERROR(static_cast<HRESULT>(0x8007000E), CString(u"A group row of the task pad could not be added."));
            return false;
        }
    }
    return true;
}

// Without a request the current date range stays as it is. Otherwise both ends are computed anew
// from the focus date, which Reload sets to today; this is how the range moves on when the day
// changes.
void CTaskPadTable::OnOptionsChanged(const CReloadItemsParamsNEW* request)
{
    CBaseTableReportEx::OnOptionsChanged(request);
    if (!request)
        return;
    m_from = GetDatePart(request->m_focusDate);
    m_to = m_from;
    AddMonthsClampDay(m_to, 1, 2);
}

// The user name and item sources are stored before the read, since m_rows supplies the name and
// AddTaskOccurrences uses the sources for later changes. Without a connection the call returns 0
// before it touches anything.
HRESULT CTaskPadTable::Reload(CDbManager& db, const CString& user, const CCategoryMan* categories,
                              CDbTreeFolderStorage* folderTree)
{
    if (!db.m_connected)
        return 0;
    CReloadItemsParamsNEW request;
    request.m_focusDate = GetCurrentDate();
    SetUserName(user);
    SetItemSources(categories, folderTree);
    const HRESULT hr = RunDbTransaction(
        db.GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) -> HRESULT {
            // The order matters: this call sets m_to, which limits the enumeration below, and the
            // groups must exist before the first task arrives.
            OnOptionsChanged(&request);
            if (!BuildGroups())
                return E_OUTOFMEMORY;
            CDbEnumTaskPadParams enumeration;
            // Rows read from the database come in through CRows::AddVisualItem, which passes them
            // to the table and reports true even when the table refuses one, so a refused task
            // does not count as a failed add.
            enumeration.m_table = &m_rows;
            enumeration.m_upTo = m_to;
            // Tasks without a due date are read as well; they fill the "None" group.
            enumeration.m_includeNoDate = 1;
            enumeration.m_categories = categories;
            enumeration.m_folderTree = folderTree;
            db.EnumTasksForTaskPad(tr, enumeration);
            return S_OK;
        },
        __FILE__, __LINE__);
    if (hr != 0)
        return hr;
    Relayout(TRUE);
    InvalidateAll();
    return 0;
}

// Takes over the row in every case. When a task row is refused here it has already been deleted,
// so a caller may look only at the result and not at the pointer. Group rows skip the task checks
// and go straight to the base class.
BOOL CTaskPadTable::AddVisualItem(CBaseVisualItem* item)
{
    if (!item)
        return FALSE;
    if (item->IsGroupItem())
        return CBaseTableReportEx::AddVisualItem(item);
    if (item->m_kind != itemkind::kTask || item->HasFlags(rowflag::kTaskCompleted)) {
        delete item; // refused rows are the table's to free
        return FALSE;
    }
    // A negative group means the due date lies beyond next month.
    const int group = GetGroupIndex(item);
    if (group < 0) {
        delete item;
        return FALSE;
    }
    // A task due yesterday shares the "Today" group with one due today; this flag tells them
    // apart. It is set as the row is added, and DrawItem only reads it.
    if (item->HasFlags(rowflag::kTaskDue) && PadDayOf(item->m_date) < PadDayOf(GetCurrentDate()))
        item->m_flags |= rowflag::kTaskOverdue;
    item->m_spareIndex = group;
    // A task arriving under a collapsed group must start hidden, or it would show beneath a closed
    // group.
    const CGroupVisualItem* owner = FindGroup(group);
    if (owner && owner->HasState(visualstate::kCollapsed))
        item->m_state |= visualstate::kHidden;
    return CBaseTableReportEx::AddVisualItem(item);
}

// Deleted, completed and too distant tasks are turned away before a row is built for them.
// AddVisualItem then applies its own checks to the finished row.
int CTaskPadTable::AddTaskOccurrences(const CBaseObj& item)
{
    const CTaskObj* task = item.GetKind() == itemkind::kTask ? item.AsTask() : nullptr;
    if (!task || item.HasStateFlags(itemstate::kDeleted) || task->IsCompleted())
        return 0;
    // m_to itself is outside the range: on 15 March a task due 30 April is kept and one due 1 May
    // is not.
    if (task->HasDueDate() && PadDayOf(task->GetDueDate()) >= PadDayOf(m_to))
        return 0;
    CVisualItemRequest build;
    build.table = &m_rows;
    build.categories = m_pCategories;
    build.folders = m_pFolderTree;
    CBaseVisualItem* row = nullptr;
    if (!CreateVisualItem(item, &row, build) || !row)
        return 0;
    // A refused row is already freed at this point, so only the result is used.
    return AddVisualItem(row) ? 0x20 : 0;
}

// Each changed task's old rows are removed first and a new one is built if it still belongs, so an
// edit cannot leave the task listed twice. The removal does not depend on the folder, so a task
// moved to a folder of another type also disappears.
void CTaskPadTable::OnItemsChanged(const CUpdateObjectsParams& changes)
{
    bool changed = false;
    for (int i = 0; i < changes.m_items.GetSize(); ++i) {
        const CBaseObj* item = changes.m_items.GetAt(i);
        if (!item || item->GetKind() != itemkind::kTask)
            continue;
        // The |= evaluates its right side even when changed is already true; a short-circuiting ||
        // would skip the removal for later tasks.
        changed |= RemoveItemVisuals(item->GetUid(), COleDateTime(), FALSE, TRUE, item->GetModified()) != FALSE;
        const CDbTreeFolderElem* folder = m_pFolderTree ? m_pFolderTree->FindByUid(item->GetFolderUid()) : nullptr;
        // The pad reads the open tasks of every tasks folder the tree holds; a change is judged alike.
        if (folder && folder->m_folderType == foldertype::kTasks)
            changed |= AddTaskOccurrences(*item) != 0;
    }
    if (!changed)
        return;
    Relayout(TRUE);
    // RDW_UPDATENOW paints before the call returns instead of waiting for the next paint message.
    if (m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_INVALIDATE);
}

int CTaskPadTable::CompareRows(const CBaseVisualItem& left, const CBaseVisualItem& right)
{
    if (left.m_spareIndex != right.m_spareIndex)
        return left.m_spareIndex < right.m_spareIndex ? -1 : 1;
    if (bool(left.IsGroupItem()) != bool(right.IsGroupItem()))
        return left.IsGroupItem() ? -1 : 1;
    const CString l = left.GetFieldText(fieldid::kTitle);
    const CString r = right.GetFieldText(fieldid::kTitle);
    if (!l.IsEmpty() && !r.IsEmpty())
        return l.CompareNoCase(r.GetString());
    return 0;
}

// Slots() gives the table's own list, so the rows are reordered in place. Draw depends on this
// order, as it walks the list from top to bottom.
void CTaskPadTable::SortItems()
{
    std::vector<CBaseVisualItem*>& rows = m_items.Slots();
    if (rows.size() < 2)
        return;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CBaseVisualItem* l, const CBaseVisualItem* r) { return CompareRows(*l, *r) < 0; });
}

void CTaskPadTable::CRows::GetSortingFieldIds(CUIntArray& ids) const
{
    ids.RemoveAll();
    ids.Add(fieldid::kTitle);
}

void CTaskPadTable::GetColumnFieldIds(CUIntArray& ids)
{
    if (m_bHasColumns) {
        CBaseTableReportEx::GetColumnFieldIds(ids);
        return;
    }
    ids.RemoveAll();
    for (UINT id : kPadColumns)
        ids.Add(id);
}

// Only the reported default: SortItems does not look at this column but orders by group and title
// through CompareRows.
void CTaskPadTable::GetDefaultSortingColumn(int, CSortingColumnInfo& column, CUIntArray& fieldIds)
{
    fieldIds.RemoveAll();
    fieldIds.Add(fieldid::kTitle);
    column.m_nColumn = int(fieldid::kDueDate);
    column.m_nDirection = kSortAscending;
}

int CTaskPadTable::HitTestColumn(int x)
{
    if (m_bHasColumns)
        return CBaseTableReportEx::HitTestColumn(x);
    // The limits are scaled to the screen and both count as inside: at 96 dots per inch x from 3
    // to 17 hits the box, at 144 it is 5 to 26.
    const int dpi = GetScreenDpiX();
    return x >= MulDiv(kCheckLeft, dpi, 96) && x <= MulDiv(kCheckRight, dpi, 96) ? int(fieldid::kComplete) : -1;
}

BOOL CTaskPadTable::GetVisualItemRect(const CBaseVisualItem* item, RECT& rect)
{
    if (!CBaseTableReportEx::GetVisualItemRect(item, rect))
        return FALSE;
    rect.right -= 3;
    return TRUE;
}

void CTaskPadTable::RequestNewItem()
{
    if (HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr)
        ::SendMessageW(parent, WM_COMMAND, cmd::kNewTask, 0);
}

// The extra 2 pixels are added to the height the base class has worked out, so the base call has
// to come first.
void CTaskPadTable::CalcRowMetrics(HDC dc)
{
    CBaseTableReportEx::CalcRowMetrics(dc);
    m_nRowHeight += 2;
}

// The pad's own choices are applied after the base class has loaded its settings, so they win.
// Three come from the profile, with the defaults given here; the other four are fixed for the pad.
void CTaskPadTable::LoadSettings(int loadColumns)
{
    CBaseTableReportEx::LoadSettings(loadColumns);
    m_bShowCategories = GetProfileInt(kTaskPadSection, u"CG", 0) != 0;
    m_bShowLocation = GetProfileInt(kTaskPadSection, u"SL", 1) != 0;
    m_bUseCategoryColors = GetProfileInt(kTaskPadSection, u"UMC", 1) != 0;
    m_nOptionC = 1;
    m_bShowNotes = FALSE;
    m_nOptionTIE = 0;
    m_bGradient = FALSE;
}

// ---- painting -------------------------------------------------------------------------------------

void CTaskPadTable::Draw(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT area = client;
    area.top += m_nHeaderHeight;
    RECT clip;
    // With an empty clip box the whole client area is used, so the loop below still draws the
    // rows.
    if (GetClipBox(dc, &clip) == NULLREGION)
        clip = client;
    FillSolid(dc, area, m_clrBackground);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CBaseVisualItem* item = m_items.GetAt(i);
        if (item->IsRectEmpty() || item->HasState(visualstate::kHidden))
            continue;
        RECT rect;
        GetVisualItemRect(item, rect);
        if (rect.bottom <= area.top)
            continue;
        RECT meet;
        if (IntersectRect(&meet, &rect, &clip)) {
            if (item->IsGroupItem())
                DrawGroupRow(dc, i, item, rect);
            else
                DrawItem(dc, i, item, rect);
        }
        // The rows lie in list order from top to bottom, so once one starts below the clip the
        // rest can be skipped.
        if (rect.top > clip.bottom)
            break;
    }
    // Only group rows are left, or nothing has been loaded yet. Tasks hidden in a collapsed group
    // still count as items, so collapsing every group does not bring up this text.
    if (m_items.GetSize() == int(m_groups.size())) {
        RECT text = area;
        text.top = area.top + m_nHeaderHeight + m_nGroupRowHeight - m_nRowHeight;
        HGDIOBJ old = SelectObject(dc, GetDefaultFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, m_clrText);
        DrawTextW(dc, kTaskPadEmptyText, -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
    }
}

// Colours are settled first, then fill, check box, text and frame are painted in that order. An
// overdue row skips GetItemColors, so the overdue colour takes precedence over the item's own
// colours.
void CTaskPadTable::DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rect)
{
    HGDIOBJ oldFont = SelectObject(dc, GetItemFont(item, FALSE));
    BOOL hasColor = FALSE;
    COLORREF text = m_clrText, fill = m_clrBackground, border = m_clrGrid, g1 = 0, g2 = 0;
    if (item->HasFlags(rowflag::kTaskOverdue))
        text = ReadableInk(m_clrOverdueTask, m_clrBackground); // the stored red is too dim on a dark pad
    else
        GetItemColors(dc, item, hasColor, text, fill, border, g1, g2);
    const bool focused = m_hWnd && ::GetFocus() == m_hWnd;
    const bool selected = item->HasState(visualstate::kSelected);
    COLORREF frame = kNoColor;
    bool filled = hasColor != FALSE;
    // Style 0 marks rows with a frame alone and leaves the fill untouched; a selected row's frame
    // replaces the hot one. The other styles replace fill and text too, and there the hot row
    // comes before the selected one.
    if (m_nSelectionStyle == 0) {
        if (index == m_nHotRow)
            frame = LightenColor(50, m_clrFocusFrame);
        if (selected)
            frame = focused ? m_clrFocusFrame : m_clrInactiveSelectedBackground;
        else if (index == m_nFocusIndex && focused)
            frame = m_clrFocusFrame;
    } else if (index == m_nHotRow) {
        fill = m_clrHotBackground, text = m_clrHotText, frame = m_clrHotFrame, filled = true;
    } else if (selected && focused) {
        fill = m_clrSelectedBackground, text = m_clrSelectedText, frame = m_clrFocusFrame, filled = true;
    } else if (index == m_nFocusIndex && focused) {
        frame = m_clrFocusFrame;
    }
    RECT inner = rect;
    // A selected row in style 0 gets two nested one-pixel frames, so its fill starts 2 pixels in
    // instead of 1.
    const int inset = selected && m_nSelectionStyle == 0 ? 2 : 1;
    InflateRect(&inner, -inset, -inset);
    if (filled)
        FillSolid(dc, inner, fill);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX) > 0 ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    const int height = rect.bottom - rect.top;
    // Centres the glyph: a 13-pixel glyph in a 20-pixel row starts (20 - 13 + 1) / 2 = 4 pixels
    // down. A glyph taller than the row starts at the row's top.
    const int glyphTop = rect.top + std::max(0, (height - m_nGlyphHeight + 1) / 2);
    DrawGlyphBySize(dc, FlatGlyphOfImage(13), rect.left + MulDiv(kCheckLeft, dpi, 96), glyphTop, m_nGlyphWidth,
                    m_nGlyphHeight, m_nGlyphWidth, filled ? text : (item->HasFlags(rowflag::kTaskOverdue) ? text : m_clrText));
    RECT textRect = rect;
    textRect.left += MulDiv(kCheckLeft + kTextIndent, dpi, 96);
    textRect.right -= 2;
    CString caption = item->GetFieldText(fieldid::kTitle);
    const CString location = item->GetFieldText(fieldid::kLocation);
    if (m_bShowLocation && !location.IsEmpty())
        caption += u"; " + location;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    DrawTextW(dc, caption.GetString(), caption.GetLength(), &textRect,
              DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    // Drawn last, so that neither fill nor text covers the frame.
    if (frame != kNoColor) {
        FrameSolid(dc, rect, frame);
        if (selected && m_nSelectionStyle == 0) {
            RECT second = rect;
            InflateRect(&second, -1, -1);
            FrameSolid(dc, second, frame);
        }
    }
    SelectObject(dc, oldFont);
}

LRESULT CTaskPadTable::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT result = CBaseTableReportEx::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        // Done after the base class has handled WM_CREATE, so the pad ends up without a registered
        // drop target. A failed creation returns -1 before this point.
        m_dropTarget.Revoke();
        return result;
    }
    return CBaseTableReportEx::WindowProc(message, wParam, lParam);
}
