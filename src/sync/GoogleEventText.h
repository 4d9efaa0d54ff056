// GoogleEventText: small pieces of the event resources of Google Calendar that both the reading and
// the writing of events use: the description as the program keeps it and its checksum, colour
// numbers, whole days and minutes of a span, and the ordered reminder lists.
#pragma once

#include "items/CBaseAlarmImpl.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

// Every "\r\n" and then every "\n" becomes "\r"; a text that is not empty and not 131070 characters
// long gets a final "\r" unless it ends in one. Task notes and a person's biography are kept alike.
CString NormaliseDescription(const CString& text);
// The plain CRC-32 (initial 0, no inversion) of the text's UTF-8 bytes; 0 for an empty text.
DWORD DescriptionChecksum(const CString& normalised);
// The decimal "colorId"; 0 for an empty or non-numeric text, or one outside 0..255.
int ParseColorId(const CString& text);
// Whole days and whole minutes of a span, moved half a second away from zero first.
long WholeDays(const COleDateTimeSpan& span);
long WholeMinutes(const COleDateTimeSpan& span);
// Inserts span before the first larger one; a span equal to one already there (within half a second)
// is dropped. spans stays ascending.
void InsertReminderSpan(CReminderSpanArray& spans, const COleDateTimeSpan& span);

// Logs code with the detail at error level at the caller's source position and returns it.
HRESULT EventFailure(HRESULT code, const CString& detail, const char* sourceFile, int sourceLine);
// The value of a "start", "end" or "originalStartTime" member: "date", else "dateTime".
CString EventTimeValue(const void* member);
// A date as the event log lines write it ("%m/%d/%Y %H:%M:%S"; "<unk>" when not valid).
CString LogDateText(const COleDateTime& date);
