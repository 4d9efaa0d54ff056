// CEventViewWnd: the event list (view kind 11, the calendar's List mode and an events folder opened in
// the folders section): the events of the chosen calendars in one table, by default without those that
// are over ("Events"/"IPI" 0; Include Past Items, 32810, switches). The header names the calendar as
// the caption style "IPM" says and marks the past events left out. The calendar section steps and
// dates nothing here: the list has no period.
#pragma once

#include "ui/search/CEventTable.h"
#include "ui/views/CBaseViewCalendar.h"

#include <memory>

class QRVN_UISEARCH_EXPORT CEventViewWnd : public CBaseViewCalendar {
public:
    static constexpr int kViewKind = 11;

    CEventViewWnd();
    ~CEventViewWnd() override;

    CEventTable* GetEventTable() { return m_table.get(); }
    BOOL IncludesPastEvents() const { return m_includePast; }
    // Include Past Items: the flag flips, the chosen calendars are read again and, when that worked,
    // "IPI" is written (a failed read ends the session as its code says).
    void TogglePastEvents();
    // Whether an event is shown: with past events included, everything; otherwise an event that has
    // not ended by the time given, a series without end, a series whose last occurrence ends after it.
    BOOL AcceptsItemAt(const CBaseObj& item, const COleDateTime& now) const;

    void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) override;
    BOOL AcceptsItem(const CBaseObj& item) override;
    void ReloadSettings() override;
    CString GetHeaderCaption() override { return m_caption; }
    int GetItemCount() override;
    CBaseTable* GetMainTable() override;

    // The focused event's day when it has one, else today: where a calendar view opened next starts.
    COleDateTime GetFirstVisibleDate() override;
    void ShowPreviousPeriod(BOOL) override {}
    void ShowNextPeriod(BOOL) override {}
    using CBaseViewCalendar::ShowDate;
    void ShowDate(int, const COleDateTime&, const COleDateTime&) override {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnIncludePastItems();
    void OnUpdateIncludePastItems(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    void ReadPastEventsSetting();
    // The header's caption for the folders loaded.
    CString CaptionFor(const CArray<CFolderInfo>& folders) const;

    std::unique_ptr<CEventTable> m_table;
    BOOL m_includePast = TRUE;
    CString m_caption;
};
