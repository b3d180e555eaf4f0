#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/resources/FontRasterizer.h"
#include "engine/resources/ImageCodec.h"
#include "engine/render/RenderDevice.h"

namespace engine {

// The platform pieces the engine draws, reads pictures, sets type and plays sound with. The
// SDL implementations live in engine/backend/; a loop (desktop or headless) makes one and
// installs it with Engine::installBackend.
struct Backend {
    std::unique_ptr<RenderDevice> render;
    std::unique_ptr<ImageCodec> images;
    std::unique_ptr<FontRasterizer> fonts;
    std::unique_ptr<AudioBackend> audio;

    Backend() = default;
    Backend(Backend&&) = default;
    Backend& operator=(Backend&&) = default;
    virtual ~Backend() = default;
};

}  // namespace engine
