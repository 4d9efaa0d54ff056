/*
 * Checks how the iCalendar library is loaded and released, how lines are fed to its parser, and
 * how a context reads its options and turns times into UTC. Each CICalContext holds one count on a
 * shared load, so the load tests depend on when contexts are created and destroyed, and a
 * simulated fault must be set before the context that is to meet it. The line reader keeps state
 * between calls, which the long-line test resets first. The time tests parse small calendars and
 * resolve their properties through a context.
 */
#include "exchange/CICalContext.h"
#include "exchange/LibicalSupport.h"
#include "core/paths/Profile.h"
#include "core/text/ICalReadLine.h"
#include "core/paths/ProgramFolders.h"
#include "platform/registry/Registry.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Restores the binding's normal behaviour after a test of a failing load.
struct ScopedLoadFault {
    // Loading is attempted when a context is created, so this object has to be declared before the
    // context.
    ScopedLoadFault(ICalLoadFault fault, DWORD version = 0) { SetICalLoadFaultForTest(fault, version); }
    ~ScopedLoadFault() { SetICalLoadFaultForTest(ICalLoadFault::None); }
};

TEST(LibicalSupport, TwoContextsShareTheLoadAndTheLastReleaseUnloads)
{
    auto first = std::make_unique<CICalContext>();
    EXPECT_TRUE(IsICalLibraryLoaded());
    // Counts are compared with this base while both contexts live; the zero expected at the end
    // also needs no other context alive in the process.
    const int base = GetICalLoadCount();
    {
        CICalContext second;
        EXPECT_EQ(GetICalLoadCount(), base + 1);
        // The first owner goes while the second remains, so the library must outlive the context
        // that loaded it.
        first.reset();
        EXPECT_TRUE(IsICalLibraryLoaded());
        // A real call shows that the library still works, beyond what the loaded flag says.
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        ASSERT_NE(event, nullptr);
        icalcomponent_free(event);
    }
    EXPECT_FALSE(IsICalLibraryLoaded());
    EXPECT_EQ(GetICalLoadCount(), 0);
    // The count stays at 0 rather than dropping to -1, which would upset the next load.
    ReleaseICalLibrary(); // nothing to give back: no effect
    EXPECT_EQ(GetICalLoadCount(), 0);
}

TEST(LibicalSupport, FailedLoadsLeaveTheirCodeAndLogEntries)
{
    // The missing file leaves one log entry and error 126, logged as 0x7e. The two version cases
    // leave a second entry giving the version found, which is 0 when there is no function to ask.
    const struct {
        ICalLoadFault fault;
        DWORD version;
        DWORD error;
        int entries;
        const char* logged;
    } cases[] = {
        {ICalLoadFault::FileMissing, 0, 126, 1, "0x0000007e libical"},
        {ICalLoadFault::NoVersionFunction, 0, 0x80040583, 2, "0000000000 libical version found"},
        {ICalLoadFault::OtherVersion, 0xF2000000, 0x80040584, 2, "0xf2000000 libical version found"},
    };
    for (const auto& c : cases) {
        // A new log per case lets the line count start from nothing.
        testsupport::CapturedAppLog log;
        // Locals are destroyed in reverse order: the context goes first, then the fault is
        // cleared, then the log capture ends.
        ScopedLoadFault fault(c.fault, c.version);
        CICalContext context;
        EXPECT_FALSE(IsICalLibraryLoaded());
        EXPECT_EQ(GetICalLoadError(), c.error);
        EXPECT_EQ(log.Lines(), c.entries) << log.Text();
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        if (c.entries == 2) {
            EXPECT_TRUE(log.Contains("0xf1000000")) << log.Text();
        }
    }
    // The faults are cleared by now, so a failed load must not stop a later one from succeeding.
    CICalContext healthy;
    EXPECT_TRUE(IsICalLibraryLoaded());
}

