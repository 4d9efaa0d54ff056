// CEventObjInstance: one occurrence of a recurring event, opened on its own (kind 10) by editors, the
// preview and the reminder manager. It is an event holding the series' data with the occurrence's
// own values and times (from its stored exception, or computed from the pattern), bound to one
// instance date; it is never stored under its own kind.
//
// Override flags (occurrenceoverride, CEventInstance.h) say which values differ from the series.
// State flag exceptionstate::kDeleted marks a deleted occurrence; load flag
// occurrenceload::kCountsAge marks one that shows an age (a birthday on its own day).
#pragma once

#include "items/CEventObj.h"
#include "items/LibraryExport.h"

namespace occurrenceload {
constexpr DWORD kCountsAge = 0x00000200;
} // namespace occurrenceload

class QRVN_ITEMS_EXPORT CEventObjInstance : public CEventObj {
public:
    // An empty occurrence: no overrides, zero dates.
    CEventObjInstance();
    CEventObjInstance(const CEventObjInstance& other);
    CEventObjInstance& operator=(const CEventObjInstance&) = delete; // use Copy
    ~CEventObjInstance() override;

    CEventObjInstance* AsEventInstance() override { return this; }
    CBaseObj* Clone() const override;
    // Once per pass: with a range, whether the occurrence's own local times overlap it; then the
    // search. The current date becomes the instance date.
    BOOL MatchesFilter(CEnumVInstancesInfo& cursor) override;
    COleDateTime GetInstanceDate() const override { return m_occurrence.instanceDate; }
    // Whole years from the series start, when the occurrence counts age; -1 otherwise.
    int GetAge(const COleDateTime& date, const CEventInstance* exception) const override;
    bool CountsAge() const override { return HasLoadFlags(occurrenceload::kCountsAge); }

    // The event part, the override flags and both dates.
    void Copy(const CEventObjInstance& other);
    // Becomes the occurrence of the instance date of the series: the series' data, then the stored
    // exception's values and times, or the times the pattern gives (the series' values stay when
    // they cannot be computed; logged).
    void InitFromSeries(const CEventObj& series, const COleDateTime& instanceDate);

    // Store the value in the event part and set or clear its override flag.
    void SetName(BOOL override, const CString& name);
    void SetLocation(BOOL override, const CString& location);
    void SetPriority(BOOL override, int priority);   // 1..5, else 3
    void SetStatus(BOOL override, int status);       // 0..3, else 0
    void SetShowTimeAs(BOOL override, BYTE showTimeAs);
    // Whether the notes held in the event part are the occurrence's own.
    void SetNotesOverride(BOOL override) { SetOverride(occurrenceoverride::kNotes, override); }

    DWORD GetOverrideFlags() const { return m_occurrence.overrideFlags; }
    bool Overrides(DWORD flag) const { return (m_occurrence.overrideFlags & flag) != 0; }
    void SetInstanceDate(const COleDateTime& date) { m_occurrence.instanceDate = date; }
    const COleDateTime& GetSeriesStart() const { return m_occurrence.seriesStart; }
    void SetSeriesStart(const COleDateTime& start) { m_occurrence.seriesStart = start; }
    bool IsDeletedOccurrence() const { return HasStateFlags(exceptionstate::kDeleted); }

private:
    void SetOverride(DWORD flag, BOOL override);

    // What the occurrence adds to the event part; Copy assigns it whole, so a value added here is
    // copied without more ado.
    struct OccurrenceValues {
        DWORD overrideFlags = 0;
        COleDateTime instanceDate; // in the series' zone time
        COleDateTime seriesStart;  // the pattern start of the series, for the age
    };
    OccurrenceValues m_occurrence;
};
