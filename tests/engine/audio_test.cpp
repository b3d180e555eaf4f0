/*
 * Checks the audio engine from resampling up to the device boundary, using generated sine tones
 * whose frequency can be measured again after processing. The fixture writes a tone to a temporary
 * folder and plays it through a headless session, while the device tests install a backend of
 * their own. The audio engine is reached through one shared instance, so its list of played
 * effects and the recorded log carry over between steps. Tests therefore empty both before they
 * check what a call added.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Backend.h"
#include "engine/runtime/Engine.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/base/Log.h"
#include "engine/audio/Resampler.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "tests/engine/support/EngineTestSupport.h"

using namespace engine;

namespace {

constexpr int sampleRate = 44100;

// Both channels get the same sample, so measuring the left one is enough. The peak of 20000 stays
// below the 16-bit limit of 32767. Half a second gives 22050 frames, which is 44100 interleaved
// samples.
std::vector<std::int16_t> stereoTone(double frequency, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    std::vector<std::int16_t> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        double value =
            std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate);
        auto sample = static_cast<std::int16_t>(std::lround(value * 20000.0));
        samples[2 * i] = sample;
        samples[2 * i + 1] = sample;
    }
    return samples;
}

// Frequency of the left channel from its rising zero crossings.
double measuredFrequency(const std::vector<std::int16_t>& samples, int rate) {
    // Positions are kept as frame numbers, not sample indexes, so the result does not depend on
    // the channel count.
    int crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = 2; i < samples.size(); i += 2) {
        // A crossing needs a negative sample before it, so a tone that starts at zero is not
        // counted at frame 0.
        if (samples[i - 2] < 0 && samples[i] >= 0) {
            if (crossings == 0) {
                first = i / 2;
            }
            last = i / 2;
            ++crossings;
        }
    }
    // One crossing encloses no full period, and first would equal last, making the division below
    // a division by zero.
    if (crossings < 2) {
        return 0.0;
    }
    // A number of crossings encloses one period fewer. For 440 Hz over half a second there are 219
    // crossings from frame 101 to 21950, so 218 * 44100 / 21849 gives about 440.01.
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

// Writes a minimal 16-bit stereo PCM file: a 44-byte header, then the samples. Integers go out in
// the host's byte order, which has to be little-endian to match the format.
void writeWav(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is the other 36 header bytes plus the
    // data. A half-second tone has 88200 data bytes and gets 88236.
    put32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long; the next two values mean uncompressed PCM and two
    // channels.
    put32(16);
    put16(1);
    put16(2);
    put32(sampleRate);
    // Bytes per second: each frame holds two 2-byte samples, so 44100 * 4 = 176400. The block size
    // written next is the same 4.
    put32(sampleRate * 4);
    put16(4);
    put16(16);
    out.write("data", 4);
    put32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
}

TEST(Pitch, ResamplingRaisesTheToneByThePitchAndShortensIt) {
    std::vector<std::int16_t> tone = stereoTone(440.0, 0.5);
    ASSERT_NEAR(measuredFrequency(tone, sampleRate), 440.0, 1.0);
    struct Case {
        double pitch;
        double frequency;
    };
    for (Case c : {Case{1.5, 660.0}, Case{1.1, 484.0}, Case{0.5, 220.0}, Case{2.0, 880.0}}) {
        std::vector<std::int16_t> pitched = resamplePitch(tone, 2, c.pitch);
        EXPECT_NEAR(measuredFrequency(pitched, sampleRate), c.frequency, c.frequency * 0.005)
            << "pitch " << c.pitch;
        // Sizes count samples of both channels: 44100 at pitch 1.5 should leave about 29400, and
        // the tolerance of 4 samples is two stereo frames.
        EXPECT_NEAR(static_cast<double>(pitched.size()), static_cast<double>(tone.size()) / c.pitch,
                    4.0);
    }
    // A pitch of zero cannot be used as a divisor, so the input must come back unchanged.
    EXPECT_EQ(resamplePitch(tone, 2, 0.0), tone);
    EXPECT_TRUE(resamplePitch({}, 2, 1.5).empty());
}

class Sound : public ::testing::Test {
  protected:
    // The log is emptied last, so a test that reads it sees only lines from its own steps and none
    // from starting the session.
    void SetUp() override {
        setLogEcho(false);
        ASSERT_TRUE(session.isReady());
        FileUtils::getInstance()->setSearchPaths({folder.path().string()});
        writeWav(folder.file("tone.wav"), stereoTone(440.0, 0.5));
        takeRecordedLog();
    }
    // Declared before the session so that it is destroyed after it: the files outlive the engine
    // that reads them.
    enginetest::TemporaryFolder folder;
    HeadlessSession session{HeadlessSession::Options{16, 16}};
};

TEST_F(Sound, PitchedEffectsAreResampledOnceAndRecordedWhenStarted) {
    AudioEngine* audio = AudioEngine::getInstance();
    ASSERT_TRUE(audio->preloadEffect("tone.wav"));
    const PcmSound* original = audio->samplesFor("tone.wav", 1.0f);
    ASSERT_NE(original, nullptr) << "the silent output still decodes";
    const PcmSound* pitched = audio->samplesFor("tone.wav", 1.5f);
    ASSERT_NE(pitched, nullptr);
    // Compares the two decoded results with each other, each at its own rate, so the check holds
    // even if the output uses a rate other than the file's.
    EXPECT_NEAR(measuredFrequency(pitched->samples, pitched->sampleRate),
                1.5 * measuredFrequency(original->samples, original->sampleRate), 3.0);
    // Equal pointers, not just equal samples, show that the second request did not resample again.
    EXPECT_EQ(audio->samplesFor("tone.wav", 1.5f), pitched) << "kept per file and pitch";

    // The arguments after the file are loop, pitch, pan and gain. An id of 0 would mean that
    // nothing could be played.
    EXPECT_NE(audio->playEffect("tone.wav", false, 1.5f, -0.5f, 0.8f), 0u);
    EXPECT_NE(audio->playEffect("tone.wav"), 0u);
    std::vector<PlayedEffect> played = audio->takePlayedEffects();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].file, "tone.wav");
    EXPECT_FLOAT_EQ(played[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(played[0].pan, -0.5f);
    EXPECT_FLOAT_EQ(played[0].gain, 0.8f);
    EXPECT_FLOAT_EQ(played[1].pitch, 1.0f);
    EXPECT_TRUE(audio->takePlayedEffects().empty()) << "read and cleared";

    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->unloadEffect("tone.wav");
    EXPECT_FALSE(audio->isEffectLoaded("tone.wav"));
}

TEST_F(Sound, MutedNothingStartsOrIsRecordedAndCallersStillGetIds) {
    AudioEngine* audio = AudioEngine::getInstance();
    ASSERT_TRUE(audio->preloadEffect("tone.wav"));
    // Drops anything recorded earlier, so the empty list checked below can only come from muting.
    audio->takePlayedEffects();
    audio->setMuted(true);
    EXPECT_TRUE(audio->isMuted());
    const unsigned first = audio->playEffect("tone.wav", true);
    const unsigned second = audio->playEffect("tone.wav");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_TRUE(audio->takePlayedEffects().empty()) << "nothing is heard";
    EXPECT_TRUE(audio->isEffectLoaded("tone.wav")) << "the samples stay for unmuting";
    audio->stopEffect(first);  // ids of silent effects are harmless

    audio->setMuted(false);
    EXPECT_NE(audio->playEffect("tone.wav"), 0u);
    EXPECT_EQ(audio->takePlayedEffects().size(), 1u);
}

TEST_F(Sound, MissingOrBrokenSoundsAreLoggedAndDoNotPlay) {
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_FALSE(audio->preloadEffect("absent.mp3"));
    EXPECT_EQ(audio->playEffect("absent.mp3"), 0u);
    enginetest::writeText(folder.file("broken.mp3"), "no sound in here");
    EXPECT_FALSE(audio->preloadEffect("broken.mp3"));
    std::vector<std::string> log = takeRecordedLog();
    // The count is a lower bound because preloading and playing the absent file may each log; only
    // the first and last lines are checked.
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log[0].find("absent.mp3"), std::string::npos);
    EXPECT_NE(log.back().find("broken.mp3"), std::string::npos);

    EXPECT_NE(audio->playEffect("tone.wav", false, -2.0f), 0u) << "a bad pitch plays at 1";
    EXPECT_FLOAT_EQ(audio->takePlayedEffects().back().pitch, 1.0f);
}

// A player's run: the sound device opens on its own thread. The first effects asked for wait
// for the device, play and are recorded like any other.
TEST(SoundDevice, EffectsAskedForBeforeTheDeviceIsOpenStillPlayAndAreRecorded) {
    setLogEcho(false);
    enginetest::TemporaryFolder folder;
    FileUtils::getInstance()->setSearchPaths({folder.path().string()});
    writeWav(folder.file("tone.wav"), stereoTone(440.0, 0.2));
    Backend backend;
    backend.audio = std::make_unique<SdlAudioBackend>(false);
    Engine::installBackend(&backend);
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_TRUE(audio->preloadEffect("tone.wav"));
    EXPECT_TRUE(audio->isEffectLoaded("tone.wav")) << "decoded for the device, not skipped";
    EXPECT_NE(audio->playEffect("tone.wav", false, 1.2f), 0u);
    const std::vector<PlayedEffect> played = audio->takePlayedEffects();
    // The backend lives on this stack frame, so it is uninstalled before any ASSERT that could
    // leave the test early with the engine still pointing at it.
    Engine::installBackend(nullptr);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.2f);
}

// A backend that plays pitch as a rate (as Web Audio does): it records what it was asked to
// play; its decoding gives a few samples of any file.
class RatePlayingBackend final : public AudioBackend {
  public:
    struct Play {
        // Kept only to compare identity with the engine's decoded sound; the backend does not own
        // it.
        const PcmSound* sound;
        float pitch;
        float pan;
        float gain;
    };
    std::vector<Play> plays;

    bool isOpen() const override { return true; }
    bool playsPitch() const override { return true; }
    bool decode(const std::string&, PcmSound& out, std::string&) override {
        out.samples.assign(64, 100);
        return true;
    }
    int play(const PcmSound& sound, bool, float pan, float gain, float pitch) override {
        // Play orders its fields differently from the parameters: pitch comes first here but last
        // in the call. The returned channel is the new count, so the first play gives 1.
        plays.push_back({&sound, pitch, pan, gain});
        return static_cast<int>(plays.size());
    }
    bool isPlaying(int, const PcmSound&) const override { return false; }
    void release(const PcmSound&) override {}
    void stop(int) override {}
    void stopAll() override {}
    void pauseAll() override {}
    void resumeAll() override {}
    bool playMusic(const std::string&, bool, std::string&) override { return true; }
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() const override { return false; }
};

TEST(SoundDevice, ABackendThatPlaysPitchGetsTheDecodedSoundAndThePitchAsItsRate) {
    setLogEcho(false);
    enginetest::TemporaryFolder folder;
    FileUtils::getInstance()->setSearchPaths({folder.path().string()});
    enginetest::writeText(folder.file("disc.mp3"), "any bytes");
    Backend backend;
    auto output = std::make_unique<RatePlayingBackend>();
    // The reference is taken before ownership moves into the backend. It stays valid to the end of
    // the test, because uninstalling the backend does not destroy the local object.
    RatePlayingBackend& rates = *output;
    backend.audio = std::move(output);
    Engine::installBackend(&backend);
    AudioEngine* audio = AudioEngine::getInstance();
    audio->takePlayedEffects();
    for (const float pitch : {1.0f, 1.1f, 1.2f, 1.3f}) {
        EXPECT_NE(audio->playEffect("disc.mp3", false, pitch, 0.25f, 0.5f), 0u);
    }
    const std::vector<PlayedEffect> played = audio->takePlayedEffects();
    const PcmSound* decoded = audio->samplesFor("disc.mp3", 1.0f);
    Engine::installBackend(nullptr);

    ASSERT_EQ(rates.plays.size(), 4u);
    ASSERT_EQ(played.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rates.plays[i].sound, decoded) << "the one decoded sound, never a resampled copy";
        EXPECT_FLOAT_EQ(rates.plays[i].pitch, played[i].pitch);
        EXPECT_FLOAT_EQ(rates.plays[i].pan, 0.25f);
        EXPECT_FLOAT_EQ(rates.plays[i].gain, 0.5f);
    }
    EXPECT_FLOAT_EQ(played[3].pitch, 1.3f) << "the record keeps the pitch asked for";
}

// No driver at all (here: one that does not exist): the silent one takes over, with one line.
TEST(SoundDevice, WithoutADriverTheSilentOutputTakesOverAndSaysSo) {
    setLogEcho(false);
    takeRecordedLog();
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the text that getenv returned.
    const std::string kept = previous != nullptr ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        // The inner scope destroys the backend before the variable is put back, so its whole life
        // runs under the unknown driver name.
        SdlAudioBackend backend(false);
        EXPECT_TRUE(backend.isOpen());
    }
    // An unset variable is removed again rather than set to empty text, so later tests find the
    // environment as it was.
    if (previous != nullptr) {
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    const std::vector<std::string> log = takeRecordedLog();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.front().find("no sound device"), std::string::npos) << log.front();
}

}  // namespace
