// The themed controls in every state, in the white, dark and "Majorelle blue" themes, at 96 and 144
// DPI: pictures for the eye in build/look/controls/custom-*.png, and golden images of the closed combo
// boxes in the white and dark themes at 96 DPI.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/controls/CCustomButton.h"
#include "ui/controls/CCustomButtonSplit.h"
#include "ui/controls/CCustomCheckBox.h"
#include "ui/common/ColorThemeTable.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "items/CCategoryMan.h"
#include "items/ItemFlags.h"
#include "ui/controls/CCustomComboBoxCategoriesCtrl.h"
#include "ui/controls/CCustomComboBoxPeriodCtrl.h"
#include "ui/controls/CCustomComboBoxPriorityCtrl.h"
#include "ui/controls/CCustomComboBoxShowTimeAsCtrl.h"
#include "ui/controls/CCustomComboBoxThemePicker.h"
#include "ui/controls/CCustomComboBoxTimeCtrl.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/controls/CCustomComboBoxTimeZonesCtrl.h"
#include "ui/controls/CCustomEdit.h"
#include "ui/controls/CFieldSelectorButton.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace themedtest;

namespace {
struct Theme {
    const char* name;
    // COLORREF keeps red in the lowest byte, so 0x00C1474E is red 0x4E, green 0x47, blue 0xC1.
    COLORREF base;
    bool themed; // the owner hands the controls the manager's colour set
};
const Theme kThemes[] = {{"white", 0xFFFFFF, false}, {"dark", 0, true}, {"majorelle", 0x00C1474E, true}};

// The order is shared with kColumnNames and with the control ids, whose last digit is the column,
// so a new state has to be added in both lists. kColumns comes last and counts the states, four
// here.
enum Column { kNormal, kHot, kFocused, kDisabled, kColumns };
const char16_t* const kColumnNames[] = {u"Normal", u"Hot", u"Focused", u"Disabled"};

// One row of samples: the same control in each column's state.
struct Row {
    const char16_t* label;
    // Indexed by Column, so controls[kHot] is the sample that gets the pointer. The row owns its
    // controls.
    std::vector<std::unique_ptr<CWnd>> controls;
};

// A grid of sample controls on the frame, one row for each kind and one column for each state.
// Rows are added first, then the labels if the picture wants them, and Write comes last because it
// photographs what is there. The sheet owns its controls, labels and font, so it must end before
// the next sheet is laid on the same frame.
class CSheet {
public:
    CSheet(CRecordingFrame& frame, int dpi, const ControlColorSet* colors) : m_frame(frame), m_dpi(dpi), m_colors(colors)
    {
        // Nine points as a negative height, which asks for the character height without the
        // internal leading: -12 at 96 DPI and -18 at 144.
        m_font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    }
    ~CSheet()
    {
        // The rows are cleared by hand because members are destroyed only after this body has run,
        // and by then the font that the controls were given would already be deleted. WM_SETFONT
        // does not hand the font over, so the sheet deletes it last.
        m_rows.clear();
        for (HWND label : m_labels)
            DestroyWindow(label);
        DeleteObject(m_font);
    }
    // Neither index is checked, and the pointer is good only while the sheet lives.
    CWnd* At(int row, int column) { return m_rows[size_t(row)].controls[size_t(column)].get(); }
    // Takes a length laid out for 96 DPI to the sheet's DPI: S(150) is 150 at 96 and 225 at 144.
    int S(int v) const { return MulDiv(v, m_dpi, 96); }
    // The cell in frame coordinates. Columns are 170 apart and 150 wide, rows 40 apart, with 110
    // kept at the left for labels and 30 at the top for headings. Row 1, column 2 is {450, 70,
    // 600, 94} at 96 DPI and {675, 105, 900, 141} at 144.
    RECT Cell(int row, int column, int height = 24) const
    {
        const int x = 110 + column * 170, y = 30 + row * 40;
        return RECT{S(x), S(y), S(x + 150), S(y + height)};
    }
    // Makes the row's control in every column and puts it into its column's state (focus and the
    // pointer are taken one at a time while the picture is put together).
    template <typename Make>
    void AddRow(const char16_t* label, Make make)
    {
        Row row{label, {}};
        for (int column = 0; column < kColumns; ++column) {
            // The row is pushed only after this loop, so m_rows.size() is still its own index. Row
            // 3, column 2 gets id 1032, and the makers in FillSheet use id % 10 to learn the
            // column. With ten ids to a row, more than ten columns would make ids collide.
            std::unique_ptr<CWnd> control = make(Cell(int(m_rows.size()), column), UINT(1000 + m_rows.size() * 10 + column));
            control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
            // Disabled is the one state that can last; focus and the pointer belong to one control
            // at a time, so Write gives them out row by row.
            if (column == kDisabled)
                control->EnableWindow(FALSE);
            row.controls.push_back(std::move(control));
        }
        m_rows.push_back(std::move(row));
    }
    const ControlColorSet* Colors() const { return m_colors; }

