// Pictures of the panes and pop-ups for the eye in build/look/extensions (panes-*) at 96 and 144 DPI in
// the white, dark and a custom theme: a docking frame with side and bottom panes and their dividers,
// the reminder pop-up with six entries and its three empty states, and the item tooltip of an event
// with five reminders and notes, a recurring event, an overdue task, a note and a contact. Goldens:
// the pop-up and the tooltips, white, 96 DPI.
#include "controls/ToolTipControl.h"
#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "featurepack/CFrameWndEx.h"
#include "featurepack/CMFCColorBar.h"
#include "featurepack/CMFCColorMenuButton.h"
#include "featurepack/CMFCColorPopupMenu.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemColors.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CPPToolTip.h"
#include "ui/extensions/CToolTipCtrl2.h"
#include "ui/extensions/CVLDockablePane.h"
#include "ui/extensions/CVLMFCSectionBar.h"
#include "ui/extensions/CVLMFCSectionBarTabCtrl.h"
#include "ui/extensions/CVLMFCToolBar.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CVLPaneContainerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using testsupport::CDrawingSheet;
using testsupport::CompareWithGolden;
using testsupport::LookPath;
using testsupport::TempHome;

namespace {

// A name that ends up in the picture's file name, and the base colour that Apply stores in the
// profile before the visual manager updates its colours.
struct PaneTheme {
    const char* name;
    COLORREF base;
};
// A COLORREF keeps red in its lowest byte, so the custom base 0x00C1474E is red 0x4E, green 0x47
// and blue 0xC1, or 78, 71, 193. White has to stay first: the golden test takes kPaneThemes[0] and
// compares with files named for white.
const PaneTheme kPaneThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"custom", 0x00C1474E}};

// A host whose answers the drawing code changes between calls. Only category 7 and folder 3 have
// colours, matching the two entries of SixEntries that use them; for other numbers the functions
// return false and leave the output colours untouched.
class CLookHost : public IReminderPopupHost {
public:
    bool remindersOn = true, connected = true;
    std::vector<ReminderPopupItem> today;
    bool HasMainFrame() const override { return true; }
    bool AreRemindersOn() const override { return remindersOn; }
    bool IsConnected() const override { return connected; }
    std::vector<ReminderPopupItem> GetTodaysReminders() const override { return today; }
    bool GetCategoryColors(int category, ReminderRowColors& c) const override
    {
        if (category != 7)
            return false;
        c = ReminderRowColors{RGB(255, 224, 178), RGB(230, 150, 60), RGB(90, 50, 0)};
        return true;
    }
    bool GetFolderColors(UINT folder, ReminderRowColors& c) const override
    {
        if (folder != 3)
            return false;
        c = ReminderRowColors{RGB(200, 230, 201), RGB(76, 150, 80), RGB(20, 70, 20)};
        return true;
    }
};

// Every entry falls on March 5, so the year alone decides whether it is past or still to come. The
// address of the subject literal doubles as the entry's key, which works here because each entry
// has its own literal.
ReminderPopupItem Entry(int year, int hour, int minute, const char16_t* subject, int category = 0, UINT folder = 0)
{
    ReminderPopupItem r;
    r.time = COleDateTime(year, 3, 5, hour, minute, 0);
    r.subject = subject;
    r.category = category;
    r.folder = folder;
    r.item = subject;
    return r;
}

std::vector<ReminderPopupItem> SixEntries()
{
    // Overdue is judged against the real clock, so the years are far from today on both sides: the
    // 2020 entry is past and the five of 2099 are still to come on any run before then, which
    // keeps the golden stable. One subject is long and one is Greek, to show the row's width and
    // its script handling.
    return {Entry(2020, 8, 15, u"Call the plumber about the leak"),
            Entry(2099, 9, 30, u"Team standup", 7),
            Entry(2099, 11, 0, u"Lunch with Anna", 0, 3),
            Entry(2099, 13, 45, u"Quarterly review of the procurement pipeline and the suppliers' contracts for next year"),
            Entry(2099, 16, 0, u"Συνάντηση με τον Γιώργο Παπαδόπουλο"),
            Entry(2099, 18, 30, u"Pick up the dry cleaning")};
}

