// SyncLogCapture: a run log registered for the test's thread, as the entry point registers its own, so
// that the library's log lines of the test land in a file the test can read.
#pragma once

#include "core/log/CLogMan.h"
#include "sync/CWorkerSyncDllApp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace synctest {

class SyncLogCapture {
public:
    SyncLogCapture()
    {
        SetSyncModule(&m_module);
        EXPECT_EQ(m_log.OpenLogFile(m_dir.WFile("run.log"), 's', FALSE, 0), 0);
        m_module.Threads().Register(&m_log);
    }
    ~SyncLogCapture()
    {
        m_module.Threads().Unregister(&m_log);
        SetSyncModule(nullptr);
    }
    SyncLogCapture(const SyncLogCapture&) = delete;
    SyncLogCapture& operator=(const SyncLogCapture&) = delete;

    std::string Text()
    {
        m_log.Flush();
        return testsupport::ReadFileBytes(m_dir.File("run.log"));
    }
    bool Contains(const std::string& part) { return Text().find(part) != std::string::npos; }

private:
    testsupport::TempDir m_dir;
    CWorkerSyncDllApp m_module;
    CLogMan m_log;
};

} // namespace synctest
