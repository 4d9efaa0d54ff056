// The report tables' sorting: the compare rules of every field kind, the sorting columns a table keeps
// (only fields the program or the custom fields know), and sorting by a header click.
#include "ui/tables/CBaseTableReport.h"

#include "items/CCustomColumnMan.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/window/Cursors.h"
#include "platform/window/KeyboardInput.h"
#include "ui/tables/ColumnHeaderItems.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <string>

namespace {

// Orders the rows of a report table by one or more columns. SortItems builds a SortKeys, which
// finds each column's field kind and takes a key from every row, then sorts row positions with
// SortKeys::Compare and puts the rows in that order in one step. CompareReportRows runs the same
// code on two rows, so both follow one set of rules. Header clicks and ApplySortOrder end in
// SetSortingColumns, which filters the columns, stores them in m_sortingColumns and, when asked,
// lays the table out again. SortItems reads that member, so it must be set before a sort.
enum class FieldKind { Number, Date, Span, DayOfYear, Text, Other };

// The listed ids are tried first, then the ranges, then the lookups, and the first match decides.
// Other means that no rule is known here: such a field compares as equal unless the custom columns
// know its id, and then it compares as text.
FieldKind KindOfField(UINT id)
{
    switch (id) {
    case 6: case 259: case 1028: case 1029: case 0xF0000022:
        return FieldKind::Number;
    case 10: case 17: case 256: case 257: case 768: case 1025: case 1026: case 1027: case 1280: case 1536:
    case 1537: case 1538: case 0xF0000020: case 0xF0000021:
        return FieldKind::Date;
    case 258: case 1539:
        return FieldKind::Span;
    case 260:
        return FieldKind::DayOfYear;
    case 9: case 13: case 15: case 16: case 18: case 19: case 1281:
        return FieldKind::Text;
    default:
        break;
    }
    if (id >= 512 && id <= 520)
        return FieldKind::Text;
    if ((id >= 0xF0000000 && id <= 0xF0000004) || (id >= 0xF0000007 && id <= 0xF000000B) ||
        (id >= 0xF000000E && id <= 0xF0000012) || (id >= 0xF0000015 && id <= 0xF000001F))
        return FieldKind::Text;
    // The whole addresses are no text to sort by.
    if (id == 0x0CB7742E || id == 0x88F5C627 || id == 0x91FF7B5E)
        return FieldKind::Other;
    if (IsPredefinedHashedFieldId(id) || IsReservedFieldId(id))
        return FieldKind::Text;
    return FieldKind::Other;
}

int Sign(double value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// A row without the flag comes before one with it in ascending order: 0 - 1 gives -1.
int FlagDifference(const CBaseVisualItem& l, const CBaseVisualItem& r, DWORD flag)
{
    return int(l.HasFlags(flag)) - int(r.HasFlags(flag));
}

int CompareDates(const COleDateTime& l, const COleDateTime& r)
{
    // An unset or invalid date comes before a valid one, and two such dates are equal. The status
    // is checked first because the number inside an invalid date says nothing about its place.
    const bool lSet = l.GetStatus() == COleDateTime::valid, rSet = r.GetStatus() == COleDateTime::valid;
    if (!lSet || !rSet)
        return int(lSet) - int(rSet);
    return Sign(double(l) - double(r));
}

// The result counts 100-nanosecond ticks, not days. The caller uses just the sign of a difference,
// so the unit doesn't matter.
double FileTimeDays(const FILETIME& time)
{
    return double((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

int CompareFieldValues(UINT id, const CBaseVisualItem& l, const CBaseVisualItem& r)
{
    const FieldKind kind = KindOfField(id);
    if (kind == FieldKind::Other) {
        const CCustomColumnMan* custom = GetFieldNameCustomColumns();
        if (!custom || !custom->IsBuiltInFieldId(id))
            return 0;
    }
    const CBaseColumnField* lf = l.FindField(id);
    const CBaseColumnField* rf = r.FindField(id);
    // A row without the field comes before a row that has it, and two rows without it are equal.
    // Past this point both pointers can be used.
    if (!lf || !rf)
        return int(lf != nullptr) - int(rf != nullptr);
    switch (kind) {
    case FieldKind::Number:
        return lf->GetInteger() - rf->GetInteger();
    case FieldKind::Date:
        return CompareDates(lf->GetDateTime(), rf->GetDateTime());
    case FieldKind::Span:
        return Sign(double(lf->GetDateTimeSpan()) - double(rf->GetDateTimeSpan()));
    // Two valid dates compare by month and day without the year, so 3 May 1990 comes before 4 June
    // 1975. If either date is invalid, CompareDates settles it and puts the invalid one first.
    case FieldKind::DayOfYear: {
        const COleDateTime a = lf->GetDateTime(), b = rf->GetDateTime();
        if (a.GetStatus() != COleDateTime::valid || b.GetStatus() != COleDateTime::valid)
            return CompareDates(a, b);
        return CompareDatesByMonthDay(a, b);
    }
    default:
        return lf->GetText().CompareNoCase(rf->GetText());
    }
}

int CompareByField(UINT id, const CBaseVisualItem& l, const CBaseVisualItem& r)
{
    switch (id) {
    case fieldid::kIcon:
        return l.m_kind - r.m_kind;
    case fieldid::kRecurring:
        return FlagDifference(l, r, rowflag::kRecurring);
    // Rows without a reminder come first, then rows with a plain reminder, then snoozed ones. Both
    // bits are tested together, so the snoozed bit counts just on a row that has a reminder. The
    // reminder time is the last step, for rows still level.
    case fieldid::kReminder: {
        int b = FlagDifference(l, r, rowflag::kReminder);
        if (b == 0 && l.HasFlags(rowflag::kReminder)) {
            const DWORD snoozed = rowflag::kReminder | rowflag::kReminderSnoozed;
            b = int((l.m_flags & snoozed) == snoozed) - int((r.m_flags & snoozed) == snoozed);
            if (b == 0 && l.FindField(fieldid::kReminderTime))
                b = CompareFieldValues(fieldid::kReminderTime, l, r);
        }
        return b;
    }
    case fieldid::kNotesIcon:
        return FlagDifference(l, r, rowflag::kHasNotes);
    case fieldid::kLocked:
        return FlagDifference(l, r, rowflag::kLocked);
    case fieldid::kModified:
    case fieldid::kDeleted:
        return Sign(FileTimeDays(l.m_modified) - FileTimeDays(r.m_modified));
    case fieldid::kTitleName:
        return l.GetDisplayText().CompareNoCase(r.GetDisplayText());
    case fieldid::kComplete:
        return FlagDifference(l, r, rowflag::kTaskCompleted);
    default:
        return CompareFieldValues(id, l, r);
    }
}

bool IsSortableField(UINT id)
{
    if (IsPredefinedFieldId(id))
        return true;
    // The custom columns may not be there at all; then just the program's own fields can be sorted
    // by.
    const CCustomColumnMan* custom = GetFieldNameCustomColumns();
    return custom && custom->IsBuiltInFieldId(id);
}

// The values a sort compares, taken from each row once before the sort: each sorting column's cell
// and its number or date, and its text case-folded (comparing folded texts unit by unit orders them as
// the case-insensitive comparison of the texts does), so the many comparisons of a sort read no cell
// through a lookup and fold no text again.
class SortKeys {
public:
    // m_columns and m_rows are references, so both vectors must outlive this object and stay
    // unchanged while it compares. The keys lie row by row in one flat vector: with 2 columns, the
    // key of row 3, column 1 is at 3 * 2 + 1 = 7. CompareColumn uses the same formula.
    SortKeys(const std::vector<CSortingColumnInfo>& columns, const std::vector<CBaseVisualItem*>& rows)
        : m_columns(columns), m_rows(rows), m_keys(rows.size() * columns.size())
    {
        const CCustomColumnMan* custom = GetFieldNameCustomColumns();
        for (const CSortingColumnInfo& column : columns) {
            const UINT id = UINT(column.m_nColumn);
            FieldKind kind = KindOfField(id);
            // A field known to the custom columns compares as text, as it does in
            // CompareFieldValues. Left as Other, it would make CompareColumn return 0 for every
            // pair of rows.
            if (kind == FieldKind::Other && custom && custom->IsBuiltInFieldId(id))
                kind = FieldKind::Text;
            m_kinds.push_back(kind);
        }
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < columns.size(); ++c)
                Take(*rows[r], UINT(columns[c].m_nColumn), m_kinds[c], m_keys[r * columns.size() + c]);
    }

    // Negative when row l comes first; never 0 for rows of two items.
    int Compare(size_t l, size_t r) const
    {
        // The first column that tells the rows apart decides; later ones matter just for ties.
        // Descending order turns the sign of the whole result, so rows without a value come last
        // there.
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const int b = CompareColumn(c, l, r);
            if (b != 0)
                return m_columns[c].m_nDirection == kSortDescending ? -b : b;
        }
        const int lUid = m_rows[l]->m_uid, rUid = m_rows[r]->m_uid;
        const int byId = lUid < rUid ? -1 : lUid > rUid ? 1 : 0;
        // std::sort promises no order between equal elements, so the uids settle ties. They follow
        // the first column's direction: with equal cells, uids 5 and 9 show as 5, 9 when it is
        // ascending and as 9, 5 when it is descending.
        const int firstDirection = m_columns.empty() ? kSortAscending : m_columns.front().m_nDirection;
        return firstDirection == kSortDescending ? -byId : byId;
    }

private:
    struct Key {
        const CBaseColumnField* field = nullptr;
        double value = 0;   // number, date or span; for a date, set says whether it is valid
        bool set = false;
        std::u16string folded;
    };

    static std::u16string Fold(const CString& text)
    {
        // Full case folding can turn one UTF-16 unit into as many as three, so the buffer holds
        // three per unit and one for the terminator: 10 units get 31. If folding fails the key is
        // empty, and the row sorts among the empty texts.
        std::u16string folded(size_t(text.GetLength()) * 3 + 1, u'\0');
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_strFoldCase(folded.data(), int32_t(folded.size()), text.GetString(),
                                             text.GetLength(), U_FOLD_CASE_DEFAULT, &status);
        folded.resize(U_SUCCESS(status) ? size_t(length) : 0);
        return folded;
    }

    // CompareByField compares these fields from the row itself, so Take stores no key for them. An
    // id added here needs a case there, and one dropped from here needs a key from Take.
    static bool ComparesItself(UINT id)
    {
        switch (id) {
        case fieldid::kIcon: case fieldid::kRecurring: case fieldid::kReminder: case fieldid::kNotesIcon:
        case fieldid::kLocked: case fieldid::kModified: case fieldid::kDeleted: case fieldid::kComplete:
            return true;
        default:
            return false;
        }
    }

    static void Take(const CBaseVisualItem& row, UINT id, FieldKind kind, Key& key)
    {
        // The title comes from the display text and leaves field null. CompareColumn therefore
        // handles it ahead of its null test, which would otherwise count any two titles as equal.
        if (id == fieldid::kTitleName) {
            key.folded = Fold(row.GetDisplayText());
            return;
        }
        if (ComparesItself(id))
            return;
        key.field = row.FindField(id);
        if (!key.field)
            return;
        switch (kind) {
        case FieldKind::Number:
            key.value = key.field->GetInteger();
            break;
        case FieldKind::Date: {
            const COleDateTime date = key.field->GetDateTime();
            // For an invalid date set stays false, and CompareColumn then leaves value unread.
            key.set = date.GetStatus() == COleDateTime::valid;
            key.value = double(date);
            break;
        }
        case FieldKind::Span:
            key.value = double(key.field->GetDateTimeSpan());
            break;
        case FieldKind::Text:
            key.folded = Fold(key.field->GetText());
            break;
        // A day-of-year column keeps just the field pointer; CompareColumn reads its dates again
        // through CompareFieldValues.
        default:
            break;
        }
    }

    int CompareColumn(size_t c, size_t l, size_t r) const
    {
        const UINT id = UINT(m_columns[c].m_nColumn);
        if (ComparesItself(id))
            return CompareByField(id, *m_rows[l], *m_rows[r]);
        const Key& a = m_keys[l * m_columns.size() + c];
        const Key& b = m_keys[r * m_columns.size() + c];
        if (id == fieldid::kTitleName)
            return a.folded.compare(b.folded) < 0 ? -1 : a.folded == b.folded ? 0 : 1;
        // A column without a rule ties every pair, so the next column or the uid decides.
        if (m_kinds[c] == FieldKind::Other)
            return 0;
        if (!a.field || !b.field)
            return int(a.field != nullptr) - int(b.field != nullptr);
        switch (m_kinds[c]) {
        case FieldKind::Number:
            return int(a.value) - int(b.value);
        case FieldKind::Date:
            if (!a.set || !b.set)
                return int(a.set) - int(b.set);
            return Sign(a.value - b.value);
        case FieldKind::Span:
            return Sign(a.value - b.value);
        case FieldKind::DayOfYear:
            return CompareFieldValues(id, *m_rows[l], *m_rows[r]);
        default: {
            const int order = a.folded.compare(b.folded);
            return order < 0 ? -1 : order > 0 ? 1 : 0;
        }
        }
    }

    const std::vector<CSortingColumnInfo>& m_columns;
    const std::vector<CBaseVisualItem*>& m_rows;
    std::vector<FieldKind> m_kinds;
    std::vector<Key> m_keys;
};

} // namespace

int CompareReportRows(const std::vector<CSortingColumnInfo>& columns, const CBaseVisualItem& left,
                      const CBaseVisualItem& right)
{
    // The casts are there because SortKeys takes a vector of non-const pointers; it reads the rows
    // and changes nothing in them. The uid tie-break applies here too, so equal cells alone don't
    // give 0.
    const std::vector<CBaseVisualItem*> rows{const_cast<CBaseVisualItem*>(&left), const_cast<CBaseVisualItem*>(&right)};
    return SortKeys(columns, rows).Compare(0, 1);
}

void CBaseTableReport::SortItems()
{
    std::vector<CBaseVisualItem*>& rows = m_items.Slots();
    if (rows.size() < 2)
        return;
    // The keys belong to the rows' present positions, so positions are sorted and the rows stay
    // put until the end. Moving them during the sort would pair a row with another row's keys.
    const SortKeys keys(m_sortingColumns, rows);
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&keys](size_t l, size_t r) { return keys.Compare(l, r) < 0; });
    // An order of {2, 0, 1} puts old row 2 first, then 0, then 1. After the swap below, keys no
    // longer matches the rows and can't be used again.
    std::vector<CBaseVisualItem*> sorted(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = rows[order[i]];
    rows.swap(sorted);
}

// Field 0 stands for no default column; GetDefaultSortingColumns then leaves its list as it was.
void CBaseTableReport::GetDefaultSortingColumn(int, CSortingColumnInfo& column, CUIntArray& fieldIds)
{
    column.m_nColumn = 0;
    column.m_nDirection = kSortAscending;
    fieldIds.RemoveAll();
}

void CBaseTableReport::GetDefaultSortingColumns(std::vector<CSortingColumnInfo>& columns)
{
    CSortingColumnInfo column;
    CUIntArray ids;
    GetDefaultSortingColumn(0, column, ids);
    if (column.m_nColumn != 0)
        columns.assign(1, column);
}

void CBaseTableReport::GetSortFieldIds(CUIntArray& ids)
{
    CSortingColumnInfo column;
    GetDefaultSortingColumn(1, column, ids);
}

void CBaseTableReport::SetSortingColumns(const std::vector<CSortingColumnInfo>& columns, BOOL save, BOOL resort)
{
    // Fields that can't be sorted by are dropped before anything is stored, shown or saved. If
    // none is left, Compare orders the rows by uid alone, ascending.
    std::vector<CSortingColumnInfo> kept;
    for (const CSortingColumnInfo& column : columns)
        if (IsSortableField(UINT(column.m_nColumn)))
            SetSortingColumn(kept, column.m_nColumn, column.m_nDirection);
    m_sortingColumns = kept;
    // The header window may not exist yet. The columns are kept all the same, just without marks.
    if (m_header.m_hWnd)
        m_header.SetSortMarks(m_sortingColumns);
    if (save)
        WriteStoredSortingColumns(SectionName(), m_sortingColumns);
    if (!resort || m_items.GetSize() < 2)
        return;
    // Relayout may rebuild or move the rows, so neither the indexes nor the row pointers can be
    // relied on across it. The clones let the focus and the anchor be found again afterwards.
    std::unique_ptr<CBaseVisualItem> focus, anchor;
    if (const CBaseVisualItem* item = GetVisualItem(m_nFocusIndex))
        focus.reset(item->Clone());
    if (const CBaseVisualItem* item = GetVisualItem(m_nAnchorIndex))
        anchor.reset(item->Clone());
    Relayout(TRUE);
    // A negative lookup result becomes 0, so the focus and the anchor fall back to the first row.
    m_nFocusIndex = std::max(0, FindVisualItemIndex(focus.get()));
    m_nAnchorIndex = std::max(0, FindVisualItemIndex(anchor.get()));
    EnsureVisible(GetVisualItem(m_nFocusIndex), 0);
    InvalidateAll();
}

void CBaseTableReport::SortByColumn(int headerIndex, int direction)
{
    SortByColumn(headerIndex, direction, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
}

void CBaseTableReport::SortByColumn(int headerIndex, int direction, bool shift)
{
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    CHeaderCtrlEx::ColumnSortInfo info = m_header.GetColumnSortInfo(headerIndex);
    // Without a direction from the header, the table's own sorting columns are searched for the
    // field.
    if (info.direction == -1) {
        for (const CSortingColumnInfo& column : m_sortingColumns)
            if (UINT(column.m_nColumn) == info.fieldId)
                info.direction = column.m_nDirection;
    }
    // A direction of -1 toggles: an ascending column becomes descending, and a descending or
    // unsorted one ascending. 1 asks for descending and any other value for ascending.
    int newDirection = kSortAscending;
    if (direction == -1)
        newDirection = info.direction == kSortAscending ? kSortDescending : kSortAscending;
    else if (direction == 1)
        newDirection = kSortDescending;
    std::vector<CSortingColumnInfo> columns;
    // With Shift the clicked column joins the present sorting columns; without it, it replaces
    // them all.
    if (shift) {
        columns = m_sortingColumns;
        SetSortingColumn(columns, int(info.fieldId), newDirection);
    } else {
        CSortingColumnInfo column;
        column.m_nColumn = int(info.fieldId);
        column.m_nDirection = newDirection;
        columns.push_back(column);
    }
    SetSortingColumns(columns, TRUE, TRUE);
    SetCursor(old);
}

void CBaseTableReport::ApplySortOrder(const std::vector<CSortingColumnInfo>& keys, const std::vector<UINT>& fieldsToShow)
{
    // The wanted columns are added behind the present ones before the sort is set, so the header
    // can already hold them when SetSortMarks runs. A field for which no header item can be built
    // is left out.
    if (!fieldsToShow.empty()) {
        CDisplayingColumnInfoArray layout;
        GetColumnLayout(layout);
        for (UINT id : fieldsToShow) {
            HDITEMW item{};
            if (BuildColumnHeaderItem(id, item))
                layout.push_back({id, item.cxy});
        }
        SetColumnLayout(layout);
    }
    SetSortingColumns(keys, TRUE, TRUE);
}
