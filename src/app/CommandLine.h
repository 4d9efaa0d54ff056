// CommandLine: what the program's arguments ask for. An item switch needs a '/' and a second
// argument ("/subscribe <address>", "/ics <file>", "/vcf <file>"); "uninstall" and "quit" stand
// alone after '/' or '-'; "-toast -Embedding" is a start by a notification. Arguments after the
// second are ignored and switches compare without regard to case.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <vector>

// Kinds of command-line items (the mode of the record a second start sends).
namespace cmdline {
constexpr int kNoItem = 0;
constexpr int kImportICalendar = 1;
constexpr int kImportVCard = 2;
constexpr int kSubscribe = 3;
constexpr int kSubscribeToo = 4; // taken like kSubscribe; the program never makes it
} // namespace cmdline

enum class CommandLineAction { Start, Uninstall, Quit };

struct QRVN_APP_EXPORT CCommandLineInfo {
    int mode = cmdline::kNoItem;
    CString path;
    CommandLineAction action = CommandLineAction::Start;
    bool activation = false; // started by a notification ("-toast -Embedding")
};

// The arguments without the program's own name.
QRVN_APP_EXPORT CCommandLineInfo ParseCommandLine(const std::vector<CString>& args);
// The same from main's argument vector (UTF-8).
QRVN_APP_EXPORT CCommandLineInfo ParseCommandLine(int argc, const char* const* argv);
