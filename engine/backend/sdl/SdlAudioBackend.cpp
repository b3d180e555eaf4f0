#include "engine/backend/sdl/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>

#include "engine/backend/sdl/SoundFileDecoder.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr int outputRate = 44100;
constexpr int outputChannels = 2;
// Frames the device asks for at a time: about 23 ms at 44.1 kHz.
constexpr Uint16 deviceFrames = 1024;

float sideGain(float gain, float side) {
    return std::clamp(gain, 0.0f, 1.0f) * std::clamp(side, 0.0f, 1.0f);
}
}  // namespace

SdlAudioBackend::SdlAudioBackend(bool silent) {
    mix_.reserve(static_cast<std::size_t>(deviceFrames) * outputChannels);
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
            needsSilentDriver_ =
                !(subsystemStarted_ && SDL_AudioInit("dummy") == 0 && openOutput());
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
            log("Audio: sound is off: %s", SDL_GetError());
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
    return openOutput();
}

bool SdlAudioBackend::openOutput() const {
    SDL_AudioSpec wanted{};
    wanted.freq = outputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = outputChannels;
    wanted.samples = deviceFrames;
    wanted.callback = &SdlAudioBackend::fill;
    wanted.userdata = const_cast<SdlAudioBackend*>(this);
    // No changes allowed: SDL converts to what the device takes, so the samples stay in the
    // one format every sound is decoded to.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        return false;
    }
    device_ = device;
    SDL_PauseAudioDevice(device, 0);
    open_ = true;
    return true;
}

void SdlAudioBackend::fill(void* backend, std::uint8_t* stream, int bytes) {
    auto* self = static_cast<SdlAudioBackend*>(backend);
    const std::size_t frames =
        static_cast<std::size_t>(std::max(0, bytes)) / (sizeof(std::int16_t) * outputChannels);
    self->mix_.assign(frames * outputChannels, 0);
    self->effects_.mixInto(self->mix_.data(), frames);
    self->music_.mixInto(self->mix_.data(), frames);
    ChannelMixer::toSamples(self->mix_.data(), reinterpret_cast<std::int16_t*>(stream),
                            self->mix_.size());
}

SdlAudioBackend::~SdlAudioBackend() {
    if (opener_.joinable()) {
        opener_.join();
    }
    // Closing waits for the device's thread to leave the mixers, which go after this.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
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
    return decodeSoundFile(path, outputRate, outputChannels, out, error);
}

int SdlAudioBackend::play(const PcmSound& sound, bool loop, float pan, float gain, float) {
    if (!isOpen() || sound.samples.empty()) {
        return -1;
    }
    return effects_.play(sound, loop, sideGain(gain, 1.0f - pan), sideGain(gain, 1.0f + pan));
}

bool SdlAudioBackend::isPlaying(int channel, const PcmSound& sound) const {
    return isOpen() && effects_.isPlaying(channel, sound);
}

void SdlAudioBackend::release(const PcmSound& sound) {
    effects_.stopSound(sound);
}

void SdlAudioBackend::stop(int channel) {
    effects_.stop(channel);
}

void SdlAudioBackend::stopAll() {
    effects_.stopAll();
}

void SdlAudioBackend::pauseAll() {
    effects_.pauseAll();
}

void SdlAudioBackend::resumeAll() {
    effects_.resumeAll();
}

bool SdlAudioBackend::playMusic(const std::string& path, bool loop, std::string& error) {
    if (!isOpen()) {
        error = "sound is off";
        return false;
    }
    stopMusic();
    auto samples = std::make_unique<PcmSound>();
    if (!decodeSoundFile(path, outputRate, outputChannels, *samples, error)) {
        return false;
    }
    musicSamples_ = std::move(samples);
    return music_.play(*musicSamples_, loop, 1.0f, 1.0f) >= 0;
}

void SdlAudioBackend::stopMusic() {
    // Stopped before the samples go: the device's thread may be reading them.
    music_.stopAll();
    musicSamples_.reset();
}

void SdlAudioBackend::pauseMusic() {
    music_.pauseAll();
}

void SdlAudioBackend::resumeMusic() {
    music_.resumeAll();
}

bool SdlAudioBackend::isMusicPlaying() const {
    return musicSamples_ != nullptr && music_.isPlaying(0) && !music_.isPaused(0);
}

}  // namespace engine
