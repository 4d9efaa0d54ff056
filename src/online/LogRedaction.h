// LogRedaction: what the HTTP service writes into its logs, with the secrets in it replaced by their
// lengths: the values of Authorization header lines, and the tokens, authorization codes, client
// secrets and passwords in form bodies, queries and JSON answers. Logs are read by support staff and
// sent by mail, and a token in them would hand over the user's Google account.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <string>

// The text with every secret value replaced by "[<n> characters]".
QRVN_ONLINE_EXPORT std::string RedactSecrets(std::string text);
inline CStringA RedactSecrets(const CStringA& text) { return CStringA(RedactSecrets(text.Std())); }
