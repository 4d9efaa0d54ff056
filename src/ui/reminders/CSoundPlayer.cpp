/*
 * Plays one sound at a time per player and repeats it through a hidden window. Play stops the old
 * sound, checks the new one and starts it; the window's timer then calls PlayOnce again until
 * Stop. GStreamer reports on its own threads, so the bus handler only posts messages, and the
 * player's state changes in the window's thread, which must run a message loop. Each notice
 * carries a generation number, so one left over from a replaced pipeline is ignored.
 */
#include "ui/reminders/CSoundPlayer.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/text/StringConversions.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "ui/reminders/SoundOutput.h"
#include "ui/reminders/WaveDuration.h"

#include "ui/reminders/GstreamerLibrary.h"

namespace {

constexpr const char16_t* kPlayerWindowClass = u"x_hwc_32";
// The pipeline's notices to the hidden window: wParam says which, lParam the pipeline's generation.
constexpr UINT kPipelineNotice = WM_APP + 1;
enum PipelineNotice : WPARAM { kNoticeStarted = 1, kNoticeEnded = 2, kNoticeFailed = 3 };

bool GstReady()
{
    // Runs once per process; a failure is remembered too, so later plays do not try to load again.
    static const bool ready = [] {
        // GStreamer is opened with the first sound file played, not at the program's start.
        if (FAILED(LoadGstreamer()))
            return false;
        GError* error = nullptr;
        if (gst_init_check(nullptr, nullptr, &error))
            return true;
        QLOG_LINE(CString(u"GStreamer: ") + CString(CStringA(error ? error->message : "no reason")), 2);
        g_clear_error(&error);
        return false;
    }();
    return ready;
}

// What the bus handler needs on the streaming threads: where to post and which pipeline it serves.
struct PipelineRoute {
    HWND window;
    UINT generation;
    GstElement* pipeline;
};

GstBusSyncReply RouteBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    // May run on a streaming thread, so it reads only the route and posts; it must not touch the
    // player.
    const auto* route = static_cast<const PipelineRoute*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        PostMessageW(route->window, kPipelineNotice, kNoticeEnded, LPARAM(route->generation));
        break;
    case GST_MESSAGE_ERROR:
        PostMessageW(route->window, kPipelineNotice, kNoticeFailed, LPARAM(route->generation));
        break;
    case GST_MESSAGE_STATE_CHANGED:
        // Elements inside the pipeline report their own state changes as well; only the pipeline's
        // own arrival at PLAYING counts as the start.
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(route->pipeline)) {
            GstState oldState, newState, pending;
            gst_message_parse_state_changed(message, &oldState, &newState, &pending);
            if (newState == GST_STATE_PLAYING && oldState != GST_STATE_PLAYING)
                PostMessageW(route->window, kPipelineNotice, kNoticeStarted, LPARAM(route->generation));
        }
        break;
    default:
        break;
    }
    // No one reads this bus, so messages are dropped here instead of piling up in its queue.
    return GST_BUS_DROP;
}

// The bus calls this when the handler is replaced, which ends the route's life.
void FreeRoute(gpointer data) { delete static_cast<PipelineRoute*>(data); }

LRESULT CALLBACK PlayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* player = reinterpret_cast<CSoundPlayer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // There is no player during window creation, before EnsureWindow stores it, nor after the
    // destructor clears it.
    if (player == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return player->OnWindowMessage(message, wParam, lParam);
}

bool RegisterPlayerWindowClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = PlayerWindowProc;
        windowClass.lpszClassName = kPlayerWindowClass;
        // A class that is already registered counts as success.
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

GstElement* MakeAudioSink()
{
    const char* description = GetSoundAudioSink();
    // A null result leaves the choice of the sink to playbin.
    if (description == nullptr || description[0] == 0)
        return nullptr;
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description, TRUE, &error);
    if (sink == nullptr) {
        QLOG_LINE(CString(u"Audio sink: ") + CString(CStringA(error ? error->message : description)), 2);
        g_clear_error(&error);
    }
    return sink;
}

