/*
 * Turns a series and an instance date into an event object that stands for that one occurrence.
 * InitFromSeries copies the series first, then lays the stored exception over it or, without one,
 * the times computed from the series. The setters keep value and override flag in step. Range test
 * and age later use only what this object holds, without going back to the series.
 */
#include "items/CEventObjInstance.h"

#include "items/CEnumVInstancesInfo.h"
#include "core/log/CLogMan.h"
#include "core/dates/DateTimeUtils.h"

CEventObjInstance::CEventObjInstance() : CEventObj(itemkind::kEventInstance, 0) {}

CEventObjInstance::CEventObjInstance(const CEventObjInstance& other) : CEventObj(itemkind::kEventInstance, 0)
{
    Copy(other);
}

CEventObjInstance::~CEventObjInstance() = default;

CBaseObj* CEventObjInstance::Clone() const { return new CEventObjInstance(*this); }

void CEventObjInstance::Copy(const CEventObjInstance& other)
{
    if (&other == this)
        return;
    CEventObj::Copy(other);
    m_occurrence = other.m_occurrence;
}

void CEventObjInstance::InitFromSeries(const CEventObj& series, const COleDateTime& instanceDate)
{
    CEventObj::Copy(series);
    // The object may have held another occurrence before, so its old override flags must not
    // survive. The age flag is likewise cleared here and set again at the end only if it applies.
    m_occurrence.overrideFlags = 0;
    ClearLoadFlags(occurrenceload::kCountsAge);
    m_occurrence.instanceDate = instanceDate;

    if (const CEventInstance* exception = series.FindException(instanceDate)) {
        if (exception->IsDeleted())
            SetStateFlags(exceptionstate::kDeleted);
        if (exception->Overrides(occurrenceoverride::kName))
            SetName(TRUE, exception->GetName());
        if (exception->Overrides(occurrenceoverride::kLocation))
            SetLocation(TRUE, exception->GetLocation());
        // Formatted notes, plain text and flag are set one by one here, as no single setter covers
        // all three.
        if (exception->Overrides(occurrenceoverride::kNotes)) {
            m_notesRtf = exception->GetNotesRtf();
            SetNotesText(exception->GetNotesText(), kMaxOccurrenceNotesLength);
            SetOverride(occurrenceoverride::kNotes, TRUE);
        }
        if (exception->Overrides(occurrenceoverride::kPriority))
            SetPriority(TRUE, exception->GetPriority());
        if (exception->Overrides(occurrenceoverride::kStatus))
            SetStatus(TRUE, exception->GetStatus());
        if (exception->Overrides(occurrenceoverride::kShowTimeAs))
            SetShowTimeAs(TRUE, exception->GetShowTimeAs());
        SetStartEnd(exception->IsAllDay(), exception->GetStart(), exception->GetEndTime());
    } else {
        // A temporary that never enters the exception list, so opening an occurrence does not
        // alter the series.
        CEventInstance computed;
        if (series.CalcOccurrenceTimes(computed, instanceDate))
            SetStartEnd(computed.IsAllDay(), computed.GetStart(), computed.GetEndTime());
        else
            QLOG_LINE(CString(u"The times of an occurrence cannot be computed; it keeps the times of its series."), 3);
    }

    m_occurrence.seriesStart = series.GetStartDate();
    // Only an occurrence on its own day is the anniversary.
    if (series.CountsAge() && IsSameDate(m_times.start, instanceDate))
        SetLoadFlags(occurrenceload::kCountsAge);
}

BOOL CEventObjInstance::MatchesFilter(CEnumVInstancesInfo& cursor)
{
    COleDateTime end = GetEndTime();
    // A timed occurrence from 09:00 to 09:00 is tested as ending at 09:01; otherwise an exclusive
    // range starting at 09:00 would miss it.
    if (!m_times.allDay && end == m_times.start)
        end += COleDateTimeSpan(0, 0, 1, 0);
    return MatchesAsSingleItem(cursor, m_times.start, end, m_occurrence.instanceDate);
}

int CEventObjInstance::GetAge(const COleDateTime& date, const CEventInstance*) const
{
    // The exception argument is ignored, since this object already stands for a single occurrence.
    if (!CountsAge())
        return -1;
    return GetAgeInYears(m_occurrence.seriesStart, date);
}

void CEventObjInstance::SetOverride(DWORD flag, BOOL override)
{
    if (override)
        m_occurrence.overrideFlags |= flag;
    else
        m_occurrence.overrideFlags &= ~flag;
}

void CEventObjInstance::SetName(BOOL override, const CString& name)
{
    // The qualified call is needed because the two-argument overload hides the inherited setter;
    // the same holds for the setters below.
    CBaseObj::SetName(name);
    SetOverride(occurrenceoverride::kName, override);
}

void CEventObjInstance::SetLocation(BOOL override, const CString& location)
{
    CEventObj::SetLocation(location);
    SetOverride(occurrenceoverride::kLocation, override);
}

void CEventObjInstance::SetPriority(BOOL override, int priority)
{
    CEventObj::SetPriority(priority);
    SetOverride(occurrenceoverride::kPriority, override);
}

void CEventObjInstance::SetStatus(BOOL override, int status)
{
    CEventObj::SetStatus(status);
    SetOverride(occurrenceoverride::kStatus, override);
}

void CEventObjInstance::SetShowTimeAs(BOOL override, BYTE showTimeAs)
{
    CEventObj::SetShowTimeAs(showTimeAs);
    SetOverride(occurrenceoverride::kShowTimeAs, override);
}
