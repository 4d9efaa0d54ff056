// EngineTimestamp: the engine's timestamps as the function library reads them: decoded by the client
// library into calendar fields (fractions of a second dropped) and made into a date value. The value
// is invalid when the fields do not make a date the date type holds, or do not come back unchanged.
#pragma once

#include "platform/dates/COleDateTime.h"

#include <ibase.h>

// A null pointer gives an invalid date.
COleDateTime DecodeEngineTimestamp(const ISC_TIMESTAMP* timestamp);
