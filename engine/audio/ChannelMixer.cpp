/*
 * Mixing takes two steps: mixInto() adds the gained samples of each unpaused channel into a 32-bit
 * buffer, and toSamples() clamps the sums to 16 bits. Since mixInto() only adds, its buffer must
 * start at zero. A null sound pointer is what marks a channel free, so starting fills a slot, and
 * stopping or running out resets it. The methods that touch the channels after construction share
 * one non-recursive lock, so none may call another public one while holding it.
 */
#include "engine/audio/ChannelMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// How many channels are added when every one is busy.
constexpr int growth = 8;
}  // namespace

ChannelMixer::ChannelMixer(int channels)
    : channels_(static_cast<std::size_t>(std::max(1, channels))) {}

int ChannelMixer::play(const PcmSound& sound, bool loop, float leftGain, float rightGain) {
    // mixChannel() relies on both checks: a looped sound of zero frames would never advance its
    // loop, and its indexing knows only mono and stereo.
    if (sound.frameCount() == 0 || (sound.channels != 1 && sound.channels != 2)) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto free = std::find_if(channels_.begin(), channels_.end(),
                             [](const Channel& c) { return c.sound == nullptr; });
    if (free == channels_.end()) {
        // Growing at the end keeps the running channels' numbers valid. With 8 busy channels the
        // vector becomes 16 long and the new sound gets channel 8; the iterator is taken afresh
        // because resize() may move the storage.
        channels_.resize(channels_.size() + growth);
        free = channels_.end() - growth;
    }
    *free = Channel{&sound, 0, loop, false, leftGain, rightGain};
    return static_cast<int>(free - channels_.begin());
}

// Compares addresses, so a caller holding an old channel number gets false once that channel has
// been reused for a different sound.
bool ChannelMixer::isPlaying(int channel, const PcmSound& sound) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return channel >= 0 && static_cast<std::size_t>(channel) < channels_.size() &&
           channels_[static_cast<std::size_t>(channel)].sound == &sound;
}

bool ChannelMixer::isPlaying(int channel) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return channel >= 0 && static_cast<std::size_t>(channel) < channels_.size() &&
           channels_[static_cast<std::size_t>(channel)].sound != nullptr;
}

bool ChannelMixer::isPaused(int channel) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return channel >= 0 && static_cast<std::size_t>(channel) < channels_.size() &&
           channels_[static_cast<std::size_t>(channel)].paused;
}

void ChannelMixer::stop(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (channel >= 0 && static_cast<std::size_t>(channel) < channels_.size()) {
        channels_[static_cast<std::size_t>(channel)] = Channel{};
    }
}

void ChannelMixer::stopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::fill(channels_.begin(), channels_.end(), Channel{});
}

void ChannelMixer::stopSound(const PcmSound& sound) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Channel& channel : channels_) {
        if (channel.sound == &sound) {
            channel = Channel{};
        }
    }
}

// Free channels stay unpaused, and a sound started after this call plays at once, because play()
// writes a fresh unpaused channel.
void ChannelMixer::pauseAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Channel& channel : channels_) {
        channel.paused = channel.sound != nullptr;
    }
}

void ChannelMixer::resumeAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Channel& channel : channels_) {
        channel.paused = false;
    }
}

int ChannelMixer::channelCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(channels_.size());
}

void ChannelMixer::mixInto(std::int32_t* mix, std::size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Channel& channel : channels_) {
        if (channel.sound != nullptr && !channel.paused) {
            mixChannel(channel, mix, frames);
        }
    }
}

void ChannelMixer::mixChannel(Channel& channel, std::int32_t* mix, std::size_t frames) {
    const PcmSound& sound = *channel.sound;
    const std::size_t length = sound.frameCount();
    const bool stereo = sound.channels == 2;
    const std::int16_t* samples = sound.samples.data();
    std::size_t written = 0;
    while (written < frames) {
        // A run ends at the buffer's end or the sound's, whichever is nearer. A looped sound of
        // 100 frames at frame 90, asked for 50, gives a run of 10, wraps, then gives 40 and stops
        // at frame 40.
        const std::size_t run = std::min(frames - written, length - channel.frame);
        for (std::size_t i = 0; i < run; ++i) {
            const std::size_t at = channel.frame + i;
            const float left = stereo ? samples[2 * at] : samples[at];
            const float right = stereo ? samples[2 * at + 1] : samples[at];
            mix[2 * (written + i)] += static_cast<std::int32_t>(std::lround(left * channel.left));
            mix[2 * (written + i) + 1] +=
                static_cast<std::int32_t>(std::lround(right * channel.right));
        }
        written += run;
        channel.frame += run;
        if (channel.frame == length) {
            if (!channel.loop) {
                // Frees the channel; the rest of the buffer keeps what other channels added.
                channel = Channel{};
                return;
            }
            channel.frame = 0;
        }
    }
}

// `samples` counts single values, so a stereo buffer needs twice its frame count. Two channels at
// 20000 sum to 40000, which becomes 32767 instead of wrapping to a negative value.
void ChannelMixer::toSamples(const std::int32_t* mix, std::int16_t* out, std::size_t samples) {
    constexpr std::int32_t low = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t high = std::numeric_limits<std::int16_t>::max();
    for (std::size_t i = 0; i < samples; ++i) {
        out[i] = static_cast<std::int16_t>(std::clamp(mix[i], low, high));
    }
}

}  // namespace engine
