// AesGcm: authenticated encryption with AES-256 in Galois/Counter Mode (NIST SP 800-38D) from the
// system's cryptographic library: a 256-bit key, a 96-bit nonce that must never repeat under one key,
// optional associated data that is authenticated but not enciphered, and a 128-bit tag.
#pragma once

#include "platform/base/PlatformTypes.h"

#include <cstddef>

constexpr size_t kAesGcmKeySize = 32;
constexpr size_t kAesGcmNonceSize = 12;
constexpr size_t kAesGcmTagSize = 16;

// Enciphers count bytes into out (the same size; in and out may be the same buffer) and gives the tag.
// False when the library is unusable or fails (logged).
bool AesGcmSeal(const BYTE* key, const BYTE* nonce, const void* associated, size_t associatedCount, const BYTE* in,
                size_t count, BYTE* out, BYTE* tag);
// Deciphers and checks the tag. False when the tag does not match (wrong key, altered bytes) or the
// library fails; out is then wiped.
bool AesGcmOpen(const BYTE* key, const BYTE* nonce, const void* associated, size_t associatedCount, const BYTE* in,
                size_t count, BYTE* out, const BYTE* tag);
