/*
 * Edits the recurrence of one event: its times, zones and duration here, the pattern and range
 * through m_pattern. OnInitDialog loads the event into the controls, and change notices then keep
 * start, end and duration consistent in m_duration, m_startZone, m_endZone and m_allDay. OnOK
 * reads everything back, classifies the difference from the event into m_resultCode and lets
 * ApplyPattern write it. Removing the recurrence or marking exceptions changes the event directly
 * and closes the dialog with its own result code. Timed values pass through three clocks: the
 * event's local time, UTC in m_start, and the chosen zone's time in the fields.
 */
#include "ui/editors/CEditEventRecurrenceDlg.h"

#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "controls/DateTimeControl.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/DurationTexts.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "items/CEventObj.h"
#include "ui/common/UiSettings.h"
#include "ui/editors/CEditEventExceptionsDlg.h"
#include "ui/editors/EventPageColors.h"
#include "platform/window/WindowMessages.h"

#include <cmath>

using namespace recurrenceids;

namespace {

const char16_t* const kSelectZone = u"Please select a time zone.";
const char16_t* const kNoStartTime = u"Unable to get start time.";

COleDateTimeSpan Minutes(int minutes)
{
    return COleDateTimeSpan(0, 0, minutes, 0);
}

bool SameLength(const COleDateTimeSpan& a, const COleDateTimeSpan& b)
{
    // Spans are fractions of a day; half a second of tolerance keeps a duration that went through
    // the box and back from counting as changed.
    return std::fabs(double(a) - double(b)) * 86400.0 < 0.5;
}

// Zones compare by their rules and standard name: a zone read back from the list has no daylight name.
bool SameZone(const TIME_ZONE_INFORMATION& a, const TIME_ZONE_INFORMATION& b)
{
    TIME_ZONE_INFORMATION left = a, right = b;
    left.DaylightName[0] = right.DaylightName[0] = 0;
    return IsSameTimeZoneInfo(left, right);
}

CString ZoneId(const CTimeZoneInfoItem& zone)
{
    // The key name identifies the zone when there is one; the standard name stands in for an entry
    // without it.
    return zone.m_strKeyName.IsEmpty() ? zone.m_strStandardName : zone.m_strKeyName;
}

void LogFailure(const char16_t* what, const COleDateTime& value)
{
    CString text(what);
    text += u" ";
    text += value.Format(u"%Y-%m-%d %H:%M");
    QLOG_ERROR(1, CString(u"EditEventRecurrenceDlg: ") + text);
}

} // namespace

RecurrenceDialogOptions RecurrenceDialogOptions::Current()
{
    RecurrenceDialogOptions options;
    options.firstDayOfWeek = GetFirstDayOfWeekSetting();
    // Without global options the pattern kind keeps the default that RecurrenceDialogOptions gives
    // it.
    if (const CGlobalOptionsData* global = GetGlobalOptionsData())
        options.newPatternKind = global->m_drp;
    options.defaultDurationMinutes = GetCoreOptions()->defaultEventDurationMinutes;
    // Hour in the high word, minute in the low word; 8:00 when unset or unsound.
    options.workDayStartMinutes = settingstable::DayTimeMinutes(uisettings::WorkingDayStart());
    return options;
}

CEditEventRecurrenceDlg::CEditEventRecurrenceDlg(CEventObj& event, BOOL readOnly, CWnd* parent,
                                                 const RecurrenceDialogOptions& options)
    : CDialog(kTemplateId, parent), m_event(event), m_readOnly(readOnly), m_options(options)
{
    // The template names the date, link, combo and button classes, which exist once registered.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&init);
    RegisterDateTimeClass();
    RegisterButtonClass();
    // The list is held as a member because CurrentZoneItem hands out pointers to its entries, and
    // m_startZone and m_endZone may keep them until the dialog ends.
    m_zones = GetCoreOptions()->timeZones;
    m_countsAge = event.CountsAge();
    m_allDay = event.IsAllDay() != FALSE;
    // An all-day event is a plain date and must not shift with a zone, so its start stays as it
    // is. A timed start is kept in UTC, from which LoadTimes can reach either zone.
    m_start = m_allDay ? event.GetStart() : LocalToUtcDateTime(event.GetStart());
    m_duration = event.GetDuration();
}

CEditEventRecurrenceDlg::~CEditEventRecurrenceDlg() = default;

LRESULT CEditEventRecurrenceDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base handles the message first, so the link colour is put on the device context last and
    // is not overwritten by it. The brush returned is still the base's.
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    if (message == WM_CTLCOLORSTATIC)
        eventpagecolors::DialogLinkColor(HDC(wParam), ::GetDlgCtrlID(HWND(lParam)));
    return result;
}

