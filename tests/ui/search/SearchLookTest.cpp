// Pictures of the searching and list views over a real session, in build/look/search/ (white, dark and
// "Majorelle blue", 96 and 144 DPI): the header bar of each section, in search mode and narrowed; the event list with
// its past events left out; the deleted-items list; the advanced search window with its results and
// its preview pane at the bottom and at the right. Goldens of the contacts header and the search window
// with its contact results guard the drawing at 96 DPI, white and dark.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "featurepack/CMFCVisualManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CSearchItemsParams.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/items/EventTestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/MainCommands.h"
#include "ui/search/CListViewFactory.h"
#include "ui/search/CSearchManager.h"
#include "ui/search/CSearchDialogBarControls.h"
#include "ui/search/CSearchPaneWnd.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/ICalendarViewMaker.h"
#include "ui/views/ISectionManagerMaker.h"

#include <gtest/gtest.h>

#include <string>

using namespace itemmantest;
using namespace sessiontest;

namespace {

class LookMaker : public ICalendarViewMaker, public ISectionManagerMaker {
public:
    std::unique_ptr<CBaseViewCalendar> MakeMonthView() const override { return nullptr; }
    std::unique_ptr<CBaseViewCalendar> MakeEventListView() const override { return CListViewFactory::MakeEventListView(); }
    std::unique_ptr<CBaseSectionManager> MakeSectionManager(int) const override { return nullptr; }
    std::unique_ptr<CBaseViewWnd> MakeListView(int kind) const override { return CListViewFactory::MakeListView(kind); }
};

void SaveEvent(CItemObjMan& items, const char16_t* name, const COleDateTime& start, int hours, const char16_t* where)
{
    CEventObj event;
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(name);
    event.SetLocation(where);
    eventtest::SetTimed(event, start, start + COleDateTimeSpan(0, hours, 0, 0), eventtest::UtcZone());
    ASSERT_EQ(items.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
}

// Compares the picture (its top rows only when a height is given) with its golden.
void ExpectGolden(const std::string& path, const std::string& golden, int height = 0)
{
    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
    if (height > 0 && cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_t* top =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(picture), height);
        cairo_t* cr = cairo_create(top);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(picture);
        picture = top;
    }
    const int differing = testsupport::CompareWithGolden(picture, golden, 8);
    EXPECT_GE(differing, 0) << "no golden for " << path;
    EXPECT_LE(differing, 200) << path;
    cairo_surface_destroy(picture);
}

} // namespace

