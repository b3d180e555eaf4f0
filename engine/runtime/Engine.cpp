/*
 * Keeps one backend pointer, a render generation and a settings store in a single state made on
 * first use. The accessors look through the pointer on each call, so they follow an install at
 * once and give null while no backend is set. The settings store outlasts a change of backend.
 */
#include "engine/runtime/Engine.h"

#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/resources/FontMap.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/runtime/Backend.h"
#include "engine/runtime/Director.h"
#include "engine/storage/MemorySettingsStore.h"

namespace engine {

namespace {

struct EngineState {
    // Not owned: the installer keeps it alive until another backend or null replaces it.
    Backend* backend = nullptr;
    std::uint64_t generation = 0;
    std::unique_ptr<SettingsStore> settings;
};

EngineState& state() {
    // Never destroyed, so that objects released during static destruction find it.
    static EngineState* instance = new EngineState();
    return *instance;
}

}  // namespace

void Engine::installBackend(Backend* backend) {
    EngineState& s = state();
    if (s.backend != nullptr) {
        // Everything made with the old backend goes before it does.
        Director::getInstance()->reset();
        SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        AudioEngine::getInstance()->reset();
        FontMap::getInstance()->reset();
    }
    // Set after the resets, so that released objects can still reach the old backend.
    s.backend = backend;
    // Removal counts too: a first install gives 1, removing it 2.
    ++s.generation;
}

Backend* Engine::backend() {
    return state().backend;
}

RenderDevice* Engine::renderDevice() {
    Backend* b = state().backend;
    return b != nullptr ? b->render.get() : nullptr;
}

ImageCodec* Engine::imageCodec() {
    Backend* b = state().backend;
    return b != nullptr ? b->images.get() : nullptr;
}

FontRasterizer* Engine::fontRasterizer() {
    Backend* b = state().backend;
    return b != nullptr ? b->fonts.get() : nullptr;
}

AudioBackend* Engine::audioBackend() {
    Backend* b = state().backend;
    return b != nullptr ? b->audio.get() : nullptr;
}

std::uint64_t Engine::renderGeneration() {
    return state().generation;
}

void Engine::renderDeviceReplaced() {
    ++state().generation;
}

void Engine::setSettingsStore(std::unique_ptr<SettingsStore> store) {
    // Destroys the former store, ending references settings() gave out; after null, the next
    // settings() call makes an in-memory one.
    state().settings = std::move(store);
}

SettingsStore& Engine::settings() {
    EngineState& s = state();
    if (!s.settings) {
        s.settings = std::make_unique<MemorySettingsStore>();
    }
    return *s.settings;
}

}  // namespace engine
