// FileFormatKeys: the three fixed constants of the data-file container that every reader and writer
// of these files must share: the password verifier text, the seed of the info block's key and the
// info block's check value. They were chosen once for this implementation and never change, or every
// file written so far stops opening. Files of the original product used other values, so only files
// made here can be opened.
#pragma once

#include "platform/base/PlatformTypes.h"

#include <cstddef>

namespace pvra {

// Enciphered with the file key as one block; header offset 12 keeps the result.
inline constexpr char kPasswordVerifier[17] = "QrvnPvDataVerify";
// MD5 of these four bytes is the Twofish key of the info block at offset 1024.
inline constexpr BYTE kInfoBlockSeed[4] = {0x51, 0x76, 0x50, 0x44};
// The info block's second word after deciphering; anything else means a wrong key or a foreign file.
inline constexpr DWORD kInfoBlockCheck = 0x5156A11Eu;

} // namespace pvra
