// CConflictResolutionInfo: the outcome of a scheduling-conflict search for the event being edited: the
// dates of its occurrences (or of the single event) that overlap other events, those that only touch
// them, whether the event recurs, and the days the search covered. It words the notice the event
// editor shows. Plain data: whoever shares one between threads locks around it.
#pragma once

#include "itemman/LibraryExport.h"
#include "platform/base/COwningPtrArray.h"
#include "platform/base/Containers.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"

class CBaseVisualItem;

class QRVN_ITEMMAN_EXPORT CConflictResolutionInfo {
public:
    // Out of line, like the destructor: the rows' class is complete only there.
    CConflictResolutionInfo();
    virtual ~CConflictResolutionInfo();
    CConflictResolutionInfo(const CConflictResolutionInfo&) = delete;
    CConflictResolutionInfo& operator=(const CConflictResolutionInfo&) = delete;

    // Deletes every owned row.
    void DeleteItems();
    void ClearDates();
    // Takes the other holder's rows and its period and recurring flag; the date lists are NOT taken
    // (the receiver's end empty).
    void TakeOver(CConflictResolutionInfo& other);
    // Takes everything but the rows, the date lists included: what a search stores as its result.
    void CopyResult(const CConflictResolutionInfo& other);
    // The period from start to end, neither earlier than today; both 0 give exactly today. Returns the
    // status of the resulting start (0 valid).
    int SetPeriod(const COleDateTime& start, const COleDateTime& end);
    // Whether the moment lies in [valid from, valid until).
    bool IsValidAt(const COleDateTime& moment) const;
    // The notice; months is the look-ahead the recurring texts quote. Empty when nothing was found.
    CString FormatConflictText(int months) const;

    int GetConflictCount() const { return m_conflictDates.GetSize(); }
    int GetAdjacentCount() const { return m_adjacentDates.GetSize(); }

    COwningPtrArray<CBaseVisualItem> m_items; // rows describing the events found
    CArray<COleDateTime> m_conflictDates;     // occurrences that overlap another event
    CArray<COleDateTime> m_adjacentDates;     // occurrences that only touch another event
    int m_recurring = 0;
    COleDateTime m_periodStart;
    int m_periodDays = 0;
    COleDateTime m_validFrom;
    COleDateTime m_validUntil;
};