BOOL CEditEventRecurrenceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    // The order matters from here on: controls are attached before they are used, the zone boxes
    // are filled before LoadTimes selects in them, and LoadTimes sets the range start that
    // LoadPattern builds its form from.
    SubclassControls();
    m_pattern.Attach(*this, m_options.firstDayOfWeek,
                     PatternWeekStart(m_event.GetFirstDayOfWeek(), m_options.firstDayOfWeek));
    ApplyThemeColors();
    m_startZoneBox.Fill(m_zones.get());
    m_endZoneBox.Fill(m_zones.get());
    LoadTimes();
    LoadPattern();
    m_pattern.UpdateRange();
    SetBoldCaptions();
    ApplyReadOnly();
    eventpagecolors::UseDialogLinkColor(m_hWnd);
    // FALSE tells the dialog manager that the focus is already set, which ApplyReadOnly does in
    // the read-only case.
    return !m_readOnly;
}

void CEditEventRecurrenceDlg::SubclassControls()
{
    m_startTime.SubclassDlgItem(kStartTime, this);
    m_endTime.SubclassDlgItem(kEndTime, this);
    m_durationBox.m_bAllowZero = TRUE;
    m_durationBox.SubclassDlgItem(kDuration, this);
    m_startZoneBox.SubclassDlgItem(kStartZone, this);
    m_endZoneBox.SubclassDlgItem(kEndZone, this);
    const int captions[3] = {1038, 1185, 1186};
    for (int i = 0; i < 3; ++i)
        m_captions[i].SubclassDlgItem(captions[i], this);
}

void CEditEventRecurrenceDlg::ApplyThemeColors()
{
    const ControlColorSet* colors = eventpagecolors::DialogControlColors();
    m_pattern.RangeStartField().SetColors(colors);
    m_pattern.EndDateField().SetColors(colors);
    for (CCustomComboBox* box : {static_cast<CCustomComboBox*>(&m_startTime), static_cast<CCustomComboBox*>(&m_endTime),
                                 static_cast<CCustomComboBox*>(&m_durationBox),
                                 static_cast<CCustomComboBox*>(&m_startZoneBox),
                                 static_cast<CCustomComboBox*>(&m_endZoneBox)})
        box->SetColors(colors);
}

void CEditEventRecurrenceDlg::LoadTimes()
{
    // The range start: the pattern's when the event recurs, else the event's start in its zone's time.
    COleDateTime rangeStart = m_event.GetStart();
    if (m_event.IsRecurring())
        rangeStart = m_event.GetStartDate();
    else if (!m_allDay && !LocalTimeToZoneTime(&m_event.GetStartZone(), &rangeStart))
        LogFailure(u"the start cannot be converted to its zone:", rangeStart);
    m_pattern.m_rangeStart = rangeStart;
    m_pattern.m_rangeEnd = m_event.GetEndDate();

    // The end is computed in UTC and then shown in its own zone. A start of 9:00 UTC lasting 2
    // hours, with a start zone at UTC+1 and an end zone at UTC+2, shows 10:00 and 13:00.
    COleDateTime start = m_start, end = m_start + m_duration;
    bool startZone = HasZoneStandardName(&m_event.GetStartZone());
    bool endZone = HasZoneStandardName(&m_event.GetEndZone());
    if (!m_allDay) {
        // The && skips the conversion for a zone without a name, and a failed conversion clears
        // the flag, so the zone is then not selected below.
        startZone = startZone && UtcToZoneTime(&m_event.GetStartZone(), &start);
        endZone = endZone && UtcToZoneTime(&m_event.GetEndZone(), &end);
        if (!startZone || !endZone)
            LogFailure(u"the event's times cannot be shown in its zones:", m_start);
    }
    if (startZone)
        m_startZoneBox.SelectZone(m_event.GetStartZoneName(TRUE), m_event.GetStartZone());
    if (endZone)
        m_endZoneBox.SelectZone(m_event.GetEndZoneName(TRUE), m_event.GetEndZone());
    if (m_allDay) {
        // Boxes the user cannot reach hold the computer's zone rather than nothing.
        const CTimeZoneInfoItem* current = CurrentZoneItem();
        if (!startZone && current)
            m_startZoneBox.SelectZone(current->m_strDisplayName, current->m_tzi);
        if (!endZone && current)
            m_endZoneBox.SelectZone(current->m_strDisplayName, current->m_tzi);
    }
    // Read back from the boxes, so that the members describe what is selected there rather than
    // the event's own copy of the zones.
    m_startZone = m_startZoneBox.GetSelectedZone();
    m_endZone = m_endZoneBox.GetSelectedZone();

    TIME_ZONE_INFORMATION computer{};
    GetTimeZoneInformation(&computer);
    const CString computerName = GetZoneStandardName(computer);
    // The zone boxes are hidden when both of the event's zones carry the computer's standard name.
    // The two flags still tell whether the event itself gave usable zones, so an all-day event
    // whose boxes were filled with the computer's zone above gets the full layout.
    const bool compact = startZone && endZone && GetZoneStandardName(m_event.GetStartZone()) == computerName &&
                         GetZoneStandardName(m_event.GetEndZone()) == computerName;
    LayOutZones(compact);

    m_pattern.SetRangeStartField(rangeStart);
    // A series without an end may have no valid end date; the field then keeps what it shows.
    if (m_pattern.m_rangeEnd.GetStatus() == COleDateTime::valid)
        m_pattern.SetRangeEndField(m_pattern.m_rangeEnd);
    m_startTime.SetTime(start);
    m_endTime.SetTime(end);
    ::CheckDlgButton(m_hWnd, kAllDay, m_allDay ? BST_CHECKED : BST_UNCHECKED);
    EnableTimeFields(!m_allDay);
    // The list of periods is filled before SetPeriod puts the event's duration into the box.
    FillPeriodComboBox(FALSE, nullptr, &m_durationBox, TRUE);
    m_durationBox.SetPeriod(m_duration);
}

