// Fuzzes the reader of Outlook's recurrence blobs: the first byte chooses an appointment's blob (with
// its exceptions) or a task's, the rest is the blob. Whatever the bytes, reading ends with 0 or its
// error code, never holds more exceptions or dates than the blob has room for, and a pattern computed
// from what was read has an interval of at least 1.
#include "core/log/ResultCodesProgram.h"
#include "exchange/pst/RecurrenceBlob.h"
#include "fuzz/FuzzInput.h"


#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const bool appointment = (input.TakeByte() & 1) != 0;
    const std::vector<uint8_t> blobBytes = input.TakeRest();
    pst::RecurrenceBlob blob;
    std::string why;
    const HRESULT read = pst::ReadRecurrenceBlob(blobBytes.data(), blobBytes.size(), appointment, blob, why);
    FUZZ_CHECK(read == S_OK || read == QRVN_E_INVALID_DATA);
    if (read != S_OK) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    FUZZ_CHECK((blob.deletedDates.size() + blob.modifiedDates.size()) * 4 <= blobBytes.size());
    FUZZ_CHECK(blob.exceptions.size() * 14 <= blobBytes.size());
    pst::RecurrencePattern pattern;
    const HRESULT computed = appointment ? pst::ComputeAppointmentPattern(blob, 1, pattern, why)
                                         : pst::ComputeTaskPattern(blob, 1, pattern, why);
    if (computed == S_OK) {
        FUZZ_CHECK(pattern.interval >= 1);
        FUZZ_CHECK(pattern.weekStart >= 1 && pattern.weekStart <= 7);
    }
    return 0;
}
