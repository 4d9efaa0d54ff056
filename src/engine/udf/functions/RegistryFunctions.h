// RegistryFunctions: the registry reads of the function library (FGETLONG, FGETTEXT), through which
// the program reads its own settings on the database server's machine (the template path of the
// install key, for example). The functions run for any user of the database, so they read only the
// program's own key ("SOFTWARE\<maker>\<product>" and below, letter case ignored); any other key
// reads as missing and gives the default.
//
// Roots: 0 the classes root, 1 the current user, 3 the users, any other number the local machine.
#pragma once

#include "engine/udf/functions/Utf8Cut.h"
#include "platform/base/CStringT.h"
#include "platform/registry/Registry.h"

#include <cstddef>

namespace udf {

constexpr size_t kRegistryKeyBuffer = CStringBufferBytes(1023); // CSTRING(1023)
constexpr size_t kRegistryNameBuffer = CStringBufferBytes(255);  // CSTRING(255)
constexpr size_t kRegistryTextCharacters = 1023;                 // the result, CSTRING(1023)
constexpr size_t kRegistryTextBuffer = CStringBufferBytes(kRegistryTextCharacters);

HKEY RegistryRootOf(int root);
// True for the program's own key and the keys below it.
bool IsProgramRegistryKey(const CString& keyPath);

// The 32-bit value (read into 4 bytes, whatever its type), or the default.
int ReadRegistryLong(const int* root, const char* keyPath, const char* valueName, const int* defaultValue);
// The text value (cut at its first zero character), else the default text, as UTF-8 of at most
// kRegistryTextCharacters whole characters. The result lies in a buffer of the calling thread
// (kRegistryTextBuffer bytes) that the engine copies before the thread calls again; the default's
// buffer is never written, as its size follows the database's character set.
char* ReadRegistryText(const int* root, const char* keyPath, const char* valueName, const char* defaultText);

} // namespace udf
