/*
 * Turns a view's filter into the values that a search procedure binds. ReadReportSearch resets the
 * result, copies the filter's fields, rejects a filter without a criterion, expands the mask and,
 * except for deleted items, derives the date range. A null filter returns true with empty values,
 * while a filter that asks for nothing returns false, so callers must keep the two apart. After
 * false the values may be partly filled.
 */
#include "procs/DbReportSearch.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/ResultCodesProgram.h"
#include "db/LogDbStatus.h"
#include "items/CSearchItemsParams.h"
#include "items/ItemDates.h"

namespace {

constexpr int kTextFields = 0x400;
constexpr int kTextFieldsAndNotes = 0x800;

struct ShorthandBits {
    int textFields;
    int textFieldsAndNotes;
};

ShorthandBits BitsOf(SearchMaskKind kind)
{
    switch (kind) {
    case SearchMaskKind::Notes: return {0x1, 0x5};
    case SearchMaskKind::Contacts: return {0x3F0, 0x3F4};
    case SearchMaskKind::DeletedItems: return {0x3F3, 0x3F7};
    case SearchMaskKind::EventsTasks: break;
    }
    // Events and tasks leave the switch to reach this return, which also serves a kind that no
    // case names.
    return {0x3, 0x7};
}

bool HasCriterion(const DbReportSearch& values, SearchMaskKind kind)
{
    // A text without fields to look in, or fields without a text, cannot match anything, so both
    // are needed. The mask is tested before its expansion, which is enough because a shorthand bit
    // is itself non-zero.
    const bool text = values.mask != 0 && !values.text.IsEmpty();
    if (kind == SearchMaskKind::DeletedItems)
        return text;
    return text || !values.categories.IsEmpty() || values.condition != 0;
}

// The range of the condition; false for a first day after the second.
bool MakeRange(const CSearchItemsParams& filter, DbReportSearch& values)
{
    const COleDateTimeSpan day(1, 0, 0, 0);
    const COleDateTime first = GetDatePart(filter.m_rangeStart);
    const COleDateTime second = GetDatePart(filter.m_rangeEnd);
    bool openStart = false;
    bool openEnd = false;
    switch (values.condition) {
    // Without a condition the four zero dates set by ReadReportSearch stay in place.
    case 0:
        return true;
    case 1:
        values.startLocal = first;
        // The end is the midnight after the day: the 5th gives the 5th 00:00 to the 6th 00:00.
        values.endLocal = first + day;
        break;
    case 2:
        values.startLocal = first;
        values.endLocal = itemdates::RangeEnd();
        openEnd = true;
        break;
    case 3:
        values.startLocal = itemdates::RangeStart();
        values.endLocal = first + day;
        openStart = true;
        break;
    case 4:
        // GetDatePart has cut off the times of day, so a later hour on the same day does not count
        // as a reversed range.
        if (first > second && !(first == second))
            return false;
        values.startLocal = first;
        // From the 3rd to the 7th the end is the 7th at 00:00, so the 6th is the last day covered.
        // From the 3rd to the 3rd the end moves to the 4th, as the range would otherwise be empty.
        values.endLocal = first == second ? second + day : second;
        break;
    default: {
        CString text;
        text.Format(u"Unknown date condition %d in a search", values.condition);
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, text);
    }
    }
    // The open ends stand for "no bound" and are kept as they are in both pairs.
    values.startUtc = openStart ? values.startLocal : LocalToUtcDateTime(values.startLocal);
    values.endUtc = openEnd ? values.endLocal : LocalToUtcDateTime(values.endLocal);
    return true;
}

} // namespace

int ExpandSearchMask(int mask, SearchMaskKind kind)
{
    const ShorthandBits bits = BitsOf(kind);
    // No replacement contains 0x400 or 0x800, so the second step cannot react to bits from the
    // first. For contacts, 0xC00 becomes 0xBF0 and then 0x3F4.
    if ((mask & kTextFields) != 0)
        mask = (mask & ~kTextFields) | bits.textFields;
    if ((mask & kTextFieldsAndNotes) != 0)
        mask = (mask & ~kTextFieldsAndNotes) | bits.textFieldsAndNotes;
    return mask;
}

bool ReadReportSearch(const CSearchItemsParams* filter, SearchMaskKind kind, DbReportSearch& values)
{
    values = DbReportSearch();
    const COleDateTime zero(0.0);
    values.startLocal = values.endLocal = values.startUtc = values.endUtc = zero;
    if (filter == nullptr)
        return true;
    values.mask = filter->m_fieldMask;
    values.text = filter->m_searchText;
    values.categories = filter->m_categoryIdText;
    if (kind != SearchMaskKind::DeletedItems) {
        values.dateField = filter->m_dateField;
        values.condition = filter->m_dateCondition;
    }
    if (!HasCriterion(values, kind))
        return false;
    values.mask = ExpandSearchMask(values.mask, kind);
    if (kind == SearchMaskKind::DeletedItems)
        return true;
    return MakeRange(*filter, values);
}
