// CBaseTableCalendar: the table base of the calendar grids (the month table, the multi-day tables, the
// week-agenda print table). It owns the cells (the first shown date and the number of cells, each a
// day here, a time slot in the tables that divide days), the selected cells (anchor and focus cell),
// and what every calendar table shares: the order of its drawn items, the dates a new item takes from
// the selected cells, and the drawn items of an item's occurrences within the shown dates.
//
// Order, new items and occurrences are in CBaseTableCalendarOrder.cpp.
#pragma once

#include "items/views/IVisualItemTable.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CShownPeriod.h"
#include "ui/views/LibraryExport.h"

#include <memory>
#include <vector>

class CAddInstanceParams;
class CDragObjInfo;
class CEditInplace;
class CBaseTableCalendar;
class CCalendarVisualItem;
class CEnumVInstancesInfo;
class ICalendarPrintJob;

// What the month and multi-day views' item enumeration hands the table for every item it delivers.
struct QRVN_UIVIEWS_EXPORT CAddLoadedItemRecord {
    CBaseTableCalendar* table = nullptr;
    CBaseObj* item = nullptr;
    int contextValue = 0; // the notes mode of the drawn items
};

// What the order of drawn items reads of the options and the clock: whether open tasks count from
// tomorrow on ("MOT"), and tomorrow's date.
struct QRVN_UIVIEWS_EXPORT CalendarSortClock {
    bool overdueTasksOnToday = true;
    COleDateTime tomorrow;
    static CalendarSortClock Now();
};

// Hit-test codes of the calendar tables' HitTest.
namespace calhit {
constexpr int kNothing = 0;
constexpr int kCell = 1;
constexpr int kCellHeading = 2;  // a month cell's heading, the area above a multi-day grid
constexpr int kMoreItems = 4;    // the more-items mark of a month cell
constexpr int kItem = 5;
constexpr int kMoveStrip = 6;    // the left strip of a timed item
constexpr int kLeftEdge = 7;     // edges of an all-day or multi-day bar
constexpr int kRightEdge = 8;
constexpr int kWeekNumbers = 12; // the month table's week-number column
constexpr int kTopEdge = 20;     // edges of a timed event
constexpr int kBottomEdge = 21;
} // namespace calhit

// The box a note or task glyph takes beside a caption and the glyph's size in it, by font size.
struct QRVN_UIVIEWS_EXPORT CalendarGlyphBox {
    int box;
    int glyph;
};

// The load flag of an event whose changed exceptions its save writes too (an occurrence changed in a
// calendar table is saved through its series).
constexpr DWORD kSaveChangedExceptions = 0x00010000;

// Where a dragged item lies: its start and length in view times, and whether it is all-day.
struct QRVN_UIVIEWS_EXPORT CalendarDragPlace {
    COleDateTime start;
    COleDateTimeSpan span;
    BOOL allDay = FALSE;
};

// Bits of the calendar tables' drawing options.
constexpr DWORD kDrawAvailabilityBar = 0x1;

class QRVN_UIVIEWS_EXPORT CBaseTableCalendar : public CBaseTable, public IVisualItemTable {
public:
    CBaseTableCalendar();
    ~CBaseTableCalendar() override;

    // ---- Cells ----

    // Shows cellCount cells from the first date (its date part); the selection is emptied.
    void SetShownDates(const COleDateTime& firstDate, int cellCount);
    const COleDateTime& GetFirstShownDate() const { return m_firstDate; }
    int GetCellCount() const { return m_cellCount; }
    int GetAnchorCell() const { return m_nAnchorCell; }
    int GetFocusCell() const { return m_nFocusCell; }
    // Sets anchor and focus cell and selects the cells between them.
    void SetSelectedCells(int anchor, int focus)
    {
        m_nAnchorCell = anchor;
        m_nFocusCell = focus;
        SetCellSelection(anchor, focus, TRUE);
    }
    // The anchor and focus cells; the cell states change only through SetCellSelection.
    void SetFocusIndex(int cell) override { m_nFocusCell = cell; }
    void SetAnchorIndex(int cell) override { m_nAnchorCell = cell; }
    // Selects the cells from the lower to the higher of the two (cut to the cells); -1 for either
    // clears every cell. With redraw the cells whose state changes are invalidated.
    void SetCellSelection(int anchor, int focus, BOOL redraw) override;
    bool IsCellSelected(int cell) const
    {
        return cell >= 0 && cell < int(m_cellStates.size()) && (m_cellStates[size_t(cell)] & 1) != 0;
    }
    int GetSelectedCellCount() const;
    // "SCS": the week rows or days a view keeps visible before a date it moves to (0..3).
    int GetContextRows() const { return m_nContextRows; }

