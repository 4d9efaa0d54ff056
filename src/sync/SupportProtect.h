// SupportProtect: protecting a byte block for the current user and getting it back. The block is sealed
// with the user's own secret key (core/crypto/SecretTexts.h), the same protection the program gives the
// Google account's tokens at rest, so only this user on this computer can unprotect it. Failures are
// logged (source "SupportProtect") and leave the buffer as it was.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

#include <vector>

// Replaces the buffer by its protected form. False when the key or the cipher fails.
QRVN_SYNC_EXPORT bool ProtectBuffer(std::vector<BYTE>& buffer);
// Replaces a protected buffer by the bytes it protects. False for a block that is damaged, was protected
// by another user, or when the user's key is gone.
QRVN_SYNC_EXPORT bool UnprotectBuffer(std::vector<BYTE>& buffer);
