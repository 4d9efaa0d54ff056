// A person imports and exports through the wizards of the real program (its own start-up on a fresh
// account and database, display-less): File > Import... with an iCalendar file, whose events then show
// in the week view; a contacts CSV of another program imported after one column's mapping was
// changed, then File > Export... of the contacts to vCard files, which read back as the contact; and a
// Calendar exported to an .ics file and imported into a new calendar; a
// password-protected database backed up through Back Up Data, an event deleted, the backup restored
// through Restore Data with its password, and the event back in the week view.
#include "journeys/JourneyProgram.h"

#include "controls/ControlStyles.h"
#include "controls/ListViewStyles.h"
#include "controls/PropertySheetTypes.h"
#include "core/paths/Profile.h"
#include "framework/DialogManager.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/framework/DialogAnswerer.h"
#include "ui/calendar/CMultiDayViewWnd.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/wizards/CBackupDlgEmbed.h"
#include "ui/wizards/CBackupOptionsDlg.h"
#include "ui/wizards/CDatabasePasswordGet.h"
#include "ui/wizards/CRestoreDlgEmbed.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "itemman/CItemObjMan.h"
#include "support/db/DbQueries.h"
#include "ui/controls/CFolderNewDlg.h"
#include "ui/controls/CFolderSelectDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace wizardsjourney {

// The sheet is asked anew on each call because the page window changes with Next; a handle kept
// from an earlier step would point at a page that is no longer shown.
HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// Lines count from 0, so 2 picks the third line of the list. LB_SETCURSEL sends the page no
// selection notice, so the choice counts only through what the page reads when Next is pressed.
// After the call CurrentPage gives another page if the sheet accepted the choice.
void ChooseLine(HWND sheet, int line)
{
    ::SendMessageW(::GetDlgItem(CurrentPage(sheet), 1008), LB_SETCURSEL, WPARAM(line), 0);
    ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
}

// Replaces the whole text of the field on the page shown now, so it must run in the step that
// belongs to that page, before Next or Finish is pressed.
void Type(HWND sheet, int control, const CString& text) { ::SetDlgItemTextW(CurrentPage(sheet), control, text); }

// A button of the current page clicked, as its own notification tells the page.
void ClickPageButton(HWND sheet, int control)
{
    // The click is sent, not posted: when the button opens a modal dialog, the call returns only
    // after that dialog has closed. A caller whose button does so must post the answerer's next
    // message first.
    HWND page = CurrentPage(sheet);
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(WORD(control), BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page, control)));
}

// Gives the bytes as they stand in the file, line ends included. A file that can't be opened gives
// an empty string, so the searches in the tests then fail instead of stopping the run.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Null both when no view is active and when the active view is not the week view, so callers test
// the result before they use its table.
CMultiDayViewWnd* WeekOf(CMainWnd& window)
{
    return window.GetActiveView() ? dynamic_cast<CMultiDayViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
}

// Copies the captions in the table's order, duplicates included, so the result stays usable after
// the table is filled again. The cast is unchecked and relies on the table holding calendar items.
// Callers first show the wanted date and pump.
std::vector<CString> Captions(CMultiDayTable& table)
{
    std::vector<CString> captions;
    for (int i = 0; i < table.GetVisualItemCount(); ++i)
        captions.push_back(static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i))->m_caption);
    return captions;
}

// The members' order matters: they are built from top to bottom and torn down in reverse, so each
// scoped presenter or launcher goes before the object it refers to. The tests declare a Journey
// ahead of the program, which makes the program end first, while the home and the scripted boxes
// still exist.
struct Journey {
    Journey()
    {
        // The constructor body runs after all members are built, so the temporary home is in place
        // before these settings are written, and they are there before the program starts and
        // reads its profile.
        WriteProfileInt(u"Common", u"X", 0);    // no exit notice to answer
        WriteProfileInt(u"Common", u"FDOW", 0); // weeks from Monday
    }
    testsupport::TempHome home;
    testsupport::TempDir dir;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scopedBoxes{boxes};
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher scopedLauncher{launcher};
};