    // ---- Geometry the grids supply, and raw input (CBaseTableCalendarInput.cpp) ----

    // The cell under the point, or -1; outside set when the point lies outside every cell.
    virtual int HitTestCell(CPoint point, BOOL* outside) { return -1; }
    // A cell's rectangle: part 2 is what its selection redraws, part 4 what holds its items.
    virtual void GetCellRect(int cell, RECT& rect, int part) { rect = RECT{0, 0, 0, 0}; }
    // Shift+click: the focus cell moves, the anchor stays.
    virtual void ExtendSelectionTo(int cell) { SetFocusIndex(cell); }
    virtual void SelectDayColumn(int cell) {}
    // False for a continuation piece that does not start the shown period.
    virtual BOOL CanFocusItem(const CCalendarVisualItem& item);
    // Whether the session's user may only read (the view answers; double clicks then beep).
    virtual BOOL IsReadOnlyUser() { return FALSE; }
    int HitTestItem(CPoint point) override;
    // The pointer over the table without capture: the desktop's move cursor on a timed item's strip,
    // its resize arrows on an item's edges, else the arrow.
    LPCWSTR CursorForHit(CPoint point);
    void LoadSettings(int loadColumns) override;
    void RefreshFonts() override;
    void ClearAll() override;
    void OnItemButtonDown(UINT keys, int x, int y) override;
    void OnItemButtonUp(UINT keys, int x, int y) override;
    void OnItemDoubleClick(UINT keys, int x, int y) override;
    // Command 35091 (a new event) to the main window.
    void RequestNewItem() override;
    // Tab and Shift+Tab: the next or previous item that can take the focus, else the cells.
    void FocusNextItem() { FocusItemStep(true); }
    void FocusPreviousItem() { FocusItemStep(false); }
    // Marks the items whose end has passed (once each) while past items are dimmed; true when any.
    BOOL MarkEndedItems();

    // CBaseTable: a cell is a day here.
    COleDateTime GetDayDate(int cell) override;
    COleDateTimeSpan GetCellSpan(int from, int to) override;
    int GetDayCount() override { return m_cellCount; }
    void GetStartDate(COleDateTime& date) override { date = m_firstDate; }
    // The date of the focus cell (the first shown date without one).
    void GetFocusDate(COleDateTime& date) override { date = m_nFocusCell >= 0 ? GetDayDate(m_nFocusCell) : m_firstDate; }
    BOOL IsCalendarTable() override { return TRUE; }
    CBaseTable* AsCalendarTable() override { return this; }

    // ---- Typing in place (CBaseTableCalendarEdit.cpp) ----

    // A character typed on selected cells (no item selected): a new event over the cells, its subject
    // editor open over it with the character typed. TRUE when the editor opened.
    BOOL CreateItemByTyping(wchar_t character);
    // Opens the subject editor over the new event's drawn item with the text.
    BOOL BeginInplaceEdit(const CString& text);
    // F2: the subject editor over the focused stored item, holding its name. Refused (a beep) for a
    // user who may only read, a locked item and one in a read-only folder. TRUE when it opened.
    BOOL EditFocusedItem();
    // Selects and focuses the drawn item alone (the cells lose their selection); -1 when not drawn here.
    int SelectItem(const CBaseVisualItem* item) override;
    // Closes the editor: with commit a subject that is not empty makes the new event, saved as one step
    // the user can undo; else (or empty) nothing is kept. 0 or the save's code.
    HRESULT EndInplaceEdit(BOOL commit) override;
    // Whether the view's filter lets the item show: a folder group of a category shows the items of
    // its category, a search shown in the view those of its categories.
    BOOL ShownByFilter(const CBaseObj& item);
    // After an item typed or renamed in place was saved: the table redrawn and the user warned when the
    // filter now hides it.
    void WarnIfFilteredOut(const CBaseObj& item);
    // The editor over the drawn item at the index (the multi-day table insets it its own way).
    virtual void PositionInplaceEditor(int index);
    // The open subject editor, or null.
    HWND GetInplaceEditor() const;

    // ---- Edge dragging (CBaseTableCalendarEdgeDrag.cpp) ----

