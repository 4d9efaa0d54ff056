/*
 * Builds, orders and draws the list of fired reminders. AddReminder is the way in: it looks up a
 * row by item id, drops it if the item has changed, and has InsertRow build a fresh one through
 * BuildEventRow or BuildTaskRow, which share FillCommonCells and PlayRowSound. Sorting goes
 * through CompareReminderRows, which reads values stored in the rows and not the items. Folders,
 * categories, sound settings and the end of the work day come from the callbacks in m_sources, and
 * the code copes with each of them being unset.
 */
#include "ui/reminders/CRemindersTable.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DurationTexts.h"
#include "dbman/CDbManager.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CBaseColumnField.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "itemman/CItemObjMan.h"
#include "ui/common/InterfaceResources.h"
#include "ui/controls/CHeaderCtrlEx.h"
#include "ui/reminders/CReminderVisualItem.h"
#include "ui/reminders/ReminderChangeFlags.h"
#include "ui/reminders/SoundSettingsRules.h"

#include <algorithm>

namespace {

// AddReminder clears this bit as soon as it finds the item's row, even when the row turns out to
// be up to date and is left as it is.
constexpr DWORD kStaleRow = 0x100000;
constexpr int kActiveSoundImage = 8;
// Exception override bits: its own title, notes, location and priority.
constexpr DWORD kOverridesTitle = 0x20;
constexpr DWORD kOverridesNotes = 0x40;
constexpr DWORD kOverridesLocation = 0x80;
constexpr DWORD kOverridesPriority = 0x1000;
// Item state bits the rows show.
constexpr DWORD kEventReadOnlyFolder = 0x80000;

// The full set of 14 columns. It adds recurring, attachment, schedule date, folder and categories
// to the nine defaults below.
const UINT kAllReminderColumns[] = {fieldid::kIcon,      fieldid::kReminderActiveSound, fieldid::kPriority,
                                    fieldid::kRecurring, fieldid::kLocked,              fieldid::kNotesIcon,
                                    fieldid::kAttachment, fieldid::kTitle,              fieldid::kReminderDueIn,
                                    fieldid::kReminderListScheduleDate, fieldid::kReminderSnooze,
                                    fieldid::kReminderNotified, fieldid::kFolder,       fieldid::kCategories};
const UINT kDefaultReminderColumns[] = {fieldid::kIcon,      fieldid::kReminderActiveSound, fieldid::kPriority,
                                        fieldid::kLocked,    fieldid::kNotesIcon,           fieldid::kTitle,
                                        fieldid::kReminderDueIn, fieldid::kReminderSnooze,  fieldid::kReminderNotified};

// Compares instead of subtracting because dates and spans are fractions of a day: a difference of
// 0.25 (six hours) cast to int would be 0 and pass for equal.
int CompareValues(double left, double right) { return left < right ? -1 : left > right ? 1 : 0; }

// Gives -1, 0 or 1; in ascending order the rows without the flag come first.
int CompareFlag(const CBaseVisualItem& left, const CBaseVisualItem& right, DWORD flag)
{
    return int(left.HasFlags(flag)) - int(right.HasFlags(flag));
}

// Returns the ascending order for one column, and CompareReminderRows turns it round for a
// descending key. A column not handled here gives 0, so the next key or the tie-break decides.
int CompareByKey(UINT column, const CReminderVisualItem& left, const CReminderVisualItem& right)
{
    switch (column) {
    case fieldid::kIcon: return left.m_kind - right.m_kind;
    case fieldid::kNotesIcon: return CompareFlag(left, right, rowflag::kHasNotes);
    case fieldid::kLocked: return CompareFlag(left, right, rowflag::kLocked);
    case fieldid::kAttachment: return CompareFlag(left, right, rowflag::kHasAttachments);
    // Right minus left, so the larger number comes first in ascending order: 5 against 2 gives 2 -
    // 5 = -3. A row without the field counts as 0.
    case fieldid::kPriority: {
        const CBaseColumnField* l = left.FindField(fieldid::kPriority);
        const CBaseColumnField* r = right.FindField(fieldid::kPriority);
        return (r ? r->GetInteger() : 0) - (l ? l->GetInteger() : 0);
    }
    case fieldid::kTitle:
    case fieldid::kCategories:
        return left.GetFieldText(column).CompareNoCase(right.GetFieldText(column));
    case fieldid::kReminderListScheduleDate: return CompareValues(left.m_rowStart.m_dt, right.m_rowStart.m_dt);
    // Minutes are stored without a sign, the overdue flag beside them. Giving overdue rows a minus
    // puts all on one scale: 30 minutes late is -30, 5 late is -5, 15 ahead is 15, so ascending
    // order starts with the longest overdue.
    case fieldid::kReminderDueIn: {
        const double l = left.m_dueIn.overdue ? -double(left.m_dueIn.minutes) : double(left.m_dueIn.minutes);
        const double r = right.m_dueIn.overdue ? -double(right.m_dueIn.minutes) : double(right.m_dueIn.minutes);
        return CompareValues(l, r);
    }
    case fieldid::kReminderNotified: return CompareValues(left.m_notified.m_dt, right.m_notified.m_dt);
    case fieldid::kReminderSnooze: return CompareValues(left.m_snoozeSpan.m_span, right.m_snoozeSpan.m_span);
    // Playing rows after silent ones, both ways, so that the key orders the list in either direction.
    case fieldid::kReminderActiveSound: return int(left.IsSoundPlaying()) - int(right.IsSoundPlaying());
    default: return 0;
    }
}

// Without a category manager the names can't be looked up and the text stays empty.
CString CategoryNamesOf(const CBaseObj& item, const CCategoryMan* categories)
{
    CString names;
    if (categories != nullptr)
        item.GetCategoryNames(*categories, names);
    return names;
}

// Works out the row's flags from the item. Whether there are notes is passed in, since an
// occurrence may have notes that differ from those of its series.
DWORD RowFlagsOf(const CBaseObj& item, bool notesEmpty)
{
    DWORD flags = rowflag::kReminder | rowflag::kEventOrTask;
    if (item.IsRecurring())
        flags |= rowflag::kRecurring;
    // Tasks never get the read-only folder flag, even if the same state bit is set on them.
    if (item.GetKind() != itemkind::kTask && item.HasStateFlags(kEventReadOnlyFolder))
        flags |= rowflag::kReadOnlyFolder;
    if (item.HasStateFlags(itemstate::kLocked))
        flags |= rowflag::kLocked;
    if (item.HasStateFlags(itemstate::kHasAttachments))
        flags |= rowflag::kHasAttachments;
    if (item.GetAccess() == itemaccess::kPrivate)
        flags |= rowflag::kPrivate;
    if (item.GetSharing() == itemaccess::kSharingSeveralUsers)
        flags |= rowflag::kSharedWithSeveral;
    if (!notesEmpty)
        flags |= rowflag::kHasNotes;
    if (item.GetKind() == itemkind::kTask)
        flags &= ~rowflag::kTaskOverdue;
    return flags;
}

} // namespace

