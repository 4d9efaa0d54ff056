// Pictures of the event list for the eye, in build/look/tables at 96 and 144 DPI, in the white, dark
// and a custom theme: twelve columns (glyph columns, category and folder boxes, a long subject, Greek
// and Cyrillic names) sorted on two keys, a selection and a hot row in each selection style, the resize
// line and a header tooltip. Golden images of the list in white and dark at 96 DPI guard the drawing.
#include "core/paths/Profile.h"
#include "controls/CToolTipCtrl.h"
#include "controls/ToolTipControl.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCVisualManager.h"
#include "items/FieldIds.h"
#include "platform/window/Cursors.h"
#include "platform/window/SystemMetrics.h"
#include "support/TestSupport.h"
#include "support/draw/ContrastProbe.h"
#include "support/draw/DrawTestSupport.h"
#include "support/tables/EventListTable.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/controls/CHeaderCtrlEx.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBarDraw.h"
#include "draw/Gdi.h"
#include "controls/CustomDraw.h"
#include "platform/window/ScrollBars.h"
#include "ui/tables/TableTestHost.h"

#include "support/draw/GoldenCompare.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

using namespace tabletest;

namespace {

struct Theme {
    const char* name;
    COLORREF base;
};
const Theme kThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"custom", 0x00C1474E}};

// A picture's path under build/look/tables (the folder made).
std::string Look(const std::string& name)
{
    const std::string path = testsupport::LookPath("tables/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}

class TablesLook : public ::testing::Test {
protected:
    void SetUp() override { RegisterUiImageResources(); }
    void TearDown() override
    {
        SetScreenDpi(96, 96);
        CMFCVisualManager::DestroyInstance();
    }

    // The list in a host window of the theme, DPI and selection style, hot row 5, rows 2 and 3
    // selected (the focus on 3) in a focused table.
    std::unique_ptr<EventListTable> OpenList(const Theme& theme, int dpi, int style)
    {
        WriteProfileString(u"Events", nullptr, nullptr); // widths stored at another DPI
        // The header lights the item under the pointer: the pointer rests away from the list, wherever
        // the tests before left it.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        WriteProfileInt(u"Common", u"LSM", style);
        SetScreenDpi(dpi, dpi);
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        m_resources = std::make_unique<PV_DATA>();
        LoadUiResources();
        LoadSettingsColors();
        m_host = std::make_unique<CTableHost>(0, 0, MulDiv(960, dpi, 96), MulDiv(330, dpi, 96));
        auto table = std::make_unique<EventListTable>();
        RECT client;
        GetClientRect(m_host->Hwnd(), &client);
        EXPECT_TRUE(table->CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, client,
                                    m_host->Wnd(), 1));
        table->RefreshFonts();
        table->FillEvents(14);
        CSortingColumnInfo folder, start;
        folder.m_nColumn = fieldid::kFolder;
        folder.m_nDirection = kSortAscending;
        start.m_nColumn = fieldid::kStart;
        start.m_nDirection = kSortDescending;
        table->SetSortingColumns({folder, start}, FALSE, TRUE);
        table->Relayout(TRUE);
        table->SetFocus();
        table->SelectRange(2, 3, FALSE);
        table->SetFocusIndex(3);
        table->m_nAnchorIndex = 2;
        table->m_nHotRow = 5;
        table->InvalidateAll();
        return table;
    }

    testsupport::TempHome m_home;
    std::unique_ptr<PV_DATA> m_resources;
    std::unique_ptr<CTableHost> m_host;
};

} // namespace

TEST_F(TablesLook, EventListInEveryThemeStyleAndDpi)
{
    for (const Theme& theme : kThemes)
        for (int dpi : {96, 144})
            for (int style : {0, 1, 2}) {
                auto table = OpenList(theme, dpi, style);
                const std::string name = std::string("event-list-") + theme.name + "-style" + std::to_string(style) +
                                         "-" + std::to_string(dpi) + ".png";
                EXPECT_TRUE(testsupport::RenderWindowToPng(m_host->Hwnd(), Look(name)));
                EXPECT_GT(table->GetHeaderHeight(), 0);
                table->DestroyWindow();
                m_host.reset();
            }
}

