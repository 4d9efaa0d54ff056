/*
 * Builds sound records from a category or from the profile, picks the one that applies and writes
 * the default back. A record holds its pause as minutes and seconds, while the profile holds one
 * number of seconds, so loading splits it and saving joins it again.
 */
#include "ui/reminders/SoundSettingsRules.h"

#include "core/paths/Profile.h"
#include "items/CCategoryObj.h"

namespace {

constexpr const char16_t* kDefaultSoundSection = u"Sound";

} // namespace

int SoundPauseMs(const CSoundSettings& settings)
{
    // A pause can be stored while repeating is off, so the flag decides first. With it set, 1
    // minute 30 seconds gives 60000 + 30000 = 90000.
    if ((settings.m_flags & soundflag::kRepeat) == 0)
        return 0;
    return int(settings.m_repeatMinutes) * 60000 + int(settings.m_repeatSeconds) * 1000;
}

CSoundSettings CategorySound(const CCategoryObj& category)
{
    CSoundSettings settings;
    settings.m_flags = category.m_soundFlags;
    settings.m_repeatMinutes = category.m_soundPauseMinutes;
    settings.m_repeatSeconds = category.m_soundPauseSeconds;
    settings.m_file = category.m_soundFile;
    return settings;
}

CSoundSettings ChooseReminderSound(const CCategoryObj* category, const CSoundSettings& fallback)
{
    // The choice is between whole records: an own setting with an empty file does not borrow the
    // fallback's file.
    if (category != nullptr && (category->m_soundFlags & soundflag::kOwnSetting) != 0)
        return CategorySound(*category);
    return fallback;
}

CSoundSettings LoadDefaultSound(const CString& defaultFile)
{
    CSoundSettings settings;
    settings.m_file = GetProfileString(kDefaultSoundSection, u"", u"");
    if (settings.m_file.IsEmpty())
        settings.m_file = defaultFile;
    settings.m_flags = WORD(GetProfileInt(kDefaultSoundSection, u"SF", 2));
    // A stored 90 becomes 1 minute and 30 seconds, and SaveDefaultSound turns these back into 90.
    const int pause = int(GetProfileInt(kDefaultSoundSection, u"SO", 30));
    settings.m_repeatMinutes = BYTE(pause / 60);
    settings.m_repeatSeconds = BYTE(pause % 60);
    return settings;
}

void SaveDefaultSound(const CSoundSettings& settings)
{
    // If loading put defaultFile in place of an empty value, saving that record stores the path
    // explicitly.
    WriteProfileString(kDefaultSoundSection, u"", settings.m_file);
    WriteProfileInt(kDefaultSoundSection, u"SF", settings.m_flags);
    WriteProfileInt(kDefaultSoundSection, u"SO", int(settings.m_repeatMinutes) * 60 + int(settings.m_repeatSeconds));
}
