// Fuzzes the zone records the program reads from the registry (the "TZI" value of a zone's key, which
// anyone may have written): the first byte chooses whether the value has the record's length or any,
// the next four the moment converted, the rest is the value. A value of the record's length reads and
// writes back byte for byte; with whatever rules it holds (a month 13, a fifth Sunday of nothing, a
// bias of days), converting a moment into the zone and out again ends.
#include "core/dates/SupportTimeZone.h"
#include "fuzz/FuzzInput.h"
#include "platform/dates/TimeZones.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const bool anyLength = (input.TakeByte() & 1) != 0;
    const std::vector<uint8_t> moment = input.TakeBytes(4);
    uint32_t minutes = 0;
    for (uint8_t b : moment)
        minutes = minutes << 8 | b;
    const std::vector<BYTE> tzi = anyLength ? input.TakeRest() : input.TakeBytes(44);
    TIME_ZONE_INFORMATION zone{};
    if (!platform::ParseTziBytes(tzi, zone)) {
        FUZZ_CHECK(tzi.size() != 44);
        return 0;
    }
    FUZZ_CHECK(tzi.size() == 44);
    FUZZ_CHECK(platform::MakeTziBytes(zone) == tzi);
    // Any minute of the years 1900 to 2099.
    const COleDateTime start(1900, 1, 1, 0, 0, 0);
    const COleDateTime at = start + COleDateTimeSpan(0, 0, LONG(minutes % (200u * 366u * 1440u)), 0);
    COleDateTime date = at;
    if (UtcToZoneTime(&zone, &date))
        ZoneTimeToUtc(&zone, &date);
    date = at;
    ZoneTimeToLocalTime(&zone, &date);
    return 0;
}
