// DurationTexts: spans in words (reminder offsets), read back from the same words, ordinals and the
// age suffix of contacts' dates. Units are minutes, hours or days, chosen by fixed rules so that a
// span shows in its most natural unit ("1.5 hours", "0.1 days", "25 hours").
#pragma once

#include "core/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/Containers.h"

// "0 minutes", "1 minute", "1.25 hours", "0.1 days", "25 hours", "7 days"; empty for a null span.
QRVN_CORE_EXPORT CString FormatDuration(const COleDateTimeSpan& span);
// The FormatDuration texts joined with ", "; "No reminders" for none.
QRVN_CORE_EXPORT CString FormatReminderList(const CArray<COleDateTimeSpan>& spans);

enum ParseDurationResult { kDurationAccepted = 0, kDurationTooLarge = 1, kDurationUnknownUnit = 2 };
// Reads "<number> [unit]" where the unit is any beginning of "minutes", "hours" or "days" (no unit:
// minutes). Accepted texts set the span (an empty text leaves it alone); refusals leave it alone.
QRVN_CORE_EXPORT int ParseDuration(const CString& text, COleDateTimeSpan& span, int maximumMinutes);

// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", "111th".
QRVN_CORE_EXPORT CString FormatOrdinal(int n);
// "" for 0 or less; " (1 year)", " (22 years)"; with the ages option off " (22nd)".
QRVN_CORE_EXPORT CString FormatAgeSuffix(int years);
