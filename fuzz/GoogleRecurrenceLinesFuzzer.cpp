// Fuzzes the "recurrence" lines of Google Calendar events (RRULE, EXDATE, RDATE): the input is split
// into lines that become the array of a timed or all-day event (the first byte chooses). Any lines
// give one of the reader's codes; an event read whole keeps a valid start.
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "fuzz/FuzzInput.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/text/CParserJSON.h"
#include "core/text/CWriterJSON.h"
#include "items/CEventObj.h"
#include "online/CGoogleAccountInfo.h"
#include "sync/CSyncObj.h"
#include "sync/CSyncStorageGoogleEvents.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace {

CTimeZoneInfoStorage& Zones()
{
    static CTimeZoneInfoStorage zones;
    if (!zones.IsLoaded())
        zones.Load();
    return zones;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const bool allDay = input.TakeByte() & 1;
    const std::string text = input.TakeRestAsText();
    CWriterJSON writer;
    writer.StartObject();
    writer.Name("id");
    writer.String("fuzz");
    writer.Name("updated");
    writer.String("2024-03-01T08:00:00.000Z");
    writer.Name("organizer");
    writer.StartObject();
    writer.EndObject();
    writer.Name("start");
    writer.StartObject();
    writer.Name(allDay ? "date" : "dateTime");
    writer.String(allDay ? "2024-03-05" : "2024-03-05T10:00:00Z");
    writer.EndObject();
    writer.Name("end");
    writer.StartObject();
    writer.Name(allDay ? "date" : "dateTime");
    writer.String(allDay ? "2024-03-06" : "2024-03-05T11:00:00Z");
    writer.EndObject();
    writer.Name("recurrence");
    writer.StartArray();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        writer.String(line.c_str(), unsigned(line.size()));
    writer.EndArray();
    writer.EndObject();
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(writer.GetResultString(), &root))
        return 0;
    CSyncStorageGoogleEvents storage(CGoogleAccountInfo(), nullptr, &Zones());
    storage.accessRole = u"owner";
    auto* event = new CEventObj;
    CSyncObj record(3, 0, CString(), event);
    const HRESULT hr = storage.ReadEvent(record, root);
    FUZZ_CHECK(hr == 0 || hr == QRVN_E_REPLY_VALUE_MISSING || hr == QRVN_E_ITEMS_REFUSED ||
               hr == QRVN_E_ICAL_NOT_FORMATTED);
    if (hr == 0)
        FUZZ_CHECK(event->GetStart().GetStatus() == COleDateTime::valid);
    return 0;
}
