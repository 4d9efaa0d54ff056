// CDetailsEventDlgBar: the details dialog of an event or of one occurrence of a series (template 277
// for a pane at the bottom, 30808 for one at the right): title, location, categories, folder,
// priority and show-time-as, start and end in the event's own zones (with the zone rows when they
// differ from the computer's), duration, an all-day box (wide only), recurrence, reminders, notes and
// the caption line. For an occurrence the values its stored exception overrides come from the
// exception; an occurrence without one shows the series' values at its own times, and showing one
// never makes an exception.
#pragma once

#include "ui/controls/CColorCheckBox.h"
#include "ui/controls/CColorPicture.h"
#include "ui/controls/CEditCategoriesRO.h"
#include "ui/controls/CEditFolderRO.h"
#include "ui/controls/CEditPriorityRO.h"
#include "ui/controls/CEditShowTimeAsRO.h"
#include "ui/details/CDetailsBaseDlgBar.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

#include "platform/dates/TimeZones.h"

class CTimeZoneInfoStorage;

class QRVN_UIDETAILS_EXPORT CDetailsEventDlgBar : public CDetailsBaseDlgBar {
    DECLARE_DYNAMIC(CDetailsEventDlgBar)
public:
    static constexpr UINT kWideTemplate = 277;
    static constexpr UINT kNarrowTemplate = 30808;
    static constexpr UINT kLocationId = 1320, kCategoriesId = 1246, kFolderId = 1119, kPriorityId = 1385,
                          kShowTimeAsId = 1386, kStartDateId = 1383, kStartTimeId = 1327, kEndDateId = 1384,
                          kEndTimeId = 1328, kStartZoneId = 1854, kEndZoneId = 1855, kDurationId = 1324,
                          kRecurrenceId = 1203, kRemindersId = 1376, kAllDayId = 1803;

    void InitDetails() override;
    void ApplyColors() override;
    void ShowItem(const CBaseObj* item, const COleDateTime& occurrenceDate, BOOL isOccurrence) override;
    // Narrow template: hides or shows the two zone rows, moving the rows below by their pitch.
    void ShowZoneRows(BOOL show);
    BOOL AreZoneRowsHidden() const { return m_zoneRowsHidden; }

    // A zone field's text: the display name of the list's zone with the same standard name, else the
    // stored text, else the offset "(UTC+05:30) " from the bias.
    static CString ZoneText(const TIME_ZONE_INFORMATION& zone, const CString& storedText,
                            const CTimeZoneInfoStorage* zones);

protected:
    void OnDetailsSize(int width, int height) override;

private:
    // Wide template: the duration and the all-day box at the zone column's left, or back in place.
    void PlaceDurationColumn(BOOL zonesShown);

    int m_zoneRowsHidden = 0;
    int m_allDayLeft = 0;
    CRichEdit20Ctrl m_title;
    CEditCategoriesRO m_categories;
    CEditFolderRO m_folder;
    CEditRO m_location, m_startDate, m_startTime, m_endDate, m_endTime, m_startZone, m_endZone, m_duration,
        m_recurrence, m_reminders;
    CEditPriorityRO m_priority;
    CEditShowTimeAsRO m_showTimeAs;
    CColorCheckBox m_allDay;
    CColorPicture m_separatorTop, m_separatorBottom;
};
