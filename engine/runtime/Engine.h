#pragma once

#include <cstdint>
#include <memory>

#include "engine/storage/SettingsStore.h"

namespace engine {

struct Backend;
class AudioBackend;
class FontRasterizer;
class ImageCodec;
class RenderDevice;

// Process-wide pieces of the engine: the installed platform backend and the settings store.
class Engine {
  public:
    // The loop that runs the program installs its backend before launching and removes it
    // (nullptr) when it ends; removing it releases every scene, cache and sound first.
    static void installBackend(Backend* backend);
    static Backend* backend();
    static RenderDevice* renderDevice();
    static ImageCodec* imageCodec();
    static FontRasterizer* fontRasterizer();
    static AudioBackend* audioBackend();
    // Changes each time a backend is installed; textures made for another one are stale.
    static std::uint64_t renderGeneration();
    // The installed backend's render device was replaced by a new one (a GL surface whose
    // context was lost): scenes and caches stay, and every texture is made again for the new
    // device when it is next drawn (pictures read again from their files, texts set again).
    static void renderDeviceReplaced();

    // The application installs its store at start-up; until then (and in tests that do not)
    // an in-memory store answers, so that reads give defaults and writes do not crash.
    static void setSettingsStore(std::unique_ptr<SettingsStore> store);
    static SettingsStore& settings();
};

}  // namespace engine
