// The themed list view: the owner's background and the set's text colour reach the list view once it
// exists, its header is the themed header, and a dragged drawn thumb scrolls it by rows.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/ControlStyles.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "support/draw/DrawTestSupport.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/SystemColors.h"
#include "ui/controls/CCustomListCtrl.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/extensions/FlatPalette.h"

#include <filesystem>
#include <string>

using namespace themedtest;

namespace {

// Suits the colour queries of the list view, which take no parameters and return the colour as the
// message result.
COLORREF ListColor(CWnd& list, UINT message) { return COLORREF(list.SendMessage(message)); }

} // namespace

TEST_F(ThemedControlsTest, TheListViewTakesTheColoursOnceItExistsAndItsHeaderFollowsTheSet)
{
    // An unusual colour, so that finding it in the list view points to the SetColors call and not
    // to a default.
    const COLORREF owner = RGB(30, 40, 50);
    CCustomListCtrl list;
    list.SetColors(Colors(), owner); // before the window: only kept
    EXPECT_EQ(list.GetColors(), Colors());
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 300, 200}, &m_frame, 820));
    ASSERT_NE(list.GetHeader().m_hWnd, nullptr);
    // The header object must be attached to the list view's own header window, not to a second
    // one.
    EXPECT_EQ(list.GetHeader().m_hWnd, reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER)));
    EXPECT_NE(ListColor(list, LVM_GETBKCOLOR), owner); // not yet given to the list view

    // The same call again, now with a window to pass the colours to. Creation alone does not do
    // this, so an owner that sets colours early has to set them again afterwards.
    list.SetColors(Colors(), owner);
    EXPECT_EQ(ListColor(list, LVM_GETBKCOLOR), owner);
    // The text background has to match as well, or the item texts would stand on boxes of another
    // colour.
    EXPECT_EQ(ListColor(list, LVM_GETTEXTBKCOLOR), owner);
    EXPECT_EQ(ListColor(list, LVM_GETTEXTCOLOR), Colors()->text);
    EXPECT_TRUE(list.GetHeader().m_bThemed);

    // Without a set the owner's colour is ignored too: the list view goes back to the system
    // colours and the header to its plain look.
    list.SetColors(nullptr, owner);
    EXPECT_EQ(ListColor(list, LVM_GETBKCOLOR), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(ListColor(list, LVM_GETTEXTCOLOR), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_FALSE(list.GetHeader().m_bThemed);
}

TEST_F(ThemedControlsTest, ADraggedDrawnThumbScrollsTheListViewByRows)
{
    m_manager.m_bODS = TRUE;
    CCustomListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 300, 200}, &m_frame, 821));
    list.InsertColumn(0, u"Subject", LVCFMT_LEFT, 200);
    // A hundred rows are far more than 190 pixels can show, so there is a range to scroll.
    for (int i = 0; i < 100; ++i) {
        CString text;
        text.Format(u"Row %d", i);
        list.InsertItem(i, text);
    }
    list.SetColors(Colors(), RGB(30, 40, 50));
    ASSERT_NE(CustomScrollBar_GetState(list.m_hWnd), nullptr);
    // The high word carries the thumb position, counted in rows, so 12 makes row 12 the top one.
    // The following 5 tests scrolling back, and that the position is absolute: added up it would
    // give 17.
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 12), 0);
    EXPECT_EQ(int(list.SendMessage(LVM_GETTOPINDEX)), 12);
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0);
    EXPECT_EQ(int(list.SendMessage(LVM_GETTOPINDEX)), 5);
    // Changing the flag is not enough by itself; the test calls SetColors again, and after that
    // the scroll bar state is gone.
    m_manager.m_bODS = FALSE;
    list.SetColors(Colors(), RGB(30, 40, 50));
    EXPECT_EQ(CustomScrollBar_GetState(list.m_hWnd), nullptr);
}

