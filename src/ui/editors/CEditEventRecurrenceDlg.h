// CEditEventRecurrenceDlg: the "Event Recurrence" dialog (158) in which the user makes the edited event
// recurring, changes or removes its pattern, or opens its changed and deleted occurrences. As the
// pattern starts where the event starts, it edits the event's time of day, duration, all-day state and
// zones too. The pattern and range groups are CRecurrencePatternControls; this class adds the event's
// times. OK writes into the event (nothing reaches the database) and leaves a result code for the
// caller: 0 only the age mark changed, 1 the pattern changed keeping the stored exceptions, 2 the
// exceptions were edited, 3 a new pattern or none (the stored exceptions dropped). OK without a change
// ends with IDCANCEL.
#pragma once

#include "controls/CStatic.h"
#include "draw/CGdiObject.h"
#include "framework/CDialog.h"
#include "ui/controls/CCustomComboBoxPeriodCtrl.h"
#include "ui/controls/CCustomComboBoxTimeCtrl.h"
#include "ui/controls/CTextLine.h"
#include "ui/controls/CCustomComboBoxTimeZonesCtrl.h"
#include "ui/editors/CRecurrencePatternControls.h"
#include "ui/editors/LibraryExport.h"

#include <memory>

class CEventObj;
class CTimeZoneInfoItem;
class CTimeZoneInfoStorage;

// What the dialog reads of the options: the first day of the week, the kind of a new pattern ("DRP"),
// the default duration ("DD", minutes) and the working day's start ("WTS", minutes after midnight).
struct QRVN_UIEDITORS_EXPORT RecurrenceDialogOptions {
    int firstDayOfWeek = 0;
    int newPatternKind = 1;
    int defaultDurationMinutes = 30;
    int workDayStartMinutes = 8 * 60;

    // The options in force (the snapshot, the global options and the profile).
    static RecurrenceDialogOptions Current();
};

class QRVN_UIEDITORS_EXPORT CEditEventRecurrenceDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 158;
    static constexpr int kStartTime = 1046, kEndTime = 1049, kDuration = 1294, kDurationLabel = 1291;
    static constexpr int kStartZone = 1008, kEndZone = 1009, kZonesLink = 1536, kAllDay = 1803, kAnchor = 1537;
    static constexpr int kRemove = 1059, kExceptions = 1060;

    CEditEventRecurrenceDlg(CEventObj& event, BOOL readOnly, CWnd* parent,
                            const RecurrenceDialogOptions& options = RecurrenceDialogOptions::Current());
    ~CEditEventRecurrenceDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    int GetResultCode() const { return m_resultCode; }

    CRecurrencePatternControls& Pattern() { return m_pattern; }
    CCustomComboBoxTimeCtrl& StartTimeBox() { return m_startTime; }
    CCustomComboBoxTimeCtrl& EndTimeBox() { return m_endTime; }
    CCustomComboBoxPeriodCtrl& DurationBox() { return m_durationBox; }
    CCustomComboBoxTimeZonesCtrl& StartZoneBox() { return m_startZoneBox; }
    CCustomComboBoxTimeZonesCtrl& EndZoneBox() { return m_endZoneBox; }
    COleDateTimeSpan GetDuration() const { return m_duration; }
    bool ZonesShown() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The exceptions dialog; IDOK when it marked changes.
    virtual INT_PTR RunExceptionsDialog();

private:
    void SubclassControls();
    // The fields and lists in the theme's colours while it colours the dialogs.
    void ApplyThemeColors();
    void LoadTimes();
    void LayOutZones(bool compact);
    void SetBoldCaptions();
    void LoadPattern();
    void ApplyReadOnly();

    // Reading with messages, as OK and the cross-checks need them.
    bool ReadDuration(bool report);
    bool ReadAppointmentTime();
    bool HasTime(CCustomComboBoxTimeCtrl& box, COleDateTime& time) const;
    void CrossCheck(int field);
    void Report(int field, UINT textId) const;

    // The time group's reactions.
    void OnStartTimeChanged();
    void OnEndTimeChanged(double spanDays);
    void OnDurationChanged();
    void OnAllDaySwitched();
    void OnStartZoneChosen();
    void OnEndZoneChosen();
    void ShowZones();
    void EnableTimeFields(bool enable);
    // The end (start + duration) in the end zone's time, shown in the end box.
    void ShowEnd(const COleDateTime& start);
    const CTimeZoneInfoItem* CurrentZoneItem() const;
    void OnRemoveRecurrence();
    void OnExceptions();
    // OK's last steps on the collected pattern and range.
    bool ApplyPattern(const CollectedPattern& pattern, const FinishedRange& range);

    CEventObj& m_event;
    BOOL m_readOnly;
    RecurrenceDialogOptions m_options;
    std::shared_ptr<const CTimeZoneInfoStorage> m_zones;
    bool m_countsAge = false;
    bool m_allDay = false;
    COleDateTime m_start; // UTC for a timed event, the event's own start when all day
    COleDateTimeSpan m_duration;
    const CTimeZoneInfoItem* m_startZone = nullptr;
    const CTimeZoneInfoItem* m_endZone = nullptr;
    int m_resultCode = 0;
    bool m_zonesLinked = true;
    int m_anchorLeft = 0; // the All-day box's left edge in the template layout
    bool m_checking = false;

    CRecurrencePatternControls m_pattern;
    CCustomComboBoxTimeCtrl m_startTime;
    CCustomComboBoxTimeCtrl m_endTime;
    CCustomComboBoxPeriodCtrl m_durationBox;
    CCustomComboBoxTimeZonesCtrl m_startZoneBox;
    CCustomComboBoxTimeZonesCtrl m_endZoneBox;
    CTextLine m_captions[3];
    CFont m_boldFont;
};
