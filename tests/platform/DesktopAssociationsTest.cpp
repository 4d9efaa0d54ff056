/*
 * Checks how mimeapps.list files are edited, how Exec values and file URIs are written and split,
 * how desktop entries are found and which program answers for a type. The list tests load a file
 * from a temporary folder, change it in memory, save it and compare the bytes on disk, so order,
 * blank lines and foreign groups count too. The other tests that touch folders or processes first
 * redirect the home folder or XDG variables and install a recording launcher. Those guards have to
 * exist before the call under test, because it takes its paths and its launcher from them.
 */
#include "platform/files/DesktopAssociations.h"

#include "platform/files/KnownFolders.h"
#include "platform/files/ProcessLauncher.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

TEST(MimeAppsList, EditsKeepEverythingElseOfTheFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("mimeapps.list");
    WriteFileBytes(path, "# the user's own notes\n"
                         "[Default Applications]\n"
                         "text/html=firefox.desktop\n"
                         "text/calendar=org.gnome.Calendar.desktop;\n"
                         "\n"
                         "[Removed Associations]\n"
                         "image/png=gimp.desktop;\n");
    platform::MimeAppsList list;
    ASSERT_EQ(list.Load(path), 0u);
    // The value comes back raw, with its trailing semicolon; a type without a key gives an empty
    // string and not an error.
    EXPECT_EQ(list.GetDefault("text/calendar"), "org.gnome.Calendar.desktop;");
    EXPECT_EQ(list.GetDefault("text/vcard"), "");

    // An existing key is rewritten where it stands, so text/calendar keeps its place and loses the
    // old semicolon. The new text/vcard key goes after the last key of the group but before the
    // blank line that separates it from the next one.
    list.SetDefault("text/calendar", "quorvane.desktop");
    list.SetDefault("text/vcard", "quorvane.desktop");
    list.RemoveDefault("text/html");
    // Adding the same entry twice keeps it once, and other.desktop is appended behind it, which
    // gives "quorvane.desktop;other.desktop;". The file has no [Added Associations] group yet, so
    // one is made at the end with a blank line before it.
    list.AddAssociation("text/calendar", "quorvane.desktop");
    list.AddAssociation("text/calendar", "quorvane.desktop");
    list.AddAssociation("text/calendar", "other.desktop");
    ASSERT_EQ(list.Save(), 0u);
    EXPECT_EQ(ReadFileBytes(path), "# the user's own notes\n"
                                   "[Default Applications]\n"
                                   "text/calendar=quorvane.desktop\n"
                                   "text/vcard=quorvane.desktop\n"
                                   "\n"
                                   "[Removed Associations]\n"
                                   "image/png=gimp.desktop;\n"
                                   "\n"
                                   "[Added Associations]\n"
                                   "text/calendar=quorvane.desktop;other.desktop;\n");

    // The same list object goes on being used after Save. The first removal leaves
    // "other.desktop;", the second empties the value, and with it go the key, its group header and
    // the blank line before it.
    list.RemoveAssociation("text/calendar", "quorvane.desktop");
    list.RemoveAssociation("text/calendar", "other.desktop");
    // text/vcard has a default but no added association. The call changes nothing and still
    // succeeds, and the default must survive it, since the two groups are edited independently.
    list.RemoveAssociation("text/vcard", "quorvane.desktop");
    EXPECT_EQ(list.Save(), 0u);
    platform::MimeAppsList again;
    ASSERT_EQ(again.Load(path), 0u);
    EXPECT_EQ(again.GetDefault("text/vcard"), "quorvane.desktop");
    // The group the program added is gone with its last key.
    EXPECT_EQ(ReadFileBytes(path), "# the user's own notes\n"
                                   "[Default Applications]\n"
                                   "text/calendar=quorvane.desktop\n"
                                   "text/vcard=quorvane.desktop\n"
                                   "\n"
                                   "[Removed Associations]\n"
                                   "image/png=gimp.desktop;\n");
    // A freshly loaded list drops an emptied group as well, even though this one was in the user's
    // file from the start. Its header and the blank line after it disappear, while the comment at
    // the top and the removed associations stay.
    again.RemoveDefault("text/calendar");
    again.RemoveDefault("text/vcard");
    ASSERT_EQ(again.Save(), 0u);
    EXPECT_EQ(ReadFileBytes(path), "# the user's own notes\n[Removed Associations]\nimage/png=gimp.desktop;\n");
}

TEST(MimeAppsList, MissingFileIsAnEmptyListAndSaveMakesTheFolder)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("config/sub/mimeapps.list");
    platform::MimeAppsList list;
    // A missing file loads with success, so a caller can go straight on to edit and save. Neither
    // config nor config/sub has been made by the test; Save has to create them.
    ASSERT_EQ(list.Load(path), 0u);
    EXPECT_EQ(list.GetDefault("text/calendar"), "");
    list.SetDefault("x-scheme-handler/webcal", "quorvane.desktop");
    ASSERT_EQ(list.Save(), 0u);
    EXPECT_EQ(ReadFileBytes(path), "[Default Applications]\nx-scheme-handler/webcal=quorvane.desktop\n");
}

