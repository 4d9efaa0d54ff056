/*
 * Assembles a frame with docked panes around a table of three events, for driving docking and item
 * tooltips. The constructor takes the active flat manager or makes one, creates the table and
 * panes, docks them, and lays out the frame at the end. The table answers questions about its
 * items by row number, and painting, hit tests and rectangles all share one row height. Everything
 * lives in Parts, whose windows the destructor takes down in a fixed order.
 */
#include "control-gallery/DockingSheet.h"

#include "core/dates/DateTimeTexts.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "featurepack/CFrameWndEx.h"
#include "featurepack/CMFCVisualManager.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "ui/extensions/CPPToolTip.h"
#include "ui/extensions/CVLDockablePane.h"
#include "ui/extensions/CVLMFCSectionBar.h"
#include "ui/extensions/CVLMFCSectionBarTabCtrl.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CVLPaneContainerManager.h"
#include "ui/extensions/IItemTooltipTable.h"

#include <vector>

namespace {

// The frame is a plain member of Parts. PostNcDestroy is empty because the frame base class would
// delete the object there, and it was not made with new.
class CSheetFrame : public CFrameWndEx {
public:
    // Makes the frame use the derived container manager, which the cast in the sheet's constructor
    // relies on to put one pane below another.
    std::unique_ptr<CPaneContainerManager> CreatePaneContainerManager() override
    {
        return std::make_unique<CVLPaneContainerManager>();
    }

protected:
    void PostNcDestroy() override {}
};

// A week's events, one row each.
class CEventTable : public CWnd, public IItemTooltipTable {
public:
    // The position in this list is the row number, in the order added; nothing sorts it by time.
    std::vector<std::unique_ptr<CCalendarVisualItem>> items;
    bool ShowsItemTooltips() const override { return true; }
    int HitTestItem(POINT client, int& index) const override
    {
        // Rows are 30 pixels high: y = 65 gives row 2. With three events, y = 95 gives 3, so the
        // result is 0, though index still holds 3.
        index = client.y / 30;
        return index >= 0 && index < int(items.size()) ? kTableHitItem : 0;
    }
    const CBaseVisualItem* GetVisualItem(int index) const override
    {
        // Null for a row past the last event, matching the range test in HitTestItem.
        return index >= 0 && index < int(items.size()) ? items[size_t(index)].get() : nullptr;
    }
    RECT GetVisualItemRect(int index) const override
    {
        RECT client{};
        GetClientRect(&client);
        // The row spans the whole client width. The index is not checked, and the 30 must agree
        // with HitTestItem.
        return RECT{0, index * 30, client.right, index * 30 + 30};
    }
    bool ColorsByFolder(const CBaseVisualItem&) const override { return false; }
    bool GetFolderColors(int, COLORREF&, COLORREF&) const override { return false; }

protected:
    // The rows in the calendar's colours: start time and subject.
    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        CRect client;
        GetClientRect(&client);
        // Another kind of manager, or none, makes the cast null, and fixed light colours are used
        // instead.
        auto* m = dynamic_cast<CVLMFCVisualManagerFlat*>(CMFCVisualManager::GetInstance());
        const COLORREF background = m ? m->m_clrCalBackground : RGB(255, 255, 255);
        const COLORREF text = m ? m->m_clrCalText : RGB(0, 0, 0);
        const COLORREF grid = m ? m->m_clrCalGrid : RGB(200, 200, 200);
        FillSolid(dc.GetSafeHdc(), client, background);
        SetBkMode(dc.GetSafeHdc(), TRANSPARENT);
        SetTextColor(dc.GetSafeHdc(), text);
        HGDIOBJ old = SelectObject(dc.GetSafeHdc(), GetStockObject(DEFAULT_GUI_FONT));
        for (size_t i = 0; i < items.size(); ++i) {
            RECT row = GetVisualItemRect(int(i));
            // The grid line takes the row's bottom pixel and is drawn before the left edge moves,
            // so it runs the full width while the text starts 8 pixels in.
            FillSolid(dc.GetSafeHdc(), RECT{row.left, row.bottom - 1, row.right, row.bottom}, grid);
            row.left += 8;
            const CString line = FormatDateTimeWithWeekday(items[i]->m_begin, false) + u"   " + items[i]->m_caption;
            DrawTextW(dc.GetSafeHdc(), line.GetString(), line.GetLength(), &row, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        // The old font goes back before the paint DC ends.
        SelectObject(dc.GetSafeHdc(), old);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CEventTable, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

std::unique_ptr<CCalendarVisualItem> Event(int uid, const char16_t* caption, int day, int hour,
                                           const char16_t* location)
{
    // Builds an event in March 2026 that lasts one hour: hour 9 ends at 10. The hour must stay
    // below 23, since hour + 1 is passed on without a carry to the next day.
    auto item = std::make_unique<CCalendarVisualItem>();
    item->m_kind = itemkind::kEvent;
    item->m_uid = uid;
    item->m_caption = caption;
    item->m_location = location;
    item->m_begin = COleDateTime(2026, 3, day, hour, 0, 0);
    item->m_end = COleDateTime(2026, 3, day, hour + 1, 0, 0);
    return item;
}

} // namespace

struct CDockingSheet::Parts {
    CVLMFCVisualManagerFlat* manager = nullptr;
    bool ownsManager = false;
    CSheetFrame frame;
    CVLDockablePane month, details;
    CVLMFCSectionBar sections;
    // Owns the section pages. The tab control is handed raw pointers to them, so they stay here as
    // long as the sections do.
    std::vector<std::unique_ptr<CWnd>> pages;
    CEventTable table;
    CPPToolTip tooltip;
};

CDockingSheet::CDockingSheet(POINT origin) : m_parts(std::make_unique<Parts>())
{
    Parts& p = *m_parts;
    p.manager = dynamic_cast<CVLMFCVisualManagerFlat*>(CMFCVisualManager::GetInstance());
    if (!p.manager) {
        // The flag records that this manager was made here, so only then does the destructor call
        // DestroyInstance.
        p.manager = new CVLMFCVisualManagerFlat;
        p.ownsManager = true;
    }
    p.manager->OnUpdateSystemColors();
    p.frame.CreateEx(0, nullptr, u"Docking", WS_POPUP | WS_VISIBLE,
                     CRect(origin.x, origin.y, origin.x + 900, origin.y + 600), nullptr, 0);
    p.frame.EnableDocking(CBRS_ALIGN_ANY);
    // The 10 by 10 size is a placeholder: with the id AFX_IDW_PANE_FIRST the table gets the area
    // the panes leave free when the frame is laid out.
    p.table.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &p.frame, AFX_IDW_PANE_FIRST);
    p.table.items.push_back(Event(1, u"Planning", 2, 9, u"Room 4"));
    p.table.items.push_back(Event(2, u"Lunch with Anna", 3, 12, u"Café Lotus"));
    p.table.items.push_back(Event(3, u"Συνάντηση", 5, 15, u"Thessaloniki"));

    p.month.Create(u"March 2026", &p.frame, CRect(0, 0, 230, 600), FALSE, 0);
    p.month.SetMinSize(CSize(120, 60));
    p.details.Create(u"Details", &p.frame, CRect(0, 0, 200, 600), FALSE, 0);
    p.details.SetMinSize(CSize(80, 60));
    p.sections.m_b2003Style = 1;
    p.sections.CreateSectionBar(u"Sections", &p.frame, CRect(0, 0, 230, 300), 0x100);
    p.sections.SetMinSize(CSize(60, 80));
    for (const char16_t* label : {u"Calendar", u"Contacts", u"Notes", u"Tasks", u"Folders"}) {
        auto page = std::make_unique<CWnd>();
        page->CreateEx(0, nullptr, label, WS_CHILD, CRect(0, 0, 10, 10), &p.frame, 0);
        // The count before the push serves as the section's number, 0 for Calendar to 4 for
        // Folders, so the push must come after. Moving the pointer into the list doesn't move the
        // page itself.
        p.sections.GetTabControl()->AddSection(page.get(), label, UINT(p.pages.size()));
        p.pages.push_back(std::move(page));
    }
    p.sections.GetTabControl()->SetImages();
    p.sections.GetTabControl()->RestoreTabOrder(TRUE, 255);
    p.sections.GetTabControl()->SetActiveTab(0);
    p.frame.DockPane(&p.month, CBRS_ALIGN_LEFT);
    p.frame.DockPane(&p.details, CBRS_ALIGN_RIGHT);
    // The month pane must be docked by now, because its container manager is looked up through it.
    // The sections then go below it in the same container.
    if (auto* manager = dynamic_cast<CVLPaneContainerManager*>(
            p.frame.GetDockingManager()->FindContainerManager(&p.month)))
        manager->InsertPane(&p.sections, &p.month, CBRS_ALIGN_BOTTOM);
    // Runs once all panes are docked, so that the table gets the space that remains.
    p.frame.RecalcLayout();
    p.tooltip.Create(&p.frame);
    p.table.SetFocus();
}

CDockingSheet::~CDockingSheet()
{
    Parts& p = *m_parts;
    // The tooltip was created on the frame and goes before it. The manager goes last, when no
    // window is left to draw with it.
    p.tooltip.DestroyWindow();
    p.frame.DestroyWindow();
    if (p.ownsManager)
        CMFCVisualManager::DestroyInstance();
}

// The handles and references given out here point into the parts and are valid only while the
// sheet exists.
HWND CDockingSheet::Hwnd() const { return m_parts->frame.m_hWnd; }
CVLMFCSectionBar& CDockingSheet::Sections() { return m_parts->sections; }
CVLDockablePane& CDockingSheet::Month() { return m_parts->month; }
HWND CDockingSheet::Table() const { return m_parts->table.m_hWnd; }
CPPToolTip& CDockingSheet::Tooltip() { return m_parts->tooltip; }
BOOL CDockingSheet::RelayTooltip(const MSG* msg) { return m_parts->tooltip.RelayEvent(msg); }
