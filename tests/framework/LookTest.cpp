// Pictures for the developer to look at (build/look): a frame with its context menu and a sub-menu
// open (every kind of item), and the fixture dialog, at 96 and 144 DPI. The tests check only that the
// pictures were written and hold something; the look is judged by eye.
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"
#include "framework/DialogManager.h"
#include "framework/MenuTracking.h"
#include "framework/Resources.h"
#include "framework/resources/TestResourceIds.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/FixtureControls.h"
#include "support/framework/KeyScript.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::LookPath;

namespace {
// Pastes the windows' surfaces at their screen places onto one picture.
bool WriteComposite(const std::vector<HWND>& windows, const RECT& area, const std::string& path)
{
    // The picture's origin is the area's top left corner, so its size is the area's width and
    // height in screen pixels.
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
    cairo_t* cr = cairo_create(out);
    cairo_set_source_rgb(cr, 0.85, 0.87, 0.9);
    cairo_paint(cr);
    for (HWND w : windows) {
        // RDW_UPDATENOW paints before the call returns, so the surface read below already holds
        // the current look, with frame and children.
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        RECT r;
        GetWindowRect(w, &r);
        // A window at screen x 150 with area.left 0 lands at x 150. Later windows in the list
        // cover earlier ones, so the caller passes the frame first, then the menu, then the
        // sub-menu.
        cairo_set_source_surface(cr, GetWindowSurface(w), r.left - area.left, r.top - area.top);
        cairo_paint(cr);
    }
    // The context can go now, but the surface must live until the PNG is written.
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    return ok;
}

class CLookFrame : public CFrameWnd {
public:
    CLookFrame() { m_bAutoDelete = FALSE; }
    testsupport::CKeyScript script;
    // The test sets this to the screen's DPI before the menu opens, because the measure and draw
    // handlers scale by it.
    int dpi = 96;
    void OnAny(UINT) {}
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    LRESULT OnEnterIdle(WPARAM, LPARAM)
    {
        // TrackPopupMenuEx does not return while the menu is open, so the script advances from
        // here, one call for each WM_ENTERIDLE the menu sends its owner.
        script.Next();
        return 0;
    }
    // The owner-drawn item: a colour swatch and its name.
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT item)
    {
        // 110 by 24 units at 96 DPI become 165 by 36 pixels at 144.
        item->itemWidth = UINT(MulDiv(110, dpi, 96));
        item->itemHeight = UINT(MulDiv(24, dpi, 96));
    }
    void OnDrawItem(int, LPDRAWITEMSTRUCT item)
    {
        // At 96 DPI the swatch runs from 10 to 22 pixels right of the item's left edge. At 144
        // that is 15 to 33, and the 5 unit margin above and below rounds from 7.5 to 8.
        RECT swatch{item->rcItem.left + MulDiv(10, dpi, 96), item->rcItem.top + MulDiv(5, dpi, 96),
                    item->rcItem.left + MulDiv(22, dpi, 96), item->rcItem.bottom - MulDiv(5, dpi, 96)};
        // The highlight goes first, since the swatch and the text are drawn on top of it.
        if (item->itemState & ODS_SELECTED) {
            HBRUSH h = CreateSolidBrush(RGB(0xDB, 0xEA, 0xF7));
            RECT r{item->rcItem.left + MulDiv(3, dpi, 96), item->rcItem.top, item->rcItem.right - MulDiv(3, dpi, 96),
                   item->rcItem.bottom};
            FillRect(item->hDC, &r, h);
            DeleteObject(h);
        }
        HBRUSH b = CreateSolidBrush(RGB(0x2B, 0x6C, 0xD4));
        FillRect(item->hDC, &swatch, b);
        DeleteObject(b);
        // Nine points give a height of -12 at 96 DPI and -18 at 144; the minus sign asks for
        // character height instead of cell height.
        HFONT font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
        HGDIOBJ old = SelectObject(item->hDC, font);
        SetBkMode(item->hDC, TRANSPARENT);
        SetTextColor(item->hDC, RGB(0x1A, 0x1A, 0x1A));
        RECT text{item->rcItem.left + MulDiv(32, dpi, 96), item->rcItem.top, item->rcItem.right, item->rcItem.bottom};
        DrawTextW(item->hDC, u"Blue category (owner-drawn)", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        // The font must be out of the device context before it is deleted.
        SelectObject(item->hDC, old);
        DeleteObject(font);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLookFrame, CFrameWnd)
    ON_COMMAND_RANGE(ID_TEST_OPEN, ID_TEST_OWNERDRAWN, OnAny)
    ON_UPDATE_COMMAND_UI(ID_TEST_DISABLED_ITEM, OnUpdateDisabled)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()
} // namespace

TEST(FrameworkLook, AFrameWithItsContextMenuOpen)
{
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        CLookFrame frame;
        frame.dpi = dpi;
        // One hundred units in pixels: 100 at 96 DPI, 150 at 144. Window, menu position and
        // picture area all scale with it.
        int s100 = MulDiv(100, dpi, 96);
        ASSERT_TRUE(frame.Create(nullptr, u"Quorvane", WS_OVERLAPPEDWINDOW, CRect(s100 / 5, s100 / 5, s100 * 6, s100 * 4)));
        frame.ShowWindow(SW_SHOW);
        HMENU bar = LoadMenuW(nullptr, IDR_TEST_MENU);
        HMENU context = GetSubMenu(bar, 0);
        // With MF_OWNERDRAW the last argument is item data, not text; the handlers above do not
        // read it.
        AppendMenuW(context, MF_OWNERDRAW, ID_TEST_OWNERDRAWN, reinterpret_cast<LPCWSTR>(uintptr_t(1)));
        std::string path = LookPath("framework-menu-" + std::to_string(dpi) + ".png");
        bool written = false;
        // The mnemonic opens the sub-menu, and the picture is taken while both menus are still
        // open. A failed ASSERT in the lambda leaves only the lambda, so written stays false and
        // the check after the menu closes reports it too.
        frame.script.Type(u"m").Check([&] {
            HWND menus[2] = {};
            ASSERT_EQ(GetTrackedMenuWindows(menus, 2), 2);
            written = WriteComposite({frame.m_hWnd, menus[0], menus[1]}, RECT{0, 0, s100 * 7, s100 * 5}, path);
        });
        // The first Escape closes the sub-menu, the second the context menu, which lets
        // TrackPopupMenuEx return.
        frame.script.Press(VK_ESCAPE).Press(VK_ESCAPE);
        TrackPopupMenuEx(context, TPM_RETURNCMD, s100, s100, frame.m_hWnd, nullptr);
        EXPECT_TRUE(written) << dpi;
        // Destroying the bar destroys its sub-menus too, so context needs no call of its own.
        DestroyMenu(bar);
        frame.DestroyWindow();
    }
    SetScreenDpi(96, 96);
}

TEST(FrameworkLook, TheFixtureDialog)
{
    testsupport::RegisterFixtureControls();
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        // A copy, so that adding WS_VISIBLE does not change the resource that other tests look up.
        resources::DialogResource shown = *resources::FindDialog(IDD_TEST_FIXTURE);
        shown.style |= WS_VISIBLE;
        HWND dialog = CreateDialogIndirectParamW(nullptr, &shown, nullptr, nullptr, 0);
        ASSERT_TRUE(dialog);
        SetDlgItemTextW(dialog, IDC_TEST_NAME, u"Quarterly review");
        SetDlgItemTextW(dialog, IDC_TEST_COUNT, u"12");
        CheckDlgButton(dialog, IDC_TEST_REMIND, BST_CHECKED);
        CheckDlgButton(dialog, IDC_TEST_DAILY, BST_CHECKED);
        // With TRUE as the last argument, WM_NEXTDLGCTL takes the handle of the control to focus,
        // so the picture shows the name field with the focus.
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_TEST_NAME)), TRUE);
        EXPECT_TRUE(testsupport::RenderWindowToPng(dialog, LookPath("framework-dialog-" + std::to_string(dpi) + ".png")));
        DestroyWindow(dialog);
    }
    SetScreenDpi(96, 96);
}