// Pop-ups: the one with six entries, then the three empty states beside it.
void DrawReminderSheet(CLookHost& host, int dpi, CDrawingSheet*& sheet, std::unique_ptr<CDrawingSheet>& owner)
{
    std::vector<std::pair<SIZE, std::function<void(CToolTipCtrl2&)>>> states;
    struct State {
        bool on, connected, entries;
    };
    // The order here is the order on the sheet: with entries, without entries, not connected,
    // reminders off.
    const State kStates[] = {{true, true, true}, {true, true, false}, {true, false, false}, {false, true, false}};
    // The sheet can't be made before its size is known, so the pop-ups are measured in one pass,
    // kept here and drawn in a second.
    std::vector<std::unique_ptr<CToolTipCtrl2>> popups;
    std::vector<SIZE> sizes;
    HDC measure = CreateCompatibleDC(nullptr);
    for (const State& s : kStates) {
        // All four pop-ups share this host. Its state is set before each is measured and set again
        // to the same values before each is drawn; without the second setting all would be drawn
        // with the last state, reminders off, in rectangles measured for another.
        host.remindersOn = s.on;
        host.connected = s.connected;
        auto popup = std::make_unique<CToolTipCtrl2>(host);
        EXPECT_TRUE(popup->Create());
        // A fixed day, so that the header does not follow the day of the test run.
        popup->SetHeaderDay(COleDateTime(2026, 3, 5, 0, 0, 0));
        if (s.entries)
            for (const ReminderPopupItem& r : SixEntries())
                popup->AddReminder(r, FALSE);
        sizes.push_back(popup->Measure(measure));
        popups.push_back(std::move(popup));
    }
    DeleteDC(measure);
    const int gap = MulDiv(10, dpi, 96);
    // Each pop-up adds its width and one gap to the leading gap, so four pop-ups have five gaps.
    // At 144 DPI a gap is 10 * 144 / 96 = 15 pixels, 75 in all. The tallest pop-up sets the
    // height, and the gaps above and below are added when the sheet is made.
    int width = gap, height = 0;
    for (SIZE s : sizes) {
        width += s.cx + gap;
        height = std::max(height, int(s.cy));
    }
    owner = std::make_unique<CDrawingSheet>(width, height + 2 * gap, dpi);
    // Only a view into owner: the caller must keep owner alive for as long as it uses sheet.
    sheet = owner.get();
    int x = gap;
    for (size_t i = 0; i < popups.size(); ++i) {
        host.remindersOn = kStates[i].on;
        host.connected = kStates[i].connected;
        popups[i]->Draw(sheet->Dc(), RECT{x, gap, x + sizes[i].cx, gap + sizes[i].cy});
        x += sizes[i].cx + gap;
    }
}

// Gives every item the same times, 9:30 to 11:00 on March 5, 2026; a caller that needs others
// overwrites them, as the task does. The flags are stored as passed, and nothing here derives them
// from the dates.
std::unique_ptr<CCalendarVisualItem> Drawn(int kind, int uid, const char16_t* caption, DWORD flags)
{
    auto item = std::make_unique<CCalendarVisualItem>();
    item->m_kind = kind;
    item->m_uid = uid;
    item->m_caption = caption;
    item->m_flags = flags;
    item->m_begin = COleDateTime(2026, 3, 5, 9, 30, 0);
    item->m_end = COleDateTime(2026, 3, 5, 11, 0, 0);
    return item;
}

