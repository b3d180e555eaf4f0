#pragma once

#include <map>
#include <string>

#include "engine/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// Sound through SDL2_mixer: 44.1 kHz, 16-bit stereo. With `silent` (headless runs) or when
// no sound device opens, SDL's silent output driver is used, so decoding and mixing still run
// and nothing is heard; isOpen() is false only when not even that works.
class SdlAudioBackend final : public AudioBackend {
  public:
    explicit SdlAudioBackend(bool silent);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool isOpen() const override { return open_; }
    bool decode(const std::string& path, PcmSound& out, std::string& error) override;
    int play(const PcmSound& sound, bool loop, float pan, float gain) override;
    bool isPlaying(int channel, const PcmSound& sound) const override;
    void release(const PcmSound& sound) override;
    void stop(int channel) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    bool playMusic(const std::string& path, bool loop, std::string& error) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;

  private:
    bool openDevice(const char* driver);
    bool open_ = false;
    bool subsystemStarted_ = false;
    std::map<const PcmSound*, Mix_Chunk*> chunks_;
    _Mix_Music* music_ = nullptr;
};

}  // namespace engine
