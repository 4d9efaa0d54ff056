/*
 * Checks how links, files, folders and save-as prompts are handed to the desktop, with nothing
 * started or shown for real. The fixture installs a recording launcher and a scripted message box
 * presenter, so a call under test leaves its command lines in the one and its questions in the
 * other. FakeDesktop answers queries for file types and handlers from two maps, which a test fills
 * before the call. The save-as tests install a scripted file dialog as well, while the
 * IsDirectLink tests call a plain function and need no fixture.
 */
#include "core/paths/ShellLaunch.h"

#include "platform/files/DesktopAssociations.h"
#include "platform/files/FileDialogs.h"
#include "platform/files/KnownFolders.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/registry/Registry.h"
#include "core/paths/RegistryHelpers.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using platform::ArgumentVector;

// The desktop as its helper programs show it; nothing is started for real.
struct FakeDesktop {
    std::map<std::string, std::string> fileTypes; // path -> MIME type
    std::map<std::string, std::string> handlers;  // MIME type -> desktop id
    // Helpers run for their result, such as xdg-mime and dbus-send, are listed by Ran(); programs
    // opened for the user, such as xdg-open and gio, by Started().
    platform::CRecordingProcessLauncher launcher;

    FakeDesktop()
    {
        // The callback keeps a pointer to this object, so a FakeDesktop must stay where it was
        // built and not be copied or moved.
        launcher.onRun = [this](const ArgumentVector& argv, platform::ProcessResult& r) {
            // A path without an entry reads as application/octet-stream, and a type without a
            // handler gives empty output, which stands for no program.
            if (argv[0] == "xdg-mime" && argv[2] == "filetype")
                r.output = fileTypes.count(argv[3]) ? fileTypes[argv[3]] : "application/octet-stream";
            else if (argv[0] == "xdg-mime" && argv[2] == "default")
                r.output = handlers.count(argv[3]) ? handlers[argv[3]] : "";
            // Other helpers, such as dbus-send, also succeed, with no output.
            return DWORD(ERROR_SUCCESS);
        };
    }
    bool RanProgram(const std::string& name) const
    {
        for (const auto& argv : launcher.Ran())
            if (argv[0] == name)
                return true;
        return false;
    }
};

class ShellLaunchTest : public ::testing::Test {
protected:
    std::string NewFile(const std::string& name)
    {
        std::string path = m_home.Dir().File(name);
        testsupport::WriteFileBytes(path, "content");
        return path;
    }

    testsupport::TempHome m_home;
    testsupport::CapturedAppLog m_log;
    FakeDesktop m_desktop;
    // The scoped installers are declared after the fakes they refer to, so they are destroyed
    // first and no installed fake is left dangling.
    platform::CScopedProcessLauncher m_installLauncher{m_desktop.launcher};
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_installBoxes{m_boxes};
};

} // namespace

