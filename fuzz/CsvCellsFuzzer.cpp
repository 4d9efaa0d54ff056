// Fuzzes the conversion of a CSV import's cells into dates and times (beyond the field reader, which
// CsvReaderFuzzer covers): the first byte chooses the date order and whether the cell is read as a
// date or a time, the rest is the cell as the field reader hands it over. A cell read as a date is a
// valid date at midnight within the years the program holds; one read as a time is a valid time of
// day on day 0; anything else is one of the two refusals.
#include "exchange/ImportFields.h"
#include "fuzz/FuzzInput.h"

#include "core/text/StringConversions.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    FuzzInput input(data, size);
    const uint8_t choice = input.TakeByte();
    const std::string text = input.TakeRestAsText();
    const CString cell = Utf8ToWide(text.c_str());
    const COleDateTime before(2001, 2, 3, 4, 5, 6);
    COleDateTime value = before;
    if ((choice & 1) == 0) {
        const HRESULT read = ParseImportDate(cell, (choice >> 1) % 4, value);
        FUZZ_CHECK(read == 0 || read == HRESULT(0x80040501) || read == HRESULT(0x80040503));
        if (read == 0 && !(value == before)) { // "0/0/0" leaves the date as it was
            FUZZ_CHECK(value.GetStatus() == COleDateTime::valid);
            FUZZ_CHECK(value.GetYear() >= 1753 && value.GetYear() <= 9999);
            FUZZ_CHECK(value.GetHour() == 0 && value.GetMinute() == 0);
        }
        return 0;
    }
    const HRESULT read = ParseImportTime(cell, value);
    FUZZ_CHECK(read == 0 || read == HRESULT(0x80040501) || read == HRESULT(0x80040503));
    if (read == 0) {
        FUZZ_CHECK(value.GetStatus() == COleDateTime::valid);
        FUZZ_CHECK(std::fabs(double(DATE(value))) < 1.0);
    }
    return 0;
}
