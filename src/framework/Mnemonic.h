// Mnemonic: the key of a text's mnemonic, the character after a single '&' ("&&" is an ampersand).
#pragma once

#include "platform/base/PlatformTypes.h"

// Lower-cased; 0 for a text without one.
char16_t MnemonicOf(LPCWSTR text);