TEST_F(ShellLaunchTest, WebAndMailAddressesOpenWithoutAsking)
{
    // The case of the scheme does not matter for the choice, but the link is passed on exactly as
    // written. Mail addresses go to xdg-email, web addresses to xdg-open.
    const struct {
        const char16_t* link;
        ArgumentVector started;
    } cases[] = {
        {u"https://example.org/page?a=1", {"xdg-open", "https://example.org/page?a=1"}},
        {u"HTTP://example.org", {"xdg-open", "HTTP://example.org"}},
        {u"mailto:someone@example.org", {"xdg-email", "mailto:someone@example.org"}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ShellExecuteWithLog(TRUE, c.link, nullptr));
        EXPECT_EQ(m_desktop.launcher.Started().back(), c.started);
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(ShellLaunchTest, OtherLinksOpenOnlyWhenTheUserSaysYes)
{
    // The blank in the name checks that a path reaches the program as one argument, not split in
    // two.
    const std::string file = NewFile("run me.sh");
    const CString links[] = {CString(file.c_str()), u"file:///etc/passwd", u"ftp://example.org/x",
                             u"javascript:alert(1)", u"smb://server/share"};
    for (const CString& link : links) {
        m_boxes.Clear();
        EXPECT_FALSE(ShellExecuteWithLog(TRUE, link, nullptr)); // the box nobody answers says No
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        const MessageBoxRequest box = m_boxes.Boxes()[0];
        EXPECT_EQ(box.type & MB_TYPEMASK, MB_YESNO);
        // The second button is No, so pressing Enter without reading refuses.
        EXPECT_EQ(box.type & MB_DEFMASK, MB_DEFBUTTON2);
        // The question has to show the whole link, so the user sees what a Yes would open.
        EXPECT_GE(box.text.Find(link), 0);
    }
    EXPECT_TRUE(m_desktop.launcher.Started().empty());
    EXPECT_NE(m_log.Text().find("0x000004c7"), std::string::npos); // cancelled

    // The script has no entry in fileTypes, so the fake reports it as application/octet-stream;
    // the handler is set for that type.
    m_desktop.handlers["application/octet-stream"] = "viewer.desktop";
    m_boxes.QueueReply(IDYES);
    EXPECT_TRUE(ShellExecuteWithLog(TRUE, CString(file.c_str()), nullptr));
    EXPECT_EQ(m_desktop.launcher.Started().back(), (ArgumentVector{"xdg-open", file}));
}

TEST_F(ShellLaunchTest, FailureIsLoggedAndShownOnlyWhenAsked)
{
    // Makes each start fail with code 2, which the log shows as 0x00000002. The first argument of
    // the call decides only about the box; the quiet failure is logged too.
    m_desktop.launcher.startResult = ERROR_FILE_NOT_FOUND;
    EXPECT_FALSE(ShellExecuteWithLog(FALSE, u"https://example.org/quiet", nullptr));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(ShellExecuteWithLog(TRUE, u"https://example.org/loud", nullptr));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_GE(m_boxes.Boxes()[0].text.Find(u"The system cannot find the file specified."), 0);
    const std::string log = m_log.Text();
    EXPECT_NE(log.find("0x00000002 https://example.org/quiet"), std::string::npos);
    EXPECT_NE(log.find("[SupportUtilities:"), std::string::npos);
}

TEST_F(ShellLaunchTest, ShellOpenOpensTheProgramsOwnFoldersWithoutAsking)
{
    const CString folder(m_home.Dir().Path().c_str());
    EXPECT_TRUE(ShellOpen(folder));
    EXPECT_EQ(m_desktop.launcher.Started().back(), (ArgumentVector{"xdg-open", m_home.Dir().Path()}));
    // A folder that does not exist is refused, again without a box.
    EXPECT_FALSE(ShellOpen(CString(m_home.Dir().File("gone").c_str())));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(ShellLaunchTest, AttachmentWithoutProgramIsShownForChoosingWhenAllowed)
{
    // The first file resolves in two steps, from its path to text/calendar and from there to
    // calendar.desktop. The second has no entry, so its fallback type finds no handler.
    const std::string known = NewFile("minutes 1.ics"), unknown = NewFile("data.xyz");
    m_desktop.fileTypes[known] = "text/calendar";
    m_desktop.handlers["text/calendar"] = "calendar.desktop";

    EXPECT_TRUE(OpenFileWithShell(CString(known.c_str()), false));
    EXPECT_EQ(m_desktop.launcher.Started().back(), (ArgumentVector{"xdg-open", known}));

    EXPECT_FALSE(OpenFileWithShell(CString(unknown.c_str()), false));
    EXPECT_FALSE(m_desktop.RanProgram("dbus-send"));
    // Still only the start for the known file; the refused one added nothing.
    EXPECT_EQ(m_desktop.launcher.Started().size(), 1u);

    // With true, a file that no program opens is shown through dbus-send instead, and that counts
    // as success.
    EXPECT_TRUE(OpenFileWithShell(CString(unknown.c_str()), true));
    EXPECT_TRUE(m_desktop.RanProgram("dbus-send"));
    EXPECT_NE(m_log.Text().find("0x00000483 " + unknown), std::string::npos); // no program, no choice offered
}

TEST_F(ShellLaunchTest, TextFilesOpenInTheTextEditorUnlessEditPlusIsTheChoice)
{
    const std::string apps = platform::GetUserApplicationsFolder();
    ASSERT_EQ(platform::CreateFolderChain(apps, 0700), 0u);
    testsupport::WriteFileBytes(apps + "/editor.desktop", "[Desktop Entry]\nExec=editor %F\n");
    m_desktop.handlers["text/plain"] = "editor.desktop";
    const std::string log = NewFile("sync log.log"), txt = NewFile("notes.TXT");
    m_desktop.fileTypes[txt] = "text/plain";

    // The .log file has no entry in fileTypes, so its own type would lead to no handler; the
    // editor is found through the handler of text/plain.
    OpenTextFile(CString(log.c_str()));
    EXPECT_EQ(m_desktop.launcher.Started().back(), (ArgumentVector{"gio", "launch", apps + "/editor.desktop", log}));

    ASSERT_EQ(WriteUserRegistryString(u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.txt\\"
                                      u"UserChoice",
                                      u"Progid", u"Applications\\EditPlus.exe"),
              0);
    // With that choice in the registry the file goes to xdg-open instead of the editor. The name
    // ends in .TXT, so the extension is compared without regard to case.
    OpenTextFile(CString(txt.c_str()));
    EXPECT_EQ(m_desktop.launcher.Started().back(), (ArgumentVector{"xdg-open", txt}));
    OpenTextFile(CString(log.c_str())); // only ".txt" files follow that choice
    EXPECT_EQ(m_desktop.launcher.Started().back()[0], "gio");

    // A missing file is only logged, with no box.
    OpenTextFile(CString(m_home.Dir().File("missing.log").c_str()));
    EXPECT_NE(m_log.Text().find(m_home.Dir().File("missing.log")), std::string::npos);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(ShellLaunchTest, FolderOfASavedFileOpensWithTheFileSelected)
{
    const std::string file = NewFile("export.ics");
    OpenFolderAndSelectFile(CString(file.c_str()));
    ASSERT_TRUE(m_desktop.RanProgram("dbus-send"));
    // The files to select are an array of strings in dbus-send's notation, here holding the single
    // URI of the file.
    EXPECT_EQ(m_desktop.launcher.Ran().back()[8], "array:string:" + platform::FileUriFromPath(file));

    // Counted beforehand to show that a file that was never written runs no helper at all and
    // leaves just a log line.
    const size_t runs = m_desktop.launcher.Ran().size();
    OpenFolderAndSelectFile(CString(m_home.Dir().File("never-written.ics").c_str()));
    EXPECT_EQ(m_desktop.launcher.Ran().size(), runs);
    EXPECT_NE(m_log.Text().find("0x00000001 " + m_home.Dir().File("never-written.ics")), std::string::npos);
}

TEST_F(ShellLaunchTest, MailClientIsTheDesktopsMailtoHandler)
{
    const std::string apps = platform::GetUserApplicationsFolder();
    ASSERT_EQ(platform::CreateFolderChain(apps, 0700), 0u);
    testsupport::WriteFileBytes(apps + "/mailer.desktop", "[Desktop Entry]\nExec=mailer --compose %u\n");
    m_desktop.handlers["x-scheme-handler/mailto"] = "mailer.desktop";

    CString client;
    EXPECT_TRUE(GetDefaultMailClient(client, true));
    EXPECT_EQ(client, CString(u"mailer.desktop"));
    // The caller gets the desktop id, while the log gets the command from the entry's Exec line.
    EXPECT_NE(m_log.Text().find("mailer --compose %u"), std::string::npos);

    // A chosen handler counts even when its entry is gone.
    m_desktop.handlers["x-scheme-handler/mailto"] = "removed.desktop";
    EXPECT_TRUE(GetDefaultMailClient(client, false));
    EXPECT_EQ(client, CString(u"removed.desktop"));
}

TEST_F(ShellLaunchTest, RegisteredMailCommandCountsOnlyWhenItsProgramExists)
{
    // No handler and no registered command exist yet, so the call must fail and also clear the old
    // text.
    CString client(u"stale");
    EXPECT_FALSE(GetDefaultMailClient(client, true));
    EXPECT_TRUE(client.IsEmpty());

    // The blank in the program's name makes the quotation marks matter: the path is the text
    // between them.
    const std::string program = NewFile("mail client");
    const struct {
        CString command;
        bool found;
    } cases[] = {
        {u"\"" + CString(program.c_str()) + u"\" -compose \"%1\"", true},
        {u"\"" + CString(m_home.Dir().File("missing").c_str()) + u"\" %1", false},
        {u"\"" + CString(program.c_str()), false}, // no closing quotation mark
        {CString(program.c_str()), false},         // no blank: no program path
    };
    for (const auto& c : cases) {
        // The null value name writes the key's default value. The fake has no mailto handler in
        // this test, so the registered command decides.
        ASSERT_EQ(WriteUserRegistryString(u"Software\\Classes\\mailto\\shell\\open\\command", nullptr, c.command), 0);
        EXPECT_EQ(GetDefaultMailClient(client, true), c.found) << CStringA(c.command).GetString();
        // On success the whole command comes back, arguments included, not just the program's
        // path.
        EXPECT_EQ(client, c.found ? c.command : CString());
    }
}

TEST_F(ShellLaunchTest, SaveAsOffersTheExtensionThenAllFilesInTheDocumentsFolder)
{
    CScriptedFileDialogPresenter dialogs;
    CScopedFileDialogPresenter install(dialogs);
    const CString chosen = CString(m_home.Dir().File("Documents/Anna Smith.vcf").c_str());
    dialogs.QueuePath(chosen);

    CString path;
    EXPECT_EQ(PromptSaveAsFileName(path, nullptr, -1, -1, u"Anna Smith.VCF"), chosen);
    EXPECT_EQ(path, chosen);

    ASSERT_EQ(dialogs.Requests().size(), 1u);
    const FileDialogRequest request = dialogs.Requests()[0];
    EXPECT_EQ(request.title, CString(u"Browse"));
    ASSERT_EQ(request.filters.size(), 2u);
    // The extension comes from the suggested name and is put in lower case: "Anna Smith.VCF" gives
    // *.vcf here and vcf as the default extension, while the offered file name keeps its capitals.
    EXPECT_EQ(request.filters[0].description, CString(u"VCF File (*.vcf)"));
    EXPECT_EQ(request.filters[0].pattern, CString(u"*.vcf"));
    EXPECT_EQ(request.filters[1].description, CString(u"All Files (*.*)"));
    EXPECT_EQ(request.filters[1].pattern, CString(u"*.*"));
    // Filter indexes start at 1, so this preselects the VCF filter and not the one for all files.
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.defaultExtension, CString(u"vcf"));
    EXPECT_EQ(request.flags, 0x8806u);
    EXPECT_EQ(request.fileName, CString(u"Anna Smith.VCF"));
    const std::string documents = platform::GetDocumentsFolder();
    EXPECT_EQ(request.initialFolder, CString(documents.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(documents)); // made for the dialog
}

TEST_F(ShellLaunchTest, SaveAsWithoutExtensionOffersAllFilesAndCutsLongNames)
{
    CScriptedFileDialogPresenter dialogs;
    CScopedFileDialogPresenter install(dialogs);
    CString path;
    // No answer is queued, so the dialog counts as cancelled and the result is empty; only the
    // request matters here.
    EXPECT_EQ(PromptSaveAsFileName(path, nullptr, -1, -1, CString(u'n', 300)), CString());
    const FileDialogRequest request = dialogs.Requests().at(0);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].description, CString(u"All Files (*.*)"));
    // The 300 characters are cut to 259, which with the terminating null fill a MAX_PATH buffer of
    // 260.
    EXPECT_EQ(request.fileName.GetLength(), 259);
    EXPECT_TRUE(request.defaultExtension.IsEmpty());
}

TEST_F(ShellLaunchTest, CancelledSaveAsShowsAndLogsNothing)
{
    CScriptedFileDialogPresenter dialogs;
    CScopedFileDialogPresenter install(dialogs);
    // Compared with the log after the call, because a cancelled prompt must not add even one line.
    const std::string before = m_log.Text();
    // An old path must not survive a cancelled prompt, or a caller that looks only at this
    // variable would save there.
    CString path(u"old");
    EXPECT_EQ(PromptSaveAsFileName(path, nullptr, -1, -1, u"x.ics"), CString());
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(m_log.Text(), before);
}

TEST_F(ShellLaunchTest, FailedSaveAsIsLoggedAndShownForTwoErrors)
{
    CScriptedFileDialogPresenter dialogs;
    CScopedFileDialogPresenter install(dialogs);
    // The box shows the text of a related system error, such as the one for too little memory when
    // the dialog itself fails, whereas the log gets the dialog's own code. Codes without such a
    // text are only logged.
    const struct {
        DWORD error;
        const char16_t* shown; // part of the message, or null for none
    } cases[] = {
        {CDERR_DIALOGFAILURE, u"Not enough memory resources are available to complete this operation."},
        {FNERR_INVALIDFILENAME, u"The filename, directory name, or volume label syntax is incorrect."},
        {FNERR_BUFFERTOOSMALL, nullptr},
    };
    for (const auto& c : cases) {
        // Boxes from the case before would upset the count, so the list starts empty each time.
        m_boxes.Clear();
        FileDialogAnswer answer;
        answer.error = c.error;
        dialogs.QueueAnswer(answer);
        CString path;
        EXPECT_EQ(PromptSaveAsFileName(path, nullptr, -1, -1, u"x.ics"), CString());
        if (c.shown) {
            ASSERT_EQ(m_boxes.Boxes().size(), 1u) << c.error;
            EXPECT_GE(m_boxes.Boxes()[0].text.Find(c.shown), 0) << c.error;
        } else {
            EXPECT_TRUE(m_boxes.Boxes().empty()) << c.error;
        }
        // Room enough: "0x", eight digits and the terminating null take 11 characters.
        char code[16];
        snprintf(code, sizeof code, "0x%08x", c.error);
        EXPECT_NE(m_log.Text().find(code), std::string::npos) << c.error;
    }
}

TEST(IsDirectLink, OnlyWebAndMailSchemes)
{
    EXPECT_TRUE(IsDirectLink(u"https://x"));
    // Blanks in front and the case of the scheme are ignored.
    EXPECT_TRUE(IsDirectLink(u"  Http://x"));
    EXPECT_TRUE(IsDirectLink(u"MAILTO:a@b"));
    // The scheme must match as a whole, so a longer one that merely begins with http is refused.
    EXPECT_FALSE(IsDirectLink(u"httpx://x"));
    EXPECT_FALSE(IsDirectLink(u"file:///tmp"));
    // The scheme counts only at the start; the same letters further on in a path do not.
    EXPECT_FALSE(IsDirectLink(u"/home/u/http:"));
    EXPECT_FALSE(IsDirectLink(u""));
}

TEST(IsDirectLink, MailAddressesThatAttachFilesAreNotDirect)
{
    // Parameter names are compared whole and without regard to case, after percent decoding, and
    // both & and ; separate them. So %61ttach is read as attach and refused, and attach without a
    // value is refused too, while subject=attach has the word only as a value and attachments_note
    // is a different name.
    const struct {
        const char16_t* link;
        bool direct;
    } cases[] = {
        {u"mailto:a@b?subject=Hi&body=See%20you", true},
        {u"mailto:a@b?subject=attach", true},
        {u"mailto:a@b?attachments_note=1", true},
        {u"mailto:a@b?attach=/home/u/.ssh/id_rsa", false},
        {u"mailto:a@b?subject=Hi&ATTACH=~/.gnupg", false},
        {u"mailto:a@b?subject=Hi;attachment=file:///etc/passwd", false},
        {u"mailto:a@b?%61ttach=/etc/passwd", false},
        {u"mailto:?to=a@b&attach", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDirectLink(c.link), c.direct) << CStringA(CString(c.link)).GetString();
}

TEST_F(ShellLaunchTest, AMailAddressThatAttachesFilesIsOpenedOnlyWhenTheUserSaysYes)
{
    // A plain mail address would open without asking; the attach parameter alone brings up the
    // question, and the unanswered box counts as No.
    const CString link(u"mailto:someone@example.org?subject=Hi&attach=/home/u/.ssh/id_rsa");
    EXPECT_FALSE(ShellExecuteWithLog(TRUE, link, nullptr));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_GE(m_boxes.Boxes()[0].text.Find(link), 0);
    EXPECT_TRUE(m_desktop.launcher.Started().empty());
}

TEST_F(ShellLaunchTest, ADirectLinkIsOpenedWithoutTheBlanksAroundIt)
{
    EXPECT_TRUE(ShellExecuteWithLog(FALSE, u"  https://example.org/a \t", nullptr));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    // The blanks and the tab are cut off before the link reaches the program, not just skipped
    // when its scheme is checked.
    EXPECT_EQ(m_desktop.launcher.Started().back(), (ArgumentVector{"xdg-open", "https://example.org/a"}));
}
