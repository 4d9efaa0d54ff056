/*
 * Keeps the start, end, time zone, duration and all-day controls of an event page in agreement
 * while the user edits any of them. The shared value is m_duration: a change of the start moves
 * the end by it, while a change of the end computes it anew through the zones. Attach must run
 * first, then ShowTimes fills the controls. OnCommand and OnNotify route the edits to the
 * handlers, and ReadTimes finally checks the fields and returns the values to store. All-day
 * events are held with an end one day after the last day shown, so that day is taken off for
 * display and added back on reading.
 */
#include "ui/editors/CEventTimeFields.h"

#include "controls/ControlStyles.h"
#include "controls/DateTimeControl.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/CWnd.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "items/EventTimes.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/UiSettings.h"

#include <cmath>

namespace {

constexpr UINT kNoValidDate = 59253;
constexpr UINT kNoValidTime = 59254;
constexpr UINT kEndBeforeStart = 59252;
constexpr int kBusy = 3, kFree = 1;

const COleDateTimeSpan kOneDay(1.0);

void LogTimes(const char16_t* what, const COleDateTime& value)
{
    CString text(u"EventGeneralDialogBar: ");
    text += what;
    text += u" ";
    text += value.Format(u"%Y-%m-%d %H:%M");
    QLOG_ERROR(1, text);
}

// The date with the time's hour and minute, seconds 0; false when that is no valid value.
bool DateWithTime(const COleDateTime& date, const COleDateTime& time, COleDateTime& result)
{
    return MakeExistingDate(date.GetYear(), date.GetMonth(), date.GetDay(), time.GetHour(), time.GetMinute(), 0,
                            result);
}

// Tested besides the result of GetTime, since a COleDateTime can also carry a null or invalid
// status.
bool Readable(const COleDateTime& value)
{
    return value.GetStatus() == COleDateTime::valid;
}

// The name under which the computer's own zone is compared with an event's zones and looked up in
// the zone list.
CString ComputerZoneStandardName()
{
    TIME_ZONE_INFORMATION computer{};
    GetTimeZoneInformation(&computer);
    return GetZoneStandardName(computer);
}

} // namespace

CEventTimeFields::Options CEventTimeFields::Options::Current()
{
    Options options;
    // Hour in the high word, minute in the low word; 8:00 when unset or unsound.
    options.workDayStartMinutes = settingstable::DayTimeMinutes(uisettings::WorkingDayStart());
    // Without global options the availability keeps the default of Options.
    if (const CGlobalOptionsData* global = GetGlobalOptionsData())
        options.newEventAvailability = global->m_newEventAvailability;
    return options;
}

// Binds the controls to the page's dialog items. The page, owner and zone list are kept as
// pointers, so they must outlive their use here. The boxes are filled last, once they have their
// windows.
void CEventTimeFields::Attach(CWnd& page, IEventTimeFieldsOwner& owner, const CTimeZoneInfoStorage* zones,
                              const Options& options)
{
    m_page = &page;
    m_owner = &owner;
    m_zones = zones;
    m_options = options;
    m_startTime.m_bRelativeInput = TRUE;
    m_endTime.m_bRelativeInput = TRUE;
    // An event may end at the moment it starts: ReadTimes refuses only an end before the start, so
    // the duration box has to accept zero as well.
    m_durationBox.m_bAllowZero = TRUE;
    m_startDate.SubclassDlgItem(kStartDate, &page);
    m_endDate.SubclassDlgItem(kEndDate, &page);
    m_startTime.SubclassDlgItem(kStartTime, &page);
    m_endTime.SubclassDlgItem(kEndTime, &page);
    m_startZoneBox.SubclassDlgItem(kStartZone, &page);
    m_endZoneBox.SubclassDlgItem(kEndZone, &page);
    m_durationBox.SubclassDlgItem(kDuration, &page);
    // The pickers draw their fields themselves once themed: they learn the locale's date format.
    m_startDate.InitFormat(FALSE);
    m_endDate.InitFormat(FALSE);
    m_startZoneBox.Fill(zones);
    m_endZoneBox.Fill(zones);
    FillPeriodComboBox(FALSE, nullptr, &m_durationBox, TRUE);
}

