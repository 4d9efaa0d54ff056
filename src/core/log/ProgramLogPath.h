// ProgramLogPath: where the program's main log lives, for the program itself and for the helpers that
// add to it (the crash report) or collect it: the "dba" folder of the program-data logs folder
// "qrvn_logs", file "qrvn_log_dba_prog_full_<user>.txt" (no "_<user>" when the name cannot be read).
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"

// Empty when the folder is unavailable (logged).
QRVN_CORE_EXPORT CString GetProgramLogPath();
