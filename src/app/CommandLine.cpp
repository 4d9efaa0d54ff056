/*
 * Turns the program's arguments into a CCommandLineInfo that says what to do and with which path
 * or address. The argc form converts the arguments to UTF-16 and calls the list form, which
 * decides by their number. One argument is a switch or an item from the desktop, and two or more
 * are an activation or an item switch with its path. Arguments that fit none of these leave the
 * result at its defaults.
 */
#include "app/CommandLine.h"

#include <string>

namespace {

bool IsSwitch(const CString& arg, const char16_t* name, bool hyphenToo)
{
    if (arg.IsEmpty() || !(arg[0] == u'/' || (hyphenToo && arg[0] == u'-')))
        return false;
    return arg.Mid(1).CompareNoCase(name) == 0;
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A "file://" address as the desktop hands it over, back to its path (escapes decoded as UTF-8);
// empty for an address of another machine or a broken escape.
CString PathOfFileUrl(const CString& url)
{
    std::string bytes;
    const CString rest = url.Mid(7);
    if (rest.IsEmpty() || rest[0] != u'/')
        return CString();
    for (int i = 0; i < rest.GetLength(); ++i) {
        if (rest[i] != u'%') {
            bytes += platform::Utf16ToUtf8(std::u16string(1, rest[i]));
            continue;
        }
        // Both digits must lie inside the text, so "%2" at the end is a broken escape. "%20" gives
        // 2 * 16 + 0 = 32, a space.
        const int high = i + 2 < rest.GetLength() ? HexDigit(rest[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(rest[i + 2]) : -1;
        if (low < 0)
            return CString();
        // Gathered as bytes and decoded at the end, since one character may take several escapes:
        // "%C3%A9" is a single letter.
        bytes += char(high * 16 + low);
        i += 2;
    }
    return CString(platform::Utf8ToUtf16(bytes).c_str());
}

bool HasExtension(const CString& path, const char16_t* extension)
{
    const int length = int(std::char_traits<char16_t>::length(extension));
    // The path must be longer than the extension, so a bare ".ics" does not count.
    return path.GetLength() > length && path.Right(length).CompareNoCase(extension) == 0;
}

// The one argument the desktop gives when it opens a file or an address with the program (its
// .desktop entry): a calendar or vCard file, or a webcal address.
void TakeDesktopItem(const CString& arg, CCommandLineInfo& info)
{
    const CString scheme = arg.Left(9);
    if (scheme.CompareNoCase(u"webcal://") == 0 || arg.Left(10).CompareNoCase(u"webcals://") == 0) {
        info.mode = cmdline::kSubscribe;
        info.path = arg;
        return;
    }
    // A refused address comes back empty, matches no extension and leaves info unchanged.
    const CString path = arg.Left(7).CompareNoCase(u"file://") == 0 ? PathOfFileUrl(arg) : arg;
    if (HasExtension(path, u".ics") || HasExtension(path, u".ical") || HasExtension(path, u".ifb")) {
        info.mode = cmdline::kImportICalendar;
        info.path = path;
    } else if (HasExtension(path, u".vcf") || HasExtension(path, u".vcard")) {
        info.mode = cmdline::kImportVCard;
        info.path = path;
    }
}

} // namespace

CCommandLineInfo ParseCommandLine(const std::vector<CString>& args)
{
    CCommandLineInfo info;
    if (args.size() == 1) {
        // The switches are tried first, but only on the whole argument, so a path such as
        // "/home/a.ics" still reaches TakeDesktopItem.
        if (IsSwitch(args[0], u"uninstall", true))
            info.action = CommandLineAction::Uninstall;
        else if (IsSwitch(args[0], u"quit", true))
            info.action = CommandLineAction::Quit;
        else
            TakeDesktopItem(args[0], info);
        return info;
    }
    if (args.size() < 2)
        return info;
    if (args.size() == 2 && args[0].CompareNoCase(u"-toast") == 0 && args[1].CompareNoCase(u"-Embedding") == 0) {
        info.activation = true;
        return info;
    }
    // Item switches take the slash only; "-ics" with a path is ignored.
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
            // The path is taken as given, without a look at its extension, and arguments after it
            // are ignored.
            info.path = args[1];
        }
    return info;
}

CCommandLineInfo ParseCommandLine(int argc, const char* const* argv)
{
    std::vector<CString> args;
    // Starts at 1 because argv[0] is the program itself.
    for (int i = 1; i < argc; ++i)
        args.push_back(CString(platform::Utf8ToUtf16(argv[i]).c_str()));
    return ParseCommandLine(args);
}
