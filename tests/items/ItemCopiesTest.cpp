// Copies of events, their occurrences and stored exceptions, and tasks take every part of the item:
// each test fills every part with a value no new item has, then compares every part of each kind
// of copy with the original. A part left out of a copy keeps the new item's value and shows.
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/CTaskObj.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace eventtest;

namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;

struct TaggedExtra : CBaseExtraInfo {
    explicit TaggedExtra(int tag) : tag(tag) {}
    CBaseExtraInfo* Clone() const override { return new TaggedExtra(*this); }
    int tag;
};

std::string Str(const CString& text) { return CStringA(text).GetString(); }
std::string Str(const CStringA& text) { return text.GetString(); }
std::string Str(const FILETIME& time) { return std::to_string(time.dwHighDateTime) + "/" + std::to_string(time.dwLowDateTime); }
std::string Str(const COleDateTimeSpan& span) { return std::to_string(span.m_span); }
std::string Str(const COleDateTime& date) { return Text(date); }
std::string Str(int value) { return std::to_string(value); }

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::string ExtensionTag(const CBaseExtraInfo* extension)
{
    return extension ? std::to_string(static_cast<const TaggedExtra*>(extension)->tag) : "none";
}

std::string Attachments(const CAttachmentContainer& records)
{
    std::string text;
    for (const CAttachmentInfo& record : records)
        text += Str(record.m_name) + "#" + Str(record.m_uid) + ";";
    return text;
}

std::string Links(const CLinkedItemContainer& links)
{
    std::string text;
    for (const CLinkedItemInfo& link : links)
        text += Str(link.m_linkedUid) + "/" + Str(link.m_linkedKind) + ";";
    return text;
}

std::string ZoneText(const EventZone& zone) { return Str(GetZoneStandardName(zone.record)) + "|" + Str(zone.id) + "|" + Str(zone.name); }

void AddBaseParts(Parts& parts, const CBaseObj& item)
{
    std::string users;
    for (const CString& user : item.GetUsers())
        users += Str(user) + ";";
    std::string categories;
    for (UINT uid : item.GetCategories())
        categories += Str(int(uid)) + ";";
    parts.insert(parts.end(), {
        {"uid", Str(item.GetUid())},
        {"folder", Str(item.GetFolderUid())},
        {"primary category", Str(int(item.GetPrimaryCategoryUid()))},
        {"state flags", Str(int(item.GetStateFlags()))},
        {"load flags", Str(int(item.GetLoadFlags()))},
        {"extra value", Str(item.GetExtraValue())},
        {"guid", Str(item.GetGuid())},
        {"name", Str(item.GetStoredName())},
        {"notes rtf", Str(item.GetNotesRtf())},
        {"notes text", Str(item.GetNotesText())},
        {"access", Str(item.GetAccess())},
        {"sharing", Str(item.GetSharing())},
        {"created", Str(item.GetCreated())},
        {"modified", Str(item.GetModified())},
        {"user created", Str(item.GetUserCreated())},
        {"user modified", Str(item.GetUserModified())},
        {"owner", Str(item.GetUserOwner())},
        {"current user", Str(item.GetCurrentUser())},
        {"categories", categories},
        {"users", users},
        {"attachments", Attachments(item.GetAttachments())},
        {"links", Links(item.GetLinkedItems())},
        {"extension", ExtensionTag(item.GetExtension())},
    });
}

void AddPatternParts(Parts& parts, const CBaseRecurrenceImpl& pattern)
{
    parts.insert(parts.end(), {
        {"pattern flags", Str(int(pattern.GetRecurrenceFlags()))},
        {"first day of week", Str(pattern.GetFirstDayOfWeek())},
        {"interval", Str(pattern.GetInterval())},
        {"day of month", Str(pattern.GetDayOfMonth())},
        {"occurrence count", Str(pattern.GetOccurrenceCount())},
        {"pattern start", Str(pattern.GetStartDate())},
        {"pattern end", Str(pattern.GetEndDate())},
    });
}

void AddReminderParts(Parts& parts, const CBaseAlarmImpl& reminder)
{
    std::string spans;
    for (const COleDateTimeSpan& span : reminder.GetReminderSpans())
        spans += Str(span) + ";";
    parts.insert(parts.end(), {
        {"reminder flags", Str(int(reminder.GetReminderFlags()))},
        {"reminder date", Str(reminder.GetReminderDate())},
        {"latest reminder", Str(reminder.GetLatestReminderTime())},
        {"reminder spans", spans},
        {"snooze span", Str(reminder.GetSnoozeSpan())},
        {"real reminder", Str(reminder.GetRealReminderTime())},
        {"reminder instance", Str(reminder.GetReminderInstanceDate())},
    });
}

