// Pictures of the check list, the coloured check boxes, the search edit in its states, the search bar
// and the progress dialog, in the white, dark and "Majorelle blue" themes at 96 and 144 DPI
// (build/look/controls/shared-*.png) with the drag list's line, the category and folder fields and the
// picture buttons (photo, placeholder, initials), and a golden image of the search edit's states in white at 96.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/Display.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderElem.h"
#include "ui/common/FixedNameTable.h"
#include "ui/controls/CButtonPicture.h"
#include "ui/controls/CCheckListBoxEx.h"
#include "ui/controls/CCheckListBoxItemData.h"
#include "ui/controls/CColorCheckBox.h"
#include "ui/controls/CDragListCtrl.h"
#include "ui/controls/CEditCategoriesRO.h"
#include "ui/controls/CEditFolderRO.h"
#include "ui/controls/CEditSearchCtrl.h"
#include "ui/controls/CEditPriorityRO.h"
#include "ui/controls/CEditSearchDialogBar.h"
#include "ui/controls/CEditShowTimeAsRO.h"
#include "ui/controls/CPopupMenuImageManager.h"
#include "ui/controls/CProgressDlg.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"

#include <filesystem>
#include <memory>
#include <string>

using namespace themedtest;

namespace sharedlooktest {

// Builds windows full of controls on the fixture's frame, renders them to PNG files and, for two
// small rows in white at 96 DPI, compares the result with stored images. Begin comes first in a
// round: it sets the theme, the DPI, the monitor, the frame's size and the font that the later
// helpers read. The helpers then place controls in 96-DPI units scaled by S and hand them to Keep,
// which holds them alive until the frame has been rendered by Write. The large sheets are checked
// just for having been written and are meant to be looked at, while the golden tests fail on
// changed pixels.
struct Theme {
    const char* name;
    // Begin treats 0xFFFFFF as the unthemed case and takes system colours for the frame; any other
    // value takes the theme manager's dialog bar colours.
    COLORREF base;
};
// A COLORREF is 0x00BBGGRR, so 0x00C1474E is red 0x4E, green 0x47 and blue 0xC1. White has to stay
// first, because the golden tests pick it as kThemes[0].
const Theme kThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", 0x00C1474E}};

// Holds what one picture needs: the scale, the font and the windows on the frame. Controls are
// owned as objects in m_windows, labels as bare handles in m_labels, and both are emptied before
// the frame goes.
class SharedControlsLookTest : public ThemedControlsTest {
protected:
    // Takes things down in the reverse order of their use: child windows first, then the font the
    // labels were given, then the base class with the frame. The monitor list and the screen DPI
    // are set through free functions and not held by the fixture, so they are put back here to
    // keep a 144-DPI round from leaking into later tests.
    void TearDown() override
    {
        m_windows.clear();
        for (HWND label : m_labels)
            DestroyWindow(label);
        if (m_font)
            DeleteObject(m_font);
        SetDisplayMonitors({});
        SetScreenDpi(96, 96);
        ThemedControlsTest::TearDown();
    }
    // Scales a 96-DPI length to the current DPI with rounding: S(10) is 10 at 96 and 15 at 144.
    int S(int v) const { return MulDiv(v, m_dpi, 96); }
    // Starts a picture of width by height in 96-DPI units. The theme is applied before the
    // manager's colours are read, and m_dpi is set before the first call of S. A round that
    // follows another must have destroyed its labels and controls already, since the font they
    // were given is deleted here.
    void Begin(const Theme& theme, int dpi, int width, int height)
    {
        ApplyTheme(theme.base);
        m_dpi = dpi;
        SetScreenDpi(dpi, dpi);
        // The single monitor is larger than the frame by 400 and 600 pixels, so the whole frame
        // lies on it: a 1040 by 560 sheet at 144 DPI is 1560 by 840 on a monitor of 1960 by 1440.
        SetDisplayMonitors({DisplayMonitor{RECT{0, 0, S(width) + 400, S(height) + 600},
                                           RECT{0, 0, S(width) + 400, S(height) + 600}, true}});
        m_frame.MoveWindow(RECT{0, 0, S(width), S(height)});
        const bool themed = theme.base != 0xFFFFFF;
        m_themed = themed;
        m_frame.background = themed ? m_manager.m_clrDialogBarBackground : GetSysColor(COLOR_BTNFACE);
        m_frame.text = themed ? m_manager.m_clrDialogBarText : GetSysColor(COLOR_BTNTEXT);
        if (m_font)
            DeleteObject(m_font);
        // Nine points become pixels as 9 * dpi / 72, which is 12 at 96 DPI and 18 at 144. The
        // minus sign asks for that character height instead of a cell height, which would include
        // the internal leading.
        m_font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    }
    // A plain static window with no object behind it, so its handle is remembered for TearDown or
    // the end of a round to destroy. The position is in 96-DPI units.
    void Label(int x, int y, const char16_t* text)
    {
        HWND label = CreateWindowExW(0, u"Static", text, WS_CHILD | WS_VISIBLE, S(x), S(y), S(200), S(18), m_frame.m_hWnd,
                                     nullptr, nullptr, nullptr);
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
        m_labels.push_back(label);
    }
    // Takes ownership of a control and returns a reference to it. The reference stays good when
    // m_windows grows, since the vector moves the pointers and not the controls; it ends when
    // m_windows is cleared.
    template <typename T>
    T& Keep(std::unique_ptr<T> window)
    {
        T& kept = *window;
        m_windows.push_back(std::move(window));
        return kept;
    }
    // Makes one search edit of 220 by 24 units at (x, y). Empty text leaves the cue text showing,
    // and a state of 0 leaves the state the edit reached by itself.
    CEditSearchCtrl& SearchEdit(int x, int y, const char16_t* text, int state, UINT id)
    {
        auto edit = std::make_unique<CEditSearchCtrl>();
        edit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, RECT{S(x), S(y), S(x + 220), S(y + 24)},
                     &m_frame, id);
        edit->SetCueText(CString(u"Search Contacts"));
        if (*text)
            edit->SetWindowText(text);
        // The state is set after the text, because a change of the text by typing takes a searched
        // edit back to the typed state.
        if (state)
            edit->SetSearchState(state);
        return Keep(std::move(edit));
    }
    // The search edit's states in a row: cue text, typed, searched, focused.
    void SearchRow(int y)
    {
        Label(8, y + 4, u"Search");
        SearchEdit(110, y, u"", 0, 501);
        SearchEdit(340, y, u"Γιώργος", 0, 502);
        SearchEdit(570, y, u"Müller", CEditSearchCtrl::kSearched, 503);
        // The focus is given last, to the one edit that should show it, as creating the others
        // does not ask for it.
        SearchEdit(800, y, u"ann", 0, 504).SetFocus();
    }
    // A made-up photo: a sky, a sun and a hill.
    static CRasterImage Photo(int side)
    {
        CRasterImage photo;
        photo.Create(side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // The sun's centre is a third of the way in and down, and its radius is a sixth of
                // the side, from side * side / 36. For a side of 116 that is centre (38, 38) and a
                // radius of about 19.
                const int dx = x - side / 3, dy = y - side / 3;
                // The sky runs from red 90 and green 150 at the top to nearly 190 and 210 at the
                // bottom. The sums are done in int and stay under 256, so the casts to BYTE lose
                // nothing.
                RgbaPixel p{BYTE(90 + 100 * y / side), BYTE(150 + 60 * y / side), 235, 255};
                if (dx * dx + dy * dy < side * side / 36)
                    p = RgbaPixel{255, 200, 60, 255};
                // The hill's edge is a parabola that rises by a sixteenth of the side in the
                // middle. For a side of 116 it starts below row 77 at the left edge and below row
                // 70 at x = 58, clear of the sun's lowest row at about 57.
                if (y > side * 2 / 3 - (x * (side - x)) / (4 * side))
                    p = RgbaPixel{60, BYTE(140 + 40 * x / side), 70, 255};
                photo.SetPixel(x, y, p);
            }
        return photo;
    }
    // The row of this later controls at y: a drag list with its line, the category and folder
    // fields, and the picture buttons.
    void DragAndPictureRow(int y, CCategoryMan& categories, CDbTreeFolderElem& folders)
    {
        Label(8, y + 4, u"Drag list");
        auto& list = Keep(std::make_unique<CDragListCtrl>());
        list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
                    RECT{S(110), S(y), S(330), S(y + 130)}, &m_frame, 550);
        list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
        // The check boxes must be switched on before SetCheck is called below, because the check
        // is kept as a state image that this style brings in.
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
        // In white the list is left with its own default colours; SetColors is for the themed
        // sheets.
        if (m_themed)
            list.SetColors(Colors(), m_frame.background);
        list.InsertColumn(0, u"Column", LVCFMT_LEFT, S(190));
        int row = 0;
        for (const char16_t* text : {u"Start", u"Subject", u"Ορισμός", u"Location", u"Categories"}) {
            list.InsertItem(row, text);
            list.SetCheck(row, row < 3);
            ++row;
        }
        list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        COleDataSource rows;
        // The drag is faked: the data source offers the navigation tree's clipboard format with an
        // empty payload, so that the drop target finds a format to look for.
        rows.CacheData(CLIPFORMAT(RegisterClipboardFormatW(GetFixedName(kFixedNameNavTreeFormat))), "", 0);
        COleDataObject data;
        // FALSE leaves the interface to be released by its owner, the local data source, and not
        // by this wrapper.
        data.Attach(rows.GetDataObject(), FALSE);
        RECT second{};
        list.GetItemRect(2, &second, LVIR_BOUNDS);
        // Row index 2 is the third row, and the point is two pixels above its bottom edge, in its
        // lower half. The drop target is called directly, and no leave or drop follows, so the
        // insertion line is still there when the frame is rendered.
        list.GetDropTarget().OnDragEnter(&list, &data, 0, CPoint(S(60), second.bottom - 2));