void CEditEventRecurrenceDlg::LayOutZones(bool compact)
{
    RECT allDay{}, anchor{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, kAllDay), &allDay);
    ::GetWindowRect(::GetDlgItem(m_hWnd, kAnchor), &anchor);
    ScreenToClient(&allDay);
    ScreenToClient(&anchor);
    // Remembers where the all-day box stood before any move; ShowZones needs it to move the
    // controls back.
    m_anchorLeft = allDay.left;
    m_startZoneBox.ShowWindow(compact ? SW_HIDE : SW_SHOW);
    m_endZoneBox.ShowWindow(compact ? SW_HIDE : SW_SHOW);
    ::ShowWindow(::GetDlgItem(m_hWnd, kZonesLink), compact ? SW_SHOW : SW_HIDE);
    if (!compact)
        return;
    // The three controls move by one common shift and so keep their distances. With the all-day
    // box at 300 and the anchor at 120 they move by -180, into the room left by the hidden zone
    // boxes.
    const int shift = anchor.left - allDay.left;
    for (int id : {kAllDay, kDurationLabel, kDuration}) {
        HWND control = ::GetDlgItem(m_hWnd, id);
        RECT r{};
        ::GetWindowRect(control, &r);
        ScreenToClient(&r);
        ::SetWindowPos(control, nullptr, r.left + shift, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CEditEventRecurrenceDlg::ShowZones()
{
    RECT allDay{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, kAllDay), &allDay);
    ScreenToClient(&allDay);
    // Measured from the present position: after a move from 300 to 120 this gives +180. Another
    // call finds the box back at 300 and shifts by 0.
    const int shift = m_anchorLeft - allDay.left;
    for (int id : {kAllDay, kDurationLabel, kDuration}) {
        HWND control = ::GetDlgItem(m_hWnd, id);
        RECT r{};
        ::GetWindowRect(control, &r);
        ScreenToClient(&r);
        ::SetWindowPos(control, nullptr, r.left + shift, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The focus leaves the link before the link is hidden, since a hidden control that keeps the
    // focus would leave the keyboard without a visible target.
    GotoDlgCtrl(&m_durationBox);
    m_startZoneBox.ShowWindow(SW_SHOW);
    m_endZoneBox.ShowWindow(SW_SHOW);
    ::ShowWindow(::GetDlgItem(m_hWnd, kZonesLink), SW_HIDE);
}

bool CEditEventRecurrenceDlg::ZonesShown() const
{
    // IsWindowVisible also looks at the parents, so this is false until the dialog itself is on
    // screen, whichever layout was chosen.
    return ::IsWindowVisible(m_startZoneBox.m_hWnd) != FALSE;
}

void CEditEventRecurrenceDlg::SetBoldCaptions()
{
    LOGFONTW face{};
    // WM_GETFONT gives null for a dialog in the system font; GetObject then fails and the captions
    // keep their normal face.
    if (!::GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)), sizeof(face), &face))
        return;
    face.lfWeight = FW_BOLD;
    // WM_SETFONT does not hand the font over to the control, so it has to be a member that lives
    // as long as the captions use it.
    m_boldFont.CreateFontIndirect(&face);
    for (CTextLine& caption : m_captions)
        caption.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont.GetSafeHandle()), TRUE);
}

