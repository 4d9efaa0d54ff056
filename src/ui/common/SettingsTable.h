// SettingsTable: the typed values a library reads from the profile, each written once in the
// library's table (an X-macro file of QRVN_SETTING(name, section, key, kind, default, low, high) rows)
// and generated into a reader name() and a writer Setname(value). The kinds:
//   Int      the stored number, brought into [low, high];
//   Bool     true when the stored number is not 0;
//   DayTime  a time of day, the hour in the high word and the minute in the low one; the default
//            where the stored word is not a time of day (low and high unused);
//   String   the stored text.
// A value never stored reads as its default. The profile itself (core/paths/Profile.h) stays the
// store; the tables only say what is in it.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "ui/common/LibraryExport.h"

#include <climits>

namespace settingstable {

QRVN_UICOMMON_EXPORT int ReadInt(LPCWSTR section, LPCWSTR key, int defaultValue, int low, int high);
QRVN_UICOMMON_EXPORT void WriteInt(LPCWSTR section, LPCWSTR key, int value);
QRVN_UICOMMON_EXPORT bool ReadBool(LPCWSTR section, LPCWSTR key, int defaultValue, int low, int high);
QRVN_UICOMMON_EXPORT void WriteBool(LPCWSTR section, LPCWSTR key, bool value);
QRVN_UICOMMON_EXPORT DWORD ReadDayTime(LPCWSTR section, LPCWSTR key, DWORD defaultValue, int low, int high);
QRVN_UICOMMON_EXPORT void WriteDayTime(LPCWSTR section, LPCWSTR key, DWORD value);
QRVN_UICOMMON_EXPORT CString ReadString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, int low, int high);
QRVN_UICOMMON_EXPORT void WriteString(LPCWSTR section, LPCWSTR key, const CString& value);

// Whether a stored word is a time of day (hour below 24, minute below 60).
constexpr bool IsDayTime(DWORD word)
{
    return (word >> 16) < 24 && (word & 0xFFFF) < 60;
}
// The minutes after midnight of a time of day.
constexpr int DayTimeMinutes(DWORD word)
{
    return int(word >> 16) * 60 + int(word & 0xFFFF);
}

} // namespace settingstable

#define QRVN_SETTING_TYPE_Int int
#define QRVN_SETTING_TYPE_Bool bool
#define QRVN_SETTING_TYPE_DayTime DWORD
#define QRVN_SETTING_TYPE_String CString
#define QRVN_SETTING_ARG_Int int
#define QRVN_SETTING_ARG_Bool bool
#define QRVN_SETTING_ARG_DayTime DWORD
#define QRVN_SETTING_ARG_String const CString&

// The declarations of a table's row (in the library's header, inside its namespace).
#define QRVN_SETTING_DECLARE(exportMacro, name, section, key, kind, defaultValue, low, high) \
    exportMacro QRVN_SETTING_TYPE_##kind name();                                             \
    exportMacro void Set##name(QRVN_SETTING_ARG_##kind value);

// The definitions of a table's row (in the library's source, inside its namespace).
#define QRVN_SETTING_DEFINE(name, section, key, kind, defaultValue, low, high)                       \
    QRVN_SETTING_TYPE_##kind name() { return settingstable::Read##kind(section, key, defaultValue, low, high); } \
    void Set##name(QRVN_SETTING_ARG_##kind value) { settingstable::Write##kind(section, key, value); }