    // The frame's picture with each row's focused and hot samples taken in their state, and the list
    // of the dropped combo box pasted over it.
    bool Write(const std::string& path, std::vector<CComboBox*> droppedOnes)
    {
        // Screen coordinates of the whole frame window. Every later paste gets the same rectangle,
        // which keeps the samples and the lists in register with the frame's picture.
        RECT area;
        GetWindowRect(m_frame.m_hWnd, &area);
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
        cairo_t* cr = cairo_create(out);
        // Takes the pointer off the controls before the base picture, or a sample left hot by an
        // earlier step would show in the wrong column.
        Away();
        PasteWindow(cr, m_frame.m_hWnd, area);
        for (const Row& row : m_rows) {
            // Focusing this sample takes the focus from the one in the row before, but that one is
            // already in the picture, so a single keyboard focus serves all the rows.
            CWnd& focused = *row.controls[kFocused];
            ::SetFocus(focused.m_hWnd);
            PasteWindow(cr, focused.m_hWnd, area);
            CWnd& hot = *row.controls[kHot];
            RECT r;
            hot.GetWindowRect(&r);
            PointerEvent move;
            // A point just inside the sample's top left corner, 12 by 8 units scaled to the DPI
            // (18 by 12 at 144). GetWindowRect gives screen coordinates, which is what the event
            // carries.
            move.screen = POINT{r.left + S(12), r.top + S(8)};
            RouteInputEvent(move);
            // Lets the messages caused by the move, repainting among them, be handled before the
            // sample is copied.
            ThemedControlsTest_Pump();
            PasteWindow(cr, hot.m_hWnd, area);
            // Ends the hot state here, so the next row starts with the pointer off the sheet.
            Away();
        }
        ::SetFocus(m_frame.m_hWnd);
        // Each list opened in turn over the picture (one is open at a time on a screen).
        for (CComboBox* dropped : droppedOnes) {
            dropped->ShowDropDown(TRUE);
            COMBOBOXINFO info{};
            // GetComboBoxInfo needs the structure's size filled in before the call; without it the
            // call fails and hwndList stays null.
            info.cbSize = sizeof(info);
            dropped->GetComboBoxInfo(&info);
            PasteWindow(cr, dropped->m_hWnd, area);
            // The dropped list is a window of its own, not part of the combo box's picture, so it
            // is pasted separately and only while it is open.
            PasteWindow(cr, info.hwndList, area);
            dropped->ShowDropDown(FALSE);
        }
        cairo_destroy(cr);
        // The result is kept in a variable because the surface has to be released before
        // returning, whether or not the file could be written.
        const bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(out);
        return ok;
    }
    // Works from the rows present at the call, so it belongs after the last AddRow and before
    // Write. The golden test leaves it out, which keeps label and heading text out of the compared
    // pictures.
    void Labels()
    {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            RECT cell = Cell(int(i), 0);
            // Starts at 8 and is 100 wide, so it ends at 108, just short of the first column at
            // 110.
            HWND label = CreateWindowExW(0, u"Static", m_rows[i].label, WS_CHILD | WS_VISIBLE, S(8), cell.top + S(4), S(100),
                                         S(18), m_frame.m_hWnd, nullptr, nullptr, nullptr);
            SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
            m_labels.push_back(label);
        }
        for (int column = 0; column < kColumns; ++column) {
            RECT cell = Cell(0, column);
            // From 6 to 24, so the heading clears the first row, which starts at 30.
            HWND heading = CreateWindowExW(0, u"Static", kColumnNames[column], WS_CHILD | WS_VISIBLE, cell.left, S(6),
                                           S(150), S(18), m_frame.m_hWnd, nullptr, nullptr, nullptr);
            SendMessageW(heading, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
            m_labels.push_back(heading);
        }
    }
    // The sheet is no part of the test fixture, so the fixture's static Pump is lent to it through
    // this pointer. It is null until SetUp has run, and Away and Write call it without a check.
    static void (*ThemedControlsTest_Pump)();

private:
    // Moves the pointer to (2000, 2000), scaled to the DPI. That lies outside the monitor that
    // Resize sets up, which for the larger sheet at 144 DPI is 1600 by 1800 while the point is at
    // (3000, 3000).
    void Away()
    {
        PointerEvent away;
        away.screen = POINT{S(2000), S(2000)};
        RouteInputEvent(away);
        ThemedControlsTest_Pump();
    }

