#include "app/CommandLine.h"

namespace {

bool IsSwitch(const CString& arg, const char16_t* name, bool hyphenToo)
{
    if (arg.IsEmpty() || !(arg[0] == u'/' || (hyphenToo && arg[0] == u'-')))
        return false;
    return arg.Mid(1).CompareNoCase(name) == 0;
}

} // namespace

CCommandLineInfo ParseCommandLine(const std::vector<CString>& args)
{
    CCommandLineInfo info;
    if (args.size() == 1) {
        if (IsSwitch(args[0], u"uninstall", true))
            info.action = CommandLineAction::Uninstall;
        else if (IsSwitch(args[0], u"quit", true))
            info.action = CommandLineAction::Quit;
        return info;
    }
    if (args.size() < 2)
        return info;
    if (args.size() == 2 && args[0].CompareNoCase(u"-toast") == 0 && args[1].CompareNoCase(u"-Embedding") == 0) {
        info.activation = true;
        return info;
    }
    if (args[0].IsEmpty() || args[0][0] != u'/')
        return info;
    static const struct {
        const char16_t* name;
        int mode;
    } kItems[] = {{u"subscribe", cmdline::kSubscribe},
                  {u"ics", cmdline::kImportICalendar},
                  {u"vcf", cmdline::kImportVCard}};
    for (const auto& item : kItems)
        if (IsSwitch(args[0], item.name, false)) {
            info.mode = item.mode;
            info.path = args[1];
        }
    return info;
}

CCommandLineInfo ParseCommandLine(int argc, const char* const* argv)
{
    std::vector<CString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(CString(platform::Utf8ToUtf16(argv[i]).c_str()));
    return ParseCommandLine(args);
}
