#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/PcmSound.h"

namespace engine {

// Numbered channels, each playing one decoded sound (once or looped) with a gain for each
// side, added together into the output's stereo frames. The sound device's thread calls
// mixInto() while the engine's thread starts and stops channels; a lock keeps them apart.
// Sounds are not copied: the caller keeps them alive, and stopSound() before they go.
class ChannelMixer {
  public:
    explicit ChannelMixer(int channels);

    // Starts `sound` on the first free channel (the channels grow by a few when every one is
    // busy) and returns it, or -1 for a sound without frames.
    int play(const PcmSound& sound, bool loop, float leftGain, float rightGain);
    bool isPlaying(int channel, const PcmSound& sound) const;
    bool isPlaying(int channel) const;
    void stop(int channel);
    void stopAll();
    // Every channel that plays these samples stops.
    void stopSound(const PcmSound& sound);
    void pauseAll();
    void resumeAll();
    bool isPaused(int channel) const;
    int channelCount() const;

    // Adds `frames` stereo frames of every playing channel to `mix` (left, right, left, ...)
    // and moves them on; channels whose sound has ended are freed.
    void mixInto(std::int32_t* mix, std::size_t frames);

    // Clamps the added frames to 16-bit samples.
    static void toSamples(const std::int32_t* mix, std::int16_t* out, std::size_t samples);

  private:
    struct Channel {
        const PcmSound* sound = nullptr;
        std::size_t frame = 0;
        bool loop = false;
        bool paused = false;
        float left = 1.0f;
        float right = 1.0f;
    };
    static void mixChannel(Channel& channel, std::int32_t* mix, std::size_t frames);

    mutable std::mutex mutex_;
    std::vector<Channel> channels_;
};

}  // namespace engine
