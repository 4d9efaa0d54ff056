// ProcessSlots: every process-wide slot the program fills while it starts (ProcessSlots.inc), so that
// a test knows what a run of the program's start-up leaves behind and can empty it all. The slots
// the shared libraries keep are one copy per process (the program and the libraries it loads share
// them); the visual manager's default class and the published core options are not slots of this
// kind (their holders replace them whole).
#pragma once

#include "app/LibraryExport.h"

#include <cstddef>

namespace processslots {

// The slots' names, in the table's order.
QRVN_APP_EXPORT const char* const* Names(size_t& count);
// Empties every slot: each library's own behaviour again.
QRVN_APP_EXPORT void ResetProcessSlots();

} // namespace processslots
