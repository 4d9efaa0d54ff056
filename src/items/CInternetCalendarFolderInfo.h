// CInternetCalendarFolderInfo: the subscription of a calendar folder to an internet calendar, as the
// database keeps it per folder (S_ICAL_FOLDER): where the calendar is downloaded from, its name and
// description, the entity tag of the last download, when it was last updated and how often it is to
// be. Every text starts empty, every number, span and time at zero.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

class QRVN_ITEMS_EXPORT CInternetCalendarFolderInfo {
public:
    CInternetCalendarFolderInfo() = default;
    virtual ~CInternetCalendarFolderInfo() = default;

    int m_uid = 0;                     // the subscription; 0 until it is stored
    int m_folderUid = 0;
    CString m_url;                     // at most 1023 characters
    CString m_name;                    // at most 255 characters, as the description and the tag
    CString m_description;
    CString m_etag;
    COleDateTimeSpan m_defaultSpan;    // the interval the calendar publishes itself
    COleDateTimeSpan m_updateSpan;     // the interval the user chose
    FILETIME m_lastUpdate{};           // local time; zero: never updated
    int m_flags = 0;                   // F_ATTACH, the properties page's choice
};