int CompareReminderRows(const std::vector<CSortingColumnInfo>& columns, const CReminderVisualItem& left,
                        const CReminderVisualItem& right)
{
    // Hidden rows go to the end before any key is looked at, so the sort direction doesn't move
    // them to the top.
    const bool leftHidden = left.HasState(visualstate::kHidden), rightHidden = right.HasState(visualstate::kHidden);
    if (leftHidden != rightHidden)
        return leftHidden ? 1 : -1;
    // The first key that tells the rows apart decides, with its own direction; later keys count
    // only among equals.
    for (const CSortingColumnInfo& key : columns) {
        int result = CompareByKey(UINT(key.m_nColumn), left, right);
        if (result != 0)
            return key.m_nDirection == kSortDescending ? -result : result;
    }
    // When no key decides, the earlier start comes first, then the smaller item id. With starts
    // equal, ids 7 and 9 give -1, so 7 leads.
    int result = CompareValues(left.m_rowStart.m_dt, right.m_rowStart.m_dt);
    if (result == 0)
        result = left.m_uid >= right.m_uid ? 1 : -1;
    // The tie-break follows the direction of the last sorting column, so under a single descending
    // key later starts and larger ids come first among equals.
    if (!columns.empty() && columns.back().m_nDirection == kSortDescending)
        result = -result;
    return result;
}