TEST(WizardsJourney, AnICalendarFileImportedThroughTheWizardShowsInTheWeekView)
{
    // Must come before the program below: the settings and the scripted boxes have to be there at
    // start-up.
    Journey j;
    const std::string file = j.dir.File("club.ics");
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the wizard reads it. Both events lie in the week of Monday, February 1, 2027,
    // one on Tuesday and one on Thursday, so showing one date is enough to find both.
    std::ofstream(file) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Club//EN\r\n"
                           "BEGIN:VEVENT\r\nUID:club-1@example.org\r\nDTSTAMP:20270101T000000Z\r\n"
                           "DTSTART:20270202T100000\r\nDTEND:20270202T110000\r\nSUMMARY:Rowing practice\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:club-2@example.org\r\nDTSTAMP:20270101T000000Z\r\n"
                           "DTSTART:20270204T190000\r\nDTEND:20270204T210000\r\nSUMMARY:Club dinner\r\nEND:VEVENT\r\n"
                           "END:VCALENDAR\r\n";
    journey::JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
    program.Pump();
    program.Idle();

    CDialogAnswerer answerer;
    // The steps are laid down before the command is sent, since the wizard runs inside that
    // SendMessage and nothing after it executes until the wizard has closed. They run in this
    // order, one for each page.
    answerer.AnswerSteps({
        [](HWND sheet) { ChooseLine(sheet, 2); }, // "Import data from an iCalendar file (.ics)"
        [&](HWND sheet) {
            Type(sheet, 1118, CString(file.c_str()));
            ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
        },
    });
    window->SendMessage(WM_COMMAND, cmd::kImport);
    EXPECT_TRUE(answerer.Asked()) << "the wizard came";
    program.Pump();
    // An import without trouble shows no message box here; one that appears fails the test with
    // its own text, which tells the reason.
    for (const MessageBoxRequest& box : j.boxes.Boxes())
        ADD_FAILURE() << platform::Utf16ToUtf8(box.text.GetString());

    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
    CMultiDayViewWnd* week = WeekOf(*window);
    ASSERT_TRUE(week);
    const COleDateTime tuesday(2027, 2, 2, 0, 0, 0);
    week->ShowDate(showdatereason::kChosenDate, tuesday, tuesday);
    program.Pump();
    const std::vector<CString> captions = Captions(week->Table());
    EXPECT_NE(std::find(captions.begin(), captions.end(), CString(u"Rowing practice")), captions.end());
    EXPECT_NE(std::find(captions.begin(), captions.end(), CString(u"Club dinner")), captions.end());
    // The wizard is also expected to remember the path of the imported file in the profile.
    EXPECT_EQ(GetProfileString(u"IE\\Import", u"ics", u""), CString(file.c_str()));
}