void CEventTimeFields::SetColors(const ControlColorSet* colors)
{
    m_startDate.SetColors(colors);
    m_endDate.SetColors(colors);
    // The casts give the list one element type, as the boxes are of different classes.
    for (CCustomComboBox* combo : {static_cast<CCustomComboBox*>(&m_startTime), static_cast<CCustomComboBox*>(&m_endTime),
                                   static_cast<CCustomComboBox*>(&m_startZoneBox), static_cast<CCustomComboBox*>(&m_endZoneBox),
                                   static_cast<CCustomComboBox*>(&m_durationBox)})
        combo->SetColors(colors);
}

// The check box itself holds the all-day state; there is no member for it. Code that changes the
// box therefore changes at once what EndFollows and the other methods do.
bool CEventTimeFields::IsAllDay() const
{
    return ::IsDlgButtonChecked(m_page->m_hWnd, kAllDay) == BST_CHECKED;
}

// Asks the window, so this is also false while the page itself is hidden, whereas
// m_zoneFieldsShown does not depend on the page.
bool CEventTimeFields::ZoneFieldsShown() const
{
    return ::IsWindowVisible(m_startZoneBox.m_hWnd) != FALSE;
}

// The zones go with the times, as an all-day event uses neither. The dates and the duration stay
// as they are, since they remain meaningful for whole days.
void CEventTimeFields::EnableTimeFields(bool enable)
{
    for (CWnd* field : {static_cast<CWnd*>(&m_startTime), static_cast<CWnd*>(&m_endTime),
                        static_cast<CWnd*>(&m_startZoneBox), static_cast<CWnd*>(&m_endZoneBox)})
        field->EnableWindow(enable);
}