std::vector<ItemTooltipRecord> TooltipRecords()
{
    std::vector<std::unique_ptr<CCalendarVisualItem>> items;
    auto board = Drawn(itemkind::kEvent, 1, u"Board meeting: budget for the new warehouse", rowflag::kReminder);
    // The spans are given in minutes even past an hour, so 60 is one hour and 1440 a whole day.
    // The tooltip thus has five reminders of quite different lengths to put into words.
    for (int minutes : {5, 15, 30, 60, 1440})
        board->m_reminderSpans.Add(COleDateTimeSpan(0, 0, minutes, 0));
    board->m_location = u"Room 4.12, north wing";
    board->m_categoryNames = u"Business, Important";
    board->m_categoryColor = RGB(255, 204, 128);
    board->SetNotesText(u"Bring the printed figures of the last two quarters. Ask Nikos about the lease; the landlord "
                        u"wants an answer before the end of the month.\r\nDial-in: 0800 555 0199, code 4417.");
    items.push_back(std::move(board));
    auto yoga = Drawn(itemkind::kEvent, 2, u"Yoga", rowflag::kRecurring);
    yoga->m_location = u"Studio Lotus";
    items.push_back(std::move(yoga));
    // The overdue state is set by flag, and the dates below are chosen to agree with it: the task
    // ends on March 2, three days before the day of the other items.
    auto task = Drawn(itemkind::kTask, 3, u"Send the signed contract back",
                      rowflag::kTaskDue | rowflag::kTaskStart | rowflag::kTaskOverdue);
    task->m_begin = COleDateTime(2026, 2, 20, 0, 0, 0);
    task->m_end = COleDateTime(2026, 3, 2, 0, 0, 0);
    task->m_status = 1;
    items.push_back(std::move(task));
    auto note = Drawn(itemkind::kNote, 4, u"Ideas for the garden", 0);
    note->m_categoryNames = u"Personal";
    note->SetNotesText(u"Raised beds along the fence, a small herb spiral, lavender by the path.");
    items.push_back(std::move(note));
    auto contact = Drawn(itemkind::kContact, 5, u"Ελένη Κωνσταντίνου", 0);
    contact->m_location = u"Thessaloniki";
    items.push_back(std::move(contact));
    // The items are freed when this function returns, so a record must hold whatever the tooltip
    // needs later and may not lead back to its item.
    std::vector<ItemTooltipRecord> records;
    for (auto& item : items) {
        ItemTooltipRecord r;
        r.TakeVisualItem(*item);
        records.push_back(r);
    }
    return records;
}

void DrawTooltipSheet(int dpi, std::unique_ptr<CDrawingSheet>& sheet)
{
    // One tooltip window serves all the records in turn. The first pass shows each record only to
    // learn how large its window becomes, since the sheet needs the total size before anything can
    // be drawn on it.
    CPPToolTip tip;
    EXPECT_TRUE(tip.Create(nullptr));
    tip.SetColors();
    const int gap = MulDiv(10, dpi, 96);
    std::vector<CRect> places;
    std::vector<ItemTooltipRecord> records = TooltipRecords();
    int width = gap, height = 0;
    for (const ItemTooltipRecord& r : records) {
        tip.ShowRecord(r, POINT{300, 400});
        CRect w;
        tip.GetWindowRect(&w);
        // width is the left edge of the next tooltip and, after the loop, the width of the sheet.
        // With a gap of 10 and tooltips 200 and 150 wide, the left edges are 10 and 220 and the
        // sheet is 380 wide. The window's own place on the screen is dropped.
        places.push_back(CRect(width, gap, width + w.Width(), gap + w.Height()));
        width += w.Width() + gap;
        height = std::max(height, int(w.Height()));
    }
    sheet = std::make_unique<CDrawingSheet>(width, height + 2 * gap, dpi);
    // The table's background below, as under a real tooltip.
    auto* flat = dynamic_cast<CVLMFCVisualManagerFlat*>(CMFCVisualManager::GetInstance());
    FillSolid(sheet->Dc(), RECT{0, 0, width, height + 2 * gap}, flat ? flat->m_clrCalBackground : RGB(255, 255, 255));
    for (size_t i = 0; i < records.size(); ++i) {
        // After the first pass the tip still holds the last record, so each one has to be shown
        // again before Compose draws it into its place.
        tip.ShowRecord(records[i], POINT{300, 400});
        tip.Compose(sheet->Dc(), places[i]);
    }
    tip.DestroyWindow();
}