uint64_t PlayedMilliseconds(GstElement* pipeline)
{
    gint64 position = 0;
    if (pipeline == nullptr || !gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) || position < 0)
        return 0;
    // The position is in nanoseconds: 2500000000 gives 2500 ms.
    return uint64_t(position) / GST_MSECOND;
}

} // namespace

CSoundPlayer::CSoundPlayer() = default;

CSoundPlayer::~CSoundPlayer()
{
    // Stop needs the window to kill the timer, so it comes first. Clearing the user data then
    // keeps the messages of DestroyWindow away from this object.
    Stop();
    if (m_window != nullptr) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
        m_window = nullptr;
    }
}

int CSoundPlayer::KindOfExtension(const CString& file)
{
    const int dot = file.ReverseFind(u'.');
    if (dot < 0)
        return soundplayer::kIdle;
    CString extension = file.Mid(dot + 1);
    extension.MakeUpper();
    if (extension == u"WAV")
        return soundplayer::kWave;
    if (extension == u"MID" || extension == u"RMI")
        return soundplayer::kMidi;
    return soundplayer::kIdle;
}

BOOL CSoundPlayer::Play(const CString& file, int pauseMs)
{
    // TRUE means that the sound was accepted; a pipeline that fails to start afterwards does not
    // change the result.
    if (!Prepare(file, pauseMs))
        return FALSE;
    PlayOnce();
    return TRUE;
}

bool CSoundPlayer::Prepare(const CString& file, int pauseMs)
{
    Stop();
    CString path = file;
    if (!path.IsEmpty() && !FileExists(path))
        path.Empty();
    int kind = soundplayer::kBeep;
    if (!path.IsEmpty()) {
        kind = KindOfExtension(path);
        // The previous sound has already stopped by now, and the player stays idle.
        if (kind == soundplayer::kIdle)
            return false;
    }
    m_pause = pauseMs < 0 ? 0 : pauseMs;
    m_file = path;
    if (!EnsureWindow())
        return false;
    // Set last, so a failure above leaves kIdle, for which PlayOnce does nothing.
    m_kind = kind;
    return true;
}

bool CSoundPlayer::EnsureWindow()
{
    // The window is created for the first sound and kept through Stop for later ones.
    if (m_window != nullptr)
        return true;
    if (!RegisterPlayerWindowClass())
        return false;
    m_window = CreateWindowExW(0, kPlayerWindowClass, kPlayerWindowClass, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                               nullptr);
    if (m_window == nullptr)
        return false;
    SetWindowLongPtrW(m_window, GWLP_USERDATA, LONG_PTR(this));
    return true;
}

void CSoundPlayer::PlayOnce()
{
    switch (m_kind) {
    case soundplayer::kBeep:
        MessageBeep(0xFFFFFFFF);
        if (m_pause > 0)
            SetRepeatTimer(UINT(m_pause));
        break;
    case soundplayer::kWave: {
        // The length is known before the play: the next play is timed from this start.
        const uint64_t duration = WaveFileDurationMs(m_file);
        // A length of 0 ends it here, with neither a play nor a repeat.
        if (duration == 0)
            return;
        StartPipeline();
        // Timed from the start: a 2000 ms file with a 30000 ms pause plays again after 32000 ms,
        // even if this play failed. The cap is the longest delay SetTimer takes.
        if (m_pause > 0)
            SetRepeatTimer(UINT(std::min<uint64_t>(duration + uint64_t(m_pause), 0x7FFFFFFF)));
        break;
    }
    case soundplayer::kMidi:
        // The next play is timed from this play's end (the pipeline's end notice).
        if (!StartPipeline() && m_pause > 0)
            SetRepeatTimer(UINT(m_pause));
        break;
    default:
        break;
    }
}

