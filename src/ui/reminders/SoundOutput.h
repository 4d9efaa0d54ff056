// SoundOutput: where the reminder sounds go on this system. Sound files play through GStreamer (a
// playbin per player, its audio sink the desktop's unless a test names another); beeps are event
// sounds of the desktop's sound theme through libcanberra. A machine without a sound device plays
// nothing and tells nobody: the failures are log lines.
//
// Tests replace the audio sink (a GStreamer bin description such as "fakesink sync=true") and watch
// what starts and ends through an observer; both are process-wide and set on the user-interface
// thread.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "ui/reminders/LibraryExport.h"

#include <cstdint>

class QRVN_UIREMINDERS_EXPORT ISoundOutputObserver {
public:
    virtual ~ISoundOutputObserver() = default;
    // A file began to play (its pipeline reached the playing state).
    virtual void OnSoundStarted(const CString& file) {}
    // A file played to its end; playedMs is the stream position at the end.
    virtual void OnSoundEnded(const CString& file, uint64_t playedMs) {}
};

// Null: nobody watches.
QRVN_UIREMINDERS_EXPORT void SetSoundOutputObserver(ISoundOutputObserver* observer);
QRVN_UIREMINDERS_EXPORT ISoundOutputObserver* GetSoundOutputObserver();
// The audio sink of the players made from now on; empty: the desktop's (autoaudiosink).
QRVN_UIREMINDERS_EXPORT void SetSoundAudioSink(const char* description);
QRVN_UIREMINDERS_EXPORT const char* GetSoundAudioSink();

// Plays the desktop's event sound of a message beep type: "dialog-warning" for warnings and errors,
// "dialog-information" for information and questions, "bell" for the plain beep (0xFFFFFFFF and 0).
// False when no sound could be played (no device, no theme), which is no error.
QRVN_UIREMINDERS_EXPORT bool PlayEventSound(UINT beepType);
// The event sound id of a beep type.
QRVN_UIREMINDERS_EXPORT const char* EventSoundIdOf(UINT beepType);
