// OwnModule: the file of the library this code is linked into (each library holds its own copy of
// these sources), its folder and its packed file version.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <string>

namespace pvra {

std::string OwnModulePath();
std::string OwnModuleFolder();
// major << 24 | minor << 16 | build << 8 | revision of a file (empty: this library); 0 when unreadable.
DWORD GetModuleFileVersion(const std::string& path = std::string());

} // namespace pvra
