/*
 * Pure decisions and texts for the hidden frame's notices; nothing here shows, stores or logs.
 * DecideSyncEndNotice maps a run's result code to flags and texts through tests whose order
 * matters. AnnouncedRecently compares stored values with today by turning both dates into day
 * numbers, and FormatNoticeDate writes the date form it can read back.
 */
#include "app/ShellNotices.h"

#include "core/log/ProductInfo.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int kAnnounceDays = 14;

// Days since 1970 of a civil date, or -1 when it is not a date.
long DaysOf(int year, int month, int day)
{
    if (year < 1601 || month < 1 || month > 12 || day < 1 || day > 31)
        return -1;
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // Noon lies well inside the day, and the division below drops the half: 2 January 1970 is
    // 129600 seconds, which gives 1.
    t.tm_hour = 12;
    const std::time_t stamp = timegm(&t);
    // timegm normalises instead of failing, so 31 April comes back as 1 May; a changed day or
    // month shows that the input was no date.
    std::tm back{};
    gmtime_r(&stamp, &back);
    if (back.tm_mday != day || back.tm_mon != month - 1)
        return -1; // 31 April and the like
    return long(stamp / 86400);
}

} // namespace

SyncEndNotice DecideSyncEndNotice(HRESULT code, bool google, const CString& title)
{
    SyncEndNotice notice;
    if (code == 0)
        return notice;
    // Tested before the failures, so a quiet code never reaches the balloon.
    if (code == QRVN_S_NOTHING_DONE || IsQuietProgramCode(code)) {
        notice.clearResult = true;
        return notice;
    }
    // From a run that is not Google's the same code goes on and gets a balloon.
    if (google && code == QRVN_E_SYNC_SKIPPED) {
        notice.statusOnly = true;
        return notice;
    }
    // A code that no branch below knows keeps the run's own title and an empty text.
    notice.show = true;
    notice.title = title;
    if (code == QRVN_E_MODULE_MISSING) {
        notice.text = u"Please reinstall Quorvane.";
    } else if (code == QRVN_E_SYNC_EXPORT_MISSING) {
        notice.text = u"Incompatible version of synchronization dll.";
    } else if (code == QRVN_E_SYNC_SOME_PROBLEMS) {
        notice.title = u"There were some problems during synchronization.";
        notice.text = u"Please send us your log files to solve the problems.";
    } else if (google && code == QRVN_E_GOOGLE_CANNOT_CONNECT) {
        notice.text = u"Unable to connect to Google.";
    } else if (google && code == QRVN_E_GOOGLE_GRANT_NEEDED) {
        notice.text = u"Authorization failed.";
    }
    return notice;
}

CString FormatUpdateNoticeText(const CString& version)
{
    CString plain = version;
    // Remove returns how many it took out; however many there were, " Beta" is added once.
    const int betas = plain.Remove(u'b');
    CString text = CString(product::kName) + u" " + plain;
    if (betas > 0)
        text += u" Beta";
    return text;
}

bool AnnouncedRecently(const CString& lastVersion, const CString& lastDate, const CString& version,
                       const SYSTEMTIME& today, int& days)
{
    if (lastVersion.CompareNoCase(version) != 0)
        return false;
    int year = 0, month = 0, day = 0;
    const CStringA date(lastDate);
    // All three numbers must be read; an empty value stops here and leaves days untouched.
    if (std::sscanf(date.GetString(), "%d-%d-%d", &year, &month, &day) != 3)
        return false;
    const long then = DaysOf(year, month, day);
    const long now = DaysOf(today.wYear, today.wMonth, today.wDay);
    if (then < 0 || now < 0)
        return false;
    days = int(now - then);
    // With today 15 March, 2 March is 13 days back and counts as recent, 1 March is 14 and does
    // not; a stored date in the future gives a negative distance and false.
    return days >= 0 && days < kAnnounceDays;
}

CString FormatNoticeDate(const SYSTEMTIME& day)
{
    CString text;
    text.Format(u"%04d-%02d-%02d", int(day.wYear), int(day.wMonth), int(day.wDay));
    return text;
}
