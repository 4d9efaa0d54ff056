// Fuzzes the reading of Google Calendar event resources: the first byte picks the calendar's access
// role and whether the record holds an event, the rest is the resource. Any resource gives one of the
// reader's codes, and what it reads into the record stays within what the resource held.
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "fuzz/FuzzInput.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/text/CParserJSON.h"
#include "items/CEventObj.h"
#include "online/CGoogleAccountInfo.h"
#include "sync/CSyncObj.h"
#include "sync/CSyncStorageGoogleEvents.h"

#include <cstdint>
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
    const uint8_t mode = input.TakeByte();
    const std::string body = input.TakeRestAsText();
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(body.c_str(), &root))
        return 0;
    CSyncStorageGoogleEvents storage(CGoogleAccountInfo(), nullptr, &Zones());
    storage.accessRole = (mode & 1) ? u"freeBusyReader" : u"owner";
    storage.accessCode = (mode & 1) ? 4 : 1;
    storage.remindersRead = (mode & 2) ? 0x111 : 0x1;
    CSyncObj record(3, 0, CString(), (mode & 4) ? nullptr : new CEventObj);
    HRESULT hr = (mode & 8) ? storage.ReadEventInstance(&record, root, nullptr) : storage.ReadEvent(record, root);
    FUZZ_CHECK(hr == 0 || hr == QRVN_E_REPLY_VALUE_MISSING || hr == QRVN_E_ITEMS_REFUSED ||
               hr == QRVN_E_ICAL_NOT_FORMATTED);
    FUZZ_CHECK(size_t(record.id.GetLength()) <= body.size());
    return 0;
}
