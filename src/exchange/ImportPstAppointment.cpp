// The appointment converter of CImportDataFromPST: one Outlook calendar message into an event, with its
// zones resolved against the computer's zone list. Outlook keeps every time in UTC and names the zone
// three ways (a display text, an old zone record and zone definitions); the event takes the zone it can
// find and falls back to the computer's zone.
#include "core/log/ResultCodesProgram.h"
#include "exchange/CImportDataFromPST.h"
#include "exchange/ImportPstShared.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/log/LogDateFormatters.h"
#include "core/text/StringConversions.h"
#include "dbman/CDbManager.h"
#include "exchange/pst/PstTexts.h"
#include "exchange/pst/ZoneStructures.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CEventObj.h"

#include <cstdio>

namespace {

// These are LIDs, not property tags. A PST file gives each named property its own tag, so the
// constants go through Lid() or LidFlag(), which translate them with the message's LidMap before
// the property bag is asked.
constexpr uint16_t kLidIsRecurring = 0x0005;
constexpr uint16_t kLidIsException = 0x000A;
constexpr uint16_t kLidBusyStatus = 0x8205;
constexpr uint16_t kLidStartWhole = 0x820D;
constexpr uint16_t kLidEndWhole = 0x820E;
constexpr uint16_t kLidDuration = 0x8213;
constexpr uint16_t kLidSubType = 0x8215;
constexpr uint16_t kLidRecur = 0x8216;
constexpr uint16_t kLidRecurring = 0x8223;
constexpr uint16_t kLidZoneStruct = 0x8233;
constexpr uint16_t kLidZoneDescription = 0x8234;
constexpr uint16_t kLidZoneStartDisplay = 0x825E;
constexpr uint16_t kLidZoneEndDisplay = 0x825F;
constexpr uint16_t kLidReminderDelta = 0x8501;
// Days in either direction that a duration may reach before ConvertAppointment marks it invalid;
// the limit itself still passes.
constexpr double kLargestSpanDays = 3615897.0;

// Null when there are no options or they hold no zone list, so callers test the pointer before
// each lookup.
const CTimeZoneInfoStorage* ZoneList()
{
    const auto options = GetCoreOptions();
    return options ? options->timeZones.get() : nullptr;
}

// The fixed offset a text "(GMT+hh:mm) ..." names; false for any other text.
bool ReadGmtOffset(const CString& text, COleDateTimeSpan& offset)
{
    // The positions are fixed: "(GMT" at 0 to 3, the sign at 4, hh:mm at 5 to 9 and the bracket at
    // 10, which makes eleven characters the minimum. A plain "(GMT) ..." names no offset and ends
    // here, with offset untouched.
    if (text.GetLength() < 11 || text.Left(4) != u"(GMT" || text[10] != u')')
        return false;
    const std::string digits = CStringA(text.Mid(4, 6)).GetString();
    char sign = 0;
    int hours = 0, minutes = 0;
    if (std::sscanf(digits.c_str(), "%c%2d:%2d", &sign, &hours, &minutes) != 3 || (sign != '+' && sign != '-'))
        return false;
    // The sign is applied to the whole total, so the minutes go the same way as the hours:
    // "(GMT-03:30)" gives 3 * 60 + 30 = 210 and a span of -210 minutes.
    const int total = hours * 60 + minutes;
    offset = COleDateTimeSpan(0, 0, sign == '-' ? -total : total, 0);
    return true;
}

} // namespace

