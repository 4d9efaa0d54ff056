/*
 * Shows an event, or one occurrence of a recurring one, in read-only controls. ShowItem picks the
 * source of the times, converts them for display, decides whether time zones are worth showing and
 * rearranges the layout to match. The wide layout reuses the zone column for duration and all-day
 * box, while the narrow one closes up the zone rows and gives their height to the notes. Both
 * depend on InitDetails having bound the controls, and the wide one also on the all-day position
 * recorded there.
 */
#include "ui/details/CDetailsEventDlgBar.h"

#include "platform/window/WindowPaint.h"
#include "controls/ControlStyles.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeTexts.h"
#include "core/dates/DurationTexts.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CoreOptions.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CDetailsEventDlgBar, CDetailsBaseDlgBar)

namespace {

// Labels without a member control; ShowZoneRows moves them together with their fields.
constexpr UINT kEndLabelId = 1290, kDurationLabelId = 1291, kRecurrenceLabelId = 1287, kRemindersLabelId = 1130;

constexpr DetailsAnchor kEventWideAnchors[] = {
    {1040, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1203, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1376, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1125, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1126, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1042, RCF_RIGHT | RCF_BOTTOM, SWP_NOMOVE | SWP_NOZORDER},
    {1258, RCF_RIGHT | RCF_MOVE_Y, SWP_NOZORDER},
};

constexpr DetailsAnchor kEventNarrowAnchors[] = {
    {1040, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1320, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1246, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1119, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1854, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1855, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1203, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1376, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1125, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1126, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1042, RCF_RIGHT | RCF_BOTTOM, SWP_NOMOVE | SWP_NOZORDER}, {1258, RCF_RIGHT | RCF_MOVE_Y, SWP_NOZORDER},
};

// StandardName holds 32 characters and may fill them all without a closing zero, so the count
// stops at 32 and the length is passed explicitly.
CString ZoneStandardName(const TIME_ZONE_INFORMATION& zone)
{
    int length = 0;
    while (length < 32 && zone.StandardName[length] != 0)
        ++length;
    return CString(zone.StandardName, length);
}

} // namespace

void CDetailsEventDlgBar::InitDetails()
{
    m_title.SubclassDlgItem(kTitleId, this);
    m_location.SubclassDlgItem(kLocationId, this);
    m_categories.SubclassDlgItem(kCategoriesId, this);
    m_folder.SubclassDlgItem(kFolderId, this);
    m_priority.SubclassDlgItem(kPriorityId, this);
    m_showTimeAs.SubclassDlgItem(kShowTimeAsId, this);
    m_startDate.SubclassDlgItem(kStartDateId, this);
    m_startTime.SubclassDlgItem(kStartTimeId, this);
    m_endDate.SubclassDlgItem(kEndDateId, this);
    m_endTime.SubclassDlgItem(kEndTimeId, this);
    m_startZone.SubclassDlgItem(kStartZoneId, this);
    m_endZone.SubclassDlgItem(kEndZoneId, this);
    m_duration.SubclassDlgItem(kDurationId, this);
    m_recurrence.SubclassDlgItem(kRecurrenceId, this);
    m_reminders.SubclassDlgItem(kRemindersId, this);
    m_separatorTop.SubclassDlgItem(kSeparatorTopId, this);
    m_separatorBottom.SubclassDlgItem(kSeparatorBottomId, this);
    // The all-day box is bound in the wide layout only, which is why later code tests its window
    // before using it.
    if (!GetNarrow())
        m_allDay.SubclassDlgItem(kAllDayId, this);
    CDetailsBaseDlgBar::InitDetails();
    m_title.SendMessage(EM_LIMITTEXT, 255, 0);
    m_title.UseThemedBorder();
    m_title.InitPlainTextEx(TRUE, TRUE, FALSE, FALSE);
    m_title.SetReadOnly(TRUE);
    if (!GetNarrow())
        m_allDayLeft = GetControlRect(kAllDayId).left;
    ApplyColors();
    // Display only: a disabled box still shows its check mark but takes no clicks.
    if (m_allDay.GetSafeHwnd())
        m_allDay.EnableWindow(FALSE);
}

void CDetailsEventDlgBar::ApplyColors()
{
    UpdateBrush();
    ColorSeparators({kSeparatorTopId, kSeparatorBottomId});
    ColorFields({kLocationId, kCategoriesId, kFolderId, kPriorityId, kShowTimeAsId, kStartDateId, kStartTimeId,
                 kEndDateId, kEndTimeId, kStartZoneId, kEndZoneId, kDurationId, kRecurrenceId, kRemindersId});
    if (m_allDay.GetSafeHwnd()) {
        m_allDay.SetColors(PaneBackground(), LabelText());
        m_allDay.Invalidate();
    }
    ColorTextLine(m_title, TRUE);
}

