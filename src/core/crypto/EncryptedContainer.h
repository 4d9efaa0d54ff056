// EncryptedContainer: password-protected container files ("VLENC", version 1), the form in which
// backups are protected with a password.
//
// Layout (byte offsets; m = number of 16-byte data blocks, ceil(size / 16)):
//   0   "VLENC", version 1, reserved 0
//   7   IV1 (16, random)
//   23  IV2 and the session key K2 (48), AES-256-CBC under the password key K1 with IV1
//   71  HMAC-SHA256 with K1 over the 48 enciphered bytes at 23
//   103 the data, AES-256-CBC under K2 with IV2 (16 * m)
//   103 + 16m  size mod 16 (the meaningful bytes of the last block; 0 when it is full or empty)
//   104 + 16m  HMAC-SHA256 with K2 over the enciphered data (not over the size byte)
// The size byte is outside both codes: the reader takes only values below 16 (0 without data) whose
// dropped tail of the last block is zero, as the writer leaves it.
// K1 is SHA-256 iterated 8192 times over (IV1, 16 zero bytes) followed by the password's UTF-16LE
// bytes. IV1, IV2 and both halves of K2 are fresh random values, so two containers of the same
// data differ everywhere after the header.
//
// Results: 0; 0x80040552 not a container (shorter than the header, or another magic); 0x80040555
// wrong password (or a damaged header block); 0x80040553 anything else (another version, truncated
// or extended file, damaged data, read/write failure, no random source); 0x8000FFFF a file that
// cannot be opened (file functions only).
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <cstdio>

// Streams the input to its end into a container written to the output. passwordLength counts
// UTF-16 units (no terminator). On failure the output holds what was written so far.
QRVN_CORE_EXPORT HRESULT WriteEncryptedContainer(FILE* input, FILE* output, const char16_t* password, int passwordLength);

// Reads a container from the input and writes the plain data to the output. The data's
// authentication code can only be checked at the end, so on a non-zero result the output may hold
// unauthenticated plain data and must be discarded; DecryptFileWithPassword does that itself.
QRVN_CORE_EXPORT HRESULT ReadEncryptedContainer(FILE* input, FILE* output, const char16_t* password, int passwordLength);

// File forms (password zero-terminated). The result is written to a new file beside the target and
// moved over the target only when complete (and, when decrypting, authenticated): on failure the
// target is left as it was and no partial file remains. Failures are logged.
QRVN_CORE_EXPORT HRESULT EncryptFileWithPassword(LPCWSTR sourcePath, LPCWSTR targetPath, LPCWSTR password);
QRVN_CORE_EXPORT HRESULT DecryptFileWithPassword(LPCWSTR containerPath, LPCWSTR targetPath, LPCWSTR password);
