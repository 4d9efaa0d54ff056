/*
 * Plays short beeps as themed desktop sounds and keeps two process-wide settings, an observer and
 * an audio sink description, which are only stored and handed out here. PlayEventSound gets the
 * one shared libcanberra context, maps the beep type to a sound id and asks for playback. Failures
 * come back as false.
 */
#include "ui/reminders/SoundOutput.h"

#include "core/log/CLogMan.h"
#include "platform/window/MessageBoxPresenter.h"

#include "ui/reminders/CanberraLibrary.h"

#include <string>

namespace {

// Not owned: whoever sets it must set null before destroying the observer.
ISoundOutputObserver* g_soundObserver = nullptr;
std::string g_audioSink;

ca_context* EventSoundContext()
{
    // The initializer runs once, so a failure is remembered too: the context then stays null and
    // later beeps return false without another attempt.
    static ca_context* context = [] {
        ca_context* made = nullptr;
        // libcanberra is opened with the first event sound, not at the program's start.
        if (FAILED(LoadCanberra()) || ca_context_create(&made) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        ca_context_change_props(made, CA_PROP_APPLICATION_NAME, "Quorvane", nullptr);
        return made;
    }();
    return context;
}

} // namespace

void SetSoundOutputObserver(ISoundOutputObserver* observer) { g_soundObserver = observer; }

ISoundOutputObserver* GetSoundOutputObserver() { return g_soundObserver; }

void SetSoundAudioSink(const char* description) { g_audioSink = description ? description : ""; }

// The pointer is into g_audioSink and holds only until the next SetSoundAudioSink.
const char* GetSoundAudioSink() { return g_audioSink.c_str(); }

const char* EventSoundIdOf(UINT beepType)
{
    switch (beepType) {
    case MB_ICONWARNING:
    case MB_ICONERROR:
        return "dialog-warning";
    case MB_ICONINFORMATION:
    case MB_ICONQUESTION:
        return "dialog-information";
    default:
        return "bell";
    }
}

bool PlayEventSound(UINT beepType)
{
    ca_context* context = EventSoundContext();
    if (context == nullptr)
        return false;
    const int result = ca_context_play(context, 0, CA_PROP_EVENT_ID, EventSoundIdOf(beepType), nullptr);
    if (result != CA_SUCCESS) {
        // Usual on a machine without sound: a detail line, once per kind of failure is enough.
        static int lastResult = CA_SUCCESS;
        // Only a change of code logs: failures A, A, B, A give three lines, and a success between
        // them resets nothing.
        if (result != lastResult)
            QLOG_LINE(CString(u"Event sound: ") + CString(CStringA(ca_strerror(result))), 1);
        lastResult = result;
        return false;
    }
    return true;
}
