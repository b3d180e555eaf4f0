#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/PcmSound.h"
#include "engine/audio/PlayedEffect.h"

namespace engine {

// Sound effects and background music. Effects are decoded once (preloadEffect, or on first
// play) and their pitched copies are made by resampling and kept per file and pitch, unless
// the backend plays pitch itself (AudioBackend::playsPitch), which gets the pitch instead. Without
// a sound device every call still works and nothing is heard. Every started effect is
// recorded (file, pitch, pan, gain) for scripts and tests.
class AudioEngine {
  public:
    static AudioEngine* getInstance();

    // False (logged) when the file is missing or cannot be decoded. With no device, true
    // without decoding.
    bool preloadEffect(const std::string& fileName);
    // Stops the effect where it plays and forgets its samples.
    void unloadEffect(const std::string& fileName);
    // pitch: 1 normal, 2 an octave up; pan: −1 left .. 1 right; gain: 0 .. 1. Returns an id
    // for stopEffect (never 0), or 0 when the file cannot be played.
    unsigned playEffect(const std::string& fileName, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned effectId);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();

    // While muted nothing is heard: effects and music asked for are neither started nor
    // recorded (an effect still gets an id, so callers carry on as usual), and muting stops
    // what plays. Samples stay loaded, so unmuting costs nothing.
    void setMuted(bool muted);
    bool isMuted() const { return muted_; }

    bool playBackgroundMusic(const std::string& fileName, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    // The effects started since the last call, oldest first (at most recordedEffectLimit).
    std::vector<PlayedEffect> takePlayedEffects();
    static constexpr std::size_t recordedEffectLimit = 10000;

    // The samples an effect plays with at a pitch (decoded and resampled if needed); null
    // when the file cannot be decoded or there is no device.
    const PcmSound* samplesFor(const std::string& fileName, float pitch);
    bool isEffectLoaded(const std::string& fileName) const { return effects_.count(fileName) != 0; }

    // Stops everything and forgets every sample (when the backend goes).
    void reset();

  private:
    AudioEngine() = default;
    struct Effect {
        std::map<long, std::unique_ptr<PcmSound>> byPitch;  // pitch × 1000 → samples
    };
    Effect* loadEffect(const std::string& fileName);
    static long pitchKey(float pitch);

    std::map<std::string, Effect> effects_;
    struct Playing {
        int channel = -1;
        const PcmSound* sound = nullptr;
        std::string file;
    };
    std::map<unsigned, Playing> playing_;
    unsigned nextId_ = 1;
    std::vector<PlayedEffect> played_;
    bool muted_ = false;
};

}  // namespace engine