TEST(LibicalSupport, LineReaderReadsOneLineAtATimeWithinTheBuffer)
{
    char text[] = "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
    // The size leaves out the array's closing zero byte, which would otherwise be read as one more
    // character after the last line.
    FILE* stream = fmemopen(text, sizeof(text) - 1, "r");
    ASSERT_NE(stream, nullptr);
    char buffer[8];
    // A buffer of 8 takes 7 characters and the terminator; the rest of the line is not lost but
    // comes with the next call.
    EXPECT_STREQ(ICalReadLine(buffer, sizeof(buffer), stream), "BEGIN:V"); // size - 1 bytes
    char line[64];
    EXPECT_STREQ(ICalReadLine(line, sizeof(line), stream), "CALENDAR\r\n");
    EXPECT_STREQ(ICalReadLine(line, sizeof(line), stream), "END:VCALENDAR\r\n");
    EXPECT_EQ(ICalReadLine(line, sizeof(line), stream), nullptr);
    std::fclose(stream);
}

TEST(ICalReadLine, AnUnfoldedLinePastItsBoundDropsItsLaterContinuationLines)
{
    // A description of 6 MB unfolded, in continuation lines of 75 bytes, then a short property: the
    // reader hands over the description up to the first continuation line past the bound (counted as
    // the parser unfolds: without line breaks and the first blank), drops the rest, tells the whole
    // unfolded length once, and goes on with the next property.
    std::string text = "DESCRIPTION:start\r\n";
    // Counts the unfolded length without the line break: 19 bytes give 17.
    size_t whole = text.size() - 2;
    // One blank, 72 letters and the line break make 75 bytes, of which 72 count once unfolded. The
    // loop adds 87382 such pieces, so whole ends at 17 + 87382 * 72 = 6291521.
    const std::string piece = " " + std::string(72, 'd') + "\r\n";
    while (whole < (size_t(6) << 20)) {
        text += piece;
        whole += 72;
    }
    text += "SUMMARY:next\r\n";
    // Clears what earlier reads in this process may have left in the reader's state.
    ICalReadLineReset();
    FILE* stream = fmemopen(text.data(), text.size(), "r");
    ASSERT_NE(stream, nullptr);
    // Larger than any line of the text, so each call returns a complete line and the sum below may
    // take off one line break per call.
    char buffer[4096];
    size_t unfolded = 0;
    std::string last;
    while (const char* line = ICalReadLine(buffer, sizeof(buffer), stream)) {
        last = line;
        // Takes off the line break, and the leading blank of a continuation line, in step with how
        // whole was counted.
        if (last.rfind("SUMMARY", 0) != 0)
            unfolded += last.size() - 2 - (last[0] == ' ' ? 1 : 0);
    }
    std::fclose(stream);
    EXPECT_GT(unfolded, kMaxICalUnfoldedBytes);
    // The line that crosses the bound is still handed over, so the excess is at most one piece of
    // 72.
    EXPECT_LE(unfolded, kMaxICalUnfoldedBytes + 72);
    EXPECT_EQ(last, "SUMMARY:next\r\n");
    EXPECT_EQ(ICalTakeCutLineLength(), whole);
    // Taking the length clears it, so one cut line is reported once.
    EXPECT_EQ(ICalTakeCutLineLength(), 0u);
    EXPECT_FALSE(ICalLineTooLong());
}

