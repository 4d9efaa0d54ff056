// CSoundSettings: what a reminder sounds like: nothing, the default beep or a sound file, played once
// or repeated after a pause. The program keeps one record as the default (profile section "Sound");
// a category carries one of its own that replaces the default when it has kCategoryOwn.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "ui/reminders/LibraryExport.h"

namespace soundflag {
constexpr WORD kKindMask = 0x3;      // 0 no sound, 1 default beep, 2 sound file
constexpr WORD kRepeat = 0x10;
constexpr WORD kCategoryOwn = 0x1000;
} // namespace soundflag

namespace soundkind {
constexpr int kNone = 0;
constexpr int kBeep = 1;
constexpr int kFile = 2;
} // namespace soundkind

class CCategoryObj;

struct QRVN_UIREMINDERS_EXPORT CSoundSettings {
    WORD flags = 0;
    BYTE repeatMinutes = 0;  // 0..99
    BYTE repeatSeconds = 30; // 0..59
    CString file;            // full path (kind 2)

    int GetKind() const { return flags & soundflag::kKindMask; }
    bool Repeats() const { return (flags & soundflag::kRepeat) != 0; }
    // The pause between two plays in milliseconds; 0 plays once.
    int GetPauseMs() const;
    // The one-line description the option pages show: "Default sound options" for a category record
    // without its own setting (category true), else the kind's text with " ( Repeat every ... )".
    CString Describe(bool category) const;

    // The program's default record from "Sound": the unnamed value (file), "SF" (flags, default 2) and
    // "SO" (pause in seconds, default 30); an empty file becomes defaultFile.
    static CSoundSettings LoadDefault(const CString& defaultFile);
    // Writes the default record back to "Sound".
    void SaveDefault() const;
    // The record of a category (its flags, pause and file).
    static CSoundSettings OfCategory(const CCategoryObj& category);
};

// The pause text of the repeat suffix: "%d minute%s " when there are minutes, then "%d second%s" when
// there are seconds.
QRVN_UIREMINDERS_EXPORT CString FormatSoundPause(int minutes, int seconds);
// The text after the last backslash or slash.
QRVN_UIREMINDERS_EXPORT CString SoundFileTitle(const CString& path);
