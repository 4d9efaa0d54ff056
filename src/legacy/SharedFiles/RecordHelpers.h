// RecordHelpers: the small steps every old record reader and writer shares: little-endian words in
// byte images, marker checks that log and raise the archive's bad-class exception, dates read as
// valid values, and whole-day moves on the continuous day scale.
#pragma once

#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CLogMan.h"
#include "platform/base/Exceptions.h"
#include "platform/dates/COleDateTime.h"

namespace pvra {

inline DWORD Get32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
inline void Put32(BYTE* p, DWORD v) { p[0] = BYTE(v); p[1] = BYTE(v >> 8); p[2] = BYTE(v >> 16); p[3] = BYTE(v >> 24); }

#define PV_BAD_RECORD(cause) ::pvra::ThrowBadRecord((cause), __FILE__, __LINE__)

[[noreturn]] inline void ThrowBadRecord(int cause, const char* file, int line)
{
    AppLog().WriteLine(CString(), 3, file, line);
    AfxThrowArchiveException(cause);
}

inline void ExpectMarker(CByteStream& stream, DWORD marker)
{
    if (stream.ReadInt32() != marker)
        PV_BAD_RECORD(CArchiveException::badClass);
}

// A stored date; one outside the date type's range (or not a number) reads as an invalid date.
inline COleDateTime ReadRecordDate(CByteStream& stream)
{
    return COleDateTime(stream.ReadDate());
}

inline bool IsMissingDate(const COleDateTime& date)
{
    return date.GetStatus() != COleDateTime::valid || date.m_dt == 0.0;
}

inline COleDateTime AddWholeDays(const COleDateTime& date, double days)
{
    return COleDateTime(COleDateTime::FromContinuous(COleDateTime::ToContinuous(date.m_dt) + days));
}

} // namespace pvra
