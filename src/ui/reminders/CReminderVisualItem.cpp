/*
 * Turns the distance between a row's start and the current time into the words of the Due In text.
 * UpdateTimeLeft measures the distance, words it and keeps both results, so a caller such as a
 * minute timer learns whether the row needs repainting. The rest settles what a copied row takes
 * over and how a row's sound is stopped.
 */
#include "ui/reminders/CReminderVisualItem.h"

#include <cmath>

namespace {

constexpr double kMinutesPerDay = 1440.0;

void AppendCount(CString& text, int count, const char16_t* singular, const char16_t* plural)
{
    CString piece;
    piece.Format(count == 1 ? singular : plural, count);
    text += piece;
}

} // namespace

DueInMinutes MeasureDueIn(const COleDateTime& start, const COleDateTime& now)
{
    const double days = COleDateTime::ToContinuous(start.m_dt) - COleDateTime::ToContinuous(now.m_dt);
    DueInMinutes result;
    result.overdue = days < -kSameOccurrenceDays;
    // Whole minutes of the distance, with half a second of rounding so that 14:59:59.9 counts as 15:00.
    result.minutes = (long long)(std::floor(std::fabs(days) * kMinutesPerDay + 0.5 / 60.0));
    return result;
}

CString FormatDueIn(const DueInMinutes& dueIn)
{
    const bool overdue = dueIn.overdue;
    const long long totalMinutes = dueIn.minutes;
    // 1590 minutes split into 1 day, 2 hours (1590 / 60 = 26, 26 % 24 = 2) and 30 minutes.
    const int days = int(totalMinutes / 1440);
    const int hours = int(totalMinutes / 60 % 24);
    const int minutes = int(totalMinutes % 60);
    static constexpr const char16_t* kOverdue = u"[ overdue ]";
    CString text;
    if (days > 0) {
        AppendCount(text, days, u"%d day ", u"%d days ");
        if (overdue)
            return text + kOverdue;
        // One day ahead still names its hours, so 1590 minutes read "1 day 2 hours "; from two
        // days on the hours are dropped.
        if (days > 1)
            return text;
    }
    if (hours > 0) {
        AppendCount(text, hours, u"%d hour ", u"%d hours ");
        // 190 minutes late read "3 hours [ overdue ]", while 150 still read "2 hours 30 minutes [
        // overdue ]".
        if (overdue && (days > 0 || hours > 2))
            return text + kOverdue;
        // 790 minutes ahead read "13 hours ", 730 read "12 hours 10 minutes ".
        if (!overdue && (days > 0 || hours > 12))
            return text;
    }
    if (minutes > 0)
        AppendCount(text, minutes, u"%d minute ", u"%d minutes ");
    if (overdue)
        text += kOverdue;
    // Less than a minute ahead leaves the text empty.
    return text;
}

CReminderVisualItem::CReminderVisualItem() : m_end(), m_player(std::make_unique<CSoundPlayer>())
{
    m_end.SetStatus(COleDateTime::null);
}

// m_player is left null in the copy, which is why StopSound tests it.
CReminderVisualItem::CReminderVisualItem(const CReminderVisualItem& other)
    : CBaseVisualItem(other), m_soundActive(other.m_soundActive), m_soundPlaying(0), m_rowStart(other.m_rowStart),
      m_end(other.m_end), m_notified(other.m_notified), m_snoozeSpan(other.m_snoozeSpan), m_dueIn(other.m_dueIn),
      m_dueInComputed(other.m_dueInComputed), m_itemModified(other.m_itemModified), m_dueInText(other.m_dueInText), m_notes(other.m_notes)
{
    m_spans.Copy(other.m_spans);
}

CReminderVisualItem::~CReminderVisualItem() = default;

bool CReminderVisualItem::UpdateTimeLeft(const COleDateTime& now)
{
    const DueInMinutes diff = MeasureDueIn(m_rowStart, now);
    if (m_dueInComputed && diff == m_dueIn)
        return false;
    m_dueIn = diff;
    m_dueInComputed = true;
    const CString text = FormatDueIn(diff);
    // New minutes can give the old words: 3000 and 2999 both read "2 days ".
    if (text == m_dueInText)
        return false;
    m_dueInText = text;
    return true;
}

COleDateTimeSpan CReminderVisualItem::GetFirstSpan() const
{
    return m_spans.GetSize() > 0 ? m_spans[0] : COleDateTimeSpan(0.0);
}

bool CReminderVisualItem::StopSound()
{
    // Read first, because the flag it depends on is cleared below.
    const bool was = IsSoundPlaying();
    if (m_player)
        m_player->Stop();
    m_soundPlaying = 0;
    return was;
}
