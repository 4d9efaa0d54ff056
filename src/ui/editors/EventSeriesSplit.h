// EventSeriesSplit: "this and all following occurrences" of a series, as the event editor saves it.
// The stored series ends at 23:59 of the day before the occurrence; a new series starts at the
// occurrence with the series' times and takes the stored occurrences (moved or deleted ones) from
// that day on, so that nothing the user changed in the series is lost by the split; those before the
// day stay with the old series.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "ui/editors/LibraryExport.h"

class CEventObj;

// The load flag with which the save inserts a new series' stored occurrences together with it.
inline constexpr DWORD kSplitSeriesWritesExceptions = 0x00010000;

// The last moment the old series keeps: the occurrence's day at 00:00 less one minute.
QRVN_UIEDITORS_EXPORT COleDateTime SeriesSplitCutOff(const COleDateTime& instanceDate);

// The series (the stored copy) ends at the cut-off when its pattern starts before it and it has an
// occurrence up to it that is not deleted; the stored occurrences after the cut-off are marked for
// removal (the save deletes their rows, the earlier ones are not touched), and a snoozed reminder of an
// occurrence after the cut-off is cleared. False, nothing changed, when the series does not qualify.
QRVN_UIEDITORS_EXPORT bool EndSeriesAtCutOff(CEventObj& series, const COleDateTime& cutOff);

// The work copy starts at the occurrence (instance date, in the series' start zone) with the series'
// all-day flag, duration, zones and zone names; its pattern starts on the instance date. False (logged)
// when the zone conversion fails or the times are refused.
QRVN_UIEDITORS_EXPORT bool StartSeriesAtOccurrence(CEventObj& work, const CEventObj& series,
                                                   const COleDateTime& instanceDate);

// The work copy becomes the new series: no uid, guid, reminder time or reminder instance, and the
// stored occurrences of the old series from the instance date's day on (except the one of the instance
// date itself, which the editor writes from its page), to be inserted with it.
QRVN_UIEDITORS_EXPORT void MakeSplitSeries(CEventObj& work, const CEventObj& stored, const COleDateTime& instanceDate);

// The series moves to the occurrence: its stored occurrences before the instance date's day are marked
// for removal (the save deletes their rows); the later ones stay as they are.
QRVN_UIEDITORS_EXPORT void DropExceptionsBefore(CEventObj& series, const COleDateTime& instanceDate);
