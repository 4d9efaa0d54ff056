// CEventPageState: which part of a recurring event the event page edits, apart from the page's window:
// the edit mode (a plain event, an occurrence without or with a stored exception, the whole series),
// the occurrence's exception (found, or made here from the series), what the recurrence dialog's
// result does to them, Edit Series, Undo Changes, and which commands and fields the mode allows.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "ui/editors/EventPageChanges.h"
#include "ui/editors/LibraryExport.h"

class CEventInstance;
class CEventObj;

class QRVN_UIEDITORS_EXPORT CEventPageState {
public:
    // What the page enables by the mode (and its read-only and locked flags).
    struct Allowed {
        bool recurrenceCommand = false; // Recurrence...
        bool seriesCommands = false;    // Edit Series, Modify this one and all following
        bool undoChanges = false;       // Undo Changes of a stored occurrence
        bool privateFlag = false;
        bool folderAndCategories = false;
        bool reminder = false;
        bool times = false;
    };

    // The occurrence of the date (occurrence set) or the whole item. An occurrence takes its stored
    // exception, else one made here from the series values. False, nothing chosen, when none can be
    // had or the occurrence is deleted.
    bool SelectOccurrence(CEventObj& item, bool occurrence, const COleDateTime& instanceDate);
    // After the recurrence dialog's OK with its result code (0 age, 1 kept, 2 exceptions, 3 new).
    void ApplyRecurrenceResult(CEventObj& item, int result);
    // Edit Series: an exception made here goes, the page edits the series.
    void SwitchToSeries(CEventObj& item);
    // Undo Changes: the stored exception goes and the occurrence is edited anew from the series values.
    bool DiscardOccurrenceChanges(CEventObj& item);

    int GetEditMode() const { return m_mode; }
    CEventInstance* GetException() const { return m_exception; }
    bool IsOccurrence() const { return m_occurrence; }
    const COleDateTime& GetInstanceDate() const { return m_instanceDate; }
    bool ExceptionCreatedHere() const { return m_createdHere; }
    bool ChangesDiscarded() const { return m_changesDiscarded; }
    // A save wrote the discarded occurrence back.
    void ClearChangesDiscarded() { m_changesDiscarded = false; }
    int GetRecurrenceLevel() const { return m_recurrenceLevel; }

    Allowed GetAllowed(bool readOnly, bool locked) const;
    // The recurrence line: "This event has been changed from the series." for a stored occurrence, else
    // the pattern in words with its times.
    CString RecurrenceText(const CEventObj& item) const;

private:
    void LeaveOccurrence();
    void UpdateMode(const CEventObj& item);

    int m_mode = eventeditmode::kEvent;
    bool m_occurrence = false;
    COleDateTime m_instanceDate;
    CEventInstance* m_exception = nullptr; // owned by the item
    bool m_createdHere = false;
    bool m_changesDiscarded = false;
    int m_recurrenceLevel = 0;
};
