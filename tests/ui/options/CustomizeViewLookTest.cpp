// Pictures of the customization sheets in build/look/options/: every view's sheet (day, work week, month,
// agenda, the task and event lists, business cards, reminders, search) and every pane's (navigation,
// preview, sections, support), at 96 and 144 DPI in the white, dark and Majorelle blue themes, with settings a person
// would have chosen. The day view's sheet and the task list's in white at 96 DPI are guarded by goldens.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/MessageBoxWindow.h"
#include "platform/window/SystemColors.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/items/EventTestSupport.h"
#include "ui/common/FontSettings.h"
#include "ui/contacts/CContactBusinessCardTable.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/options/CCustomizePaneSheets.h"
#include "ui/options/CCustomizeSearchPaneSheet.h"
#include "ui/options/CCustomizeViewSheet.h"
#include "ui/reminders/CRemindersTable.h"
#include "ui/views/CStandInListView.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// One theme to draw in: the name becomes part of the picture's file name, and the base colour is
// what ApplyTheme receives.
struct SheetTheme {
    const char* name;
    int base;
};
// RGB gives an unsigned value with red in the lowest byte, here 0xDC5060. It is held as int and
// cast back to COLORREF before use.
constexpr SheetTheme kSheetThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", int(RGB(96, 80, 220))}};

// Each test passes a body to Each(), which runs it under the theme and resolution combinations,
// and the body calls Shoot() for one sheet after another. The settings are written in SetUp,
// before any sheet exists, because a sheet fills its controls from the profile.
class CustomizeViewLook : public themedtest::ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        WriteProfileInt(u"Calendar\\Day", u"TimeScale", 3);
        WriteProfileInt(u"Calendar\\Day", u"MDN", 3);
        WriteProfileInt(u"Calendar\\Day", u"ST", 1);
        WriteProfileInt(u"Calendar\\Month", u"SM", 1);
        WriteProfileInt(u"Calendar\\Month", u"SW", 6);
        WriteProfileInt(u"Calendar\\Month", u"SWD", 1);
        WriteProfileInt(u"Calendar\\Month", u"WT", 1);
        WriteProfileInt(u"Calendar\\Agenda", u"MDN", 14);
        // The order is read from the lowest byte up: 5, 1, 2, 3 stands for Folders, Calendar,
        // Contacts, Notes. Tasks is not in the number and comes last.
        WriteProfileInt(u"Sections", u"Order", 0x03020105);
        LOGFONTW font{};
        font.lfHeight = 11;
        font.lfWeight = FW_NORMAL;
        // Thirteen characters are the twelve of the face name and its terminating null.
        std::char_traits<char16_t>::copy(font.lfFaceName, u"DejaVu Serif", 13);
        // Stored as points: the height is written at the screen's resolution.
        font.lfHeight = -MulDiv(11, GetScreenDpiY(), 72);
        // At 96 DPI the height passed here is -15: 11 * 96 / 72 is 14.67, which MulDiv rounds. The
        // minus sign marks a character height rather than a cell height.
        SaveLogFontSetting(font, u"Tasks", u"Font");
    }
    void TearDown() override
    {
        // Each() ends at 144 DPI, so the usual resolution is put back for whatever runs next.
        SetScreenDpi(96, 96);
        ThemedControlsTest::TearDown();
    }
    // Calls the body six times, for three themes at two resolutions, with a suffix such as
    // "-dark-144". The golden flag is true in one of the six runs, "-white-96".
    void Each(const std::function<void(const std::string& suffix, bool golden)>& body)
    {
        for (const SheetTheme& theme : kSheetThemes) {
            ApplyTheme(COLORREF(theme.base));
            for (int dpi : {96, 144}) {
                SetScreenDpi(dpi, dpi);
                body(std::string("-") + theme.name + "-" + std::to_string(dpi), theme.base == 0xFFFFFF && dpi == 96);
            }
        }
    }
    // Creates, shows, renders and destroys the sheet, then compares the written file with its
    // golden if asked to. It returns void because ASSERT_TRUE needs that; a sheet that cannot be
    // created ends the call before anything is drawn.
    void Shoot(CCustomizeViewSheet& sheet, const std::string& name, bool golden)
    {
        ASSERT_TRUE(sheet.Create(CCustomizeViewSheet::kTemplateId, &m_frame)) << name;
        sheet.ShowWindow(SW_SHOW);
        const std::string path = testsupport::LookPath("options/" + name + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(testsupport::RenderWindowToPng(sheet.GetSafeHwnd(), path)) << path;
        // The window goes before the early return below, so a picture without a golden leaves no
        // sheet behind for the next one.
        sheet.DestroyWindow();
        if (!golden)
            return;
        // The comparison reads the PNG back from disk, so it judges the same file a person would
        // look at. Cairo returns a surface object even when reading fails, so the destroy call
        // below is valid either way.
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        EXPECT_LE(testsupport::CompareWithGolden(picture, name + ".png", 8), 200) << name;
        cairo_surface_destroy(picture);
    }

    eventtest::ScopedUsEnglish english;
};

} // namespace

