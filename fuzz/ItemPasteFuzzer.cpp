// Fuzzes what the tables and calendar views do with the program's item clipboard block once it is read
// (the block comes from the clipboard, that is from another program or another copy of this one):
// each entry, with an item of its kind standing for the one the database would load (a weekly
// series in a zone with a moved occurrence, an all-day event, a note and a task with dates, a
// contact), is placed on a calendar cell as a paste there places it, and converted into each kind as
// a table's paste converts a copy. The input's first bytes choose the cell (a day of 2030, an hour,
// its band); the rest is the block. Whatever the block, a place the plan accepts is a valid date, and
// an event made of one occurrence has valid times.
#include "fuzz/FuzzInput.h"
#include "core/dates/RecurrenceFlags.h"
#include "items/CContactObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemClipboardData.h"
#include "items/ItemFlags.h"
#include "platform/dates/TimeZones.h"
#include "ui/tables/CDragInfo.h"
#include "ui/views/CCalendarPastePlan.h"

#include <cstdint>
#include <memory>

namespace {

constexpr size_t kMaxEntries = 16;

// The items the entries stand for, made once.
struct Items {
    CEventObj series;
    CEventObj allDay;
    CNoteObj note;
    CTaskObj task;
    CContactObj contact;

    Items()
    {
        TIME_ZONE_INFORMATION zone{};
        platform::MakeZoneRecord("Europe/Berlin", u"W. Europe Standard Time", u"W. Europe Daylight Time", zone);
        const COleDateTime start(2030, 3, 4, 9, 30, 0);
        series.SetTimes(FALSE, start, COleDateTime(2030, 3, 4, 10, 45, 0), &zone, &zone, u"", u"", u"", u"");
        series.SetRecurrence(recur::kWeekly | recur::kMonday, 2, 1, 0, 0, start, COleDateTime(2031, 3, 4, 0, 0, 0));
        if (CEventInstance* moved = series.GetException(COleDateTime(2030, 3, 11, 9, 30, 0), TRUE))
            moved->SetTimes(FALSE, COleDateTime(2030, 3, 12, 14, 0, 0), COleDateTime(2030, 3, 12, 16, 0, 0), nullptr,
                            nullptr, u"", u"", u"", u"");
        allDay.SetTimes(TRUE, COleDateTime(2030, 5, 1, 0, 0, 0), COleDateTime(2030, 5, 3, 0, 0, 0), &zone, &zone, u"",
                        u"", u"", u"");
        note.SetNoteDate(COleDateTime(2030, 6, 7, 0, 0, 0));
        task.SetDueDate(COleDateTime(2030, 7, 9, 0, 0, 0));
        task.SetStartDate(COleDateTime(2030, 7, 2, 0, 0, 0));
    }

    // A copy of the item the entry stands for: an odd uid stands for the all-day event.
    std::unique_ptr<CBaseObj> For(const CItemClipboardEntry& entry) const
    {
        switch (entry.kind) {
        case itemkind::kEvent: {
            auto event = std::make_unique<CEventObj>();
            event->Copy(entry.uid % 2 ? allDay : series);
            return event;
        }
        case itemkind::kNote: return std::unique_ptr<CBaseObj>(note.Clone());
        case itemkind::kTask: return std::unique_ptr<CBaseObj>(task.Clone());
        case itemkind::kContact: return std::unique_ptr<CBaseObj>(contact.Clone());
        default: return nullptr;
        }
    }
};

std::unique_ptr<CBaseObj> NewItem(int kind)
{
    switch (kind) {
    case itemkind::kEvent: return std::make_unique<CEventObj>();
    case itemkind::kNote: return std::make_unique<CNoteObj>();
    case itemkind::kTask: return std::make_unique<CTaskObj>();
    default: return std::make_unique<CContactObj>();
    }
}

bool IsValid(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Items items;
    if (size > 65536)
        return 0;
    FuzzInput input(data, size);
    CCalendarPastePlan plan;
    const int day = input.TakeByte() | (input.TakeByte() & 1) << 8;
    const uint8_t hour = input.TakeByte();
    plan.cellStart = COleDateTime(2030, 1, 1, hour % 24, 0, 0) + COleDateTimeSpan(day % 365, 0, 0, 0);
    plan.cellSpan = hour & 0x80 ? COleDateTimeSpan(1, 0, 0, 0) : COleDateTimeSpan(0, 0, 30, 0);
    plan.allDay = int(hour >> 5 & 3) % 3 - 1;
    plan.defaultEventSpan = [](int) { return COleDateTimeSpan(0, 0, 30, 0); };
    const std::vector<uint8_t> bytes = input.TakeRest();
    CItemClipboardData block;
    if (ReadItemClipboardData(bytes.data(), bytes.size(), block) != 0)
        return 0;
    plan.keepDistances = (block.flags & itemclip::kNotReport) != 0;
    for (size_t i = 0; i < block.entries.size() && i < kMaxEntries; ++i) {
        const CItemClipboardEntry& entry = block.entries[i];
        if (entry.kind == 0)
            continue;
        FUZZ_CHECK(!entry.occurrence || IsValid(COleDateTime(entry.start)));
        // A paste on a calendar cell.
        std::unique_ptr<CBaseObj> item = items.For(entry);
        FUZZ_CHECK(item != nullptr);
        CDragObjInfo object;
        object.m_start = plan.cellStart;
        if (plan.Place(*item, entry, object))
            FUZZ_CHECK(IsValid(object.m_start));
        // A copy pasted on a table of each kind.
        const COleDateTime occurrence = entry.occurrence ? COleDateTime(entry.start) : COleDateTime();
        for (int kind : {itemkind::kEvent, itemkind::kContact, itemkind::kNote, itemkind::kTask}) {
            std::unique_ptr<CBaseObj> source = items.For(entry);
            std::unique_ptr<CBaseObj> made = NewItem(kind);
            const BOOL converted = made->ConvertFrom(*source, occurrence, !entry.occurrence);
            if (converted && kind == itemkind::kEvent && entry.occurrence)
                FUZZ_CHECK(IsValid(made->AsEvent()->GetStart()));
        }
    }
    return 0;
}