// A pane that shows its caption and a few lines, as the program's panes do.
class CLookPane : public CVLDockablePane {
public:
    std::vector<CString> lines;

protected:
    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        CRect client;
        GetClientRect(&client);
        // The colours come from the current visual manager, which has to be a
        // CVLMFCVisualManagerFlat whenever a pane paints; the fixture's m_manager is of that type.
        auto* m = dynamic_cast<CVLMFCVisualManagerFlat*>(CMFCVisualManager::GetInstance());
        FillSolid(dc.GetSafeHdc(), client, m->m_clrListBackground);
        const int captionHeight = MulDiv(22, GetScreenDpiY(), 96);
        const CRect caption(client.left, client.top, client.right, client.top + captionHeight);
        // The call returns the colour for the title, so it has to come before the title is drawn.
        // The list colour replaces it for the lines below.
        const COLORREF text = m->OnDrawPaneCaption(dc.GetSafeHdc(), this, FALSE, caption, CRect());
        SetBkMode(dc.GetSafeHdc(), TRANSPARENT);
        HGDIOBJ old = SelectObject(dc.GetSafeHdc(), GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(dc.GetSafeHdc(), text);
        CRect r = caption;
        r.left += MulDiv(6, GetScreenDpiY(), 96);
        const CString title = GetWindowText();
        DrawTextW(dc.GetSafeHdc(), title.GetString(), title.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SetTextColor(dc.GetSafeHdc(), m->m_clrListText);
        // Caption, margin and rows scale with the screen's DPI. At 144 the caption is 33 pixels
        // high and the margin 9, so the first row runs from 42 to 72 and the next from 72 to 102.
        // Rows are not counted against the pane's height; those past the bottom are cut off by the
        // window.
        int y = caption.bottom + MulDiv(6, GetScreenDpiY(), 96);
        for (const CString& line : lines) {
            RECT row{r.left, y, client.right - 4, y + MulDiv(20, GetScreenDpiY(), 96)};
            DrawTextW(dc.GetSafeHdc(), line.GetString(), line.GetLength(), &row, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            y = row.bottom;
        }
        // The old font goes back in before the CPaintDC ends the painting at the end of the scope.
        // The stock font itself must not be deleted.
        SelectObject(dc.GetSafeHdc(), old);
    }
    DECLARE_MESSAGE_MAP()
};
// Names the direct base class, so that messages other than WM_PAINT go on to the docking pane's
// own handlers.
BEGIN_MESSAGE_MAP(CLookPane, CVLDockablePane)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CLookFrame : public CFrameWndEx {
public:
    // The frame's docking has to use this type of container manager, because RenderPanesFrame
    // casts the one it finds to CVLPaneContainerManager to insert the sections pane.
    std::unique_ptr<CPaneContainerManager> CreatePaneContainerManager() override
    {
        return std::make_unique<CVLPaneContainerManager>();
    }

protected:
    // The base frame deletes itself here, which would be fatal for the frames of this file, as
    // they live on the stack.
    void PostNcDestroy() override {}
};

// The view in the client area: the calendar's background.
class CLookView : public CWnd {
protected:
    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        CRect client;
        GetClientRect(&client);
        auto* m = dynamic_cast<CVLMFCVisualManagerFlat*>(CMFCVisualManager::GetInstance());
        FillSolid(dc.GetSafeHdc(), client, m->m_clrCalBackground);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLookView, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void RenderPanesFrame(int dpi, const std::string& path)
{
    // Scales a length given for 96 DPI: the frame of 900 x 560 becomes 1350 x 840 at 144.
    auto S = [dpi](int n) { return MulDiv(n, dpi, 96); };
    CLookFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Panes", WS_POPUP | WS_VISIBLE, CRect(0, 0, S(900), S(560)), nullptr, 0));
    frame.EnableDocking(CBRS_ALIGN_ANY);
    CLookView view;
    // The ID marks the view as the window that gets the space the docked panes leave, so its size
    // of 10 x 10 is only a start until RecalcLayout.
    ASSERT_TRUE(view.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
    std::vector<std::unique_ptr<CLookPane>> panes;
    // The panes vector owns each pane and the callers get a plain pointer. The pointers stay valid
    // while the vector grows, because only the unique_ptrs move and not the panes.
    auto make = [&](const char16_t* caption, int cx, int cy, std::vector<CString> lines) {
        auto pane = std::make_unique<CLookPane>();
        // EXPECT and not ASSERT, since a failing ASSERT returns without a value and this lambda
        // has to return a pane.
        EXPECT_TRUE(pane->Create(caption, &frame, CRect(0, 0, S(cx), S(cy)), FALSE, 0));
        pane->SetMinSize(CSize(S(60), S(40)));
        pane->lines = std::move(lines);
        panes.push_back(std::move(pane));
        return panes.back().get();
    };
    auto* navigator = make(u"March 2026", 220, 560, {u"Mo Tu We Th Fr Sa Su", u" 2  3  4  5  6  7  8", u" 9 10 11 12 13 14 15"});
    // The sections pane below the navigator, its Folders page shown.
    CVLMFCSectionBar sections;
    sections.m_b2003Style = 1;
    ASSERT_TRUE(sections.CreateSectionBar(u"Sections", &frame, CRect(0, 0, S(220), S(260)), 0x100));
    sections.SetMinSize(CSize(S(60), S(80)));
    std::vector<std::unique_ptr<CLookPane>> pages;
    const std::vector<std::pair<const char16_t*, std::vector<CString>>> sectionPages = {
        {u"Calendar", {u"Calendar", u"Birthdays"}}, {u"Contacts", {u"Contacts"}}, {u"Notes", {u"Notes"}},
        {u"Tasks", {u"Tasks"}}, {u"Folders", {u"Calendar", u"Contacts", u"Notes", u"Tasks", u"Ημερολόγιο ομάδας"}}};
    for (const auto& [label, lines] : sectionPages) {
        auto page = std::make_unique<CLookPane>();
        // The style leaves out WS_VISIBLE, so a page is not created visible; which page shows is
        // left to the tab control.
        EXPECT_TRUE(page->Create(label, &frame, CRect(0, 0, 10, 10), FALSE, 0, WS_CHILD));
        page->lines = lines;
        // pages.size() is read before the page is added, so the five pages pass 0 to 4.
        sections.GetTabControl()->AddSection(page.get(), label, UINT(pages.size()));
        pages.push_back(std::move(page));
    }
    sections.GetTabControl()->SetImages();
    // Counted from zero, so 4 is Folders, the last page added.
    sections.GetTabControl()->SetActiveTab(4);
    CLookPane* folders = nullptr;
    auto* details = make(u"Details", 200, 560, {u"Board meeting", u"Thursday, March 5, 2026", u"9:30 - 11:00"});
    auto* taskPad = make(u"Task Pad", 900, 120, {u"Send the signed contract back", u"File the tax return"});
    frame.DockPane(navigator, CBRS_ALIGN_LEFT);
    frame.DockPane(taskPad, CBRS_ALIGN_BOTTOM);
    frame.DockPane(details, CBRS_ALIGN_RIGHT);
    (void)folders;
    // This has to wait until the navigator is docked, since the container manager is looked up
    // through it. The sections pane then shares the left side with the navigator, below it.
    dynamic_cast<CVLPaneContainerManager*>(frame.GetDockingManager()->FindContainerManager(navigator))
        ->InsertPane(&sections, navigator, CBRS_ALIGN_BOTTOM);
    // The panes and the view get their final rectangles here, so it must come after the last
    // docking step and before the picture.
    frame.RecalcLayout();
    EXPECT_TRUE(testsupport::RenderWindowToPng(frame.m_hWnd, path));
    // Destroyed by hand while the view, the panes and the pages still exist. As locals declared
    // after the frame they would otherwise be destructed first, with the frame's window still up.
    frame.DestroyWindow();
}

// The sections pane alone, too narrow for its row: the last buttons wait in the customize menu.
void RenderNarrowSections(int dpi, const std::string& path)
{
    auto S = [dpi](int n) { return MulDiv(n, dpi, 96); };
    CLookFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Narrow", WS_POPUP | WS_VISIBLE, CRect(0, 0, S(110), S(200)), nullptr, 0));
    CVLMFCSectionBar sections;
    sections.m_b2003Style = 1;
    // The bar gets the same rectangle as the frame, so it fills the picture without any docking.
    // Both widths scale alike, 110 at 96 DPI and 165 at 144, which keeps the row too narrow in
    // either case.
    ASSERT_TRUE(sections.CreateSectionBar(u"Sections", &frame, CRect(0, 0, S(110), S(200)), 0x100));
    std::vector<std::unique_ptr<CLookPane>> pages;
    for (const char16_t* label : {u"Calendar", u"Contacts", u"Notes", u"Tasks", u"Folders"}) {
        auto page = std::make_unique<CLookPane>();
        EXPECT_TRUE(page->Create(label, &frame, CRect(0, 0, 10, 10), FALSE, 0, WS_CHILD));
        page->lines = {label};
        sections.GetTabControl()->AddSection(page.get(), label, UINT(pages.size()));
        pages.push_back(std::move(page));
    }
    sections.GetTabControl()->SetImages();
    sections.GetTabControl()->SetActiveTab(1);
    // Checks that the picture shows its subject: if a wider frame or smaller buttons let all five
    // fit, this fails instead of a picture without overflow being written unnoticed.
    EXPECT_GT(sections.GetTabControl()->LayOutSectionRow(sections.GetTabControl()->GetButtonRowRect().Width()).overflow, 0);
    EXPECT_TRUE(testsupport::RenderWindowToPng(frame.m_hWnd, path));
    frame.DestroyWindow();
}

// The colour bar with an automatic and an other-colours button, the third colour selected and the
// keyboard on the tenth.
void RenderColorBar(const std::string& path)
{
    std::vector<COLORREF> colors;
    // A spread of colours that repeats no red value, as 97 is odd and there are fewer than 256
    // steps; so the selected colour matches one cell only. For hue 2 it gives 194, 194 and (302 +
    // 40) % 256 = 86, the selected one.
    for (int hue = 0; hue < 18; ++hue) {
        const int r = (hue * 97) % 256, g = (hue * 57 + 80) % 256, b = (hue * 151 + 40) % 256;
        colors.push_back(RGB(r, g, b));
    }
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    CMFCColorBar bar(colors, colors[2], u"Automatic", u"Other Colors...", RGB(0, 0, 0), 35269, 6);
    ASSERT_TRUE(bar.ShowPopup(&owner, CRect(10, 10, 60, 30)));
    // SendMessage returns only after the key has been handled, so the highlight is in place for
    // the picture without a message loop or the keyboard focus.
    for (int i = 0; i < 8; ++i)
        bar.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(testsupport::RenderWindowToPng(bar.m_hWnd, path));
    bar.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    owner.DestroyWindow();
}

// A tool bar with a colour menu button, and the button's colour pop-up menu open under it with the
// keyboard two cells on from the button's colour.
void RenderColorMenu(const std::string& barPath, const std::string& menuPath)
{
    CWnd frame;
    // No DPI is passed in, so the width follows the system's: 260 pixels at 96, 390 at 144.
    const int width = MulDiv(260, int(GetDpiForSystem()), 96);
    // The height of 60 is provisional. Once the buttons are in, both the bar and this frame take
    // the height that CalcFixedLayout reports.
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, 60), nullptr, 0));
    CVLMFCToolBar toolBar;
    ASSERT_TRUE(toolBar.Create(&frame));
    toolBar.InsertButton(new CMFCToolBarButton(43001, -1, u"Bold"));
    // The bar works with this very object, so the pointer is used further down to click the button
    // and to reach its menu.
    auto* fill = new CMFCColorMenuButton(43002, u"Fill");
    fill->EnableAutomaticButton(u"Automatic", RGB(0, 0, 0));
    fill->EnableOtherButton(u"More Colors...");
    fill->SetColor(RGB(255, 153, 0));
    toolBar.InsertButton(fill);
    ::MoveWindow(toolBar.GetSafeHwnd(), 0, 0, width, toolBar.CalcFixedLayout(FALSE, TRUE).cy, TRUE);
    toolBar.AdjustLayout();
    ::MoveWindow(frame.m_hWnd, 0, 0, width, toolBar.CalcFixedLayout(FALSE, TRUE).cy, TRUE);
    // Opens the menu; GetPopupMenu is asked only afterwards, and both pictures are taken while the
    // menu is open.
    ASSERT_TRUE(fill->OnClick(&toolBar));
    CMFCColorPopupMenu* menu = fill->GetPopupMenu();
    ASSERT_NE(menu, nullptr);
    // The keys go to the bar inside the menu, not to the menu's window.
    menu->GetMenuBar()->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    menu->GetMenuBar()->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(testsupport::RenderWindowToPng(frame.m_hWnd, barPath));
    EXPECT_TRUE(testsupport::RenderWindowToPng(menu->m_hWnd, menuPath));
    // The menu is dismissed before the tool bar and its button, from which it was opened, go away.
    menu->GetMenuBar()->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    toolBar.DestroyWindow();
    frame.DestroyWindow();
}

// The standard tooltip of a section button, as its owner leaves it: the theme's colours and the
// font at the screen's DPI.
void RenderStandardTooltip(const std::string& path)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    // The window class has to be registered first, or CreateWindowExW finds no such class and
    // returns null.
    RegisterToolTipClass();
    HWND tip = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0,
                               0, 0, owner.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    // A tracking tool appears when it is activated by message, not when the mouse rests on it, so
    // the picture needs no pointer. TTF_ABSOLUTE puts it exactly at the tracked position. The
    // const_cast only satisfies the structure's type.
    TOOLINFOW info{sizeof(info), TTF_TRACK | TTF_ABSOLUTE, owner.m_hWnd, 1, RECT{0, 0, 50, 50}, nullptr,
                   const_cast<LPWSTR>(u"Calendar (Ctrl+1)"), 0, nullptr};
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(20, 20));
    // Activation finds the tool by the owner window and the ID 1 in info, so the same structure
    // has to be added first.
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
    EXPECT_TRUE(testsupport::RenderWindowToPng(tip, path));
    DestroyWindow(tip);
    owner.DestroyWindow();
}