CRemindersTable::CRemindersTable()
{
    m_nTableType = tabletype::kReminders;
    m_nViewKind = 79;
}

CRemindersTable::~CRemindersTable() = default;

// The cast relies on the table holding nothing but CReminderVisualItem rows, which is what
// InsertRow adds. Another row type would break this method, SortItems and the cell methods.
CReminderVisualItem* CRemindersTable::GetRow(int index) const
{
    return static_cast<CReminderVisualItem*>(GetVisualItem(index));
}

// Gives the first row of the item, or -1. The index holds only until the next insertion, removal
// or sort.
int CRemindersTable::FindRowIndex(int itemId) const
{
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (m_items.GetAt(i)->m_uid == itemId)
            return i;
    return -1;
}

// Measures sample texts for the two columns whose width depends on formatted times; the other
// columns keep the base class's width.
int CRemindersTable::FittingDefaultColumnWidth(UINT fieldId)
{
    if (fieldId == fieldid::kReminderNotified) {
        // The list is sorted on this column from the start, so its title shows in bold beside the sort
        // arrow; the times below it are as wide as the locale's widest hours make them.
        std::vector<CString> times;
        // These hours give two digits on a 24-hour clock and, as 10, 11 and 12 with either half of
        // the day, on a 12-hour one.
        for (int hour : {10, 11, 12, 22, 23})
            times.push_back(FormatTime(COleDateTime(2030, 1, 1, hour, 58, 0)));
        return std::max(FittingTextWidth(times), FittingTitleWidth(fieldId));
    }
    if (fieldId != fieldid::kReminderDueIn)
        return CBaseTableReport::FittingDefaultColumnWidth(fieldId);
    // The longest texts the column shows: an hour or two late with its minutes and the overdue mark,
    // days late, and half a day or more ahead with its minutes (digits differ in width).
    std::vector<CString> texts;
    // Overdue samples: 58 and 59 minutes, 1 h 58, 2 h 58, 2 h 59, 28 days, and 28 days 23 hours.
    // If FormatDueIn changes its wording or the points where it switches units, choose these
    // again.
    for (long long minutes : {58LL, 59LL, 60 + 58LL, 120 + 58LL, 120 + 59LL, 1440 * 28LL, 1440 * 28 + 23 * 60LL})
        texts.push_back(FormatDueIn(DueInMinutes{minutes, true}));
    // Samples still ahead: 12 h 58, 12 h 59, 1 day 12 hours and 1 day 23 hours.
    for (long long minutes : {12 * 60 + 58LL, 12 * 60 + 59LL, 1440 + 12 * 60LL, 1440 + 23 * 60LL})
        texts.push_back(FormatDueIn(DueInMinutes{minutes, false}));
    return FittingTextWidth(texts);
}

CString CRemindersTable::GetUserName()
{
    // Calling an empty std::function throws, so the callback is tested first; a null result is
    // then handled like a missing callback. The other uses of m_sources follow the same pattern.
    CItemObjMan* items = m_sources.items ? m_sources.items() : nullptr;
    return items ? items->GetDbManager().GetUserName() : CString();
}

void CRemindersTable::LoadSettings(int loadColumns)
{
    CBaseTableReport::LoadSettings(loadColumns);
    // Values above 2 are cut to 2, which is also the default when nothing is stored; a stored 5 is
    // read as 2.
    m_nColorMode = std::min(2, int(GetProfileInt(u"Reminders", u"FCM", 2)));
}

// Selector 0 asks for the default columns, any other value for the full set. The initial sort is
// the same for both.
void CRemindersTable::GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds)
{
    fieldIds.RemoveAll();
    if (selector == 0)
        for (UINT id : kDefaultReminderColumns)
            fieldIds.Add(id);
    else
        for (UINT id : kAllReminderColumns)
            fieldIds.Add(id);
    column.m_nColumn = int(fieldid::kReminderNotified);
    column.m_nDirection = kSortDescending;
}

// Must name the same column and direction as GetDefaultSortingColumn, or the two defaults would
// disagree.
void CRemindersTable::GetDefaultSortingColumns(std::vector<CSortingColumnInfo>& columns)
{
    columns.clear();
    CSortingColumnInfo column;
    column.m_nColumn = int(fieldid::kReminderNotified);
    column.m_nDirection = kSortDescending;
    columns.push_back(column);
}

