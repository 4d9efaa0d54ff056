#include "app/CommandLine.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::vector<const char16_t*> args;
    int mode;
    const char16_t* path;
    CommandLineAction action;
    bool activation;
};

} // namespace

TEST(CommandLine, SwitchesGiveTheirItemActionOrActivation)
{
    using A = CommandLineAction;
    const Case cases[] = {
        {{}, cmdline::kNoItem, u"", A::Start, false},
        {{u"/subscribe", u"webcal://x/y.ics"}, cmdline::kSubscribe, u"webcal://x/y.ics", A::Start, false},
        {{u"/ICS", u"/tmp/a b.ics"}, cmdline::kImportICalendar, u"/tmp/a b.ics", A::Start, false},
        {{u"/vcf", u"c.vcf", u"ignored"}, cmdline::kImportVCard, u"c.vcf", A::Start, false},
        {{u"/ics"}, cmdline::kNoItem, u"", A::Start, false},             // no file: a plain start
        {{u"-ics", u"a.ics"}, cmdline::kNoItem, u"", A::Start, false},   // items need a '/'
        {{u"/other", u"a.ics"}, cmdline::kNoItem, u"", A::Start, false}, // unknown switch: no path
        {{u"/Uninstall"}, cmdline::kNoItem, u"", A::Uninstall, false},
        {{u"-quit"}, cmdline::kNoItem, u"", A::Quit, false},
        {{u"-quit", u"x"}, cmdline::kNoItem, u"", A::Start, false}, // must stand alone
        {{u"-toast", u"-embedding"}, cmdline::kNoItem, u"", A::Start, true},
        {{u"-toast", u"-Embedding", u"x"}, cmdline::kNoItem, u"", A::Start, false},
        {{u"-toasts", u"-Embedding"}, cmdline::kNoItem, u"", A::Start, false},
    };
    for (const auto& c : cases) {
        std::vector<CString> args;
        for (auto a : c.args)
            args.push_back(a);
        const CCommandLineInfo info = ParseCommandLine(args);
        const std::string label = c.args.empty() ? "" : CStringA(c.args[0]).GetString();
        EXPECT_EQ(info.mode, c.mode) << label;
        EXPECT_EQ(info.path, CString(c.path)) << label;
        EXPECT_EQ(info.action, c.action) << label;
        EXPECT_EQ(info.activation, c.activation) << label;
    }
}
