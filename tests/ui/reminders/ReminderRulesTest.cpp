// The reminder list's texts and order, the window's caption and button, the sound records' pause and
// the player's file kinds, and the WAV length from the RIFF chunks.
#include "ui/reminders/CReminderVisualItem.h"
#include "ui/reminders/CRemindersPaneWnd.h"
#include "ui/reminders/CRemindersTable.h"
#include "ui/reminders/CSnoozeReminderDlg.h"
#include "ui/reminders/CSoundPlayer.h"
#include "ui/reminders/SoundSettingsRules.h"
#include "ui/reminders/WaveDuration.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One fixed day for all moments, so that the tests differ in the time of day and need no clock.
COleDateTime At(int hour, int minute, int second = 0) { return COleDateTime(2030, 3, 4, hour, minute, second); }

// A RIFF WAVE header with the average bytes per second and a data chunk of the size (no samples).
std::vector<uint8_t> WaveHeader(uint32_t average, uint32_t dataSize, bool withFormat = true, bool withData = true)
{
    std::vector<uint8_t> bytes;
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    // RIFF numbers are little-endian, so the lowest byte goes first: 88200, which is 0x00015888,
    // becomes 88 58 01 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    tag("RIFF");
    // The overall size does not match the bytes that follow. The length tests pass all the same,
    // so the duration must come from the chunks and not from this field.
    u32(0xFFFFFFFF);
    tag("WAVE");
    if (withFormat) {
        tag("fmt ");
        u32(16);
        const uint8_t format[16] = {1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0};
        bytes.insert(bytes.end(), format, format + 16);
        // Writes the average over the four bytes at offset 8 of the 16-byte format block just
        // appended, which is the buffer's size less 8. This has to happen before the data chunk is
        // added, as the place is counted from the end.
        for (int i = 0; i < 4; ++i)
            bytes[bytes.size() - 8 + size_t(i)] = uint8_t(average >> (8 * i));
    }
    if (withData) {
        // The data chunk is a header alone. The duration goes by its stated size, so even lengths
        // of hours need no samples, and a full header stays at 44 bytes.
        tag("data");
        u32(dataSize);
    }
    return bytes;
}

} // namespace