// Reorders the row pointers in place; the rows themselves stay where they are in memory. Indices
// taken before the sort, the focus index included, may then point to other rows, which is why
// RelayoutKeepFocus goes by pointer.
void CRemindersTable::SortItems()
{
    std::vector<CBaseVisualItem*>& rows = m_items.Slots();
    const std::vector<CSortingColumnInfo>& columns = m_sortingColumns;
    std::stable_sort(rows.begin(), rows.end(), [&columns](const CBaseVisualItem* l, const CBaseVisualItem* r) {
        return CompareReminderRows(columns, *static_cast<const CReminderVisualItem*>(l),
                                   *static_cast<const CReminderVisualItem*>(r)) < 0;
    });
}

void CRemindersTable::RelayoutKeepFocus()
{
    // Remembers the row and not its index, because the layout may move it. Afterwards the pointer
    // is only compared, never followed, so a row that has left the list simply finds no match and
    // the focus is not set here.
    CBaseVisualItem* focused = GetVisualItem(m_nFocusIndex);
    Relayout(TRUE);
    if (focused != nullptr)
        for (int i = 0; i < m_items.GetSize(); ++i)
            if (m_items.GetAt(i) == focused) {
                // The anchor moves with the focus, so that a range selection made next starts from
                // the same row.
                SetFocusIndex(i);
                SetAnchorIndex(i);
                break;
            }
}

// Fills the text from values held in the row. It is emptied first, so a null row gives an empty
// cell and still counts as handled.
BOOL CRemindersTable::GetCellText(const CBaseVisualItem* item, UINT fieldId, CString& text)
{
    text.Empty();
    const auto* row = static_cast<const CReminderVisualItem*>(item);
    if (row == nullptr)
        return TRUE;
    switch (fieldId) {
    // Field 14 gets the title's text, too.
    case 14:
        text = row->GetFieldText(fieldid::kTitle);
        return TRUE;
    case fieldid::kReminderListScheduleDate:
        // Bit 0x4 of the copy flags selects the form without the weekday.
        text = (m_dwCopyFlags & 0x4) != 0 ? FormatDateTime(row->m_rowStart, true)
                                           : FormatDateTimeWithWeekday(row->m_rowStart, true);
        return TRUE;
    case fieldid::kReminderDueIn:
        // The stored text is shown as it is, not worked out from the clock here, so it changes
        // only when the row is updated.
        text = row->m_dueInText;
        return TRUE;
    case fieldid::kReminderNotified:
        text = FormatTime(row->m_notified);
        return TRUE;
    case fieldid::kReminderSnooze:
        text = FormatDuration(row->m_snoozeSpan);
        return TRUE;
    default:
        return CBaseTableReport::GetCellText(item, fieldId, text);
    }
}

// Draws the sound column itself and leaves the other icon columns to the base class. A row that
// isn't playing gets an empty cell.
void CRemindersTable::DrawIconCell(HDC dc, const RECT& cell, const CBaseVisualItem* item, UINT fieldId,
                                   COLORREF background, COLORREF text, int glyphWidth, int glyphHeight)
{
    if (fieldId != fieldid::kReminderActiveSound) {
        CBaseTableReport::DrawIconCell(dc, cell, item, fieldId, background, text, glyphWidth, glyphHeight);
        return;
    }
    const auto* row = static_cast<const CReminderVisualItem*>(item);
    if (row == nullptr || !row->IsSoundPlaying())
        return;
    // Centred, then one pixel to the left: a 16 pixel glyph in a 20 pixel cell starts at offset
    // (20 - 16) / 2 - 1 = 1.
    const int x = cell.left + (cell.right - cell.left - glyphWidth) / 2 - 1;
    // The added 1 rounds an odd remainder up: height 20 with glyph 15 gives 6 / 2 = 3. The lower
    // limit of 0 keeps a glyph taller than the row from starting above its cell.
    const int y = cell.top + std::max(0, (cell.bottom - cell.top - glyphHeight + 1) / 2);
    DrawGlyphBySize(dc, FlatGlyphOfImage(kActiveSoundImage), x, y, glyphWidth, glyphHeight, glyphWidth, text);
}

