/*
 * Drives the recurrence pattern and range controls of a dialog, for two templates whose control
 * ids differ and are reached through m_ids. Attach must come first, since the other methods go
 * through m_dialog; ShowForm then writes a form into the controls and ReadForm reads one back.
 * OnCommand and OnNotify turn clicks, typing and date picks into a matching choice of radio
 * buttons, and UpdateRange silently recomputes count and end date. Collect and FinishRange do the
 * checked reading, with messages to the user. The last good start and end stay in m_rangeStart and
 * m_rangeEnd, which the calculations use instead of the date fields.
 */
#include "ui/editors/CRecurrencePatternControls.h"

#include "controls/ControlStyles.h"
#include "controls/DateTimeControl.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/text/CStringTable.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/CDialog.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/base/LocaleData.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>

using namespace recurrenceids;

namespace {

// The order is the order of the list entries: FillLists adds them one by one, and the form stores
// the selected entry's index, so moving a text here changes what a selection means.
constexpr UINT kOrdinalTexts[7] = {59199, 59200, 59201, 59202, 59214, 59215, 59203};
// These three come before the seven weekdays in the day-kind lists, so entries 0 to 2 are these
// and entries 3 to 9 are weekdays.
constexpr UINT kDayKindTexts[3] = {59216, 59217, 59218};
// Indexed by PatternKind, and cast back to it in GetSelectedKind and OnCommand, so the order must
// follow the enum: daily, weekly, monthly, yearly.
constexpr int kKindButtons[4] = {kDaily, kWeekly, kMonthly, kYearly};

// The lowest range start the reading methods accept; an earlier date counts as unreadable.
COleDateTime EarliestDate()
{
    return COleDateTime(1601, 1, 1, 0, 0, 0);
}

// The weekday (1 Sunday .. 7 Saturday) of day box i, the first box being the first day of the week.
int WeekdayOfBox(int box, int firstDayOfWeek)
{
    // firstDayOfWeek counts from 0 for Monday. With 0, box 0 gives (0 + 0 + 1) % 7 + 1 = 2,
    // Monday, and box 6 gives 7 % 7 + 1 = 1, Sunday. With 6, box 0 gives 7 % 7 + 1 = 1, so the
    // week starts on Sunday.
    return (box + firstDayOfWeek + 1) % 7 + 1;
}

} // namespace

// Ids of the event template, built once on first use. It sets no regenerate buttons, no weekly
// variant button and no second monthly interval; the code below takes an id of 0 to mean that the
// template has no such control.
const RecurrenceTemplateIds& RecurrenceTemplateIds::Event()
{
    static const RecurrenceTemplateIds ids = [] {
        RecurrenceTemplateIds made;
        made.dailyEvery = 1097, made.dailyWeekday = 1098, made.monthlyOnDay = 1088, made.monthlyOnThe = 1089;
        made.yearlyOn = 1090, made.yearlyOnThe = 1091, made.yearlyInterval = 1427;
        // The groups are indexed by PatternKind. A control that belongs to one kind must be listed
        // in its group, or it is neither hidden nor shown when the kind changes.
        made.groups[0] = {1097, 1098, 1061, 1062};
        made.groups[1] = {1063, 1064, 1065, 1270, 1271, 1272, 1273, 1274, 1275, 1276};
        made.groups[2] = {1067, 1068, 1069, 1070, 1074, 1075, 1088, 1089};
        made.groups[3] = {1071, 1073, 1076, 1077, 1082, 1083, 1090, 1091, 1301, 1425, 1426, 1427};
        return made;
    }();
    return ids;
}

// Ids of the task template, with a regenerate button for each kind. The same number can mean
// something else in the two templates: 1088 is the daily "every" button here but the monthly "on
// day" button in the event template. Compare such ids through m_ids, not as literals.
const RecurrenceTemplateIds& RecurrenceTemplateIds::Task()
{
    static const RecurrenceTemplateIds ids = [] {
        RecurrenceTemplateIds made;
        made.dailyEvery = 1088, made.dailyWeekday = 1089, made.weeklyEvery = 1099;
        made.monthlyOnDay = 1101, made.monthlyOnThe = 1102, made.yearlyOn = 1104, made.yearlyOnThe = 1105;
        made.monthlyTheInterval = 1078;
        // Each regenerate button's id follows directly on its kind's other variants, for example
        // 1101, 1102, 1103 for monthly. CheckVariant relies on this, as it clears a whole range of
        // ids.
        made.regenerate[0] = 1090, made.regenerate[1] = 1100, made.regenerate[2] = 1103, made.regenerate[3] = 1106;
        made.groups[0] = {1088, 1089, 1090, 1061, 1062, 1303, 1304};
        made.groups[1] = {1099, 1100, 1064, 1065, 1270, 1271, 1272, 1273, 1274, 1275, 1276, 1305, 1306};
        made.groups[2] = {1101, 1102, 1103, 1067, 1068, 1069, 1070, 1074, 1075, 1078, 1079, 1080, 1307, 1308};
        made.groups[3] = {1104, 1105, 1106, 1071, 1073, 1076, 1077, 1082, 1083, 1309, 1310};
        return made;
    }();
    return ids;
}

