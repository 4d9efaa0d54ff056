// SettingsLoad: the common load of a settings record: read it, hand its bytes to the parser, and
// turn the archive's exceptions into 0x8004050D (memory: 0x8007000E). empty reports a record
// without content.
#pragma once

#include "legacy/SharedFiles/CByteStream.h"

#include <functional>

namespace pvra {

class CDbManager;

HRESULT LoadSettingsRecord(CDbManager& manager, DWORD id, bool& empty, const std::function<void(CByteStream&)>& parse);

} // namespace pvra
