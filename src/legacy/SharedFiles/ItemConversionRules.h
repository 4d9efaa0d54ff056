// ItemConversionRules: what every old event and task goes through before it is written in the current
// format: deleted items and series without any occurrence are left out (0x80040503), exceptions of
// 1.1 files are repaired, every item gets a uid text, reminders of events that ended more than a week
// ago are switched off, and (in the conversion) the times are stamped.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

namespace pvra {

class CEventObj;
class CTaskObj;

enum class RulesForm { Conversion, Import };

// reminderCleanUp is the conversion's switch; the import form always cleans up.
HRESULT ConvertEventObj(CEventObj& event, DWORD version, bool reminderCleanUp, RulesForm form);
HRESULT ConvertTaskObj(CTaskObj& task, RulesForm form);

// A new uid text: "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" less its braces (36 characters).
CString GenerateItemUid();

} // namespace pvra