// Pictures for the eye: a report list with a Greek row and a long one, in the white, dark and
// "Majorelle blue" themes at 96 and 144 DPI (build/look/controls/custom-listview-*.png).
TEST_F(ThemedControlsTest, ListViewPicturesOfEveryThemeAt96And144Dpi)
{
    const struct {
        const char* name;
        COLORREF base;
        bool themed;
    } themes[] = {{"white", 0xFFFFFF, false}, {"dark", 0, true}, {"majorelle", 0x00C1474E, true}};
    for (const auto& theme : themes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            // Scales a 96 DPI measure: 10 stays 10 at 96 and becomes 15 at 144.
            const auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
            m_frame.background = theme.themed ? m_manager.m_clrDialogBarBackground : GetSysColor(COLOR_BTNFACE);
            m_frame.MoveWindow(RECT{0, 0, s(420), s(200)});
            // A negative height asks for the character height without internal leading. Nine
            // points give -12 at 96 DPI and -18 at 144.
            HFONT font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
            {
                CCustomListCtrl list;
                // LVS_SHOWSELALWAYS keeps the selection visible without the focus. The list is
                // never focused here, and the colour check below samples its selected row.
                ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                                        RECT{s(10), s(10), s(410), s(190)}, &m_frame, 822));
                list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
                list.InsertColumn(0, u"Name", LVCFMT_LEFT, s(170));
                list.InsertColumn(1, u"Address", LVCFMT_LEFT, s(210));
                const char16_t* rows[][2] = {{u"Anna Berger", u"anna.berger@example.org"},
                                             {u"Γιώργος Παπαδόπουλος", u"giorgos@example.gr"},
                                             {u"A contact with a very long name indeed", u"long.name@example.com"},
                                             {u"Zoë Martin", u"zoe@example.fr"}};
                for (int i = 0; i < 4; ++i) {
                    list.InsertItem(i, rows[i][0]);
                    list.SetItemText(i, 1, rows[i][1]);
                }
                list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
                list.SetColors(theme.themed ? Colors() : nullptr, m_manager.m_clrDialogBarBackground);
                // The picture is copied from the frame's surface, so everything has to be painted
                // before it is written.
                RedrawWindow(m_frame.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
                const std::string path = testsupport::LookPath("controls/custom-listview-" + std::string(theme.name) + "-" +
                                                               std::to_string(dpi) + ".png");
                // Cairo does not create missing folders; without this the write fails on a fresh
                // build tree.
                std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                EXPECT_EQ(cairo_surface_write_to_png(GetWindowSurface(m_frame.m_hWnd), path.c_str()), CAIRO_STATUS_SUCCESS);
                if (theme.themed) {
                    // The selected row of the list without the focus: a tint of the selection under the set's text.
                    RECT row{};
                    list.GetItemRect(1, &row, LVIR_BOUNDS);
                    RECT window;
                    list.GetWindowRect(&window);
                    // The item rectangle is in client coordinates, while Pixel counts from the
                    // window rectangle, and WS_BORDER sets the two apart. Going through screen
                    // coordinates accounts for the border. Four scaled pixels from the left keep
                    // the sample near the row's edge.
                    POINT inside{row.left + s(4), (row.top + row.bottom) / 2};
                    ::ClientToScreen(list.m_hWnd, &inside);
                    // The tolerance is 2 instead of the usual 24, because the tint is a computed
                    // mix and should differ by no more than rounding.
                    EXPECT_TRUE(Near(Pixel(list.m_hWnd, inside.x - window.left, inside.y - window.top),
                                     MixColors(Colors()->selection, m_manager.m_clrDialogBarBackground, 45), 2))
                        << theme.name << " " << dpi;
                }
                // The window goes before its font: WM_SETFONT hands over the handle without giving
                // up ownership, so the font must outlive the list and is deleted here by its
                // creator.
                list.DestroyWindow();
            }
            DeleteObject(font);
        }
    }
    // The DPI setting is not tied to the fixture, so the last pass would leave 144 behind for
    // later tests.
    SetScreenDpi(96, 96);
}
