/*
 * Backs the readers and writers that the table macros generate with profile calls. Readers repair
 * or replace unusable numbers, while writers store what they get unchecked.
 */
#include "ui/common/SettingsTable.h"

#include "core/paths/Profile.h"

#include <algorithm>

namespace settingstable {

int ReadInt(LPCWSTR section, LPCWSTR key, int defaultValue, int low, int high)
{
    // The default passes through the clamp too, so it must lie within the range.
    return std::clamp(int(GetProfileInt(section, key, defaultValue)), low, high);
}

void WriteInt(LPCWSTR section, LPCWSTR key, int value)
{
    WriteProfileInt(section, key, value);
}

// The unnamed bounds keep one signature for each kind, as the macro passes them regardless.
bool ReadBool(LPCWSTR section, LPCWSTR key, int defaultValue, int, int)
{
    return GetProfileInt(section, key, defaultValue) != 0;
}

void WriteBool(LPCWSTR section, LPCWSTR key, bool value)
{
    WriteProfileInt(section, key, value ? 1 : 0);
}

DWORD ReadDayTime(LPCWSTR section, LPCWSTR key, DWORD defaultValue, int, int)
{
    const DWORD word = GetProfileInt(section, key, int(defaultValue));
    // 0x00080000 is 8:00 and is kept; 0x00180000 has hour 24 and gives the default.
    return IsDayTime(word) ? word : defaultValue;
}

void WriteDayTime(LPCWSTR section, LPCWSTR key, DWORD value)
{
    WriteProfileInt(section, key, int(value));
}

CString ReadString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, int, int)
{
    return GetProfileString(section, key, defaultValue);
}

void WriteString(LPCWSTR section, LPCWSTR key, const CString& value)
{
    WriteProfileString(section, key, value.GetString());
}

} // namespace settingstable