// Brings the list up to date with one item. A changed row is not edited but removed and built
// anew, so a rebuild also runs the sound choice again, while an unchanged item returns 0 early and
// starts nothing.
DWORD CRemindersTable::AddReminder(CBaseObj& item, const COleDateTime& now)
{
    BOOL selected = FALSE, focused = FALSE;
    BOOL removed = FALSE;
    const int index = FindRowIndex(item.GetUid());
    if (index >= 0) {
        CReminderVisualItem* row = GetRow(index);
        row->m_state &= ~kStaleRow;
        if (item.HasStateFlags(itemstate::kDeleted))
            return RemoveItemRows(item.GetUid()) ? reminderchange::kListChanged : 0;
        // The modification time stored by FillCommonCells tells whether the row is current. Both
        // halves must match.
        const FILETIME modified = item.GetModified();
        if (row->m_itemModified.dwLowDateTime == modified.dwLowDateTime &&
            row->m_itemModified.dwHighDateTime == modified.dwHighDateTime)
            return 0;
        // Read before the removal, which takes the old row and its state away; InsertRow puts both
        // on the new one.
        selected = row->HasState(visualstate::kSelected) ? TRUE : FALSE;
        focused = row->HasState(visualstate::kFocused) ? TRUE : FALSE;
        removed = RemoveItemRows(item.GetUid());
    }
    const int inserted = InsertRow(item, now, selected, focused);
    // If the old row went and no new one was built, for instance because the event is over by now,
    // the result is kListChanged without kAdded.
    DWORD flags = 0;
    if (removed || inserted)
        flags |= reminderchange::kListChanged;
    if (inserted)
        flags |= reminderchange::kAdded;
    return flags;
}

BOOL CRemindersTable::RemoveItemRows(int itemId)
{
    BOOL removed = FALSE;
    // Runs from the end, because a removal shifts the rows behind it; going forward would skip the
    // row after each one removed.
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        if (m_items.GetAt(i)->m_uid == itemId) {
            RemoveVisualItem(i);
            removed = TRUE;
        }
    return removed;
}

// Builds the row completely before the list sees it and returns 1 if it was added. An item that is
// neither event nor task, or whose builder returns 0, leaves the list untouched.
int CRemindersTable::InsertRow(CBaseObj& item, const COleDateTime& now, BOOL selected, BOOL focused)
{
    auto row = std::make_unique<CReminderVisualItem>();
    int built = 0;
    if (item.GetKind() == itemkind::kEvent || item.GetKind() == itemkind::kEventInstance) {
        if (CEventObj* event = item.AsEvent())
            built = BuildEventRow(*row, *event, now);
    } else if (item.GetKind() == itemkind::kTask) {
        if (CTaskObj* task = item.AsTask())
            built = BuildTaskRow(*row, *task, now);
    }
    if (!built)
        return 0;
    CItemObjMan* items = m_sources.items ? m_sources.items() : nullptr;
    // The folder cell is added only if the folder is found, so code reading it must expect it to
    // be missing.
    if (items != nullptr)
        if (const CDbTreeFolderElem* folder = items->GetFolderTreeStorage().FindByUid(item.GetFolderUid()))
            row->AddField(new CTextColumnField(fieldid::kFolder, folder->GetName()));
    bool anySelected = false;
    for (int i = 0; i < m_items.GetSize(); ++i)
        anySelected = anySelected || m_items.GetAt(i)->HasState(visualstate::kSelected);
    if (selected)
        row->m_state |= visualstate::kSelected;
    if (focused)
        row->m_state |= visualstate::kFocused;
    // With nothing selected in the list, the new row takes selection and focus, as when the first
    // reminder arrives in an empty list. A selection already there is left alone.
    if (!selected && !anySelected)
        row->m_state |= visualstate::kSelected | visualstate::kFocused;
    // Ownership leaves the smart pointer here, so a refused row has to be deleted by hand.
    CReminderVisualItem* raw = row.release();
    if (!AddVisualItem(raw)) {
        delete raw;
        return 0;
    }
    // Counts on the new row being the last one. It may move at the next sort, and
    // RelayoutKeepFocus then carries the focus along.
    if ((raw->m_state & visualstate::kFocused) != 0)
        SetFocusIndex(m_items.GetSize() - 1);
    return 1;
}

