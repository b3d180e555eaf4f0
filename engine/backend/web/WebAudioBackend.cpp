/*
 * Plays sounds and music by handing file bytes to the script side and keeping the integer ids it
 * returns. startDecoding turns a path into an id, with 0 for failure; decode files that id under
 * the address of the caller's PcmSound, while playMusic files it under the path. Later calls look
 * the id up again, so a sound must go through decode before play can find it.
 */
#include "engine/backend/web/WebAudioBackend.h"

#include <fstream>
#include <iterator>
#include <vector>

extern "C" {
int reversi_audio_available();
void reversi_audio_unlock();
int reversi_audio_decode(const unsigned char* bytes, int length, const char* name);
int reversi_audio_play(int sound, int loop, float pan, float gain, float rate);
int reversi_audio_is_playing(int channel, int sound);
void reversi_audio_stop(int channel);
void reversi_audio_stop_all();
void reversi_audio_release(int sound);
void reversi_audio_pause(int paused);
void reversi_audio_music(int sound, int loop);
int reversi_audio_music_playing();
void reversi_audio_music_pause(int paused);
}

namespace engine {

// Asked once here; startDecoding and isOpen rely on the stored answer.
WebAudioBackend::WebAudioBackend() : available_(reversi_audio_available() != 0) {}

void WebAudioBackend::unlock() {
    reversi_audio_unlock();
}

int WebAudioBackend::startDecoding(const std::string& path, std::string& error) {
    if (!available_) {
        error = "this browser has no Web Audio";
        return 0;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // A file that did not open has its fail bit set without end-of-file, so it is reported here
    // and not as an empty file below.
    if (!in.good() && !in.eof()) {
        error = "the file cannot be read";
        return 0;
    }
    if (bytes.empty()) {
        error = "the file is empty";
        return 0;
    }
    const int sound =
        reversi_audio_decode(bytes.data(), static_cast<int>(bytes.size()), path.c_str());
    if (sound == 0) {
        error = "this browser cannot decode sound";
    }
    return sound;
}

bool WebAudioBackend::decode(const std::string& path, PcmSound& out, std::string& error) {
    const int sound = startDecoding(path, error);
    if (sound == 0) {
        return false;
    }
    // The samples stay with the browser, and the key is the object's address: play must be given
    // this same PcmSound, since a copy of it would not be found.
    out.samples.clear();
    sounds_[&out] = sound;
    return true;
}

int WebAudioBackend::play(const PcmSound& sound, bool loop, float pan, float gain, float pitch) {
    const auto found = sounds_.find(&sound);
    if (found == sounds_.end()) {
        // No id is known for this sound, so there is no channel; isPlaying turns the -1 away with
        // its channel > 0 test.
        return -1;
    }
    return reversi_audio_play(found->second, loop ? 1 : 0, pan, gain, pitch);
}

bool WebAudioBackend::isPlaying(int channel, const PcmSound& sound) const {
    const auto found = sounds_.find(&sound);
    return channel > 0 && found != sounds_.end() &&
           reversi_audio_is_playing(channel, found->second) != 0;
}

void WebAudioBackend::release(const PcmSound& sound) {
    const auto found = sounds_.find(&sound);
    if (found != sounds_.end()) {
        reversi_audio_release(found->second);
        // Forgetting the address matters as much as the release: another PcmSound may later be
        // created there and must not inherit this id. A second release finds nothing and does
        // nothing.
        sounds_.erase(found);
    }
}

void WebAudioBackend::stop(int channel) {
    reversi_audio_stop(channel);
}

void WebAudioBackend::stopAll() {
    reversi_audio_stop_all();
}

void WebAudioBackend::pauseAll() {
    reversi_audio_pause(1);
}

void WebAudioBackend::resumeAll() {
    reversi_audio_pause(0);
}

bool WebAudioBackend::playMusic(const std::string& path, bool loop, std::string& error) {
    auto found = music_.find(path);
    if (found == music_.end()) {
        const int sound = startDecoding(path, error);
        // A failure is not stored, so the next call with this path reads the file again. A success
        // is decoded once and reused.
        if (sound == 0) {
            return false;
        }
        found = music_.emplace(path, sound).first;
    }
    reversi_audio_music(found->second, loop ? 1 : 0);
    return true;
}

void WebAudioBackend::stopMusic() {
    // Id 0 belongs to no sound, as startDecoding keeps it for failure.
    reversi_audio_music(0, 0);
}

void WebAudioBackend::pauseMusic() {
    reversi_audio_music_pause(1);
}

void WebAudioBackend::resumeMusic() {
    reversi_audio_music_pause(0);
}

bool WebAudioBackend::isMusicPlaying() const {
    return reversi_audio_music_playing() != 0;
}

}  // namespace engine
