// What the event page measures at a save, without its window: the change words of a new event, of
// edited values, of an occurrence with a stored exception and of a read-only folder's event; lead times
// against the pattern; the subject's category shortcut.
#include "ui/editors/EventPageChanges.h"

#include "core/dates/RecurrenceFlags.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace eventtest;

namespace {

// Checks the rules an event page follows at a save, using event objects and no window. Most tests
// take a snapshot of an event, edit a copy, take a second snapshot and compare the two into a pair
// of bit words, one for fields and one for parts. The context passed along adds what the snapshots
// don't tell, such as the recurrence level and the edit mode. The last test feeds such words to
// the rule that chooses between saving the series, saving the occurrence and asking. MakeStored
// supplies the stored event from which the edits start.
void MakeStored(CEventObj& event)
{
    event.SetUid(42);
    event.SetFolderUid(7);
    event.SetName(u"Standup");
    SetTimed(event, Date(2027, 4, 19, 9), Date(2027, 4, 19, 9, 15), UtcZone());
}

} // namespace

TEST(EventPageChanges, ANewEventCarriesEveryWordAndWithoutAReminderNoReminderPart)
{
    CEventObj event;
    SetTimed(event, Date(2027, 4, 19, 9), Date(2027, 4, 19, 9, 15), UtcZone());
    // The same snapshot serves as before and after, so the bits can't come from a difference: they
    // are set because the event has no uid yet.
    const EventPageSnapshot snapshot = TakeEventSnapshot(event, nullptr);
    EventChangeContext context;
    EventChangeWords words = ComputeEventChangeWords(snapshot, snapshot, context);
    EXPECT_EQ(words.fieldChanges, 0x7F0u);
    EXPECT_EQ(words.partChanges, 0xF7Bu);
    context.reminderAllowed = false;
    words = ComputeEventChangeWords(snapshot, snapshot, context);
    // Only 0x8 has gone, as 0xF7B less 0x8 is 0xF73. The reminder's other bit, 0x40, stays set.
    EXPECT_EQ(words.partChanges, 0xF73u);
}

TEST(EventPageChanges, EachEditedValueSetsItsBit)
{
    CEventObj loaded;
    MakeStored(loaded);
    const EventPageSnapshot before = TakeEventSnapshot(loaded, nullptr);
    struct Row {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*edit)(CEventObj&);
        // The complete expected words, so a stray extra bit fails the row too. Moving the event by
        // an hour keeps its length and gives 0x40; making it longer from the same start gives
        // 0xC0, which is 0x40 and 0x80 together.
        DWORD fields, parts;
    } rows[] = {
        {"nothing", [](CEventObj&) {}, 0, 0},
        {"subject", [](CEventObj& e) { e.SetName(u"Stand-up"); }, 0x10, 0},
        {"location", [](CEventObj& e) { e.SetLocation(u"Room 4"); }, 0x20, 0},
        {"priority", [](CEventObj& e) { e.SetPriority(1); }, 0x100, 0},
        {"show-time-as", [](CEventObj& e) { e.SetShowTimeAs(1); }, 0x200, 0},
        {"moved", [](CEventObj& e) { SetTimed(e, Date(2027, 4, 19, 10), Date(2027, 4, 19, 10, 15), UtcZone()); }, 0x40, 0},
        {"longer", [](CEventObj& e) { SetTimed(e, Date(2027, 4, 19, 9), Date(2027, 4, 19, 9, 30), UtcZone()); }, 0xC0, 0},
        {"folder", [](CEventObj& e) { e.SetFolderUid(8); }, 0, 0x100},
        {"locked", [](CEventObj& e) { e.SetStateFlags(e.GetStateFlags() | itemstate::kLocked); }, 0, 0x800},
        {"private", [](CEventObj& e) { e.SetAccess(2); }, 0, 0x400},
        {"reminder", [](CEventObj& e) {
             // Setting a reminder on a stored event gives 0x40 alone, without the 0x8 that a new
             // event also carries.
             CReminderSpanArray leads;
             leads.Add(Minutes(15));
             e.SetReminder(TRUE, &leads);
         }, 0, 0x40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row edits its own copy of the loaded event, so changes don't add up from row to row
        // and the first snapshot stays valid.
        CEventObj edited(loaded);
        row.edit(edited);
        const EventChangeWords words = ComputeEventChangeWords(before, TakeEventSnapshot(edited, nullptr), {});
        EXPECT_EQ(words.fieldChanges, row.fields);
        EXPECT_EQ(words.partChanges, row.parts);
    }
}

