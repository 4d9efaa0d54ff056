// PvraRecordReading: the steps the readers of the older product's import records share (the layout is
// legacy/ImportInterface.h's). Every check that fails writes an error line and throws the
// framework's archive exception (CArchiveException*), which ends the record; reads past the end of
// the bytes handed over throw too, so a damaged record can never be read beyond them.
#pragma once

#include "items/EventTimes.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

class CBaseObj;
class CByteStream;

namespace pvrarecord {

// Offset of the stream's cursor from the start of its bytes.
size_t Position(const CByteStream& in);
// Reads the marker; another value is a bad-class archive exception.
void ExpectMarker(CByteStream& in, DWORD marker, const char* sourceFile, int sourceLine);
// Reads the record's length and checks it against the bytes from the record's start to the end of the
// stream (limit: a smaller bound, the enclosing record's size). A length that cannot hold its own
// start and end markers is refused too.
DWORD ReadRecordLength(CByteStream& in, size_t recordStart, size_t limit);
// The start of an event or task record: where it begins, its length and its flags.
struct RecordHead {
    size_t start = 0;
    DWORD length = 0;
    DWORD flags = 0;
    bool hidden = false;
};
// Checks the record's marker and length and reads its flags; the item takes the locked flag.
RecordHead ReadRecordHead(CByteStream& in, DWORD marker, CBaseObj& item);
// Checks the marker and the length repeated in the middle of an event or task record.
void ExpectMiddle(CByteStream& in, const RecordHead& head, DWORD marker);
// After the record's last field: its end marker at length - 4, whatever a newer writer put before it.
void ExpectEnd(CByteStream& in, const RecordHead& head, DWORD marker);
// Moves forward to the offset from the record's start; an offset behind the cursor is refused.
void SkipTo(CByteStream& in, size_t recordStart, size_t offset);
DWORD ReadDword(CByteStream& in);
uint16_t ReadWord(CByteStream& in);
double ReadDouble(CByteStream& in);
CString ReadText(CByteStream& in);
void SkipText(CByteStream& in);

// A stored date taken to whole seconds (rebuilt from its calendar fields).
COleDateTime WholeSeconds(double date);
// A stored duration: one that is negative by a minute or more is logged and becomes 0; a smaller
// negative one becomes 0 too, since no event may end before it starts.
COleDateTimeSpan ReadDuration(CByteStream& in);
// A whole number of days, at least one, starting at midnight.
bool IsAllDay(const COleDateTime& start, const COleDateTimeSpan& duration);
// The times in the computer's current zone (both ends), named by its display name in the program's
// zone list.
EventTimes ComputerZoneTimes(bool allDay, const COleDateTime& start, const COleDateTime& end);
// Priority byte 1..5, else 3.
int RecordPriority(DWORD packed);
// Notes as the program stores them: rich text converted from the plain text; false when the text
// is empty or cannot be converted.
bool NotesToRtf(const CString& text, CStringA& rtf);

} // namespace pvrarecord