    // What a pointer over a cell makes of a dragged event edge (kind: the edge's hit code) with the
    // event's start and length: a start edge takes the cell's start and keeps the end, an end edge takes
    // the cell's end and keeps the start; an edge dragged past the other one leaves an empty event at
    // the edge that stays. 0 unchanged (also when the edge lies where it was and nothing was newly
    // hidden), 1 changed, 2 emptied.
    static int StretchEdge(int kind, const COleDateTime& cellStart, const COleDateTimeSpan& cellSpan,
                           BOOL newlyHidden, COleDateTime& start, COleDateTimeSpan& span);
    // The pointer moved with the button held on an edge: past the drag square the drag starts (the
    // change notifications held until it ends); then the edge follows the cell under the pointer, the
    // pressed event hidden and shown at its new times as a selected ghost. TRUE while an edge drag is
    // pending or running.
    BOOL TrackEdgeDrag(CPoint point);
    // The button went up: a drag that moved has the owning view save the new times (one undo step);
    // on success the hidden event goes, else it shows again. The ghost goes either way.
    void FinishEdgeDrag(CPoint point);
    // An edge drag of this table is running.
    BOOL IsEdgeDragging() const;
    // The cell that holds the date and time, or -1 (the grids that divide days answer).
    virtual int CellOfDateTime(const COleDateTime& date) { return -1; }

    // ---- Items dragged over the table (CBaseTableCalendarDrop.cpp) ----