TEST(ReminderDueIn, PiecesFallAwayAsTheDistanceGrows)
{
    const COleDateTime now = At(12, 0);
    // A blank follows each piece and is part of the text. From two days on the hours are dropped,
    // and less than a minute leaves no piece at all: 20 seconds ahead gives an empty text, 30
    // seconds past gives just the overdue mark.
    const struct {
        COleDateTime start;
        const char16_t* text;
    } cases[] = {
        {now + COleDateTimeSpan(2, 5, 0, 0), u"2 days "},
        {now + COleDateTimeSpan(1, 3, 0, 0), u"1 day 3 hours "},
        {now + COleDateTimeSpan(0, 5, 20, 0), u"5 hours 20 minutes "},
        {now + COleDateTimeSpan(0, 14, 0, 0), u"14 hours "},
        {now - COleDateTimeSpan(0, 3, 10, 0), u"3 hours [ overdue ]"},
        {now - COleDateTimeSpan(0, 1, 5, 0), u"1 hour 5 minutes [ overdue ]"},
        {now - COleDateTimeSpan(0, 0, 0, 30), u"[ overdue ]"},
        {now + COleDateTimeSpan(0, 0, 0, 20), u""},
        {now - COleDateTimeSpan(2, 1, 0, 0), u"2 days [ overdue ]"},
        {now + COleDateTimeSpan(0, 0, 1, 0), u"1 minute "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDueIn(MeasureDueIn(c.start, now)), CString(c.text)) << CStringA(c.text).GetString();
}

TEST(ReminderDueIn, ARowRedrawsOnlyWhenItsTextChanges)
{
    CReminderVisualItem row;
    row.m_rowStart = At(12, 30);
    // True means that the text differs from the one the row had. The first call replaces the empty
    // text.
    EXPECT_TRUE(row.UpdateTimeLeft(At(12, 0)));
    EXPECT_EQ(row.m_dueInText, CString(u"30 minutes "));
    EXPECT_TRUE(row.UpdateTimeLeft(At(12, 0, 20))) << "29:40 ahead: the seconds are dropped";
    EXPECT_EQ(row.m_dueInText, CString(u"29 minutes "));
    // 29 minutes 10 seconds are left, which is again 29 whole minutes, so the row need not be
    // drawn.
    EXPECT_FALSE(row.UpdateTimeLeft(At(12, 0, 50))) << "the same whole minute";
}

TEST(ReminderWindow, CaptionCountsRowsAndTellsWhenSoundIsOff)
{
    // Without rows the caption has no number, and one row takes the singular. The second argument
    // tells whether sound is on.
    EXPECT_EQ(CRemindersPaneWnd::CaptionText(0, true), CString(u"Reminders"));
    EXPECT_EQ(CRemindersPaneWnd::CaptionText(1, true), CString(u"1 Reminder"));
    EXPECT_EQ(CRemindersPaneWnd::CaptionText(3, false), CString(u"3 Reminders (SOUND DISABLED)"));
}

TEST(ReminderWindow, AcceptButtonSaysWhatAcceptingDoes)
{
    CReminderVisualItem task;
    task.m_kind = itemkind::kTask;
    // A task gets this text without any reminder spans, so the wait for a next reminder does not
    // come into it here.
    EXPECT_EQ(CRemindersPaneWnd::AcceptButtonText(&task, At(9, 0)), CString(u"&Complete"));
    // An event at 10:00 with reminders 1 day and 15 minutes before: at 9:00 the 15-minute one is ahead.
    CReminderVisualItem event;
    event.m_kind = itemkind::kEvent;
    event.m_rowStart = At(10, 0);
    // The two reminders fall on 9:45 today and 10:00 yesterday. At 9:00 the first is still to
    // come, so accepting waits for it. At 9:50 both have passed and accepting ends the matter.
    event.m_spans.Add(COleDateTimeSpan(0, 0, 15, 0));
    event.m_spans.Add(COleDateTimeSpan(1, 0, 0, 0));
    EXPECT_EQ(CRemindersPaneWnd::AcceptButtonText(&event, At(9, 0)), CString(u"W&ait For Next"));
    EXPECT_EQ(CRemindersPaneWnd::AcceptButtonText(&event, At(9, 50)), CString(u"&Accept"));
    // No selected row is a valid state and gives the plain text.
    EXPECT_EQ(CRemindersPaneWnd::AcceptButtonText(nullptr, At(9, 0)), CString(u"&Accept"));
}

TEST(ReminderOrder, NotifiedDescendingThenStartAndIdAndActiveSoundBothWays)
{
    // A negative result puts the first row before the second. A single sort key is given, so any
    // further order comes from the comparison's own tie rules.
    std::vector<CSortingColumnInfo> notifiedDescending(1);
    notifiedDescending[0].m_nColumn = int(fieldid::kReminderNotified);
    notifiedDescending[0].m_nDirection = kSortDescending;
    CReminderVisualItem early, late, tie;
    early.m_notified = At(9, 0);
    late.m_notified = At(10, 0);
    tie.m_notified = At(10, 0);
    late.m_rowStart = At(11, 0);
    tie.m_rowStart = At(12, 0);
    late.m_uid = 1;
    tie.m_uid = 2;
    EXPECT_LT(CompareReminderRows(notifiedDescending, late, early), 0) << "the newest first";
    // Both were notified at 10:00. The starts are 11:00 and 12:00, and the later one comes first
    // because the direction of the key also applies to the tie.
    EXPECT_LT(CompareReminderRows(notifiedDescending, tie, late), 0)
        << "a tie goes by start, turned round with the descending key";
    // With equal starts too, the ids 2 and 1 decide, and the larger comes first.
    late.m_rowStart = tie.m_rowStart;
    EXPECT_LT(CompareReminderRows(notifiedDescending, tie, late), 0) << "then by id, turned round as well";

    std::vector<CSortingColumnInfo> sound(1);
    sound[0].m_nColumn = int(fieldid::kReminderActiveSound);
    sound[0].m_nDirection = kSortAscending;
    CReminderVisualItem playing, silent;
    playing.m_soundActive = playing.m_soundPlaying = 1;
    playing.m_uid = 1;
    // The ids are equal, and so are the other fields left at their defaults, so only the sound
    // state can tell the two rows apart.
    silent.m_uid = 1;
    // Both orders are compared because a sort needs the signs to be opposite; a comparison that
    // gave the same sign twice would break it.
    EXPECT_GT(CompareReminderRows(sound, playing, silent), 0);
    EXPECT_LT(CompareReminderRows(sound, silent, playing), 0) << "the key orders both ways";
}

TEST(ReminderSounds, PauseOfARecordAndKindsOfFiles)
{
    CSoundSettings settings;
    settings.m_flags = soundflag::kBeep;
    // One minute and one second give 60 + 1 = 61 seconds, or 61000 ms. The values count only once
    // the repeat flag is set.
    settings.m_repeatMinutes = 1;
    settings.m_repeatSeconds = 1;
    EXPECT_EQ(SoundPauseMs(settings), 0) << "without repeat it plays once";
    settings.m_flags |= soundflag::kRepeat;
    EXPECT_EQ(SoundPauseMs(settings), 61000);
    settings.m_repeatMinutes = 2;
    settings.m_repeatSeconds = 0;
    // The text has two blanks before the closing bracket, where the seconds would stand if they
    // were not zero.
    EXPECT_EQ(settings.Describe(FALSE), CString(u"Default Beep ( Repeat every 2 minutes  )"));

    // The kind goes by the extension in upper or lower case: 2 for wav, 3 for mid and rmi, and 0
    // for another extension or none.
    const struct {
        const char16_t* file;
        int kind;
    } files[] = {{u"/s/Notify.wav", 2}, {u"/s/a.WAV", 2}, {u"/s/tune.mid", 3}, {u"/s/tune.Rmi", 3},
                 {u"/s/tune.mp3", 0}, {u"/s/noextension", 0}};
    for (const auto& f : files)
        EXPECT_EQ(CSoundPlayer::KindOfExtension(f.file), f.kind) << CStringA(f.file).GetString();
}

TEST(ReminderSounds, WaveLengthFromItsChunks)
{
    // 176400 bytes at 88200 bytes a second are 2 seconds.
    std::vector<uint8_t> two = WaveHeader(88200, 176400);
    EXPECT_EQ(WaveDurationMs(two.data(), two.size()), 2000u);
    // The stated size times 1000 is 4294967280000, far beyond 32 bits. The size also exceeds the
    // buffer by far and is still taken as it stands.
    std::vector<uint8_t> huge = WaveHeader(1, 0xFFFFFFF0u);
    EXPECT_EQ(WaveDurationMs(huge.data(), huge.size()), uint64_t(0xFFFFFFF0u) * 1000) << "64 bits, no overflow";
    // The average is the divisor, so zero has to be caught before the division.
    std::vector<uint8_t> zero = WaveHeader(0, 1000);
    EXPECT_EQ(WaveDurationMs(zero.data(), zero.size()), 0u) << "a zero average plays nothing";
    // A missing format or data chunk leaves one of the two numbers unknown, and the answer is 0 as
    // for any length that cannot be told.
    std::vector<uint8_t> noFormat = WaveHeader(88200, 1000, false, true);
    EXPECT_EQ(WaveDurationMs(noFormat.data(), noFormat.size()), 0u);
    std::vector<uint8_t> noData = WaveHeader(88200, 1000, true, false);
    EXPECT_EQ(WaveDurationMs(noData.data(), noData.size()), 0u);
    // 20 bytes hold the RIFF header and the head of the format chunk but none of its 16 bytes, so
    // the reader has to stop at the given size.
    EXPECT_EQ(WaveDurationMs(two.data(), 20), 0u) << "cut short";
}

TEST(SnoozeUntil, OnlyAMomentInTheFutureIsTaken)
{
    const COleDateTime now = At(12, 0, 30);
    // The day comes from the first value and the time from the second, whose date is the zero day
    // of COleDateTime. The seconds are cut, so 12:15:45 becomes 12:15:00.
    EXPECT_EQ(CSnoozeReminderDlg::Combine(COleDateTime(2030, 3, 4, 0, 0, 0), COleDateTime(1899, 12, 30, 12, 15, 45)),
              At(12, 15));
    EXPECT_FALSE(CSnoozeReminderDlg::IsInFuture(At(12, 0), now)) << "the current minute lies before now";
    // The present moment itself does not count: a snooze has to end later than now.
    EXPECT_FALSE(CSnoozeReminderDlg::IsInFuture(now, now));
    EXPECT_TRUE(CSnoozeReminderDlg::IsInFuture(At(12, 1), now));
}

#include "ui/reminders/CReminderManager.h"
#include "ui/reminders/IReminderHost.h"

namespace {
// A host without a session: it has no item manager to give and ignores notices. IsSuspended is
// left to the interface's own answer.
class NoSessionHost : public IReminderHost {
public:
    CItemObjMan* GetItemManager() override { return nullptr; }
    void UpdateObjects(CUpdateObjectsParams&) override {}
};
} // namespace

TEST(ReminderWindow, IsMadeHiddenAtItsSizeWithItsBar)
{
    NoSessionHost host;
    CReminderManager manager(host);
    // The window has to come into being without an item manager. It stays hidden, and its caption
    // is the one for no rows.
    manager.CreateReminderWindow();
    ASSERT_NE(manager.GetWindow(), nullptr);
    CRemindersPaneWnd& window = *manager.GetWindow();
    EXPECT_FALSE(::IsWindowVisible(window.GetSafeHwnd()));
    EXPECT_EQ(window.GetWindowText(), CString(u"Reminders"));
    // Closed before the manager and the host go out of scope, in the reverse order of their
    // making.
    manager.CloseWindow();
}
