// qrvn_make_template <file>: makes the template database at <file> (TemplateDatabase.h).
// qrvn_make_template --blank <file> <template>: makes the blank database at <file> from the template
// (BlankDatabase.h), as a first start would make it.
// The file is made under a temporary name beside it and renamed when complete; an older file is replaced.
// Exit code 0 on success; on failure the code is printed and the log kept beside the file
// ("<file>.log") says why.
#include "core/log/CLogMan.h"
#include "dbtools/BlankDatabase.h"
#include "dbtools/TemplateDatabase.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    const bool blank = argc == 4 && std::string(argv[1]) == "--blank";
    if (argc != 2 && !blank) {
        std::fprintf(stderr, "usage: %s <template database file>\n       %s --blank <file> <template>\n", argv[0],
                     argv[0]);
        return 2;
    }
    const std::filesystem::path target = std::filesystem::absolute(argv[blank ? 2 : 1]);
    const std::filesystem::path partial = target.string() + ".partial";
    const std::filesystem::path logFile = target.string() + ".log";
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    // The log says why a build failed; it is rewritten by each run.
    std::filesystem::remove(logFile, ignored);
    GetAppLog()->OpenLogFile(CString(logFile.string().c_str()), 'T', FALSE, 0);

    const CString partialPath(partial.string().c_str());
    const HRESULT hr =
        blank ? BuildBlankDatabase(partialPath, CString(std::filesystem::absolute(argv[3]).string().c_str()))
              : BuildTemplateDatabase(partialPath);
    GetAppLog()->Close();
    if (hr != 0) {
        std::filesystem::remove(partial, ignored);
        std::fprintf(stderr, "The %s database could not be made: %#010x (see %s)\n", blank ? "blank" : "template", unsigned(hr),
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
