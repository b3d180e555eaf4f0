#include "engine/backend/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr int outputRate = 44100;
constexpr int outputChannels = 2;
constexpr int mixingChannels = 32;
}  // namespace

SdlAudioBackend::SdlAudioBackend(bool silent) {
    if (silent) {
        // The silent driver opens at once.
        needsSilentDriver_ = true;
        settle();
        return;
    }
    opener_ = std::thread([this]() {
        if (!openDevice(nullptr)) {
            deviceError_ = SDL_GetError();
            // A driver that started but found no device is swapped for the silent one here,
            // off the engine's thread (that can take as long as the search). Without any
            // driver the silent one is chosen by a hint, on the engine's thread, which reads
            // hints.
            needsSilentDriver_ = !(subsystemStarted_ && SDL_AudioInit("dummy") == 0 && openMixer());
        }
        // SDL keeps per-thread state (the error text) that only its own threads give back.
        SDL_TLSCleanup();
    });
}

void SdlAudioBackend::settle() const {
    if (opener_.joinable()) {
        opener_.join();
        if (!deviceError_.empty()) {
            log("Audio: no sound device (%s); sounds are mixed silently", deviceError_.c_str());
        }
    }
    if (needsSilentDriver_) {
        needsSilentDriver_ = false;
        if (!openDevice("dummy")) {
            log("Audio: sound is off: %s", Mix_GetError());
        }
    }
}

bool SdlAudioBackend::isOpen() const {
    settle();
    return open_;
}

bool SdlAudioBackend::openDevice(const char* driver) const {
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    if (driver != nullptr) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    subsystemStarted_ = true;
    Mix_Init(MIX_INIT_MP3);
    return openMixer();
}

bool SdlAudioBackend::openMixer() const {
    if (Mix_OpenAudioDevice(outputRate, AUDIO_S16SYS, outputChannels, 1024, nullptr, 0) != 0) {
        return false;
    }
    Mix_AllocateChannels(mixingChannels);
    open_ = true;
    return true;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (opener_.joinable()) {
        opener_.join();
    }
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_ != nullptr) {
            Mix_FreeMusic(music_);
        }
        for (auto& [sound, chunk] : chunks_) {
            Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioBackend::decode(const std::string& path, PcmSound& out, std::string& error) {
    if (!isOpen()) {
        error = "sound is off";
        return false;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        error = Mix_GetError();
        return false;
    }
    out.sampleRate = outputRate;
    out.channels = outputChannels;
    out.samples.resize(chunk->alen / sizeof(std::int16_t));
    std::memcpy(out.samples.data(), chunk->abuf, out.samples.size() * sizeof(std::int16_t));
    Mix_FreeChunk(chunk);
    return true;
}

int SdlAudioBackend::play(const PcmSound& sound, bool loop, float pan, float gain, float) {
    if (!isOpen() || sound.samples.empty()) {
        return -1;
    }
    Mix_Chunk*& chunk = chunks_[&sound];
    if (chunk == nullptr) {
        // The chunk only points at the samples; they stay with the caller.
        chunk = Mix_QuickLoad_RAW(
            reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(sound.samples.data())),
            static_cast<Uint32>(sound.samples.size() * sizeof(std::int16_t)));
        if (chunk == nullptr) {
            chunks_.erase(&sound);
            return -1;
        }
    }
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: make room for a few more.
        Mix_AllocateChannels(Mix_AllocateChannels(-1) + 8);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            return -1;
        }
    }
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    // Panning stays on a channel: set it on every play (255, 255 removes it).
    Mix_SetPanning(channel, left, right);
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    return channel;
}

bool SdlAudioBackend::isPlaying(int channel, const PcmSound& sound) const {
    if (!isOpen() || channel < 0) {
        return false;
    }
    auto it = chunks_.find(&sound);
    return it != chunks_.end() && Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == it->second;
}

void SdlAudioBackend::release(const PcmSound& sound) {
    auto it = chunks_.find(&sound);
    if (it == chunks_.end()) {
        return;
    }
    const int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel) {
        if (Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == it->second) {
            Mix_HaltChannel(channel);
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudioBackend::stop(int channel) {
    if (isOpen() && channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void SdlAudioBackend::stopAll() {
    if (isOpen()) {
        Mix_HaltChannel(-1);
    }
}

void SdlAudioBackend::pauseAll() {
    if (isOpen()) {
        Mix_Pause(-1);
    }
}

void SdlAudioBackend::resumeAll() {
    if (isOpen()) {
        Mix_Resume(-1);
    }
}

bool SdlAudioBackend::playMusic(const std::string& path, bool loop, std::string& error) {
    if (!isOpen()) {
        error = "sound is off";
        return false;
    }
    stopMusic();
    music_ = Mix_LoadMUS(path.c_str());
    if (music_ == nullptr) {
        error = Mix_GetError();
        return false;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        error = Mix_GetError();
        return false;
    }
    return true;
}

void SdlAudioBackend::stopMusic() {
    if (!isOpen()) {
        return;
    }
    Mix_HaltMusic();
    if (music_ != nullptr) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
}

void SdlAudioBackend::pauseMusic() {
    if (isOpen()) {
        Mix_PauseMusic();
    }
}

void SdlAudioBackend::resumeMusic() {
    if (isOpen()) {
        Mix_ResumeMusic();
    }
}

bool SdlAudioBackend::isMusicPlaying() const {
    return isOpen() && music_ != nullptr && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

}  // namespace engine
