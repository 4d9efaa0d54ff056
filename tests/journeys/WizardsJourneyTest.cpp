// A person imports and exports through the wizards of the real program (its own start-up on a fresh
// account and database, display-less): File > Import... with an iCalendar file, whose events then show
// in the week view; a contacts CSV of another program imported after one column's mapping was
// changed, then File > Export... of the contacts to vCard files, which read back as the contact.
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

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace wizardsjourney {

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

void ChooseLine(HWND sheet, int line)
{
    ::SendMessageW(::GetDlgItem(CurrentPage(sheet), 1008), LB_SETCURSEL, WPARAM(line), 0);
    ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
}

void Type(HWND sheet, int control, const CString& text) { ::SetDlgItemTextW(CurrentPage(sheet), control, text); }

// A button of the current page clicked, as its own notification tells the page.
void ClickPageButton(HWND sheet, int control)
{
    HWND page = CurrentPage(sheet);
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(WORD(control), BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page, control)));
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

CMultiDayViewWnd* WeekOf(CMainWnd& window)
{
    return window.GetActiveView() ? dynamic_cast<CMultiDayViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
}

std::vector<CString> Captions(CMultiDayTable& table)
{
    std::vector<CString> captions;
    for (int i = 0; i < table.GetVisualItemCount(); ++i)
        captions.push_back(static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i))->m_caption);
    return captions;
}

struct Journey {
    Journey()
    {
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
    Journey j;
    const std::string file = j.dir.File("club.ics");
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
    EXPECT_EQ(GetProfileString(u"IE\\Import", u"ics", u""), CString(file.c_str()));
}

TEST(WizardsJourney, AContactsCsvImportedWithOneMappingChangedIsExportedToACardFile)
{
    Journey j;
    const std::string csv = j.dir.File("people.csv");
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
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
            ::PostMessageW(answerer.m_hWnd, CDialogAnswerer::kAnswerMessage, 0, 0);
            ClickPageButton(sheet, 1032);
        },
        [](HWND mapping) {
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

    j.boxes.QueueReply(IDYES); // "The folder does not exist. Do you want to create it?"
    answerer.AnswerSteps({
        [](HWND sheet) { ChooseLine(sheet, 0); }, // "Export contacts to vCard files (.vcf)"
        [&](HWND sheet) {
            Type(sheet, 1834, CString(cards.c_str()));
            ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
        },
    });
    window->SendMessage(WM_COMMAND, cmd::kExport);
    program.Pump();
    EXPECT_TRUE(answerer.Asked());
    ASSERT_TRUE(std::filesystem::is_directory(cards));
    const std::string card = Read(cards + "/Maja Lindqvist.vcf");
    EXPECT_NE(card.find("BEGIN:VCARD"), std::string::npos) << card;
    EXPECT_NE(card.find("Lindqvist;Maja"), std::string::npos) << card;
    EXPECT_NE(card.find("maja@example.org"), std::string::npos) << card;
}

} // namespace wizardsjourney