Parts ExceptionParts(const CEventInstance& exception)
{
    const EventTimes& times = exception.GetTimes();
    return {
        {"state flags", Str(int(exception.GetStateFlags()))},
        {"change flags", Str(int(exception.GetChangeFlags()))},
        {"override flags", Str(int(exception.GetOverrideFlags()))},
        {"instance date", Str(exception.GetInstanceDate())},
        {"all day", Str(times.allDay)},
        {"start", Str(times.start)},
        {"duration", Str(times.duration)},
        {"start zone", ZoneText(times.startZone)},
        {"end zone", ZoneText(times.endZone)},
        {"modified", Str(exception.GetModified())},
        {"priority", Str(exception.GetPriority())},
        {"status", Str(exception.GetStatus())},
        {"show time as", Str(exception.GetShowTimeAs())},
        {"name", Str(exception.GetName())},
        {"location", Str(exception.GetLocation())},
        {"notes rtf", Str(exception.GetNotesRtf())},
        {"notes text", Str(exception.GetNotesText())},
        {"attachments", Attachments(exception.GetAttachments())},
        {"links", Links(exception.GetLinkedItems())},
        {"extension", ExtensionTag(exception.GetExtension())},
        {"stream 104", Hex(StreamBytes(exception, eventstream::kException))},
    };
}

Parts EventParts(const CEventObj& event)
{
    Parts parts;
    AddBaseParts(parts, event);
    AddPatternParts(parts, event);
    AddReminderParts(parts, event);
    const EventTimes& times = event.GetTimes();
    std::string exceptions;
    for (int i = 0; i < event.GetExceptionCount(); ++i)
        for (const auto& [name, value] : ExceptionParts(*event.GetExceptionAt(i)))
            exceptions += name + "=" + value + ";";
    parts.insert(parts.end(), {
        {"all day", Str(times.allDay)},
        {"start", Str(times.start)},
        {"duration", Str(times.duration)},
        {"start zone", ZoneText(times.startZone)},
        {"end zone", ZoneText(times.endZone)},
        {"priority", Str(event.GetPriority())},
        {"status", Str(event.GetStatus())},
        {"show time as", Str(event.GetShowTimeAs())},
        {"location", Str(event.GetLocation())},
        {"event modified", Str(event.GetEventModified())},
        {"exceptions", exceptions},
    });
    for (int format : {eventstream::kGeneral, eventstream::kTimeAndRecurrence, eventstream::kReminder,
                       eventstream::kWholeEvent})
        parts.push_back({"stream " + std::to_string(format), Hex(StreamBytes(event, format))});
    return parts;
}

Parts OccurrenceParts(const CEventObjInstance& occurrence)
{
    Parts parts = EventParts(occurrence);
    parts.insert(parts.end(), {
        {"occurrence overrides", Str(int(occurrence.GetOverrideFlags()))},
        {"instance date", Str(occurrence.GetInstanceDate())},
        {"series start", Str(occurrence.GetSeriesStart())},
    });
    return parts;
}

Parts TaskParts(const CTaskObj& task)
{
    Parts parts;
    AddBaseParts(parts, task);
    AddPatternParts(parts, task);
    AddReminderParts(parts, task);
    parts.insert(parts.end(), {
        {"due date", Str(task.GetDueDate())},
        {"start date", Str(task.GetTaskStartDate())},
        {"completed date", Str(task.GetCompletedDate())},
        {"priority", Str(task.GetPriority())},
        {"status", Str(task.GetStatus())},
        {"percent complete", Str(task.GetPercentComplete())},
        {"user completed", Str(task.GetUserCompleted())},
        {"location", Str(task.GetLocation())},
    });
    return parts;
}