        Label(360, y + 4, u"Categories");
        auto& field = Keep(std::make_unique<CEditCategoriesRO>());
        field.CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_READONLY,
                       RECT{S(440), S(y), S(700), S(y + 24)}, &m_frame, 551);
        field.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
        field.SetColors(m_frame.background, m_frame.text);
        // The numbers are the m_uid values of the categories the caller has added; the second
        // field shows a single one of them.
        field.SetCategories(&categories, {1, 2, 3});
        auto& one = Keep(std::make_unique<CEditCategoriesRO>());
        one.CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_READONLY,
                     RECT{S(720), S(y), S(900), S(y + 24)}, &m_frame, 552);
        one.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
        one.SetColors(m_frame.background, m_frame.text);
        one.SetCategories(&categories, {1});
        Label(360, y + 38, u"Folder");
        auto& folder = Keep(std::make_unique<CEditFolderRO>());
        folder.CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_READONLY,
                        RECT{S(440), S(y + 34), S(700), S(y + 58)}, &m_frame, 553);
        folder.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
        folder.SetColors(m_frame.background, m_frame.text);
        // 77 is the m_uid of the folder that the caller has hung below the root, so the field is
        // given the root to look it up from.
        folder.SetFolder(&folders, 77);

        CircleRow(360, y + 70);
    }
    // Photo, placeholder, initials in Latin and Greek: 96-pixel circles from (left, y).
    void CircleRow(int left, int y)
    {
        for (int i = 0; i < 4; ++i) {
            auto& button = Keep(std::make_unique<CButtonPicture>());
            // Buttons 0 and 1 show the photo and the placeholder, buttons 2 and 3 the initials.
            button.m_bInitialsMode = i >= 2;
            const int x = left + i * 110;
            // The far edges are S(x) + S(96) and not S(x + 96), so each button is exactly S(96)
            // wide and high however x itself rounds, and the circle stays round.
            button.Create(u"", WS_CHILD | WS_VISIBLE, RECT{S(x), S(y), S(x) + S(96), S(y) + S(96)}, &m_frame, UINT(560 + i));
            button.SetBackground(TRUE, m_frame.background);
            if (i == 0) {
                // The photo is larger than the button, 116 pixels against 96 at 96 DPI, so the
                // picture also shows how an image that does not fit is handled.
                CRasterImage photo = Photo(S(96) + S(20));
                button.SetImage(&photo);
            } else if (i == 1) {
                button.UpdatePlaceholder();
            } else {
                button.SetInitials(CString(i == 2 ? u"ÉK" : u"ΑΒ"), i == 2 ? RGB(0, 120, 90) : RGB(150, 60, 160));
            }
        }
    }
    // Renders the frame with its children and returns the path, also when the rendering failed:
    // the failure is recorded without ending the test. The directories are made first, as a fresh
    // build tree may lack them.
    std::string Write(const std::string& name)
    {
        const std::string path = testsupport::LookPath("controls/" + name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(testsupport::RenderWindowToPng(m_frame.m_hWnd, path)) << name;
        return path;
    }

    int m_dpi = 96;
    bool m_themed = false;
    HFONT m_font = nullptr;
    // Owns the kept controls. They are children of m_frame and must be cleared while it still
    // exists.
    std::vector<std::unique_ptr<CWnd>> m_windows;
    std::vector<HWND> m_labels;
};

