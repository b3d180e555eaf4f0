// The desktop's own sound decoding gives the samples SDL2_mixer gives, on every shipped sound
// and on a WAV of another rate, so the checks of the shipped sounds hold for the game.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/SoundFileDecoder.h"

namespace {

namespace fs = std::filesystem;

// Each sound is decoded twice, by decodeSoundFile and by SDL2_mixer, and the two results are
// compared sample by sample. The mixer converts what it loads to the format of the opened device,
// so the suite opens one at this rate in 16-bit stereo, and the decoder is asked for the same
// rate. The device has to be open before any sound is loaded for comparison. Shipped files,
// generated WAV files and unusable inputs all pass through the same decoder call.
constexpr int kRate = 44100;

class SoundDecoder : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Must come before SDL_Init, which chooses the audio driver. The dummy driver needs no
        // sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    // Closes in the reverse order of the set-up.
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    // Returns the mixer's samples, left and right interleaved. A file the mixer cannot load is
    // recorded as a failure and gives an empty list.
    static std::vector<std::int16_t> mixerSamples(const fs::path& path) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (chunk == nullptr) {
            ADD_FAILURE() << path << ": " << Mix_GetError();
            return {};
        }
        // alen counts bytes, and a sample takes two.
        std::vector<std::int16_t> samples(chunk->alen / sizeof(std::int16_t));
        // Copied before the chunk is freed, because abuf belongs to the chunk.
        std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(std::int16_t));
        Mix_FreeChunk(chunk);
        return samples;
    }

    // Fatal assertions return only from this helper, so a caller's loop goes on to its next file.
    static void expectSameAsMixer(const fs::path& path, int channels) {
        SCOPED_TRACE(path.filename().string());
        engine::PcmSound ours;
        std::string error;
        ASSERT_TRUE(engine::decodeSoundFile(path.string(), kRate, 2, ours, error)) << error;
        EXPECT_EQ(ours.sampleRate, kRate);
        EXPECT_EQ(ours.channels, channels);
        // The mixer's samples are stereo; a mono sound of ours is heard on both sides.
        const std::vector<std::int16_t> theirs = mixerSamples(path);
        // Also keeps the indices below within range, which is why it is fatal.
        ASSERT_EQ(ours.frameCount() * 2, theirs.size());
        int largest = 0;
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            // A mono sample stands against both sides: the mixer's samples 6 and 7 are each
            // compared with our sample 3.
            const std::size_t at = channels == 2 ? i : i / 2;
            // The subtraction is done in int, so even opposite extremes of 16 bits do not
            // overflow.
            largest = std::max(largest, std::abs(ours.samples[at] - theirs[i]));
        }
        // A difference of one step leaves room for rounding.
        EXPECT_LE(largest, 1) << "largest difference of a sample";
    }
};

TEST_F(SoundDecoder, GivesTheMixersSamplesForEveryShippedSound) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(REVERSI_RESOURCES_DIR)) {
        if (entry.path().extension() == ".mp3") {
            expectSameAsMixer(entry.path(), 1);  // the game's effects are mono
            ++count;
        }
    }
    // Guards against a folder without sounds, where the loop would compare nothing.
    EXPECT_GE(count, 9);
}

TEST_F(SoundDecoder, ConvertsAWavOfAnotherRateAsTheMixerDoes) {
    for (const int channels : {1, 2}) {
        const fs::path path = fs::temp_directory_path() /
                              ("reversi-decoder-22k-" + std::to_string(channels) + ".wav");
        // A quarter of a second: 22050 / 4 gives 5512 frames, with one sample per channel in each.
        std::vector<std::int16_t> tone(22050 / 4 * static_cast<std::size_t>(channels));
        for (std::size_t i = 0; i < tone.size(); ++i) {
            // The peak of 12000 stays far below the 16-bit limit. In stereo, even samples go left
            // and odd ones right, so the two sides differ and swapped channels would show.
            tone[i] = static_cast<std::int16_t>(
                std::lround(12000.0 * std::sin(0.1 * static_cast<double>(i))));
        }
        {
            // The inner scope closes the stream, so the whole file is written before it is
            // decoded.
            std::ofstream out(path, std::ios::binary);
            // Writes the first bytes of v as they lie in memory, which on a little-endian machine
            // is the order WAV requires.
            auto put = [&](std::uint32_t v, int bytes) {
                out.write(reinterpret_cast<const char*>(&v), bytes);
            };
            const auto bytes = static_cast<std::uint32_t>(tone.size() * 2);
            out.write("RIFF", 4);
            // The RIFF size leaves out its own first 8 bytes: a header of 44 less 8 is 36. The
            // mono file has 11024 bytes of samples, so 11060 is written.
            put(36 + bytes, 4);
            out.write("WAVEfmt ", 8);
            put(16, 4);
            put(1, 2);
            put(static_cast<std::uint32_t>(channels), 2);
            put(22050, 4);
            // Bytes per second: 44100 for mono and 88200 for stereo. The next field is the size of
            // one frame, 2 or 4 bytes.
            put(22050 * 2 * static_cast<std::uint32_t>(channels), 4);
            put(2 * static_cast<std::uint32_t>(channels), 2);
            put(16, 2);
            out.write("data", 4);
            put(bytes, 4);
            out.write(reinterpret_cast<const char*>(tone.data()), bytes);
        }
        expectSameAsMixer(path, channels);
        fs::remove(path);
    }
}

TEST_F(SoundDecoder, RefusesWhatIsNoSoundWithAReason) {
    const fs::path path = fs::temp_directory_path() / "reversi-decoder-not-a-sound.mp3";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // decoder opens it.
    std::ofstream(path) << "no sound in here";
    // One file exists but holds no audio, the other does not exist; both must leave the samples
    // empty and give an error text.
    for (const fs::path& file : {path, fs::path("/nonexistent/absent.mp3")}) {
        engine::PcmSound out;
        std::string error;
        EXPECT_FALSE(engine::decodeSoundFile(file.string(), kRate, 2, out, error)) << file;
        EXPECT_FALSE(error.empty()) << file;
        EXPECT_TRUE(out.samples.empty()) << file;
    }
    fs::remove(path);
}

}  // namespace
