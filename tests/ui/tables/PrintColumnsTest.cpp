// The print dialogs' column table: the default columns fitted to the control at 96 and 144 DPI, stored
// columns kept only while they still fit, refused when a field repeats or is unknown, and saved only
// when the dialog asks; its pictures in build/look/calendar (agenda-print-columns-*).
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/Cursors.h"
#include "platform/window/SystemMetrics.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "support/tables/EventListTable.h"
#include "ui/tables/CBaseTableReportPrintDlgCtrl.h"
#include "ui/tables/TableTestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>

namespace {

// The event list's first five columns: three images, then title and location.
class EventPrintColumns : public CBaseTableReportPrintDlgCtrl {
public:
    void GetPrintTableFieldIds(CUIntArray& ids) override
    {
        ids.RemoveAll();
        for (int i = 0; i < 3; ++i)
            ids.Add(tabletest::kEventListColumns[i]);
        ids.Add(tabletest::kEventListColumns[5]);
        ids.Add(tabletest::kEventListColumns[6]);
    }
};

TEST(PrintColumnWidthsTest, DefaultsFillTheClientWidth)
{
    const std::vector<PrintColumnDefault> columns{{true, 18}, {true, 18}, {false, 100}, {false, 300}};
    EXPECT_EQ(FitPrintColumnWidths(columns, 400, 96), (std::vector<int>{16, 16, 92, 276}));
    EXPECT_EQ(FitPrintColumnWidths(columns, 400, 144), (std::vector<int>{24, 24, 92, 260}));
    EXPECT_EQ(FitPrintColumnWidths({{false, 50}, {true, 18}}, 300, 96), (std::vector<int>{284, 16}))
        << "an image column last takes the rest";
    EXPECT_TRUE(FitPrintColumnWidths({}, 300, 96).empty());

    EXPECT_TRUE(StoredPrintColumnsFit(0, 123, 456));
    EXPECT_TRUE(StoredPrintColumnsFit(400 * 520, 400, 520));
    EXPECT_FALSE(StoredPrintColumnsFit(400 * 520, 380, 520));
}

class PrintColumnsTest : public ::testing::Test {
protected:
    void Open()
    {
        ASSERT_TRUE(m_control.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 200},
                                       m_host.Wnd(), 1));
        m_control.SetPrintStyleKey(u"Print\\Styles\\Table");
        m_control.RefreshFonts();
        m_control.LoadSettings(0);
    }
    std::vector<int> Widths()
    {
        CDisplayingColumnInfoArray layout;
        m_control.GetColumnLayout(layout);
        std::vector<int> widths;
        for (const CDisplayingColumnInfo& column : layout)
            widths.push_back(column.width);
        return widths;
    }
    void Store(std::vector<int32_t> sizes, int ciw, int cie)
    {
        const CString section = m_control.ColumnSection();
        WriteProfileInt(section, u"Cols", int(sizes.size() / 2));
        WriteProfileBinary(section, u"Sizes", reinterpret_cast<const BYTE*>(sizes.data()), UINT(sizes.size() * 4));
        WriteProfileInt(section, u"CIW", ciw);
        WriteProfileInt(section, u"CIE", cie);
    }

    testsupport::TempHome m_home;
    tabletest::CTableHost m_host;
    EventPrintColumns m_control;
};

TEST_F(PrintColumnsTest, StoredColumnsStayOnlyWhileTheyFit)
{
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        Open();
        SCOPED_TRACE(dpi);
        std::vector<int> widths = Widths();
        ASSERT_EQ(widths.size(), 5u);
        EXPECT_EQ(widths[0], MulDiv(16, dpi, 96));
        EXPECT_EQ(m_control.GetTotalWidth(), 400) << "the defaults fill the control";
        m_control.DestroyWindow();
        EXPECT_EQ(GetProfileInt(m_control.ColumnSection(), u"Cols", 0), 0u) << "closing saves nothing";
    }
    SetScreenDpi(96, 96);

    const UINT title = tabletest::kEventListColumns[5], location = tabletest::kEventListColumns[6];
    Store({int32_t(title), 250, int32_t(location), 270}, 400, 400 * 520);
    Open();
    EXPECT_EQ(Widths(), (std::vector<int>{250, 270})) << "client width x total width matches";
    m_control.DestroyWindow();

    Store({int32_t(title), 250, int32_t(location), 270}, 380, 400 * 520);
    Open();
    EXPECT_EQ(Widths().size(), 5u) << "a control of another width fits the defaults again";
    m_control.DestroyWindow();

    Store({int32_t(title), 250, int32_t(location), 270}, 380, 0);
    Open();
    EXPECT_EQ(Widths(), (std::vector<int>{250, 270})) << "a \"CIE\" of 0 checks nothing";
    m_control.DestroyWindow();

    Store({int32_t(title), 250, int32_t(title), 150}, 400, 0);
    Open();
    EXPECT_EQ(Widths().size(), 5u) << "a repeated field refuses the stored list";
    m_control.DestroyWindow();

    Store({int32_t(title), 250, 0x7FFF0, 150}, 400, 0);
    Open();
    EXPECT_EQ(Widths().size(), 5u) << "an unknown field refuses the stored list";

    // The dialog's OK saves what shows, and the next opening keeps it.
    m_control.SetColumnLayout({{title, 300}, {location, 100}});
    m_control.SaveColumns();
    m_control.DestroyWindow();
    Open();
    EXPECT_EQ(Widths(), (std::vector<int>{300, 100}));
    EXPECT_EQ(GetProfileInt(m_control.ColumnSection(), u"CIE", 0), 400u * 400u);
}