void CEditEventRecurrenceDlg::LoadPattern()
{
    const DWORD flags = m_event.GetRecurrenceFlags();
    const COleDateTime& rangeStart = m_pattern.m_rangeStart;
    RecurrencePatternForm form =
        (flags & recur::kKindMask) != 0
            ? StoredPatternForm(flags, m_event.GetInterval(), m_event.GetDayOfMonth(), rangeStart,
                                m_options.firstDayOfWeek)
            : NewPatternForm(NewPatternKind(m_options.newPatternKind), rangeStart, m_options.firstDayOfWeek);
    form.countsAge = m_countsAge;
    m_pattern.ShowForm(form);

    // The count field is filled for any kind of end, so that switching to a count starts from a
    // sensible number: 10 without an end, the stored count, or the occurrences up to the end date.
    // Both of the latter stop at 999, so 1200 becomes 999.
    int count = 10;
    if ((flags & recur::kHasEnd) && (flags & recur::kEndsAfterCount))
        count = m_event.GetOccurrenceCount() > 998 ? 999 : m_event.GetOccurrenceCount();
    else if (flags & recur::kHasEnd)
        count = std::min(m_event.CountOccurrencesUntil(rangeStart, m_event.GetEndDate()), 999);
    m_pattern.SetCountField(count);
    // kHasEnd decides first: kEndsAfterCount has no effect without it, and kHasEnd alone means an
    // end date.
    m_pattern.SetEndKind(!(flags & recur::kHasEnd)             ? RangeEndKind::None
                         : (flags & recur::kEndsAfterCount) != 0 ? RangeEndKind::AfterCount
                                                                 : RangeEndKind::OnDate);
}

void CEditEventRecurrenceDlg::ApplyReadOnly()
{
    if (m_readOnly) {
        for (int id : {IDOK, kExceptions, kRemove})
            ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
        GotoDlgCtrl(&m_startTime);
        return;
    }
    // Uses the same test as the rows of CEditEventExceptionsDlg, so the button is enabled just
    // when that dialog would have something to list.
    bool storedException = false;
    for (int i = 0; i < m_event.GetExceptionCount(); ++i) {
        const CEventInstance* exception = m_event.GetExceptionAt(i);
        const DWORD flags = exception->GetChangeFlags();
        if ((flags & exceptionchange::kStored) && !(flags & exceptionchange::kMarkedForRemoval))
            storedException = true;
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, kExceptions), storedException);
    ::EnableWindow(::GetDlgItem(m_hWnd, kRemove), m_event.IsRecurring());
}

void CEditEventRecurrenceDlg::EnableTimeFields(bool enable)
{
    // The duration box is left out because an all-day event still has a length in days, and a
    // period typed there can end the all-day state in OnDurationChanged.
    for (CWnd* field : {static_cast<CWnd*>(&m_startTime), static_cast<CWnd*>(&m_endTime),
                        static_cast<CWnd*>(&m_startZoneBox), static_cast<CWnd*>(&m_endZoneBox)})
        field->EnableWindow(enable);
}

const CTimeZoneInfoItem* CEditEventRecurrenceDlg::CurrentZoneItem() const
{
    if (!m_zones)
        return nullptr;
    TIME_ZONE_INFORMATION computer{};
    GetTimeZoneInformation(&computer);
    // The name is tried first because several zones can share the same rules. The result is null
    // when neither search matches or there is no list, so callers must check it.
    const CTimeZoneInfoItem* item = m_zones->FindByStandardName(GetZoneStandardName(computer));
    return item ? item : m_zones->FindByRules(computer);
}

void CEditEventRecurrenceDlg::Report(int field, UINT textId) const
{
    m_pattern.Report(field, textId);
}

bool CEditEventRecurrenceDlg::HasTime(CCustomComboBoxTimeCtrl& box, COleDateTime& time) const
{
    // Both tests are needed: a box can return a value whose status is not valid.
    return box.GetTime(time) && time.GetStatus() == COleDateTime::valid;
}

bool CEditEventRecurrenceDlg::ReadDuration(bool report)
{
    COleDateTimeSpan duration;
    // m_duration changes only when the whole entry is valid; on failure the last good duration
    // stays in use.
    if (m_durationBox.GetPeriod(duration) && duration.GetStatus() == COleDateTimeSpan::valid) {
        m_duration = duration;
        return true;
    }
    if (report) {
        GotoDlgCtrl(&m_durationBox);
        WarningMessageBoxRes(recurrencetexts::kDurationNotValid, m_hWnd, recurrencetexts::kDurationHelpContext);
    }
    return false;
}

