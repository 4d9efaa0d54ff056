/*
 * Builds components from iCalendar text and holds the index's answers against libical's own search
 * on the same component. Comparison is by property pointer, so an answer passes only if it is the
 * very object the library finds, not one with equal text. The parsed component owns its properties
 * and has to outlive the index's use in each test. Once properties are removed, Rebuild comes
 * before the next comparison.
 */
#include "exchange/ICalPropertyIndex.h"

#include <gtest/gtest.h>

#include <libical/ical.h>

#include <memory>
#include <vector>

namespace {

using ComponentPtr = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

// The deleter travels with the pointer, so the component and the properties still attached to it
// are freed when a test ends, also after a failed ASSERT. A null from the parser is caught by the
// callers' ASSERT_TRUE.
ComponentPtr Parse(const char* text)
{
    return ComponentPtr(icalparser_parse_string(text), &icalcomponent_free);
}

} // namespace

// The index and libical's own search agree on every kind: present once, present twice (the first
// counts), absent, extension properties and the kinds beyond the table's range.
TEST(ICalPropertyIndex, GivesWhatTheLibrarysSearchGivesForEveryKind)
{
    const ComponentPtr event = Parse("BEGIN:VEVENT\r\n"
                                     "UID:a@example.org\r\n"
                                     "DTSTART;TZID=Europe/Berlin:20250303T100000\r\n"
                                     "SUMMARY:first\r\n"
                                     "X-VELMOORSOFT-LOCKED:1\r\n"
                                     "SUMMARY:second\r\n"
                                     "EXDATE:20250310T100000Z\r\n"
                                     "EXDATE:20250317T100000Z\r\n"
                                     "X-MICROSOFT-CDO-BUSYSTATUS:FREE\r\n"
                                     "CATEGORIES:a,b\r\n"
                                     "BEGIN:VALARM\r\nTRIGGER:-PT5M\r\nACTION:DISPLAY\r\nEND:VALARM\r\n"
                                     "END:VEVENT\r\n");
    ASSERT_TRUE(event);
    const ICalPropertyIndex index(event.get());
    // ICAL_ANY_PROPERTY matches every property, so there the expected answer is the UID, the first
    // one in the event.
    for (int kind = ICAL_ANY_PROPERTY; kind <= ICAL_NO_PROPERTY + 2; ++kind) {
        const auto k = icalproperty_kind(kind);
        EXPECT_EQ(index.First(k), icalcomponent_get_first_property(event.get(), k)) << kind;
    }
    // Stops the test here on null, since the next line reads the property's text.
    ASSERT_NE(index.First(ICAL_SUMMARY_PROPERTY), nullptr);
    EXPECT_STREQ(icalproperty_get_summary(index.First(ICAL_SUMMARY_PROPERTY)), "first");
    EXPECT_EQ(index.First(ICAL_TRIGGER_PROPERTY), nullptr); // the alarm's, not the event's
    EXPECT_EQ(ICalPropertyIndex(nullptr).First(ICAL_UID_PROPERTY), nullptr);
}

// A calendar with one item is indexed by its item, as the readers' own searches look into it.
TEST(ICalPropertyIndex, ACalendarIsIndexedByItsItem)
{
    const ComponentPtr calendar = Parse("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:b@example.org\r\n"
                                        "DTSTART:20250303T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    ASSERT_TRUE(calendar);
    const ICalPropertyIndex index(calendar.get());
    ASSERT_NE(index.First(ICAL_UID_PROPERTY), nullptr);
    EXPECT_STREQ(icalproperty_get_uid(index.First(ICAL_UID_PROPERTY)), "b@example.org");
    // VERSION belongs to the VCALENDAR itself, so an index made from the item inside does not find
    // it.
    EXPECT_EQ(index.First(ICAL_VERSION_PROPERTY), nullptr);
}

// Every property of a kind, in the order libical's first and next give them, for every kind; and again
// after properties were removed and the index was made anew.
TEST(ICalPropertyIndex, ForEachGivesWhatTheLibrarysWalkGivesForEveryKind)
{
    const ComponentPtr event = Parse("BEGIN:VEVENT\r\n"
                                     "UID:c@example.org\r\n"
                                     "EXDATE:20250310T100000Z\r\n"
                                     "X-VELMOORSOFT-LOCKED:1\r\n"
                                     "SUMMARY:first\r\n"
                                     "EXDATE:20250317T100000Z\r\n"
                                     "X-MICROSOFT-CDO-BUSYSTATUS:FREE\r\n"
                                     "RRULE:FREQ=DAILY\r\n"
                                     "EXDATE:20250324T100000Z\r\n"
                                     "RRULE:FREQ=WEEKLY\r\n"
                                     "X-OTHER:2\r\n"
                                     "END:VEVENT\r\n");
    ASSERT_TRUE(event);
    ICalPropertyIndex index(event.get());
    // Captures the event and the index by reference, so the second call compares their state after
    // the removals.
    auto expectSameWalks = [&](const char* when) {
        for (int kind = ICAL_ANY_PROPERTY; kind <= ICAL_NO_PROPERTY + 2; ++kind) {
            const auto k = icalproperty_kind(kind);
            std::vector<icalproperty*> library, indexed;
            // The library keeps its place for first and next inside the component, so its walk is
            // finished before the index is asked for the same kind.
            for (icalproperty* p = icalcomponent_get_first_property(event.get(), k); p;
                 p = icalcomponent_get_next_property(event.get(), k))
                library.push_back(p);
            index.ForEach(k, [&](icalproperty* p) { indexed.push_back(p); });
            // Comparing whole vectors checks number and order too: EXDATE must give three pointers
            // in text order, and two after the removal.
            EXPECT_EQ(indexed, library) << when << " " << kind;
            EXPECT_EQ(index.First(k), library.empty() ? nullptr : library.front()) << when << " " << kind;
        }
    };
    expectSameWalks("as parsed");
    icalproperty* firstX = index.First(ICAL_X_PROPERTY);
    // Removing only detaches the property. It then belongs to the caller, who frees it on the next
    // line.
    icalcomponent_remove_property(event.get(), firstX);
    icalproperty_free(firstX);
    icalproperty* firstExdate = index.First(ICAL_EXDATE_PROPERTY);
    icalcomponent_remove_property(event.get(), firstExdate);
    icalproperty_free(firstExdate);
    index.Rebuild();
    expectSameWalks("after removals");
    int extensions = 0;
    index.ForEach(ICAL_X_PROPERTY, [&](icalproperty*) { ++extensions; });
    // All X- names share one kind. Three were parsed and the first was removed, which leaves the
    // busy status and X-OTHER.
    EXPECT_EQ(extensions, 2);
}
