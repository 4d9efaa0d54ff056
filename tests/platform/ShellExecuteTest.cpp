/*
 * Checks how shell requests become command lines for the desktop's helper programs. FakeDesktop
 * supplies the answers to look-ups, and its recording launcher keeps two lists: Ran for helpers
 * that are asked a question, Started for programs that are launched. A test installs that
 * launcher, sends a request and compares the recorded arguments, along with the error codes on
 * failure. Arguments are compared as separate strings, so spaces and shell characters in a name
 * have to arrive unchanged.
 */
#include "platform/files/ShellExecute.h"

#include "platform/files/DesktopAssociations.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/ProcessLauncher.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using platform::ArgumentVector;

// A desktop seen through its helper programs: which type each file has, which program handles each
// type, and whether a file manager answers on the bus. Nothing is ever started for real.
struct FakeDesktop {
    // Keyed by the exact path given to the helper. A path not listed here is reported as
    // application/octet-stream.
    std::map<std::string, std::string> fileTypes; // path -> MIME type
    // A type not listed here gets an empty answer, which stands for having no program.
    std::map<std::string, std::string> handlers;  // MIME type -> desktop id
    bool fileManagerAnswers = true;

    platform::CRecordingProcessLauncher launcher;

    FakeDesktop()
    {
        // The callback captures this object and reads its maps at call time, so a test may change
        // them after installing the launcher. Do not copy a FakeDesktop: the copy's callback would
        // still answer from the original.
        launcher.onRun = [this](const ArgumentVector& argv, platform::ProcessResult& r) {
            if (argv[0] == "xdg-mime" && argv[2] == "filetype")
                r.output = fileTypes.count(argv[3]) ? fileTypes[argv[3]] + "\n" : "application/octet-stream\n";
            else if (argv[0] == "xdg-mime" && argv[2] == "default")
                r.output = handlers.count(argv[3]) ? handlers[argv[3]] + "\n" : "";
            else if (argv[0] == "dbus-send")
                r.exitCode = fileManagerAnswers ? 0 : 1;
            // Says that the helper could be run, which is separate from its exit code. A file
            // manager that does not answer is a successful run with exit code 1.
            return DWORD(ERROR_SUCCESS);
        };
    }
};

// The file text must outlive the request.
SHELLEXECUTEINFOW Request(LPCWSTR verb, LPCWSTR file, LPCWSTR parameters = nullptr)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.lpVerb = verb;
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = 1;
    info.fMask = SEE_MASK_ASYNCOK;
    return info;
}

} // namespace

TEST(ShellExecuteExW, AddressesGoToTheDesktopsHandlers)
{
    FakeDesktop desktop;
    // Declared after the desktop so that it is destroyed first, while the launcher it refers to
    // still exists.
    platform::CScopedProcessLauncher install(desktop.launcher);
    // The first address has a space and shell syntax and must arrive as one untouched argument.
    // The second shows that the scheme is matched without regard to case but passed on as written,
    // and mailto goes to a different helper from the rest.
    const struct {
        const char16_t* address;
        ArgumentVector started;
    } cases[] = {
        {u"https://example.org/a b?x=1&y=$(id)", {"xdg-open", "https://example.org/a b?x=1&y=$(id)"}},
        {u"HTTP://example.org", {"xdg-open", "HTTP://example.org"}},
        {u"mailto:support@example.org?Subject=Hi", {"xdg-email", "mailto:support@example.org?Subject=Hi"}},
        {u"webcal://example.org/cal.ics", {"xdg-open", "webcal://example.org/cal.ics"}},
    };
    for (const auto& c : cases) {
        SHELLEXECUTEINFOW info = Request(nullptr, c.address);
        EXPECT_TRUE(ShellExecuteExW(&info));
        // By the shell's convention, instance values above 32 mean success and lower ones are
        // SE_ERR codes.
        EXPECT_GT(ShellInstanceValue(info.hInstApp), 32);
        EXPECT_EQ(desktop.launcher.Started().back(), c.started);
    }
    EXPECT_TRUE(desktop.launcher.Ran().empty()); // addresses need no look-up
}

