/*
 * Supplies the two parts an AndroidSurfaceLoop is built from. The backend leaves here with its
 * render device unset; the surface loop fills that in later by calling the create function, and
 * calls resize when a device already exists.
 */
#include "hosts/android/AndroidBackend.h"

#include "engine/backend/gles2/Gles2RenderDevice.h"
#include "engine/backend/stb/StbFontRasterizer.h"
#include "engine/backend/stb/StbImageCodec.h"
#include "engine/base/Log.h"

std::unique_ptr<engine::Backend> makeAndroidBackend() {
    auto backend = std::make_unique<engine::Backend>();
    backend->images = std::make_unique<engine::StbImageCodec>();
    backend->fonts = std::make_unique<engine::StbFontRasterizer>();
    engine::log("Android: no sound backend on this host yet; the game plays without sound");
    return backend;
}

AndroidSurfaceLoop::SurfaceDevice gles2SurfaceDevice() {
    AndroidSurfaceLoop::SurfaceDevice device;
    // A null result passes straight through; the surface loop then draws nothing and calls this
    // again at the next usable size.
    device.create = [](int width, int height) -> std::unique_ptr<engine::RenderDevice> {
        return engine::Gles2RenderDevice::create(width, height);
    };
    device.resize = [](engine::RenderDevice& made, int width, int height) {
        // Made by `create` above, so of this kind.
        static_cast<engine::Gles2RenderDevice&>(made).resize(width, height);
    };
    return device;
}