// Sets what event and task rows have in common. Title and priority are parameters because an
// exception of a recurring event may replace them. The item must have an alarm, since its spans
// are read without a null test.
void CRemindersTable::FillCommonCells(CReminderVisualItem& row, CBaseObj& item, const CString& title, int priority)
{
    CItemObjMan* items = m_sources.items ? m_sources.items() : nullptr;
    const CCategoryMan* categories = items ? &items->GetCategoryMan() : nullptr;
    row.TakeItemIdentity(item, categories);
    // AddReminder compares against this stamp; without it each call would rebuild the row.
    row.m_itemModified = item.GetModified();
    row.AddField(new CTextColumnField(fieldid::kTitle, title));
    row.AddField(new CIntegerColumnField(fieldid::kPriority, priority));
    row.m_categories.Copy(item.GetCategories());
    row.AddField(new CTextColumnField(fieldid::kCategories, CategoryNamesOf(item, categories)));
    const CBaseAlarmImpl* alarm = item.GetAlarm();
    row.m_spans.Copy(alarm->GetReminderSpans());
    row.m_snoozeSpan = alarm->GetSnoozeSpan();
}

// Picks the sound from the item's first category and the default settings, and starts it on the
// row's own player. With no soundEnabled callback, sounds count as off.
void CRemindersTable::PlayRowSound(CReminderVisualItem& row, const CBaseObj& item)
{
    if (!m_sources.soundEnabled || !m_sources.soundEnabled())
        return;
    const CSoundSettings fallback = m_sources.defaultSound ? m_sources.defaultSound() : CSoundSettings();
    CItemObjMan* items = m_sources.items ? m_sources.items() : nullptr;
    const CCategoryObj* category = nullptr;
    // Only the first category is asked; the sounds of further ones are not considered. An item
    // without categories passes null on.
    if (items != nullptr && item.GetCategories().GetSize() > 0)
        category = items->GetCategoryMan().FindCategory(item.GetCategories().GetAt(0));
    const CSoundSettings settings = ChooseReminderSound(category, fallback);
    // Only a repeating sound marks the row as playing. One that sounds once is played below
    // without the mark, and kind 0 plays nothing even when the repeat bit is set.
    if ((settings.m_flags & soundflag::kRepeat) != 0 && settings.GetKind() != 0)
        row.m_soundActive = row.m_soundPlaying = 1;
    if (settings.GetKind() == soundflag::kBeep)
        row.m_player->Play(CString(), SoundPauseMs(settings));
    else if (settings.GetKind() == soundflag::kFile)
        row.m_player->Play(settings.m_file, SoundPauseMs(settings));
}

// Collects the values of the one occurrence the reminder is for, then fills the row. Returns 0,
// with no cell filled and no sound started, if the event is over and its reminder asks not to be
// shown then.
int CRemindersTable::BuildEventRow(CReminderVisualItem& row, CEventObj& event, const COleDateTime& now)
{
    const CBaseAlarmImpl* alarm = event.GetAlarm();
    COleDateTime start = event.GetStart();
    COleDateTimeSpan duration = event.GetDuration();
    CString name = event.GetStoredName();
    CString location = event.GetLocation();
    CString notes = event.GetNotesText();
    int priority = event.GetPriority();
    const bool recurring = event.IsRecurring() != FALSE;
    COleDateTime instance = alarm->GetReminderInstanceDate();
    if (recurring) {
        COleDateTime occurrenceStart, occurrenceEnd;
        // If the occurrence's times can't be found, start and duration of the series stay in use.
        if (event.GetOccurrenceTimes(instance, occurrenceStart, occurrenceEnd)) {
            start = occurrenceStart;
            duration = occurrenceEnd - occurrenceStart;
        }
        if (const CEventInstance* exception = event.FindException(instance)) {
            const DWORD overrides = exception->GetOverrideFlags();
            if (overrides & kOverridesTitle)
                name = exception->GetName();
            if (overrides & kOverridesNotes)
                notes = exception->GetNotesText();
            if (overrides & kOverridesLocation)
                location = exception->GetLocation();
            if (overrides & kOverridesPriority)
                priority = exception->GetPriority();
        }
    }
    // Judged by the occurrence's end: one from 10:00 lasting an hour is still shown at 11:00
    // sharp, but not a minute later. A snoozed reminder is shown regardless. The check has to stay
    // ahead of PlayRowSound, or a row that is never shown could still sound.
    if ((alarm->GetReminderFlags() & reminderflag::kDontShowIfOver) && !alarm->IsSnoozed()) {
        row.m_end = start + duration;
        if (row.m_end < now)
            return 0;
    }
    CString title = name;
    // The location follows the title in the same cell, as in "Planning; Room 2", so sorting by
    // title takes it into account.
    if (!location.IsEmpty())
        title += u"; " + location;
    FillCommonCells(row, event, title, priority);
    row.m_kind = itemkind::kEvent;
    // m_start holds the reminder's instance date for a recurring event and is null otherwise. The
    // start that is shown and sorted by is m_rowStart, which can differ from it.
    if (recurring)
        row.m_start = instance;
    else
        row.m_start.SetStatus(COleDateTime::null);
    row.m_rowStart = start;
    row.m_notes = notes;
    row.m_notified = now;
    // Gets only the current time as an argument, so the row's own times must be set before this
    // call.
    row.UpdateTimeLeft(now);
    row.m_flags = RowFlagsOf(event, notes.IsEmpty());
    PlayRowSound(row, event);
    return 1;
}

