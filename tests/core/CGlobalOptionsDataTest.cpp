/*
 * Checks what loading the global options makes of an empty profile, of stored values outside their
 * ranges and of the user's locale. Each test works in a temporary home and restores the core
 * options at the end. Profile values and the locale have to be set before Load, which reads them,
 * corrects them and publishes a snapshot through GetCoreOptions. The tests look at both the loaded
 * object and that snapshot.
 */
#include "core/log/CGlobalOptionsData.h"

#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "platform/base/LocaleData.h"
#include "support/CapturedAppLog.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Restores the user's locale that a test chose.
struct ScopedLocale {
    explicit ScopedLocale(const char* name) { platform::SetUserLocaleOverride(name); }
    ~ScopedLocale() { platform::SetUserLocaleOverride(""); }
};

} // namespace

TEST(CGlobalOptionsData, WithoutAProfileEveryFieldHoldsItsDefault)
{
    testsupport::TempHome home;
    ScopedCoreOptions restore;
    // The locale is fixed because it decides the reading direction when the profile holds no
    // choice; otherwise the result would depend on the machine.
    ScopedLocale locale("en_US");
    CGlobalOptionsData options;
    options.Load();
    EXPECT_EQ(options.m_noteFontName, u"Segoe UI");
    EXPECT_EQ(options.m_noteFontSize, 10);
    EXPECT_EQ(options.m_maxAttachmentBytes, 10 * 1048576);
    EXPECT_EQ(options.m_defaultEventMinutes, 30);
    EXPECT_EQ(options.m_defaultReminderMinutes, 15);
    EXPECT_EQ(options.m_fontQuality, 5);
    EXPECT_EQ(options.m_askBeforeDeleting, 1);
    EXPECT_EQ(options.m_ipm, 2);
    EXPECT_EQ(options.m_connectionProtocol, 4);
    EXPECT_EQ(options.m_serverPort, 16040);
    EXPECT_FALSE(options.m_rightToLeft);
    EXPECT_EQ(options.m_updateCheckState, 0xFE);
    EXPECT_EQ(options.m_navigationState, 0xFF);
    ASSERT_TRUE(options.m_timeZones);
    // The snapshot shares the time zone object with the loaded options, so the pointers themselves
    // are compared.
    EXPECT_EQ(GetCoreOptions()->timeZones.get(), options.m_timeZones.get());
}

TEST(CGlobalOptionsData, StoredValuesAreBroughtIntoTheirRanges)
{
    // Each row fills one of the two member pointers, by the type of the field. Correction differs
    // by key: a font size outside 6 to 72 falls back to 10, while 300 megabytes are cut to 256.
    // For DD, 0 becomes 1 but -5 becomes 720, the upper value. DR keeps -1 and turns -2 into it.
    // MCT just keeps the low byte, 300 - 256 = 44.
    const struct {
        const char16_t* section;
        const char16_t* key;
        int stored;
        int CGlobalOptionsData::*intField;
        BYTE CGlobalOptionsData::*byteField;
        int expected;
    } cases[] = {
        {u"Edit", u"NFT", 5, nullptr, &CGlobalOptionsData::m_noteFontSize, 10},
        {u"Edit", u"NFT", 73, nullptr, &CGlobalOptionsData::m_noteFontSize, 10},
        {u"Edit", u"NFT", 6, nullptr, &CGlobalOptionsData::m_noteFontSize, 6},
        {u"Edit", u"NFT", 72, nullptr, &CGlobalOptionsData::m_noteFontSize, 72},
        {u"Items", u"AM", 0, &CGlobalOptionsData::m_maxAttachmentBytes, nullptr, 1048576},
        {u"Items", u"AM", 300, &CGlobalOptionsData::m_maxAttachmentBytes, nullptr, 256 * 1048576},
        {u"Common", u"DD", 0, &CGlobalOptionsData::m_defaultEventMinutes, nullptr, 1},
        {u"Common", u"DD", -5, &CGlobalOptionsData::m_defaultEventMinutes, nullptr, 720},
        {u"Common", u"DR", -1, &CGlobalOptionsData::m_defaultReminderMinutes, nullptr, -1},
        {u"Common", u"DR", -2, &CGlobalOptionsData::m_defaultReminderMinutes, nullptr, -1},
        {u"Common", u"DS", 0, &CGlobalOptionsData::m_defaultSnoozeMinutes, nullptr, 1},
        {u"Common", u"DS", 600000, &CGlobalOptionsData::m_defaultSnoozeMinutes, nullptr, 527040},
        {u"Common", u"CFQ", 9, nullptr, &CGlobalOptionsData::m_fontQuality, 6},
        {u"Common", u"LRH", 30, nullptr, &CGlobalOptionsData::m_logRotationHour, 23},
        {u"Common", u"LRM", 0, nullptr, &CGlobalOptionsData::m_logCopies, 1},
        {u"Common", u"TTVP", 1, &CGlobalOptionsData::m_tooltipTimeMs, nullptr, 5000},
        {u"Common", u"TTVP", 0, &CGlobalOptionsData::m_tooltipTimeMs, nullptr, 0},
        {u"Common", u"MCT", 300, nullptr, &CGlobalOptionsData::m_closeToTray, 44},
        {u"Items", u"AV", 7, nullptr, &CGlobalOptionsData::m_attachmentView, 3},
    };
    for (const auto& c : cases) {
        // A new home for each row keeps the value stored by one case from reaching the next.
        testsupport::TempHome home;
        ScopedCoreOptions restore;
        WriteProfileInt(c.section, c.key, c.stored);
        CGlobalOptionsData options;
        options.Load();
        // The byte field is widened to int so that both kinds can be compared with the same
        // expected value.
        const int value = c.intField ? options.*c.intField : int(options.*c.byteField);
        EXPECT_EQ(value, c.expected) << CStringA(c.key).GetString() << " " << c.stored;
    }
}

TEST(CGlobalOptionsData, FontQualityIsLoggedRightToLeftDecidedAndTheSnapshotPublished)
{
    testsupport::TempHome home;
    ScopedCoreOptions restore;
    testsupport::CapturedAppLog log;
    // 9 is above the highest font quality and must come out as 6, in the snapshot too.
    WriteProfileInt(u"Common", u"CFQ", 9);
    WriteProfileInt(u"Common", u"DD", 45);
    WriteProfileString(u"Edit", u"NFN", u"A font name that is much longer than thirty-one characters");
    {
        ScopedLocale hebrew("he_IL");
        CGlobalOptionsData options;
        options.Load();
        EXPECT_TRUE(options.m_rightToLeft);
        // The stored font name is longer than 31 characters and is cut to that length.
        EXPECT_EQ(options.m_noteFontName.GetLength(), 31);
        EXPECT_TRUE(GetCoreOptions()->rightToLeftLayout);
        EXPECT_EQ(GetCoreOptions()->defaultEventDurationMinutes, 45);
        EXPECT_EQ(GetCoreOptions()->fontQuality, 6);
    }
    EXPECT_TRUE(log.Contains("Hebrew")) << log.Text();
    // A stored RTL value goes before the locale: with 2 the layout stays left to right even though
    // the user's language is Hebrew.
    WriteProfileInt(u"Common", u"RTL", 2);
    ScopedLocale hebrew("he_IL");
    CGlobalOptionsData stored;
    stored.Load();
    EXPECT_FALSE(stored.m_rightToLeft);
}
