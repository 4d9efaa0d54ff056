// The ribbon as people see it, in build/look/extensions/ribbon-*: every kind of button, combo and
// check box, the quick-access tool bar above and below, the "Search Tools" context category,
// minimized with a category pop-up, print preview and a button's menu, the size field open for
// typing, the colour button and its pop-up, in white, dark and "Majorelle blue" at 96 and 144 DPI;
// golden images of the white and dark ribbon at 96 DPI.
#include "control-gallery/RibbonSheet.h"

#include "controls/ControlClock.h"
#include "core/paths/Profile.h"
#include "featurepack/CContextMenuManager.h"
#include "featurepack/CMFCColorBar.h"
#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/CMFCRibbonColorButton.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonGallery.h"
#include "featurepack/CMFCRibbonPanelMenu.h"
#include "featurepack/CMFCRibbonStatusBar.h"
#include "featurepack/CMFCToolTipCtrl.h"
#include "ui/extensions/CVLMFCRibbonFontSizeComboBox.h"
#include "ui/extensions/CVLMFCRibbonProgress.h"
#include "ui/extensions/CVLMFCToolBar.h"
#include "ui/extensions/CVLMFCToolBarMenuButton.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/framework/KeyScript.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <functional>
#include <string>

using namespace testsupport;
using namespace gallery;

