// qrvn_make_template <file>: makes the template database at <file> (TemplateDatabase.h). The file is
// made under a temporary name beside it and renamed when complete; an older file is replaced. Exit code
// 0 on success; on failure the code is printed and the log kept beside the file ("<file>.log") says why.
#include "core/log/CLogMan.h"
#include "dbtools/TemplateDatabase.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <template database file>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path target = std::filesystem::absolute(argv[1]);
    const std::filesystem::path partial = target.string() + ".partial";
    const std::filesystem::path logFile = target.string() + ".log";
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    // The log says why a build failed; it is rewritten by each run.
    std::filesystem::remove(logFile, ignored);
    GetAppLog()->OpenLogFile(CString(logFile.string().c_str()), 'T', FALSE, 0);

    const HRESULT hr = BuildTemplateDatabase(CString(partial.string().c_str()));
    GetAppLog()->Close();
    if (hr != 0) {
        std::filesystem::remove(partial, ignored);
        std::fprintf(stderr, "The template database could not be made: %#010x (see %s)\n", unsigned(hr),
                     logFile.string().c_str());
        return 1;
    }
    std::error_code renamed;
    std::filesystem::rename(partial, target, renamed);
    if (renamed) {
        std::fprintf(stderr, "%s: %s\n", target.string().c_str(), renamed.message().c_str());
        return 1;
    }
    std::filesystem::remove(logFile, ignored);
    return 0;
}