// Reads the fields in turn and stops at the first bad one with a warning, so one press of OK
// reports one problem. On success m_start holds UTC (a plain date when all-day) and
// m_pattern.m_rangeStart the start in its zone's time.
bool CEditEventRecurrenceDlg::ReadAppointmentTime()
{
    m_allDay = ::IsDlgButtonChecked(m_hWnd, kAllDay) == BST_CHECKED;
    if (!m_pattern.ReadRangeStart(true))
        return false;
    COleDateTime time;
    if (!HasTime(m_startTime, time)) {
        Report(kStartTime, recurrencetexts::kNotValid);
        return false;
    }
    // The disabled time box may still hold a time of day; an all-day event starts at midnight
    // whatever it shows.
    if (m_allDay)
        time.SetTime(0, 0, 0);
    // This check is what lets OnOK and ApplyPattern use m_startZone and m_endZone without testing
    // them for null.
    for (CCustomComboBoxTimeZonesCtrl* box : {&m_startZoneBox, &m_endZoneBox})
        if (!box->GetSelectedZone()) {
            GotoDlgCtrl(box);
            WarningMessageBox(CString(kSelectZone), m_hWnd);
            return false;
        }
    m_startZone = m_startZoneBox.GetSelectedZone();
    m_endZone = m_endZoneBox.GetSelectedZone();
    if (!ReadDuration(true))
        return false;
    const COleDateTime start = CombineDateAndTime(m_pattern.m_rangeStart, time);
    if (m_allDay) {
        // An all-day event ends on a day boundary, so 1 day passes and 1 day 6 hours is refused.
        if (!IsWholeDaysSpan(m_duration)) {
            QLOG_ERROR(1, CString(u"EditEventRecurrenceDlg: an all-day duration of whole days is needed"));
            GotoDlgCtrl(&m_durationBox);
            WarningMessageBoxRes(recurrencetexts::kDurationNotValid, m_hWnd, recurrencetexts::kDurationHelpContext);
            return false;
        }
        m_pattern.m_rangeStart = m_start = start;
        return true;
    }
    // The conversion works on a copy because both values are kept: 9:00 in a UTC+2 zone gives 7:00
    // for m_start, while the range start stays 9:00, the time that the pattern repeats at.
    COleDateTime utc = start;
    if (!ZoneTimeToUtc(&m_startZone->m_tzi, &utc)) {
        LogFailure(u"the start cannot be converted from its zone:", start);
        WarningMessageBox(CString(kNoStartTime), m_hWnd);
        return false;
    }
    m_start = utc;
    m_pattern.m_rangeStart = start;
    return true;
}

void CEditEventRecurrenceDlg::OnOK()
{
    // Moving the focus to the button makes the field being edited lose it, so that its focus-loss
    // handling runs before the values are read.
    GotoDlgCtrl(GetDlgItem(IDOK));
    if (!ReadAppointmentTime())
        return;
    CollectedPattern pattern;
    if (!m_pattern.Collect(true, pattern))
        return;
    // Occurrences longer than the gap would overlap, which is allowed after a question. The
    // comparison is strict: with a gap of 1 day, 24 hours pass silently and 30 hours ask.
    if (m_duration > GetShortestRecurrenceGap(pattern.flags, pattern.interval)) {
        CString question;
        question.Format(u"Are you sure you want to create a recurring event with a duration of %s",
                        FormatDuration(m_duration).GetString());
        // No and Cancel both lead back to the duration box with nothing written to the event.
        if (ShowMessageBox(m_hWnd, question, nullptr, MB_ICONQUESTION | MB_YESNOCANCEL) != IDYES) {
            GotoDlgCtrl(&m_durationBox);
            return;
        }
    }
    FinishedRange range;
    if (!m_pattern.FinishRange(pattern, range))
        return;
    // The end bits must be in before the comparison below, or a change of just the kind of end
    // would be missing from newFlags.
    pattern.flags |= range.endFlags;

    // Old and new values are gathered while the event is still untouched; ApplyPattern overwrites
    // the old ones.
    PatternChangeInput change;
    change.wasRecurring = m_event.IsRecurring() != FALSE;
    change.oldFlags = m_event.GetRecurrenceFlags();
    change.newFlags = pattern.flags;
    change.oldDay = m_event.GetDayOfMonth();
    change.newDay = pattern.day;
    change.oldInterval = m_event.GetInterval();
    change.newInterval = pattern.interval;
    change.oldStart = m_event.GetStartDate();
    change.newStart = pattern.rangeStart;
    change.oldEnd = m_event.GetEndDate();
    change.newEnd = range.end;
    change.sameZones = SameZone(m_startZone->m_tzi, m_event.GetStartZone()) &&
                       SameZone(m_endZone->m_tzi, m_event.GetEndZone());
    change.sameDuration = SameLength(m_duration, m_event.GetDuration());
    m_resultCode = ClassifyPatternChange(change);
    if (m_resultCode == 0) {
        // XOR leaves the bits that differ. With result 0 the one difference handled here is the
        // age counting; without it the dialog closes as cancelled, so the caller sees no change.
        if (!((change.oldFlags ^ change.newFlags) & recur::kCountsAge)) {
            EndDialog(IDCANCEL);
            return;
        }
        // Everything except the flags is passed back from the event itself, so its dates, interval
        // and count stay as they were.
        m_event.CBaseRecurrenceImpl::SetRecurrence(pattern.flags, m_event.GetFirstDayOfWeek(), m_event.GetInterval(),
                                                   m_event.GetDayOfMonth(), m_event.GetOccurrenceCount(),
                                                   m_event.GetStartDate(), m_event.GetEndDate());
        EndDialog(IDOK);
        return;
    }
    // When the times cannot be applied the dialog stays open with the user's entries.
    if (ApplyPattern(pattern, range))
        EndDialog(IDOK);
}

