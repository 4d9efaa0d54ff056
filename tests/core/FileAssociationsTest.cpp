/*
 * Takes over the default program for file types and gives it back, checked through the user's MIME
 * list on disk. The previous choice is kept in the profile, in section System under the extension,
 * so that a later restore can find it. In SetFileExtProgId the third argument takes over (true) or
 * restores (false), and the fourth, when true on a restore, also removes the program from the
 * added associations. The fixture supplies the home folder and a launcher that records commands.
 */
#include "core/paths/FileAssociations.h"

#include "platform/files/DesktopAssociations.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/ProcessLauncher.h"
#include "core/paths/Profile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class FileAssociationsTest : public ::testing::Test {
protected:
    std::string Default(const std::string& mimeType)
    {
        // Loads the list from disk at each call, so it shows what was really written.
        platform::MimeAppsList list;
        EXPECT_EQ(list.Load(platform::GetUserMimeAppsListPath()), 0u);
        return list.GetDefault(mimeType);
    }
    std::string MimeApps() { return testsupport::ReadFileBytes(platform::GetUserMimeAppsListPath()); }
    void WriteMimeApps(const std::string& text) { testsupport::WriteFileBytes(platform::GetUserMimeAppsListPath(), text); }
    // The fallback text tells a missing key from a saved empty string, which means there was no
    // earlier choice.
    CString Saved(const char16_t* extension) { return GetProfileString(u"System", extension, u"<none>"); }

    testsupport::TempHome m_home;
    // Declared before m_install, which is built on it and so has to be destroyed first.
    platform::CRecordingProcessLauncher m_launcher;
    platform::CScopedProcessLauncher m_install{m_launcher};
};

} // namespace

TEST_F(FileAssociationsTest, TakeOverSavesThePreviousChoiceOnlyOnce)
{
    std::filesystem::create_directories(platform::GetUserConfigHome());
    WriteMimeApps("[Default Applications]\ntext/calendar=org.gnome.Calendar.desktop;\n");

    EXPECT_TRUE(SetFileExtProgId(u"Quorvane.File.ics", u".ics", true, false));
    EXPECT_EQ(Default("text/calendar"), "quorvane.desktop");
    EXPECT_EQ(Saved(u".ics"), CString(u"org.gnome.Calendar.desktop;"));
    EXPECT_NE(MimeApps().find("[Added Associations]\ntext/calendar=quorvane.desktop;\n"), std::string::npos);

    const std::string after = MimeApps();
    // The default is now our own. Saving it again would overwrite the user's choice, so the second
    // call reports false and changes nothing.
    EXPECT_FALSE(SetFileExtProgId(u"Quorvane.File.ics", u".ics", true, false));
    EXPECT_EQ(MimeApps(), after);
    EXPECT_EQ(Saved(u".ics"), CString(u"org.gnome.Calendar.desktop;"));
}

TEST_F(FileAssociationsTest, RestorePutsTheSavedChoiceBackOrRemovesOurs)
{
    std::filesystem::create_directories(platform::GetUserConfigHome());
    WriteMimeApps("[Default Applications]\ntext/calendar=org.gnome.Calendar.desktop;\n");
    ASSERT_TRUE(SetFileExtProgId(u"Quorvane.File.ics", u".ics", true, false));
    ASSERT_TRUE(SetFileExtProgId(u"Quorvane.File.vcf", u".vcf", true, false)); // no earlier choice
    EXPECT_EQ(Saved(u".vcf"), CString(u""));

    EXPECT_TRUE(SetFileExtProgId(u"Quorvane.File.ics", u".ics", false, false));
    EXPECT_TRUE(SetFileExtProgId(u"Quorvane.File.vcf", u".vcf", false, false));
    EXPECT_EQ(Default("text/calendar"), "org.gnome.Calendar.desktop;");
    // The saved text was empty, so the entry is removed rather than set to an earlier program.
    EXPECT_EQ(Default("text/vcard"), "");
    // Without the clean-up the program stays on the "Open With" list.
    EXPECT_NE(MimeApps().find("text/vcard=quorvane.desktop;"), std::string::npos);
}

