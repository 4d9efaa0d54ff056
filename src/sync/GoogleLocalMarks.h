// GoogleLocalMarks: the time marks of the contact and task storages. A mark is a local file time taken
// from the "Date" header of Google's answers (whole seconds); its age decides between an incremental
// and a full load.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/Clock.h"

// The header "Sun, 06 Nov 1994 08:49:37 GMT" as a local file time; false (local unchanged) otherwise.
bool ReadLocalServerTime(const CStringA& dateText, FILETIME& local);
// Whole days from the local mark to the local time now, half a second moved away from zero first.
long LocalMarkAgeDays(const FILETIME& localMark);
// The age after which the mark no longer serves an incremental load.
constexpr long kMaxLocalMarkAgeDays = 20;