TEST(DesktopAssociations, ExecArgumentsAreQuotedForTheDesktopEntry)
{
    // Two layers of escaping are at work. Inside the quotes a dollar sign, backtick, double quote
    // or backslash gets a backslash, and every backslash is then doubled for the string value of
    // the entry. So $ ends up with two backslashes before it, and a single backslash becomes four.
    // A percent sign is doubled because a single one starts a field code.
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"/opt/qrvn/bin/qrvn", "\"/opt/qrvn/bin/qrvn\""},
        {"/home/a b/qrvn", "\"/home/a b/qrvn\""},
        {"/x/100%/q", "\"/x/100%%/q\""},
        {"/x/$HOME/`id`/\"q\"", "\"/x/\\\\$HOME/\\\\`id\\\\`/\\\\\"q\\\\\"\""},
        {"/x\\y", "\"/x\\\\\\\\y\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::QuoteDesktopExecArgument(c.argument), c.quoted) << c.argument;
}

TEST(DesktopAssociations, FileUrisEscapeEverythingButPlainCharacters)
{
    // Slashes stay as separators, but the comma is escaped to %2C. Letters outside ASCII are
    // escaped byte by byte from their UTF-8 form, so ä (C3 A4) gives %C3%A4.
    EXPECT_EQ(platform::FileUriFromPath("/home/u/My File,v2.ics"), "file:///home/u/My%20File%2Cv2.ics");
    EXPECT_EQ(platform::FileUriFromPath("/t/\xC3\xA4-_.~"), "file:///t/%C3%A4-_.~");
}

TEST(DesktopAssociations, DesktopEntriesAreFoundInTheDataFolders)
{
    testsupport::TempHome home;
    testsupport::TempDir system;
    testsupport::ScopedEnv dataDirs("XDG_DATA_DIRS", system.Path());
    // Asked for only after the temporary home is in place, so that the path lies inside it.
    const std::string userApps = platform::GetUserApplicationsFolder();
    ASSERT_EQ(platform::CreateFolderChain(userApps, 0700), 0u);
    ASSERT_EQ(platform::CreateFolderChain(system.File("applications/kde"), 0700), 0u);
    // The second group has an Exec of its own. Reading must stay within [Desktop Entry] and give
    // "mine %u", not "no".
    WriteFileBytes(userApps + "/mine.desktop", "[Desktop Entry]\nName=Mine\nExec=mine %u\n[Desktop Action x]\nExec=no\n");
    // The spaces around the equals sign belong to neither the key nor the value.
    WriteFileBytes(system.File("applications/kde/mail.desktop"), "[Desktop Entry]\nExec = kmail -c %u\n");

    EXPECT_EQ(platform::FindDesktopEntryFile("mine.desktop"), userApps + "/mine.desktop");
    // A dash in an entry's id can stand for a folder level: kde-mail.desktop is found as
    // kde/mail.desktop below applications.
    EXPECT_EQ(platform::FindDesktopEntryFile("kde-mail.desktop"), system.File("applications/kde/mail.desktop"));
    EXPECT_EQ(platform::FindDesktopEntryFile("none.desktop"), "");
    EXPECT_EQ(platform::FindDesktopEntryFile("../mine.desktop"), "");
    EXPECT_EQ(platform::ReadDesktopEntryValue(userApps + "/mine.desktop", "Exec"), "mine %u");
    EXPECT_EQ(platform::ReadDesktopEntryValue(system.File("applications/kde/mail.desktop"), "Exec"), "kmail -c %u");
    EXPECT_EQ(platform::ReadDesktopEntryValue(userApps + "/mine.desktop", "Icon"), "");
}

TEST(DesktopAssociations, QueriesAskXdgMimeAndTrustOnlyItsSuccess)
{
    platform::CRecordingProcessLauncher recorder;
    // Plays xdg-mime by its arguments: argv[2] is the kind of query and the last argument is the
    // type or path asked about. A type that matches no branch leaves the output empty, which is
    // how "no default" looks.
    recorder.onRun = [](const platform::ArgumentVector& argv, platform::ProcessResult& r) {
        if (argv.back() == "text/plain")
            r.output = "org.gnome.TextEditor.desktop\n";
        else if (argv.back() == "broken/type")
            r.exitCode = 4;
        else if (argv[2] == "filetype")
            r.output = "text/calendar\n";
        // This says only that the program could be run; its own verdict travels in exitCode. The
        // cast makes DWORD the return type deduced for the lambda.
        return DWORD(ERROR_SUCCESS);
    };
    // Declared after the recorder, so it is destroyed first and the recorder outlives its
    // installation.
    platform::CScopedProcessLauncher install(recorder);
    std::string answer;
    EXPECT_EQ(platform::QueryDefaultApplication("text/plain", answer), 0u);
    // The newline that ends the program's output is cut off.
    EXPECT_EQ(answer, "org.gnome.TextEditor.desktop");
    // No default is a success with an empty answer. The variable still holds the previous entry
    // here, so the call has to overwrite it.
    EXPECT_EQ(platform::QueryDefaultApplication("application/x-none", answer), 0u);
    EXPECT_EQ(answer, "");
    // An exit code other than zero becomes an error, although the launch itself succeeded.
    EXPECT_EQ(platform::QueryDefaultApplication("broken/type", answer), DWORD(ERROR_GEN_FAILURE));
    EXPECT_EQ(platform::QueryFileMimeType("/tmp/x.ics", answer), 0u);
    EXPECT_EQ(answer, "text/calendar");
    EXPECT_EQ(recorder.Ran().back(), (platform::ArgumentVector{"xdg-mime", "query", "filetype", "/tmp/x.ics"}));
}