    CRecordingFrame& m_frame;
    int m_dpi;
    // Null for a theme whose controls are handed no colours. The sheet does not own the set.
    const ControlColorSet* m_colors;
    HFONT m_font;
    std::vector<Row> m_rows;
    std::vector<HWND> m_labels;
};
void (*CSheet::ThemedControlsTest_Pump)() = nullptr;

// Calls SetColors while the control's own type is still known, then gives the ownership on as a
// plain CWnd, the form in which a Row keeps it. Null colours are passed on as they are.
template <typename T>
std::unique_ptr<CWnd> Themed(std::unique_ptr<T> control, const ControlColorSet* colors)
{
    control->SetColors(colors);
    return control;
}

class CustomControlsLookTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        // Has to be set before a test calls Write, which pumps messages through this pointer.
        CSheet::ThemedControlsTest_Pump = &ThemedControlsTest::Pump;
    }
    // The monitors and the DPI outlast a test, so they are put back here. The sheets test ends its
    // last pass at 144 DPI, while the golden test builds its sheets for 96 without setting the DPI
    // itself.
    void TearDown() override
    {
        SetDisplayMonitors({});
        SetScreenDpi(96, 96);
        ThemedControlsTest::TearDown();
    }
    // A few zones around the custom entry of the zone row.
    void LoadZones()
    {
        auto entry = [](LONG bias, const char16_t* name, const char16_t* display) {
            TIME_ZONE_INFORMATION tzi{};
            // Windows counts the bias in minutes to add to local time to get UTC, so zones east of
            // Greenwich are negative: UTC+05:30 is -330.
            tzi.Bias = bias;
            std::u16string n(name);
            // No terminator is copied; the zeroed structure supplies it. StandardName has room for
            // 32 characters, so a name may have 31 at most.
            std::copy(n.begin(), n.end(), tzi.StandardName);
            return platform::SystemTimeZone{name, name, display, platform::MakeTziBytes(tzi), ""};
        };
        m_zones.LoadEntries({entry(0, u"GMT Standard Time", u"(UTC+00:00) Dublin, Edinburgh, Lisbon, London"),
                             entry(-300, u"Pakistan Standard Time", u"(UTC+05:00) Islamabad, Karachi"),
                             entry(-330, u"Sri Lanka Standard Time", u"(UTC+05:30) Sri Jayawardenepura"),
                             entry(-540, u"Tokyo Standard Time", u"(UTC+09:00) Osaka, Sapporo, Tokyo")});
    }
    // The zone combo boxes are filled from this object's address. As a member of the fixture it
    // outlives the sheets, which are local to the tests.
    CTimeZoneInfoStorage m_zones;
    // Categories of events with and without colours of their own, one with a Greek name.
    void LoadCategories()
    {
        const struct {
            const char16_t* name;
            COLORREF background; // kNoCategoryColor: none of its own
        } list[] = {{u"Business", RGB(70, 120, 200)}, {u"Family", RGB(220, 120, 40)}, {u"Holiday", RGB(60, 160, 90)},
                    {u"Οικογένεια και φίλοι", RGB(170, 60, 150)}, {u"Personal", kNoCategoryColor},
                    {u"Suppliers and their very long category name", RGB(200, 60, 60)}, {u"Travel", kNoCategoryColor}};
        // Uids run from 1 to 7 in list order, and the zone of choice in FillSheet's category row
        // names them by number, so moving an entry changes what that row shows.
        UINT uid = 1;
        for (const auto& c : list) {
            auto* category = new CCategoryObj;
            category->m_uid = uid;
            category->SetName(c.name);
            category->m_orderEvent = int(uid++);
            // The colour flag is set only for an entry that has a colour; the others carry
            // kNoCategoryColor as their background and no flag.
            category->m_flags = categoryflag::kForEvents | (c.background != kNoCategoryColor ? categoryflag::kColor : 0);
            category->m_background = c.background;
            category->m_text = RGB(255, 255, 255);
            m_categories.Add(category);
        }
    }
    CCategoryMan m_categories;
    // Gives the frame a monitor 400 wider and 600 higher than itself, with a work area of the same
    // size, so opened lists find room below their fields. A frame of 800 by 800 gets a monitor of
    // 1200 by 1400. The margins are plain pixels and do not grow with the DPI.
    void Resize(int width, int height)
    {
        SetDisplayMonitors({DisplayMonitor{RECT{0, 0, width + 400, height + 600}, RECT{0, 0, width + 400, height + 600}, true}});
        m_frame.MoveWindow(RECT{0, 0, width, height});
    }
    // Adds the rows in a fixed order. The sheets test picks its combo boxes by row number (1
    // period, 4 show as, 5 theme, 7 zone, 13 categories), so a row put in between means changing
    // those numbers too. The frame's colours must be set beforehand, because the check box row
    // reads them.
    void FillSheet(CSheet& sheet)
    {
        const ControlColorSet* colors = sheet.Colors();
        CWnd* parent = &m_frame;
        sheet.AddRow(u"List", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomComboBox>();
            // For a combo box the height given at creation includes the dropped list, while the
            // closed field keeps its own height. The same is done for the other combo box rows.
            r.bottom += sheet.S(150);
            c->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, r, parent, id);
            for (const char16_t* t : {u"Busy", u"Free", u"Tentative", u"Out of office", u"Working elsewhere"})
                c->AddString(t);
            c->SetCurSel(0);
            return Themed(std::move(c), colors);
        });
        sheet.AddRow(u"Period", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomComboBoxPeriodCtrl>();
            r.bottom += sheet.S(200);
            c->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, r, parent, id);
            FillPeriodComboBox(FALSE, nullptr, c.get(), FALSE);
            // One and a half hours, set after the list has been filled.
            c->SetPeriod(COleDateTimeSpan(0, 1, 30, 0));
            return Themed(std::move(c), colors);
        });
        sheet.AddRow(u"Time", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomComboBoxTimeCtrl>();
            r.bottom += sheet.S(200);
            c->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, r, parent, id);
            // 30 December 1899 is day zero of an OLE date, so the value is a bare time of day:
            // 14:30 is about 0.604.
            c->SetTime(COleDateTime(1899, 12, 30, 14, 30, 0));
            return Themed(std::move(c), colors);
        });
        // The picture lists draw their own items, and CBS_HASSTRINGS makes the box keep the item
        // texts as well. Three rows share this style.
        const DWORD picture = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
        sheet.AddRow(u"Priority", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomComboBoxPriorityCtrl>();
            r.bottom += sheet.S(150);
            c->Create(picture, r, parent, id);
            // The ids of this row are 1030 to 1033, so the four columns show items 0 to 3. The
            // result depends on the row's number.
            c->SetCurSel(int(id % 5));
            return Themed(std::move(c), colors);
        });
        sheet.AddRow(u"Show as", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomComboBoxShowTimeAsCtrl>();
            r.bottom += sheet.S(150);
            c->Create(picture, r, parent, id);
            // Ids 1040 to 1043 give items 0 to 3, a different one in each column.
            c->SetCurSel(int(id % 4));
            return Themed(std::move(c), colors);
        });
        sheet.AddRow(u"Theme", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomComboBoxThemePicker>();
            r.bottom += sheet.S(250);
            c->Create(picture, r, parent, id);
            c->Fill(TRUE);
            // Ids 1050 to 1053 give entries 0 to 3 of the theme table, since 1050 is a multiple of
            // 7. The list has to be filled before a theme can be selected in it.
            c->SelectTheme(GetColorThemeEntry(int(id % 7)).key);
            return Themed(std::move(c), colors);
        });
        sheet.AddRow(u"Date", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomDateTimeCtrl>();
            c->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_SHOWNONE, r, parent, id);
            // The date is set in every column first, so that the Normal one has a last date to
            // show once it is cleared. The cast on the null there picks the SYSTEMTIME overload of
            // SetTime.
            c->SetDateTime(COleDateTime(2026, 12, 24, 0, 0, 0));
            if (id % 10 == kNormal)
                c->SetTime(static_cast<const SYSTEMTIME*>(nullptr)); // no date: the last one greyed
            return Themed(std::move(c), colors);
        });
        sheet.AddRow(u"Zone", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomComboBoxTimeZonesCtrl>();
            r.bottom += sheet.S(120);
            c->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, r, parent, id);
            c->Fill(&m_zones);
            TIME_ZONE_INFORMATION india{};
            // The same bias as the listed Sri Lanka zone but another name, so the offset alone
            // would not tell the two apart.
            india.Bias = -330;
            std::u16string name(u"India Standard Time");
            std::copy(name.begin(), name.end(), india.StandardName);
            c->SelectZone(u"", india); // a custom entry among the listed zones
            return Themed(std::move(c), colors);
        });
        sheet.AddRow(u"Edit", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomEdit>();
            c->CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"Συνάντηση με τον Γιώργο", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                        r, parent, id);
            return Themed(std::move(c), colors);
        });
        sheet.AddRow(u"Button", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomButton>();
            r.right = r.left + sheet.S(100);
            // The single ampersand makes S the access key, the double one shows as an ampersand:
            // Save & Close.
            c->Create(u"&Save && Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, parent, id);
            return Themed(std::move(c), colors);
        });
        sheet.AddRow(u"Split", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomButtonSplit>();
            r.right = r.left + sheet.S(110);
            c->Create(u"S&nooze", WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, parent, id);
            return Themed(std::move(c), colors);
        });
        sheet.AddRow(u"Field", [&](RECT r, UINT id) {
            auto c = std::make_unique<CFieldSelectorButton>();
            r.right = r.left + sheet.S(110);
            c->Create(u"Business phone", WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, parent, id);
            return Themed(std::move(c), colors);
        });
        sheet.AddRow(u"Check", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomCheckBox>();
            c->Create(u"&Private", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, r, parent, id);
            // The check box also takes the background it stands on, so it does not go through
            // Themed. Without colours it gets COLORREF(-1), which is no RGB value.
            c->SetColors(colors, colors ? m_frame.background : COLORREF(-1));
            // Ids 1120 to 1123 leave Normal and Focused unchecked and check Hot and Disabled.
            c->SetCheck(id % 2 ? BST_CHECKED : BST_UNCHECKED);
            return std::unique_ptr<CWnd>(std::move(c));
        });
        sheet.AddRow(u"Categories", [&](RECT r, UINT id) {
            auto c = std::make_unique<CCustomComboBoxCategoriesCtrl>();
            r.bottom += sheet.S(220);
            c->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, r, parent, id);
            c->FillCategories(m_categories, 3, FALSE);
            CUIntArray checked;
            // Business and the Greek name have colours of their own, Personal (5) has none, so the
            // field shows both kinds side by side.
            for (UINT uid : {1u, 4u, 5u})
                checked.Add(uid);
            if (id % 10 == kFocused)
                checked.SetSize(1); // one category with colours of its own colours the whole field
            c->SetCheckedCategories(m_categories, nullptr, checked);
            return Themed(std::move(c), colors);
        });
    }
};

} // namespace

