// ProgramTempFolder: the program's temporary folder (TMPDIR) pointed at a folder of the test's own for the
// lifetime of the object, so that a test sees what backups, restores and upgrades leave there.
#pragma once

#include "support/TestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dbtest {

class ProgramTempFolder {
public:
    ProgramTempFolder() : m_env("TMPDIR", m_dir.Path()) {}

    // The files left there; the folders of the test's own helpers (made there too) do not count.
    std::vector<std::string> LeftFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            if (entry.path().filename().string().rfind("qrvn-test-", 0) != 0)
                names.push_back(entry.path().filename().string());
        return names;
    }

private:
    testsupport::TempDir m_dir;
    testsupport::ScopedEnv m_env;
};

} // namespace dbtest