// Unlike an event, a task is never turned away here: the row is built even when its due date has
// passed.
int CRemindersTable::BuildTaskRow(CReminderVisualItem& row, CTaskObj& task, const COleDateTime& now)
{
    CString title = task.GetStoredName();
    if (!task.GetLocation().IsEmpty())
        title += u"; " + task.GetLocation();
    FillCommonCells(row, task, title, task.GetPriority());
    row.m_start.SetStatus(COleDateTime::null);
    if (task.HasDueDate()) {
        // Hour in the high word, minutes in the low one: 18:30 is (18 << 16) + 30, and the
        // fallback is 17:00. Any time of day in the due date is dropped, so a task due on the 5th
        // gets a row start of the 5th at 17:00.
        const DWORD workEnd = m_sources.workEnd ? m_sources.workEnd() : (17u << 16);
        row.m_rowStart = GetDatePart(task.GetDueDate()) +
                         COleDateTimeSpan(0, int(workEnd >> 16), int(workEnd & 0xFFFF), 0);
    } else {
        // With no due date, the alarm's reminder time serves as the row's start, so the row can
        // still be sorted by it.
        row.m_rowStart = task.GetAlarm()->GetRealReminderTime();
    }
    row.m_notes = task.GetNotesText();
    row.m_notified = now;
    row.UpdateTimeLeft(now);
    row.m_flags = RowFlagsOf(task, row.m_notes.IsEmpty());
    PlayRowSound(row, task);
    return 1;
}

// Repaints only those rows whose StopSound reports true, so silent rows cause no drawing.
void CRemindersTable::StopAllSounds()
{
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (GetRow(i)->StopSound())
            InvalidateItem(GetRow(i));
}

// Without an item manager nothing is touched; otherwise the missing folders would look deleted and
// the list would be emptied.
bool CRemindersTable::UpdateFolderCells()
{
    CItemObjMan* items = m_sources.items ? m_sources.items() : nullptr;
    if (items == nullptr)
        return false;
    bool removed = false;
    // Runs from the end so that removals don't shift rows still to be visited.
    for (int i = m_items.GetSize() - 1; i >= 0; --i) {
        CBaseVisualItem* row = m_items.GetAt(i);
        const CDbTreeFolderElem* folder = items->GetFolderTreeStorage().FindByUid(row->m_folderUid);
        if (folder == nullptr) {
            RemoveVisualItem(i);
            removed = true;
        } else if (CBaseColumnField* cell = row->FindField(fieldid::kFolder)) {
            // A renamed folder changes the cell but not the result: true stands for removed rows
            // alone.
            cell->SetText(folder->GetName());
        }
    }
    return removed;
}

void CRemindersTable::ScheduleDetailsUpdate()
{
    SendNotify(kSelectionChangedNotice);
}
