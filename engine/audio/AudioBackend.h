#pragma once

#include <string>

#include "engine/audio/PcmSound.h"

namespace engine {

// The sound output. Channels play decoded sounds that the caller keeps alive while they play.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // False when no mixer could be opened (nothing decodes or plays; calls are harmless).
    virtual bool isOpen() const = 0;
    // Decodes a whole file to the output's rate and sample format (a backend may keep a mono
    // sound mono).
    virtual bool decode(const std::string& path, PcmSound& out, std::string& error) = 0;
    // Whether play() changes the pitch itself (a playback rate, as Web Audio has). Otherwise
    // the engine resamples the sound for each pitch and plays the copy at the rate of 1.
    virtual bool playsPitch() const { return false; }
    // Returns the channel, or -1. `pitch` is the playback rate (1 normal, 2 an octave up); it
    // is 1 for a backend that does not play pitch, whose samples are pitched already.
    virtual int play(const PcmSound& sound, bool loop, float pan, float gain, float pitch) = 0;
    virtual bool isPlaying(int channel, const PcmSound& sound) const = 0;
    // The caller is about to destroy these samples: stop them and drop what refers to them.
    virtual void release(const PcmSound& sound) = 0;
    virtual void stop(int channel) = 0;
    virtual void stopAll() = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;

    virtual bool playMusic(const std::string& path, bool loop, std::string& error) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
};

}  // namespace engine
