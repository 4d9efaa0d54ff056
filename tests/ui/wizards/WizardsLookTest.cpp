// Pictures of the wizards and the database dialogs in build/look/wizards/, at 96 and 144 DPI in the
// white, dark and Majorelle blue themes, over realistic data: every page of both wizards (the mapping
// of a 20-column contacts file with some columns unmapped), Change Mapping, the backup, its options,
// the restore and the password prompts.
#include "itemman/ItemManTestSupport.h"
#include "support/items/EventTestSupport.h"
#include "ui/wizards/WizardSession.h"

#include "controls/PropertySheetTypes.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/pst/OutlookStoreBuilder.h"
#include "support/framework/KeyScript.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/wizards/CBackupDlgEmbed.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/wizards/CBackupOptionsDlg.h"
#include "ui/wizards/CDatabasePasswordGet.h"
#include "ui/wizards/CDatabasePasswordSet.h"
#include "ui/wizards/CExportSheet.h"
#include "ui/wizards/CImportMapFieldsDlg.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/wizards/CRestoreDlgEmbed.h"
#include "ui/wizards/ImportFieldNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

using testsupport::CScriptedDialog;

namespace {

struct Theme {
    const char* name;
    int base;
};
// The base goes into the profile as a plain integer with red in the low byte: RGB(96, 80, 220) is
// 0xDC5060.
constexpr Theme kThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", int(RGB(96, 80, 220))}};

// Switches the theme and the screen DPI around a test body and saves the pictures. Both settings
// are global, so the object must live as long as the dialogs that are drawn with them.
class Pictures {
public:
    Pictures() { RegisterUiImageResources(); }
    eventtest::ScopedUsEnglish english;
    ~Pictures()
    {
        // The colour setting and the DPI outlive this object, so white and 96 DPI are put back for
        // later tests. The value is written before the refresh, so that the manager updates with
        // it in place.
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_visualManager.OnUpdateSystemColors();
        SetScreenDpi(96, 96);
    }
    // Runs the body once per theme and DPI.
    void Each(const std::function<void(const std::string& suffix)>& body)
    {
        // Three themes at two DPIs make six runs of the body, with suffixes from "-white-96" to
        // "-majorelle-144". The body has to build its dialogs anew in each run, after the theme
        // and DPI are set.
        for (const Theme& theme : kThemes) {
            WriteProfileInt(u"Colors", u"B", theme.base);
            m_visualManager.OnUpdateSystemColors();
            for (int dpi : {96, 144}) {
                SetScreenDpi(dpi, dpi);
                PV_DATA resources; // the program's item icons at this DPI
                LoadUiResources();
                body(std::string("-") + theme.name + "-" + std::to_string(dpi));
            }
        }
    }
    // The picture; those of the white theme at 96 DPI whose name is among the goldens are compared.
    static void Shoot(HWND window, const std::string& name)
    {
        // The name may already carry the suffix: "import-source-white-96" becomes
        // wizards/import-source-white-96.png under the look folder.
        const std::string path = testsupport::LookPath("wizards/" + name + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // A failed ASSERT leaves only this function; the script that called it goes on to its next
        // step.
        ASSERT_TRUE(testsupport::RenderWindowToPng(window, path)) << path;
        // Names are compared whole, suffix included, so "import-mapping-dark-96" is saved but not
        // compared.
        if (name != "import-mapping-white-96" && name != "backup-options-white-96" &&
            name != "import-outlook-folders-white-96")
            return;
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        // EXPECT rather than ASSERT, so the surface is destroyed even when the comparison fails.
        EXPECT_LE(testsupport::CompareWithGolden(picture, name + ".png", 8), 200) << name;
        cairo_surface_destroy(picture);
    }

private:
    CVLMFCVisualManagerFlat m_visualManager;
};

// Picks a line of the list with id 1008 on the given page. LB_SETCURSEL sends the parent no
// LBN_SELCHANGE, so the page isn't notified of the choice; the callers press Next right after it.
void Choose(CWizardPage& page, int line)
{
    ::SendMessageW(::GetDlgItem(page.m_hWnd, 1008), LB_SETCURSEL, WPARAM(line), 0);
}

// An Outlook store as a person keeps one: mail folders (not listed), calendars, contacts, tasks and
// notes with subfolders, and an archive that holds a calendar further down.
void FillStore(psttest::OutlookStore& store)
{
    // Adds one folder and returns it, so that it can be the parent of later ones. A parent must be
    // added before its children, and must stay at the same address while more folders are added,
    // because only a pointer to it is passed on.
    auto add = [&](uint32_t node, const char16_t* name, const char16_t* kind, int count,
                   psttest::MemoryFolder* parent = nullptr) -> psttest::MemoryFolder& {
        psttest::MemoryFolder& folder = store.AddFolder(node, name, kind, parent);
        // A negative count leaves property 0x3602 unset, as for Inbox, Archive 2024 and Sent
        // Items. A count of 0 would still be written.
        if (count >= 0)
            folder.properties.SetLong(0x3602, count);
        return folder;
    };
    store.file.storeName = u"Ingrid Sørensen";
    add(0x8101, u"Inbox", u"IPF.Note", -1);
    psttest::MemoryFolder& calendar = add(0x8102, u"Calendar", u"IPF.Appointment", 1284);
    add(0x8103, u"Norwegian Holidays", u"IPF.Appointment", 96, &calendar);
    add(0x8104, u"Sailing Club", u"IPF.Appointment", 37, &calendar);
    psttest::MemoryFolder& contacts = add(0x8105, u"Contacts", u"IPF.Contact", 412);
    add(0x8106, u"Suppliers", u"IPF.Contact", 58, &contacts);
    add(0x8107, u"Tasks", u"IPF.Task", 73);
    add(0x8108, u"Notes", u"IPF.StickyNote", 19);
    // Given neither a kind nor a count, unlike its child Old Calendar, which has both.
    psttest::MemoryFolder& archive = add(0x8109, u"Archive 2024", nullptr, -1);
    add(0x810A, u"Old Calendar", u"IPF.Appointment", 2210, &archive);
    add(0x810B, u"Sent Items", u"IPF.Note", -1);
}

} // namespace

// Walks one import sheet through its sources in list order, 0 to 4, once per theme and DPI. Act
// steps press buttons and Check steps take the pictures; the whole script is queued before DoModal
// runs it.
TEST(WizardsLook, EveryPageOfTheImportWizard)
{
    wizardtest::WizardSession s;
    const CString ics = s.WriteFile("Sommerfest 2027.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    // The header and the value line below must both keep 20 fields in the same order. No value
    // holds a comma, so none needs quotes.
    std::string header = "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,Business Street,"
                         "Business City,Business Postal Code,Business Country/Region,Business Phone,Mobile Phone,"
                         "E-mail Address,Birthday,Spouse,Favourite Colour,Shoe Size,Notes\r\n";
    std::string values = "Dr.,Ingrid,Maria,Sørensen-Castellanos,PhD,Nordlys Shipping AS,Logistics,Head of Planning,"
                         "Strandkaien 4,Bergen,5013,Norway,+47 55 12 34 56,+47 912 34 567,ingrid@nordlys.example,"
                         "3/14/1979,Jorge,Teal,38,Prefers calls before 10:00\r\n";
    const CString csv = s.WriteFile("Outlook contacts.csv", header + values);
    // The script types no path on the import pages; these settings are the one place where the
    // test supplies them, so they're written before the first sheet is made.
    WriteProfileString(u"IE\\Import", u"ics", ics);
    WriteProfileString(u"IE\\Import", u"vcf", CString(s.dir.File("cards").c_str()));
    WriteProfileString(u"IE\\Import", u"pv0", u"/home/ingrid/Plovander/personal.pv0");
    WriteProfileString(u"IE\\Import", u"csv-4", csv);
    psttest::OutlookStore store;
    FillStore(store);
    // Only the path matters here: the sheet's opener is replaced below, so these bytes are not
    // read as a store.
    const CString pst = s.WriteFile("Ingrid.pst", "stands for the store in memory");
    WriteProfileString(u"IE\\Import", u"pst", pst);
    Pictures pictures;
    pictures.Each([&](const std::string& suffix) {
        // Written inside the loop, so each sheet starts from the same stored value whatever the
        // run before left there.
        WriteProfileInt(u"IE\\Import", u"FI", 2);
        CScriptedDialog<CImportSheet> sheet(s.tree, nullptr);
        // Whatever path is asked for, the sheet gets the store in memory. The store is declared
        // outside the loop and so outlives every sheet that borrows it.
        sheet.m_openPstFile = [&](const CString&) { return std::make_unique<psttest::BorrowedFile>(store.file); };
        auto shoot = [&](const char* name) { Pictures::Shoot(sheet.m_hWnd, std::string("import-") + name + suffix); };
        // Queued before DoModal, since the box is answered while the script runs. One reply per
        // sheet, as the script enters that page once.
        s.boxes.QueueReply(IDYES); // the older product's question
        sheet.script.Check([&] { shoot("source"); })
            .Act([&] {
                Choose(sheet.m_dataSourcePage, 0);
                sheet.PressButton(PSBTN_NEXT);
            })
            .Check([&] { shoot("outlook"); })
            .Act([&] { sheet.PressButton(PSBTN_NEXT); })
            .Check([&] {
                // Tasks unchecked; the calendar expanded and one of its subfolders unchecked.
                CImportOutlookTreeCtrl& tree = sheet.m_outlookFoldersPage.Tree();
                // The root row stands for the file; the loop visits just the rows directly below
                // it, not their subfolders.
                HTREEITEM file = tree.GetRootItem();
                for (HTREEITEM row = tree.GetChildItem(file); row; row = tree.GetNextSiblingItem(row)) {
                    const CString text = tree.GetItemText(row);
                    // Find returning 0 means the text starts with the name, so anything that
                    // follows it in the row does not matter.
                    if (text.Find(u"Tasks") == 0)
                        tree.ToggleCheck(row);
                    if (text.Find(u"Calendar") == 0) {
                        tree.Expand(row, TVE_EXPAND);
                        // GetChildItem gives the first subfolder, so one is unchecked and the
                        // others keep their state. The row is expanded so that the difference
                        // shows in the picture.
                        tree.SetCheck(tree.GetChildItem(row), FALSE);
                        tree.SelectItem(row);
                    }
                }
                shoot("outlook-folders");
            })
            .Act([&] { sheet.PressButton(PSBTN_BACK); })
            .Act([&] { sheet.PressButton(PSBTN_BACK); })
            .Act([&] {
                // Two steps back were needed, from the folders page over the Outlook page to the
                // source page. The sources that follow have one page to leave, so one step back is
                // enough.
                Choose(sheet.m_dataSourcePage, 1);
                sheet.PressButton(PSBTN_NEXT);
            })
            .Check([&] { shoot("older-product"); })
            .Act([&] { sheet.PressButton(PSBTN_BACK); })
            .Act([&] {
                Choose(sheet.m_dataSourcePage, 2);
                sheet.PressButton(PSBTN_NEXT);
            })
            .Check([&] { shoot("icalendar"); })
            .Act([&] { sheet.PressButton(PSBTN_BACK); })
            .Act([&] {
                Choose(sheet.m_dataSourcePage, 3);
                sheet.PressButton(PSBTN_NEXT);
            })
            .Check([&] { shoot("vcard"); })
            .Act([&] { sheet.PressButton(PSBTN_BACK); })
            .Act([&] {
                Choose(sheet.m_dataSourcePage, 4);
                sheet.PressButton(PSBTN_NEXT);
            })
            .Check([&] { shoot("csv"); })
            .Act([&] { sheet.PressButton(PSBTN_NEXT); })
            .Check([&] {
                shoot("mapping");
                // Cancelling in the last step ends DoModal, which would otherwise keep waiting
                // with no script left. It also stops the wizard at the mapping page, before the
                // import.
                sheet.PressButton(PSBTN_CANCEL);
            });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        // Drops the boxes recorded in this run, so they do not pile up over the six runs.
        s.boxes.Clear();

        // A named local rather than a temporary, so the list is still there while the dialog uses
        // it.
        const std::vector<int> events = GetOfferedImportFields(3);
        CScriptedDialog<CImportMapFieldsDlg> mapping(events, 87, CString(u"Beginn (Uhrzeit)"), nullptr);
        // Change Mapping is opened on its own here, not from the mapping page, and closed by the
        // same step that takes its picture.
        mapping.script.Check([&] {
            Pictures::Shoot(mapping.m_hWnd, "change-mapping" + suffix);
            mapping.SendMessage(WM_COMMAND, IDCANCEL);
        });
        mapping.DoModal();
    });
}

// Visits the export sources in the order 2, 0, 3. CSV comes last because the script goes on from
// it to the range page instead of back.
TEST(WizardsLook, EveryPageOfTheExportWizard)
{
    wizardtest::WizardSession s;
    Pictures pictures;
    pictures.Each([&](const std::string& suffix) {
        // Set again for each sheet, so a choice stored by an earlier run cannot change the first
        // picture.
        WriteProfileInt(u"IE\\Export", u"FE", 1);
        CScriptedDialog<CExportSheet> sheet(s.tree, 0, nullptr);
        auto shoot = [&](const char* name) { Pictures::Shoot(sheet.m_hWnd, std::string("export-") + name + suffix); };
        sheet.script.Check([&] { shoot("source"); })
            .Act([&] {
                Choose(sheet.m_dataSourcePage, 2);
                sheet.PressButton(PSBTN_NEXT);
                // The text is set after Next, once the page is showing, and before the Check step
                // that takes its picture.
                sheet.m_iCalendarPage.SetItemText(CExportPageICAL::kFile, u"/home/ingrid/Documents/Aufgaben Sommer.ics");
            })
            .Check([&] { shoot("icalendar"); })
            .Act([&] { sheet.PressButton(PSBTN_BACK); })
            .Act([&] {
                Choose(sheet.m_dataSourcePage, 0);
                sheet.PressButton(PSBTN_NEXT);
                sheet.m_vCardPage.SetItemText(CExportPageVCARD::kDestination, u"/home/ingrid/Documents/Kontakte");
            })
            .Check([&] { shoot("vcard"); })
            .Act([&] { sheet.PressButton(PSBTN_BACK); })
            .Act([&] {
                Choose(sheet.m_dataSourcePage, 3);
                sheet.PressButton(PSBTN_NEXT);
                // This is the one export file page left with Next, so its path lies in the
                // temporary folder, which exists. The paths on the other two pages are only shown,
                // as the script goes back from them.
                sheet.m_csvPage.SetItemText(CExportPageCSV::kFile, CString(s.dir.File("Termine 2027.csv").c_str()));
            })
            .Check([&] { shoot("csv"); })
            .Act([&] { sheet.PressButton(PSBTN_NEXT); })
            .Check([&] {
                shoot("csv-range");
                // Cancelled on the range page, so DoModal returns IDCANCEL and the wizard isn't
                // finished.
                sheet.PressButton(PSBTN_CANCEL);
            });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    });
}

// One session serves all six runs: each dialog is cancelled once its picture is taken, so none is
// confirmed.
TEST(WizardsLook, TheBackupRestoreAndPasswordDialogs)
{
    sessiontest::SessionEnvironment env;
    // Declared after the environment it refers to, and therefore destroyed before it.
    itemmantest::ItemManSession session{env};
    // A backup every second day at 9:30 PM into a folder of the user's choice, five copies kept.
    WriteProfileString(u"Backup", u"Folder", u"/home/ingrid/Backups/Quorvane");
    // Both times are in minutes: 2 * 1440 = 2880 for two days, and 21 * 60 + 30 = 1290 after
    // midnight for 9:30 PM.
    WriteProfileInt(u"Backup", u"Period", 2 * 1440);
    WriteProfileInt(u"Backup", u"Time", 21 * 60 + 30);
    WriteProfileInt(u"Backup", u"Limit", 5);
    Pictures pictures;
    pictures.Each([&](const std::string& suffix) {
        // Generic, because the five dialogs are of different types; each needs a script, a window
        // and DoModal. The script is filled before DoModal, and its one step must close the dialog
        // or the call would not return.
        auto run = [&](auto& dialog, const char* name) {
            dialog.script.Check([&] {
                Pictures::Shoot(dialog.m_hWnd, name + suffix);
                dialog.SendMessage(WM_COMMAND, IDCANCEL);
            });
            dialog.DoModal();
        };
        CScriptedDialog<CBackupDlgEmbed> backup(session.item, CString(u"/home/ingrid/Backups"), nullptr);
        run(backup, "backup");
        CScriptedDialog<CBackupOptionsDlg> options(session.item, nullptr);
        run(options, "backup-options");
        CScriptedDialog<CRestoreDlgEmbed> restore(session.item, nullptr);
        run(restore, "restore");
        CScriptedDialog<CDatabasePasswordGet> prompt(false, nullptr);
        run(prompt, "password-prompt");
        // Gets a pointer to the session's own manager, so the session has to outlive the dialog.
        CScriptedDialog<CDatabasePasswordSet> change(&session.item.GetDbManager(), nullptr);
        run(change, "password-new");
    });
}