TEST_F(TablesLook, TheResizeLine)
{
    for (int dpi : {96, 144}) {
        auto table = OpenList(kThemes[0], dpi, 1);
        RECT column;
        table->GetHeader().GetItemRect(5, &column);
        table->OnBeginTrack(5);
        table->OnTrack(column.right - MulDiv(60, dpi, 96));
        table->InvalidateAll();
        EXPECT_TRUE(testsupport::RenderWindowToPng(
            m_host->Hwnd(), Look("resize-line-" + std::to_string(dpi) + ".png")));
        table->OnEndTrack(5, column.right - column.left - MulDiv(60, dpi, 96));
        table->DestroyWindow();
        m_host.reset();
    }
}

// The header's tooltip ("Sort by: Location") shown by a tooltip control below the item under the
// pointer, painted onto the list where it would stand.
TEST_F(TablesLook, AHeaderTooltip)
{
    for (const Theme& theme : kThemes)
        for (int dpi : {96, 144}) {
            auto table = OpenList(theme, dpi, 1);
            CHeaderCtrlEx& header = table->GetHeader();
            RECT item;
            header.GetItemRect(6, &item);
            POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
            RECT tool{};
            const int id = header.ToolHitTest(at, tool);
            ASSERT_GT(id, 0);
            const CString text = header.GetToolTipText(id);
            EXPECT_EQ(text.Left(9), CString(u"Sort by: "));
            CToolTipCtrl tip;
            ASSERT_TRUE(tip.Create(&header));
            TOOLINFOW info{sizeof(TOOLINFOW), TTF_TRACK | TTF_ABSOLUTE, header.GetSafeHwnd(), UINT_PTR(id), tool,
                           nullptr, const_cast<LPWSTR>(text.GetString()), 0, nullptr};
            tip.SendMessage(TTM_ADDTOOLW, 0, LPARAM(&info));
            POINT below{at.x, item.bottom + MulDiv(4, dpi, 96)};
            ::ClientToScreen(header.GetSafeHwnd(), &below);
            tip.SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(WORD(below.x), WORD(below.y)));
            tip.SendMessage(TTM_TRACKACTIVATE, TRUE, LPARAM(&info));
            ASSERT_TRUE(tip.IsWindowVisible());
            const std::string list = Look("header-tooltip-list.png"), alone = Look("header-tooltip-tip.png");
            ASSERT_TRUE(testsupport::RenderWindowToPng(m_host->Hwnd(), list));
            ASSERT_TRUE(testsupport::RenderWindowToPng(tip.GetSafeHwnd(), alone));
            RECT tipRect, hostRect;
            ::GetWindowRect(tip.GetSafeHwnd(), &tipRect);
            ::GetWindowRect(m_host->Hwnd(), &hostRect);
            cairo_surface_t* picture = cairo_image_surface_create_from_png(list.c_str());
            cairo_surface_t* overlay = cairo_image_surface_create_from_png(alone.c_str());
            cairo_t* cr = cairo_create(picture);
            cairo_set_source_surface(cr, overlay, tipRect.left - hostRect.left, tipRect.top - hostRect.top);
            cairo_paint(cr);
            cairo_destroy(cr);
            const std::string name =
                std::string("header-tooltip-") + theme.name + "-" + std::to_string(dpi) + ".png";
            EXPECT_EQ(cairo_surface_write_to_png(picture, Look(name).c_str()), CAIRO_STATUS_SUCCESS);
            cairo_surface_destroy(overlay);
            cairo_surface_destroy(picture);
            std::filesystem::remove(list);
            std::filesystem::remove(alone);
            tip.DestroyWindow();
            table->DestroyWindow();
            m_host.reset();
        }
}