// Draws three pictures for each of the six pairs of theme and DPI: the sheet of controls, the menu
// images and the progress dialog. The categories and folders are made once, before the loop,
// because the fields in each round are given pointers to them.
TEST_F(SharedControlsLookTest, SheetsOfEveryThemeAt96And144Dpi)
{
    PV_DATA resources;
    RegisterUiImageResources();
    LoadUiResources();
    LoadSettingsColors();
    CCategoryMan categories;
    const struct {
        UINT uid;
        const char16_t* name;
        COLORREF background;
    } kinds[] = {{1, u"Business", RGB(200, 60, 50)}, {2, u"Κρίσιμο", RGB(60, 140, 200)}, {3, u"Ideas", 0}};
    for (const auto& kind : kinds) {
        auto* category = new CCategoryObj;
        category->m_uid = kind.uid;
        category->SetName(kind.name);
        // A background of 0 stands for no colour here, so Ideas gets no colour flag. Black could
        // not be asked for in this table.
        category->m_flags = kind.background ? categoryflag::kColor : 0;
        category->m_background = kind.background;
        category->m_text = RGB(255, 255, 255);
        categories.Add(category);
    }
    CDbTreeFolderElem folders;
    folders.m_kind = folderkind::kRootEntry;
    folders.SetName(u"Calendar");
    auto* projects = new CDbTreeFolderElem;
    projects->m_uid = 77;
    projects->m_kind = folderkind::kFolder;
    projects->SetName(u"Projekte Süd");
    projects->SetColors(RGB(255, 255, 255), RGB(40, 110, 70), RGB(30, 80, 50));
    folders.AddChild(projects);
    for (const Theme& theme : kThemes)
        for (int dpi : {96, 144}) {
            Begin(theme, dpi, 1040, 560);
            // A check list with checked, indeterminate, disabled and coloured entries.
            Label(8, 14, u"Check list");
            auto& list = Keep(std::make_unique<CCheckListBoxEx>());
            list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_HASSTRINGS | LBS_NOTIFY,
                        RECT{S(110), S(10), S(330), S(150)}, &m_frame, 510);
            list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
            // The three-state style comes before the checks, because 2 below is the indeterminate
            // state, which a two-state box does not have.
            list.SetCheckStyle(BS_AUTO3STATE);
            for (const char16_t* text : {u"Business", u"Holiday", u"Key customer", u"Περσόνα", u"Ideas", u"Travel"})
                list.AddString(text);
            list.SetCheck(0, 1);
            list.SetCheck(2, 2);
            list.Enable(3, FALSE);
            list.SetCheck(3, 1);
            // Entry 4 carries its own colours in an item data object, passed as a pointer in the
            // item's integer data.
            list.SetItemData(4, reinterpret_cast<uintptr_t>(new CCheckListBoxItemData(4, 0x1E1E1E, 0x7FD8FF, 4)));
            list.SetCurSel(1);

            // Coloured check boxes on a dark and a light background, and a disabled one.
            Label(360, 14, u"Coloured");
            // As COLORREF values these are a dark blue (red 0x1E, green 0x3A, blue 0x5A) and a
            // pale cream (0xFF, 0xEF, 0xD8). White text goes with the dark one and black with the
            // light one; the third box repeats the first pair to show it disabled.
            const COLORREF backgrounds[] = {0x5A3A1E, 0xD8EFFF, 0x5A3A1E};
            const COLORREF texts[] = {0xFFFFFF, 0x000000, 0xFFFFFF};
            for (int i = 0; i < 3; ++i) {
                auto& box = Keep(std::make_unique<CColorCheckBox>());
                box.Create(i == 2 ? u"Disabled" : u"&Reminder", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                           RECT{S(440), S(10 + 30 * i), S(600), S(34 + 30 * i)}, &m_frame, UINT(520 + i));
                box.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
                box.SetColors(backgrounds[i], texts[i]);
                box.SetCheck(i != 1 ? BST_CHECKED : BST_UNCHECKED);
                if (i == 2)
                    box.EnableWindow(FALSE);
            }

            // The search bar, focused and filled.
            Label(640, 14, u"Search bar");
            auto& bar = Keep(std::make_unique<CEditSearchDialogBar>());
            bar.Create(&m_frame, CEditSearchDialogBar::kTemplateId, WS_CHILD | WS_VISIBLE, 530);
            // The edit inside the bar is reached after InitSearchBar, and the bar is moved to its
            // place once it is set up.
            bar.InitSearchBar();
            bar.MoveWindow(RECT{S(740), S(10), S(1000), S(36)});
            bar.GetEdit().SetWindowText(u"Konferenz");

            // The read-only fields: priority, show time as (tentative's hatch), a plain coloured one.
            Label(8, 294, u"Fields");
            auto& priority = Keep(std::make_unique<CEditPriorityRO>());
            priority.CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"Urgent", WS_CHILD | WS_VISIBLE | ES_READONLY,
                              RECT{S(110), S(290), S(330), S(314)}, &m_frame, 540);
            priority.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
            priority.SetColors(m_frame.background, m_frame.text);
            priority.SetPriority(1);
            auto& showAs = Keep(std::make_unique<CEditShowTimeAsRO>());
            showAs.CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"Tentative", WS_CHILD | WS_VISIBLE | ES_READONLY,
                            RECT{S(340), S(290), S(560), S(314)}, &m_frame, 541);
            showAs.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
            showAs.SetColors(m_frame.background, m_frame.text);
            showAs.SetShowTimeAs(kShowTimeAsTentative);
            auto& plain = Keep(std::make_unique<CEditRO>());
            plain.CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"Persönlich", WS_CHILD | WS_VISIBLE | ES_READONLY,
                           RECT{S(570), S(290), S(790), S(314)}, &m_frame, 542);
            plain.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
            plain.SetColors(0x3C8CFF, 0x000000);

            // This row asks for the focus after the search bar has been made and nothing later in
            // the sheet does, so the edit with "ann" is the one drawn focused.
            SearchRow(200);
            Label(110, 240, u"cue text");
            Label(340, 240, u"typed");
            Label(570, 240, u"searched");
            Label(800, 240, u"focused");
            DragAndPictureRow(340, categories, folders);
            Write(std::string("shared-") + theme.name + "-" + std::to_string(dpi) + ".png");

            // The menu images on the theme's menu background: normal above, disabled below.
            CPopupMenuImageManager images;
            // The images are loaded afresh in each round, after Begin has set the theme and the
            // DPI.
            images.Load(TRUE);
            // Cells are square, an image width plus a gap of S(8), and one more gap closes the
            // sheet at the right and the bottom. With images 16 pixels wide at 96 DPI a cell is
            // 24, so image 2 starts at 8 + 2 * 24 = 56 and its disabled copy is 24 lower.
            const int cell = images.GetImageSize().cx + S(8);
            testsupport::CDrawingSheet menu(cell * CPopupMenuImageManager::kImageCount + S(8), cell * 2 + S(8), dpi);
            HBRUSH menuBrush = CreateSolidBrush(m_manager.m_clrMenuBackground);
            RECT all{0, 0, cell * CPopupMenuImageManager::kImageCount + S(8), cell * 2 + S(8)};
            FillRect(menu.Dc(), &all, menuBrush);
            DeleteObject(menuBrush);
            for (int i = 0; i < CPopupMenuImageManager::kImageCount; ++i) {
                images.DrawImage(menu.Dc(), i, S(8) + i * cell, S(8), ILD_TRANSPARENT);
                images.DrawDisabledImage(menu.Dc(), i, S(8) + i * cell, S(8) + cell, ILD_TRANSPARENT);
            }
            EXPECT_TRUE(menu.WritePng(testsupport::LookPath(std::string("controls/shared-menu-images-") + theme.name + "-" +
                                                            std::to_string(dpi) + ".png")));

            // The progress dialog over the frame, as a long job shows it.
            CProgressDlg progress;
            ASSERT_TRUE(progress.CreateAndShow(&m_frame, CString(u"Backing up database...")));
            // The step timer's message is sent by hand, since the test does not run the message
            // queue that would deliver a real one.
            progress.SendMessage(WM_TIMER, CProgressDlg::kStepTimer);
            const std::string path = testsupport::LookPath(std::string("controls/shared-progress-") + theme.name + "-" +
                                                           std::to_string(dpi) + ".png");
            EXPECT_TRUE(testsupport::RenderWindowToPng(progress.m_hWnd, path));
            progress.Stop();
            progress.DestroyWindow();

            // The controls go now and not in TearDown, because they were given pointers to
            // categories and folders, which are locals of this test and are gone by then. The
            // labels go too, so that the next Begin can replace their font.
            m_windows.clear();
            for (HWND label : m_labels)
                DestroyWindow(label);
            m_labels.clear();
        }
}

