/*
 * Configures the base table with a short column list, a longer one that contains it, and an
 * ascending sort on the title field, which appears in both lists.
 */
#include "ui/search/CDeletedItemsTable.h"

#include "items/FieldIds.h"
#include "ui/tables/CBaseTable.h"

namespace {

using namespace fieldid;
constexpr UINT kDeletedColumns[] = {kIcon, kNotesIcon, kTitleName, kCategories};
constexpr UINT kDeletedChoices[] = {kIcon, kLocked, kNotesIcon, kAttachment, kTitleName, kCategories, kNotes, kCreated,
                             kDeleted, kFolder};

} // namespace

CDeletedItemsTable::CDeletedItemsTable()
    : CListReportTable(tabletype::kDeletedItems, kSettingsKind,
                       Columns{kDeletedColumns, kDeletedChoices, fieldid::kTitleName, kSortAscending})
{
}