// A selection in a list that has lost the focus keeps the theme's fill, and its text reads on it: the
// most contrasting pixel of the text columns (subject to duration) of a selected row has at least
// 4.5:1 against the row's fill, in every theme, both selection styles that fill rows, at 96 and 144 DPI.
TEST_F(TablesLook, AnUnfocusedSelectionReads)
{
    for (const Theme& theme : kThemes)
        for (int dpi : {96, 144})
            for (int style : {1, 2}) {
                SCOPED_TRACE(std::string(theme.name) + " style " + std::to_string(style) + " " + std::to_string(dpi));
                auto table = OpenList(theme, dpi, style);
                table->m_nHotRow = -1;
                ::SetFocus(m_host->Hwnd());
                ASSERT_NE(::GetFocus(), table->m_hWnd);
                const std::string name = std::string("unfocused-selection-") + theme.name + "-style" +
                                         std::to_string(style) + "-" + std::to_string(dpi) + ".png";
                EXPECT_TRUE(testsupport::RenderWindowToPng(m_host->Hwnd(), Look(name)));
                RECT row{}, first{}, last{};
                ASSERT_TRUE(table->GetVisualItemRect(table->GetVisualItem(2), row));
                table->GetHeader().GetItemRect(5, &first);
                table->GetHeader().GetItemRect(9, &last);
                const RECT text{first.left, row.top, last.right, row.bottom};
                const std::vector<COLORREF> pixels = testsupport::WindowPixels(table->m_hWnd, text);
                ASSERT_FALSE(pixels.empty());
                std::map<COLORREF, int> counts;
                for (COLORREF c : pixels)
                    ++counts[c];
                const COLORREF fill =
                    std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                    })->first;
                EXPECT_EQ(fill, CVLMFCVisualManagerFlat::GetActive()->m_clrReportSelectionFurther) << "the fill stays";
                COLORREF ink = fill;
                for (COLORREF c : pixels)
                    if (testsupport::ContrastRatio(c, fill) > testsupport::ContrastRatio(ink, fill))
                        ink = c;
                EXPECT_GE(testsupport::ContrastRatio(ink, fill), 4.5) << std::hex << ink << " on " << fill;
                table->DestroyWindow();
                m_host.reset();
            }
}

// The tables' drawn scroll bars take the theme's look: asked for a thumb, the table paints it in the
// theme's thumb colour (a dark one in the dark theme), not in the engine's light default.
TEST_F(TablesLook, TheScrollBarsTakeTheThemesLook)
{
    for (const Theme& theme : kThemes) {
        SCOPED_TRACE(theme.name);
        auto table = OpenList(theme, 96, 1);
        const ScrollBarLook look = CVLMFCVisualManagerFlat::GetActive()->GetScrollBarLook();
        HDC window = ::GetDC(table->m_hWnd);
        HDC dc = CreateCompatibleDC(window);
        HBITMAP bitmap = CreateCompatibleBitmap(window, 20, 60);
        ::ReleaseDC(table->m_hWnd, window);
        HGDIOBJ old = SelectObject(dc, bitmap);
        NMCUSTOMDRAW record{};
        record.hdr.hwndFrom = table->m_hWnd;
        record.hdr.code = NM_COOLSB_CUSTOMDRAW;
        record.hdc = dc;
        record.dwDrawStage = CDDS_PREPAINT;
        EXPECT_EQ(::SendMessageW(table->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&record)), CDRF_SKIPDEFAULT);
        record.dwDrawStage = CDDS_ITEMPREPAINT;
        record.dwItemSpec = kScrollPartThumb;
        record.rc = RECT{0, 0, 17, 60};
        record.lItemlParam = 1;
        ::SendMessageW(table->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&record));
        const COLORREF thumb = GetPixel(dc, 8, 30);
        EXPECT_EQ(thumb, look.thumb);
        if (theme.base == 0)
            EXPECT_LT(GetRValue(thumb) + GetGValue(thumb) + GetBValue(thumb), 3 * 128) << "a dark thumb";
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        table->DestroyWindow();
        m_host.reset();
    }
}

TEST_F(TablesLook, GoldenListsWhiteAndDark)
{
    const bool update = std::getenv("QRVN_UPDATE_GOLDENS") != nullptr;
    for (const Theme& theme : {kThemes[0], kThemes[1]}) {
        auto table = OpenList(theme, 96, 1);
        const std::string picture = Look(std::string("golden-list-") + theme.name + ".png");
        ASSERT_TRUE(testsupport::RenderWindowToPng(m_host->Hwnd(), picture));
        const std::string golden = testsupport::GoldenPath(std::string("event-list-") + theme.name + "-96.png");
        if (update) {
            std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
            std::filesystem::copy_file(picture, golden, std::filesystem::copy_options::overwrite_existing);
        } else {
            cairo_surface_t* expected = cairo_image_surface_create_from_png(golden.c_str());
            cairo_surface_t* actual = cairo_image_surface_create_from_png(picture.c_str());
            ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS)
                << testsupport::MissingGoldenMessage(std::string("event-list-") + theme.name + "-96.png");
            EXPECT_LE(testsupport::DifferingPixels(actual, expected, 8), 200) << theme.name;
            cairo_surface_destroy(expected);
            cairo_surface_destroy(actual);
        }
        table->DestroyWindow();
        m_host.reset();
    }
}
