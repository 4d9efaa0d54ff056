// Fuzzes the readers of Google's list pages (contact groups, the older groups feed, calendar list,
// task lists): the first byte picks the reader, the rest is the body. Any body gives one of the
// readers' codes; nothing crashes and the page marks stay bounded by the body.
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "fuzz/FuzzInput.h"
#include "online/CGoogleFoldersStorage.h"
#include "online/GoogleListPages.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t reader = input.TakeByte() % 5;
    const std::string body = input.TakeRestAsText();
    CGoogleFoldersStorage storage;
    CStringA next;
    CString defaultId;
    int nextStart = 0, perPage = 0;
    HRESULT hr = S_OK;
    switch (reader) {
    case 0:
        hr = ReadContactGroupsPage(body.c_str(), true, storage, next);
        break;
    case 1:
        hr = ReadOldContactGroupsPage(body.c_str(), true, storage, nextStart, perPage);
        break;
    case 2:
        hr = ReadCalendarListPage(body.c_str(), storage, next);
        break;
    case 3:
        hr = ReadDefaultTaskList(body.c_str(), storage, defaultId);
        break;
    default:
        hr = ReadTaskListsPage(body.c_str(), CString(u"@default"), storage, next);
        break;
    }
    FUZZ_CHECK(hr == S_OK || hr == QRVN_E_INVALID_DATA || hr == QRVN_E_REPLY_VALUE_MISSING);
    FUZZ_CHECK(size_t(next.GetLength()) <= body.size());
    return 0;
}
