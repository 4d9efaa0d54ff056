// ImportPstShared: what the source files of the Outlook converters (CImportDataFromPST) share: the
// working values of one appointment and the small readers of property values.
#pragma once

#include "exchange/CImportDataFromPST.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/TimeZones.h"

// The working values of one appointment: UTC times as stored, the times in the event's zone, the zones
// and their texts, and what the zone resolution found. Null dates and spans are values not read yet.
struct CImportDataFromPST::AppointmentWork {
    AppointmentWork()
    {
        startUtc.SetStatus(COleDateTime::null);
        endUtc.SetStatus(COleDateTime::null);
        start.SetStatus(COleDateTime::null);
        end.SetStatus(COleDateTime::null);
        duration.SetStatus(COleDateTimeSpan::null);
    }
    COleDateTime startUtc, endUtc;
    COleDateTimeSpan duration;
    COleDateTime start, end;             // in the event's zone
    COleDateTime finalStart, finalEnd;   // as the event stores them
    TIME_ZONE_INFORMATION startZone{}, endZone{}, zoneStruct{};
    CString startZoneText, endZoneText;
    bool hasZoneStruct = false, zoneFound = false, endZoneSet = false, computerZone = false;
    COleDateTimeSpan fixedOffset;        // from a "(GMT+hh:mm)" zone text
    bool recurring = false, seriesMember = false;
};

// The priority of an Outlook importance: low (0) 4, high (2) 2, anything else 3.
int PriorityOfImportance(int32_t importance);
// The id under which a message holds the named property of a LID (0 when it holds none).
uint16_t FindLidProperty(const pst::IPstFile& file, const pst::IPstPropertyBag& properties, uint16_t lid);

namespace pstimport {
// Property tags and named-property LIDs more than one converter reads.
inline constexpr uint16_t kImportance = 0x0017;
inline constexpr uint16_t kMessageClass = 0x001A;
inline constexpr uint16_t kRtfCompressed = 0x1009;
inline constexpr uint16_t kAttachDataBinary = 0x3701;
inline constexpr uint16_t kAttachMethod = 0x3705;
inline constexpr uint16_t kAttachLongFilename = 0x3707;
inline constexpr uint16_t kAttachmentContactPhoto = 0x7FFF;
inline constexpr uint16_t kLidLocation = 0x8208;
inline constexpr uint16_t kLidReminderSet = 0x8503;
inline constexpr uint16_t kLidPrivate = 0x8506;
// The access level of a private item.
inline constexpr int kAccessPrivate = 17;

// A FILETIME property as a date (a zero FILETIME gives the date 0).
COleDateTime ReadFileTimeDate(const pst::IPstPropertyBag& properties, uint16_t id);
// Minutes since 1601-01-01 as a date.
COleDateTime MinutesToDate(uint32_t minutes);
// Equal within half a second.
bool SameMoment(const COleDateTime& a, const COleDateTime& b);
CString Text(const pst::IPstPropertyBag& properties, uint16_t id, bool multiLine);
// The id of a LID the message holds, 0 when absent; LidFlag: present and non-zero.
uint16_t Lid(const CImportDataFromPST::LidMap& lids, const pst::IPstPropertyBag& properties, uint16_t lid);
bool LidFlag(const CImportDataFromPST::LidMap& lids, const pst::IPstPropertyBag& properties, uint16_t lid);
// The computer's current zone and its display name.
void ComputerZone(TIME_ZONE_INFORMATION& zone, CString& text);
} // namespace pstimport