bool CEditEventRecurrenceDlg::ApplyPattern(const CollectedPattern& pattern, const FinishedRange& range)
{
    // The event takes local time, the pattern holds zone time: 9:00 in a UTC+2 zone becomes 8:00
    // on a computer at UTC+1. All-day dates are only cut to midnight. Failing here leaves the
    // event unchanged.
    COleDateTime start = pattern.rangeStart;
    if (m_allDay)
        start = GetDatePart(start);
    else if (!ZoneTimeToLocalTime(&m_startZone->m_tzi, &start)) {
        LogFailure(u"the series start cannot be converted to local time:", pattern.rangeStart);
        return false;
    }
    // The times go in before the recurrence, so a refusal returns before the old pattern has been
    // touched.
    if (!m_event.SetTimes(m_allDay, start, start + m_duration, &m_startZone->m_tzi, &m_endZone->m_tzi,
                          ZoneId(*m_startZone), ZoneId(*m_endZone), m_startZone->m_strDisplayName,
                          m_endZone->m_strDisplayName)) {
        LogFailure(u"the event refused the series times:", start);
        return false;
    }
    const BYTE weekStart = m_pattern.GetWeekStart();
    const WORD count = WORD(range.count);
    // Result 1 writes the pattern through the base class and then drops just the stale exceptions,
    // so the others survive. Other results go through the event's own SetRecurrence.
    if (m_resultCode == 1) {
        m_event.CBaseRecurrenceImpl::SetRecurrence(pattern.flags, weekStart, pattern.interval, pattern.day, count,
                                                   pattern.rangeStart, range.end);
        m_event.RemoveStaleExceptions();
    } else {
        m_event.SetRecurrence(pattern.flags, weekStart, pattern.interval, pattern.day, count, pattern.rangeStart,
                              range.end);
    }
    return true;
}

void CEditEventRecurrenceDlg::OnRemoveRecurrence()
{
    // The code tells the caller what happened: 3 for a removed recurrence, 2 for marked
    // exceptions, otherwise the value from ClassifyPatternChange.
    m_resultCode = 3;
    m_event.ClearRecurrence();
    EndDialog(IDOK);
}

INT_PTR CEditEventRecurrenceDlg::RunExceptionsDialog()
{
    CEditEventExceptionsDlg dialog(m_event, m_readOnly, this);
    return dialog.DoModal();
}

void CEditEventRecurrenceDlg::OnExceptions()
{
    if (RunExceptionsDialog() != IDOK)
        return;
    // The marks are already in the event, so this dialog closes as well, without reading its own
    // fields.
    m_resultCode = 2;
    EndDialog(IDOK);
}

void CEditEventRecurrenceDlg::ShowEnd(const COleDateTime& start)
{
    COleDateTime end = start + m_duration;
    if (m_allDay) {
        // The end of an all-day event is exclusive, but the field shows its last day: a start on
        // the 5th with 2 days reaches the 7th and shows the 6th.
        end -= COleDateTimeSpan(1.0);
    } else if (m_startZone && m_endZone && !ZoneTimeToZoneTime(&m_startZone->m_tzi, &m_endZone->m_tzi, &end)) {
        LogFailure(u"the end cannot be shown in its zone:", end);
        return;
    }
    m_endTime.SetTime(end);
}

