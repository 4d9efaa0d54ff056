// The database dialogs on the item manager's session over a real database: the backup now (its
// proposal, its refusals, the backup made and remembered), the backup options (the stored values
// shown and written back), the password prompts, and a restore of the backup the dialog made.
#include "itemman/ItemManTestSupport.h"
#include "support/items/EventTestSupport.h"

#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "framework/ControlMessages.h"
#include "itemman/CThreadBackup.h"
#include "platform/base/SystemInfo.h"
#include "support/framework/DialogAnswerer.h"
#include "support/framework/KeyScript.h"
#include "ui/wizards/CBackupDlgEmbed.h"
#include "ui/wizards/CBackupOptionsDlg.h"
#include "ui/wizards/CDatabasePasswordGet.h"
#include "ui/wizards/CDatabasePasswordSet.h"
#include "ui/wizards/CRestoreDlgEmbed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using testsupport::CScriptedDialog;

namespace {

// The id must belong to a control of the open dialog, because the window that GetDlgItem returns
// is used directly.
CString TextOf(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItem(id)->GetWindowText(text);
    return text;
}

std::vector<CString> Texts(CScriptedMessageBoxPresenter& boxes)
{
    std::vector<CString> texts;
    for (const MessageBoxRequest& box : boxes.Boxes())
        texts.push_back(box.text);
    // Emptying the presenter here means a later call returns only the boxes shown since this one,
    // so counts do not add up across calls.
    boxes.Clear();
    return texts;
}

// The members are built in the order of declaration and destroyed in reverse. The session takes
// the environment, so it has to stay declared after it.
class BackupDialogs : public ::testing::Test {
protected:
    // The pause is set outside the fixture's own members, so the destructor has to put 2000 back,
    // or later tests in the same process would run with zero.
    BackupDialogs() { SetWorkerCompletionPause(0); }
    ~BackupDialogs() override
    {
        SetWorkerCompletionPause(2000);
        // Drops the user name for every test of the fixture, although only the test of the
        // proposal sets one.
        platform::SetUserNameForTesting(std::nullopt);
    }
    eventtest::ScopedUsEnglish english;
    sessiontest::SessionEnvironment env;
    itemmantest::ItemManSession session{env};
};

} // namespace

// The same call is made under three states of the stored settings. ProposePath is expected to read
// the profile at each call, since the dialog object is created once and the settings change
// afterwards.
TEST_F(BackupDialogs, TheProposalNamesTheUserAndTheMinuteInTheRightFolder)
{
    platform::SetUserNameForTesting("Admin");
    const std::string chosen = env.Dir().File("chosen");
    std::filesystem::create_directories(chosen);
    const CString chosenFolder(chosen.c_str());
    // SYSTEMTIME holds the day of the week before the day: month 3, Saturday (6), day 7, 09:05.
    // The name therefore carries 2026-03-07-0905, and mixing up the two fields would show as 06.
    const SYSTEMTIME at{2026, 3, 6, 7, 9, 5, 0, 0};
    // The user name is expected in lower case. The leading slash lets the name be appended to a
    // folder without a trailing separator.
    const CString name = u"/qrvn-admin-(2026-03-07-0905).fbk";
    CBackupDlgEmbed dialog(session.item, chosenFolder, nullptr);
    EXPECT_EQ(dialog.ProposePath(at), chosenFolder + name) << "\"ULP\" unset: the default folder";
    const CString db(session.path.c_str());
    // The last backup is stored per database, under the database's key with "-b" added. No step of
    // the test creates the folder "gone".
    WriteProfileString(u"Backup", BackupDatabaseKey(db) + u"-b", CString(env.Dir().File("gone/old.fbk").c_str()));
    WriteProfileInt(u"Backup", u"ULP", 1);
    EXPECT_EQ(dialog.ProposePath(at), chosenFolder + name) << "the last folder is gone";
    EXPECT_NE(env.Log().find("The folder of the last backup is gone"), std::string::npos);
    // The file old.fbk is not created either. Only the folder of the stored path has to exist for
    // it to be proposed.
    WriteProfileString(u"Backup", BackupDatabaseKey(db) + u"-b", CString(env.Dir().File("old.fbk").c_str()));
    // The folder path from File("") is joined without the name's own slash, which Mid(1) drops.
    EXPECT_EQ(dialog.ProposePath(at), CString(env.Dir().File("").c_str()) + name.Mid(1)) << "the last backup's folder";
}

