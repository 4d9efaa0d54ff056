// CReminderInfo: the reminder state of one event kept across a re-import of its calendar: the event's
// identifier and content checksum (CBaseObj::ComputeCrc), by which the re-imported copy finds it, and a
// copy of its reminder part.
#pragma once

#include "items/CBaseAlarmImpl.h"
#include "items/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class QRVN_ITEMS_EXPORT CReminderInfo : public CBaseAlarmImpl {
public:
    int m_uid = 0;
    DWORD m_crc = 0;
    bool m_used = false; // a re-imported event took it already
};