TEST(DesktopAssociations, AssociationChangesRefreshTheUsersApplicationCache)
{
    testsupport::TempHome home;
    platform::CRecordingProcessLauncher recorder;
    platform::CScopedProcessLauncher install(recorder);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
    EXPECT_TRUE(recorder.Started().empty()); // no applications folder yet: nothing to refresh
    ASSERT_EQ(platform::CreateFolderChain(platform::GetUserApplicationsFolder(), 0700), 0u);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
    // An event other than the association change starts nothing, so the list below holds the
    // single run from the call before.
    SHChangeNotify(0x00000002, SHCNF_IDLIST, nullptr, nullptr);
    EXPECT_EQ(recorder.Started(), (std::vector<platform::ArgumentVector>{
                                      {"update-desktop-database", platform::GetUserApplicationsFolder()}}));
}

TEST(DesktopAssociations, WithoutXdgMimeTheListsThemselvesAnswer)
{
    testsupport::TempHome home;
    testsupport::ScopedEnv configDirs("XDG_CONFIG_DIRS", home.Dir().File("etc"));
    testsupport::ScopedEnv dataDirs("XDG_DATA_DIRS", home.Dir().File("share"));
    platform::CRecordingProcessLauncher recorder;
    // Every run fails as if xdg-mime were not installed, which sends the query to the list files.
    recorder.onRun = [](const platform::ArgumentVector&, platform::ProcessResult&) { return DWORD(ERROR_FILE_NOT_FOUND); };
    platform::CScopedProcessLauncher install(recorder);
    // The user's list names a missing entry first; the system's list would name another program.
    EXPECT_EQ(platform::WriteFileAtomically(platform::GetUserMimeAppsListPath(),
                                            "[Default Applications]\nx-scheme-handler/https=gone.desktop;mine.desktop;\n", 0644),
              0u);
    EXPECT_EQ(platform::WriteFileAtomically(home.Dir().File("etc/mimeapps.list"),
                                            "[Default Applications]\nx-scheme-handler/https=other.desktop\n", 0644),
              0u);
    // Both programs get an entry file, so other.desktop would be a valid answer too. mine.desktop
    // wins because the user's list comes before the system's, and gone.desktop is passed over
    // because no entry file exists for it.
    for (const char* entry : {"mine.desktop", "other.desktop"})
        EXPECT_EQ(platform::WriteFileAtomically(platform::GetUserApplicationsFolder() + "/" + entry,
                                                "[Desktop Entry]\nExec=x %u\n", 0644),
                  0u);
    std::string answer;
    EXPECT_EQ(platform::QueryDefaultApplication("x-scheme-handler/https", answer), 0u);
    EXPECT_EQ(answer, "mine.desktop");
    // A type that no list names gives the same result as with xdg-mime: success and an empty
    // answer.
    EXPECT_EQ(platform::QueryDefaultApplication("text/x-nothing", answer), 0u);
    EXPECT_EQ(answer, "");
}

TEST(DesktopAssociations, ExecValuesSplitAsTheDesktopEntryRulesSay)
{
    // The escape \s turns into a space before the split, so "b\sc" gives two arguments. Quotes may
    // open in the middle of an argument and join what they hold to it, and an empty pair yields an
    // empty argument. Field codes such as %u and %% pass through unexpanded.
    const struct {
        const char* exec;
        bool ok;
        std::vector<std::string> argv;
    } cases[] = {
        {"firefox %u", true, {"firefox", "%u"}},
        {"  a   b\\sc ", true, {"a", "b", "c"}},
        {"\"/opt/My App/run\" --x=\"q \\\"w\\\"\" %%", true, {"/opt/My App/run", "--x=q \"w\"", "%%"}},
        {"\"\" x", true, {"", "x"}},
        {"a \"open", false, {}},
        {"   ", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv;
        EXPECT_EQ(platform::SplitDesktopExec(c.exec, argv), c.ok) << c.exec;
        // A failed split must hand back no arguments at all: in the unclosed case "a" was already
        // complete before the quote opened.
        EXPECT_EQ(argv, c.argv) << c.exec;
    }
}
