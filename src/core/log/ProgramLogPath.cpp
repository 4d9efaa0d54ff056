/*
 * Supplies the log's folder and file names; GetPerUserTextFilePath makes the path.
 */
#include "core/log/ProgramLogPath.h"

#include "core/paths/ProgramFolders.h"

CString GetProgramLogPath()
{
    return GetPerUserTextFilePath(CString(u"qrvn_logs"), CString(u"dba"), u"qrvn_log_%s", u"dba_prog_full");
}
