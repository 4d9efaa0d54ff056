// Pictures of the options dialog in build/look/options/: every page (the categories page with its
// thirteen coloured rows, one selected), the custom fields dialog with some fields, at 96 and 144 DPI
// in the white, dark and Majorelle blue themes. General, Categories and Synchronization in white at 96 DPI are guarded
// by golden images, Synchronization in dark too.
#include "ui/options/OptionsSession.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "itemman/CItemObjMan.h"
#include "items/CCustomColumnMan.h"
#include "procs/CDbCustomFieldStore.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/items/EventTestSupport.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "items/CDbTreeFolderElem.h"
#include "ui/options/CCustomColumnsDlg.h"
#include "ui/options/CDateNavigatorCalendarsDlg.h"
#include "ui/options/COptionsMainDlg.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>

namespace {

// base is what Each writes to the profile's Colors/B value. RGB puts red in the lowest byte, so
// RGB(96, 80, 220) is stored as 0xDC5060. 0xFFFFFF doubles as the mark of the white theme when
// Each works out the golden flag.
struct Theme {
    const char* name;
    int base;
};
constexpr Theme kThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", int(RGB(96, 80, 220))}};
// Indexed by the page number given to ShowPage, so the order must follow the dialog's pages and
// there must be a name for each page below kPageCount. The guarded pages 0, 3 and 5 are general,
// categories and synchronization.
constexpr const char* kPageNames[] = {"general", "calendar", "contacts", "categories", "keyboard", "synchronization", "advanced"};

class OptionsLook : public ::testing::Test {
protected:
    // The colours and the DPI outlive a test, so they go back to white and 96 here. The body of a
    // destructor runs before the members are destroyed, so the session and the visual manager can
    // still be used.
    ~OptionsLook() override
    {
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_visualManager.OnUpdateSystemColors();
        SetScreenDpi(96, 96);
    }
    // Calls body six times, three themes by two DPIs, with suffixes from "-white-96" to
    // "-majorelle-144"; golden is true for "-white-96" alone. The theme and the DPI are set before
    // body runs, so body must create its dialog itself. An ASSERT that fails in body leaves that
    // one call, and the remaining combinations still run.
    void Each(const std::function<void(const std::string& suffix, bool golden)>& body)
    {
        for (const Theme& theme : kThemes) {
            WriteProfileInt(u"Colors", u"B", theme.base);
            m_visualManager.OnUpdateSystemColors();
            for (int dpi : {96, 144}) {
                SetScreenDpi(dpi, dpi);
                body(std::string("-") + theme.name + "-" + std::to_string(dpi), theme.base == 0xFFFFFF && dpi == 96);
            }
        }
    }
    // Writes the picture and, if golden is set, reads the written file back and compares that, so
    // the check covers the same pixels a person sees in the folder. It returns void because
    // ASSERT_TRUE needs that; a failure ends this picture, not the caller's loop.
    static void Shoot(HWND window, const std::string& name, bool golden)
    {
        const std::string path = testsupport::LookPath("options/" + name + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(testsupport::RenderWindowToPng(window, path)) << path;
        if (!golden)
            return;
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        EXPECT_LE(testsupport::CompareWithGolden(picture, name + ".png", 8), 200) << name;
        cairo_surface_destroy(picture);
    }

    // Members are built in this order, so US English is already in force when the session is made.
    eventtest::ScopedUsEnglish english;
    optionstest::OptionsSession s;
    CVLMFCVisualManagerFlat m_visualManager;
};

} // namespace

TEST_F(OptionsLook, EveryPageInEveryThemeAndDpi)
{
    // The host hands out these values when the dialog asks for its calendar options, so they are
    // set before a dialog exists. Index 0 of workDays is Sunday, which makes this Monday to
    // Friday.
    s.host.calendar.workDays = {false, true, true, true, true, true, false};
    s.host.calendar.startHour = 8;
    s.host.calendar.startMinute = 30;
    // The low byte is the key and the high byte the modifiers: 'Q' is 0x51 and 0x06 is Ctrl (2)
    // plus Alt (4), so 0x0651 is stored for Ctrl+Alt+Q.
    WriteProfileInt(u"Common", u"HKMW", MAKEWORD('Q', 0x06));
    WriteProfileInt(u"Common", u"HKNE", MAKEWORD('E', 0x06));
    Each([&](const std::string& suffix, bool golden) {
        COptionsMainDlg dialog(s.host, nullptr);
        ASSERT_TRUE(dialog.Create(COptionsMainDlg::kTemplateId, nullptr));
        dialog.ShowWindow(SW_SHOW);
        for (int page = 0; page < COptionsMainDlg::kPageCount; ++page) {
            dialog.ShowPage(page);
            // Page 3 is the categories page. Its second tab is selected after the page is shown
            // and before the picture is taken.
            if (page == 3)
                dialog.m_categoriesPage.SelectTab(1);
            // The Synchronization page is guarded in the dark theme too.
            const bool guarded = (golden && (page == 0 || page == 3 || page == 5)) || (page == 5 && suffix == "-dark-96");
            // The name joins page and suffix, such as "options-general-white-96", and serves for
            // both the picture and its golden image.
            Shoot(dialog.GetSafeHwnd(), std::string("options-") + kPageNames[page] + suffix, guarded);
        }
        dialog.DestroyWindow();
    });
}

TEST_F(OptionsLook, TheCustomFieldsDialog)
{
    CCustomColumnMan& columns = s.session.item.GetCustomColumns();
    CDbCustomFieldStore store(s.session.item.GetDbManager().GetConnection());
    for (const char16_t* name : {u"Boat phone", u"Holiday home", u"Satellite phone", u"Grandmother's landline"})
        columns.GetOrCreateColumnId(0, name, true, true);
    // The fields are saved over the session's own connection before a dialog is made. A failure
    // stops the test here, since the pictures would lack the rows they are meant to show.
    ASSERT_EQ(columns.SaveCustomFields(store), S_OK);
    Each([&](const std::string& suffix, bool) {
        CCustomColumnsDlg dialog(s.session.item, nullptr);
        ASSERT_TRUE(dialog.Create(CCustomColumnsDlg::kTemplateId, nullptr));
        dialog.ShowWindow(SW_SHOW);
        Shoot(dialog.GetSafeHwnd(), "custom-fields" + suffix, false);
        dialog.DestroyWindow();
    });
}

TEST_F(OptionsLook, TheCalendarsDialogWithTwelveCalendars)
{
    CItemObjMan& items = s.session.item;
    // The eleven names below join the default calendar, which makes the twelve of the test's name.
    const int calendar = items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kEvents);
    const char16_t* names[] = {u"Work shifts", u"Birthdays", u"Football club", u"Holidays in Bavaria", u"Kita",
                               u"Dentist & doctors", u"Choir rehearsals", u"Project Nordlys", u"Über-long calendar name that does not fit",
                               u"Family", u"Travel"};
    const COLORREF backgrounds[] = {RGB(198, 224, 180), RGB(255, 230, 153), RGB(189, 215, 238), RGB(248, 203, 173)};
    int next = 0;
    for (const char16_t* name : names) {
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = foldertype::kEvents;
        folder.SetName(name);
        // Each third folder keeps the colours it was constructed with: 2, 5 and 8, "Football
        // club", "Dentist & doctors" and the over-long name. The others go round the four
        // backgrounds, so number 4, "Kita", takes backgrounds[0] again.
        if (next % 3 != 2) {
            folder.m_backgroundColor = backgrounds[next % 4];
            folder.m_textColor = RGB(32, 32, 32);
        }
        ++next;
        ASSERT_EQ(items.InsertFolder(calendar, folder), 0);
    }
    // Reloaded once after the last insert, so the dialogs below are opened on a tree read with the
    // new folders in it.
    ASSERT_EQ(items.ReloadFolderTree(), 0);
    Each([&](const std::string& suffix, bool) {
        CDateNavigatorCalendarsDlg dialog(items, nullptr);
        ASSERT_TRUE(dialog.Create(CDateNavigatorCalendarsDlg::kTemplateId, nullptr));
        // Two rows are ticked so that the picture has ticked and unticked boxes side by side.
        dialog.GetList().SetCheck(1, BST_CHECKED);
        dialog.GetList().SetCheck(4, BST_CHECKED);
        dialog.ShowWindow(SW_SHOW);
        Shoot(dialog.GetSafeHwnd(), "calendars" + suffix, false);
        dialog.DestroyWindow();
    });
}
