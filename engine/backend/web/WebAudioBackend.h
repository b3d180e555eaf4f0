#pragma once

#include <map>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound through the browser's Web Audio (web_audio.js). The browser's own decoder reads our
// files; it answers later, so decode() only starts it and keeps the sound's samples empty: a
// sound asked for before its decoding finished (or before the first touch let the page start
// sound) is skipped without a word. The pitch is the playback rate of each play.
class WebAudioBackend final : public AudioBackend {
  public:
    WebAudioBackend();

    bool isOpen() const override { return available_; }
    bool playsPitch() const override { return true; }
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

    // To be called from a pointer-down handler, inside the gesture: the page may start sound.
    static void unlock();

  private:
    // The browser's id of a file's decoded sound (0 when it cannot be decoded).
    int startDecoding(const std::string& path, std::string& error);

    bool available_ = false;
    std::map<const PcmSound*, int> sounds_;
    std::map<std::string, int> music_;
};

}  // namespace engine