TEST_F(CustomizeViewLook, TheCalendarViewsSheets)
{
    const struct {
        int kind;
        const char* name;
        bool guarded;
    } views[] = {{68, "view-day", true}, {69, "view-work-week", false}, {73, "view-month", false}, {74, "view-agenda", false}};
    Each([&](const std::string& suffix, bool golden) {
        for (const auto& view : views) {
            CCustomizeViewSheet sheet(nullptr, view.kind, nullptr);
            // Both flags must be true, which leaves a single golden in this test:
            // customize-view-day-white-96.png.
            Shoot(sheet, std::string("customize-") + view.name + suffix, golden && view.guarded);
        }
    });
}

TEST_F(CustomizeViewLook, TheListsSheets)
{
    // One list serves the task, event and search sheets. It is declared outside the body, as are
    // the two tables below, so they outlive the sheets that are given pointers to them.
    CStandInListView list(13, 67, 6);
    ASSERT_TRUE(list.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD, RECT{0, 0, 600, 400}, &m_frame, 718));
    CContactBusinessCardTable cards;
    CRemindersTable reminders;
    Each([&](const std::string& suffix, bool golden) {
        {
            CCustomizeViewSheet sheet(&list, 67, &list.Table(), nullptr);
            Shoot(sheet, "customize-view-tasks" + suffix, golden);
        }
        {
            // The kind is passed to the sheet separately from the list, so the list made for kind
            // 67 can also stand behind the sheet of kind 63.
            CCustomizeViewSheet sheet(&list, 63, &list.Table(), nullptr);
            Shoot(sheet, "customize-view-events" + suffix, false);
        }
        {
            CCustomizeViewSheet sheet(nullptr, 61, &cards, nullptr);
            Shoot(sheet, "customize-view-cards" + suffix, false);
        }
        {
            CCustomizeViewSheet sheet(nullptr, 79, &reminders, nullptr);
            Shoot(sheet, "customize-view-reminders" + suffix, false);
        }
        {
            CCustomizeViewSheet sheet(nullptr, 99, nullptr, nullptr);
            Shoot(sheet, "customize-view-linked-items" + suffix, false);
        }
        {
            // Position 2 is the preview at the bottom, the last of the three places.
            CCustomizeSearchPaneSheet sheet(&list.Table(), 2, nullptr);
            Shoot(sheet, "customize-search" + suffix, false);
        }
    });
    // Destroyed after Each() has returned, when no sheet refers to the list any more.
    list.DestroyWindow();
}

TEST_F(CustomizeViewLook, ThePanesSheets)
{
    Each([&](const std::string& suffix, bool) {
        {
            CCustomizeNavigationPaneSheet sheet(nullptr);
            Shoot(sheet, "customize-pane-navigation" + suffix, false);
        }
        {
            CCustomizePreviewPaneSheet sheet(nullptr);
            Shoot(sheet, "customize-pane-preview" + suffix, false);
        }
        {
            CCustomizeSectionsPaneSheet sheet(TRUE, nullptr);
            Shoot(sheet, "customize-pane-sections" + suffix, false);
        }
        {
            CCustomizeToDoPaneSheet sheet(nullptr, nullptr);
            Shoot(sheet, "customize-pane-support" + suffix, false);
        }
    });
}

// The sections sheet's list asks its page for its colours: the field colour of a dark or custom theme
// (it stayed white), the system's window colour in the white one.
TEST_F(CustomizeViewLook, TheSectionsListTakesTheDialogsFieldColours)
{
    for (const SheetTheme& theme : kSheetThemes) {
        ApplyTheme(COLORREF(theme.base));
        CCustomizeSectionsPaneSheet sheet(TRUE, nullptr);
        ASSERT_TRUE(sheet.Create(CCustomizeViewSheet::kTemplateId, &m_frame));
        sheet.ShowWindow(SW_SHOW);
        CListCtrl& list = sheet.GetPanePage().GetList();
        RECT box{};
        // Screen coordinates, but just the differences are used: the pixel is taken at half the
        // width and 6 pixels above the lower edge.
        list.GetWindowRect(&box);
        const MessageBoxColors dialog = MessageBoxThemeColors();
        // CLR_NONE means the theme sets no field colour of its own, and the system's window colour
        // is expected instead.
        const COLORREF expected = dialog.field != CLR_NONE ? dialog.field : GetSysColor(COLOR_WINDOW);
        // Below the last of the five rows.
        EXPECT_TRUE(themedtest::Near(Pixel(list.GetSafeHwnd(), (box.right - box.left) / 2, box.bottom - box.top - 6), expected, 4))
            << theme.name;
        sheet.DestroyWindow();
    }
}