// Prefers the display name found in the zone table, then the text stored with the event, and last
// an offset built from the bias. A null table or an empty standard name skips the lookup.
CString CDetailsEventDlgBar::ZoneText(const TIME_ZONE_INFORMATION& zone, const CString& storedText,
                                      const CTimeZoneInfoStorage* zones)
{
    const CString standard = ZoneStandardName(zone);
    if (zones && !standard.IsEmpty())
        if (const CTimeZoneInfoItem* entry = zones->FindByStandardName(standard))
            return entry->m_strDisplayName;
    if (!storedText.IsEmpty())
        return storedText;
    // Windows defines UTC as local time plus bias, so the sign is reversed: -330 gives
    // "(UTC+05:30) " and 300 gives "(UTC-05:00) ". The absolute value keeps hours and minutes from
    // carrying a sign of their own.
    const int bias = std::abs(int(zone.Bias));
    CString text;
    text.Format(u"(UTC%c%02d:%02d) ", zone.Bias > 0 ? u'-' : u'+', bias / 60, bias % 60);
    return text;
}

// Anything but an event returns early and leaves the pane as it was. A null exception passed to
// the GetOccurrence calls stands for the series' own values.
void CDetailsEventDlgBar::ShowItem(const CBaseObj* item, const COleDateTime& occurrenceDate, BOOL isOccurrence)
{
    const CEventObj* event = item ? item->AsEvent() : nullptr;
    if (!event)
        return;
    m_categories.SetCategories(m_sources.categories, event->GetCategories().Std());
    m_categories.EnableWindow(FALSE);
    m_folder.SetFolder(m_sources.folders, event->GetFolderUid());
    m_folder.EnableWindow(FALSE);

    // An occurrence: its stored exception when there is one, else its own times over the series' values.
    const CEventInstance* exception = nullptr;
    // Declared outside the block because timesSource may point to it until the times have been
    // read.
    CEventInstance computed;
    const CEventInstance* timesSource = nullptr;
    if (isOccurrence && event->IsRecurring()) {
        exception = event->FindException(occurrenceDate);
        // A deleted exception counts as none, so the times are then calculated from the series. If
        // that fails too, timesSource stays null and the event's own times are shown.
        if (exception && exception->IsDeleted())
            exception = nullptr;
        if (exception)
            timesSource = exception;
        else if (event->CalcOccurrenceTimes(computed, occurrenceDate))
            timesSource = &computed;
    }

    m_title.SetText(event->GetOccurrenceName(exception), TRUE);
    m_location.SetWindowText(event->GetOccurrenceLocation(exception));
    const int priority = event->GetOccurrencePriority(exception);
    m_priority.SetWindowText(GetPriorityText(priority));
    m_priority.SetPriority(priority);
    m_priority.EnableWindow(FALSE);
    const int showTimeAs = event->GetOccurrenceShowTimeAs(exception);
    m_showTimeAs.SetWindowText(GetShowTimeAsText(showTimeAs));
    m_showTimeAs.SetShowTimeAs(showTimeAs);
    m_showTimeAs.EnableWindow(FALSE);

    const EventTimes& times = timesSource ? timesSource->GetTimes() : event->GetTimes();
    COleDateTime start = times.start;
    COleDateTime end = times.GetEnd();
    // Taken before either end is changed. After the zone conversion, a one-hour event that ends in
    // a zone one hour ahead would read as two hours.
    const COleDateTimeSpan duration = end - start;
    if (times.allDay) {
        // The end of an all-day event is exclusive: from 10 May to 12 May at midnight it lasts two
        // days, and the last day shown is 11 May.
        end -= COleDateTimeSpan(1, 0, 0, 0);
    } else {
        // Each end is converted with its own zone, so start and end may show clock times from
        // different zones.
        LocalTimeToZoneTime(&times.startZone.record, &start);
        LocalTimeToZoneTime(&times.endZone.record, &end);
    }
    m_startDate.SetWindowText(FormatDateWithWeekday(start));
    m_endDate.SetWindowText(FormatDateWithWeekday(end));
    m_startTime.SetWindowText(times.allDay ? CString() : FormatTime(start));
    m_endTime.SetWindowText(times.allDay ? CString() : FormatTime(end));
    m_duration.SetWindowText(FormatDuration(duration));
    if (m_allDay.GetSafeHwnd())
        m_allDay.SendMessage(BM_SETCHECK, times.allDay ? BST_CHECKED : BST_UNCHECKED, 0);

    TIME_ZONE_INFORMATION current{};
    GetTimeZoneInformation(&current);
    const CString here = ZoneStandardName(current);
    // Zones appear for timed events when at least one end's standard name differs from this
    // computer's. All-day events have no clock time to explain.
    const BOOL zonesShown = !times.allDay && (here != ZoneStandardName(times.startZone.record) ||
                                              here != ZoneStandardName(times.endZone.record));
    ShowControl(kStartZoneId, zonesShown);
    ShowControl(kEndZoneId, zonesShown);
    if (zonesShown) {
        // The local shared pointer keeps the options alive while the raw zones pointer taken from
        // them is in use.
        const std::shared_ptr<const CCoreOptions> options = GetCoreOptions();
        const CTimeZoneInfoStorage* zones = options ? options->timeZones.get() : nullptr;
        m_startZone.SetWindowText(ZoneText(times.startZone.record, times.startZone.GetName(TRUE), zones));
        m_endZone.SetWindowText(ZoneText(times.endZone.record, times.endZone.GetName(TRUE), zones));
    }
    if (GetNarrow())
        ShowZoneRows(zonesShown);
    else
        PlaceDurationColumn(zonesShown);

    m_recurrence.SetWindowText(event->IsRecurring() ? event->GetTimeZoneText(TRUE) : CString());
    CString reminders;
    if (event->IsReminderSet()) {
        reminders = FormatReminderList(event->GetReminderSpans());
        // The note is added only when reminders are set, so it cannot stand alone in the field.
        if (event->GetReminderFlags() & reminderflag::kDontShowIfOver)
            reminders += u" (Don't show reminders when the event time is over)";
    }
    m_reminders.SetWindowText(reminders);

    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    LoadNotes(event->GetOccurrenceNotesRtf(exception), event->GetOccurrenceNotesText(exception));
    ColorTextLine(m_title, TRUE);
    WriteCaption(*event);
}

