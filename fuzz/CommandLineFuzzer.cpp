// Fuzzes the program's command line (a desktop entry, a browser handing over a webcal: address or a
// file manager decides it): the input is the argument vector, arguments separated by zero bytes. Both
// readers (main's UTF-8 vector and the program's texts) agree; an item is one of the kinds the
// running copy carries out, with the second argument as its path (or the only one, as the desktop
// hands it over), and a subscription's webcal: address turns into a web address.
#include "app/CommandLine.h"
#include "fuzz/FuzzInput.h"

#include "core/text/UrlEncoding.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    std::vector<std::string> arguments{"quorvane"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    arguments.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    const CCommandLineInfo fromMain = ParseCommandLine(int(argv.size()), argv.data());
    std::vector<CString> texts;
    for (size_t i = 1; i < arguments.size(); ++i)
        texts.push_back(CString(platform::Utf8ToUtf16(arguments[i]).c_str()));
    const CCommandLineInfo info = ParseCommandLine(texts);
    FUZZ_CHECK(info.mode == fromMain.mode && info.path == fromMain.path && info.action == fromMain.action &&
               info.activation == fromMain.activation);
    FUZZ_CHECK(info.mode >= cmdline::kNoItem && info.mode <= cmdline::kSubscribe);
    if (info.mode != cmdline::kNoItem) {
        // A switch and its path, or the one item the desktop hands over (a file:// address decoded).
        FUZZ_CHECK(texts.size() >= 2 ? info.path == texts[1] : texts.size() == 1 && !info.path.IsEmpty());
        if (info.mode == cmdline::kSubscribe && texts.size() == 1)
            FUZZ_CHECK(info.path == texts[0]);
        FUZZ_CHECK(info.action == CommandLineAction::Start);
    }
    if (info.mode == cmdline::kSubscribe) {
        const CString address = WebcalToHttp(info.path);
        FUZZ_CHECK(address.Left(7).CompareNoCase(u"webcal:") != 0 && address.Left(8).CompareNoCase(u"webcals:") != 0);
    }
    return 0;
}
