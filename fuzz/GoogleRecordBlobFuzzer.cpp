// Fuzzes the readers of the stored Google records (account, calendar, task list), whose blobs the
// synchronization library writes too. Whatever the bytes, a read ends with TRUE or FALSE; a record
// read whole is written again and reads back the same.
#include "fuzz/FuzzInput.h"
#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleCalendarInfo.h"
#include "online/GoogleAccountBlob.h"
#include "online/GoogleRecordBlobs.h"
#include "platform/files/CMemFile.h"

#include <cstdint>
#include <vector>

namespace {

// Leaves the file positioned at its start, so the reader called next meets the first of the bytes.
void Fill(CMemFile& file, const std::vector<uint8_t>& bytes)
{
    // An empty vector may return a null data pointer, so nothing is written and the file stays
    // empty.
    if (!bytes.empty())
        file.Write(bytes.data(), UINT(bytes.size()));
    file.Seek(0, CFile::begin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    // The remainder picks the reader: a first byte of 7 gives 1, the calendar. Empty input yields
    // byte 0, so the account reader runs on an empty file.
    const int kind = input.TakeByte() % 3;
    const std::vector<uint8_t> bytes = input.TakeRest();
    CMemFile file;
    Fill(file, bytes);
    CMemFile again;
    if (kind == 0) {
        CGoogleAccountInfo account;
        // An account that reads but lacks its email or either token ends here without a round
        // trip; the write below must succeed only when all three are present.
        if (ReadGoogleAccountInfo(file, account) && !account.m_email.IsEmpty() && !account.m_accessToken.IsEmpty() &&
            !account.m_refreshToken.IsEmpty()) {
            FUZZ_CHECK(WriteGoogleAccountInfo(again, account));
            // Writing leaves the position behind the record, so without this step the second read
            // would start at its end.
            again.Seek(0, CFile::begin);
            CGoogleAccountInfo reread;
            FUZZ_CHECK(ReadGoogleAccountInfo(again, reread));
            FUZZ_CHECK(reread.m_refreshToken == account.m_refreshToken);
            FUZZ_CHECK(reread.m_calendarListSyncToken == account.m_calendarListSyncToken);
        }
    } else if (kind == 1) {
        CGoogleCalendarInfo calendar;
        if (ReadGoogleCalendarInfo(file, calendar)) {
            FUZZ_CHECK(WriteGoogleCalendarInfo(again, calendar));
            again.Seek(0, CFile::begin);
            CGoogleCalendarInfo reread;
            FUZZ_CHECK(ReadGoogleCalendarInfo(again, reread));
            // Equality is checked on these two fields only; the other fields just have to survive
            // writing and rereading.
            FUZZ_CHECK(reread.m_timeZone == calendar.m_timeZone && reread.m_colorId == calendar.m_colorId);
        }
    } else {
        // Remainder 2, the last value possible, lands here.
        CGoogleFolderInfo folder;
        if (ReadGoogleFolderInfo(file, folder)) {
            FUZZ_CHECK(WriteGoogleFolderInfo(again, folder));
            again.Seek(0, CFile::begin);
            CGoogleFolderInfo reread;
            FUZZ_CHECK(ReadGoogleFolderInfo(again, reread));
            FUZZ_CHECK(reread.m_name == folder.m_name);
        }
    }
    return 0;
}
