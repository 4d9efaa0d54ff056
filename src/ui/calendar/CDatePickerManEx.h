// CDatePickerManEx: the month-calendar engine as the date navigator of the support pane. It marks the
// days on which events fall, reading the events of the visible days (E_EVENTS_DN) in the caller's
// transaction or a read-only one of its own, once per change of the visible days; keeps the marks
// current when items change; colours a day after the category, else the folder, its items share.
// Settings of "DN": marking mode "BD" (0 none, bit 1 bold, bit 2 colours), "SE"/"SN"/"ST" (events,
// notes, tasks) and the mark frame colour "CA".
#pragma once

#include "ui/calendar/CDatePickerMan.h"

class CBaseObj;
class CCategoryMan;
class CDbManager;
class CDbTreeFolderElem;
class CUpdateObjectsParams;

class QRVN_UICALENDAR_EXPORT CDatePickerManEx : public CDatePickerMan {
public:
    // The navigator's notification id.
    static constexpr UINT kNavigatorId = 709;

    CDatePickerManEx();

    BOOL ClearDayData() override;
    // 1 when the visible days were read (or a failure reset the marks), 0 when nothing was read.
    int LoadDayData(CDbTransaction* transaction) override;

    // Reads the marking settings, then Init (no system colours, no body fill, "SWN" week numbers, no
    // today band).
    BOOL LoadSettings(HWND host, UINT notifyId = kNavigatorId);
    // Forgets the loaded source and range and frees the marks.
    void ResetDayData();
    // The data source whose events are marked (null: none), with the category list and the folder
    // tree that colour the days; none of them owned.
    void SetDataSource(CDbManager* db, const CString& name, const CCategoryMan* categories,
                       const CDbTreeFolderElem* folders);
    // Set once the main window has opened the database and shown its panes: no marks before.
    void SetReady(BOOL ready) { m_bReady = ready; }
    // Marks the item's occurrences within the visible days; TRUE when any mark was added.
    BOOL AddItemMarks(CBaseObj& item);
    // Follows changed items: their old marks go, those that still count are marked again; the
    // window repaints when anything changed. TRUE then.
    BOOL OnItemsChanged(const CUpdateObjectsParams& notice);
    // Recomputes every cell's colours (category or folder colours changed).
    void UpdateMarkColors();
    // After the options changed: the first day of the week, the week rule, the week numbers, the font
    // and the marking settings are read again, the months laid out again in the host and filled from
    // the same first month, the focus set again, the marks read again (in a transaction of the
    // navigator's own) and the host repainted. A visible host is made as high as the whole rows of
    // months that fit in it. Returns that height (0 without a host, or when not one month fits).
    int RecalcLayout();

    int GetMarkingMode() const { return m_nMarkingMode; }
    BOOL MarksEvents() const { return m_bMarkEvents; }
    const CString& GetLoadedSource() const { return m_loadedSource; }
    // How many times the events were read from the database (for the host's tests and figures).
    int GetReadCount() const { return m_nReads; }

private:
    // Removes the marks of the item (of one occurrence when the date is given); TRUE when any went.
    BOOL RemoveItemMarks(int itemUid, const COleDateTime* occurrence);
    // Whether a changed item is marked at all (folder and category "show in navigator", the visible days).
    BOOL PassesMarkFilter(CBaseObj& item) const;
    // Marks the cells of the days from start to end (MarkCellOfDate); returns how many entries it added.
    int MarkDays(const CBaseObj& item, const COleDateTime& start, const COleDateTime& end, const COleDateTime& occurrence);
    void UpdateCellColors(CDatePickerDay& day);
    // The cell of a date for marking: dates before the visible days at the first cell, after them at the last.
    int MarkCellOfDate(const COleDateTime& date, bool& clamped) const;
    void ReadEvents(CDbTransaction& transaction);

    int m_nMarkingMode = 2;
    BOOL m_bReady = FALSE;
    BOOL m_bMarkEvents = TRUE, m_bMarkNotes = FALSE, m_bMarkTasks = FALSE;
    CString m_loadedSource;
    COleDateTime m_loadedFrom, m_loadedTo;
    CDbManager* m_db = nullptr;
    CString m_sourceName;
    const CCategoryMan* m_categories = nullptr;
    const CDbTreeFolderElem* m_folders = nullptr;
    int m_nReads = 0;
};