// Moves both controls to the given left edge in the page's client coordinates, keeping their top
// and size.
void CEventTimeFields::MoveAllDayAndDuration(int left)
{
    for (int id : {kAllDay, kDuration}) {
        HWND control = ::GetDlgItem(m_page->m_hWnd, id);
        RECT r{};
        ::GetWindowRect(control, &r);
        // GetWindowRect answers in screen coordinates, but SetWindowPos places a child relative to
        // its parent's client area.
        m_page->ScreenToClient(&r);
        ::SetWindowPos(control, nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Fills all controls from an event's values. Timed values come in local time and are shown each in
// its own zone; all-day values are taken as plain dates without conversion. It also remembers the
// zones as loaded, for ReadTimes, and decides whether the zone boxes are visible.
void CEventTimeFields::ShowTimes(BOOL allDay, const COleDateTime& start, const COleDateTime& end,
                                 const COleDateTimeSpan& duration, const TIME_ZONE_INFORMATION& startZone,
                                 const TIME_ZONE_INFORMATION& endZone, const CString& startZoneName,
                                 const CString& endZoneName, const CString& startZoneId, const CString& endZoneId,
                                 bool editable, bool seriesMode)
{
    COleDateTime startShown = start, endShown = end;
    if (allDay) {
        // The stored end is the midnight after the last day: an event from 3 May 0:00 to 5 May
        // 0:00 is shown as 3 May to 4 May.
        endShown = end - kOneDay;
    } else {
        // A zone that cannot take the time leaves it in local time (logged by the conversion).
        LocalTimeToZoneTime(&startZone, &startShown);
        LocalTimeToZoneTime(&endZone, &endShown);
    }
    ::CheckDlgButton(m_page->m_hWnd, kAllDay, allDay ? BST_CHECKED : BST_UNCHECKED);
    m_startDate.SetDateTime(GetDatePart(startShown));
    m_endDate.SetDateTime(GetDatePart(endShown));
    m_startTime.SetTime(startShown);
    m_endTime.SetTime(endShown);

    // An event without a zone name of its own is matched by the standard name in its zone record.
    const CString startName = startZoneName.IsEmpty() ? GetZoneStandardName(startZone) : startZoneName;
    const CString endName = endZoneName.IsEmpty() ? GetZoneStandardName(endZone) : endZoneName;
    m_startZoneBox.SelectZone(startName, startZone);
    m_endZoneBox.SelectZone(endName, endZone);
    // While linked, a new start zone is copied to the end zone and EndFollows needs no conversion.
    m_zonesLinked = IsSameTimeZoneInfo(startZone, endZone);
    // ReadTimes hands these ids back only for a zone whose standard name still equals the loaded
    // one.
    m_loadedStartId = startZoneId;
    m_loadedEndId = endZoneId;
    m_loadedStartName = GetZoneStandardName(startZone);
    m_loadedEndName = GetZoneStandardName(endZone);
    // A series moves and changes its length in the recurrence dialog only: its days, length and
    // all-day state are shown, not edited, here.
    for (CWnd* field : {static_cast<CWnd*>(&m_startDate), static_cast<CWnd*>(&m_endDate),
                        static_cast<CWnd*>(&m_durationBox)})
        field->EnableWindow(editable);
    ::EnableWindow(::GetDlgItem(m_page->m_hWnd, kAllDay), editable);
    EnableTimeFields(editable && !allDay);

    // The length is taken from the caller and not from the shown fields, which may stand in
    // different zones: 9:00 and 12:00 need not be three hours apart.
    m_duration = duration;
    m_durationBox.SetPeriod(m_duration);

    const CString computer = ComputerZoneStandardName();
    // The zone boxes matter when either zone has no standard name or is not the computer's zone;
    // otherwise they can stay hidden behind the link.
    const bool foreign = !HasZoneStandardName(&startZone) || !HasZoneStandardName(&endZone) ||
                         GetZoneStandardName(startZone) != computer || GetZoneStandardName(endZone) != computer;
    RECT allDayRect{};
    ::GetWindowRect(::GetDlgItem(m_page->m_hWnd, kAllDay), &allDayRect);
    m_page->ScreenToClient(&allDayRect);
    if (foreign) {
        // Zero means the layout has not been decided yet. Any other value is the original left
        // edge of the all-day box, to which ShowZoneFields moves it and the duration box back.
        if (m_zoneFieldPosition != 0) {
            ShowZoneFields(false);
        } else {
            // Recording the position here moves nothing, but it keeps a later call with the
            // computer's own zone from hiding the boxes again.
            m_zoneFieldPosition = allDayRect.left;
            ShowZoneFields(false);
        }
    } else if (m_zoneFieldPosition == 0) {
        RECT zoneRect{};
        m_startZoneBox.GetWindowRect(&zoneRect);
        m_page->ScreenToClient(&zoneRect);
        // Saved for the way back: with the all-day box at 300 and the zone box at 200, the all-day
        // box moves to 200 now and returns to 300 when the zones are shown.
        m_zoneFieldPosition = allDayRect.left;
        MoveAllDayAndDuration(zoneRect.left);
        m_startZoneBox.ShowWindow(SW_HIDE);
        m_endZoneBox.ShowWindow(SW_HIDE);
        ::ShowWindow(::GetDlgItem(m_page->m_hWnd, kZonesLink), SW_SHOW);
    }
    // Must follow the block above, which may just have shown the link. A series does not offer to
    // open the zone boxes.
    if (seriesMode)
        ::ShowWindow(::GetDlgItem(m_page->m_hWnd, kZonesLink), SW_HIDE);
}

// Puts the all-day and duration controls back in place, then swaps the link for the zone boxes.
// Until a position has been saved there is nothing to move.
void CEventTimeFields::ShowZoneFields(bool focus)
{
    if (m_zoneFieldPosition != 0)
        MoveAllDayAndDuration(m_zoneFieldPosition);
    // The focus moves on before the link is hidden, as the link may hold it and would otherwise
    // keep it while invisible. WM_NEXTDLGCTL with TRUE takes a window handle and lets the dialog
    // update its default button too.
    if (focus && m_page->IsWindowVisible())
        ::SendMessageW(m_page->m_hWnd, WM_NEXTDLGCTL, WPARAM(m_durationBox.m_hWnd), TRUE);
    m_startZoneBox.ShowWindow(SW_SHOW);
    m_endZoneBox.ShowWindow(SW_SHOW);
    ::ShowWindow(::GetDlgItem(m_page->m_hWnd, kZonesLink), SW_HIDE);
    m_zoneFieldsShown = true;
}

// Sets the focus before the message box opens, so that the user is back in the field in question
// once it closes. Field 0 leaves the focus alone, for errors that belong to no single control.
void CEventTimeFields::Warn(int field, const CString& text)
{
    if (field != 0 && m_page->IsWindowVisible())
        ::SendMessageW(m_page->m_hWnd, WM_NEXTDLGCTL, WPARAM(::GetDlgItem(m_page->m_hWnd, field)), TRUE);
    WarningMessageBox(text, m_page->m_hWnd);
}

// The same for a text from the string resources.
void CEventTimeFields::Warn(int field, UINT textId)
{
    if (field != 0 && m_page->IsWindowVisible())
        ::SendMessageW(m_page->m_hWnd, WM_NEXTDLGCTL, WPARAM(::GetDlgItem(m_page->m_hWnd, field)), TRUE);
    WarningMessageBoxRes(textId, m_page->m_hWnd);
}

// Reads and checks all fields, warning the user at the first problem. On false the result may be
// partly filled and must not be used; m_duration changes on success only. Timed values are
// returned in UTC, all-day values as unconverted midnights with the end after the last day.
bool CEventTimeFields::ReadTimes(EventFieldTimes& times)
{
    times = EventFieldTimes{};
    times.allDay = IsAllDay();
    COleDateTime date, time;
    if (!m_startDate.GetTime(date) || !Readable(date)) {
        Warn(kStartDate, kNoValidDate);
        return false;
    }
    // The time boxes are not read for an all-day event, so their content cannot make it fail.
    if (times.allDay)
        time.SetTime(0, 0, 0);
    else if (!m_startTime.GetTime(time) || !Readable(time)) {
        Warn(kStartTime, kNoValidTime);
        return false;
    }
    if (!DateWithTime(date, time, times.start)) {
        LogTimes(u"the start is no valid value:", date);
        Warn(0, CString(u"Invalid value."));
        return false;
    }
    if (!m_endDate.GetTime(date) || !Readable(date)) {
        Warn(kEndDate, kNoValidDate);
        return false;
    }
    if (times.allDay)
        time.SetTime(0, 0, 0);
    else if (!m_endTime.GetTime(time) || !Readable(time)) {
        Warn(kEndTime, kNoValidTime);
        return false;
    }
    if (!DateWithTime(date, time, times.end)) {
        LogTimes(u"the end is no valid value:", date);
        Warn(0, CString(u"Invalid value."));
        return false;
    }
    const CTimeZoneInfoItem* startZone = m_startZoneBox.GetSelectedZone();
    if (!startZone) {
        LogTimes(u"no start zone for", times.start);
        Warn(0, CString(u"Unable to get start time."));
        return false;
    }
    const CTimeZoneInfoItem* endZone = m_endZoneBox.GetSelectedZone();
    if (!endZone) {
        LogTimes(u"no end zone for", times.end);
        Warn(0, CString(u"Unable to get end time."));
        return false;
    }
    times.startZone = startZone->m_tzi;
    times.endZone = endZone->m_tzi;
    times.startZoneName = startZone->m_strDisplayName;
    times.endZoneName = endZone->m_strDisplayName;
    // An id belongs to the zone it was loaded with. Once another zone is chosen the id is left
    // empty instead of naming the old zone.
    times.startZoneId = startZone->m_strStandardName == m_loadedStartName ? m_loadedStartId : CString();
    times.endZoneId = endZone->m_strStandardName == m_loadedEndName ? m_loadedEndId : CString();
    if (times.allDay) {
        // Date values count days as floating point, so the difference is rounded to whole minutes
        // first: 3 May to 5 May gives 2880, with remainder 0. Without rounding, a tiny error would
        // look like a partial day.
        const double minutes = std::round((double(times.end.m_dt) - double(times.start.m_dt)) * 1440.0);
        if (std::fmod(minutes, 1440.0) != 0) {
            LogTimes(u"an all-day span of no whole days ends", times.end);
            // With start and end equal, the event becomes a single day once the day is added
            // below.
            times.end = times.start;
        }
    } else {
        // Each end is converted from its own zone, so the comparison below is between moments and
        // not clock readings: 12:00 at UTC+2 to 11:00 at UTC is valid, being 10:00 to 11:00 UTC.
        if (!ZoneTimeToUtc(&times.startZone, &times.start)) {
            LogTimes(u"the start cannot be converted from its zone:", times.start);
            Warn(0, CString(u"Unable to get start time."));
            return false;
        }
        if (!ZoneTimeToUtc(&times.endZone, &times.end)) {
            LogTimes(u"the end cannot be converted from its zone:", times.end);
            Warn(0, CString(u"Unable to get end time."));
            return false;
        }
    }
    if (times.end < times.start) {
        Warn(kEndTime, kEndBeforeStart);
        return false;
    }
    // Added only after the order check, which compares the first and last day: 3 May to 3 May
    // passes as equal and then ends on 4 May, one day long.
    if (times.allDay)
        times.end += kOneDay;
    m_duration = times.end - times.start;
    return true;
}

// The quiet counterpart of ReadTimes for the change handlers: it shows no warning, since a field
// may be incomplete during editing. The value is the clock time in the start zone, not UTC.
bool CEventTimeFields::ReadStart(COleDateTime& start) const
{
    COleDateTime date, time;
    if (!m_startDate.GetTime(date) || !Readable(date) || !m_startTime.GetTime(time) || !Readable(time))
        return false;
    return DateWithTime(date, time, start);
}

// Gives the end as shown, in the end zone. For an all-day event that is the last day, so callers
// add a day to get the length.
bool CEventTimeFields::ReadEnd(COleDateTime& end) const
{
    COleDateTime date, time;
    if (!m_endDate.GetTime(date) || !Readable(date) || !m_endTime.GetTime(time) || !Readable(time))
        return false;
    return DateWithTime(date, time, end);
}

// Expects a time already expressed in the end zone, and leaves m_duration untouched.
void CEventTimeFields::WriteEnd(const COleDateTime& end)
{
    m_endDate.SetDateTime(GetDatePart(end));
    m_endTime.SetTime(end);
}

// Sets the end fields to the start plus m_duration. Returns false, with the end fields unchanged,
// when the end cannot be expressed in its zone.
bool CEventTimeFields::EndFollows(const COleDateTime& start)
{
    // The sum is still a time of the start zone. For 9:00 and three hours it is 12:00, which an
    // end zone one hour ahead shows as 13:00.
    COleDateTime end = start + m_duration;
    if (IsAllDay()) {
        // Two days from 3 May reach 5 May, but the last day to show is 4 May.
        WriteEnd(end - kOneDay);
        return true;
    }
    const CTimeZoneInfoItem* startZone = m_startZoneBox.GetSelectedZone();
    const CTimeZoneInfoItem* endZone = m_endZoneBox.GetSelectedZone();
    if (startZone && endZone && !m_zonesLinked && !ZoneTimeToZoneTime(&startZone->m_tzi, &endZone->m_tzi, &end)) {
        LogTimes(u"the end cannot be shown in its zone:", end);
        return false;
    }
    WriteEnd(end);
    return true;
}

// Also tells the owner about the new length, which setting the box directly does not.
void CEventTimeFields::ShowDuration()
{
    m_durationBox.SetPeriod(m_duration);
    m_owner->OnDurationShown(m_duration);
}

// Computes the true length between two shown times by taking both to UTC: 9:00 at UTC+1 and 12:00
// at UTC+2 are 8:00 and 10:00 UTC, so two hours. On failure the span is not written.
bool CEventTimeFields::SpanThroughZones(const COleDateTime& start, const COleDateTime& end,
                                        COleDateTimeSpan& span) const
{
    const CTimeZoneInfoItem* startZone = m_startZoneBox.GetSelectedZone();
    const CTimeZoneInfoItem* endZone = m_endZoneBox.GetSelectedZone();
    COleDateTime utcStart = start, utcEnd = end;
    if (!startZone || !endZone || !ZoneTimeToUtc(&startZone->m_tzi, &utcStart) ||
        !ZoneTimeToUtc(&endZone->m_tzi, &utcEnd)) {
        LogTimes(u"the times cannot be converted from their zones:", start);
        return false;
    }
    span = utcEnd - utcStart;
    return true;
}

// The event moves as a whole: the length stays and the end follows. The owner hears of the change
// even if the start cannot be read yet.
void CEventTimeFields::OnStartDateCommitted()
{
    COleDateTime start;
    if (ReadStart(start))
        EndFollows(start);
    m_owner->OnTimesModified();
}

// Handles both a plain new time and a shift, which the time box reports through kind and span. The
// length is kept in either case.
void CEventTimeFields::OnStartTimeChanged(int kind, double span)
{
    COleDateTime start;
    if (!ReadStart(start)) {
        m_owner->OnTimesModified();
        return;
    }
    if (kind == kTimeShift || kind == kTimeShiftFromStart) {
        // The span is in days, counted from now for kTimeShift and from the start in the fields
        // for kTimeShiftFromStart. The date is written too because a shift can pass midnight:
        // 23:30 plus an hour is 0:30 on the next day.
        start = (kind == kTimeShift ? GetCurrentDateTime() : start) + COleDateTimeSpan(span);
        m_startDate.SetDateTime(GetDatePart(start));
        m_startTime.SetTime(start);
    }
    EndFollows(start);
    m_owner->OnTimesModified();
}

// A new end date changes the length and leaves the start alone.
void CEventTimeFields::OnEndDateCommitted()
{
    COleDateTime start, end;
    if (!ReadStart(start) || !ReadEnd(end))
        return;
    m_owner->OnTimesModified();
    COleDateTimeSpan span;
    // An end before the start keeps the last good duration and leaves the fields as entered;
    // ReadTimes refuses such an end later.
    if (!SpanThroughZones(start, end, span) || double(span) < 0)
        return;
    // The field shows the last day, which counts in full: 3 May to 4 May is a difference of one
    // day but a length of two.
    m_duration = IsAllDay() ? span + kOneDay : span;
    ShowDuration();
}

// A plain new end time gives a new length, measured through the zones. A shift gives the length
// itself, from which the end is then set.
void CEventTimeFields::OnEndTimeChanged(int kind, double span)
{
    COleDateTime start, end;
    if (!ReadStart(start) || !ReadEnd(end))
        return;
    m_owner->OnTimesModified();
    if (kind == kTimeShift || kind == kTimeShiftFromStart) {
        // For either shift kind the span is the duration counted from the start, so 0.125 days
        // after 9:00 ends the event three hours later.
        m_duration = COleDateTimeSpan(span);
        EndFollows(start);
        m_durationBox.SetPeriod(m_duration);
        return;
    }
    COleDateTimeSpan length;
    if (!SpanThroughZones(start, end, length) || double(length) < 0)
        return;
    m_duration = length;
    ShowDuration();
}

// The start stays and the end moves. A text that gives no period leaves the previous length in
// force.
void CEventTimeFields::OnDurationChanged()
{
    COleDateTime start;
    if (!ReadStart(start))
        return;
    m_owner->OnTimesModified();
    COleDateTimeSpan duration;
    if (!m_durationBox.GetPeriod(duration))
        return;
    m_duration = duration;
    // A length such as 90 minutes cannot be all-day, so the box is cleared. This has to come
    // before EndFollows, which reads the box to decide whether to take a day off the end.
    if (IsAllDay() && !IsWholeDaysSpan(m_duration)) {
        ::CheckDlgButton(m_page->m_hWnd, kAllDay, BST_UNCHECKED);
        EnableTimeFields(true);
    }
    if (!EndFollows(start))
        return;
    if (double(m_duration) >= 0)
        ShowDuration();
}

// Runs after the box has changed, so IsAllDay gives the new state. Switching on rounds the event
// to whole days; switching off gives it a start at the beginning of the working day and a length
// based on the owner's default.
void CEventTimeFields::OnAllDay()
{
    const bool allDay = IsAllDay();
    COleDateTime startDate, endDate;
    const bool haveStart = m_startDate.GetTime(startDate) && Readable(startDate);
    if (allDay) {
        // One day is the fallback when either date cannot be read.
        LONG days = 1;
        if (haveStart && m_endDate.GetTime(endDate) && Readable(endDate)) {
            // Both days count: 3 May to 5 May is 172800 seconds, or two days, plus one makes
            // three. Rounding to seconds keeps a floating-point error from losing a day in the
            // truncation.
            const double seconds = std::round((double(GetDatePart(endDate).m_dt) - double(GetDatePart(startDate).m_dt)) * 86400.0);
            days = LONG(std::trunc(seconds / 86400.0)) + 1;
        }
        // An end before the start would give zero or fewer days; the length is then one day.
        m_duration = COleDateTimeSpan(double(std::max<LONG>(days, 1)));
        if (haveStart) {
            const COleDateTime start = GetDatePart(startDate);
            const COleDateTime lastDay = start + m_duration - kOneDay;
            // The time boxes are set to midnight as well, because ReadStart and ReadEnd read them
            // even for an all-day event.
            m_startDate.SetDateTime(start);
            m_startTime.SetTime(start);
            m_endDate.SetDateTime(lastDay);
            m_endTime.SetTime(lastDay);
        }
        EventZone computer = EventZone{};
        GetTimeZoneInformation(&computer.record);
        // An all-day event goes to the computer's zone. If the list does not have it, both boxes
        // keep their selection and the link state stays.
        const CTimeZoneInfoItem* current = m_zones ? m_zones->FindByStandardName(GetZoneStandardName(computer.record)) : nullptr;
        if (current) {
            m_startZoneBox.SelectZone(current->m_strDisplayName, current->m_tzi);
            m_endZoneBox.SelectZone(current->m_strDisplayName, current->m_tzi);
            m_zonesLinked = true;
        }
        const int showTimeAs = m_owner->GetShowTimeAs();
        // Only busy or 0 turns into free; any other choice of the user is kept.
        if (showTimeAs == kBusy || showTimeAs == 0)
            m_owner->SetShowTimeAs(kFree);
    } else {
        // One day is exchanged for the default length: with a default of 30 minutes, one day
        // becomes 30 minutes and three days become two days and 30 minutes.
        m_duration = m_duration + COleDateTimeSpan(0, 0, m_owner->GetDefaultDurationMinutes(), 0) - kOneDay;
        COleDateTime time;
        if (haveStart && m_startTime.GetTime(time) && Readable(time)) {
            // With a working day from 8:00, that is 480 minutes, and a length of 30 minutes, an
            // event on 3 May runs from 8:00 to 8:30.
            const COleDateTime start =
                GetDatePart(startDate) + COleDateTimeSpan(0, 0, m_options.workDayStartMinutes, 0);
            const COleDateTime end = start + m_duration;
            m_startDate.SetDateTime(GetDatePart(start));
            m_startTime.SetTime(start);
            m_endDate.SetDateTime(GetDatePart(end));
            m_endTime.SetTime(end);
        }
        // Setting 0 makes the event busy, setting 1 only when it is not shared with listed users;
        // other settings leave it free. The change applies only to an event now shown as free.
        const bool busy = m_options.newEventAvailability == 0 ||
                          (m_options.newEventAvailability == 1 && !m_owner->IsSharedWithListedUsers());
        if (m_owner->GetShowTimeAs() == kFree && busy)
            m_owner->SetShowTimeAs(kBusy);
    }
    m_durationBox.SetPeriod(m_duration);
    EnableTimeFields(!allDay);
    m_owner->OnTimesModified();
}

// The start keeps its clock time in the new zone and the length is kept, so the event moves to
// another moment.
void CEventTimeFields::OnStartZoneChanged()
{
    const CTimeZoneInfoItem* startZone = m_startZoneBox.GetSelectedZone();
    if (!startZone) {
        QLOG_ERROR(1, CString(u"EventGeneralDialogBar: no start zone selected"));
        return;
    }
    if (m_zonesLinked) {
        // With both zones changing together the shown end stays right, and no new calculation is
        // needed.
        m_endZoneBox.SelectZone(startZone->m_strDisplayName, startZone->m_tzi);
        return;
    }
    const CTimeZoneInfoItem* endZone = m_endZoneBox.GetSelectedZone();
    if (!endZone) {
        QLOG_ERROR(1, CString(u"EventGeneralDialogBar: no end zone selected"));
        return;
    }
    // Choosing the end's zone links the two again. This is set before EndFollows, which reads it:
    // with 9:00, two hours and an end zone one hour ahead, the end showed 12:00 and now shows
    // 11:00.
    m_zonesLinked = endZone->m_strDisplayName == startZone->m_strDisplayName;
    COleDateTime start;
    if (ReadStart(start))
        EndFollows(start);
}

// The end keeps its moment and is shown anew: an 11:00 end becomes 12:00 in a zone one hour ahead.
// A zone different from the start's unlinks the two, so later start zone changes leave the end
// zone alone.
void CEventTimeFields::OnEndZoneChanged()
{
    const CTimeZoneInfoItem* startZone = m_startZoneBox.GetSelectedZone();
    const CTimeZoneInfoItem* endZone = m_endZoneBox.GetSelectedZone();
    if (!startZone || !endZone) {
        QLOG_ERROR(1, CString(u"EventGeneralDialogBar: a zone field has no selection"));
        return;
    }
    m_zonesLinked = endZone->m_strDisplayName == startZone->m_strDisplayName;
    COleDateTime start;
    if (ReadStart(start))
        EndFollows(start);
}

// Returns TRUE only for the commands handled here, so the page can go on with the others.
BOOL CEventTimeFields::OnCommand(WPARAM wParam, LPARAM)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == kAllDay && code == BN_CLICKED) {
        OnAllDay();
        return TRUE;
    }
    if (id == kStartZone && code == CBN_SELCHANGE) {
        // Reported here because the zone handlers do not tell the owner themselves, while OnAllDay
        // does.
        m_owner->OnTimesModified();
        OnStartZoneChanged();
        return TRUE;
    }
    if (id == kEndZone && code == CBN_SELCHANGE) {
        m_owner->OnTimesModified();
        OnEndZoneChanged();
        return TRUE;
    }
    return FALSE;
}

// Routes control notifications by id and code, returning FALSE for what it does not handle.
BOOL CEventTimeFields::OnNotify(const NMHDR* header)
{
    const int id = int(header->idFrom);
    switch (id) {
    case kStartDate:
        // Acts when the calendar closes, not at each date change while the user browses in it.
        if (header->code != DTN_CLOSEUP)
            return FALSE;
        OnStartDateCommitted();
        return TRUE;
    case kEndDate:
        if (header->code != DTN_CLOSEUP)
            return FALSE;
        OnEndDateCommitted();
        return TRUE;
    case kStartTime:
    case kEndTime: {
        if (header->code != kTimeComboChanged)
            return FALSE;
        // The larger structure may be read only after the code check, as other notifications from
        // the box need not carry it.
        const auto* change = reinterpret_cast<const NMTIMECOMBO*>(header);
        if (id == kStartTime)
            OnStartTimeChanged(change->kind, change->span);
        else
            OnEndTimeChanged(change->kind, change->span);
        return TRUE;
    }
    case kDuration:
        if (header->code != kPeriodChanged)
            return FALSE;
        OnDurationChanged();
        return TRUE;
    case kZonesLink:
        // A link reports a mouse click as NM_CLICK and the Enter key as NM_RETURN.
        if (header->code != NM_CLICK && header->code != NM_RETURN)
            return FALSE;
        ShowZoneFields(true);
        return TRUE;
    default:
        return FALSE;
    }
}