TEST_F(FileAssociationsTest, RestoreLeavesAChoiceMadeSinceAlone)
{
    ASSERT_TRUE(SetFileExtProgId(u"Quorvane.File.ics", u".ics", true, false));
    platform::MimeAppsList list;
    ASSERT_EQ(list.Load(platform::GetUserMimeAppsListPath()), 0u);
    // Another program becomes the default after the take-over, so the restore finds a default that
    // is not ours and reports false.
    list.SetDefault("text/calendar", "thunderbird.desktop");
    ASSERT_EQ(list.Save(), 0u);

    EXPECT_FALSE(SetFileExtProgId(u"Quorvane.File.ics", u".ics", false, false));
    EXPECT_NE(MimeApps().find("text/calendar=quorvane.desktop;"), std::string::npos);
    SetFileExtProgId(u"Quorvane.File.ics", u".ics", false, true);
    EXPECT_EQ(Default("text/calendar"), "thunderbird.desktop");
    EXPECT_EQ(MimeApps().find("quorvane.desktop"), std::string::npos);
}

TEST_F(FileAssociationsTest, AssociateRegistersTheProgramForAllFourTypes)
{
    EXPECT_TRUE(AssociateFileTypes(u"Quorvane"));
    for (const char* type : {"text/calendar", "text/vcard", "x-scheme-handler/webcal", "x-scheme-handler/webcals"})
        EXPECT_EQ(Default(type), "quorvane.desktop") << type;
    EXPECT_EQ(GetFileTypeAssociations()[2].progId, GetFileTypeAssociations()[3].progId);
    EXPECT_EQ(CString(GetFileTypeAssociations()[3].progId), CString(u"Quorvane.Url.webcal"));

    const std::string entry = testsupport::ReadFileBytes(platform::Utf16ToUtf8(GetProgramDesktopEntryPath().GetView()));
    EXPECT_NE(entry.find("\nName=Quorvane\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=text/calendar;text/vcard;x-scheme-handler/webcal;x-scheme-handler/webcals;\n"),
              std::string::npos);
    // On Linux this link leads to the running program, here the test itself, and the Exec line
    // must name that path.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_NE(entry.find("\nExec=" + platform::QuoteDesktopExecArgument(program) + " %u\n"), std::string::npos);
    EXPECT_EQ(m_launcher.Started().back(),
              (platform::ArgumentVector{"update-desktop-database", platform::GetUserApplicationsFolder()}));

    // Asked again: nothing to take over.
    const std::string before = MimeApps();
    EXPECT_FALSE(AssociateFileTypes(u"Quorvane"));
    EXPECT_EQ(MimeApps(), before);
}

TEST_F(FileAssociationsTest, UninstallRestoresAndRemovesEveryTrace)
{
    std::filesystem::create_directories(platform::GetUserConfigHome());
    WriteMimeApps("# mine\n[Default Applications]\ntext/vcard=contacts.desktop\ntext/html=browser.desktop\n");
    ASSERT_TRUE(AssociateFileTypes(u"Quorvane"));
    RestoreFileTypes(true);

    // Comparing the whole text shows that the comment, the unrelated text/html line and the order
    // survive, and that the added section is gone.
    EXPECT_EQ(MimeApps(), "# mine\n[Default Applications]\ntext/vcard=contacts.desktop\ntext/html=browser.desktop\n");
    EXPECT_FALSE(std::filesystem::exists(platform::Utf16ToUtf8(GetProgramDesktopEntryPath().GetView())));
}

TEST_F(FileAssociationsTest, UnknownExtensionChangesNothing)
{
    // The home is new, so no list exists beforehand. The unknown extension has to be refused
    // before a list is written or a choice is saved.
    EXPECT_FALSE(SetFileExtProgId(u"Quorvane.File.ics", u".txt", true, false));
    EXPECT_FALSE(std::filesystem::exists(platform::GetUserMimeAppsListPath()));
    EXPECT_EQ(Saved(u".txt"), CString(u"<none>"));
}
