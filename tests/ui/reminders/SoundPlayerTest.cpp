// The sound player on GStreamer with an audio sink that only listens: a real WAV and a real MIDI file
// reach it with their lengths, the repeat is timed as the reminders want it (a WAV from its start, a
// MIDI file from its end), Stop ends the repetition, a missing file beeps and an unknown kind plays
// nothing.
#include "ui/reminders/CSoundPlayer.h"
#include "ui/reminders/SoundOutput.h"

#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v, bool big = false)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(big ? v >> (8 * (3 - i)) : v >> (8 * i)));
}

void Put16(std::vector<uint8_t>& b, uint16_t v, bool big = false)
{
    b.push_back(uint8_t(big ? v >> 8 : v));
    b.push_back(uint8_t(big ? v : v >> 8));
}

void Tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Silence of the length, 8 kHz mono 8-bit.
std::string WriteWave(const testsupport::TempDir& dir, int milliseconds)
{
    const uint32_t samples = uint32_t(8 * milliseconds);
    std::vector<uint8_t> b;
    Tag(b, "RIFF");
    Put32(b, 36 + samples);
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, 8000);
    Put32(b, 8000);
    Put16(b, 1);
    Put16(b, 8);
    Tag(b, "data");
    Put32(b, samples);
    b.insert(b.end(), samples, uint8_t(128));
    const std::string path = dir.Path() + "/chime.wav";
    WriteFile(path, b);
    return path;
}

// One middle C of half a second (480 ticks a quarter at 120 beats a minute).
std::string WriteMidi(const testsupport::TempDir& dir)
{
    std::vector<uint8_t> track = {0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> b;
    Tag(b, "MThd");
    Put32(b, 6, true);
    Put16(b, 0, true);
    Put16(b, 1, true);
    Put16(b, 480, true);
    Tag(b, "MTrk");
    Put32(b, uint32_t(track.size()), true);
    b.insert(b.end(), track.begin(), track.end());
    const std::string path = dir.Path() + "/tune.mid";
    WriteFile(path, b);
    return path;
}

class Listener : public ISoundOutputObserver {
public:
    Listener()
    {
        SetSoundAudioSink("fakesink sync=true");
        SetSoundOutputObserver(this);
    }
    ~Listener() override
    {
        SetSoundOutputObserver(nullptr);
        SetSoundAudioSink("");
    }
    void OnSoundStarted(const CString& file) override { started.push_back(file); }
    void OnSoundEnded(const CString& file, uint64_t playedMs) override { ended.emplace_back(file, playedMs); }
    std::vector<CString> started;
    std::vector<std::pair<CString, uint64_t>> ended;
};

template <class Condition>
bool PumpUntil(Condition condition, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition() && std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

CString Wide(const std::string& path) { return CString(CStringA(path.c_str())); }

} // namespace

TEST(SoundPlayer, AWaveReachesTheSinkWithItsLengthAndRepeatsItsLengthPlusThePauseAfterItsStart)
{
    testsupport::TempDir dir;
    const CString wave = Wide(WriteWave(dir, 400));
    Listener sink;
    CSoundPlayer player;
    ASSERT_TRUE(player.Play(wave, 30000));
    EXPECT_EQ(player.GetSoundKind(), soundplayer::kWave);
    EXPECT_TRUE(player.IsRepeatPending());
    EXPECT_EQ(player.GetLastRepeatDelay(), 30400u) << "timed from the start: length plus pause";
    ASSERT_TRUE(PumpUntil([&] { return !sink.ended.empty(); }, 5000));
    ASSERT_EQ(sink.started.size(), 1u);
    EXPECT_EQ(sink.started[0], wave);
    EXPECT_EQ(sink.ended[0].first, wave);
    EXPECT_NEAR(double(sink.ended[0].second), 400.0, 60.0);
    player.Stop();
    EXPECT_FALSE(player.IsRepeatPending()) << "Stop ends the repetition";
    EXPECT_EQ(player.GetSoundKind(), soundplayer::kIdle);
}

TEST(SoundPlayer, AMidiFilePlaysThroughTheSynthesizerAndRepeatsThePauseAfterItsEnd)
{
    testsupport::TempDir dir;
    const CString tune = Wide(WriteMidi(dir));
    Listener sink;
    CSoundPlayer player;
    ASSERT_TRUE(player.Play(tune, 60000));
    EXPECT_EQ(player.GetSoundKind(), soundplayer::kMidi);
    EXPECT_FALSE(player.IsRepeatPending()) << "the next play waits for this one's end";
    // The synthesizer first loads the desktop's General MIDI sound font (148 MB, some 3 s of processor
    // time on a machine whose page faults are slow): on a loaded machine that took longer than 8 s.
    ASSERT_TRUE(PumpUntil([&] { return player.IsRepeatPending(); }, 60000));
    EXPECT_EQ(player.GetLastRepeatDelay(), 60000u);
    ASSERT_EQ(sink.ended.size(), 1u);
    EXPECT_GE(sink.ended[0].second, 400u) << "the note's half second reached the sink";
}

TEST(SoundPlayer, AMissingFileBeepsAndAnUnknownKindPlaysNothing)
{
    testsupport::TempDir dir;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    CSoundPlayer player;
    ASSERT_TRUE(player.Play(Wide(dir.Path() + "/gone.wav"), 5000));
    EXPECT_EQ(player.GetSoundKind(), soundplayer::kBeep);
    EXPECT_EQ(boxes.Beeps().size(), 1u);
    EXPECT_EQ(player.GetLastRepeatDelay(), 5000u);
    const std::string other = dir.Path() + "/song.mp3";
    WriteFile(other, {1, 2, 3});
    EXPECT_FALSE(player.Play(Wide(other), 0));
    EXPECT_EQ(player.GetSoundKind(), soundplayer::kIdle);
    EXPECT_FALSE(player.IsRepeatPending()) << "the earlier beep's repetition went with it";
}