    // The program's items dragged over the table: Ctrl copies, else they move; the items of a drag
    // from this table show at the cell under the pointer as selected ghosts (the dragged ones hidden
    // while they move). Text and files from other programs are copied. DROPEFFECT_NONE for a user who
    // may only read or a table whose folders all refuse items.
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    // A drag comes over the table: the places of its items are taken afresh.
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    // The drop: the owning view moves or copies the items to their new times (a move onto the cell it
    // started from does nothing); text and files are pasted. TRUE when something was done.
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, DROPEFFECT allowed, CPoint point) override;
    // Where a dragged item lands when dragged from the origin cell to the cell. In the month table by
    // whole days. In the day and week grid: onto the hours an event of the all-day band becomes a timed
    // one at the cell's time with the default length of new events of its folder, other events move by
    // the time between the cells; onto the band an event from the hours becomes an all-day event of its
    // whole days (one at least), one shorter than a day moved along the band becomes an all-day day;
    // notes and tasks stay where they are over the hours and move by days over the band.
    CalendarDragPlace PlaceDragged(int kind, DWORD dragFlags, int folderUid, const CalendarDragPlace& from,
                                   int originCell, int cell, int sourceTableType);
    // The length of a new event of the folder: the folder's own, else the "DD" option.
    COleDateTimeSpan DefaultEventSpan(int folderUid);

    // ---- Pasting (CBaseTableCalendarPaste.cpp) ----

    // The program's items pasted on the selected cells (or on the cells of the first selected item):
    // copied, or moved after a cut, to the day of the cells through the owning view, as one undo step;
    // the block is read as the table's user sees it (ReadItemClipboardData checks it first). Events keep
    // their time of day; with the block's "keep distances" flag every item moves by the first one's
    // offset. In the day and week grid a timed target makes all-day events timed (the folder's default
    // length), the all-day band makes events shorter than a day all-day. A cut block is emptied from
    // the clipboard. 0, 0x80040501 (no or a bad block), 0x800405C8, 0x80040552, 0x80040503 or a code.
    HRESULT PasteItems(COleDataObject* data, int value) override;
    // The owning view's user: the one whose items the table shows, copies and pastes.
    CString GetUserName() override;
    // Text as a new item of the paste folder's kind at the selected cells, opened in its editor.
    HRESULT PasteText(COleDataObject* data, int value) override { return PasteClipboardText(data); }
    // The paste's target: the start and length of the first selected item's first cell, or of the
    // lower of anchor and focus; whether it lies in the all-day band (1), the hours (0), or the table
    // divides no days (-1).
    void GetPasteCell(COleDateTime& start, COleDateTimeSpan& span, int& allDay);

    // ---- Order of the drawn items ----

    // Sorts the drawn items (CompareItems); the focus item keeps the focus.
    void SortItems() override;
    // The order of two drawn items: negative, 0 or positive.
    int CompareItems(const CBaseVisualItem& a, const CBaseVisualItem& b) const;
    int CompareItems(const CBaseVisualItem& a, const CBaseVisualItem& b, const CalendarSortClock& clock) const;
    void GetSortFieldIds(CUIntArray& ids) override;
    void GetDefaultSortingColumns(std::vector<CSortingColumnInfo>& columns) override;
    // Predefined fields but Start, End and Duration (no list: Title ascending); saved as "SFA"
    // with save, the items re-laid out in the new order with resort.
    void SetSortingColumns(const std::vector<CSortingColumnInfo>& columns, BOOL save, BOOL resort) override;

    // ---- New items and occurrences ----

    // The table base's values, then, without a date, the selected cells' dates.
    void InitNewItem(CBaseObj* item, const COleDateTime* date, BOOL wholeDays) override;
    // The period the table shows: from the first shown date for its days, the navigator's date
    // GetStartDate and the unit GetPeriodDays (1 at least). The agenda makes its own.
    virtual CShownPeriod GetShownPeriod();
    // The shown period's read range (CShownPeriod::GetReadRange).
    void GetShownPeriod(COleDateTime& from, COleDateTime& to) final;
    // Limits the pass to the shown dates.
    void GetShownPeriod(CEnumVInstancesInfo& pass);
    // Adds a drawn item for every occurrence of the item within the shown dates; true when any was.
    BOOL AddItemOccurrences(CBaseObj& item, const CAddInstanceParams& params);
    // The item enumeration's callback: an occurrence held in memory first takes the place of the
    // drawn items shown for it (a deleted one only removes them); then every occurrence in the shown
    // dates is added. 1.
    static int AddLoadedItemToTable(const CAddLoadedItemRecord& record);
    // The dates a task shows on with "MOT" (overdue open tasks on today): an overdue task on today for a
    // day, an open task that started before today from today (to its own end when that lies after
    // tomorrow). Other items, and every item without the option, keep the dates given.
    static void MoveTaskDatesToToday(const CCalendarVisualItem& item, COleDateTime& start, COleDateTime& end);
    // Removes the drawn items of one occurrence (by its instance date); true when any was.
    BOOL RemoveOccurrenceVisuals(int uid, const COleDateTime& instanceDate);

    // ---- Drawing (CBaseTableCalendarDraw.cpp) ----

    // Paints one drawn item in its rectangle: fill, availability bar, glyph, caption, end time,
    // notes and frame (the selection frame while focused or editing in place).
    void DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rect) override;
    BOOL IsInplaceEditing() override { return m_bInplaceEditing; }
    // The row height of the default font: its text height and 4 pixels.
    void CalcRowMetrics(HDC dc) override;
    // The table base's colours and the selection frame in the theme's accent.
    void UpdateColors() override;
    // 14/11 below a font of 18 pixels, 18/15 below 25, else 25/20.
    static CalendarGlyphBox GlyphBoxForFontSize(int fontSize);
    COLORREF GetSelectionFrameColor() const;

    int m_nRowHeight = 16;
    BOOL m_bSwapColors = FALSE;
    DWORD m_dwDrawOptions = 0;
    COLORREF m_clrSelectionFrame = kNoColor;
    BOOL m_bCentreAllDayCaptions = FALSE; // "ADC"
    BOOL m_bInplaceEditing = FALSE;

    // ---- Printing (CBaseTableCalendarPrint.cpp) ----

    // The table base's print settings, then "ADC" of the print style (the "Calendar" one by default).
    void InitForPrinting(const CTablePrintJob& job) override;
    // Appends copies of the item to the list: one per cell it spans (pieces flagged as continued,
    // clipped to their day), else one; nothing when the list holds the occurrence already (a task
    // once at all). True when copies were appended.
    static BOOL SplitItemByCells(CBaseTableCalendar& table, const CCalendarVisualItem& item, CVisualItemList& list);
    // The printed list of the job's current page under day headings; the height left below it.
    int LayoutDetailsPage(HDC dc, const RECT& rect, ICalendarPrintJob& job);
    // One item's line at the top of the rectangle (its top moves down); false when it does not fit.
    BOOL LayoutDetailsLine(HDC dc, CBaseVisualItem& item, RECT& rect, ICalendarPrintJob& job);
    // The heading text with a 4-unit rule under it when asked; the height used.
    static int DrawDayHeading(HDC dc, const RECT& rect, HFONT font, const CString& text, BOOL rule);
    // A printed item's colours by the colour mode: its own (in grey) when it has them, else black on white.
    void GetPrintColors(HDC dc, const CBaseVisualItem& item, int colorMode, COLORREF& text, COLORREF& background);
    // The grey of the colour's luminance (0.2126 red, 0.7152 green, 0.0722 blue).
    static COLORREF PrintGrey(COLORREF color);
    // The cells one printed piece of a multi-day table spans.
    virtual int GetCellStep() { return 1; }

    // IVisualItemTable: drawn items, no columns; the sorting columns' fields.
    bool IsListTable() const override { return false; }
    void GetColumnFieldIds(CUIntArray& ids) const override { ids.RemoveAll(); }
    void GetSortingFieldIds(CUIntArray& ids) const override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The chosen cells show only while the table has the focus: they are its focus mark, painted when
    // the focus comes and gone when it leaves.
    void OnFocusGained() override;
    void OnFocusLost() override;
    // The table's handling of a key; true when it took it.
    bool OnKeyDown(UINT key);
    void FocusItemStep(bool forward);
    void ClearItemSelection();
    // Selects and focuses the occurrence of the item at the index.
    void SelectItemAt(int index);
    // The cells again after an item change: none while an item has the focus (unless kept).
    void ReselectCells();
    void SendToMainWindow(UINT command);
    void StopMinuteTimer();

    // The drawn calendar item of an occurrence for this table; null when the item makes none.
    CCalendarVisualItem* MakeCalendarItem(const CBaseObj& item, const CEnumVInstancesInfo& pass, int notesMode);
    // The end time at the right of a piece that reaches into another day, when it fits; the text
    // rectangle then ends before it.
    void DrawEndTime(HDC dc, const CCalendarVisualItem& item, RECT& textRect, UINT& flags);
    // Saves the typed subject as a new event of the shown event folder (the default one without),
    // records the undo step and shows it.
    HRESULT SaveTypedEvent(const CString& subject);
    // The new event's dates from the selected cells.
    void InitNewEventFromCells(CEventObj& event, BOOL wholeDays, int low, int high);

    COleDateTime m_firstDate;
    int m_cellCount = 0;
    int m_nAnchorCell = -1;
    int m_nFocusCell = -1;
    std::vector<BYTE> m_cellStates; // 1 selected; 2 the cell has more items than fit (month)
    int m_nContextRows = 1;         // "SCS"
    BOOL m_bKeepCells = FALSE;      // the cells stay selected while an item has the focus
    UINT_PTR m_nMinuteTimer = 0;
    int m_nEdgeDragMode = 0;        // the edge pressed (7, 8, 20, 21) until the drag starts
    BOOL m_bEdgeDragMoved = FALSE;  // the running edge drag changed the event's times
    std::unique_ptr<CEditInplace> m_pEditor;
    // A copy of the stored item whose name is being edited in place (null while typing a new event).
    std::unique_ptr<CCalendarVisualItem> m_pEditedItem;
    // The dragged objects' places when the drag first came over the table, and the cell they count from.
    std::vector<CalendarDragPlace> m_dragOrigins;
    int m_nDragOriginCell = -1;
    // The cell under the press that may start a drag of this table's items: the drag's origin,
    // which scrolling the table during the drag does not move.
    int m_nPressedCell = -1;

    // The view's item count in the status bar, told again once a drag's ghost and hidden originals are gone
    // (the drop's change reading counted them while they were still in the table).
    void UpdateCountAfterDrag();
    // A selected ghost of the drawn item at new times (item id 0), its day-crossing flags made anew
    // (all-day as given: 0 or 1; -1 keeps the item's).
    CCalendarVisualItem* MakeGhost(const CBaseVisualItem& item, const COleDateTime& begin, const COleDateTime& end,
                                   int allDay = -1);
    // The ghost of a dragged list row (the task pad, an item list): drawn as this table draws the
    // item, from the row's identity, colour and flags and the drag's subject and location, at the new
    // place; tasks and notes on whole days as the calendar shows them.
    CCalendarVisualItem* MakeRowGhost(const CBaseVisualItem& row, const CDragObjInfo& object,
                                      const CalendarDragPlace& place);

private:
    // Opens the subject editor over the drawn item at the index with the text selected or the caret at
    // its end.
    BOOL OpenEditorOver(int index, const CString& text, BOOL selectAll);
    // Saves the name typed over a stored item: an occurrence's into its exception, one step Undo takes
    // back. An item changed elsewhere since it was shown asks whether to save the name as a new item.
    HRESULT SaveRenamedItem(const CCalendarVisualItem& shown, const CString& name);
};