// Columns saved at 144 DPI keep their scaled image columns: reopened at 144 DPI they stay; at 96 DPI
// the image columns are narrower, the total no longer matches and the defaults are fitted again.
TEST_F(PrintColumnsTest, ColumnsSavedAtOneDpiAreFittedAgainAtAnother)
{
    const UINT icon = tabletest::kEventListColumns[0], recurring = tabletest::kEventListColumns[1],
               title = tabletest::kEventListColumns[5];
    SetScreenDpi(144, 144);
    Open();
    m_control.SetColumnLayout({{icon, 16}, {recurring, 16}, {title, 200}});
    EXPECT_EQ(Widths(), (std::vector<int>{24, 24, 200})) << "the image columns at 16 x 144 / 96";
    m_control.SaveColumns();
    m_control.DestroyWindow();
    Open();
    EXPECT_EQ(Widths(), (std::vector<int>{24, 24, 200})) << "kept, the item icon's column with them";
    m_control.DestroyWindow();
    SetScreenDpi(96, 96);
    Open();
    EXPECT_EQ(Widths().size(), 5u) << "another total width: the defaults";
    EXPECT_EQ(m_control.GetTotalWidth(), 400);
}

// The control as a print dialog shows it: the event list's print columns over its empty body, enabled
// and disabled, in the white, the dark and the "Majorelle blue" theme at 96 and 144 DPI.
TEST_F(PrintColumnsTest, Pictures)
{
    RegisterUiImageResources();
    // The header lights the item under the pointer: the pointer rests away from the control.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    for (const auto& [theme, base] :
         {std::pair{"white", 0xFFFFFF}, std::pair{"dark", 0}, std::pair{"majorelle", int(RGB(96, 80, 220))}})
        for (int dpi : {96, 144})
            for (bool enabled : {true, false}) {
                WriteProfileInt(u"Colors", u"B", base);
                SetScreenDpi(dpi, dpi);
                CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
                auto resources = std::make_unique<PV_DATA>();
                LoadUiResources();
                tabletest::CTableHost host(0, 0, MulDiv(400, dpi, 96), MulDiv(120, dpi, 96));
                RECT client{};
                ::GetClientRect(host.Hwnd(), &client);
                ASSERT_TRUE(m_control.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, client,
                                               host.Wnd(), 1));
                m_control.SetPrintStyleKey(u"Print\\Styles\\Table");
                m_control.RefreshFonts();
                m_control.UpdateColors();
                m_control.LoadSettings(0);
                m_control.EnableWindow(enabled ? TRUE : FALSE);
                const std::string path = testsupport::LookPath("calendar/agenda-print-columns-" + std::string(theme) +
                                                               (enabled ? "" : "-disabled") + "-" +
                                                               std::to_string(dpi) + ".png");
                std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                EXPECT_TRUE(testsupport::RenderWindowToPng(host.Hwnd(), path));
                // The control takes its dialog's colours: dark in the dark theme, below the header and in it.
                if (base == 0) {
                    RECT header{};
                    ::GetWindowRect(m_control.GetHeader().m_hWnd, &header);
                    for (const POINT& at : {POINT{client.right / 2, client.bottom - 6},
                                            POINT{client.right - 6, (header.bottom - header.top) / 2}}) {
                        const COLORREF pixel = testsupport::WindowPixel(m_control.m_hWnd, at);
                        EXPECT_LT((GetRValue(pixel) * 30 + GetGValue(pixel) * 59 + GetBValue(pixel) * 11) / 100, 90)
                            << path << " at " << at.x << "," << at.y;
                    }
                }
                m_control.DestroyWindow();
                CMFCVisualManager::DestroyInstance();
            }
    SetScreenDpi(96, 96);
}

} // namespace
