#include "ui/common/CSoundSettings.h"

#include "core/text/CStringTable.h"
#include "core/paths/PathHelpers.h"

// "No sound" and "Default Beep" are written here: in the program's one string table their old numbers
// hold error texts.
namespace {

// "%d minute%s " and "%d second%s": the pause of a repeating sound (the minutes part ends with a blank).
// The text is only shown, never read back.
CString PauseText(int minutes, int seconds)
{
    CString text, part;
    if (minutes != 0) {
        part.Format(u"%d minute%s ", minutes, minutes == 1 ? u"" : u"s");
        text += part;
    }
    if (seconds != 0) {
        part.Format(u"%d second%s", seconds, seconds == 1 ? u"" : u"s");
        text += part;
    }
    return text;
}

} // namespace

CString CSoundSettings::Describe(BOOL forCategory) const
{
    if (forCategory && !(m_flags & soundflag::kOwnSetting))
        return u"Default sound options";
    CString text;
    switch (GetKind()) {
    case soundflag::kBeep: text = u"Default Beep"; break;
    case soundflag::kFile: {
        CString folder;
        SplitFilePath(m_file, folder, text);
        break;
    }
    default: text = u"No sound"; break;
    }
    if (m_flags & soundflag::kRepeat) {
        CString repeat;
        repeat.Format(u" ( Repeat every %s )", PauseText(m_repeatMinutes, m_repeatSeconds).GetString());
        text += repeat;
    }
    return text;
}

CString CSoundSettings::DescribeWithFileCheck(BOOL forCategory) const
{
    CString text = Describe(forCategory);
    const bool applies = !forCategory || (m_flags & soundflag::kOwnSetting);
    if (applies && GetKind() == soundflag::kFile && !m_file.IsEmpty() && !FileExists(m_file))
        text += LoadResourceString(IDS_SOUND_FILE_NOT_FOUND);
    return text;
}