TEST(ShellExecuteExW, FilesOpenOnlyWhenTheirTypeHasAProgram)
{
    testsupport::TempDir dir;
    const std::string ics = dir.File("a.ics"), bin = dir.File("tool");
    testsupport::WriteFileBytes(ics, "BEGIN:VCALENDAR\r\n");
    // The literal is split because a hex escape takes as many hex digits as follow, so the E of
    // ELF would become part of the number.
    testsupport::WriteFileBytes(bin, "\x7f" "ELF");
    FakeDesktop desktop;
    desktop.fileTypes[ics] = "text/calendar";
    desktop.fileTypes[bin] = "application/x-executable";
    desktop.handlers["text/calendar"] = "org.gnome.Calendar.desktop";
    platform::CScopedProcessLauncher install(desktop.launcher);

    // Named variables keep the converted paths alive, since a request stores bare pointers to
    // them.
    const CString icsPath(ics.c_str()), binPath(bin.c_str()), missing(dir.File("missing.ics").c_str()),
        folder(dir.Path().c_str());
    // Parameters are meant for programs. A document is opened by its path alone, so they must not
    // show up in the command.
    SHELLEXECUTEINFOW info = Request(u"open", icsPath, u"\"ignored parameters\"");
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_EQ(desktop.launcher.Started().back(), (ArgumentVector{"xdg-open", ics}));

    // This file has a known type but no handler for it, so the request is refused and the file is
    // not run.
    info = Request(nullptr, binPath);
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
    EXPECT_EQ(ShellInstanceValue(info.hInstApp), SE_ERR_NOASSOC);

    info = Request(nullptr, missing);
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ShellInstanceValue(info.hInstApp), SE_ERR_FNF);

    // The folder has no type or handler set up either, yet it opens: folders are not held to the
    // rule for files.
    info = Request(nullptr, folder);
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_EQ(desktop.launcher.Started().back(), (ArgumentVector{"xdg-open", dir.Path()}));
    // The launches are the calendar file and the folder, so the two failed requests started
    // nothing.
    EXPECT_EQ(desktop.launcher.Started().size(), 2u);
}

TEST(ShellExecuteExW, RelativeNamesAreTakenFromTheGivenFolder)
{
    testsupport::TempDir dir;
    // Passed on as it stands, a name with a leading dash would look like an option to xdg-open.
    // Joined to the folder it becomes a full path.
    testsupport::WriteFileBytes(dir.File("-help.ics"), "x");
    FakeDesktop desktop;
    // The file has no entry in fileTypes, so it gets the default type, and that type needs a
    // handler for the open to go ahead.
    desktop.handlers["application/octet-stream"] = "viewer.desktop";
    platform::CScopedProcessLauncher install(desktop.launcher);
    SHELLEXECUTEINFOW info = Request(nullptr, u"-help.ics");
    CString folder(dir.Path().c_str());
    info.lpDirectory = folder;
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_EQ(desktop.launcher.Started().back(), (ArgumentVector{"xdg-open", dir.Path() + "/-help.ics"}));
}

TEST(ShellExecuteExW, HelperThatCannotStartFailsTheCall)
{
    FakeDesktop desktop;
    desktop.launcher.startResult = ERROR_FILE_NOT_FOUND; // xdg-open is not installed
    platform::CScopedProcessLauncher install(desktop.launcher);
    SHELLEXECUTEINFOW info = Request(nullptr, u"https://example.org");
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // The launcher is still set to fail with file not found, so the different error shows that an
    // unsupported verb is refused before anything is started.
    info = Request(u"print", u"https://example.org");
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
}

