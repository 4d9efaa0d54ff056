// CEventTimeFields: the date, time, duration, all-day and time-zone fields of the event page, on the
// page's own controls (start 1045/1046/1008, end 1048/1049/1009, duration 1294, All day event 1803,
// "Set timezones" 1536), and the rules that keep them consistent while the user types: a start that
// moves carries the end at the same duration, an end that moves changes the duration, All day event
// switches between whole days and a timed length, and start and end each lie in a zone of their own.
// It shows an event's times (ShowTimes) and reads them back validated, timed ones in UTC (ReadTimes).
// What belongs to the page (the modified mark, show-time-as, the folder's default length, sharing)
// it asks of its owner.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "platform/dates/TimeZones.h"
#include "ui/controls/CCustomComboBoxPeriodCtrl.h"
#include "ui/controls/CCustomComboBoxTimeCtrl.h"
#include "ui/controls/CCustomComboBoxTimeZonesCtrl.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/editors/LibraryExport.h"

struct ControlColorSet;
class CTimeZoneInfoStorage;
class CWnd;

// What the fields ask of the page that holds them.
class QRVN_UIEDITORS_EXPORT IEventTimeFieldsOwner {
public:
    virtual ~IEventTimeFieldsOwner() = default;
    virtual void OnTimesModified() = 0;
    // The duration the fields now show (the conflict probe follows it).
    virtual void OnDurationShown(const COleDateTimeSpan& duration) = 0;
    virtual int GetShowTimeAs() const = 0; // 0 when nothing is chosen
    virtual void SetShowTimeAs(int showTimeAs) = 0;
    // The length a timed event gets when All day event is switched off: the folder's default length,
    // else the option's.
    virtual int GetDefaultDurationMinutes() const = 0;
    // Whether the event is shared with listed users (sharing value 3).
    virtual bool IsSharedWithListedUsers() const = 0;
};

// The times as the fields read them back: timed start and end in UTC, all-day ones as plain dates with
// the end the day after the last day.
struct QRVN_UIEDITORS_EXPORT EventFieldTimes {
    BOOL allDay = FALSE;
    COleDateTime start;
    COleDateTime end;
    TIME_ZONE_INFORMATION startZone{};
    TIME_ZONE_INFORMATION endZone{};
    CString startZoneId, endZoneId, startZoneName, endZoneName;
};

class QRVN_UIEDITORS_EXPORT CEventTimeFields {
public:
    static constexpr int kStartDate = 1045, kStartTime = 1046, kStartZone = 1008;
    static constexpr int kEndDate = 1048, kEndTime = 1049, kEndZone = 1009;
    static constexpr int kDuration = 1294, kAllDay = 1803, kZonesLink = 1536;

    // The options the fields read: "WTS" (minutes after midnight) and "NSF".
    struct Options {
        int workDayStartMinutes = 8 * 60;
        int newEventAvailability = 1;
        static Options Current();
    };

    // Subclasses the page's controls and fills the zone and duration lists.
    void Attach(CWnd& page, IEventTimeFieldsOwner& owner, const CTimeZoneInfoStorage* zones,
                const Options& options = Options::Current());

    // Shows the times; start and end local (timed) or plain dates (all-day, end exclusive). Zone names
    // empty take the zone's standard name. editable: the time and zone fields may be changed at all
    // (not a whole series, not read-only, not locked).
    void ShowTimes(BOOL allDay, const COleDateTime& start, const COleDateTime& end, const COleDateTimeSpan& duration,
                   const TIME_ZONE_INFORMATION& startZone, const TIME_ZONE_INFORMATION& endZone,
                   const CString& startZoneName, const CString& endZoneName, const CString& startZoneId,
                   const CString& endZoneId, bool editable, bool seriesMode);
    void ShowZoneFields(bool focus);
    // The fields read back and validated; false after the field got the focus and the user was told.
    bool ReadTimes(EventFieldTimes& times);

    // The page's commands and notifications for the fields; TRUE when handled.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(const NMHDR* header);

    const COleDateTimeSpan& GetDuration() const { return m_duration; }
    bool ZonesLinked() const { return m_zonesLinked; }
    bool ZoneFieldsShown() const;
    // The date pickers, time, zone and duration combos take the colour set (null: the system's look).
    void SetColors(const ControlColorSet* colors);
    CCustomDateTimeCtrl& StartDate() { return m_startDate; }
    CCustomDateTimeCtrl& EndDate() { return m_endDate; }
    CCustomComboBoxTimeCtrl& StartTime() { return m_startTime; }
    CCustomComboBoxTimeCtrl& EndTime() { return m_endTime; }
    CCustomComboBoxTimeZonesCtrl& StartZone() { return m_startZoneBox; }
    CCustomComboBoxTimeZonesCtrl& EndZone() { return m_endZoneBox; }
    CCustomComboBoxPeriodCtrl& Duration() { return m_durationBox; }

private:
    bool IsAllDay() const;
    void EnableTimeFields(bool enable);
    // The start date with the start time, seconds 0; false when either cannot be read.
    bool ReadStart(COleDateTime& start) const;
    bool ReadEnd(COleDateTime& end) const;
    // end = start + duration in the end zone's clock, written into the end fields (a day earlier for an
    // all-day event); false when the conversion fails (logged).
    bool EndFollows(const COleDateTime& start);
    void WriteEnd(const COleDateTime& end);
    void ShowDuration();
    // The span from start to end through their zones in UTC; false when a conversion fails.
    bool SpanThroughZones(const COleDateTime& start, const COleDateTime& end, COleDateTimeSpan& span) const;
    void MoveAllDayAndDuration(int left);
    void Warn(int field, UINT textId);
    void Warn(int field, const CString& text);

    void OnStartDateCommitted();
    void OnStartTimeChanged(int kind, double span);
    void OnEndDateCommitted();
    void OnEndTimeChanged(int kind, double span);
    void OnDurationChanged();
    void OnAllDay();
    void OnStartZoneChanged();
    void OnEndZoneChanged();

    CWnd* m_page = nullptr;
    IEventTimeFieldsOwner* m_owner = nullptr;
    const CTimeZoneInfoStorage* m_zones = nullptr;
    Options m_options;
    COleDateTimeSpan m_duration;
    bool m_zonesLinked = true;
    int m_zoneFieldPosition = 0; // the All day event box's left edge in the template layout; 0 until arranged
    bool m_zoneFieldsShown = false;
    // The zone ids the loaded event had, kept while the zone's standard name stays.
    CString m_loadedStartId, m_loadedEndId, m_loadedStartName, m_loadedEndName;

    CCustomDateTimeCtrl m_startDate;
    CCustomDateTimeCtrl m_endDate;
    CCustomComboBoxTimeCtrl m_startTime;
    CCustomComboBoxTimeCtrl m_endTime;
    CCustomComboBoxTimeZonesCtrl m_startZoneBox;
    CCustomComboBoxTimeZonesCtrl m_endZoneBox;
    CCustomComboBoxPeriodCtrl m_durationBox;
};