namespace pstimport {

// The 64-bit tick count is split into the low and high halves a FILETIME wants. No zone is
// applied, so a UTC property stays UTC. Presence isn't checked here; ConvertAppointment does that
// through Lid().
COleDateTime ReadFileTimeDate(const pst::IPstPropertyBag& properties, uint16_t id)
{
    const uint64_t ticks = properties.ReadFixed(id);
    return FileTimeToDateTime(FILETIME{DWORD(ticks), DWORD(ticks >> 32)});
}

// A FILETIME counts 100-nanosecond ticks from 1601, so one minute is 60 * 10,000,000 = 600,000,000
// of them. The widening has to come before the multiplication: 8 minutes already make
// 4,800,000,000 ticks, more than 32 bits hold.
COleDateTime MinutesToDate(uint32_t minutes)
{
    const uint64_t ticks = uint64_t(minutes) * 600000000ull;
    return FileTimeToDateTime(FILETIME{DWORD(ticks), DWORD(ticks >> 32)});
}

// A date is a floating-point number of days, so the same moment reached by two calculations can
// differ in its last digits. Differences below half a second count as equal; exactly half a second
// doesn't.
bool SameMoment(const COleDateTime& a, const COleDateTime& b)
{
    const double seconds = (DATE(a) - DATE(b)) * 86400.0;
    return seconds < 0.5 && seconds > -0.5;
}

CString Text(const pst::IPstPropertyBag& properties, uint16_t id, bool multiLine)
{
    const std::u16string text = pst::ReadPstText(properties, id, multiLine);
    return CString(text.c_str(), int(text.size()));
}

// The map can know a LID that this message doesn't carry, so both are checked. The answer 0 covers
// both misses and lets callers test and use the tag in one if statement.
uint16_t Lid(const CImportDataFromPST::LidMap& lids, const pst::IPstPropertyBag& properties, uint16_t lid)
{
    const auto found = lids.find(lid);
    return found != lids.end() && properties.Has(found->second) ? found->second : 0;
}

// A missing property and a stored zero both give false; a caller that must tell them apart needs
// Lid() itself.
bool LidFlag(const CImportDataFromPST::LidMap& lids, const pst::IPstPropertyBag& properties, uint16_t lid)
{
    const uint16_t id = Lid(lids, properties, lid);
    return id != 0 && properties.ReadLong(id) != 0;
}

// The zone is zeroed first, so nothing of the caller's earlier value remains in it. Without a zone
// list the text comes back empty while the zone is still filled.
void ComputerZone(TIME_ZONE_INFORMATION& zone, CString& text)
{
    zone = TIME_ZONE_INFORMATION{};
    GetTimeZoneInformation(&zone);
    const CTimeZoneInfoStorage* zones = ZoneList();
    text = zones ? zones->GetDisplayName(zone) : CString();
}

} // namespace pstimport

using namespace pstimport;

