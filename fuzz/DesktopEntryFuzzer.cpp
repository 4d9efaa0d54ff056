// Fuzzes the reading of desktop-entry files (a program's .desktop file, which the desktop decides, and
// the user's mimeapps.list in the same format). The input is the file, read through a memory file as
// the program reads one from disk: the Exec key split into arguments, the list's defaults split into
// entries. Whatever the file, an argument without field codes, quoted as the program writes it into
// an entry, splits back to itself alone.
#include "fuzz/FuzzInput.h"
#include "platform/files/DesktopAssociations.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const FuzzMemoryFile file(data, size);
    const std::string& path = file.Path();

    std::vector<std::string> argv;
    if (platform::SplitDesktopExec(platform::ReadDesktopEntryValue(path, "Exec"), argv)) {
        for (const std::string& argument : argv) {
            if (argument.find('%') != std::string::npos)
                continue; // field codes stay as written, for the caller to expand
            std::vector<std::string> again;
            FUZZ_CHECK(platform::SplitDesktopExec(platform::QuoteDesktopExecArgument(argument), again));
            FUZZ_CHECK(again.size() == 1 && again[0] == argument);
        }
    }
    platform::MimeAppsList list;
    if (list.Load(path) == 0) {
        for (const char* type : {"text/calendar", "x-scheme-handler/webcal", "text/vcard"})
            for (const std::string& entry : platform::SplitDesktopIdList(list.GetDefault(type)))
                FUZZ_CHECK(!entry.empty() && entry.find(';') == std::string::npos);
    }
    return 0;
}
