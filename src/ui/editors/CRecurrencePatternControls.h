// CRecurrencePatternControls: the pattern and range groups of a recurrence dialog, on the dialog's own
// controls (the ids of RecurrencePatternForm.h): fills the ordinal, day-kind and month lists and the
// day boxes from the locale and the first day of the week, shows only the selected kind's group,
// moves a RecurrencePatternForm in and out, keeps count and end date in step, checks the range at OK
// and answers the groups' notifications. It knows nothing of the item's times: the event and task
// recurrence dialogs set the range start's time of day themselves. The task dialog's template names
// its variant buttons apart from the event dialog's and adds "Regenerate new task" to each kind, which
// offers no end date: RecurrenceTemplateIds tells the two apart.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/editors/LibraryExport.h"
#include "ui/editors/RecurrencePatternForm.h"

#include <vector>

class CDialog;

// The controls in which the recurrence templates differ.
struct QRVN_UIEDITORS_EXPORT RecurrenceTemplateIds {
    int dailyEvery = 0, dailyWeekday = 0, weeklyEvery = 0, monthlyOnDay = 0, monthlyOnThe = 0;
    int yearlyOn = 0, yearlyOnThe = 0;
    int yearlyInterval = 0;     // 0: a yearly pattern recurs every year
    int monthlyTheInterval = 0; // 0: one interval field serves both monthly variants
    int regenerate[4] = {};     // "Regenerate new task" of each kind (tasks); 0: none
    std::vector<int> groups[4]; // the controls of each kind's group

    static const RecurrenceTemplateIds& Event();
    static const RecurrenceTemplateIds& Task();
    bool HasRegenerate() const { return regenerate[0] != 0; }
};

namespace recurrencetexts {
constexpr UINT kShortMonths = 58013;
constexpr UINT kNotValid = 59188;
constexpr UINT kDurationNotValid = 59251;
constexpr UINT kEndBeforeStart = 59314;
// The help context of the duration warning (the date and time shortcuts).
constexpr DWORD kDurationHelpContext = DWORD(-8);
} // namespace recurrencetexts

class QRVN_UIEDITORS_EXPORT CRecurrencePatternControls {
public:
    // Subclasses the date fields, fills the lists, limits the number fields and hides every group.
    // firstDayOfWeek 0 Monday ... 6 Sunday; weekStart the pattern's (1 Sunday ... 7 Saturday).
    void Attach(CDialog& dialog, int firstDayOfWeek, BYTE weekStart,
                const RecurrenceTemplateIds& ids = RecurrenceTemplateIds::Event());

    // Checks the kind's button, shows its group and loads the form into the controls.
    void ShowForm(const RecurrencePatternForm& form);
    RecurrencePatternForm ReadForm() const;
    PatternKind GetSelectedKind() const;

    // The range start := the date of the start field at 00:00 (present, not before 1601-01-01).
    bool ReadRangeStart(bool report);
    // The range end := the end field's date + 23:59 (present, before 4001-01-01), at most 4000-12-31.
    bool ReadRangeEnd(bool report);
    // The selected kind's pattern from the range start as it is now; reporting moves the focus to the
    // field to correct with "The recurrence pattern is not valid." and asks the short-month question.
    bool Collect(bool report, CollectedPattern& pattern);
    // Keeps the count and the end field describing one end (silent).
    void UpdateRange();
    // OK's range check; false after the focus moved and the user was told.
    bool FinishRange(const CollectedPattern& pattern, FinishedRange& range);

    void SetRangeStartField(const COleDateTime& date);
    void SetRangeEndField(const COleDateTime& date);
    void SetCountField(int count);
    void SetEndKind(RangeEndKind kind);
    RangeEndKind GetEndKind() const;
    // The number in a number field; -1 when it holds none.
    int ReadNumber(int id) const;
    // Moves the focus to the field and shows the text (warning, program name as caption).
    void Report(int field, UINT textId = recurrencetexts::kNotValid) const;

    // The groups' commands and notifications; TRUE when handled.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(const NMHDR* header);

    CCustomDateTimeCtrl& RangeStartField() { return m_rangeStartField; }
    CCustomDateTimeCtrl& EndDateField() { return m_endDateField; }
    BYTE GetWeekStart() const { return m_weekStart; }
    int GetFirstDayOfWeek() const { return m_firstDayOfWeek; }

    COleDateTime m_rangeStart; // date and time of the series start as shown to the user
    COleDateTime m_rangeEnd;

private:
    HWND Item(int id) const;
    bool IsChecked(int id) const;
    void Check(int id, bool checked) const;
    int GetSelection(int id) const;
    void Select(int id, int entry) const;
    void SetNumber(int id, int value);
    void ShowKindGroup(PatternKind kind) const;
    void FillLists() const;
    void OnKindClicked(PatternKind kind);
    // The presets keep the variant not in use in step with the range start.
    bool PresetFromRangeStart();
    void PresetMonthlyLists() const;
    void PresetMonthlyDay();
    void PresetYearlyOrdinal() const;
    void PresetYearlyDate();
    void OnEditChanged(int id);
    void OnSelectionChanged(int id);
    void OnDateChanged(int id);
    // The variant button of the kind checked, its siblings cleared.
    void CheckVariant(PatternKind kind, int button) const;
    int VariantButtonOfField(int field, PatternKind& kind) const;
    // Tasks: "End on" is offered unless the pattern regenerates (a selected one falls back to no end).
    void EnableEndOn(bool enable);
    BOOL OnTaskCommand(int id, WORD code);

    CDialog* m_dialog = nullptr;
    RecurrenceTemplateIds m_ids;
    int m_firstDayOfWeek = 0;
    BYTE m_weekStart = 2;
    bool m_settingText = false; // numbers written here are no user edits
    CCustomDateTimeCtrl m_rangeStartField;
    CCustomDateTimeCtrl m_endDateField;
};
