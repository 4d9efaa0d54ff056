// The rows of a new event as the saves write them, in the caller's transaction, for the tests and benchmarks
// that fill databases with events: the event's row, then, under the item's lock, its stored occurrences (a
// deleted one as its mark). The event gets its new uid. Failures are thrown as CDbStatus*.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "items/CEventObj.h"

namespace dbtest {

void WriteNewEventRows(CDbDataBase& db, CDbTransaction& tr, CEventObj& event);

} // namespace dbtest