TEST(SearchLook, HeaderListsAndTheSearchWindowInEveryThemeAndDpi)
{
    SessionEnvironment env;
    ItemManSession session(env);
    ASSERT_TRUE(session.item.IsConnected()) << env.Log();
    RegisterUiImageResources();
    InitDateTimeFormats();
    const COleDateTime today = GetCurrentDate();
    SaveEvent(session.item, u"Dentist appointment", today + COleDateTimeSpan(1, 10, 0, 0), 1, u"Main Street 4");
    SaveEvent(session.item, u"Quarterly review of the design system with every team that builds on it",
              today + COleDateTimeSpan(2, 9, 0, 0), 3, u"Room Łódź");
    SaveEvent(session.item, u"Lunch with Amélie", today - COleDateTimeSpan(1, 0, 0, 0) + COleDateTimeSpan(0, 12, 0, 0), 1,
              u"Café");
    SaveEvent(session.item, u"会議室の予約", today + COleDateTimeSpan(3, 14, 0, 0), 1, u"");
    SaveEvent(session.item, u"Old dentist bill", today + COleDateTimeSpan(5, 8, 0, 0), 1, u"");
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    contact.SetUserOwner(u"DBA");
    contact.AddUser(u"DBA");
    contact.SetFolderUid(session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
    contact.SetFieldText(contactslot::kLastName, u"Okonkwo");
    contact.SetName(u"Chidi Okonkwo");
    ASSERT_EQ(session.item.SaveContact(contact, 0, 0), 0);
    ASSERT_EQ(session.item.DeleteContact(contact, FALSE), 0) << env.Log();
    const CDbTreeFolderElem* deleted = session.item.GetFolderTreeStorage().GetDefaultFolder(foldertype::kAnyItem, false);
    ASSERT_NE(deleted, nullptr);
    WriteProfileInt(u"Events", u"IPI", 0);

    // The folder fields find their folders as in the program.
    const FolderTreeSource previousSource = SetFolderTreeSource(&session.item.GetFolderTreeStorage(), nullptr);
    LookMaker maker;
    for (const auto& [themeName, base] : {std::pair{"white", COLORREF(0xFFFFFF)}, std::pair{"dark", COLORREF(0)},
                                          std::pair{"majorelle", RGB(96, 80, 220)}})
        for (const int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            WriteProfileInt(u"Colors", u"B", int(base));
            CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
            CMFCVisualManager::GetInstance();
            PV_DATA resources; // the program's item icons and glyphs at this DPI
            LoadUiResources();
            LoadSettingsColors();
            auto px = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
            const std::string suffix = std::string("-") + themeName + "-" + std::to_string(dpi) + ".png";
            {
                tabletest::CTableHost host{0, 0, px(900), px(480)};
                CCanvasWnd canvas(&session.item, &maker);
                canvas.SetSectionManagerMaker(&maker);
                ASSERT_TRUE(canvas.Create(host.Wnd(), ICanvasWnd::kControlId));
                ::MoveWindow(canvas.m_hWnd, 0, 0, px(900), px(480), TRUE);
                auto shoot = [&](const std::string& name) {
                    EXPECT_TRUE(testsupport::RenderWindowToPng(host.Hwnd(), testsupport::LookPath("search/" + name + suffix)))
                        << name;
                };
                auto shootHeader = [&](const std::string& name) {
                    EXPECT_TRUE(testsupport::RenderWindowToPng(canvas.InfoPane().m_hWnd,
                                                               testsupport::LookPath("search/" + name + suffix)))
                        << name;
                };
                // The headers of the sections.
                for (const auto& [section, name] : {std::pair{section::kContacts, "contacts"}, std::pair{section::kNotes, "notes"},
                                                    std::pair{section::kTasks, "tasks"}, std::pair{section::kCalendar, "calendar"}}) {
                    ASSERT_EQ(canvas.ActivateSectionManager(section, nullptr), 0);
                    shootHeader(std::string("header-") + name);
                }
                // The contacts header holds no date: its golden guards the header bar's drawing.
                if (dpi == 96 && base != RGB(96, 80, 220)) {
                    ASSERT_EQ(canvas.ActivateSectionManager(section::kContacts, nullptr), 0);
                    shootHeader("header-contacts-again");
                    CRect bar;
                    canvas.InfoPane().GetClientRect(&bar);
                    ExpectGolden(testsupport::LookPath("search/header-contacts-again" + suffix),
                                 std::string("header-contacts-") + themeName + "-96.png", bar.Height());
                    ASSERT_EQ(canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
                }
                ASSERT_EQ(canvas.ShowMonthView(), 0);
                ASSERT_EQ(canvas.ShowDayView(1), 0);
                shootHeader("header-day");
                ::MoveWindow(canvas.m_hWnd, 0, 0, px(420), px(480), TRUE);
                shootHeader("header-day-narrowed");
                ::MoveWindow(canvas.m_hWnd, 0, 0, px(900), px(480), TRUE);
                // The event list, past events left out.
                ASSERT_EQ(canvas.ShowEventListView(), 0);
                shoot("event-list");
                // A search from the header: the results in the event list.
                canvas.InfoPane().SetSearchText(u"dentist");
                CSearchItemsParams criteria = *canvas.GetActiveView()->GetPresetSearch();
                criteria.m_kind = searchkind::kEvents;
                criteria.m_searchText = u"dentist";
                ASSERT_EQ(canvas.ApplySearch(criteria), 0);
                shoot("search-results");
                shootHeader("header-search-mode");
                canvas.EndSearch(FALSE, TRUE);
                // The deleted items in the folders section.
                CChangeActiveSectionParams request;
                request.m_folders.Add(CFolderInfoEx(*deleted));
                ASSERT_EQ(canvas.ActivateSectionManager(section::kFolders, &request), 0);
                shoot("deleted-items");
                canvas.OnConnectionChanged(FALSE, 9);
            }
            {
                CSearchManager manager;
                manager.SetItemManager(&session.item);
                // The canvas size the last picture's scale left behind is not this one's.
                WriteProfileInt(u"Search", u"PCS", 0);
                ASSERT_TRUE(manager.OpenWindow());
                CSearchPaneWnd* window = manager.GetWindow();
                ::MoveWindow(window->m_hWnd, 0, 0, px(925), px(558), TRUE);
                window->SetSearchText(u"e");
                EXPECT_EQ(window->Search(TRUE), 0);
                EXPECT_TRUE(testsupport::RenderWindowToPng(window->m_hWnd,
                                                           testsupport::LookPath("search/search-window-all" + suffix)));
                window->SetSearchKind(searchkind::kEvents);
                EXPECT_EQ(window->Search(TRUE), 0);
                EXPECT_TRUE(testsupport::RenderWindowToPng(window->m_hWnd,
                                                           testsupport::LookPath("search/search-window-events" + suffix)));
                // The first result in the preview pane, at the bottom and at the right.
                if (CBaseTable* results = window->View().GetSearchTable(); results && results->GetVisualItemCount() > 0) {
                    results->SelectItem(results->GetVisualItem(0));
                    window->SendMessage(WM_TIMER, CSearchPaneWnd::kPreviewTimer);
                    EXPECT_TRUE(testsupport::RenderWindowToPng(
                        window->m_hWnd, testsupport::LookPath("search/search-window-preview-bottom" + suffix)));
                    ::MoveWindow(window->m_hWnd, 0, 0, px(1200), px(558), TRUE);
                    window->SendMessage(WM_COMMAND, cmd::kPreviewRight);
                    window->SendMessage(WM_TIMER, CSearchPaneWnd::kPreviewTimer);
                    EXPECT_TRUE(testsupport::RenderWindowToPng(
                        window->m_hWnd, testsupport::LookPath("search/search-window-preview-right" + suffix)));
                    window->SendMessage(WM_COMMAND, cmd::kPreviewBottom);
                    ::MoveWindow(window->m_hWnd, 0, 0, px(925), px(558), TRUE);
                }
                window->SetSearchKind(searchkind::kContacts);
                window->SetSearchText(u"Okonkwo");
                EXPECT_EQ(window->Search(TRUE), 0);
                const std::string contacts = testsupport::LookPath("search/search-window-contacts" + suffix);
                EXPECT_TRUE(testsupport::RenderWindowToPng(window->m_hWnd, contacts));
                // The push buttons take the dialogs' faces: dark in the dark theme as the fields beside them.
                if (base == 0)
                    for (const UINT id : {searchbar::kSearch, searchbar::kCustomize, searchbar::kCategoriesButton}) {
                        HWND button = ::GetDlgItem(window->Criteria().m_hWnd, int(id));
                        ASSERT_NE(button, nullptr) << id;
                        CRect face;
                        ::GetClientRect(button, &face);
                        const COLORREF pixel = testsupport::WindowPixel(button, POINT{px(4), face.Height() / 2});
                        EXPECT_LT(GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel), 3 * 96) << id << " " << dpi;
                    }
                // With no date field chosen the period stays at "anytime", greyed: its field keeps the
                // theme's disabled field colour right up to the arrow, with no lighter box inside.
                if (base == 0) {
                    CCustomComboBox& period = window->Criteria().PeriodCombo();
                    ASSERT_FALSE(period.IsWindowEnabled());
                    COMBOBOXINFO info{};
                    info.cbSize = sizeof(info);
                    ASSERT_TRUE(period.GetComboBoxInfo(&info));
                    // The folder field showing all folders: the neutral field of the theme too.
                    CCustomComboBoxFoldersCtrl& folders = window->Criteria().FolderCombo();
                    folders.SelectFolder(0);
                    ASSERT_GE(folders.GetCurSel(), 0) << "all folders shown";
                    COMBOBOXINFO folderInfo{};
                    folderInfo.cbSize = sizeof(folderInfo);
                    ASSERT_TRUE(folders.GetComboBoxInfo(&folderInfo));
                    const COLORREF folderPixel = testsupport::WindowPixel(
                        folders.m_hWnd, POINT{folderInfo.rcItem.right - px(3), folderInfo.rcItem.top + 1});
                    EXPECT_LT(GetRValue(folderPixel) + GetGValue(folderPixel) + GetBValue(folderPixel), 3 * 96) << dpi;
                    // Above the text and after it, where only the field's colour shows.
                    for (const POINT at : {POINT{info.rcItem.left + px(8), info.rcItem.top + 1},
                                           POINT{info.rcItem.right - px(3), (info.rcItem.top + info.rcItem.bottom) / 2}}) {
                        const COLORREF pixel = testsupport::WindowPixel(period.m_hWnd, at);
                        EXPECT_LT(GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel), 3 * 96) << at.x << " " << dpi;
                    }
                }
                // The golden guards the window's drawing (no date in it: the same picture any day); the
                // custom theme's pictures are looked at.
                if (dpi == 96 && base != RGB(96, 80, 220))
                    ExpectGolden(contacts, std::string("search-window-contacts-") + themeName + "-96.png");
                manager.CloseWindow();
            }
            CMFCVisualManager::DestroyInstance();
        }
    SetFolderTreeSource(previousSource.tree, previousSource.stamp);
    SetScreenDpi(96, 96);
}
