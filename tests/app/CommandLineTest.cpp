/*
 * Runs a table of argument lists through ParseCommandLine and compares the item, path, action and
 * activation flag it returns. The rows cover switches, the activation pair and single arguments
 * such as a file or an address. A list that fits no rule is expected to give a plain start without
 * an item.
 */
#include "app/CommandLine.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// One argument list, starting with the first switch or file, and the four results expected from
// it.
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
    // Case is ignored in /ICS, -embedding and the .ICS ending. An item switch ignores further
    // arguments, while -quit and the -toast pair are refused with one too many. In file addresses
    // %C3%A9 is two UTF-8 bytes giving one character, and an incomplete %2 or a foreign host drops
    // the item.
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
        // One argument from the desktop's file and scheme associations.
        {{u"/home/a/week.ICS"}, cmdline::kImportICalendar, u"/home/a/week.ICS", A::Start, false},
        {{u"card.vcf"}, cmdline::kImportVCard, u"card.vcf", A::Start, false},
        {{u"file:///home/a/my%20cards.vcard"}, cmdline::kImportVCard, u"/home/a/my cards.vcard", A::Start, false},
        {{u"file:///home/a/caf%C3%A9.ics"}, cmdline::kImportICalendar, u"/home/a/caf\u00e9.ics", A::Start, false},
        {{u"file://other-host/a.ics"}, cmdline::kNoItem, u"", A::Start, false},
        {{u"file:///a%2.ics"}, cmdline::kNoItem, u"", A::Start, false},
        {{u"webcals://example.org/cal"}, cmdline::kSubscribe, u"webcals://example.org/cal", A::Start, false},
        {{u"list.csv"}, cmdline::kNoItem, u"", A::Start, false}, // the import wizard's, not a start's
        {{u"notes.txt"}, cmdline::kNoItem, u"", A::Start, false},
    };
    for (const auto& c : cases) {
        std::vector<CString> args;
        for (auto a : c.args)
            args.push_back(a);
        const CCommandLineInfo info = ParseCommandLine(args);
        // The empty list has no first argument to read. Rows with the same first argument share a
        // label.
        const std::string label = c.args.empty() ? "" : CStringA(c.args[0]).GetString();
        EXPECT_EQ(info.mode, c.mode) << label;
        EXPECT_EQ(info.path, CString(c.path)) << label;
        EXPECT_EQ(info.action, c.action) << label;
        EXPECT_EQ(info.activation, c.activation) << label;
    }
}