TEST(ICalContext, OptionsComeFromTheProfileAndTheSyncSection)
{
    // Set up before the first context, so that the defaults are read without settings from the
    // real home folder.
    testsupport::TempHome home;
    CICalContext defaults;
    EXPECT_EQ(defaults.m_ic01, 0);
    EXPECT_EQ(defaults.m_icru, 1);
    EXPECT_EQ(defaults.m_p70, 1);
    EXPECT_EQ(defaults.m_referenceYear, 0);

    ASSERT_TRUE(WriteProfileInt(u"IE\\Export", u"IC01", 1));
    ASSERT_TRUE(WriteProfileInt(u"IE\\Export", u"ICRU", 2));
    HKEY key = nullptr;
    // P70 lives in the registry's Sync key, unlike the two profile values. It is written as 0
    // because 1 is the default and would not show that it was read.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, GetProgramRegistryPath(nullptr, u"Sync"), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD zero = 0;
    ASSERT_EQ(RegSetValueExW(key, u"P70", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof(zero)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    CICalContext context;
    // A leftover year, so that the 0 expected below shows LoadOptions clearing it.
    context.m_referenceYear = 1970;
    context.LoadOptions();
    EXPECT_EQ(context.m_ic01, 1);
    EXPECT_EQ(context.m_icru, 2);
    EXPECT_EQ(context.m_p70, 0);
    EXPECT_EQ(context.m_referenceYear, 0);
}

// A time of 1601 in a zone whose rules start in 1970: moved by 392 years for the conversion with P70.
TEST(ICalContext, YearsBeforeTheReferenceYearAreShiftedByWholeCycles)
{
    const char* text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Zone\r\n"
                       "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0300\r\n"
                       "END:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:a\r\n"
                       "DTSTART;TZID=Zone:16010601T120000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    CICalContext context;
    icalcomponent* calendar = icalparser_parse_string(text);
    ASSERT_NE(calendar, nullptr);
    icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    // Noon at +03:00 is 09:00 UTC and at +01:00 is 11:00. With P70 and reference year 1970, 1601
    // becomes 1993 for the conversion and falls under +03:00. Without P70, or with reference year
    // 0, which 1601 does not precede, the time stays before the zone's start.
    const struct {
        int p70;
        int referenceYear;
        int utcHour; // +03:00 from 1970, +01:00 before
    } cases[] = {{1, 1970, 9}, {0, 1970, 11}, {1, 0, 11}};
    for (const auto& c : cases) {
        context.m_p70 = c.p70;
        context.m_referenceYear = c.referenceYear;
        // Read again for each case, because resolving overwrites the time with its UTC form.
        icaltimetype time = icalproperty_get_dtstart(icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY));
        // Without an attached zone, the conversion has to find it through the property's TZID.
        time.zone = nullptr;
        ASSERT_EQ(context.ResolveTimeToUtc(event, ICAL_DTSTART_PROPERTY, time), 1);
        EXPECT_TRUE(icaltime_is_utc(time));
        // The shift must be undone after the conversion, so the year is 1601 again and not 1993.
        EXPECT_EQ(time.year, 1601);
        EXPECT_EQ(time.hour, c.utcHour) << c.p70 << " " << c.referenceYear;
    }
    icalcomponent_free(calendar);
}

// A return of 0 means the time was not resolved: one without a zone, one whose TZID has no
// VTIMEZONE in the calendar, and a null time.
TEST(ICalContext, FloatingTimesAndUnknownZonesDoNotResolve)
{
    const char* text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20250601T120000\r\n"
                       "DTEND;TZID=Nowhere:20250601T130000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    CICalContext context;
    icalcomponent* calendar = icalparser_parse_string(text);
    icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    icaltimetype floating = icalproperty_get_dtstart(icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY));
    EXPECT_EQ(context.ResolveTimeToUtc(event, ICAL_DTSTART_PROPERTY, floating), 0);
    icaltimetype unknown = icalproperty_get_dtend(icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY));
    unknown.zone = nullptr;
    EXPECT_EQ(context.ResolveTimeToUtc(event, ICAL_DTEND_PROPERTY, unknown), 0);
    icaltimetype null = icaltime_null_time();
    EXPECT_EQ(context.ResolveTimeToUtc(event, ICAL_DTSTART_PROPERTY, null), 0);
    icaltimetype utc = icaltime_from_string("20250601T120000Z");
    // A time already in UTC resolves without looking at the component, so a null one is enough.
    EXPECT_EQ(context.ResolveTimeToUtc(nullptr, ICAL_DTSTART_PROPERTY, utc), 1);
    icalcomponent_free(calendar);
}

} // namespace
