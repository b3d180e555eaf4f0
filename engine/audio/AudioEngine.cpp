/*
 * Plays sound effects and background music through the backend that Engine supplies, and still
 * answers calls when there is none. Effects are decoded on first use and kept in effects_ by file,
 * with one set of samples per pitch. playing_ maps the ids given to callers to a channel and a
 * pointer into those samples, so its entries must go before the samples do. played_ separately
 * records the effects requested, until takePlayedEffects() collects them.
 */
#include "engine/audio/AudioEngine.h"

#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/runtime/Engine.h"
#include "engine/resources/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/audio/Resampler.h"

namespace engine {

AudioEngine* AudioEngine::getInstance() {
    // Allocated and not deleted, so it stays usable while other static objects are destroyed at
    // exit.
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

// Rounds the pitch to thousandths so that a float can serve as a cache key: 1.0594 becomes 1059,
// and 1.0 becomes 1000.
long AudioEngine::pitchKey(float pitch) {
    return std::lround(static_cast<double>(pitch) * 1000.0);
}

AudioEngine::Effect* AudioEngine::loadEffect(const std::string& fileName) {
    auto it = effects_.find(fileName);
    if (it != effects_.end()) {
        return &it->second;
    }
    AudioBackend* audio = Engine::audioBackend();
    // Returns null without a log; callers that accept a missing output check for it before
    // calling.
    if (audio == nullptr || !audio->isOpen()) {
        return nullptr;
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    if (path.empty()) {
        log("AudioEngine: sound '%s' not found", fileName.c_str());
        return nullptr;
    }
    auto sound = std::make_unique<PcmSound>();
    std::string error;
    if (!audio->decode(path, *sound, error)) {
        log("AudioEngine: cannot decode sound '%s': %s", path.c_str(), error.c_str());
        return nullptr;
    }
    // The entry is created only after decoding succeeds, so a failed file leaves nothing behind
    // and is tried again next time.
    Effect& effect = effects_[fileName];
    // samplesFor() relies on the key for pitch 1 being present in each entry.
    effect.byPitch[pitchKey(1.0f)] = std::move(sound);
    return &effect;
}

bool AudioEngine::preloadEffect(const std::string& fileName) {
    AudioBackend* audio = Engine::audioBackend();
    // Without an output nothing can be decoded, but a missing file is still reported, so the
    // result shows whether the name is right.
    if (audio == nullptr || !audio->isOpen()) {
        if (!FileUtils::getInstance()->isFileExist(fileName)) {
            log("AudioEngine: sound '%s' not found", fileName.c_str());
            return false;
        }
        return true;
    }
    return loadEffect(fileName) != nullptr;
}

void AudioEngine::unloadEffect(const std::string& fileName) {
    auto it = effects_.find(fileName);
    if (it == effects_.end()) {
        return;
    }
    AudioBackend* audio = Engine::audioBackend();
    // Stops the file's sounds in all pitches and drops their ids first, because they point at
    // samples freed below.
    for (auto play = playing_.begin(); play != playing_.end();) {
        if (play->second.file == fileName) {
            if (audio != nullptr && audio->isPlaying(play->second.channel, *play->second.sound)) {
                audio->stop(play->second.channel);
            }
            play = playing_.erase(play);
        } else {
            ++play;
        }
    }
    if (audio != nullptr) {
        // The backend must let go of the samples before the erase destroys them.
        for (auto& [key, sound] : it->second.byPitch) {
            audio->release(*sound);
        }
    }
    effects_.erase(it);
}

const PcmSound* AudioEngine::samplesFor(const std::string& fileName, float pitch) {
    Effect* effect = loadEffect(fileName);
    if (effect == nullptr) {
        return nullptr;
    }
    const long key = pitchKey(pitch);
    auto found = effect->byPitch.find(key);
    if (found != effect->byPitch.end()) {
        return found->second.get();
    }
    // Copies are made from the decoded original, not from another pitched copy, so resampling loss
    // does not add up.
    const PcmSound& original = *effect->byPitch.at(pitchKey(1.0f));
    auto pitched = std::make_unique<PcmSound>();
    pitched->sampleRate = original.sampleRate;
    pitched->channels = original.channels;
    // Uses the rounded key instead of the raw pitch, so the cached copy is the same whichever
    // nearby pitch asked for it first.
    pitched->samples =
        resamplePitch(original.samples, original.channels, static_cast<double>(key) / 1000.0);
    const PcmSound* result = pitched.get();
    effect->byPitch[key] = std::move(pitched);
    return result;
}

unsigned AudioEngine::playEffect(const std::string& fileName, bool loop, float pitch, float pan,
                                 float gain) {
    // Written as a negation so that NaN, which fails every comparison, is caught too.
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) {
        log("AudioEngine: pitch %g for '%s' is not above 0; 1 is used", static_cast<double>(pitch),
            fileName.c_str());
        pitch = 1.0f;
    }
    // Clamps to the valid range: a pan of -2 becomes -1, while NaN or infinity falls back to the
    // centre. Gain falls back to 1.
    pan = std::isfinite(pan) ? std::fmin(1.0f, std::fmax(-1.0f, pan)) : 0.0f;
    gain = std::isfinite(gain) ? std::fmin(1.0f, std::fmax(0.0f, gain)) : 1.0f;

    const unsigned id = nextId_++;
    // 0 is the failure result, so the counter skips it when it wraps round.
    if (nextId_ == 0) {
        nextId_ = 1;
    }
    // A muted call looks successful to the caller but is neither recorded nor played; stopping its
    // id later does nothing.
    if (muted_) {
        return id;
    }
    played_.push_back({fileName, pitch, pan, gain, loop});
    // Drops the oldest records, so the list stays bounded when nobody collects it.
    if (played_.size() > recordedEffectLimit) {
        played_.erase(played_.begin(), played_.begin() + static_cast<std::ptrdiff_t>(
                                                             played_.size() - recordedEffectLimit));
    }
    AudioBackend* audio = Engine::audioBackend();
    if (audio == nullptr || !audio->isOpen()) {
        if (!FileUtils::getInstance()->isFileExist(fileName)) {
            log("AudioEngine: sound '%s' not found", fileName.c_str());
            return 0;
        }
        return id;
    }
    // A backend that plays pitch gets the sound as decoded and the pitch as its rate.
    const bool backendPitches = audio->playsPitch();
    const PcmSound* sound = samplesFor(fileName, backendPitches ? 1.0f : pitch);
    if (sound == nullptr) {
        return 0;
    }
    // Forget the ids whose sounds have ended.
    for (auto it = playing_.begin(); it != playing_.end();) {
        it = audio->isPlaying(it->second.channel, *it->second.sound) ? std::next(it)
                                                                     : playing_.erase(it);
    }
    // Ended ids are cleared first, because a reused channel playing the same sound could make an
    // old id look alive.
    int channel = audio->play(*sound, loop, pan, gain, backendPitches ? pitch : 1.0f);
    // With no channel the id is still returned, but it is not tracked, so stopEffect() ignores it.
    if (channel >= 0) {
        playing_[id] = {channel, sound, fileName};
    }
    return id;
}

void AudioEngine::stopEffect(unsigned effectId) {
    auto it = playing_.find(effectId);
    if (it == playing_.end()) {
        return;
    }
    AudioBackend* audio = Engine::audioBackend();
    // The sound is checked along with the channel, so a channel that has gone on to another sound
    // is not cut off.
    if (audio != nullptr && audio->isPlaying(it->second.channel, *it->second.sound)) {
        audio->stop(it->second.channel);
    }
    playing_.erase(it);
}

void AudioEngine::stopAllEffects() {
    if (AudioBackend* audio = Engine::audioBackend()) {
        audio->stopAll();
    }
    playing_.clear();
}

void AudioEngine::pauseAllEffects() {
    if (AudioBackend* audio = Engine::audioBackend()) {
        audio->pauseAll();
    }
}

void AudioEngine::resumeAllEffects() {
    if (AudioBackend* audio = Engine::audioBackend()) {
        audio->resumeAll();
    }
}

void AudioEngine::setMuted(bool muted) {
    // Acts only on the change to muted. Unmuting does not bring back what was stopped or asked for
    // meanwhile.
    if (muted && !muted_) {
        stopAllEffects();
        stopBackgroundMusic();
    }
    muted_ = muted;
}

bool AudioEngine::playBackgroundMusic(const std::string& fileName, bool loop) {
    // Reports success without looking for the file, so a muted game follows the same path as one
    // with sound.
    if (muted_) {
        return true;
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    if (path.empty()) {
        log("AudioEngine: music '%s' not found", fileName.c_str());
        return false;
    }
    AudioBackend* audio = Engine::audioBackend();
    // The file was found, so a missing output does not count as a failure.
    if (audio == nullptr || !audio->isOpen()) {
        return true;
    }
    std::string error;
    if (!audio->playMusic(path, loop, error)) {
        log("AudioEngine: cannot play music '%s': %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

void AudioEngine::stopBackgroundMusic() {
    if (AudioBackend* audio = Engine::audioBackend()) {
        audio->stopMusic();
    }
}

void AudioEngine::pauseBackgroundMusic() {
    if (AudioBackend* audio = Engine::audioBackend()) {
        audio->pauseMusic();
    }
}

void AudioEngine::resumeBackgroundMusic() {
    if (AudioBackend* audio = Engine::audioBackend()) {
        audio->resumeMusic();
    }
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    AudioBackend* audio = Engine::audioBackend();
    return audio != nullptr && audio->isMusicPlaying();
}

std::vector<PlayedEffect> AudioEngine::takePlayedEffects() {
    std::vector<PlayedEffect> result;
    // Swapping hands over the records and leaves an empty list, so each one is returned once.
    result.swap(played_);
    return result;
}

void AudioEngine::reset() {
    if (AudioBackend* audio = Engine::audioBackend()) {
        // Playback stops before the samples are released, and they are released before effects_
        // frees them. The mute setting, the id counter and the uncollected records are kept.
        audio->stopAll();
        audio->stopMusic();
        for (auto& [file, effect] : effects_) {
            for (auto& [key, sound] : effect.byPitch) {
                audio->release(*sound);
            }
        }
    }
    playing_.clear();
    effects_.clear();
}

}  // namespace engine