TEST(ShellExecuteExW, NotepadIsTheDesktopsTextEditor)
{
    testsupport::TempHome home;
    // Needs the TempHome above, so that the desktop entry is written to a temporary folder and not
    // the real user's.
    const std::string apps = platform::GetUserApplicationsFolder();
    ASSERT_EQ(platform::CreateFolderChain(apps, 0700), 0u);
    testsupport::WriteFileBytes(apps + "/editor.desktop", "[Desktop Entry]\nExec=editor %F\n");
    const std::string log = home.Dir().File("my log.log");
    testsupport::WriteFileBytes(log, "line\r\n");

    FakeDesktop desktop;
    desktop.handlers["text/plain"] = "editor.desktop";
    platform::CScopedProcessLauncher install(desktop.launcher);
    // The log's name contains a space, so it is quoted as on a command line. The quotes must be
    // gone from the argument that is started.
    CString quoted = CString(u"\"") + CString(log.c_str()) + u"\"";
    SHELLEXECUTEINFOW info = Request(u"open", u"notepad", quoted);
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_EQ(desktop.launcher.Started().back(), (ArgumentVector{"gio", "launch", apps + "/editor.desktop", log}));

    // Without a text editor the file's own program opens it.
    desktop.handlers.clear();
    // The program name is matched without regard to case. The log has no handler for its own type
    // now, yet xdg-open is started, where a plain open request would report no association.
    info = Request(u"open", u"NOTEPAD", quoted);
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_EQ(desktop.launcher.Started().back(), (ArgumentVector{"xdg-open", log}));
}

TEST(ShellExecuteExW, OpenAsShowsTheFileForChoosingAProgram)
{
    testsupport::TempDir dir;
    // dbus-send splits array items at commas, so a raw comma would cut this name in two.
    const std::string file = dir.File("report,final.xyz");
    testsupport::WriteFileBytes(file, "x");
    FakeDesktop desktop;
    platform::CScopedProcessLauncher install(desktop.launcher);
    const CString path(file.c_str());
    SHELLEXECUTEINFOW info = Request(u"openas", path);
    ASSERT_TRUE(ShellExecuteExW(&info));
    ASSERT_EQ(desktop.launcher.Ran().size(), 1u);
    const ArgumentVector call = desktop.launcher.Ran()[0];
    EXPECT_EQ(call[0], "dbus-send");
    // Counted from the end, so the options ahead of the method name can change without breaking
    // the test.
    EXPECT_EQ(call[call.size() - 3], "org.freedesktop.FileManager1.ShowItems");
    EXPECT_EQ(call[call.size() - 2], "array:string:" + platform::FileUriFromPath(file));
    EXPECT_TRUE(desktop.launcher.Started().empty());
}

TEST(SHOpenFolderAndSelectItems, FallsBackToOpeningTheFolder)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("export.vcf");
    testsupport::WriteFileBytes(file, "BEGIN:VCARD\r\n");
    FakeDesktop desktop;
    platform::CScopedProcessLauncher install(desktop.launcher);

    PIDLIST_ABSOLUTE list = ILCreateFromPathW(CString(file.c_str()));
    ASSERT_NE(list, nullptr);
    // With a count of zero the list itself names the item to select, not a folder with separate
    // children. That is why the fallback below opens the file's parent folder.
    EXPECT_EQ(SHOpenFolderAndSelectItems(list, 0, nullptr, 0), S_OK);
    EXPECT_TRUE(desktop.launcher.Started().empty());

    desktop.fileManagerAnswers = false;
    EXPECT_EQ(SHOpenFolderAndSelectItems(list, 0, nullptr, 0), S_OK);
    EXPECT_EQ(desktop.launcher.Started().back(), (ArgumentVector{"xdg-open", dir.Path()}));
    // The list belongs to the caller and is freed after the second call, which still uses it.
    ILFree(list);

    // The path has to exist: a missing file yields no list.
    EXPECT_EQ(ILCreateFromPathW(CString(dir.File("missing").c_str())), nullptr);
    EXPECT_EQ(ILCreateFromPathW(u""), nullptr);
    EXPECT_EQ(SHOpenFolderAndSelectItems(nullptr, 0, nullptr, 0), E_INVALIDARG);
}