// Null when the dialog has no control with this id.
HWND CRecurrencePatternControls::Item(int id) const
{
    return ::GetDlgItem(m_dialog->m_hWnd, id);
}

bool CRecurrencePatternControls::IsChecked(int id) const
{
    return ::IsDlgButtonChecked(m_dialog->m_hWnd, id) == BST_CHECKED;
}

void CRecurrencePatternControls::Check(int id, bool checked) const
{
    ::CheckDlgButton(m_dialog->m_hWnd, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// The index of the selected entry, or -1 (CB_ERR) when nothing is selected.
int CRecurrencePatternControls::GetSelection(int id) const
{
    return int(::SendMessageW(Item(id), CB_GETCURSEL, 0, 0));
}

// An entry of -1 clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so selecting from code
// does not run OnSelectionChanged.
void CRecurrencePatternControls::Select(int id, int entry) const
{
    ::SendMessageW(Item(id), CB_SETCURSEL, WPARAM(entry), 0);
}

void CRecurrencePatternControls::SetNumber(int id, int value)
{
    // An edit control sends EN_CHANGE while its text is being set. The flag makes OnEditChanged
    // ignore that, otherwise filling in a number would switch the radio button to the field's
    // variant, or the range end to "after" for the count.
    m_settingText = true;
    CString text;
    text.Format(u"%d", value);
    ::SetDlgItemTextW(m_dialog->m_hWnd, id, text);
    m_settingText = false;
}

// Returns the number in the field, or -1 when the field is missing, empty, longer than 9
// characters or holds anything but the digits 0 to 9, so a sign or a space also gives -1. Callers
// pass the -1 on or test for a positive value.
int CRecurrencePatternControls::ReadNumber(int id) const
{
    CWnd* field = m_dialog->GetDlgItem(id);
    if (!field)
        return -1;
    // Nine digits make at most 999999999, which fits an int, so the sum below cannot overflow.
    const CString text = field->GetWindowText();
    if (text.IsEmpty() || text.GetLength() > 9)
        return -1;
    int value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return -1;
        // For "12" the value goes from 0 to 1 and then to 1 * 10 + 2 = 12.
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Puts the focus on the field before the message appears, so the user is back at the faulty entry
// when the box closes. Field 0 means that no control is to blame and only the message is shown.
void CRecurrencePatternControls::Report(int field, UINT textId) const
{
    if (field != 0)
        if (HWND control = Item(field))
            ::SendMessageW(m_dialog->m_hWnd, WM_NEXTDLGCTL, WPARAM(control), TRUE);
    WarningMessageBoxRes(textId, m_dialog->m_hWnd);
}

void CRecurrencePatternControls::Attach(CDialog& dialog, int firstDayOfWeek, BYTE weekStart,
                                        const RecurrenceTemplateIds& ids)
{
    // These members come first: Item needs m_dialog, the limits and groups need m_ids, and
    // FillLists orders the weekdays by m_firstDayOfWeek.
    m_dialog = &dialog;
    m_ids = ids;
    m_firstDayOfWeek = firstDayOfWeek;
    m_weekStart = weekStart;
    m_rangeStartField.SubclassDlgItem(kRangeStart, &dialog);
    m_endDateField.SubclassDlgItem(kEndDate, &dialog);
    // At most three digits, so 999, can be typed here, and two digits, so 99, in the fields of the
    // next loop. The limit holds for typing only, not for text set from code.
    for (int id : {kDailyInterval, kCount})
        ::SendMessageW(Item(id), EM_LIMITTEXT, 3, 0);
    // Two of these ids exist in just one template each, hence the test for 0.
    for (int id : {kWeeklyInterval, kMonthlyDay, kMonthlyInterval, m_ids.monthlyTheInterval, m_ids.yearlyInterval,
                   kYearlyDay})
        if (id != 0)
            ::SendMessageW(Item(id), EM_LIMITTEXT, 2, 0);
    // All kinds start hidden after this; a group becomes visible through ShowKindGroup, once
    // ShowForm runs or a kind is clicked.
    FillLists();
    for (const std::vector<int>& group : m_ids.groups)
        for (int id : group)
            ::ShowWindow(Item(id), SW_HIDE);
}

// Checks one variant button of a kind and clears the kind's others. The range runs from the first
// variant to the regenerate button where the template has one, else to the second variant:
// checking 1102 in the task template clears 1101 and 1103. If either end of the range or the
// button is 0, as for weekly in the event template, nothing happens.
void CRecurrencePatternControls::CheckVariant(PatternKind kind, int button) const
{
    const int regenerate = m_ids.regenerate[int(kind)];
    int first = 0, last = 0;
    switch (kind) {
    case PatternKind::Daily: first = m_ids.dailyEvery, last = regenerate ? regenerate : m_ids.dailyWeekday; break;
    case PatternKind::Weekly: first = m_ids.weeklyEvery, last = regenerate; break;
    case PatternKind::Monthly: first = m_ids.monthlyOnDay, last = regenerate ? regenerate : m_ids.monthlyOnThe; break;
    case PatternKind::Yearly: first = m_ids.yearlyOn, last = regenerate ? regenerate : m_ids.yearlyOnThe; break;
    }
    if (first != 0 && last != 0 && button != 0)
        ::CheckRadioButton(m_dialog->m_hWnd, first, last, button);
}

// Allows or forbids ending on a date, which a regenerating pattern cannot have. It acts only in a
// template with regenerate variants. Enabling does not bring back an earlier choice of "end on".
void CRecurrencePatternControls::EnableEndOn(bool enable)
{
    if (!m_ids.HasRegenerate())
        return;
    // The choice has to leave the button before it is disabled, or the range would stay on an
    // option the user can no longer reach. It falls back to no end, with 10 shown as the count.
    if (!enable && IsChecked(kEndOn)) {
        SetEndKind(RangeEndKind::None);
        SetCountField(10);
    }
    ::EnableWindow(Item(kEndOn), enable);
    ::EnableWindow(Item(kEndDate), enable);
}

// Fills the weekday boxes and the lists. Lists are emptied first, so a second call does not double
// the entries. Without locale data the names are blank but still added, which keeps the entry
// indexes right.
void CRecurrencePatternControls::FillLists() const
{
    const auto locale = platform::GetUserLocaleData();
    // Weekdays count from 1 for Sunday and the names from 0, hence the minus 1.
    auto dayName = [&](int weekday) { return locale ? CString(locale->dayNames[weekday - 1].c_str()) : CString(); };
    for (int box = 0; box < 7; ++box)
        ::SetWindowTextW(Item(kFirstDayBox + box), dayName(WeekdayOfBox(box, m_firstDayOfWeek)));
    auto add = [&](int id, const CString& text) {
        ::SendMessageW(Item(id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    };
    for (int id : {kMonthlyOrdinal, kYearlyOrdinal}) {
        ::SendMessageW(Item(id), CB_RESETCONTENT, 0, 0);
        for (UINT text : kOrdinalTexts)
            add(id, LoadResourceString(text));
    }
    for (int id : {kMonthlyDayKind, kYearlyDayKind}) {
        ::SendMessageW(Item(id), CB_RESETCONTENT, 0, 0);
        for (UINT text : kDayKindTexts)
            add(id, LoadResourceString(text));
        // The weekdays follow the user's first day of the week, as the day boxes do: with Monday
        // first, entry 3 is Monday and entry 9 is Sunday. Code that turns a weekday into an entry
        // needs the same m_firstDayOfWeek.
        for (int box = 0; box < 7; ++box)
            add(id, dayName(WeekdayOfBox(box, m_firstDayOfWeek)));
    }
    for (int id : {kYearlyMonth, kYearlyOrdinalMonth}) {
        ::SendMessageW(Item(id), CB_RESETCONTENT, 0, 0);
        for (int month = 0; month < 12; ++month)
            add(id, locale ? CString(locale->monthNames[month].c_str()) : CString());
    }
}

void CRecurrencePatternControls::ShowKindGroup(PatternKind kind) const
{
    // The other kinds' groups go first: the groups share places, and a control of two never blinks.
    for (int other = 0; other < 4; ++other)
        if (other != int(kind))
            for (int id : m_ids.groups[other])
                ::ShowWindow(Item(id), SW_HIDE);
    for (int id : m_ids.groups[int(kind)])
        ::ShowWindow(Item(id), SW_SHOW);
}

// Writes the form into the controls of all four kinds, not just the visible one, so switching
// kinds later finds every group filled. It leaves the range fields alone.
void CRecurrencePatternControls::ShowForm(const RecurrencePatternForm& form)
{
    ::CheckRadioButton(m_dialog->m_hWnd, kDaily, kYearly, kKindButtons[int(form.kind)]);
    ShowKindGroup(form.kind);
    // Only the chosen kind can carry a regenerate interval from the form; the fields of the others
    // are set to 1.
    for (int other = 0; other < 4; ++other)
        if (m_ids.regenerate[other] != 0)
            SetNumber(kRegenerateIntervals[other],
                      form.regenerate && int(form.kind) == other ? form.regenerateInterval : 1);
    const int regenerate = form.regenerate ? m_ids.regenerate[int(form.kind)] : 0;
    SetNumber(kDailyInterval, form.dailyInterval);
    CheckVariant(PatternKind::Daily, form.dailyEveryWeekday ? m_ids.dailyWeekday : m_ids.dailyEvery);
    SetNumber(kWeeklyInterval, form.weeklyInterval);
    CheckVariant(PatternKind::Weekly, m_ids.weeklyEvery);
    for (int box = 0; box < 7; ++box)
        Check(kFirstDayBox + box, (form.weekdays & recur::WeekdayBit(WeekdayOfBox(box, m_firstDayOfWeek))) != 0);
    SetNumber(kMonthlyInterval, form.monthlyInterval);
    // Where "The" has an interval field of its own, both fields show the same number, so changing
    // the variant does not change the interval.
    if (m_ids.monthlyTheInterval != 0)
        SetNumber(m_ids.monthlyTheInterval, form.monthlyInterval);
    SetNumber(kMonthlyDay, form.monthlyDay);
    CheckVariant(PatternKind::Monthly, form.monthlyOnThe ? m_ids.monthlyOnThe : m_ids.monthlyOnDay);
    Select(kMonthlyOrdinal, form.monthlyOrdinal);
    Select(kMonthlyDayKind, form.monthlyDayKind);
    if (m_ids.yearlyInterval != 0)
        SetNumber(m_ids.yearlyInterval, form.yearlyInterval);
    CheckVariant(PatternKind::Yearly, form.yearlyOnThe ? m_ids.yearlyOnThe : m_ids.yearlyOn);
    // Must come after the ordinary variants are checked above, because checking one of those
    // clears the kind's regenerate button.
    if (regenerate != 0)
        CheckVariant(form.kind, regenerate);
    Select(kYearlyMonth, form.yearlyMonth);
    SetNumber(kYearlyDay, form.yearlyDay);
    Select(kYearlyOrdinal, form.yearlyOrdinal);
    Select(kYearlyDayKind, form.yearlyDayKind);
    Select(kYearlyOrdinalMonth, form.yearlyOrdinalMonth);
    Check(kCountsAge, form.countsAge);
}

// Falls back to weekly when no kind button is checked.
PatternKind CRecurrencePatternControls::GetSelectedKind() const
{
    for (int kind = 0; kind < 4; ++kind)
        if (IsChecked(kKindButtons[kind]))
            return PatternKind(kind);
    return PatternKind::Weekly;
}

// Takes the controls as they stand and checks nothing: a bad number arrives as -1, as does a list
// without a selection. Collect hands the form to CollectPattern, which accepts or refuses it.
RecurrencePatternForm CRecurrencePatternControls::ReadForm() const
{
    RecurrencePatternForm form;
    form.kind = GetSelectedKind();
    form.dailyEveryWeekday = IsChecked(m_ids.dailyWeekday);
    form.dailyInterval = ReadNumber(kDailyInterval);
    form.weeklyInterval = ReadNumber(kWeeklyInterval);
    for (int box = 0; box < 7; ++box)
        if (IsChecked(kFirstDayBox + box))
            form.weekdays |= recur::WeekdayBit(WeekdayOfBox(box, m_firstDayOfWeek));
    form.monthlyOnThe = IsChecked(m_ids.monthlyOnThe);
    // Reads the interval beside the checked variant, as the two monthly fields can differ until
    // the focus leaves the one being edited.
    form.monthlyInterval =
        ReadNumber(m_ids.monthlyTheInterval != 0 && form.monthlyOnThe ? m_ids.monthlyTheInterval : kMonthlyInterval);
    form.monthlyDay = ReadNumber(kMonthlyDay);
    form.monthlyOrdinal = GetSelection(kMonthlyOrdinal);
    form.monthlyDayKind = GetSelection(kMonthlyDayKind);
    form.yearlyOnThe = IsChecked(m_ids.yearlyOnThe);
    // A template without this field always means every year.
    form.yearlyInterval = m_ids.yearlyInterval != 0 ? ReadNumber(m_ids.yearlyInterval) : 1;
    form.yearlyMonth = GetSelection(kYearlyMonth);
    form.yearlyDay = ReadNumber(kYearlyDay);
    form.yearlyOrdinal = GetSelection(kYearlyOrdinal);
    form.yearlyDayKind = GetSelection(kYearlyDayKind);
    form.yearlyOrdinalMonth = GetSelection(kYearlyOrdinalMonth);
    form.countsAge = IsChecked(kCountsAge);
    // Only the chosen kind's regenerate button counts; one still checked in a hidden group is
    // ignored.
    if (const int regenerate = m_ids.regenerate[int(form.kind)]; regenerate != 0 && IsChecked(regenerate)) {
        form.regenerate = true;
        form.regenerateInterval = ReadNumber(kRegenerateIntervals[int(form.kind)]);
    }
    return form;
}

// Stores the date part of the start field in m_rangeStart. When the date is unreadable or too
// early, m_rangeStart keeps its last good value; the user is told only if report is set.
bool CRecurrencePatternControls::ReadRangeStart(bool report)
{
    COleDateTime date;
    if (!m_rangeStartField.GetTime(date) || date.GetStatus() != COleDateTime::valid || date < EarliestDate()) {
        if (report)
            Report(kRangeStart);
        return false;
    }
    m_rangeStart = GetDatePart(date);
    return true;
}

// The counterpart for the end date, which must lie before the year 4001. On failure m_rangeEnd
// keeps its old value.
bool CRecurrencePatternControls::ReadRangeEnd(bool report)
{
    COleDateTime date;
    if (!m_endDateField.GetTime(date) || date.GetStatus() != COleDateTime::valid ||
        !(date < COleDateTime(4001, 1, 1, 0, 0, 0))) {
        if (report)
            Report(kEndDate);
        return false;
    }
    // The end is kept as 23:59 of the chosen day, so occurrences during that day still fall
    // inside: 10 May becomes 10 May 23:59. The cap bites only on the last day, where 31 December
    // 4000 stays at 0:00.
    m_rangeEnd = std::min(GetDatePart(date) + COleDateTimeSpan(0, 23, 59, 0), COleDateTime(4000, 12, 31, 0, 0, 0));
    return true;
}

// Turns the controls into a pattern, based on m_rangeStart and not on the start field, so the
// start must have been read before. Without report it neither asks nor shows anything. The pattern
// is meant for use only when the result is true.
bool CRecurrencePatternControls::Collect(bool report, CollectedPattern& pattern)
{
    int failedField = 0;
    std::function<bool(int)> ask;
    // The question gets a day number, which goes into the text, and OK means going on. In silent
    // mode ask stays an empty function.
    if (report)
        ask = [this](int day) {
            CString text;
            text.Format(LoadResourceString(recurrencetexts::kShortMonths).GetString(), day);
            return ShowMessageBox(m_dialog->m_hWnd, text, nullptr, MB_ICONWARNING | MB_OKCANCEL) == IDOK;
        };
    const RecurrencePatternForm form = ReadForm();
    if (CollectPattern(form, m_rangeStart, m_firstDayOfWeek, ask, pattern, failedField))
        return true;
    // The task template's "The" variant has its own interval field.
    if (failedField == kMonthlyInterval && form.monthlyOnThe && m_ids.monthlyTheInterval != 0)
        failedField = m_ids.monthlyTheInterval;
    // A failed field of 0 names no control, and then the user gets no message here.
    if (report && failedField != 0)
        Report(failedField);
    return false;
}

// Anything but the two explicit choices counts as no end, also when no button is checked.
RangeEndKind CRecurrencePatternControls::GetEndKind() const
{
    if (IsChecked(kEndAfter))
        return RangeEndKind::AfterCount;
    if (IsChecked(kEndOn))
        return RangeEndKind::OnDate;
    return RangeEndKind::None;
}

void CRecurrencePatternControls::SetEndKind(RangeEndKind kind)
{
    const int button = kind == RangeEndKind::AfterCount ? kEndAfter : kind == RangeEndKind::OnDate ? kEndOn : kNoEnd;
    ::CheckRadioButton(m_dialog->m_hWnd, kNoEnd, kEndOn, button);
}

void CRecurrencePatternControls::SetRangeStartField(const COleDateTime& date)
{
    m_rangeStartField.SetDateTime(GetDatePart(date));
}

void CRecurrencePatternControls::SetRangeEndField(const COleDateTime& date)
{
    m_endDateField.SetDateTime(GetDatePart(date));
}

void CRecurrencePatternControls::SetCountField(int count)
{
    SetNumber(kCount, count);
}

// Brings count and end date into line with the pattern after a change. It runs while the user
// moves between fields, so unreadable input ends it quietly and leaves the fields as they are. It
// begins by refreshing m_rangeStart, which Collect depends on.
void CRecurrencePatternControls::UpdateRange()
{
    COleDateTime date;
    if (!m_rangeStartField.GetTime(date) || date.GetStatus() != COleDateTime::valid || date < EarliestDate())
        return;
    m_rangeStart = GetDatePart(date);
    CollectedPattern pattern;
    if (!Collect(false, pattern))
        return;
    const RangeEndKind endKind = GetEndKind();
    COleDateTime endDate;
    // The end date matters only when the range ends on it; otherwise the field may hold anything
    // and endDate stays at its default.
    if (endKind == RangeEndKind::OnDate && (!m_endDateField.GetTime(endDate) || endDate.GetStatus() != COleDateTime::valid))
        return;
    RangeInStep range;
    const bool regenerates = IsRegeneratingPattern(pattern.flags);
    // Fields are written back only if their value changed, so what the user just typed is not
    // replaced without need.
    if (KeepRangeInStep(pattern, m_weekStart, endKind, ReadNumber(kCount), endDate, range)) {
        m_rangeEnd = range.end;
        if (range.countChanged)
            SetCountField(range.count);
        if (range.endChanged)
            SetRangeEndField(range.end);
    } else if (!regenerates) {
        return;
    }
    // Reached when the range is in step or the pattern regenerates. A regenerating pattern thus
    // locks the end date even if no range came out, while an ordinary one unlocks it again.
    EnableEndOn(!regenerates);
}

// The final check of the range, which unlike UpdateRange names the field at fault and returns
// false. The caller supplies the pattern, normally from Collect.
bool CRecurrencePatternControls::FinishRange(const CollectedPattern& pattern, FinishedRange& range)
{
    const RangeEndKind endKind = GetEndKind();
    COleDateTime endDate;
    if (endKind == RangeEndKind::OnDate) {
        if (!ReadRangeEnd(true))
            return false;
        endDate = m_rangeEnd;
    }
    // The leading :: is needed: inside the class the plain name finds this method, not the free
    // function.
    switch (::FinishRange(pattern, m_weekStart, endKind, ReadNumber(kCount), endDate, range)) {
    case RangeFault::None:
        break;
    case RangeFault::CountMissing:
        Report(kCount);
        return false;
    case RangeFault::EndBeforeStart:
        // The field is set back to the start the calculation used, so the message fits what the
        // user sees.
        SetRangeStartField(m_rangeStart);
        Report(kEndDate, recurrencetexts::kEndBeforeStart);
        return false;
    case RangeFault::NoOccurrence:
        SetRangeStartField(m_rangeStart);
        Report(kEndDate);
        return false;
    }
    // The range may end earlier than was asked for; both fields then show the end and the count
    // actually taken.
    if (range.pulledBack) {
        SetRangeEndField(range.end);
        SetCountField(range.count);
    }
    return true;
}

// The gate before the presets below: they take their values from m_rangeStart, so an unreadable
// start is reported and the presets are skipped.
bool CRecurrencePatternControls::PresetFromRangeStart()
{
    return ReadRangeStart(true);
}

// The presets fill the variant that was not chosen. Picking "on day" resets these lists to the
// start date's weekday, and picking "the" resets the day number, so the idle variant describes the
// start date.
void CRecurrencePatternControls::PresetMonthlyLists() const
{
    Select(kMonthlyOrdinal, OrdinalEntryOfDay(m_rangeStart.GetDay(), false));
    Select(kMonthlyDayKind, DayKindEntryOfWeekday(m_rangeStart.GetDayOfWeek(), m_firstDayOfWeek));
}

void CRecurrencePatternControls::PresetMonthlyDay()
{
    SetNumber(kMonthlyDay, m_rangeStart.GetDay());
}

void CRecurrencePatternControls::PresetYearlyOrdinal() const
{
    Select(kYearlyOrdinal, OrdinalEntryOfDay(m_rangeStart.GetDay(), false));
    Select(kYearlyDayKind, DayKindEntryOfWeekday(m_rangeStart.GetDayOfWeek(), m_firstDayOfWeek));
    // Months count from 1 and list entries from 0, so March, 3, selects entry 2.
    Select(kYearlyOrdinalMonth, m_rangeStart.GetMonth() - 1);
}

void CRecurrencePatternControls::PresetYearlyDate()
{
    SetNumber(kYearlyDay, m_rangeStart.GetDay());
    Select(kYearlyMonth, m_rangeStart.GetMonth() - 1);
}

// Gives the clicked kind fresh values derived from the start date. If the start cannot be read,
// the user is told and the last good m_rangeStart serves instead, but the range is not recomputed.
void CRecurrencePatternControls::OnKindClicked(PatternKind kind)
{
    ShowKindGroup(kind);
    const bool valid = ReadRangeStart(true);
    const RecurrencePatternForm loaded = NewPatternForm(kind, m_rangeStart, m_firstDayOfWeek);
    // Read before anything is overwritten, so that ShowForm, which writes all groups, puts the
    // other kinds' values back.
    RecurrencePatternForm form = ReadForm();
    // Only the chosen kind's controls start anew; the other groups keep what the user left there.
    switch (kind) {
    case PatternKind::Daily:
        form.dailyEveryWeekday = loaded.dailyEveryWeekday;
        form.dailyInterval = loaded.dailyInterval;
        break;
    case PatternKind::Weekly:
        form.weeklyInterval = loaded.weeklyInterval;
        form.weekdays = loaded.weekdays;
        break;
    case PatternKind::Monthly:
        form.monthlyOnThe = loaded.monthlyOnThe;
        form.monthlyInterval = loaded.monthlyInterval;
        form.monthlyDay = loaded.monthlyDay;
        form.monthlyOrdinal = loaded.monthlyOrdinal;
        form.monthlyDayKind = loaded.monthlyDayKind;
        break;
    case PatternKind::Yearly:
        form.yearlyOnThe = loaded.yearlyOnThe;
        form.yearlyInterval = loaded.yearlyInterval;
        form.yearlyMonth = loaded.yearlyMonth;
        form.yearlyDay = loaded.yearlyDay;
        form.yearlyOrdinal = loaded.yearlyOrdinal;
        form.yearlyDayKind = loaded.yearlyDayKind;
        form.yearlyOrdinalMonth = loaded.yearlyOrdinalMonth;
        break;
    }
    form.kind = kind;
    form.countsAge = false;
    ShowForm(form);
    if (valid)
        UpdateRange();
}

// Finds the radio button a number field belongs to, so that typing into the field can select it.
// Returns 0 when there is none, for example for the yearly interval, which belongs to neither
// variant; kind is then left unchanged unless the field's kind has no such button.
int CRecurrencePatternControls::VariantButtonOfField(int field, PatternKind& kind) const
{
    for (int k = 0; k < 4; ++k)
        if (m_ids.regenerate[k] != 0 && field == kRegenerateIntervals[k]) {
            kind = PatternKind(k);
            return m_ids.regenerate[k];
        }
    if (field == kDailyInterval) {
        kind = PatternKind::Daily;
        return m_ids.dailyEvery;
    }
    if (field == kWeeklyInterval) {
        kind = PatternKind::Weekly;
        return m_ids.weeklyEvery;
    }
    if (field == kMonthlyDay || field == kMonthlyInterval) {
        kind = PatternKind::Monthly;
        return m_ids.monthlyOnDay;
    }
    // The test for 0 keeps field 0 from matching in a template without this control.
    if (field != 0 && field == m_ids.monthlyTheInterval) {
        kind = PatternKind::Monthly;
        return m_ids.monthlyOnThe;
    }
    if (field == kYearlyDay) {
        kind = PatternKind::Yearly;
        return m_ids.yearlyOn;
    }
    return 0;
}

// Typing selects what the number belongs to: the count selects "after", other fields their
// variant. The range is not recomputed here, as the number may be half typed; that waits until the
// focus leaves.
void CRecurrencePatternControls::OnEditChanged(int id)
{
    if (m_settingText)
        return;
    if (id == kCount) {
        SetEndKind(RangeEndKind::AfterCount);
        return;
    }
    PatternKind kind = PatternKind::Daily;
    const int button = VariantButtonOfField(id, kind);
    if (button == 0 || IsChecked(button))
        return;
    CheckVariant(kind, button);
    // In the task template, typing a daily interval selects 1088, which is not the regenerate
    // button 1090, so ending on a date is allowed again.
    if (m_ids.HasRegenerate())
        EnableEndOn(button != m_ids.regenerate[int(kind)]);
}

// Choosing an entry from a variant that is not checked selects that variant and presets the other
// one from the start date. If the variant is already checked nothing happens here; the range
// follows when the list loses the focus.
void CRecurrencePatternControls::OnSelectionChanged(int id)
{
    if ((id == kMonthlyOrdinal || id == kMonthlyDayKind) && !IsChecked(m_ids.monthlyOnThe)) {
        CheckVariant(PatternKind::Monthly, m_ids.monthlyOnThe);
        if (PresetFromRangeStart()) {
            PresetMonthlyDay();
            UpdateRange();
        }
    } else if (id == kYearlyMonth && !IsChecked(m_ids.yearlyOn)) {
        CheckVariant(PatternKind::Yearly, m_ids.yearlyOn);
        if (PresetFromRangeStart()) {
            PresetYearlyOrdinal();
            UpdateRange();
        }
    } else if ((id == kYearlyOrdinal || id == kYearlyDayKind || id == kYearlyOrdinalMonth) &&
               !IsChecked(m_ids.yearlyOnThe)) {
        CheckVariant(PatternKind::Yearly, m_ids.yearlyOnThe);
        if (PresetFromRangeStart()) {
            PresetYearlyDate();
            UpdateRange();
        }
    }
}

// The task template's own reactions: the regenerate variants, and the two monthly intervals kept alike.
BOOL CRecurrencePatternControls::OnTaskCommand(int id, WORD code)
{
    const bool clicked = code == BN_CLICKED || code == BN_DOUBLECLICKED;
    if (clicked && (id == m_ids.regenerate[0] || id == m_ids.regenerate[1])) {
        EnableEndOn(false);
        return TRUE;
    }
    // Monthly and yearly regenerate also reset the day and list fields, since neither variant
    // using them is chosen now. An unreadable start skips this without a message.
    if (clicked && (id == m_ids.regenerate[2] || id == m_ids.regenerate[3])) {
        COleDateTime date;
        if (m_rangeStartField.GetTime(date) && date.GetStatus() == COleDateTime::valid && !(date < EarliestDate())) {
            m_rangeStart = GetDatePart(date);
            PresetMonthlyLists();
            PresetMonthlyDay();
            if (id == m_ids.regenerate[3]) {
                PresetYearlyOrdinal();
                PresetYearlyDate();
            }
        }
        EnableEndOn(false);
        return TRUE;
    }
    if (clicked && id == m_ids.weeklyEvery) {
        ReadRangeStart(false);
        UpdateRange();
        return TRUE;
    }
    const bool regenerateField = std::find(std::begin(kRegenerateIntervals), std::end(kRegenerateIntervals), id) !=
                                 std::end(kRegenerateIntervals);
    if ((regenerateField || id == m_ids.monthlyTheInterval) && code == EN_CHANGE) {
        OnEditChanged(id);
        return TRUE;
    }
    // Copies the interval to its twin on leaving the field: 3 in one puts 3 in the other. Zero and
    // unreadable input (-1) are not copied. Returning TRUE keeps OnCommand from updating the range
    // a second time.
    if ((id == kMonthlyInterval || id == m_ids.monthlyTheInterval) && code == EN_KILLFOCUS) {
        const int other = id == kMonthlyInterval ? m_ids.monthlyTheInterval : kMonthlyInterval;
        const int value = ReadNumber(id);
        if (value > 0 && value != ReadNumber(other))
            SetNumber(other, value);
        if (ReadRangeStart(true))
            UpdateRange();
        return TRUE;
    }
    return FALSE;
}

// The kind buttons come first, then the task template's own reactions, then those both templates
// share. TRUE means handled, and it ends the search, so an earlier step hides the later ones for
// the same id and code.
BOOL CRecurrencePatternControls::OnCommand(WPARAM wParam, LPARAM)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    const bool clicked = code == BN_CLICKED || code == BN_DOUBLECLICKED;
    for (int kind = 0; kind < 4; ++kind)
        if (id == kKindButtons[kind] && clicked) {
            OnKindClicked(PatternKind(kind));
            return TRUE;
        }
    if (m_ids.HasRegenerate() && OnTaskCommand(id, code))
        return TRUE;
    if (clicked) {
        if (id == m_ids.monthlyOnDay) {
            if (PresetFromRangeStart()) {
                PresetMonthlyLists();
                UpdateRange();
            }
            return TRUE;
        }
        if (id == m_ids.monthlyOnThe) {
            if (PresetFromRangeStart()) {
                PresetMonthlyDay();
                UpdateRange();
            }
            return TRUE;
        }
        if (id == m_ids.yearlyOn) {
            if (PresetFromRangeStart()) {
                PresetYearlyOrdinal();
                UpdateRange();
            }
            return TRUE;
        }
        if (id == m_ids.yearlyOnThe) {
            if (PresetFromRangeStart()) {
                PresetYearlyDate();
                UpdateRange();
            }
            return TRUE;
        }
        if (id == kNoEnd) {
            // The count is out of use now and goes back to 10, ready for a later switch to
            // "after".
            SetCountField(10);
            UpdateRange();
            return TRUE;
        }
        if (id == kEndAfter || id == kEndOn || id == m_ids.dailyEvery || id == m_ids.dailyWeekday ||
            (id >= kFirstDayBox && id < kFirstDayBox + 7)) {
            // Ticking a weekday implies the weekly "every" variant, so a checked regenerate button
            // gives way to it. This must happen before UpdateRange, which reads the buttons.
            if (id >= kFirstDayBox && id < kFirstDayBox + 7 && m_ids.weeklyEvery != 0 && !IsChecked(m_ids.weeklyEvery))
                CheckVariant(PatternKind::Weekly, m_ids.weeklyEvery);
            UpdateRange();
            return TRUE;
        }
        return FALSE;
    }
    // The yearly interval is 0 in a template without it, hence the test that id is not 0.
    const bool numberField = id == kDailyInterval || id == kWeeklyInterval || id == kMonthlyDay ||
                             id == kMonthlyInterval || id == kYearlyDay || id == kCount ||
                             (id != 0 && id == m_ids.yearlyInterval);
    // Changes only move the radio buttons; the calculation waits for EN_KILLFOCUS, so the 1 typed
    // on the way to 12 does not shift the range.
    if (numberField && code == EN_CHANGE) {
        OnEditChanged(id);
        return TRUE;
    }
    if (numberField && code == EN_KILLFOCUS) {
        UpdateRange();
        return TRUE;
    }
    const bool list = id == kYearlyMonth || id == kMonthlyDayKind || id == kMonthlyOrdinal || id == kYearlyOrdinal ||
                      id == kYearlyDayKind || id == kYearlyOrdinalMonth;
    if (list && code == CBN_SELCHANGE) {
        OnSelectionChanged(id);
        return TRUE;
    }
    if (list && code == CBN_KILLFOCUS) {
        UpdateRange();
        return TRUE;
    }
    return FALSE;
}

// Takes over a picked date without recomputing; OnNotify does that once the field loses the focus.
// An invalid date leaves the stored one unchanged.
void CRecurrencePatternControls::OnDateChanged(int id)
{
    COleDateTime picked;
    if (id == kRangeStart) {
        if (m_rangeStartField.GetTime(picked) && picked.GetStatus() == COleDateTime::valid)
            m_rangeStart = CombineDateAndTime(GetDatePart(picked), m_rangeStart);
        return;
    }
    // Touching the end date selects "end on", whether or not the date can be read.
    SetEndKind(RangeEndKind::OnDate);
    if (m_endDateField.GetTime(picked) && picked.GetStatus() == COleDateTime::valid)
        m_rangeEnd =
            std::min(GetDatePart(picked) + COleDateTimeSpan(0, 23, 59, 0), COleDateTime(4000, 12, 31, 0, 0, 0));
}

BOOL CRecurrencePatternControls::OnNotify(const NMHDR* header)
{
    const int id = int(header->idFrom);
    if (id != kRangeStart && id != kEndDate)
        return FALSE;
    // Both the closing of the calendar and a change of the date lead here, so one pick can arrive
    // twice; storing the same date again does no harm.
    if (header->code == DTN_CLOSEUP || header->code == DTN_DATETIMECHANGE) {
        OnDateChanged(id);
        return TRUE;
    }
    if (header->code == NM_KILLFOCUS) {
        // The drop-down calendar of the start field takes the focus without ending the edit.
        const HWND focus = ::GetFocus();
        if (id == kRangeStart && focus && ::GetParent(focus) == m_rangeStartField.m_hWnd)
            return TRUE;
        UpdateRange();
        return TRUE;
    }
    return FALSE;
}
