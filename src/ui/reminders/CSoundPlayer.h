// CSoundPlayer: plays one reminder sound (the beep, a WAV file or a MIDI file) once or again and again
// with a pause between the plays, until Stop. Each reminder row and each sound dialog owns one; one
// player's Stop never silences another.
//
// Files play through a GStreamer playbin of the player's own (MIDI through the fluidsynth decoder with
// the General MIDI sound font); the player's hidden window "x_hwc_32" receives the pipeline's notices
// and its timer 3 starts the next play: a WAV file's length comes from its RIFF chunks, so the next
// play starts its length plus the pause after the start; a MIDI file's next play starts the pause after
// its end. The beep goes through MessageBeep.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"
#include "ui/reminders/LibraryExport.h"

namespace soundplayer {
constexpr int kIdle = 0;
constexpr int kBeep = 1;
constexpr int kWave = 2;
constexpr int kMidi = 3;
constexpr UINT_PTR kRepeatTimer = 3;
} // namespace soundplayer

class QRVN_UIREMINDERS_EXPORT CSoundPlayer {
public:
    CSoundPlayer();
    virtual ~CSoundPlayer();
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;

    // Prepares and plays the sound once; pauseMs 0 plays once, else the pause between plays. An
    // empty path or a missing file beeps; an unknown or missing extension plays nothing (FALSE).
    BOOL Play(const CString& file, int pauseMs);
    // Stops the sound and any repetition and forgets it.
    void Stop();

    int GetSoundKind() const { return m_kind; }
    const CString& GetFile() const { return m_file; }
    bool IsRepeatPending() const { return m_timer != 0; }
    // The delay the repeat timer was last set to (milliseconds).
    UINT GetLastRepeatDelay() const { return m_lastRepeatDelay; }
    HWND GetWindow() const { return m_window; }

    // The sound kind of a file name by its extension (case ignored): WAV 2, MID and RMI 3, else 0.
    static int KindOfExtension(const CString& file);

    // The hidden window's messages.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool Prepare(const CString& file, int pauseMs);
    void PlayOnce();
    bool EnsureWindow();
    bool StartPipeline();
    void StopPipeline();
    void SetRepeatTimer(UINT delay);
    void OnPipelineNotice(WPARAM notice);

    HWND m_window = nullptr;
    int m_pause = 0;
    UINT_PTR m_timer = 0;
    CString m_file;
    void* m_pipeline = nullptr; // the playbin (GstElement)
    int m_kind = soundplayer::kIdle;
    UINT m_lastRepeatDelay = 0;
    UINT m_generation = 0;      // notices of an older pipeline are ignored
};
