// OAuthPkce: the random values of one OAuth 2.0 authorization in the loopback flow. The state ties the
// answer that reaches the local listener to the request this program made (a page of another site
// cannot hand it a code); the code verifier, kept here and sent only to the token endpoint, proves that
// whoever trades the code is the one who asked for it (RFC 7636, method S256).
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"

struct QRVN_ONLINE_EXPORT OAuthPkce {
    CStringA state;          // 32 random bytes, base64url
    CStringA codeVerifier;   // 32 random bytes, base64url (43 characters)
    CStringA codeChallenge;  // base64url of the verifier's SHA-256

    // Fresh values; false (all empty, logged) when the system's random source fails.
    bool Generate();
    void Clear();
};

// Base64url without padding (RFC 4648 section 5).
QRVN_ONLINE_EXPORT CStringA Base64UrlEncode(const void* bytes, size_t count);
// The S256 challenge of a verifier.
QRVN_ONLINE_EXPORT CStringA PkceChallengeS256(const CStringA& verifier);