void CEditEventRecurrenceDlg::OnStartTimeChanged()
{
    COleDateTime time;
    // Read without a warning, as the entry may be half typed; the end is simply left alone until
    // both parts are valid. The duration stays fixed and the end follows the start.
    if (!m_pattern.ReadRangeStart(false) || !HasTime(m_startTime, time))
        return;
    ShowEnd(CombineDateAndTime(m_pattern.m_rangeStart, time));
}

void CEditEventRecurrenceDlg::OnEndTimeChanged(double spanDays)
{
    COleDateTime start, end;
    if (!m_pattern.ReadRangeStart(false) || !HasTime(m_startTime, start) || !HasTime(m_endTime, end))
        return;
    // spanDays is how far the end moved, in days. With a start of 10:00 and 1 hour, moving the end
    // from 11:00 to 9:00 gives -1 hour; adding a day makes it 23 hours, and the end is shown again
    // as 9:00 on the next day.
    m_duration += COleDateTimeSpan(spanDays);
    if (double(m_duration) < 0) {
        m_duration += COleDateTimeSpan(1.0);
        ShowEnd(CombineDateAndTime(m_pattern.m_rangeStart, start));
    }
    m_durationBox.SetPeriod(m_duration);
}

void CEditEventRecurrenceDlg::OnDurationChanged()
{
    COleDateTimeSpan duration;
    if (!m_durationBox.GetPeriod(duration))
        return;
    m_duration = duration;
    // A period such as 3 hours cannot be all-day, so typing it clears the check box and frees the
    // time and zone fields.
    if (m_allDay && !IsWholeDaysSpan(m_duration)) {
        m_allDay = false;
        ::CheckDlgButton(m_hWnd, kAllDay, BST_UNCHECKED);
        EnableTimeFields(true);
    }
    COleDateTime time;
    if (m_pattern.ReadRangeStart(false) && HasTime(m_startTime, time))
        ShowEnd(CombineDateAndTime(m_pattern.m_rangeStart, time));
}

void CEditEventRecurrenceDlg::OnAllDaySwitched()
{
    m_allDay = ::IsDlgButtonChecked(m_hWnd, kAllDay) == BST_CHECKED;
    if (m_allDay) {
        // Counts started days: 1 hour becomes 1 day and 25 hours become 2. The lower bound of 0
        // keeps a negative duration from giving less than one day.
        m_duration = COleDateTimeSpan(double(std::max<LONG>(m_duration.GetDays(), 0) + 1));
        const COleDateTime midnight = GetDatePart(m_pattern.m_rangeStart);
        m_startTime.SetTime(midnight);
        m_endTime.SetTime(midnight + m_duration - COleDateTimeSpan(1.0));
        // The zone boxes are about to be disabled, so they and both members take the computer's
        // zone. If it is not found, the earlier choice remains.
        if (const CTimeZoneInfoItem* current = CurrentZoneItem()) {
            m_startZoneBox.SelectZone(current->m_strDisplayName, current->m_tzi);
            m_endZoneBox.SelectZone(current->m_strDisplayName, current->m_tzi);
            m_startZone = m_endZone = current;
        }
    } else {
        // Undoes the day added above and puts the default length in its place: with a default of
        // 30 minutes, 1 day becomes 30 minutes and 2 days become 1 day 30 minutes.
        m_duration = m_duration - COleDateTimeSpan(1.0) + Minutes(m_options.defaultDurationMinutes);
        COleDateTime time;
        if (m_pattern.ReadRangeStart(false) && HasTime(m_startTime, time)) {
            // The midnight of the all-day event gives way to the start of the working day on the
            // same date; 480 minutes give 8:00.
            const COleDateTime start = GetDatePart(m_pattern.m_rangeStart) + Minutes(m_options.workDayStartMinutes);
            m_pattern.SetRangeStartField(start);
            m_startTime.SetTime(start);
            m_endTime.SetTime(start + m_duration);
        }
    }
    m_durationBox.SetPeriod(m_duration);
    EnableTimeFields(!m_allDay);
}

void CEditEventRecurrenceDlg::OnStartZoneChosen()
{
    const CTimeZoneInfoItem* zone = m_startZoneBox.GetSelectedZone();
    if (!zone)
        return;
    m_startZone = zone;
    // Linked zones change together. Both ends then move to the same zone, so the end time shown
    // still fits the duration and needs no new calculation.
    if (m_zonesLinked) {
        m_endZoneBox.SelectZone(zone->m_strDisplayName, zone->m_tzi);
        m_endZone = m_endZoneBox.GetSelectedZone();
        return;
    }
    // Choosing the end's zone for the start links the two again, so later start zone changes carry
    // the end along.
    m_zonesLinked = m_endZone && zone->m_strDisplayName == m_endZone->m_strDisplayName;
    OnStartTimeChanged();
}

