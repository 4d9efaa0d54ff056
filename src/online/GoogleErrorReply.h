// GoogleErrorReply: the reason and message of a failed reply of Google's APIs ({"error": {"errors":
// [{"reason", "message"}], "status", "message"}}) or of its OAuth token endpoint ({"error": "..."}),
// which the request engine turns into its result codes.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// S_OK with whatever texts the reply held (both emptied first), or QRVN_E_REPLY_NOT_JSON (logged with
// the parser's error and the body) for a body that is not JSON.
QRVN_ONLINE_EXPORT HRESULT ParseGoogleErrorReply(const char* body, CString& reason, CString& message);
