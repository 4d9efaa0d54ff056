/*
 * Moves a sound record between the profile, a category and readable text. LoadDefault and
 * SaveDefault must agree on their keys and units, while OfCategory only reads the category.
 */
#include "ui/reminders/CSoundSettings.h"

#include "core/paths/Profile.h"
#include "items/CCategoryObj.h"

namespace {

constexpr const char16_t* kSoundSection = u"Sound";

} // namespace

int CSoundSettings::GetPauseMs() const
{
    if (!Repeats())
        return 0;
    // 1:30 gives 90000. No minimum is applied, so a repeating 0:00 gives 0.
    return int(repeatMinutes) * 60000 + int(repeatSeconds) * 1000;
}

CString FormatSoundPause(int minutes, int seconds)
{
    CString text;
    // Zero parts are left out: 2 and 1 give "2 minutes 1 second", 0 and 0 an empty text. The
    // minutes part keeps its trailing space even when no seconds follow.
    if (minutes != 0) {
        CString part;
        part.Format(u"%d minute%s ", minutes, minutes == 1 ? u"" : u"s");
        text += part;
    }
    if (seconds != 0) {
        CString part;
        part.Format(u"%d second%s", seconds, seconds == 1 ? u"" : u"s");
        text += part;
    }
    return text;
}

CString SoundFileTitle(const CString& path)
{
    int cut = path.ReverseFind(u'\\');
    const int slash = path.ReverseFind(u'/');
    if (slash > cut)
        cut = slash;
    return cut < 0 ? path : path.Mid(cut + 1);
}

CString CSoundSettings::Describe(bool category) const
{
    // Without its own-setting flag a category's kind, file and pause are not looked at.
    if (category && (flags & soundflag::kCategoryOwn) == 0)
        return u"Default sound options";
    CString text;
    switch (GetKind()) {
    case soundkind::kBeep: text = u"Default Beep"; break;
    case soundkind::kFile: text = SoundFileTitle(file); break;
    default: text = u"No sound"; break;
    }
    if (Repeats())
        text += u" ( Repeat every " + FormatSoundPause(repeatMinutes, repeatSeconds) + u" )";
    return text;
}

CSoundSettings CSoundSettings::LoadDefault(const CString& defaultFile)
{
    CSoundSettings settings;
    settings.file = GetProfileString(kSoundSection, u"", u"");
    // A record saved without a file therefore comes back with defaultFile.
    if (settings.file.IsEmpty())
        settings.file = defaultFile;
    settings.flags = WORD(GetProfileInt(kSoundSection, u"SF", 2));
    const int pause = int(GetProfileInt(kSoundSection, u"SO", 30));
    // The profile holds the pause in seconds: 95 becomes 1:35, and SaveDefault turns it back into
    // 95. Minutes fit a BYTE up to a pause of 15359.
    settings.repeatMinutes = BYTE(pause / 60);
    settings.repeatSeconds = BYTE(pause % 60);
    return settings;
}

void CSoundSettings::SaveDefault() const
{
    WriteProfileString(kSoundSection, u"", file);
    WriteProfileInt(kSoundSection, u"SF", flags);
    WriteProfileInt(kSoundSection, u"SO", int(repeatMinutes) * 60 + int(repeatSeconds));
}

CSoundSettings CSoundSettings::OfCategory(const CCategoryObj& category)
{
    // The result is a copy; editing it does not change the category.
    CSoundSettings settings;
    settings.flags = category.m_soundFlags;
    settings.repeatMinutes = category.m_soundPauseMinutes;
    settings.repeatSeconds = category.m_soundPauseSeconds;
    settings.file = category.m_soundFile;
    return settings;
}
