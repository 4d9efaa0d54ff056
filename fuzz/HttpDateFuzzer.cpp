// Fuzzes the date readers of the online services. A header date that reads writes back to a text
// that reads as the same date; the compact and timestamp readers end with a result whatever the text.
#include "fuzz/FuzzInput.h"
#include "online/HttpDates.h"
#include "core/dates/CompactDates.h"

#include "core/text/StringConversions.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const std::string text = input.TakeRestAsText();
    COleDateTime date;
    if (ParseHttpDate(text.c_str(), date)) {
        const CStringA written = WideToUtf8(FormatHttpDate(date));
        COleDateTime again;
        FUZZ_CHECK(ParseHttpDate(written.GetString(), again));
        FUZZ_CHECK(again == date);
    }
    const CString wide = Utf8ToWide(text.c_str());
    FILETIME time{};
    ParseUtcTimestampToFileTime(wide, time);
    int wholeDay = 0;
    COleDateTime compact;
    if (ParseCompactDateTime(wide, compact, wholeDay))
        FUZZ_CHECK(compact.GetStatus() == COleDateTime::valid);
    return 0;
}
