// The application log of one test, written into a temporary file for the lifetime of the object.
#pragma once

#include "support/TestSupport.h"

#include <string>

namespace dbtest {

class CapturedAppLog {
public:
    CapturedAppLog();
    ~CapturedAppLog();
    CapturedAppLog(const CapturedAppLog&) = delete;
    CapturedAppLog& operator=(const CapturedAppLog&) = delete;

    // What the log holds so far.
    std::string Content() const;

private:
    testsupport::TempDir m_dir;
    std::string m_path;
};

} // namespace dbtest