TEST(WizardsJourney, AContactsCsvImportedWithOneMappingChangedIsExportedToACardFile)
{
    Journey j;
    const std::string csv = j.dir.File("people.csv");
    // The first header is deliberately unknown to the program, while the other two are left to its
    // own mapping. The list on the mapping page therefore has the column to change in row 0.
    std::ofstream(csv) << "Family Name,First Name,E-mail Address\r\nLindqvist,Maja,maja@example.org\r\n";
    const std::string cards = j.dir.File("cards");
    journey::JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    program.Pump();
    program.Idle();

    CDialogAnswerer answerer;
    answerer.AnswerSteps({
        [](HWND sheet) { ChooseLine(sheet, 4); }, // contacts from a CSV file
        [&](HWND sheet) {
            Type(sheet, 1118, CString(csv.c_str()));
            ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        },
        [&](HWND sheet) {
            // "Family Name" is no name the program knows: its line gets "Last Name" by hand.
            HWND list = ::GetDlgItem(CurrentPage(sheet), 1004);
            // LVM_SETITEMSTATE takes the row from its WPARAM, 0 here, and changes only the state
            // bits named in the mask, so no other field needs a value. The row has to be selected
            // before the button is clicked, because the button works on the selected line.
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
            ::PostMessageW(answerer.m_hWnd, CDialogAnswerer::kAnswerMessage, 0, 0);
            // This call stays inside the mapping dialog until it closes. The answer message was
            // posted just before, so the dialog's own message loop picks it up and runs the next
            // step; posted afterwards, it would come too late and the dialog would wait for ever.
            ClickPageButton(sheet, 1032);
        },
        [](HWND mapping) {
            // The search starts at -1, which covers the list from its first entry, and wants the
            // whole text to match. If the entry were missing, the result would be -1 and
            // CB_SETCURSEL would clear the choice, which the check of the name in the card would
            // then show.
            HWND combo = ::GetDlgItem(mapping, 1006);
            const LRESULT at = ::SendMessageW(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(u"Last Name"));
            ::SendMessageW(combo, CB_SETCURSEL, WPARAM(at), 0);
            ::SendMessageW(mapping, WM_COMMAND, IDOK, 0);
        },
        [](HWND sheet) { ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0); },
    });
    window->SendMessage(WM_COMMAND, cmd::kImport);
    program.Pump();
    for (const MessageBoxRequest& box : j.boxes.Boxes())
        ADD_FAILURE() << platform::Utf16ToUtf8(box.text.GetString());

    // The reply is queued ahead of the export because the question comes up while the export
    // command is still running.
    j.boxes.QueueReply(IDYES); // "The folder does not exist. Do you want to create it?"
    answerer.AnswerSteps({
        [](HWND sheet) { ChooseLine(sheet, 0); }, // "Export contacts to vCard files (.vcf)"
        [&](HWND sheet) {
            // This field takes a folder, not a file: the export writes a card file named after the
            // contact into it.
            Type(sheet, 1834, CString(cards.c_str()));
            ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
        },
    });
    window->SendMessage(WM_COMMAND, cmd::kExport);
    program.Pump();
    EXPECT_TRUE(answerer.Asked());
    // The folder did not exist before, so its presence shows that the question was answered with
    // Yes and acted on.
    ASSERT_TRUE(std::filesystem::is_directory(cards));
    const std::string card = Read(cards + "/Maja Lindqvist.vcf");
    EXPECT_NE(card.find("BEGIN:VCARD"), std::string::npos) << card;
    // A vCard puts the family name before the given name, separated by a semicolon. This text can
    // only come out if the "Family Name" column really reached the last name through the mapping
    // changed by hand.
    EXPECT_NE(card.find("Lindqvist;Maja"), std::string::npos) << card;
    EXPECT_NE(card.find("maja@example.org"), std::string::npos) << card;
}


// Imports one event from an iCalendar file through the wizard.
void ImportEvents(CMainWnd& window, journey::JourneyProgram& program, const std::string& file)
{
    // The answerer and the steps, which refer to the file parameter, live only as long as this
    // call. That suffices because the command below returns after the wizard has closed. Nothing
    // is checked here; the callers look for the events themselves.
    CDialogAnswerer answerer;
    answerer.AnswerSteps({
        [](HWND sheet) { ChooseLine(sheet, 2); },
        [&](HWND sheet) {
            Type(sheet, 1118, CString(file.c_str()));
            ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
        },
    });
    window.SendMessage(WM_COMMAND, cmd::kImport);
    program.Pump();
}

// The week of the day in the week view, and whether an item of the caption is drawn in it.
bool WeekShows(CMainWnd& window, journey::JourneyProgram& program, const COleDateTime& day, const CString& caption)
{
    // The ribbon is used only when another view is active, so the function can be called again and
    // again, also after a restore.
    CMultiDayViewWnd* week = WeekOf(window);
    if (!week && program.ClickRibbon(window, cmd::kWeekView))
        week = WeekOf(window);
    // False therefore has two meanings: the week view could not be opened, or the caption is not
    // in that week.
    if (!week)
        return false;
    // The date has to be set and the messages pumped before the captions are read, otherwise they
    // could belong to the week shown earlier. The caption must match in full.
    week->ShowDate(showdatereason::kChosenDate, day, day);
    program.Pump();
    const std::vector<CString> captions = Captions(week->Table());
    return std::find(captions.begin(), captions.end(), caption) != captions.end();
}