bool CSoundPlayer::StartPipeline()
{
    // Only one pipeline exists per player, so the old one goes first.
    StopPipeline();
    if (!GstReady())
        return false;
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    if (pipeline == nullptr) {
        QLOG_LINE(CString(u"GStreamer has no playbin"), 2);
        return false;
    }
    gchar* uri = gst_filename_to_uri(WideToUtf8Std(m_file).c_str(), nullptr);
    g_object_set(pipeline, "uri", uri, nullptr);
    g_free(uri);
    if (GstElement* sink = MakeAudioSink())
        g_object_set(pipeline, "audio-sink", sink, nullptr);
    // The new number and the handler must be in place before PLAYING is requested, or early
    // notices would be missed or carry the old number.
    ++m_generation;
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, RouteBusMessage, new PipelineRoute{m_window, m_generation, pipeline}, FreeRoute);
    gst_object_unref(bus);
    // Stored before the start so that StopPipeline can release it if starting fails.
    m_pipeline = pipeline;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        QLOG_LINE(u"The sound could not start: " + m_file, 1);
        StopPipeline();
        return false;
    }
    return true;
}

void CSoundPlayer::StopPipeline()
{
    if (m_pipeline == nullptr)
        return;
    auto* pipeline = static_cast<GstElement*>(m_pipeline);
    m_pipeline = nullptr;
    // Makes notices already waiting in the message queue stale.
    ++m_generation;
    // An element must be in the NULL state before its last reference goes. This also ends the
    // streaming, so the route is freed only after its last use there.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
}

void CSoundPlayer::SetRepeatTimer(UINT delay)
{
    if (m_window == nullptr)
        return;
    // Setting the same timer id again replaces a pending timer, so at most one repeat waits.
    m_lastRepeatDelay = delay;
    m_timer = SetTimer(m_window, soundplayer::kRepeatTimer, delay, nullptr);
}

void CSoundPlayer::Stop()
{
    if (m_timer != 0 && m_window != nullptr)
        KillTimer(m_window, soundplayer::kRepeatTimer);
    m_timer = 0;
    StopPipeline();
    m_file.Empty();
    m_pause = 0;
    // A WM_TIMER already in the queue then finds kIdle and plays nothing.
    m_kind = soundplayer::kIdle;
}

void CSoundPlayer::OnPipelineNotice(WPARAM notice)
{
    ISoundOutputObserver* observer = GetSoundOutputObserver();
    switch (notice) {
    case kNoticeStarted:
        if (observer)
            observer->OnSoundStarted(m_file);
        break;
    case kNoticeEnded: {
        // Read before StopPipeline, which releases the pipeline that knows the position.
        const uint64_t played = PlayedMilliseconds(static_cast<GstElement*>(m_pipeline));
        StopPipeline();
        if (observer)
            observer->OnSoundEnded(m_file, played);
        // Only MIDI waits from its end; a WAV file's timer has run since its start. Kind and pause
        // are read after the observer's call, so a Stop made there also prevents the repeat.
        if (m_kind == soundplayer::kMidi && m_pause > 0)
            SetRepeatTimer(UINT(m_pause));
        break;
    }
    case kNoticeFailed:
        // No sound device, a file the decoders cannot read: nothing to tell the user.
        QLOG_LINE(u"The sound could not play: " + m_file, 1);
        StopPipeline();
        // A failed MIDI play sends no end notice, so the repeat is kept going from here.
        if (m_kind == soundplayer::kMidi && m_pause > 0)
            SetRepeatTimer(UINT(m_pause));
        break;
    default:
        break;
    }
}

LRESULT CSoundPlayer::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == soundplayer::kRepeatTimer) {
            // Windows timers fire repeatedly; killing it makes each one a single shot, and
            // PlayOnce sets the next.
            KillTimer(m_window, soundplayer::kRepeatTimer);
            m_timer = 0;
            PlayOnce();
            return 0;
        }
        break;
    case kPipelineNotice:
        if (UINT(lParam) == m_generation && m_pipeline != nullptr)
            OnPipelineNotice(wParam);
        return 0;
    case WM_DESTROY:
        Stop();
        break;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}
