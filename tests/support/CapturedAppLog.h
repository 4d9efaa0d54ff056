// CapturedAppLog: the application log of one test, opened on a file in a temporary folder for the
// lifetime of the object and closed at its end, so that the test can read what was logged. Only the
// header: the test programs that use it link the core library, the others need not.
#pragma once

#include "support/TestSupport.h"
#include "core/log/CLogMan.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

class CapturedAppLog {
public:
    CapturedAppLog() { EXPECT_EQ(GetAppLog()->OpenLogFile(m_dir.WFile("app.log"), 'T', FALSE, 0), S_OK); }
    ~CapturedAppLog() { GetAppLog()->Close(); }
    CapturedAppLog(const CapturedAppLog&) = delete;
    CapturedAppLog& operator=(const CapturedAppLog&) = delete;

    // What the log holds so far.
    std::string Text() const
    {
        GetAppLog()->Flush();
        return ReadFileBytes(m_dir.File("app.log"));
    }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }
    // The number of entries written so far (an entry starts a line with its "[" prefix).
    int Lines() const
    {
        const std::string text = Text();
        int count = text.rfind("[", 0) == 0 ? 1 : 0;
        for (size_t pos = 0; (pos = text.find("\n[", pos)) != std::string::npos; ++pos)
            ++count;
        return count;
    }

private:
    TempDir m_dir;
};

} // namespace testsupport