void CEditEventRecurrenceDlg::OnEndZoneChosen()
{
    m_endZone = m_endZoneBox.GetSelectedZone();
    m_startZone = m_startZoneBox.GetSelectedZone();
    // Choosing a different end zone breaks the link and choosing the same one restores it. The
    // duration is kept, so the call below moves the end time shown to match the new zone.
    m_zonesLinked = m_startZone && m_endZone && m_startZone->m_strDisplayName == m_endZone->m_strDisplayName;
    OnStartTimeChanged();
}

void CEditEventRecurrenceDlg::CrossCheck(int field)
{
    // A warning can move the focus, as ReadDuration does to the duration box, and that raises
    // another focus notice which would come back in here. The flag stops such nested checks.
    if (m_checking || m_readOnly)
        return;
    m_checking = true;
    COleDateTime time;
    auto rangeStart = [&] { return m_pattern.ReadRangeStart(true); };
    auto hasTime = [&](CCustomComboBoxTimeCtrl& box, int id) {
        if (HasTime(box, time))
            return true;
        Report(id, recurrencetexts::kNotValid);
        return false;
    };
    // The field just entered is not checked itself, so that the user can correct it; the fields it
    // depends on are. The && chains stop at the first failure, so one warning appears at most.
    // ReadDuration also stores the duration it reads.
    switch (field) {
    case kStartTime:
        (void)(rangeStart() && hasTime(m_endTime, kEndTime) && ReadDuration(true));
        break;
    case kEndTime:
        (void)(rangeStart() && hasTime(m_startTime, kStartTime) && ReadDuration(true));
        break;
    case kDuration:
        (void)(rangeStart() && hasTime(m_startTime, kStartTime) && hasTime(m_endTime, kEndTime));
        break;
    case kRangeStart:
        (void)(hasTime(m_startTime, kStartTime) && hasTime(m_endTime, kEndTime) && ReadDuration(true));
        break;
    case kEndDate:
        (void)(rangeStart() && hasTime(m_startTime, kStartTime) && hasTime(m_endTime, kEndTime) && ReadDuration(true));
        break;
    default:
        break;
    }
    m_checking = false;
}

BOOL CEditEventRecurrenceDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case kAllDay:
            OnAllDaySwitched();
            return TRUE;
        case kRemove:
            OnRemoveRecurrence();
            return TRUE;
        case kExceptions:
            OnExceptions();
            return TRUE;
        default:
            break;
        }
    }
    if (code == CBN_SELCHANGE && id == kStartZone) {
        OnStartZoneChosen();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kEndZone) {
        OnEndZoneChosen();
        return TRUE;
    }
    if (code == CBN_SETFOCUS && (id == kStartTime || id == kEndTime || id == kDuration)) {
        CrossCheck(id);
        return TRUE;
    }
    // The pattern controls get what the time fields did not take; the base class comes last and
    // handles the rest, OK included.
    if (m_pattern.OnCommand(wParam, lParam))
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CEditEventRecurrenceDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const int id = int(header->idFrom);
    if (header->code == kTimeComboChanged && id == kStartTime) {
        OnStartTimeChanged();
        return TRUE;
    }
    // The time box sends the distance its time moved along with the notice, and OnEndTimeChanged
    // applies it to the duration.
    if (header->code == kTimeComboChanged && id == kEndTime) {
        OnEndTimeChanged(reinterpret_cast<const NMTIMECOMBO*>(lParam)->span);
        return TRUE;
    }
    if (header->code == kPeriodChanged && id == kDuration) {
        OnDurationChanged();
        return TRUE;
    }
    // The link answers the mouse with NM_CLICK and the Enter key with NM_RETURN; both must be
    // handled for keyboard users to reach the zones.
    if (id == kZonesLink && (header->code == NM_CLICK || header->code == NM_RETURN)) {
        ShowZones();
        return TRUE;
    }
    // The date fields report the focus through WM_NOTIFY, unlike the combo boxes in OnCommand, so
    // their cross-check starts here.
    if (header->code == NM_SETFOCUS && (id == kRangeStart || id == kEndDate)) {
        CrossCheck(id);
        return TRUE;
    }
    if (m_pattern.OnNotify(header))
        return TRUE;
    return CDialog::OnNotify(wParam, lParam, result);
}