TEST_F(CustomControlsLookTest, SheetsOfEveryThemeAt96And144Dpi)
{
    PV_DATA resources;
    // Zones and categories are loaded once, ahead of the loops, because they stay the same for all
    // six pictures.
    LoadZones();
    LoadCategories();
    RegisterUiImageResources();
    LoadUiResources();
    LoadSettingsColors();
    for (const Theme& theme : kThemes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            // Local to the pass, so its controls, labels and font are gone before the next DPI or
            // theme fills the same frame.
            CSheet sheet(m_frame, dpi, theme.themed ? Colors() : nullptr);
            // Set before FillSheet, whose check box row passes this background on.
            m_frame.background = theme.themed ? m_manager.m_clrDialogBarBackground : GetSysColor(COLOR_BTNFACE);
            m_frame.text = theme.themed ? m_manager.m_clrDialogBarText : GetSysColor(COLOR_BTNTEXT);
            Resize(sheet.S(800), sheet.S(800));
            m_frame.SetWindowText(u"");
            FillSheet(sheet);
            sheet.Labels();
            const std::string name = std::string("custom-") + theme.name + "-" + std::to_string(dpi) + ".png";
            const std::string path = testsupport::LookPath("controls/" + name);
            // Cairo does not create missing directories when it writes a PNG.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            // The lists of the period, show-time-as and theme pickers and of the zones, open over the rows
            // below them.
            EXPECT_TRUE(sheet.Write(path, {static_cast<CComboBox*>(sheet.At(1, kNormal)),
                                           static_cast<CComboBox*>(sheet.At(4, kFocused)),
                                           static_cast<CComboBox*>(sheet.At(5, kHot)),
                                           static_cast<CComboBox*>(sheet.At(7, kFocused)),
                                           static_cast<CComboBox*>(sheet.At(13, kNormal))}))
                << name;
        }
    }
}

