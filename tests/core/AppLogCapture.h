// AppLogCapture: opens the application log into a temporary file for one test, so the test can read
// what was logged.
#pragma once

#include "core/log/CLogMan.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

class AppLogCapture {
public:
    AppLogCapture() { EXPECT_EQ(GetAppLog()->OpenLogFile(m_dir.WFile("app.log"), '-', FALSE, 0), S_OK); }
    ~AppLogCapture() { GetAppLog()->Close(); }
    AppLogCapture(const AppLogCapture&) = delete;
    AppLogCapture& operator=(const AppLogCapture&) = delete;

    std::string Text() const
    {
        GetAppLog()->Flush();
        return testsupport::ReadFileBytes(m_dir.File("app.log"));
    }
    // Number of entries (lines that start with the thread letter) written so far.
    int Lines() const
    {
        std::string text = Text();
        int count = 0;
        for (size_t pos = 0; (pos = text.find("\n[", pos)) != std::string::npos; ++pos)
            ++count;
        return count + (text.rfind("[", 0) == 0 ? 1 : 0);
    }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    testsupport::TempDir m_dir;
};