// With zones hidden, duration and all-day box move left into the start zone's column; with zones
// shown, both return to m_allDayLeft. The target is absolute, so repeated calls do no harm, and a
// control already in place is skipped.
void CDetailsEventDlgBar::PlaceDurationColumn(BOOL zonesShown)
{
    const int left = zonesShown ? m_allDayLeft : GetControlRect(kStartZoneId).left;
    for (UINT id : {kDurationId, kAllDayId}) {
        CRect rect = GetControlRect(id);
        if (rect.left == left)
            continue;
        rect.OffsetRect(left - rect.left, 0);
        MoveControl(id, rect);
    }
}

void CDetailsEventDlgBar::ShowZoneRows(BOOL show)
{
    // The moves below are relative, so a second call for the same state would shift the rows
    // again; the flag prevents that.
    if (!GetNarrow() || (show ? !m_zoneRowsHidden : m_zoneRowsHidden))
        return;
    // Neither of these two rows is moved here, so the pitch reads the same when hiding and
    // showing, and the rows return exactly to their places.
    const int pitch = GetControlRect(kStartZoneId).top - GetControlRect(kStartDateId).top;
    // With a pitch of 24, hiding lifts the end row by 24, as one zone row above it goes, and
    // everything below by 48, as both do.
    const int d = show ? pitch : -pitch;
    for (UINT id : {kEndLabelId, kEndDateId, kEndTimeId}) {
        CRect rect = GetControlRect(id);
        rect.OffsetRect(0, d);
        MoveControl(id, rect);
    }
    for (UINT id : {kDurationLabelId, kDurationId, kRecurrenceLabelId, kRecurrenceId, kRemindersLabelId, kRemindersId,
                    kSeparatorBottomId}) {
        CRect rect = GetControlRect(id);
        rect.OffsetRect(0, 2 * d);
        MoveControl(id, rect);
    }
    CRect notes = GetControlRect(kNotesPlaceholderId);
    // Only the top edge moves, so the notes gain or lose the height of the two rows while their
    // bottom stays put.
    notes.top += 2 * d;
    MoveControl(kNotesPlaceholderId, notes);
    PlaceNotesEditor();
    m_zoneRowsHidden = show ? 0 : 1;
}

// The anchors are enough here, because this dialog has no divider to reposition after a resize.
void CDetailsEventDlgBar::OnDetailsSize(int width, int height)
{
    if (GetNarrow())
        ResizeDetails(width, height, kEventNarrowAnchors, int(std::size(kEventNarrowAnchors)));
    else
        ResizeDetails(width, height, kEventWideAnchors, int(std::size(kEventWideAnchors)));
}