void FillBase(CBaseObj& item)
{
    item.SetUid(71);
    item.SetFolderUid(72);
    item.SetPrimaryCategoryUid(73);
    item.SetStateFlags(itemstate::kLocked);
    item.SetLoadFlags(itemload::kHeldInFull);
    item.SetExtraValue(74);
    item.SetGuid(u"{GUID}");
    item.SetName(u"Name");
    item.SetNotesRtf("{\\rtf1 notes}");
    item.SetNotesText(u"notes", 100);
    item.SetAccess(itemaccess::kPrivate);
    item.SetSharing(itemaccess::kSharingOneUser);
    item.SetCreated(FILETIME{1, 2});
    item.SetModified(FILETIME{3, 4});
    item.SetUserCreated(u"CREATOR");
    item.SetUserModified(u"EDITOR");
    item.SetUserOwner(u"OWNER");
    item.SetCurrentUser(u"CURRENT");
    item.GetCategories().Add(73);
    item.AddUser(u"OWNER");
    CAttachmentInfo attachment;
    attachment.m_uid = 75;
    attachment.m_name = u"file.txt";
    item.GetAttachments().Add(attachment);
    CLinkedItemInfo link;
    link.m_linkedUid = 76;
    link.m_linkedKind = itemkind::kNote;
    item.GetLinkedItems().Add(link);
    item.SetExtension(new TaggedExtra(77));
}

void FillReminder(CBaseAlarmImpl& reminder)
{
    CReminderSpanArray spans;
    spans.Add(COleDateTimeSpan(0, 0, 15, 0));
    reminder.SetReminder(TRUE, &spans);
    reminder.SetReminderDate(TRUE, Date(2025, 3, 2, 8, 45));
    reminder.SetReminderState(Date(2025, 3, 2, 8, 50), Date(2025, 3, 2, 9), COleDateTimeSpan(0, 0, 7, 0),
                              Date(2025, 3, 2, 8, 40), TRUE);
}

// The occurrence of 4 March, moved to the whole next day.
void FillException(CEventInstance& exception, const TIME_ZONE_INFORMATION& zone)
{
    ASSERT_TRUE(exception.SetTimes(TRUE, Date(2025, 3, 5), Date(2025, 3, 6), &zone, &zone, u"id-s", u"id-e",
                                   u"name-s", u"name-e"));
    exception.SetInstanceDate(Date(2025, 3, 4));
    exception.SetStateFlags(exceptionstate::kHasAttachments);
    exception.SetChangeFlags(exceptionchange::kStored);
    exception.SetModified(FILETIME{5, 6});
    exception.SetName(TRUE, u"moved");
    exception.SetLocation(TRUE, u"Room 2");
    exception.SetNotesRtf(TRUE, "{\\rtf1 own}");
    exception.SetNotesText(u"own");
    exception.SetPriority(TRUE, 1);
    exception.SetStatus(TRUE, 2);
    exception.SetShowTimeAs(TRUE, showtimeas::kOutOfOffice);
    CAttachmentInfo attachment;
    attachment.m_name = u"own.txt";
    exception.GetAttachments().Add(attachment);
    CLinkedItemInfo link;
    link.m_linkedUid = 78;
    exception.GetLinkedItems().Add(link);
    exception.SetExtension(new TaggedExtra(79));
}

// A recurring all-day event with every part set (all-day, so that the whole-event stream does not
// depend on the computer's zone).
void FillEvent(CEventObj& event, const TIME_ZONE_INFORMATION& zone)
{
    FillBase(event);
    ASSERT_TRUE(event.SetTimes(TRUE, Date(2025, 3, 2), Date(2025, 3, 4), &zone, &zone, u"id-s", u"id-e", u"name-s",
                               u"name-e"));
    event.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kHasEnd, 2, 3, 4, 5, Date(2025, 3, 2),
                        Date(2026, 3, 2));
    FillReminder(event);
    event.SetPriority(1);
    event.SetStatus(2);
    event.SetShowTimeAs(showtimeas::kOutOfOffice);
    event.SetLocation(u"Hall");
    event.SetEventModified(FILETIME{7, 8});
    CEventInstance exception;
    FillException(exception, zone);
    ASSERT_GE(event.InsertException(exception), 0);
}

void FillTask(CTaskObj& task)
{
    FillBase(task);
    task.SetRecurrence(recur::kMonthly | recur::kIntervalForm | recur::kHasEnd, 2, 3, 4, 5, Date(2025, 3, 2),
                       Date(2026, 3, 2));
    FillReminder(task);
    task.SetDueDate(Date(2025, 3, 10));
    ASSERT_TRUE(task.SetStartDate(Date(2025, 3, 5)));
    task.SetCompletedDate(Date(2025, 3, 8));
    task.SetPriority(1);
    task.SetStatus(taskstatus::kAwaiting);
    task.SetPercentComplete(40);
    task.SetUserCompleted(u"FINISHER");
    task.SetLocation(u"Desk");
}

