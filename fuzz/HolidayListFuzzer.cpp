// Fuzzes the reading of the holiday calendars' list (the JSON the holiday service answers, read as the
// compiled-in list is): categories with their calendars, each an address and a name, and the folder
// name each would get. Whatever the text, the reading ends with 0 or "not JSON", and every calendar
// names a category that was read.
#include "core/log/ResultCodesProgram.h"
#include "fuzz/FuzzInput.h"
#include "platform/base/Containers.h" // the header uses CStringArray without including it
#include "online/CHolidayCalendars.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    FuzzInput input(data, size);
    const std::string json = input.TakeRestAsText();
    CHolidayCalendars calendars;
    const HRESULT read = calendars.ReadHolidayList(json.c_str());
    FUZZ_CHECK(read == S_OK || read == QRVN_E_INVALID_DATA);
    for (const CHolidayCalendars::CHolidayInfo& holiday : calendars.m_holidays) {
        FUZZ_CHECK(holiday.m_category >= 0 && holiday.m_category < calendars.m_categories.GetSize());
        CHolidayCalendars::FolderName(holiday.m_name);
    }
    return 0;
}