TEST(WizardsJourney, APasswordProtectedBackupRestoredWithItsPasswordBringsADeletedEventBack)
{
    Journey j;
    // The pause is a setting outside the test's own objects, so it is put back to 2000 at the end.
    SetWorkerCompletionPause(0);
    const std::string ics = j.dir.File("survey.ics");
    std::ofstream(ics) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Harbour//EN\r\n"
                          "BEGIN:VEVENT\r\nUID:survey-1@example.org\r\nDTSTAMP:20270101T000000Z\r\n"
                          "DTSTART:20270203T100000\r\nDTEND:20270203T113000\r\nSUMMARY:Harbour survey\r\nEND:VEVENT\r\n"
                          "END:VCALENDAR\r\n";
    const std::string backup = j.dir.File("before-the-survey.fbk");
    const CString password = u"tidewater 1927";
    const COleDateTime wednesday(2027, 2, 3, 0, 0, 0);
    journey::JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
    program.Pump();
    program.Idle();
    // The person protected the database with a password some time ago.
    CItemObjMan& items = program.app.GetItemManager();
    // Zero means success. Encrypting comes before the import and the backup, so the backup is made
    // from a database that already has the password, and the restore has to ask for it.
    ASSERT_EQ(items.EncryptDatabase(password), 0);
    ImportEvents(*window, program, ics);
    ASSERT_TRUE(WeekShows(*window, program, wednesday, u"Harbour survey"));

    // File > Back Up Data: the options, Back Up Now, the file named, then the options closed.
    CDialogAnswerer answerer;
    // The two dialogs are nested. The first step posts the message for the second step, then sends
    // Back Up Now, which returns only when the inner dialog is closed; only then is the options
    // dialog told to close. The inner step posts its OK, so it can return before the backup
    // starts.
    answerer.AnswerSteps({
        [&](HWND options) {
            ::PostMessageW(answerer.m_hWnd, CDialogAnswerer::kAnswerMessage, 0, 0);
            ::SendMessageW(options, WM_COMMAND, MAKEWPARAM(CBackupOptionsDlg::kBackUpNow, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(options, CBackupOptionsDlg::kBackUpNow)));
            ::PostMessageW(options, WM_COMMAND, IDCANCEL, 0);
        },
        [&](HWND backUpNow) {
            ::SetDlgItemTextW(backUpNow, CBackupDlgEmbed::kPath, CString(backup.c_str()));
            ::PostMessageW(backUpNow, WM_COMMAND, IDOK, 0);
        },
    });
    window->SendMessage(WM_COMMAND, cmd::kBackUpData);
    program.Pump();
    EXPECT_TRUE(answerer.Asked());
    ASSERT_TRUE(std::filesystem::exists(backup)) << "the backup was made";
    // Exactly one box may have come up, the report of success. The size is asserted first because
    // the next line reads element 0.
    ASSERT_EQ(j.boxes.Boxes().size(), 1u);
    EXPECT_EQ(j.boxes.Boxes()[0].text, CString(u"Backup successfully completed."));
    // Emptied so that the next checks count only their own boxes.
    j.boxes.Clear();

    // The event deleted in the week view: a click on it, Delete.
    CMultiDayViewWnd* week = WeekOf(*window);
    ASSERT_TRUE(week);
    CMultiDayTable& table = week->Table();
    // Stays -1 when no caption matches, which the assertion below catches before the index is
    // used.
    int index = -1;
    for (int i = 0; i < table.GetVisualItemCount(); ++i)
        if (static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i))->m_caption == CString(u"Harbour survey"))
            index = i;
    ASSERT_GE(index, 0);
    RECT block;
    table.GetItemRect(index, block);
    // The click selects the event so that Delete acts on it. The middle of the block is used
    // because a press near its edge can start a stretch.
    program.Click(journey::JourneyProgram::ToScreen(table, {(block.left + block.right) / 2, (block.top + block.bottom) / 2}));
    j.boxes.QueueReply(IDYES); // "Are you sure you want to delete the selected item?"
    program.Chord(0, VK_DELETE);
    program.Pump();
    // The same question was answered with true before the deletion, so the change is due to the
    // Delete key.
    ASSERT_FALSE(WeekShows(*window, program, wednesday, u"Harbour survey")) << "deleted";
    // Drops the deletion's question; otherwise the count of three boxes after the restore would be
    // off by one.
    j.boxes.Clear();

    // File > Restore Data: the backup named, "Do you really want to restore ...?" Yes, a wrong
    // password told and asked again, then the right one.
    j.boxes.QueueReply(IDYES);
    // The first step posts the answer message before its OK, because that OK does not return until
    // the password prompts are done. The wrong password is only the first word of the right one,
    // so a match on the beginning must not be enough. The third step answers the prompt that comes
    // again after the refusal.
    answerer.AnswerSteps({
        [&](HWND restore) {
            ::SetDlgItemTextW(restore, CRestoreDlgEmbed::kPath, CString(backup.c_str()));
            ::PostMessageW(answerer.m_hWnd, CDialogAnswerer::kAnswerMessage, 0, 0);
            ::SendMessageW(restore, WM_COMMAND, IDOK, 0);
        },
        [&](HWND prompt) {
            ::SetDlgItemTextW(prompt, CDatabasePasswordGet::kPassword, u"tidewater");
            ::PostMessageW(prompt, WM_COMMAND, IDOK, 0);
        },
        [&](HWND prompt) {
            ::SetDlgItemTextW(prompt, CDatabasePasswordGet::kPassword, password);
            ::PostMessageW(prompt, WM_COMMAND, IDOK, 0);
        },
    });
    window->SendMessage(WM_COMMAND, cmd::kRestoreData);
    program.Pump();
    std::vector<CString> boxes;
    for (const MessageBoxRequest& box : j.boxes.Boxes())
        boxes.push_back(box.text);
    // The order matters as well as the number. In the checks below, Find giving 0 means that the
    // text begins with the words, and -1 that they do not occur. Only the first box needs the
    // queued Yes.
    ASSERT_EQ(boxes.size(), 3u) << "the question, the wrong password, the success";
    EXPECT_EQ(boxes[0].Find(u"Do you really want to restore your data"), 0);
    EXPECT_NE(boxes[1].Find(u"password"), -1) << platform::Utf16ToUtf8(boxes[1].GetString());
    EXPECT_EQ(boxes[2], CString(u"Database successfully restored."));
    // The restore replaces the database under the running program, so the same item manager must
    // be connected again afterwards, now with the password the backup was made under.
    EXPECT_TRUE(items.IsConnected());
    EXPECT_EQ(items.GetDbManager().GetCryptKeyPassword(), password) << "reopened with the backup's password";
    EXPECT_TRUE(WeekShows(*window, program, wednesday, u"Harbour survey")) << "the event is back";
    // Puts back the pause that was set to 0 at the start, for the tests that run after this one.
    SetWorkerCompletionPause(2000);
}