// Every part the filled item sets differs from a new item's: otherwise a part left out of a copy
// could not show.
void ExpectAllPartsSet(const Parts& filled, const Parts& fresh)
{
    ASSERT_EQ(filled.size(), fresh.size());
    for (size_t i = 0; i < filled.size(); ++i)
        EXPECT_NE(filled[i].second, fresh[i].second) << "the fixture leaves " << filled[i].first << " unset";
}

void ExpectSameParts(const Parts& copy, const Parts& original, const char* how)
{
    ASSERT_EQ(copy.size(), original.size()) << how;
    for (size_t i = 0; i < copy.size(); ++i)
        EXPECT_EQ(copy[i].second, original[i].second) << how << ": " << copy[i].first;
}

} // namespace

TEST(ItemCopies, EveryPartOfAnEventIsCopied)
{
    const TIME_ZONE_INFORMATION zone = Zone("America/New_York", u"Eastern Standard Time");
    CEventObj event;
    FillEvent(event, zone);
    const Parts original = EventParts(event);
    ExpectAllPartsSet(original, EventParts(CEventObj()));

    ExpectSameParts(EventParts(CEventObj(event)), original, "copy constructor");
    CEventObj assigned;
    FillEvent(assigned, UtcZone()); // a used event: its own exception goes
    CEventInstance own;
    FillException(own, UtcZone());
    own.SetInstanceDate(Date(2025, 3, 11));
    ASSERT_GE(assigned.InsertException(own), 0);
    assigned.Copy(event);
    ExpectSameParts(EventParts(assigned), original, "Copy");
    std::unique_ptr<CBaseObj> clone(event.Clone());
    ExpectSameParts(EventParts(*clone->AsEvent()), original, "Clone");
    CEventObj taken;
    ASSERT_TRUE(taken.CopyFrom(event));
    ExpectSameParts(EventParts(taken), original, "CopyFrom");
}

TEST(ItemCopies, EveryPartOfAnOccurrenceObjectIsCopied)
{
    const TIME_ZONE_INFORMATION zone = Zone("America/New_York", u"Eastern Standard Time");
    CEventObj series;
    FillEvent(series, zone);
    CEventObjInstance occurrence;
    occurrence.InitFromSeries(series, Date(2025, 3, 4));
    const Parts original = OccurrenceParts(occurrence);
    ExpectAllPartsSet(original, OccurrenceParts(CEventObjInstance()));

    ExpectSameParts(OccurrenceParts(CEventObjInstance(occurrence)), original, "copy constructor");
    CEventObjInstance assigned;
    assigned.Copy(occurrence);
    ExpectSameParts(OccurrenceParts(assigned), original, "Copy");
    std::unique_ptr<CBaseObj> clone(occurrence.Clone());
    ASSERT_NE(clone->AsEventInstance(), nullptr);
    ExpectSameParts(OccurrenceParts(*clone->AsEventInstance()), original, "Clone");
}

TEST(ItemCopies, EveryPartOfAStoredExceptionIsCopied)
{
    CEventInstance exception;
    FillException(exception, Zone("America/New_York", u"Eastern Standard Time"));
    const Parts original = ExceptionParts(exception);
    ExpectAllPartsSet(original, ExceptionParts(CEventInstance()));

    ExpectSameParts(ExceptionParts(CEventInstance(exception)), original, "copy constructor");
    CEventInstance assigned;
    FillException(assigned, UtcZone());
    assigned.SetExtension(nullptr);
    assigned.Copy(exception);
    ExpectSameParts(ExceptionParts(assigned), original, "Copy");
    EXPECT_NE(assigned.GetExtension(), exception.GetExtension()); // a clone of its own
}

TEST(ItemCopies, EveryPartOfATaskIsCopied)
{
    CTaskObj task;
    FillTask(task);
    const Parts original = TaskParts(task);
    ExpectAllPartsSet(original, TaskParts(CTaskObj()));

    ExpectSameParts(TaskParts(CTaskObj(task)), original, "copy constructor");
    CTaskObj assigned;
    assigned.SetDueDate(Date(2030, 1, 1));
    assigned.Copy(task);
    ExpectSameParts(TaskParts(assigned), original, "Copy");
    std::unique_ptr<CBaseObj> clone(task.Clone());
    ExpectSameParts(TaskParts(*clone->AsTask()), original, "Clone");
    CTaskObj taken;
    ASSERT_TRUE(taken.CopyFrom(task));
    ExpectSameParts(TaskParts(taken), original, "CopyFrom");
}
