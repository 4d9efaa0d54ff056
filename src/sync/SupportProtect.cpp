/*
 * Seals and opens byte blocks in place, with one purpose text bound into both directions. The
 * result is built in a second buffer and swapped in only on success, so a caller never sees a
 * half-written block.
 */
#include "sync/SupportProtect.h"

#include "core/crypto/SecretTexts.h"
#include "core/log/ResultCodesProgram.h"
#include "sync/SyncLog.h"

namespace {

constexpr const char* kProtectSource = "SupportProtect";
// Bound into every protected block, so a sealed token text cannot be taken for one and back.
constexpr char kPurpose[] = "qrvn-protected-data:1";

} // namespace

bool ProtectBuffer(std::vector<BYTE>& buffer)
{
    std::vector<BYTE> sealed;
    // The purpose must be the same here and in UnprotectBuffer; changing it would make blocks
    // already stored impossible to open.
    if (!SealSecretBytes(buffer.data(), buffer.size(), kPurpose, sealed)) {
        SyncLogError(QRVN_E_INVALID_DATA, u"The data cannot be protected", kProtectSource, __LINE__);
        return false;
    }
    buffer.swap(sealed);
    return true;
}

bool UnprotectBuffer(std::vector<BYTE>& buffer)
{
    std::vector<BYTE> clear;
    if (!OpenSecretBytes(buffer.data(), buffer.size(), kPurpose, clear)) {
        SyncLogError(QRVN_E_INVALID_DATA, u"The data cannot be unprotected", kProtectSource, __LINE__);
        return false;
    }
    buffer.swap(clear);
    return true;
}
