// Fuzzes the reading of the database identity record, which every connection reads from the
// database. The input's first byte chooses the form: even, the record's deciphered bytes; odd, the
// stored text (Base64 of the enciphered bytes). A record that reads is written and read again into
// the same record (its texts as the writer keeps them), and its text form reads back too.
#include "db/DatabaseIdentity.h"
#include "fuzz/FuzzInput.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool SameRecord(const DbIdentityRecord& a, const DbIdentityRecord& b)
{
    // Dates compare by their bytes: a stored NaN must still equal itself.
    return a.format == b.format && a.version == b.version && a.created.dwLowDateTime == b.created.dwLowDateTime &&
           a.created.dwHighDateTime == b.created.dwHighDateTime && a.creator == b.creator &&
           a.reservedText1 == b.reservedText1 &&
           std::memcmp(&a.reservedDate1, &b.reservedDate1, sizeof(DATE)) == 0 &&
           std::memcmp(&a.reservedDate2, &b.reservedDate2, sizeof(DATE)) == 0 && a.reservedText2 == b.reservedText2 &&
           a.closingVersion == b.closingVersion;
}

// A record read from any bytes is one the writer can store; what the writer keeps of it reads back
// unchanged from then on.
void CheckRewrite(const DbIdentityRecord& record)
{
    DbIdentityRecord once;
    FUZZ_CHECK(ReadDatabaseIdentityBytes(WriteDatabaseIdentityBytes(record), once) == 0);
    const std::vector<BYTE> bytes = WriteDatabaseIdentityBytes(once);
    FUZZ_CHECK(bytes.size() % 16 == 0);
    DbIdentityRecord twice;
    FUZZ_CHECK(ReadDatabaseIdentityBytes(bytes, twice) == 0);
    FUZZ_CHECK(SameRecord(once, twice));

    CString text;
    if (BuildDatabaseIdentityText(once, text) != 0)
        return; // too long for the text form, which the writer reports
    DbIdentityRecord parsed;
    FUZZ_CHECK(ParseDatabaseIdentityText(text, parsed) == 0);
    FUZZ_CHECK(SameRecord(once, parsed));
    CheckDatabaseIdentity(parsed, parsed.created);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const bool textForm = input.TakeByte() & 1;
    DbIdentityRecord record;
    HRESULT hr = 0;
    if (textForm) {
        CString text(input.TakeRestAsText().c_str());
        const CString original = text;
        hr = ParseDatabaseIdentityText(text, record);
        const HRESULT restamped = RestampDatabaseIdentityText(text, 1, 2);
        // A re-stamp that fails leaves the stored text alone.
        if (FAILED(restamped))
            FUZZ_CHECK(text == original);
    } else {
        const std::vector<uint8_t> bytes = input.TakeRest();
        hr = ReadDatabaseIdentityBytes(std::vector<BYTE>(bytes.begin(), bytes.end()), record);
    }
    if (hr == 0)
        CheckRewrite(record);
    return 0;
}
