// ShellNotices: what the hidden frame tells the user about a finished synchronization run and a newer
// version of the program, decided apart from the frame so the rules read in one place: which run ends
// say nothing, the balloon's title and text for a failed run, the announced version's text, and the
// rule that the automatic check announces one version at most once in 14 days.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/Clock.h"

struct QRVN_APP_EXPORT SyncEndNotice {
    bool clearResult = false; // the run counts as a success: the last result becomes 0
    bool show = false;        // a balloon tells of the run (when the user wants one)
    bool statusOnly = false;  // logged only: no message and no status change either
    CString title;
    CString text;
};

// The notice of a run that ended with code; google: the run was a Google synchronization; title: the
// run's own title (the record's text).
QRVN_APP_EXPORT SyncEndNotice DecideSyncEndNotice(HRESULT code, bool google, const CString& title);

// "Quorvane 4.2.1.0 Beta" for "4.2.1.0b": the product name, a blank, the version without its "b"s and
// " Beta" when it had any.
QRVN_APP_EXPORT CString FormatUpdateNoticeText(const CString& version);

// Whether the automatic check already announced this version (lower-case) less than 14 days before
// today: "UV" equals it ignoring case and "UD" holds a valid "%Y-%m-%d" date at most 13 days back.
// days receives the distance in days when the date is valid.
QRVN_APP_EXPORT bool AnnouncedRecently(const CString& lastVersion, const CString& lastDate, const CString& version,
                       const SYSTEMTIME& today, int& days);

// "%Y-%m-%d" of a date.
QRVN_APP_EXPORT CString FormatNoticeDate(const SYSTEMTIME& day);