// The row of the tree whose text starts with the name, depth first; null when none.
HTREEITEM FindTreeRow(HWND tree, const std::u16string& name, HTREEITEM parent = TVI_ROOT)
{
    // Takes each row, then everything below it, then its next sibling. With rows A (child B) and C
    // the order is A, B, C. A row without children gives null at once, which ends the recursion.
    for (auto row = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
         row; row = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(row)))) {
        // Zeroed, so a row whose text can't be read counts as empty instead of leaving stray
        // characters to compare. Longer texts are cut to 255 characters and the closing zero.
        char16_t text[256] = {};
        TVITEMW item{};
        item.mask = TVIF_TEXT;
        item.hItem = row;
        item.pszText = text;
        item.cchTextMax = 256;
        ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // Searching backwards from position 0 can match only at the very beginning, so this is a
        // prefix test: "Rowing Club" also finds a row "Rowing Club (2)". An empty name would match
        // the first row.
        if (std::u16string(text).rfind(name, 0) == 0)
            return row;
        if (HTREEITEM found = FindTreeRow(tree, name, row))
            return found;
    }
    return nullptr;
}

TEST(WizardsJourney, TheCalendarExportedToICalendarIsImportedIntoANewCalendar)
{
    Journey j;
    const std::string club = j.dir.File("club.ics");
    std::ofstream(club) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Club//EN\r\n"
                           "BEGIN:VEVENT\r\nUID:club-1@example.org\r\nDTSTAMP:20270101T000000Z\r\n"
                           "DTSTART:20270202T100000\r\nDTEND:20270202T110000\r\nSUMMARY:Rowing practice\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:club-2@example.org\r\nDTSTAMP:20270101T000000Z\r\n"
                           "DTSTART:20270204T190000\r\nDTEND:20270204T210000\r\nSUMMARY:Club dinner\r\nEND:VEVENT\r\n"
                           "END:VCALENDAR\r\n";
    const std::string exported = j.dir.File("my calendar.ics");
    journey::JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
    program.Pump();
    program.Idle();
    // Puts the two events into the Calendar first, so that the export has something to write.
    ImportEvents(*window, program, club);

    // File > Export...: the events of the Calendar to an iCalendar file.
    CDialogAnswerer answerer;
    answerer.AnswerSteps({
        [](HWND sheet) { ChooseLine(sheet, 1); }, // "Export events to an iCalendar file (.ics)"
        [&](HWND sheet) {
            Type(sheet, 1118, CString(exported.c_str()));
            ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
        },
    });
    window->SendMessage(WM_COMMAND, cmd::kExport);
    program.Pump();
    // Read gives an empty text if the export made no file, and both checks below then fail.
    const std::string text = Read(exported);
    EXPECT_NE(text.find("SUMMARY:Rowing practice"), std::string::npos) << text;
    EXPECT_NE(text.find("SUMMARY:Club dinner"), std::string::npos) << text;

    // A new calendar "Rowing Club" from the ribbon, then the file imported into it, chosen in the picker.
    answerer.AnswerSteps({
        [](HWND dialog) {
            ::SetDlgItemTextW(dialog, IDC_FOLDER_NAME, u"Rowing Club");
            ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        },
        [](HWND properties) { ::SendMessageW(properties, WM_COMMAND, IDOK, 0); },
    });
    program.Idle();
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kNewFolder));
    program.Pump();
    CItemObjMan& items = program.app.GetItemManager();
    // The calendar's number is read from the database, because the final query needs it to tell
    // the new calendar from the old one.
    const long long folder = dbtest::QueryInt(items.GetDbManager().GetConnection(),
                                              "SELECT UID FROM FOLDERS WHERE SZ_NAME = 'Rowing Club'");
    ASSERT_GT(folder, 0) << "the new calendar";
    answerer.AnswerSteps({
        [](HWND sheet) { ChooseLine(sheet, 2); },
        [&](HWND sheet) {
            Type(sheet, 1118, CString(exported.c_str()));
            ::PostMessageW(answerer.m_hWnd, CDialogAnswerer::kAnswerMessage, 0, 0);
            // The picker opens inside this click, and its step runs there thanks to the message
            // posted just before. Finish is posted after the click has returned, when the target
            // calendar has been chosen.
            ClickPageButton(sheet, 1032);
            ::PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
        },
        [](HWND picker) {
            HWND tree = ::GetDlgItem(picker, IDC_FOLDER_SELECT_TREE);
            HTREEITEM row = FindTreeRow(tree, u"Rowing Club");
            // A failed EXPECT lets the step go on to OK, so the picker still closes. An assertion
            // would leave the step at this point with the picker open and the import command
            // waiting on it.
            EXPECT_NE(row, nullptr) << "the picker lists the new calendar";
            ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(row));
            ::SendMessageW(picker, WM_COMMAND, IDOK, 0);
        },
    });
    window->SendMessage(WM_COMMAND, cmd::kImport);
    program.Pump();
    for (const MessageBoxRequest& box : j.boxes.Boxes())
        ADD_FAILURE() << platform::Utf16ToUtf8(box.text.GetString());
    // The database is asked instead of the week view because the same two events also stand in the
    // Calendar, and captions alone would not tell which calendar holds them. Sorting by name fixes
    // the order for the checks below, "Club dinner" before "Rowing practice".
    const auto rows = dbtest::QueryRows(items.GetDbManager().GetConnection(),
                                        "SELECT E.SZ_NAME FROM FOLDERCONTENT F JOIN EVENTS E ON E.UID = F.UID "
                                        "WHERE F.UIDFOLDER = " + std::to_string(folder) + " ORDER BY E.SZ_NAME",
                                        1);
    // Asserted before the rows are indexed. Two rows also show that the events were taken in
    // although the Calendar already has them.
    ASSERT_EQ(rows.size(), 2u) << "both events in the new calendar";
    EXPECT_EQ(rows[0][0], "Club dinner");
    EXPECT_EQ(rows[1][0], "Rowing practice");
}

} // namespace wizardsjourney