TEST(EventPageChanges, RecurrenceLevelsAStoredOccurrenceAndAReadOnlyFolder)
{
    CEventObj loaded;
    MakeStored(loaded);
    const EventPageSnapshot before = TakeEventSnapshot(loaded, nullptr);
    CEventObj edited(loaded);
    // This edit alone gives 0x400, so whatever else appears below comes from the recurrence level:
    // level 3 adds 0x6 to the parts, level 2 adds 0x4 to the fields and level 1 adds 0x2 to the
    // parts.
    edited.SetAccess(2);
    EventChangeContext context;
    for (const auto& [level, fields, parts] : {std::tuple{3, 0x0u, 0x406u}, std::tuple{2, 0x4u, 0x400u},
                                               std::tuple{1, 0x0u, 0x402u}}) {
        context.recurrenceLevel = level;
        const EventChangeWords words = ComputeEventChangeWords(before, TakeEventSnapshot(edited, nullptr), context);
        EXPECT_EQ(words.fieldChanges, fields) << level;
        EXPECT_EQ(words.partChanges, parts) << level;
    }
    // The context still holds level 1 from the last round of the loop. The edit mode overrides
    // that and removes even the 0x400 of the private flag.
    context.editMode = eventeditmode::kStoredOccurrence;
    EXPECT_EQ(ComputeEventChangeWords(before, TakeEventSnapshot(edited, nullptr), context).partChanges, 0u)
        << "an occurrence with its exception changes no series part";

    CEventObj readOnly(loaded);
    // Set before the first snapshot, so the flag itself isn't seen as a change. The new name would
    // otherwise give 0x10, and here it must give nothing.
    readOnly.SetStateFlags(itemstate::kReadOnlyFolder);
    const EventPageSnapshot readOnlyBefore = TakeEventSnapshot(readOnly, nullptr);
    readOnly.SetName(u"Elsewhere");
    CReminderSpanArray leads;
    leads.Add(Hours(1));
    readOnly.SetReminder(TRUE, &leads);
    const EventChangeWords words = ComputeEventChangeWords(readOnlyBefore, TakeEventSnapshot(readOnly, nullptr), {});
    EXPECT_EQ(words.fieldChanges, 0u);
    EXPECT_EQ(words.partChanges, 0x40u) << "a read-only calendar keeps only the reminder";
}

TEST(EventPageChanges, LeadTimesBeyondTheShortestGapAreRefused)
{
    CReminderSpanArray leads;
    leads.Add(Days(8));
    // One day a week, so the gap between two events is 7 days at interval 1 and 14 at interval 2.
    // A lead of 8 days fits only the second, and a lead of exactly 7 days still fits the first.
    const DWORD weekly = recur::kWeekly | recur::kIntervalForm | recur::kMonday;
    EXPECT_FALSE(LeadTimesFitPattern(leads, weekly, 1)) << "8 days before a weekly event";
    EXPECT_TRUE(LeadTimesFitPattern(leads, weekly, 2));
    leads.RemoveAll();
    leads.Add(Days(7));
    EXPECT_TRUE(LeadTimesFitPattern(leads, weekly, 1));
    // A span with null status is not the same as a span of zero length; the null one is replaced
    // by a default.
    COleDateTimeSpan none;
    none.SetStatus(COleDateTimeSpan::null);
    EXPECT_EQ(StoredSingleLead(none).GetTotalMinutes(), 15) << "a null lead stores 15 minutes";
    EXPECT_EQ(StoredSingleLead(Hours(2)).GetTotalMinutes(), 120);
}

