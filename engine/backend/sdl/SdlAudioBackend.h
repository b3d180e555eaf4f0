#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ChannelMixer.h"

namespace engine {

// Sound on SDL's audio device, mixed by our own channels: 44.1 kHz, 16-bit stereo; MP3 and
// WAV files decoded whole. With `silent` (headless runs) or when no sound device opens, SDL's
// silent output driver is used, so decoding and mixing still run and nothing is heard;
// isOpen() is false only when not even that works.
//
// The sound device is opened on a thread of its own, because looking for one that is not
// there can take a tenth of a second, which the first frame must not wait for. The first call
// that needs sound waits for that thread; the silent driver, when needed, is opened then.
class SdlAudioBackend final : public AudioBackend {
  public:
    explicit SdlAudioBackend(bool silent);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool isOpen() const override;
    bool decode(const std::string& path, PcmSound& out, std::string& error) override;
    int play(const PcmSound& sound, bool loop, float pan, float gain, float pitch) override;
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
    bool openDevice(const char* driver) const;
    bool openOutput() const;
    // The device's thread asks for the next frames here.
    static void fill(void* backend, std::uint8_t* stream, int bytes);
    // Waits for the device thread; opens the silent driver if it found no device.
    void settle() const;

    mutable std::thread opener_;
    mutable bool needsSilentDriver_ = false;
    // Why the thread found no device (logged once it has ended).
    mutable std::string deviceError_;
    mutable bool open_ = false;
    mutable bool subsystemStarted_ = false;
    mutable std::uint32_t device_ = 0;
    ChannelMixer effects_{32};
    // Music is decoded whole as well and plays on a mixer of its own, apart from the effects'
    // channels, so that stopping every effect leaves it playing.
    ChannelMixer music_{1};
    std::unique_ptr<PcmSound> musicSamples_;
    std::vector<std::int32_t> mix_;
};

}  // namespace engine
