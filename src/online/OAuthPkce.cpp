/*
 * Makes the state, verifier and challenge of an authorization request. Generate draws two
 * independent random texts, derives the challenge from the second and leaves either all three
 * fields filled or all three empty.
 */
#include "online/OAuthPkce.h"

#include "core/crypto/CryptoHelpers.h"
#include "core/log/CLogMan.h"
#include "core/text/Base64.h"

#include <string>

namespace {

// 32 bytes give 44 Base64 characters including one "=", so 43 remain, the shortest verifier RFC
// 7636 allows.
constexpr size_t kRandomBytes = 32;

CStringA RandomText()
{
    BYTE bytes[kRandomBytes];
    if (!GenerateRandomBytes(bytes, sizeof(bytes)))
        return CStringA();
    CStringA text = Base64UrlEncode(bytes, sizeof(bytes));
    SecureWipe(bytes, sizeof(bytes));
    return text;
}

} // namespace

CStringA Base64UrlEncode(const void* bytes, size_t count)
{
    std::string text = Base64EncodeToString(bytes, count);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    for (char& c : text) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return CStringA(text.c_str());
}

// Hashes the verifier's characters, not the random bytes behind them, because the text is what the
// token endpoint receives and hashes.
CStringA PkceChallengeS256(const CStringA& verifier)
{
    BYTE digest[32];
    if (!CalcSha256(digest, verifier.GetString(), size_t(verifier.GetLength())))
        return CStringA();
    return Base64UrlEncode(digest, sizeof(digest));
}

bool OAuthPkce::Generate()
{
    state = RandomText();
    codeVerifier = RandomText();
    codeChallenge = codeVerifier.IsEmpty() ? CStringA() : PkceChallengeS256(codeVerifier);
    if (state.IsEmpty() || codeChallenge.IsEmpty()) {
        Clear();
        QLOG_LINE(u"No random values for the authorization", 3);
        return false;
    }
    return true;
}

void OAuthPkce::Clear()
{
    state.Empty();
    codeVerifier.Empty();
    codeChallenge.Empty();
}
