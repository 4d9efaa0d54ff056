/*
 * Decodes one exception record of a recurring event into an occurrence. The common head gives the
 * flags and the occurrence's original date; after that a deleted occurrence needs only its times,
 * while a changed one has its own times and a bit mask of the values that differ from the series.
 * Offsets count from the record's start, so fields that are not needed can be skipped.
 */
#include "exchange/CEventInstancePVRA.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/text/CByteStream.h"
#include "exchange/PvraRecordReading.h"
#include "legacy/ImportInterface.h"
#include "platform/base/Exceptions.h"

using namespace importrecord;
using namespace pvrarecord;

CEventInstancePVRA::~CEventInstancePVRA() = default;

void CEventInstancePVRA::ReadRecord(CByteStream& in, const COleDateTime& seriesStart, size_t eventSize)
{
    const size_t start = Position(in);
    ExpectMarker(in, kExceptionMarker, __FILE__, __LINE__);
    const DWORD length = ReadRecordLength(in, start, eventSize);
    const DWORD flags = ReadDword(in);
    const COleDateTime instanceDate = CombineDateAndTime(COleDateTime(ReadDouble(in)), seriesStart);
    SetInstanceDate(instanceDate);

    if (flags & kExceptionDeleted) {
        SetStateFlags(exceptionstate::kDeleted);
        // A deleted occurrence gets a zero-length time at its original date, as the record's own
        // times are not read for it.
        if (!SetTimes(ComputerZoneTimes(false, instanceDate, instanceDate))) {
            QLOG_ERROR(1, CString(u"The times of a deleted occurrence were refused"));
            AfxThrowArchiveException(CArchiveException::genericException);
        }
    } else {
        SkipTo(in, start, kExceptionOverridesOffset);
        const DWORD overrides = ReadDword(in);
        const COleDateTime occurrenceStart = WholeSeconds(ReadDouble(in));
        const COleDateTimeSpan duration = ReadDuration(in);
        if (!SetTimes(ComputerZoneTimes(pvrarecord::IsAllDay(occurrenceStart, duration), occurrenceStart,
                                        occurrenceStart + duration))) {
            QLOG_ERROR(1, CString(u"The times of an occurrence were refused"));
            AfxThrowArchiveException(CArchiveException::genericException);
        }
        const DWORD packed = ReadDword(in);
        // The packed value is read whether or not a bit is set; the bits only decide what
        // overrides the series.
        if (overrides & kOverridePriority)
            SetPriority(TRUE, RecordPriority(packed));
        // The top byte holds this value, so 0x02000000 gives 2.
        if (overrides & kOverrideShowTimeAs)
            SetShowTimeAs(TRUE, BYTE(packed >> 24));
        if (overrides & kOverrideTextBlock) {
            SkipTo(in, start, kExceptionTextsOffset + 4);
            // The texts follow each other without fixed offsets, so each is read in order even
            // when its bit is not set.
            const CString name = ReadText(in);
            const CString location = ReadText(in);
            const CString notes = ReadText(in);
            SkipText(in);
            if (overrides & kOverrideName)
                SetName(TRUE, name);
            if (overrides & kOverrideLocation)
                SetLocation(TRUE, location);
            if (overrides & kOverrideNotes) {
                CStringA rtf;
                // Empty notes still count as an override, which differs from notes the occurrence
                // takes from the series.
                if (notes.IsEmpty()) {
                    SetNotesRtf(TRUE, CStringA());
                } else if (NotesToRtf(notes, rtf)) {
                    SetNotesRtf(TRUE, rtf);
                    SetNotesText(notes);
                }
            }
        }
    }
    // The length counts from the record's start and includes the 4-byte end marker, so this lands
    // on the marker from either branch.
    SkipTo(in, start, length - 4);
    ExpectMarker(in, kExceptionEndMarker, __FILE__, __LINE__);
}
