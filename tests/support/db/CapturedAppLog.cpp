/*
 * Sends the application log to a file in a temporary folder and reads it back from there.
 */
#include "support/db/CapturedAppLog.h"

#include "core/log/CLogMan.h"

namespace dbtest {

CapturedAppLog::CapturedAppLog() : m_path(m_dir.File("app.log"))
{
    GetAppLog()->OpenLogFile(CString(m_path.c_str()), 'T', FALSE, 0);
}

// Runs before m_dir is destroyed, so the log is closed before its folder goes.
CapturedAppLog::~CapturedAppLog() { GetAppLog()->Close(); }

std::string CapturedAppLog::Content() const
{
    GetAppLog()->Flush();
    return testsupport::ReadFileBytes(m_path);
}

} // namespace dbtest
