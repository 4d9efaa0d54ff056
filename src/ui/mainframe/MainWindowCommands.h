// What the main window's command groups share: which view kinds are the calendar's, the profile
// section of a view kind and the day count of the Day button.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/mainframe/LibraryExport.h"

namespace mainwnd {

// Day, work week, week, month, event list and agenda.
inline bool IsCalendarViewKind(int kind)
{
    return (kind >= viewkind::kDays && kind <= viewkind::kMonth) || kind == viewkind::kEventList ||
           kind == viewkind::kAgenda;
}

// The profile section a view of the kind keeps its settings in ("Calendar\Day" ...); empty for a kind
// without one.
QRVN_UIMAINFRAME_EXPORT CString ViewProfileSection(int kind);

// The Day button's number of days: "MDN" of the day view, at least 1 and at most 14.
QRVN_UIMAINFRAME_EXPORT int StoredDayViewCount();

} // namespace mainwnd
