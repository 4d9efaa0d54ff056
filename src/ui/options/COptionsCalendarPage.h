// COptionsCalendarPage: the work week, the first day of the week, the week numbering, the work time
// and the availability colours (400). The seven day boxes run from the chosen first day; changing
// that day rebuilds them so that each day keeps its mark. Leaving the page refuses a missing time and
// an end before the start (equal times are taken). The save always tells the dialog to refresh the
// views, and reports a changed week or work time (the navigation pane is rebuilt) and changed colours.
#pragma once

#include "ui/controls/CColorPickerButton.h"
#include "ui/controls/CCustomComboBoxTimeCtrl.h"
#include "ui/options/COptionsPage.h"
#include "ui/options/IOptionsHost.h"

class QRVN_UIOPTIONS_EXPORT COptionsCalendarPage : public COptionsPage {
public:
    static constexpr UINT kTemplateId = 400;
    static constexpr int kFirstDayBox = 1270; // ... 1276
    static constexpr int kFirstDay = 1125, kStartTime = 1134, kEndTime = 1135, kFirstWeek = 1124;
    static constexpr int kBusyColor = 1252, kOutOfOfficeColor = 1253, kCustomColors = 1544;

    explicit COptionsCalendarPage(IOptionsHost& host);

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL SaveOptions() override;
    void LoadOptions();

    // The stored form of a work time: the hour in the upper 16 bits, the minute in the lower, an unset
    // part as 65535.
    static DWORD PackTime(int hour, int minute);
    // "WD": bit n for day n (0 Sunday).
    static DWORD PackWorkDays(const std::array<bool, 7>& days);

    CalendarOptionValues m_values;  // the page's fields
    int m_localeFirstDay = 0;       // 0 Monday ... 6 Sunday
    BOOL m_bColorsChanged = FALSE;
    BOOL m_bWeekSettingsChanged = FALSE;
    BOOL m_bViewsNeedRefresh = FALSE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowDayBoxes();
    void TakeDayBoxes();
    void OnFirstDayChosen();
    void OnColorButton(int id);
    BOOL TakeTime(CCustomComboBoxTimeCtrl& combo, int& hour, int& minute);

    CCustomComboBoxTimeCtrl m_startTime;
    CCustomComboBoxTimeCtrl m_endTime;
    CColorPickerButton m_busy;
    CColorPickerButton m_outOfOffice;
};