// Compares the picture written under the name with its golden image (or makes the golden anew when
// QRVN_UPDATE_GOLDENS is set).
void ExpectGolden(const std::string& actual, const std::string& name)
{
    cairo_surface_t* seen = cairo_image_surface_create_from_png(actual.c_str());
    // The result is the number of differing pixels, or a negative number when no comparison could
    // be made.
    const int differing = testsupport::CompareWithGolden(seen, name, 8);
    cairo_surface_destroy(seen);
    // A negative result would slip through the upper limit below, so it is caught here and
    // reported with the golden's path. Of real differences, 20 pixels still pass and 21 fail.
    EXPECT_GE(differing, 0) << testsupport::GoldenPath(name);
    EXPECT_LE(differing, 20) << name;
}

// The search edit's four states guard its frame, buttons, glyphs and cue text.
TEST_F(SharedControlsLookTest, GoldenSearchEditStatesWhiteAt96Dpi)
{
    // The frame is just large enough for the row: the last edit ends at 800 + 220 = 1020 of 1040,
    // and the edits end at 8 + 24 = 32 of 40.
    Begin(kThemes[0], 96, 1040, 40);
    SearchRow(8);
    ExpectGolden(Write("shared-search-white-96.png"), "shared-search-white-96.png");
}

// The picture button's circle with a photo, the placeholder and initials guard its drawing.
TEST_F(SharedControlsLookTest, GoldenPictureCirclesWhiteAt96Dpi)
{
    RegisterUiImageResources();
    // The fourth circle starts at 10 + 3 * 110 = 340 and ends at 436 of 460, and the row ends at
    // 106 of 116.
    Begin(kThemes[0], 96, 460, 116);
    CircleRow(10, 10);
    ExpectGolden(Write("shared-circles-white-96.png"), "shared-circles-white-96.png");
}

} // namespace sharedlooktest
