// The Advanced page's database password over an encrypted database: a wrong current password changes
// nothing, a new password that cannot be set leaves the old one in force, and the log archive leaves
// the secrets of the profile out (and the whole settings with Shift).
#include "ui/options/OptionsSession.h"

#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/WindowMessages.h"
#include "support/framework/DialogAnswerer.h"
#include "ui/options/COptionsMainDlg.h"
#include "ui/wizards/CDatabasePasswordGet.h"
#include "ui/wizards/CDatabasePasswordSet.h"

#include <gtest/gtest.h>

#include <regex>

#include <minizip/unzip.h>

#include <filesystem>
#include <fstream>

namespace {

// The text of an entry of the archive; empty when it has none.
std::string EntryText(const std::string& archive, const char* entry)
{
    // Each step below runs only if the one before succeeded, so an archive that does not open, or
    // has no such entry, gives an empty text. The 1 makes the search for the name case-sensitive.
    unzFile zip = unzOpen64(archive.c_str());
    std::string text;
    if (zip && unzLocateFile(zip, entry, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char piece[4096];
        // unzReadCurrentFile gives the number of bytes read, 0 at the end and a negative number on
        // an error, so either of the latter two ends the loop.
        for (int got; (got = unzReadCurrentFile(zip, piece, sizeof piece)) > 0;)
            text.append(piece, size_t(got));
        unzCloseCurrentFile(zip);
    }
    if (zip)
        unzClose(zip);
    return text;
}

class OptionsPassword : public ::testing::Test {
protected:
    // The pause after a worker has finished is set to 0, so the tests do not wait on each progress
    // window.
    OptionsPassword() { SetWorkerCompletionPause(0); }
    ~OptionsPassword() override
    {
        // The fault and the pause are static settings that would reach into later tests, so both
        // are put back whether or not the test passed.
        COptionsAdvancedPage::SetRekeyFaultForTesting(0);
        SetWorkerCompletionPause(2000);
        if (m_dialog.GetSafeHwnd())
            m_dialog.DestroyWindow();
    }
    COptionsAdvancedPage& OpenPage()
    {
        EXPECT_TRUE(m_dialog.Create(COptionsMainDlg::kTemplateId, nullptr));
        m_dialog.ShowPage(6);
        return m_dialog.m_advancedPage;
    }
    // Makes the step that answers one modal dialog: it fills in the given controls and presses OK.
    // The step is run later, from within that dialog.
    static CDialogAnswerer::Step Type(std::initializer_list<std::pair<int, const char16_t*>> fields)
    {
        // The texts are copied because the initializer list lives no longer than the statement
        // that calls Type, while the returned step keeps its own copy of the fields.
        std::vector<std::pair<int, CString>> kept;
        for (const auto& [id, text] : fields)
            kept.emplace_back(id, CString(text));
        // OK is posted and not sent, so the step returns before the dialog begins to close.
        return [kept](HWND dialog) {
            for (const auto& [id, text] : kept)
                ::SetDlgItemTextW(dialog, id, text.GetString());
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        };
    }

    optionstest::OptionsSession s;
    COptionsMainDlg m_dialog{s.host, nullptr};
    CDialogAnswerer m_answerer;
};

} // namespace

TEST_F(OptionsPassword, AWrongCurrentPasswordIsToldAndLeavesTheDatabaseAlone)
{
    ASSERT_EQ(s.session.item.EncryptDatabase(u"old secret"), 0) << s.env.Log();
    COptionsAdvancedPage& page = OpenPage();
    // The answer is set up first: OnSetPassword shows its dialog modally and does not return until
    // that dialog has been answered.
    m_answerer.Answer(Type({{CDatabasePasswordGet::kPassword, u"guess"}}));
    page.OnSetPassword();
    EXPECT_EQ(s.TakeBoxes(), std::vector<CString>{u"The password you have typed is incorrect."});
    // The connection must still hold its key, and the key must be the old password and not the
    // guess.
    EXPECT_TRUE(s.session.item.GetDbManager().HasCryptKey());
    EXPECT_EQ(s.session.item.GetDbManager().GetCryptKeyPassword(), CString(u"old secret"));
}

TEST_F(OptionsPassword, ANewPasswordThatFailsLeavesTheOldOneWorking)
{
    ASSERT_EQ(s.session.item.EncryptDatabase(u"old secret"), 0) << s.env.Log();
    COptionsAdvancedPage& page = OpenPage();
    // Makes the change of password fail, so the test reaches the path that has to go back to the
    // old one.
    COptionsAdvancedPage::SetRekeyFaultForTesting(2);
    // Two dialogs follow each other: the first asks for the current password, the second for the
    // new one twice. The steps are used in that order.
    m_answerer.AnswerSteps({Type({{CDatabasePasswordGet::kPassword, u"old secret"}}),
                            Type({{CDatabasePasswordSet::kNewPassword, u"new secret"},
                                  {CDatabasePasswordSet::kVerifyPassword, u"new secret"}})});
    page.OnSetPassword();
    ASSERT_EQ(s.TakeBoxes().size(), 1u) << "the failure, nothing about an unencrypted database";
    EXPECT_TRUE(s.session.item.GetDbManager().HasCryptKey());
    EXPECT_EQ(s.session.item.GetDbManager().GetCryptKeyPassword(), CString(u"old secret"));
    // The database opens again with the old password.
    ASSERT_EQ(s.session.item.Disconnect(), 0);
    // Closing and opening again tests the password against the database itself; the checks above
    // see just what the manager remembers.
    EXPECT_EQ(s.session.item.OpenDatabase(CString(), u"old secret", TRUE), 0) << s.env.Log();
}

TEST_F(OptionsPassword, TheLogArchiveKeepsSecretsOutAndShiftLeavesTheSettingsOut)
{
    // Each secret has a text of its own, so a hit in the archive could not come from another
    // setting. MMT is no secret and serves as the counterpart that must appear.
    WriteProfileString(u"Sync", u"GSPW", u"proxy-password-1");
    WriteProfileString(u"Sync", u"GSPU", u"proxy-user-1");
    WriteProfileString(u"Sync", u"RefreshToken", u"token-1");
    WriteProfileInt(u"Common", u"MMT", 1);
    const std::string logs = platform::Utf16ToUtf8(GetProgramDataFolder(CString(u"qrvn_logs"), CString()).GetString());
    std::filesystem::create_directories(logs);
    // Gives the archive a log to collect, in the folder where the program keeps its logs.
    std::ofstream(logs + "/qrvn_log.txt") << "a line of the program's log\n";
    COptionsAdvancedPage& page = OpenPage();
    // Both turns use the same page. m_lastArchive names the file made by the latest call, so it is
    // read anew each time.
    for (const bool shift : {false, true}) {
        page.OnPrepareLogs(shift);
        ASSERT_FALSE(page.m_lastArchive.IsEmpty()) << s.env.Log();
        const std::string archive = platform::Utf16ToUtf8(page.m_lastArchive.GetString());
        const std::string name = std::filesystem::path(archive).filename().string();
        // "qrvn-logs-all-" and the local year, month, day, hour and minute: qrvn-logs-all-2026-03-07-0905.zip
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(qrvn-logs-all-\d{4}-\d{2}-\d{2}-\d{4}\.zip)"))) << name;
        const std::string settings = EntryText(archive, "settings.txt");
        // Without Shift the settings must have text; with Shift the entry is missing or empty, and
        // EntryText gives an empty string for both.
        EXPECT_EQ(settings.empty(), shift) << "shift " << shift;
        // Finding MMT shows that the profile really was written out, so the absence of the secrets
        // below means they were left out.
        if (!shift)
            EXPECT_NE(settings.find("MMT"), std::string::npos) << "the profile is in it";
        for (const char* secret : {"proxy-password-1", "proxy-user-1", "token-1"})
            EXPECT_EQ(settings.find(secret), std::string::npos) << secret;
    }
}