class PanesLookTest : public ::testing::Test {
protected:
    // The screen DPI outlives the fixture; without this reset, tests that run after a 144 DPI
    // picture would still see 144.
    void TearDown() override { SetScreenDpi(96, 96); }
    void Apply(const PaneTheme& theme, int dpi)
    {
        // The interface pictures: the sections' strip.
        RegisterUiImageResources();
        InitDateTimeFormats();
        SetScreenDpi(dpi, dpi);
        // The base has to be in the profile before the manager updates its colours, or the
        // pictures would keep those of the theme before.
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        m_manager.OnUpdateSystemColors();
    }
    // For example, reminders in the dark theme at 144 DPI gives panes-reminders-dark-144.png.
    static std::string Name(const char* what, const PaneTheme& theme, int dpi)
    {
        return std::string("panes-") + what + "-" + theme.name + "-" + std::to_string(dpi) + ".png";
    }
    // Declared before the manager, so the temporary home exists before the manager is constructed
    // and is removed only after it.
    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
};

} // namespace

// Three themes at two DPIs with eight pictures each make 48 files. They are for looking at: the
// test checks that they are drawn and written, not what they show.
TEST_F(PanesLookTest, FramesPopupsAndTooltipsOfEveryThemeAt96And144Dpi)
{
    for (const PaneTheme& theme : kPaneThemes)
        for (int dpi : {96, 144}) {
            Apply(theme, dpi);
            // A new host for each round, since DrawReminderSheet leaves the last one with its
            // reminders switched off.
            CLookHost host;
            CDrawingSheet* reminders = nullptr;
            std::unique_ptr<CDrawingSheet> owner;
            DrawReminderSheet(host, dpi, reminders, owner);
            EXPECT_TRUE(reminders->WritePng(LookPath("extensions/" + Name("reminders", theme, dpi))));
            std::unique_ptr<CDrawingSheet> tooltips;
            DrawTooltipSheet(dpi, tooltips);
            EXPECT_TRUE(tooltips->WritePng(LookPath("extensions/" + Name("tooltips", theme, dpi))));
            RenderPanesFrame(dpi, LookPath("extensions/" + Name("frame", theme, dpi)));
            RenderNarrowSections(dpi, LookPath("extensions/" + Name("sections-narrow", theme, dpi)));
            RenderColorBar(LookPath("extensions/" + Name("colorbar", theme, dpi)));
            RenderColorMenu(LookPath("extensions/" + Name("colormenu-bar", theme, dpi)),
                            LookPath("extensions/" + Name("colormenu", theme, dpi)));
            RenderStandardTooltip(LookPath("extensions/" + Name("standard-tooltip", theme, dpi)));
        }
}

// Uses the same drawing functions as the pictures above, so a change to SixEntries, TooltipRecords
// or the gaps changes the goldens too.
TEST_F(PanesLookTest, GoldenReminderPopupAndTooltipsWhiteAt96Dpi)
{
    Apply(kPaneThemes[0], 96);
    CLookHost host;
    CDrawingSheet* reminders = nullptr;
    std::unique_ptr<CDrawingSheet> owner;
    DrawReminderSheet(host, 96, reminders, owner);
    EXPECT_LE(CompareWithGolden(reminders->Surface(), "panes-reminders-white-96.png", 8), 40);
    std::unique_ptr<CDrawingSheet> tooltips;
    DrawTooltipSheet(96, tooltips);
    EXPECT_LE(CompareWithGolden(tooltips->Surface(), "panes-tooltips-white-96.png", 8), 40);
}
