// The calendar of the import benchmark (bench/ICalImportBench): events of a working year in the zones of
// New York, Berlin and Tokyo, every fifth a weekly series of a quarter year with its third occurrence
// deleted, written into one iCalendar document with the zones they use, as the export writes it. The
// benchmark imports 10,000 of them; the test of the stored rows imports the first ones of the same file.
#pragma once

#include "core/dates/CTimeZoneInfoStorage.h"
#include "items/CEventObj.h"

#include <memory>
#include <string>
#include <vector>

namespace importbench {

inline constexpr int kSeriesEvery = 5;  // a fifth are weekly series
inline constexpr int kSeriesWeeks = 13; // of a quarter year

// The first count events of the file; the zones are the computer's zone list (loaded).
std::vector<std::unique_ptr<CEventObj>> MakeEvents(const CTimeZoneInfoStorage& zones, int count);

// The document of the events with the zones they use; false when an event was refused.
bool WriteDocument(const std::vector<std::unique_ptr<CEventObj>>& events, std::string& text);

} // namespace importbench
