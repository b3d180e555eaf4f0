// Every sound the game plays is shipped, decodes with SDL2_mixer (whose samples the game's own
// decoder is checked against), is short, normalised, and starts and ends without a click.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kResources = REVERSI_RESOURCES_DIR;
constexpr int kRate = 44100;

struct ShippedSound {
    const char* file;
    double maxSeconds;
};

// The nine sounds the scenes preload; the two result phrases may run longer.
constexpr ShippedSound kSounds[] = {
    {"classic_discs1.mp3", 1.5}, {"classic_discs2.mp3", 1.5}, {"classic_tap.mp3", 1.5},
    {"ios7_discs1.mp3", 1.5},    {"ios7_tap.mp3", 1.5},       {"pop_up.mp3", 1.5},
    {"reversi_lose.mp3", 3.0},   {"reversi_win.mp3", 3.0},    {"theme_fly_in.mp3", 1.5},
};

void PrintTo(const ShippedSound& sound, std::ostream* out) {
    *out << sound.file;
}

// Decoded samples of one sound, as the mixer holds them (mono, 16 bit, 44.1 kHz).
struct Decoded {
    std::vector<float> samples;
    double seconds() const { return static_cast<double>(samples.size()) / kRate; }
};

class Sounds : public testing::TestWithParam<ShippedSound> {
  protected:
    static void SetUpTestSuite() {
        // No sound card is needed: the dummy driver decodes and mixes into nothing.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
        ASSERT_EQ(frequency, kRate);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 1);
    }

    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    static bool decode(const fs::path& path, Decoded& out) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (chunk == nullptr) {
            return false;
        }
        const std::size_t count = chunk->alen / sizeof(std::int16_t);
        std::vector<std::int16_t> raw(count);
        std::copy_n(chunk->abuf, count * sizeof(std::int16_t),
                    reinterpret_cast<Uint8*>(raw.data()));
        Mix_FreeChunk(chunk);
        out.samples.resize(count);
        std::transform(raw.begin(), raw.end(), out.samples.begin(),
                       [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
        return true;
    }
};

double peakDbfs(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < to && i < samples.size(); ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
    }
    return peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : -120.0;
}

TEST_P(Sounds, DecodesShortAndNormalisedWithQuietEnds) {
    const ShippedSound& sound = GetParam();
    Decoded decoded;
    ASSERT_TRUE(decode(kResources / sound.file, decoded)) << Mix_GetError();

    EXPECT_GT(decoded.seconds(), 0.03);
    EXPECT_LE(decoded.seconds(), sound.maxSeconds);

    const std::size_t n = decoded.samples.size();
    const double peak = peakDbfs(decoded.samples, 0, n);
    EXPECT_GE(peak, -3.0);
    EXPECT_LE(peak, -0.1);

    // A sound that starts or stops on a loud sample clicks. The first tenth of a millisecond
    // may only begin the attack; the last ten milliseconds must have faded away.
    const std::size_t tenthMs = kRate / 10000;
    const std::size_t tenMs = kRate / 100;
    EXPECT_LT(peakDbfs(decoded.samples, 0, tenthMs), -30.0) << "starts with a click";
    EXPECT_LT(peakDbfs(decoded.samples, n - tenMs, n), -40.0) << "ends with a click";
}

// The first MPEG audio frame header: MPEG-1 Layer III at 44.1 kHz and a good bitrate.
TEST_P(Sounds, IsAnMp3AtCdRateAndAGoodBitrate) {
    std::ifstream file(kResources / GetParam().file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 4u);
    std::size_t start = 0;
    if (bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3' && bytes.size() >= 10) {
        start = 10 + ((bytes[6] & 0x7Fu) << 21 | (bytes[7] & 0x7Fu) << 14 |
                      (bytes[8] & 0x7Fu) << 7 | (bytes[9] & 0x7Fu));
    }
    ASSERT_GE(bytes.size(), start + 4);
    const unsigned char* header = &bytes[start];
    ASSERT_EQ(header[0], 0xFF) << "no frame sync";
    ASSERT_EQ(header[1] & 0xE0, 0xE0) << "no frame sync";
    EXPECT_EQ((header[1] >> 3) & 0x3, 0x3) << "not MPEG-1";
    EXPECT_EQ((header[1] >> 1) & 0x3, 0x1) << "not Layer III";
    EXPECT_EQ((header[2] >> 2) & 0x3, 0x0) << "not 44.1 kHz";
    constexpr int kBitratesKbps[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                       112, 128, 160, 192, 224, 256, 320, 0};
    EXPECT_GE(kBitratesKbps[header[2] >> 4], 128);
}

INSTANTIATE_TEST_SUITE_P(Shipped, Sounds, testing::ValuesIn(kSounds),
                         [](const testing::TestParamInfo<ShippedSound>& param) {
                             std::string name = param.param.file;
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

}  // namespace
