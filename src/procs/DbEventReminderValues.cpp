/*
 * Collects an event's stored reminder rows into a local array and hands it over only after the
 * last fetch, so a query that throws leaves the event's previous spans in place.
 */
#include "procs/DbEventReminderValues.h"

#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "items/CEventObj.h"
#include "procs/DomainWidths.h"

namespace {

constexpr const char16_t* kEventSpansUser = u"DBA";
constexpr double kLargestEventSpanDays = 3615897.0;

} // namespace

void DbExec_EVENT_REMINDER_VALUES(CDbDataBase* db, CDbTransaction* tr, CEventObj& event)
{
    CSQLDataSetter conditions;
    conditions.AddLong(COLID_UID, event.GetUid());
    conditions.AddString(COLID_SZ_USER, kSysName31, CString(kEventSpansUser));
    CSQLDataGetter row;
    row.AddDoubleColumn(COLID_REMINDER_SPAN);
    CDbRowSet rows(db, tr);
    rows.Open(BuildTableSelectText(row, "EVENT_REMINDER_VALUES", &conditions, "REMINDER_SPAN ASC"), &conditions, row,
              QDB_SITE);
    CReminderSpanArray spans;
    while (rows.Next(QDB_SITE)) {
        const double days = row.GetDouble(COLID_REMINDER_SPAN);
        COleDateTimeSpan span(days);
        // The limit itself passes in both signs, and marked spans are added as well, so the array
        // holds one span per row.
        if (days < -kLargestEventSpanDays || days > kLargestEventSpanDays)
            span.SetStatus(COleDateTimeSpan::invalid);
        spans.Add(span);
    }
    rows.Drop(QDB_SITE);
    event.SetReminderSpans(spans);
}