// Works in three stages: convert, save, then add attachments. A message that fails conversion is
// logged as skipped before anything is written, while an attachment failure comes too late to undo
// the event. Running out of memory isn't treated as one message's problem and goes on to the
// caller.
void CImportDataFromPST::ImportAppointment(const pst::IPstMessage& message, int folderUid)
{
    CEventObj event;
    try {
        const LidMap lids = ReadNamedProperties(event, message.Properties());
        if (!ConvertAppointment(event, message, lids)) {
            LogSkipped(message, event.GetStoredName(), __FILE__, __LINE__);
            return;
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        QLOG_ERROR(1, Utf8ToWide(error.what()));
        LogSkipped(message, event.GetStoredName(), __FILE__, __LINE__);
        return;
    }
    SetItemUsers(event, folderUid);
    // This call stands outside both try blocks, so whatever it throws leaves the method instead of
    // being logged as a skipped message.
    m_writer.UpdateEvent(&m_transaction, &event, nullptr);
    // Zero means no event has been noted yet; later events leave the first one's uid in place.
    if (m_firstEventUid == 0)
        m_firstEventUid = event.GetUid();
    try {
        ImportAttachments(event, message);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        // The event is stored; the attachments read so far stay with it.
        QLOG_ERROR(1, Utf8ToWide(error.what()));
        LogSkipped(message, event.GetStoredName(), __FILE__, __LINE__);
    }
}

// Fills an AppointmentWork first and the event from it afterwards: raw UTC times and texts, then
// zones, then the gaps, then the final pair given to SetTimes. The null status of the dates and
// spans in work tells later steps what is still missing, so the order of the blocks matters. False
// makes ImportAppointment skip the message, even if the event is already partly filled.
bool CImportDataFromPST::ConvertAppointment(CEventObj& event, const pst::IPstMessage& message, const LidMap& lids)
{
    const pst::IPstPropertyBag& properties = message.Properties();
    AppointmentWork work;
    if (properties.Has(pst::kPropertySubject))
        event.SetName(Text(properties, pst::kPropertySubject, false));
    if (const uint16_t id = Lid(lids, properties, kLidLocation))
        event.SetLocation(Text(properties, id, false));
    // Outlook's own flag is just the starting value; a timed event that runs from midnight to
    // midnight can still turn it on further down.
    bool allDay = LidFlag(lids, properties, kLidSubType);
    if (const uint16_t id = Lid(lids, properties, kLidStartWhole))
        work.startUtc = ReadFileTimeDate(properties, id);
    if (const uint16_t id = Lid(lids, properties, kLidEndWhole))
        work.endUtc = ReadFileTimeDate(properties, id);
    if (const uint16_t id = Lid(lids, properties, kLidDuration)) {
        // Stored in minutes, while a span counts days: 90 minutes become 90 / 1440 = 0.0625.
        const double days = double(properties.ReadLong(id)) / 1440.0;
        work.duration = COleDateTimeSpan(days);
        // The status is set after the assignment, which would otherwise replace it along with the
        // value.
        if (days > kLargestSpanDays || days < -kLargestSpanDays)
            work.duration.SetStatus(COleDateTimeSpan::invalid);
    }
    // The two flags act differently: recurring leads to the recurrence pattern being read and
    // makes missing zone times an error, while seriesMember affects how the zone and the final
    // times are chosen.
    work.recurring = LidFlag(lids, properties, kLidRecurring);
    work.seriesMember = LidFlag(lids, properties, kLidIsRecurring);
    if (LidFlag(lids, properties, kLidIsException))
        QLOG_ERROR(1, CString());
    // One text serves both ends for now; ResolveZones searches the zone list by it and may replace
    // it with the list's own name.
    if (const uint16_t id = Lid(lids, properties, kLidZoneDescription)) {
        work.startZoneText = Text(properties, id, false);
        work.endZoneText = work.startZoneText;
    }

    // Needs the UTC times and the zone text read above, and fills start and end, which the checks
    // below test.
    if (!ResolveZones(work, properties, lids, allDay))
        return false;
    if (work.startUtc.GetStatus() == COleDateTime::null) {
        QLOG_ERROR(1, CString(u"no start"));
        return false;
    }
    // A stored duration is preferred over the difference between the two times; the end is
    // required just when there is none. An invalid duration isn't null and so isn't recalculated
    // here.
    if (work.duration.GetStatus() == COleDateTimeSpan::null) {
        if (work.endUtc.GetStatus() == COleDateTime::null) {
            QLOG_ERROR(1, CString(u"neither duration nor end"));
            return false;
        }
        work.duration = work.endUtc - work.startUtc;
    }
    // The opposite gap: a start at 09:00 UTC with 60 minutes gives an end at 10:00 UTC.
    if (work.endUtc.GetStatus() == COleDateTime::null)
        work.endUtc = work.startUtc + work.duration;
    // Zone times are absent, for example, when the message had neither a zone structure nor a
    // definition with a rule in force. A single event can have them calculated from UTC; a series
    // is refused.
    if (work.start.GetStatus() == COleDateTime::null || work.end.GetStatus() == COleDateTime::null) {
        if (work.recurring) {
            QLOG_ERROR(1, CString(u"a series without zone times"));
            return false;
        }
        if (!ComputeMissingZoneTimes(work, allDay))
            return false;
    }
    // Both ResolveZones and ComputeMissingZoneTimes can set this flag, so it is tested after the
    // two. It replaces zone and text at both ends.
    if (work.computerZone) {
        ComputerZone(work.startZone, work.startZoneText);
        work.endZone = work.startZone;
        work.endZoneText = work.startZoneText;
    }

    if (allDay) {
        // An all-day event must start and end at midnight. Times that don't are logged and cut to
        // their date, not rounded: 23:00 on 1 May becomes 1 May.
        if (!IsMidnight(work.start) || !IsMidnight(work.end)) {
            GetAppLog()->LogError(0, CString(FormatLogDateTime(work.start).c_str()), CString(FormatLogDateTime(work.end).c_str()),
                                  2, __FILE__, __LINE__, TRUE, TRUE);
            work.start = GetDatePart(work.start);
            work.end = GetDatePart(work.end);
            // A series member that was off midnight also gives up its own zone for the computer's;
            // a single event keeps the zone it has.
            if (work.seriesMember) {
                work.computerZone = true;
                ComputerZone(work.startZone, work.startZoneText);
                work.endZone = work.startZone;
                work.endZoneText = work.startZoneText;
            }
        }
        // The length is checked in UTC, apart from the zone times. An event over a clock change
        // can fail this and still be right, since a day on which clocks go forward has 23 hours,
        // so failing only logs and lets the stored duration decide.
        if (!IsWholeDaysSpan(work.endUtc - work.startUtc)) {
            CString text;
            text.Format(u"%s %s U %s %s", FormatLogDateTime(work.start).c_str(), FormatLogDateTime(work.end).c_str(),
                        FormatLogDateTime(work.startUtc).c_str(), FormatLogDateTime(work.endUtc).c_str());
            GetAppLog()->LogError(0, text, CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
            // Neither measure gives whole days, so the event becomes one day counted from its
            // start. A duration of 1440 or 2880 minutes passes and leaves the end alone.
            if (!IsWholeDaysSpan(work.duration)) {
                CString days;
                days.Format(u"%g", double(work.duration));
                GetAppLog()->LogError(0, days, CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
                work.duration = COleDateTimeSpan(1, 0, 0, 0);
                work.end = work.start + work.duration;
            }
        }
        work.finalStart = work.start;
        work.finalEnd = work.end;
    } else if (work.seriesMember) {
        // Series members take the UTC times converted to the computer's time, not the zone times
        // in work.start and work.end.
        work.finalStart = UtcToLocalDateTime(work.startUtc);
        work.finalEnd = UtcToLocalDateTime(work.endUtc);
    } else {
        work.finalStart = work.start;
        work.finalEnd = work.end;
    }
    // A timed event covering whole days becomes an all-day one, for instance 00:00 to 00:00 the
    // next day with 1440 minutes. The final times are tested, so for a series member midnight
    // means the computer's midnight.
    if (IsMidnight(work.finalStart) && IsMidnight(work.finalEnd) && IsWholeDaysSpan(work.duration))
        allDay = true;
    if (!event.SetTimes(allDay ? TRUE : FALSE, work.finalStart, work.finalEnd, &work.startZone, &work.endZone, CString(),
                        CString(), work.startZoneText, work.endZoneText)) {
        QLOG_ERROR(1, CString(u"times refused"));
        return false;
    }

    if (LidFlag(lids, properties, kLidPrivate))
        event.SetAccessCode(kAccessPrivate, FALSE);
    if (const uint16_t id = Lid(lids, properties, kLidBusyStatus)) {
        // Values 0 to 3 are stored as 1 to 4. The unsigned cast turns a negative number into a
        // huge one, so it is capped like other values above 3: both 3 and 4 end up as 4.
        uint32_t busy = uint32_t(properties.ReadLong(id));
        if (busy > 3)
            busy = 3;
        event.SetShowTimeAs(BYTE(busy + 1));
    }
    if (properties.Has(kImportance))
        event.SetPriority(PriorityOfImportance(properties.ReadLong(kImportance)));
    if (LidFlag(lids, properties, kLidReminderSet)) {
        // A reminder that is set but has no lead time gets a span of 0 minutes.
        const uint16_t delta = Lid(lids, properties, kLidReminderDelta);
        CReminderSpanArray spans;
        spans.Add(COleDateTimeSpan(0, 0, delta ? properties.ReadLong(delta) : 0, 0));
        event.SetReminder(TRUE, &spans);
    }
    if (work.recurring) {
        // Without a pattern the event is kept with its own times alone; a pattern that can't be
        // read refuses the whole message.
        if (const uint16_t id = Lid(lids, properties, kLidRecur)) {
            if (!ReadAppointmentRecurrence(event, work, properties.ReadBytes(id)))
                return false;
        }
    }
    CStringA rtf;
    if (ReadBodyRtf(rtf, properties))
        event.SetNotesRtf(rtf);
    ImportExceptionMessages(event, message);
    return true;
}

// Tries the zone sources in turn: the old structure, the start definition, the end definition,
// then the text or the structure's rules against the zone list. Later sources overwrite the times
// of earlier ones. False means damaged data or a failed conversion; an unknown zone isn't an error
// and falls back to computerZone.
bool CImportDataFromPST::ResolveZones(AppointmentWork& work, const pst::IPstPropertyBag& properties,
                                      const LidMap& lids, bool allDay)
{
    (void)allDay;
    const CTimeZoneInfoStorage* zones = ZoneList();
    if (const uint16_t id = Lid(lids, properties, kLidZoneStruct)) {
        const std::vector<uint8_t> bytes = properties.ReadBytes(id);
        if (FAILED(pst::ReadZoneStruct(bytes.data(), bytes.size(), work.zoneStruct))) {
            QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"zone structure"));
            return false;
        }
        work.hasZoneStruct = true;
        // UtcToZoneTime changes its argument in place, so it works on copies and the UTC values
        // stay available for the later steps.
        work.start = work.startUtc;
        work.end = work.endUtc;
        if (!UtcToZoneTime(&work.zoneStruct, &work.start) || !UtcToZoneTime(&work.zoneStruct, &work.end)) {
            QLOG_ERROR(1, CString(u"zone structure conversion"));
            return false;
        }
    }
    if (const uint16_t id = Lid(lids, properties, kLidZoneStartDisplay)) {
        const std::vector<uint8_t> bytes = properties.ReadBytes(id);
        pst::ZoneDefinition definition;
        std::string why;
        if (FAILED(pst::ReadZoneDefinition(bytes.data(), bytes.size(), definition, why))) {
            QLOG_ERROR(QRVN_E_INVALID_DATA, Utf8ToWide(why.c_str()));
            return false;
        }
        // The rule's zone converts both ends, replacing times the old structure may have given.
        // The end is converted with the start's zone too.
        if (const pst::ZoneRule* rule = pst::FindRuleInForce(definition)) {
            work.startZone = rule->zone;
            work.start = work.startUtc;
            work.end = work.endUtc;
            if (!UtcToZoneTime(&work.startZone, &work.start) || !UtcToZoneTime(&work.startZone, &work.end)) {
                QLOG_ERROR(1, CString(u"zone definition conversion"));
                return false;
            }
        } else if (!definition.rules.empty()) {
            // With no rule in force the last one supplies the zone, but no times are converted;
            // start and end keep what the structure gave, or stay null.
            work.startZone = definition.rules.back().zone;
        }
        const CString keyName(definition.keyName.c_str(), int(definition.keyName.size()));
        // The display text is tried before the key name. A match replaces the zone taken from the
        // rule, while times already converted with that rule stay as they are.
        const CTimeZoneInfoItem* found =
            zones && !work.startZoneText.IsEmpty() ? zones->FindByDisplayName(work.startZoneText) : nullptr;
        if (found) {
            work.startZone = found->m_tzi;
            work.zoneFound = true;
        } else if ((found = zones ? zones->FindByName(keyName) : nullptr) != nullptr) {
            work.startZone = found->m_tzi;
            work.zoneFound = true;
            // The zone was found by its key although the text didn't lead to it, so the list's
            // name replaces the text at both ends. The differing pair is logged unless there was
            // no text to begin with.
            if (!found->m_strDisplayName.IsEmpty() && found->m_strDisplayName != work.startZoneText) {
                if (!work.startZoneText.IsEmpty()) {
                    GetAppLog()->LogError(0, work.startZoneText, CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
                    GetAppLog()->LogError(0, found->m_strDisplayName, CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
                }
                work.startZoneText = found->m_strDisplayName;
                work.endZoneText = found->m_strDisplayName;
            }
        }
    }
    // Set so far only by a match of the start definition, so the end definition is read just when
    // the start's zone is known.
    if (work.zoneFound) {
        if (const uint16_t id = Lid(lids, properties, kLidZoneEndDisplay)) {
            const std::vector<uint8_t> bytes = properties.ReadBytes(id);
            pst::ZoneDefinition definition;
            std::string why;
            if (FAILED(pst::ReadZoneDefinition(bytes.data(), bytes.size(), definition, why))) {
                QLOG_ERROR(QRVN_E_INVALID_DATA, Utf8ToWide(why.c_str()));
                return false;
            }
            const CString keyName(definition.keyName.c_str(), int(definition.keyName.size()));
            const CTimeZoneInfoItem* found = zones ? zones->FindByName(keyName) : nullptr;
            // An end zone missing from the list falls back to the start's zone instead of refusing
            // the message.
            work.endZone = found ? found->m_tzi : work.startZone;
            work.endZoneSet = true;
        }
        return true;
    }
    if (work.startZoneText.IsEmpty()) {
        work.computerZone = true;
        return true;
    }
    // The display name lookup above runs just for messages with a start definition; this one
    // serves those without. Comparing rules with the old structure is the last try.
    const CTimeZoneInfoItem* found = zones ? zones->FindByDisplayName(work.startZoneText) : nullptr;
    if (!found && zones && work.hasZoneStruct)
        found = zones->FindByRules(work.zoneStruct);
    if (found) {
        work.startZone = found->m_tzi;
        work.endZone = found->m_tzi;
        work.zoneFound = true;
        work.endZoneSet = true;
        return true;
    }
    // The text matches no zone in the list. An offset it names, such as "(GMT+02:00)", is kept for
    // the dates of an all-day event, while the event itself takes the computer's zone.
    GetAppLog()->LogError(0, work.startZoneText, CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
    ReadGmtOffset(work.startZoneText, work.fixedOffset);
    work.computerZone = true;
    return true;
}

// Called for events that aren't recurring, when start or end is still null. It fills both from the
// UTC times and may set computerZone, so ConvertAppointment calls it before testing that flag.
bool CImportDataFromPST::ComputeMissingZoneTimes(AppointmentWork& work, bool allDay)
{
    // Both flags are needed, as the start and the end are each converted with their own zone
    // below.
    if (work.zoneFound && work.endZoneSet) {
        // An event stores its times in the computer's time: a timed event's UTC times are converted
        // once into it. Taking the found zone's times as though they were UTC would shift them by the
        // zone's offset a second time.
        if (!allDay) {
            work.start = UtcToLocalDateTime(work.startUtc);
            work.end = UtcToLocalDateTime(work.endUtc);
            return true;
        }
        // An all-day event's date is the one in its own zone. Midnight on 4 May at two hours ahead
        // of UTC is stored as 22:00 on 3 May; without the conversion the event would land a day
        // early.
        work.start = work.startUtc;
        work.end = work.endUtc;
        if (!UtcToZoneTime(&work.startZone, &work.start) || !UtcToZoneTime(&work.endZone, &work.end)) {
            QLOG_ERROR(1, CString(u"zone conversion"));
            return false;
        }
        work.start = GetDatePart(work.start);
        work.end = GetDatePart(work.end);
        return true;
    }
    if (allDay) {
        // The offset read from the zone text stands in for a zone: 22:00 on 3 May plus 120 minutes
        // is 00:00 on 4 May, and the date part is 4 May.
        work.start = GetDatePart(work.startUtc + work.fixedOffset);
        work.end = GetDatePart(work.endUtc + work.fixedOffset);
    } else {
        work.start = UtcToLocalDateTime(work.startUtc);
        work.end = UtcToLocalDateTime(work.endUtc);
    }
    // Makes ConvertAppointment fill in the computer's zone and its text for both ends.
    work.computerZone = true;
    return true;
}
