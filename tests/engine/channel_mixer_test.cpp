// The desktop's own mixer: what the sound device hears of the channels it is given.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/ChannelMixer.h"

using engine::ChannelMixer;
using engine::PcmSound;

namespace {

// Leaves the channel count at its default, which the expected values below need to be two.
PcmSound stereo(std::vector<std::int16_t> samples) {
    PcmSound sound;
    sound.samples = std::move(samples);
    return sound;
}

// `frames` stereo frames of everything playing, clamped as the device gets them.
std::vector<std::int16_t> heard(ChannelMixer& mixer, std::size_t frames) {
    // Sums are kept in 32 bits, so loud channels can exceed the 16-bit range before toSamples
    // clamps them.
    std::vector<std::int32_t> mix(frames * 2, 0);
    mixer.mixInto(mix.data(), frames);
    std::vector<std::int16_t> out(mix.size());
    ChannelMixer::toSamples(mix.data(), out.data(), out.size());
    return out;
}

TEST(ChannelMixer, AddsTheChannelsWithEachSidesGainAndClampsTheSum) {
    ChannelMixer mixer(4);
    const PcmSound loud = stereo({32000, 32000, -32500, -32500});
    const PcmSound quiet = stereo({1000, 2000, -1000, 2000});
    PcmSound mono;
    mono.channels = 1;
    mono.samples = {400, -400};
    mixer.play(loud, false, 1.0f, 1.0f);
    mixer.play(quiet, false, 0.5f, 0.0f);
    mixer.play(mono, false, 1.0f, 0.5f);
    // First frame: left 32000 + 500 + 400 = 32900, clamped to 32767; right 32000 + 0 + 200 =
    // 32200. Second frame: left -33400 is clamped to -32768, and right is -32700.
    EXPECT_EQ(heard(mixer, 2), (std::vector<std::int16_t>{32767, 32200, -32768, -32700}));
}

TEST(ChannelMixer, ASoundPlaysOnceOrLoopsAndItsChannelIsFreedWhenItEnds) {
    ChannelMixer mixer(2);
    const PcmSound once = stereo({1, 1, 2, 2, 3, 3});
    const PcmSound looped = stereo({10, 10, 20, 20});
    const int first = mixer.play(once, false, 1.0f, 1.0f);
    const int second = mixer.play(looped, true, 1.0f, 1.0f);
    EXPECT_NE(first, second);
    // The first sound gives 1, 2, 3 and ends, while the loop gives 10, 20, 10, 20, 10. The sums
    // are 11, 22, 13, then 20 and 10 from the loop alone.
    EXPECT_EQ(heard(mixer, 5), (std::vector<std::int16_t>{11, 11, 22, 22, 13, 13, 20, 20, 10, 10}));
    EXPECT_FALSE(mixer.isPlaying(first, once)) << "ended, so the channel is free again";
    EXPECT_TRUE(mixer.isPlaying(second, looped));
    EXPECT_EQ(mixer.play(once, false, 1.0f, 1.0f), first) << "the free channel is taken first";
    EXPECT_FALSE(mixer.isPlaying(second, once)) << "a channel answers only for its own sound";
}

TEST(ChannelMixer, PausedChannelsHoldTheirPlaceAndStoppedOnesAreSilent) {
    ChannelMixer mixer(2);
    const PcmSound a = stereo({1, 1, 2, 2, 3, 3});
    const PcmSound b = stereo({100, 100, 100, 100});
    mixer.play(a, false, 1.0f, 1.0f);
    EXPECT_EQ(heard(mixer, 1), (std::vector<std::int16_t>{1, 1}));
    mixer.pauseAll();
    EXPECT_EQ(heard(mixer, 1), (std::vector<std::int16_t>{0, 0}));
    const int started = mixer.play(b, false, 1.0f, 1.0f);
    EXPECT_FALSE(mixer.isPaused(started)) << "a sound started while paused is heard";
    mixer.resumeAll();
    // The second frame of a, 2, plus the first of b, 100. The silent frame mixed during the pause
    // did not use up any of a.
    EXPECT_EQ(heard(mixer, 1), (std::vector<std::int16_t>{102, 102})) << "a goes on where it was";
    mixer.stopSound(a);
    EXPECT_EQ(heard(mixer, 1), (std::vector<std::int16_t>{100, 100}));
    mixer.stopAll();
    EXPECT_EQ(heard(mixer, 1), (std::vector<std::int16_t>{0, 0}));
    EXPECT_EQ(mixer.play(PcmSound{}, false, 1.0f, 1.0f), -1) << "nothing to play";
}

TEST(ChannelMixer, WhenEveryChannelIsBusyMoreAreMade) {
    ChannelMixer mixer(2);
    const PcmSound sound = stereo({1, 1});
    std::vector<int> channels;
    for (int i = 0; i < 3; ++i) {
        channels.push_back(mixer.play(sound, true, 1.0f, 1.0f));
    }
    // Channels are numbered from 0, and the third sound gets a new one instead of replacing a
    // looping sound.
    EXPECT_EQ(channels, (std::vector<int>{0, 1, 2}));
    EXPECT_GT(mixer.channelCount(), 2);
    EXPECT_EQ(heard(mixer, 1), (std::vector<std::int16_t>{3, 3}));
}

// The device's thread mixes while the engine's starts sounds and lets them go; a sound let go
// must never be read again (the sanitizer build sees it if it is).
TEST(ChannelMixer, SoundsLetGoWhileTheDeviceMixesAreNotReadAgain) {
    ChannelMixer mixer(4);
    std::atomic<bool> running{true};
    std::thread device([&] {
        std::vector<std::int32_t> mix(512);
        while (running) {
            mixer.mixInto(mix.data(), mix.size() / 2);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // Looping keeps the sound from ending by itself, so the device may be reading it at the
        // moment it is stopped.
        auto sound = std::make_unique<PcmSound>(stereo(std::vector<std::int16_t>(4096, 7)));
        mixer.play(*sound, true, 1.0f, 1.0f);
        // Must come before the sound is freed at the end of this pass, and may return only when
        // the mixer no longer reads the samples.
        mixer.stopSound(*sound);
    }
    // The thread is stopped and joined before the last check, because a joinable thread destroyed
    // at scope end would terminate the program.
    running = false;
    device.join();
    EXPECT_EQ(heard(mixer, 1), (std::vector<std::int16_t>{0, 0}));
}

}  // namespace