namespace {

// Renders ribbon frames to PNG files in three themes at two DPIs, and compares the white and dark
// ribbon with stored pictures. A test applies a theme through the profile and the visual manager,
// sets the DPI where it varies, and only then opens frames, so that colours and layout follow
// both. Scenes drives the frames by calls, pointer input and key scripts, and hands each window to
// a writer callback that picks the file. Scenes sharing a frame start from the state the previous
// one left, so their order matters.
struct LookTheme {
    const char* name;
    COLORREF base;
};
// A COLORREF keeps red in its lowest byte, so 0x00C1474E is red 0x4E, green 0x47 and blue 0xC1.
// The golden test takes the first two entries by index, so white and dark must stay in front.
const LookTheme kLookThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", 0x00C1474E}};

class RibbonLookTest : public ::testing::Test {
protected:
    // The picture test ends with 144 DPI set; passing 0 gives that setting up, so that it does not
    // carry over into later tests.
    void TearDown() override { SetSystemDpi(0); }
    void Apply(const LookTheme& theme)
    {
        // The colour must be in the profile before the manager is told to update, since that call
        // is what brings the new base colour into its palette.
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        m_manager.OnUpdateSystemColors();
    }
    // Scene "home" in white at 96 DPI becomes extensions/ribbon-home-white-96.png. Two scenes with
    // the same name would overwrite each other's picture.
    static std::string Name(const char* scene, const LookTheme& theme, int dpi)
    {
        return std::string("extensions/ribbon-") + scene + "-" + theme.name + "-" + std::to_string(dpi) + ".png";
    }
    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CContextMenuManager m_menus;
};

// Time for the tooltip scene, moved by hand. It is not set back between rounds: each call of
// Scenes adds 1000, so six rounds take it from 900000 to 906000.
DWORD g_lookNow = 900000;
DWORD LookClock() { return g_lookNow; }

// Every scene of one theme and DPI, each written by the writer (frame window or pop-up).
void Scenes(const LookTheme& theme, int dpi, const std::function<void(const char*, HWND)>& write)
{
    // 900 by 260 at 96 DPI; at 144 DPI MulDiv gives 1350 by 390, so the right edge is 1390 and the
    // bottom 430. The origin stays at 40, 40.
    const RECT rect{40, 40, 40 + MulDiv(900, dpi, 96), 40 + MulDiv(260, dpi, 96)};
    {
        CRibbonFrame frame;
        // A failed ASSERT leaves Scenes only. The caller's loops carry on with the next DPI or
        // theme.
        ASSERT_TRUE(frame.Open(rect, WS_POPUP));
        CMFCRibbonBaseElement* filter = frame.Element(kFilter);
        // The highlight is set directly, without a pointer move, so no tooltip is started for this
        // picture. It is cleared again before the real pointer arrives.
        filter->SetHighlighted(TRUE);
        frame.Element(kShowPreview)->SetChecked(TRUE);
        write("home", frame.GetSafeHwnd());
        filter->SetHighlighted(FALSE);

        // The tooltip of the button the pointer rests on, with its description, below the ribbon.
        SetControlClock(&LookClock);
        // The fake clock is installed before this move, so the start of the rest and its end are
        // read from the same clock. Advancing it and sending the timer message by hand replaces a
        // real wait.
        SendPointer(PointerEvent::Move, frame.ScreenPointOf(filter));
        g_lookNow += 1000;
        ::SendMessageW(frame.ribbon->GetToolTip()->GetSafeHwnd(), WM_TIMER, 1, 0);
        if (::IsWindowVisible(frame.ribbon->GetToolTip()->GetSafeHwnd()))
            write("tooltip", frame.ribbon->GetToolTip()->GetSafeHwnd());
        // The pointer leaves the button while the fake clock still runs; only then does the normal
        // clock return.
        SendPointer(PointerEvent::Move, frame.ScreenPoint(POINT{1, 1}));
        SetControlClock(nullptr);

        // The application menu dropped from its button, an item highlighted.
        const POINT app = frame.ScreenPointOf(frame.ribbon->GetApplicationButton());
        SendPointer(PointerEvent::Press, app);
        SendPointer(PointerEvent::Release, app);
        // The menu pointer is null if the click opened nothing, and then the scene is left out
        // rather than failing the test.
        if (CMFCRibbonPanelMenu* menu = frame.ribbon->GetApplicationMenu()) {
            menu->OnMenuKey(VK_DOWN);
            menu->OnMenuKey(VK_DOWN);
            menu->OnMenuKey(VK_DOWN);
            write("application-menu", menu->GetSafeHwnd());
            menu->OnMenuKey(VK_ESCAPE);
        }
        PumpMessages();

        // The context category has to be shown before it can be activated. Both this and the tool
        // bar's position are undone before the print preview scene.
        frame.ribbon->ShowContextCategories(kSearchContext, TRUE);
        frame.ribbon->ActivateContextCategory(kSearchContext);
        frame.ribbon->SetQuickAccessToolbarOnTopAndLayOut(FALSE);
        write("search-qat-below", frame.GetSafeHwnd());

        frame.ribbon->SetQuickAccessToolbarOnTopAndLayOut(TRUE);
        frame.ribbon->ShowContextCategories(kSearchContext, FALSE);
        frame.ribbon->SetPrintPreviewMode(TRUE);
        write("print-preview", frame.GetSafeHwnd());
        frame.ribbon->SetPrintPreviewMode(FALSE);

        frame.ribbon->ShowKeyTips(TRUE);
        write("key-tips", frame.GetSafeHwnd());
        frame.ribbon->ShowKeyTips(FALSE);

        frame.ribbon->SetMinimized(TRUE);
        write("minimized", frame.GetSafeHwnd());
        CMFCRibbonCategory* view = frame.ribbon->GetCategory(1);
        // With the ribbon minimized, a click on a tab opens that category as a pop-up window of
        // its own, hence the separate picture. The pop-up is closed before the ribbon is restored.
        SendPointer(PointerEvent::Press, frame.ScreenPointOf(&view->GetTab()));
        SendPointer(PointerEvent::Release, frame.ScreenPointOf(&view->GetTab()));
        if (CMFCRibbonPanelMenu* popup = frame.ribbon->GetCategoryPopup())
            write("category-popup", popup->GetSafeHwnd());
        frame.ribbon->CloseCategoryPopup();
        frame.ribbon->SetMinimized(FALSE);
        frame.ribbon->SetActiveCategory(frame.ribbon->GetCategory(0));

        // The context menu of a button and the drop-down menu of a split button, open.
        CKeyScript script;
        // An open menu runs its own message loop inside the click that opened it. The frame's idle
        // callback is the way in: each idle runs the next script step, so steps must be queued
        // before the click.
        frame.onIdle = [&] { script.Next(); };
        // Pictured, then closed at once (the picture brings no input of its own to wake the menu).
        auto writeMenu = [&](const char* scene) {
            // A menu is a separate window, found through the list of tracked menus. Escape is
            // posted even when none is found, so the step does not depend on the picture.
            HWND windows[2] = {};
            if (GetTrackedMenuWindows(windows, 2) > 0)
                write(scene, windows[0]);
            ::PostMessageW(frame.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
        };
        script.Act([&] { writeMenu("context-menu"); });
        const POINT reply = frame.ScreenPointOf(frame.Element(kReply));
        // The extra argument 1 marks the click that asks for the context menu; the other clicks
        // here leave it out.
        SendPointer(PointerEvent::Press, reply, 1);
        SendPointer(PointerEvent::Release, reply, 1);
        script.Act([&] { writeMenu("button-menu"); });
        CMFCRibbonBaseElement* items = frame.Element(kNewTask);
        // A split button opens its menu only from its lower part, so the point is centred across
        // and 4 pixels above the bottom edge: a bottom of 80 gives y = 76.
        CPoint menuPart(items->GetRect().CenterPoint().x, items->GetRect().bottom - 4);
        SendPointer(PointerEvent::Press, frame.ScreenPoint(menuPart));
        SendPointer(PointerEvent::Release, frame.ScreenPoint(menuPart));
        // Both menu steps share this script and run in order. If either menu fails to open, one
        // step is left over and the check fails.
        EXPECT_TRUE(script.Done()) << "the split button's menu did not open";
    }
    {
        // The status bar's synchronization element with a warning, then running.
        CRibbonFrame frame;
        ASSERT_TRUE(frame.Open(RECT{40, 40, 40 + MulDiv(500, dpi, 96), 40 + MulDiv(60, dpi, 96)}, WS_POPUP));
        frame.ribbon->ShowWindow(SW_HIDE);
        CMFCRibbonStatusBar status;
        ASSERT_TRUE(status.Create(&frame));
        // The element is not deleted here, because the status bar owns the elements added to it.
        // It is added first and created afterwards with the bar as its parent.
        auto* element = new CVLMFCRibbonProgress(MulDiv(100, dpi, 96), MulDiv(18, dpi, 96));
        status.AddExtendedElement(element);
        element->Create(&status);
        ::MoveWindow(status.GetSafeHwnd(), 0, MulDiv(30, dpi, 96), MulDiv(500, dpi, 96),
                     status.CalcFixedLayout(FALSE, TRUE).cy, TRUE);
        element->SetProgressState(TRUE, u"Synchronization failed 15.12.2026 23:10", TRUE, &status);
        write("status-warning", frame.GetSafeHwnd());
        element->StartProgress(&status);
        element->SetProgressPos(40);
        write("status-running", frame.GetSafeHwnd());
    }
    {
        // The font-size list dropped (the program's list), a tool bar, a menu bar with a menu open.
        CRibbonFrame frame;
        ASSERT_TRUE(frame.Open(rect, WS_POPUP));
        // The flag sits on the active visual manager, which outlives this frame, so it is cleared
        // again after the picture to leave later scenes unaffected.
        CVLMFCVisualManagerFlat::GetActive()->m_bODS = TRUE;
        auto* size = static_cast<CVLMFCRibbonFontSizeComboBox*>(frame.Element(kFontSize));
        size->DropDownList();
        if (CVLMFCDropDownListBox* list = size->GetDropList())
            write("drop-list", list->GetSafeHwnd());
        CVLMFCVisualManagerFlat::GetActive()->m_bODS = FALSE;

        // Hiding the ribbon frees the top of the frame, where the menu bar and, one row lower, the
        // tool bar are placed.
        frame.ribbon->ShowWindow(SW_HIDE);
        CVLMFCMenuBar menuBar;
        ASSERT_TRUE(menuBar.Create(&frame));
        HMENU menu = CreateMenu(), file = CreatePopupMenu();
        AppendMenuW(file, MF_STRING, 42001, u"&New Event\tCtrl+N");
        AppendMenuW(file, MF_STRING | MF_CHECKED, 42002, u"Show &Preview");
        AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(file, MF_STRING, 42003, u"E&xit");
        AppendMenuW(menu, MF_POPUP, UINT_PTR(file), u"&File");
        AppendMenuW(menu, MF_POPUP, UINT_PTR(CreatePopupMenu()), u"&Edit");
        AppendMenuW(menu, MF_POPUP, UINT_PTR(CreatePopupMenu()), u"&View");
        menuBar.CreateFromMenu(menu);
        ::MoveWindow(menuBar.GetSafeHwnd(), 0, 0, rect.right - rect.left, menuBar.GetRowHeight(), TRUE);
        CVLMFCToolBar toolBar;
        ASSERT_TRUE(toolBar.Create(&frame));
        toolBar.InsertButton(new CMFCToolBarButton(43001, -1, u"New"));
        toolBar.InsertButton(new CMFCToolBarButton(43002, -1, u"Open"));
        auto* separator = new CMFCToolBarButton(0);
        separator->m_nStyle = TBBS_SEPARATOR;
        toolBar.InsertButton(separator);
        toolBar.InsertButton(new CMFCToolBarButton(43003, -1, u"Delete"));
        toolBar.InsertButton(new CVLMFCToolBarMenuButton(43004, nullptr, -1, u"View"));
        ::MoveWindow(toolBar.GetSafeHwnd(), 0, menuBar.GetRowHeight(), rect.right - rect.left,
                     toolBar.CalcFixedLayout(FALSE, TRUE).cy, TRUE);
        toolBar.AdjustLayout();
        write("tool-bar", frame.GetSafeHwnd());
        CKeyScript script;
        frame.onIdle = [&] { script.Next(); };
        // Down highlights an item before the pictures are taken. The frame and the menu are
        // separate windows, so each gets its own file while the menu is open.
        script.Press(VK_DOWN).Act([&] {
            HWND windows[1] = {};
            if (GetTrackedMenuWindows(windows, 1) > 0) {
                write("menu-bar", frame.GetSafeHwnd());
                write("menu-bar-popup", windows[0]);
            }
            ::PostMessageW(frame.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
        });
        menuBar.OpenMenu(0);
        // DestroyMenu also destroys the submenus attached with MF_POPUP, so the three pop-ups need
        // no call of their own. It waits until OpenMenu has returned.
        DestroyMenu(menu);
    }
    {
        // The size field open for typing; the View category with the colour button, and its pop-up.
        CRibbonFrame frame;
        ASSERT_TRUE(frame.Open(rect, WS_POPUP));
        auto* size = static_cast<CVLMFCRibbonFontSizeComboBox*>(frame.Element(kFontSize));
        size->StartEditing();
        write("edit-field", frame.GetSafeHwnd());
        size->EndEditing(FALSE);
        frame.ribbon->SetActiveCategory(frame.ribbon->GetCategory(1));
        write("view-colour", frame.GetSafeHwnd());
        // The gallery's palette dropped from its button.
        auto* cards = static_cast<CMFCRibbonGallery*>(frame.Element(kCardLayout));
        cards->DropDown();
        // The palette is reached and closed through the same category pop-up calls as the
        // minimized ribbon's pop-up.
        if (CMFCRibbonPanelMenu* palette = frame.ribbon->GetCategoryPopup()) {
            write("gallery-palette", palette->GetSafeHwnd());
            frame.ribbon->CloseCategoryPopup();
        }
        auto* color = static_cast<CMFCRibbonColorButton*>(frame.Element(kColor));
        color->OnShowPopupMenu();
        // The bar may be missing or have no window yet; either way there is nothing to picture or
        // close.
        if (CMFCColorBar* bar = color->GetColorBar(); bar && bar->GetSafeHwnd()) {
            write("colour-popup", bar->GetSafeHwnd());
            ::SendMessageW(bar->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
        }
    }
    {
        // Too narrow: the panels shrink and collapse.
        CRibbonFrame narrow;
        ASSERT_TRUE(narrow.Open(RECT{40, 40, 40 + MulDiv(250, dpi, 96), 40 + MulDiv(200, dpi, 96)}, WS_POPUP));
        write("narrow", narrow.GetSafeHwnd());
        // More quick-access buttons than the caption holds: the chevron, and the pop-up of the rest.
        for (UINT command : {kFind, kReply, kForward, kDelete, kZoom})
            narrow.ribbon->AddToQuickAccessToolbar(command);
        // The added buttons must be laid out before the picture, since the layout decides which of
        // them overflow.
        narrow.ribbon->RecalcLayout();
        write("qat-overflow-bar", narrow.GetSafeHwnd());
        narrow.ribbon->ShowQuickAccessCustomizeMenu();
        if (CMFCRibbonPanelMenu* popup = narrow.ribbon->GetQuickAccessOverflow()) {
            write("qat-overflow", popup->GetSafeHwnd());
            narrow.ribbon->CloseCategoryPopup();
        }
    }
}

} // namespace

TEST_F(RibbonLookTest, PicturesOfEveryThemeAt96And144Dpi)
{
    for (const LookTheme& theme : kLookThemes) {
        Apply(theme);
        for (int dpi : {96, 144}) {
            // The DPI is set before Scenes opens a window, because the frames are sized and laid
            // out from it. The theme is applied once for both DPIs.
            SetSystemDpi(UINT(dpi));
            Scenes(theme, dpi, [&](const char* scene, HWND window) {
                const std::string path = LookPath(Name(scene, theme, dpi));
                EXPECT_TRUE(RenderWindowToPng(window, path)) << path;
            });
        }
    }
}

TEST_F(RibbonLookTest, GoldenRibbonWhiteAndDarkAt96Dpi)
{
    // A fresh frame is opened for each theme after Apply, at the same 900 by 260 size Scenes uses
    // at 96 DPI.
    for (const LookTheme& theme : {kLookThemes[0], kLookThemes[1]}) {
        Apply(theme);
        CRibbonFrame frame;
        ASSERT_TRUE(frame.Open(RECT{40, 40, 940, 300}, WS_POPUP));
        const std::string name = std::string("ribbon-") + theme.name + "-96.png";
        const std::string rendered = LookPath("extensions/golden-" + name);
        ASSERT_TRUE(RenderWindowToPng(frame.GetSafeHwnd(), rendered));
        cairo_surface_t* actual = cairo_image_surface_create_from_png(rendered.c_str());
        // The size is read while the surface still exists; the limit below needs it after the
        // surface is destroyed.
        const int w = cairo_image_surface_get_width(actual), h = cairo_image_surface_get_height(actual);
        const int differing = CompareWithGolden(actual, name, 8);
        cairo_surface_destroy(actual);
        // A negative result is no pixel count and would slip under the upper limit, so it is
        // checked on its own. For a 900 by 260 picture that limit is 234000 / 200 = 1170 pixels,
        // half a percent.
        EXPECT_GE(differing, 0) << GoldenPath(name);
        // Text is drawn by the fonts of the machine: a small share of pixels may differ.
        EXPECT_LE(differing, w * h / 200) << theme.name;
    }
}