// The closed combo boxes (a drop-down list and an editable one, empty, in each state) guard the
// field's frame, background and arrow.
TEST_F(CustomControlsLookTest, GoldenClosedCombosWhiteAndDarkAt96Dpi)
{
    // The variable only has to exist, whatever its value. The golden files are then rewritten from
    // this run and nothing is compared.
    const bool update = std::getenv("QRVN_UPDATE_GOLDENS") != nullptr;
    for (const Theme& theme : kThemes) {
        // Compared as a std::string, since == on two character pointers would compare addresses.
        if (std::string(theme.name) == "majorelle")
            continue;
        ApplyTheme(theme.base);
        m_frame.background = theme.themed ? m_manager.m_clrDialogBarBackground : GetSysColor(COLOR_BTNFACE);
        m_frame.text = theme.themed ? m_manager.m_clrDialogBarText : GetSysColor(COLOR_BTNTEXT);
        CSheet sheet(m_frame, 96, theme.themed ? Colors() : nullptr);
        // Two rows are enough here: the second one ends at 30 + 40 + 24 = 94, inside the height of
        // 120.
        Resize(800, 120);
        for (DWORD kind : {DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN)})
            sheet.AddRow(kind == CBS_DROPDOWN ? u"Editable" : u"List", [&](RECT r, UINT id) {
                auto c = std::make_unique<CCustomComboBox>();
                // The rectangle is not made higher for a list, as these boxes are never opened:
                // Write gets no combo boxes to drop.
                c->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, r, &m_frame, id);
                return Themed(std::move(c), sheet.Colors());
            });
        const std::string name = std::string("custom-combos-") + theme.name + "-96.png";
        const std::string actual = testsupport::LookPath("controls/" + name);
        // Stops the test, since without the new picture there is nothing to copy or compare.
        ASSERT_TRUE(sheet.Write(actual, {}));
        const std::string golden = testsupport::GoldenPath(name);
        if (update) {
            std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
            std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
            continue;
        }
        cairo_surface_t* expected = cairo_image_surface_create_from_png(golden.c_str());
        cairo_surface_t* seen = cairo_image_surface_create_from_png(actual.c_str());
        // For a file it cannot read, cairo returns a surface with an error status and not a null
        // pointer, so the status is what tells that the golden image is missing.
        ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS) << testsupport::MissingGoldenMessage(name);
        // Up to 20 differing pixels are accepted, so the match need not be exact.
        EXPECT_LE(testsupport::DifferingPixels(seen, expected, 8), 20) << theme.name;
        cairo_surface_destroy(seen);
        cairo_surface_destroy(expected);
    }
}