// Four names are tried in one open dialog. The first three must each leave it open for the next,
// and the fourth ends it with IDOK.
TEST_F(BackupDialogs, BackUpNowRefusesBadNamesThenMakesTheBackupAndRemembersIt)
{
    const CString existing(env.Dir().File("taken.fbk").c_str());
    // The temporary stream closes at the end of the statement, so the file exists on disk before
    // the dialog looks for it.
    std::ofstream(env.Dir().File("taken.fbk")) << "x";
    const CString target(env.Dir().File("now.fbk").c_str());
    CScriptedDialog<CBackupDlgEmbed> dialog(session.item, CString(), nullptr);
    dialog.script.Check([&] {
        // The first entry holds only quotes, spaces and a tab, which must count as no name at all.
        // The order here is the order of the boxes checked below.
        for (const CString& typed : {CString(u" \"\" \t"), existing, CString(env.Dir().File("missing/x.fbk").c_str()), target}) {
            dialog.SetDlgItemText(CBackupDlgEmbed::kPath, typed);
            dialog.SendMessage(WM_COMMAND, IDOK);
        }
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const std::vector<CString> boxes = Texts(env.Boxes());
    // Three boxes for four tries: the backup that succeeds shows none.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], CString(u"Please enter a file name."));
    EXPECT_EQ(boxes[1], CString(u"Backup file already exists."));
    // Find gives 0 when the text starts with the phrase. The rest is not compared, as it depends
    // on the test's folder.
    EXPECT_EQ(boxes[2].Find(u"The backup folder does not exist: "), 0);
    // The size limit tells a real backup from an empty or barely started file.
    EXPECT_GT(std::filesystem::file_size(env.Dir().File("now.fbk")), 1000u) << "a backup of the database";
    const CString db(session.path.c_str());
    // Two entries are remembered: the key with "-b" holds the backup's path, the bare key holds
    // the path of the database itself.
    EXPECT_EQ(GetProfileString(u"Backup", BackupDatabaseKey(db) + u"-b", u""), target);
    EXPECT_EQ(GetProfileString(u"Backup", BackupDatabaseKey(db), u""), db);
}

TEST_F(BackupDialogs, TheOptionsShowTheStoredValuesHeldToTheirRangesAndWriteThemBack)
{
    // The period is stored in minutes but shown in whole days: 2000 / 1440 gives 1. The time is in
    // minutes after midnight, where 1500 is past the last valid value, 1439.
    WriteProfileInt(u"Backup", u"Period", 2000);
    WriteProfileInt(u"Backup", u"Time", 1500);
    const CString folder(env.Dir().File("backups/daily").c_str());
    WriteProfileString(u"Backup", u"Folder", folder);
    {
        CScriptedDialog<CBackupOptionsDlg> dialog(session.item, nullptr);
        dialog.script.Check([&] {
            EXPECT_EQ(TextOf(dialog, CBackupOptionsDlg::kDays), CString(u"1"));
            COleDateTime time;
            // A failed ASSERT leaves only this lambda, not the test, so the OK below would not be
            // sent.
            ASSERT_TRUE(dialog.TimeField().GetTime(time));
            EXPECT_EQ(time.GetHour() * 60 + time.GetMinute(), 1439) << "23:59";
            EXPECT_FALSE(TextOf(dialog, CBackupOptionsDlg::kTime).IsEmpty()) << "the time is shown";
            dialog.SendMessage(WM_COMMAND, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // OK writes the values as shown, not as they were stored: 1500 becomes 1439, and 2000
        // becomes one day, 1440.
        EXPECT_EQ(int(GetProfileInt(u"Backup", u"Time", 0)), 1439);
        EXPECT_EQ(int(GetProfileInt(u"Backup", u"Period", 0)), 1440);
        EXPECT_TRUE(std::filesystem::is_directory(env.Dir().File("backups/daily"))) << "made with its parents";
    }
    // 100000 minutes are 69 whole days, more than the 30 that the dialog shows at most. The first
    // dialog is already destroyed, so the second one starts from this value.
    WriteProfileInt(u"Backup", u"Period", 100000);
    {
        CScriptedDialog<CBackupOptionsDlg> dialog(session.item, nullptr);
        dialog.script.Check([&] {
            EXPECT_EQ(TextOf(dialog, CBackupOptionsDlg::kDays), CString(u"30"));
            // Off: days and copies out of range are held silently, only "BA" and "Folder" are written.
            ::SendMessageW(::GetDlgItem(dialog.m_hWnd, CBackupOptionsDlg::kAutomatic), BM_SETCHECK, BST_UNCHECKED, 0);
            // With automatic backup on, such values could matter. Here they must neither raise a
            // box nor keep the dialog open.
            dialog.SetDlgItemText(CBackupOptionsDlg::kDays, u"0");
            dialog.SetDlgItemText(CBackupOptionsDlg::kCopies, u"99");
            dialog.SendMessage(WM_COMMAND, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    // The default of 7 tells a stored 0 from an entry that was never written.
    EXPECT_EQ(int(GetProfileInt(u"Backup", u"BA", 7)), 0);
    // Writing the 30 days shown would have left 43200 here.
    EXPECT_EQ(int(GetProfileInt(u"Backup", u"Period", 0)), 100000) << "not written while off";
    EXPECT_TRUE(Texts(env.Boxes()).empty());
}

TEST_F(BackupDialogs, CancelOnSavingTheChangesReturnsToTheOptionsWithoutABackup)
{
    CScriptedDialog<CBackupOptionsDlg> dialog(session.item, nullptr);
    // The reply has to be queued before the question comes up, which happens inside DoModal.
    env.Boxes().QueueReply(IDCANCEL);
    dialog.script.Check([&] {
        // The changed folder is what makes the dialog ask about saving before it backs up.
        dialog.SetDlgItemText(CBackupOptionsDlg::kFolder, CString(env.Dir().File("elsewhere").c_str()));
        // Sends what a real click sends: the notification code in the high word, and the button's
        // window in LPARAM.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CBackupOptionsDlg::kBackUpNow, BN_CLICKED),
                           LPARAM(dialog.GetDlgItem(CBackupOptionsDlg::kBackUpNow)->m_hWnd));
        EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd)) << "the options stay";
        // This cancel goes to the options dialog itself and closes it. It asks nothing more, as
        // the single box below shows.
        dialog.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const std::vector<CString> boxes = Texts(env.Boxes());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], CString(u"Do you want to save changes you've made in Backup Options?"));
    EXPECT_TRUE(GetProfileString(u"Backup", u"Folder", u"").IsEmpty()) << "nothing written";
}

TEST_F(BackupDialogs, ThePasswordPromptsOKOnlyWithATypedPasswordAndMismatchesClearBoth)
{
    CScriptedDialog<CDatabasePasswordGet> prompt(true, nullptr);
    prompt.script.Check([&] {
        HWND ok = ::GetDlgItem(prompt.m_hWnd, IDOK);
        EXPECT_FALSE(::IsWindowEnabled(ok));
        EXPECT_EQ(TextOf(prompt, CDatabasePasswordGet::kPrompt), CString(u"Please type the current password for your backup."));
        prompt.SetDlgItemText(CDatabasePasswordGet::kPassword, u"s3cret!");
        EXPECT_TRUE(::IsWindowEnabled(ok));
        // Emptying the field must disable OK again, so the button has to follow each change of the
        // text and not just the first one.
        prompt.SetDlgItemText(CDatabasePasswordGet::kPassword, u"");
        EXPECT_FALSE(::IsWindowEnabled(ok));
        prompt.SetDlgItemText(CDatabasePasswordGet::kPassword, u"s3cret!");
        prompt.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(prompt.DoModal(), IDOK);
    EXPECT_EQ(prompt.m_password, CString(u"s3cret!"));

    CScriptedDialog<CDatabasePasswordSet> change(&session.item.GetDbManager(), nullptr);
    change.script.Check([&] {
        change.SetDlgItemText(CDatabasePasswordSet::kNewPassword, u"harbour-7");
        change.SetDlgItemText(CDatabasePasswordSet::kVerifyPassword, u"harbour-8");
        // The entries differ, so the dialog reports it, clears both fields and stays open. The
        // same dialog then takes the matching pair.
        change.SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(TextOf(change, CDatabasePasswordSet::kNewPassword).IsEmpty());
        EXPECT_TRUE(TextOf(change, CDatabasePasswordSet::kVerifyPassword).IsEmpty());
        change.SetDlgItemText(CDatabasePasswordSet::kNewPassword, u"harbour-7");
        change.SetDlgItemText(CDatabasePasswordSet::kVerifyPassword, u"harbour-7");
        change.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(change.DoModal(), IDOK);
    EXPECT_EQ(change.m_password, CString(u"harbour-7"));
    const std::vector<CString> boxes = Texts(env.Boxes());
    // The boxes of both dialogs are collected together: only the mismatch raised one.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], CString(u"The New password and Verify Password entries must be identical."));
}

TEST_F(BackupDialogs, ARestoreOfAPlainBackupReplacesTheDatabaseAndReopensTheSession)
{
    const CString target(env.Dir().File("plain.fbk").c_str());
    {
        // The backup is made through the dialog rather than by copying a file, because the dialog
        // also stores the path that the restore proposes below.
        CScriptedDialog<CBackupDlgEmbed> backup(session.item, CString(), nullptr);
        backup.script.Check([&] {
            backup.SetDlgItemText(CBackupDlgEmbed::kPath, target);
            backup.SendMessage(WM_COMMAND, IDOK);
        });
        // ASSERT stops the test here, so a restore is not tried without a backup.
        ASSERT_EQ(backup.DoModal(), IDOK);
    }
    env.Boxes().QueueReply(IDYES); // "Do you really want to restore ...?"
    CScriptedDialog<CRestoreDlgEmbed> restore(session.item, nullptr);
    restore.script.Check([&] {
        EXPECT_EQ(TextOf(restore, CRestoreDlgEmbed::kPath), target) << "the last backup proposed";
        restore.SendMessage(WM_COMMAND, IDOK);
    });
    // A restore can fail at several steps, so the log is printed with a failure.
    EXPECT_EQ(restore.DoModal(), IDOK) << env.Log();
    EXPECT_TRUE(session.item.IsConnected()) << "the session is open again";
    EXPECT_TRUE(restore.m_restoredPassword.IsEmpty()) << "a plain backup: no password";
    const std::vector<CString> boxes = Texts(env.Boxes());
    // The one box is the restore's question: neither the backup before it nor the finished restore
    // adds another.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Find(u"Do you really want to restore your data"), 0);
}
