/*
 * Configures the base table for events with a default column list, a longer list and an ascending
 * sort on the start field.
 */
#include "ui/search/CEventTable.h"

#include "items/FieldIds.h"
#include "ui/tables/CBaseTable.h"

namespace {

using namespace fieldid;
// Each field here also appears in kEventChoices, though in another order: kReminder is third here
// and fourth there. The sort field kStart is in both.
constexpr UINT kEventColumns[] = {kIcon,  kPriority, kReminder, kRecurring,    kLocked,    kNotesIcon,
                           kAttachment, kTitle, kLocation, kStart, kReminderTime, kCategories};
constexpr UINT kEventChoices[] = {kIcon,  kPriority, kAttachment, kReminder, kNotesIcon, kLocked,    kRecurring,
                             kAvailability, kTitle, kLocation, kStart, kEnd,  kDuration, kCategories,
                             kNotes, kReminderTime, kStartDay, kCreated, kModified, kFolder};

} // namespace

CEventTable::CEventTable()
    : CListReportTable(tabletype::kEvents, kSettingsKind, Columns{kEventColumns, kEventChoices, fieldid::kStart, kSortAscending})
{
}
