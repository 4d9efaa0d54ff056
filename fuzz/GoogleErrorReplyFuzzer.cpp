// Fuzzes the reading of Google's error replies: any body gives S_OK or the not-JSON code, and the
// texts are empty for a body that is not JSON.
#include "core/log/ResultCodesSync.h"
#include "fuzz/FuzzInput.h"
#include "online/GoogleErrorReply.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const std::string body = input.TakeRestAsText();
    CString reason = u"x", message = u"x";
    const HRESULT hr = ParseGoogleErrorReply(body.c_str(), reason, message);
    FUZZ_CHECK(hr == S_OK || hr == QRVN_E_REPLY_NOT_JSON);
    if (hr != S_OK)
        FUZZ_CHECK(reason.IsEmpty() && message.IsEmpty());
    return 0;
}
