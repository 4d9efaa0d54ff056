// CSoundSettings: what a reminder does when it comes due: nothing, the default beep or a sound file,
// once or again after a pause. The program keeps one record as the default; a category may carry its
// own (flag kOwnSetting), which replaces the default for its items' reminders. The record describes
// itself in one line for the pages that show it.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "ui/common/LibraryExport.h"

namespace soundflag {
constexpr WORD kKindMask = 0x0003; // 0 no sound, 1 default beep, 2 sound file
constexpr WORD kBeep = 1;
constexpr WORD kFile = 2;
constexpr WORD kRepeat = 0x0010;
constexpr WORD kOwnSetting = 0x1000; // a category's own setting
} // namespace soundflag

constexpr UINT IDS_SOUND_FILE_NOT_FOUND = 59428;

class QRVN_UICOMMON_EXPORT CSoundSettings {
public:
    CSoundSettings() = default;

    int GetKind() const { return m_flags & soundflag::kKindMask; }

    // One line: for a category record without its own setting "Default sound options"; else "No
    // sound", "Default Beep" or the file's name, with the pause when the sound repeats.
    CString Describe(BOOL forCategory) const;
    // Describe, followed by " < not found >" when the record plays a file that is named but missing (a
    // category's only when it has its own setting).
    CString DescribeWithFileCheck(BOOL forCategory) const;

    WORD m_flags = 0;
    BYTE m_repeatMinutes = 0;
    BYTE m_repeatSeconds = 30;
    CString m_file;
};