TEST(EventPageChanges, TheCategoryShortcutTakesThreeLettersAndAColon)
{
    CString prefix, rest;
    EXPECT_TRUE(SplitCategoryShortcut(u"Wor: review", true, eventeditmode::kEvent, prefix, rest));
    EXPECT_EQ(prefix, CString(u"Wor"));
    // The cut is made at the colon and nothing is trimmed, so the blank after it stays in the
    // rest.
    EXPECT_EQ(rest, CString(u" review"));
    EXPECT_FALSE(SplitCategoryShortcut(u"Wor: review", false, eventeditmode::kEvent, prefix, rest)) << "option off";
    // Both kinds of occurrence refuse the shortcut, while the series below accepts it.
    EXPECT_FALSE(SplitCategoryShortcut(u"Wor: review", true, eventeditmode::kNewOccurrence, prefix, rest));
    EXPECT_FALSE(SplitCategoryShortcut(u"Wor: review", true, eventeditmode::kStoredOccurrence, prefix, rest));
    EXPECT_TRUE(SplitCategoryShortcut(u"Wor: review", true, eventeditmode::kSeries, prefix, rest));
    EXPECT_FALSE(SplitCategoryShortcut(u"Wo: review", true, eventeditmode::kEvent, prefix, rest));
    // There is a colon after three characters here as well, but the first one comes after a single
    // letter, and that one decides.
    EXPECT_FALSE(SplitCategoryShortcut(u"W:r: review", true, eventeditmode::kEvent, prefix, rest)) << "first colon";
}

TEST(EventPageChanges, AnOccurrenceWithoutItsOwnRecordSavesTheSeriesOrAsksByWhatChanged)
{
    using How = NewOccurrenceSave;
    struct Case {
        const char* name;
        DWORD fieldChanges, partChanges;
        // Set for the rows after Undo Changes. With no bits left the occurrence is saved without a
        // question, but a remaining lock bit still leads to the series.
        bool discarded;
        How how;
        // Has a meaning only when the rule is to ask, so the loop compares it only then.
        // Categories and the private flag, alone or together, don't offer the occurrence; a
        // subject, times, notes or an attachment do.
        bool occurrenceOffered;
    } cases[] = {
        {"only the reminder", 0, 0x40, false, How::Series, false},
        {"only the lock", 0, 0x800, false, How::Series, false},
        {"reminder, its new part and the lock", 0, 0x8 | 0x40 | 0x800, false, How::Series, false},
        {"the pattern, with a subject", 0x10, 0x2, false, How::Series, false},
        {"only the categories", 0, 0x10, false, How::Ask, false},
        {"only the private flag", 0, 0x400, false, How::Ask, false},
        {"categories and private", 0, 0x10 | 0x400, false, How::Ask, false},
        {"categories and the lock", 0, 0x10 | 0x800, false, How::Ask, true},
        {"the subject", 0x10, 0, false, How::Ask, true},
        {"the times", 0x40, 0, false, How::Ask, true},
        {"the notes", 0, 0x1, false, How::Ask, true},
        {"an attachment", 0, 0x2000, false, How::Ask, true},
        {"nothing after Undo Changes", 0, 0, true, How::Occurrence, false},
        {"the lock after Undo Changes", 0, 0x800, true, How::Series, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pattern bit outweighs the fields: 0x10 with 0x2 saves the series, while 0x10 alone
        // asks.
        const NewOccurrenceSaveRule rule = DecideNewOccurrenceSave(EventChangeWords{c.fieldChanges, c.partChanges},
                                                                   c.discarded);
        EXPECT_EQ(rule.how, c.how);
        if (c.how == How::Ask)
            EXPECT_EQ(rule.occurrenceOffered, c.occurrenceOffered);
    }
}
