// SecretTexts: secrets the program keeps at rest (the Google account's tokens inside the stored account
// record, the proxy password of the profile) enciphered with AES-256-GCM under a key of the user's own,
// in a text that fits where the clear text used to stand:
//
//   "qrvn-sealed:1:" + Base64(96-bit nonce | cipher text of the secret's UTF-8 | 128-bit tag)
//
// The key is 32 random bytes in a file only the user can read (mode 0600 in a folder of mode 0700 under
// the user's configuration folder), made on first use. Texts written before secrets were sealed carry
// no prefix and are read as they are; a sealed text that cannot be opened (another user's key, a lost
// key file, altered bytes) reads as empty, which the callers treat as a secret that is missing.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace secrettext {
constexpr char16_t kPrefix[] = u"qrvn-sealed:1:";
} // namespace secrettext

// The key file: $XDG_CONFIG_HOME/quorvane/secret.key (or ~/.config/...).
QRVN_CORE_EXPORT std::string GetSecretKeyFilePath();
// An empty text stays empty. False when no key can be had or the cipher fails (logged); sealed is then
// left as it was, so no secret is ever written in the clear by mistake.
QRVN_CORE_EXPORT bool SealSecretText(const CString& clear, CString& sealed);
// A text without the prefix is given back as it is (true). A sealed text gives its secret, or an empty
// text and false when it cannot be opened (logged as a warning, never with the text).
QRVN_CORE_EXPORT bool OpenSecretText(const CString& stored, CString& clear);
// The same seal over bytes, for callers that keep binary secrets: nonce | cipher text | tag, with the
// purpose text bound into the tag (a block sealed for one purpose does not open for another). Sealing
// makes the user's key when there is none; opening never does. False (logged, sealed/clear untouched)
// when the key or the cipher fails, or the block is damaged or another user's.
QRVN_CORE_EXPORT bool SealSecretBytes(const BYTE* clear, size_t count, const char* purpose, std::vector<BYTE>& sealed);
QRVN_CORE_EXPORT bool OpenSecretBytes(const BYTE* sealed, size_t size, const char* purpose, std::vector<BYTE>& clear);
// Whether the text is in the sealed form.
QRVN_CORE_EXPORT bool IsSealedSecretText(const CString& stored);
