// SoundSettingsRules: what the reminders read of a sound record (CSoundSettings): the pause between
// two plays, the record of a category, and the program's default record in the profile ("Sound").
#pragma once

#include "platform/base/CStringT.h"
#include "ui/common/CSoundSettings.h"
#include "ui/reminders/LibraryExport.h"

class CCategoryObj;

// Minutes × 60000 + seconds × 1000 when the record repeats, else 0 (play once).
QRVN_UIREMINDERS_EXPORT int SoundPauseMs(const CSoundSettings& settings);
// The record of a category: its flags, pause and file.
QRVN_UIREMINDERS_EXPORT CSoundSettings CategorySound(const CCategoryObj& category);
// The record that sounds for an item whose first category is category (null: none): the category's
// own when it has one, else the default.
QRVN_UIREMINDERS_EXPORT CSoundSettings ChooseReminderSound(const CCategoryObj* category, const CSoundSettings& fallback);
// The default record from "Sound": the unnamed value (the file; empty becomes defaultFile), "SF"
// (flags, default 2) and "SO" (the pause in seconds, default 30).
QRVN_UIREMINDERS_EXPORT CSoundSettings LoadDefaultSound(const CString& defaultFile);
QRVN_UIREMINDERS_EXPORT void SaveDefaultSound(const CSoundSettings& settings);
