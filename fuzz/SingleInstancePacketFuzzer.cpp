// Fuzzes the packets a second start sends the running copy over its socket (any local program can
// write to it): the request's header, name and data, and the command-line record a WM_COPYDATA
// carries. Whatever the bytes, a request read keeps within the limits, names only the messages the
// running copy takes from outside, and encodes back to the very packet; a record read gives a path
// that the record of its mode and path holds again.
#include "app/InstanceRequest.h"
#include "app/SingleInstance.h"
#include "fuzz/FuzzInput.h"

#include "platform/window/WindowMessages.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int64_t result = 0;
    DWORD error = 0;
    DecodeInstanceReply(data, size, result, error);

    CInstanceRequest request;
    const DWORD read = DecodeInstanceRequest(data, size, request);
    if (read != 0)
        return 0;
    FUZZ_CHECK(request.name.size() <= instance::kMaxNameUnits);
    FUZZ_CHECK(request.data.size() <= instance::kMaxCopyData);
    FUZZ_CHECK(request.message == WM_COMMAND || request.message == WM_COPYDATA || request.message == 0 ||
               request.kind == InstanceRequestKind::FindWindow);
    const std::vector<uint8_t> again = EncodeInstanceRequest(request);
    FUZZ_CHECK(again == std::vector<uint8_t>(data, data + size));

    int mode = 0;
    CString path;
    if (ReadCommandLineRecord(ULONG_PTR(request.dwData), request.data.data(), request.data.size(), mode, path)) {
        FUZZ_CHECK(path.GetLength() <= instance::kMaxRecordPath);
        const std::vector<uint8_t> record = MakeCommandLineRecord(mode, path);
        int modeAgain = 0;
        CString pathAgain;
        FUZZ_CHECK(ReadCommandLineRecord(instance::kCommandLineRecordId, record.data(), record.size(), modeAgain,
                                         pathAgain));
        FUZZ_CHECK(modeAgain == mode && pathAgain == path);
    }
    return 0;
}
