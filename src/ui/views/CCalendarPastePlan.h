// CCalendarPastePlan: where the items of one paste on a calendar table land: each entry of the item
// block (copied or cut items, from the clipboard, that is from outside) with its loaded item becomes
// a place (start, length, all-day state) in the day of the selected cells. What every entry shares is
// kept here: the cell, the band it lies in, and the offset the first item sets when the items keep
// their distances.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/views/LibraryExport.h"

#include <functional>
#include <optional>

class CBaseObj;
class CDragObjInfo;
class CEventObj;
class CNoteObj;
class CTaskObj;
struct CItemClipboardEntry;

class QRVN_UIVIEWS_EXPORT CCalendarPastePlan {
public:
    COleDateTime cellStart;
    COleDateTimeSpan cellSpan;
    int allDay = -1; // 1 the all-day band, 0 the hours, -1 a table of whole days
    bool keepDistances = false;
    // The length of a new timed event in the folder, for an all-day event pasted in the hours.
    std::function<COleDateTimeSpan(int folderUid)> defaultEventSpan;

    // Places the object of the entry's loaded item (an event, note or task; any other kind gets the
    // cell's span). False when the place is not a valid date (an occurrence date or an offset out of
    // the calendar's range): the entry is then left where it is.
    bool Place(CBaseObj& item, const CItemClipboardEntry& entry, CDragObjInfo& object);

private:
    // The offset of an item whose position (its start, or its date) is the date: the common one, or
    // the first item's that becomes it.
    COleDateTimeSpan OffsetFor(const COleDateTime& position, bool timed);
    bool PlaceEvent(CEventObj& event, const CItemClipboardEntry& entry, CDragObjInfo& object);
    void PlaceNote(const CNoteObj& note, CDragObjInfo& object);
    void PlaceTask(const CTaskObj& task, CDragObjInfo& object);

    std::optional<COleDateTimeSpan> m_offset;
};
