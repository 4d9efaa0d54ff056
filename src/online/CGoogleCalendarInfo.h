// CGoogleCalendarInfo: a Google calendar: the folder record with the calendar list entry's colours,
// etag and time zone. Colours are COLORREF values (red in the low byte).
#pragma once

#include "online/CGoogleFolderInfo.h"
#include "online/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class QRVN_ONLINE_EXPORT CGoogleCalendarInfo : public CGoogleFolderInfo {
public:
    CGoogleCalendarInfo() { m_itemKind = 3; }
    ~CGoogleCalendarInfo() override = default;

    int m_colorId = -1;                  // Google's colorId; -1 for none
    COLORREF m_backgroundColor = 0xFFFFFF;
    COLORREF m_foregroundColor = 0;
    CString m_etag;
    CString m_timeZone;
};
