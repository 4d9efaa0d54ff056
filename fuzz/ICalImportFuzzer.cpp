// Fuzzes the iCalendar import as a file reaches it: libical parses the bytes line by line, then the
// readers turn every calendar's zones, events and tasks into items, which a counting store takes in
// place of the database. Whatever the bytes, the run ends with one of the run's codes, and every item
// handed to the store is an event or a task that keeps what the readers promise of it.
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "exchange/CICalContext.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/ICalCalendarReader.h"
#include "exchange/IImportItemStore.h"
#include "exchange/LibicalSupport.h"
#include "fuzz/FuzzInput.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

class CountingStore : public IImportItemStore {
public:
    HRESULT WriteCategory(CCategoryObj&) override { return S_OK; }
    void SaveImportedItem(CBaseObj& item, const COleDateTime&, int isException, DWORD) override
    {
        FUZZ_CHECK(isException >= 0 && isException <= 2);
        if (const CEventObj* event = item.AsEvent()) {
            FUZZ_CHECK(double(event->GetDuration()) >= 0);
            FUZZ_CHECK(!event->IsRecurring() || event->GetInterval() > 0);
            ++events;
        } else {
            FUZZ_CHECK(item.AsTask() != nullptr);
            ++tasks;
        }
    }
    int events = 0;
    int tasks = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    std::string text = input.TakeRestAsText();
    FILE* stream = fmemopen(text.data(), text.size(), "r");
    if (!stream)
        return 0;
    CICalContext icalContext;
    FUZZ_CHECK(IsICalLibraryLoaded());
    CountingStore store;
    CImportInfoICAL context;
    context.m_store = &store;
    icalparser* parser = icalparser_new();
    icalparser_set_gen_data(parser, stream);
    const HRESULT hr = ImportICalFromParser(context, icalContext, parser);
    icalparser_free(parser);
    std::fclose(stream);
    FUZZ_CHECK(hr == S_OK || hr == QRVN_E_ITEMS_REFUSED || hr == QRVN_E_ICAL_NOT_FORMATTED || hr == QRVN_E_ICAL_NOT_SUPPORTED);
    return 0;
}
