#include "hosts/web/WebGlContext.h"

#include <emscripten/html5.h>

#include <string>
#include <utility>

#include "engine/base/Log.h"

namespace {

std::string selector;
std::function<void()> onLost;
std::function<void()> onRestored;

EM_BOOL contextLost(int, const void*, void*) {
    engine::log("reversi: the browser took the drawing context away; waiting for it to come back");
    if (onLost) {
        onLost();
    }
    // Handled: the browser prevents the default, which is never to restore the context.
    return EM_TRUE;
}

EM_BOOL contextRestored(int, const void*, void*) {
    // The restored context holds no programs or textures: a new handle starts with empty
    // tables. The old handle is left as it is, since deleting it would also drop the page's
    // handlers on the canvas.
    if (!WebGlContext::create(selector.c_str())) {
        return EM_TRUE;
    }
    engine::log("reversi: the drawing context is back; every picture is loaded again");
    if (onRestored) {
        onRestored();
    }
    return EM_TRUE;
}

}  // namespace

bool WebGlContext::create(const char* canvasSelector) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.antialias = false;
    attributes.preserveDrawingBuffer = false;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvasSelector, &attributes);
    if (context <= 0) {
        engine::log("reversi: this browser cannot draw the game (no WebGL on %s: %d)",
                    canvasSelector, static_cast<int>(context));
        return false;
    }
    return emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS;
}

void WebGlContext::watch(const char* canvasSelector, std::function<void()> lost,
                         std::function<void()> restored) {
    selector = canvasSelector;
    onLost = std::move(lost);
    onRestored = std::move(restored);
    emscripten_set_webglcontextlost_callback(canvasSelector, nullptr, EM_FALSE, contextLost);
    emscripten_set_webglcontextrestored_callback(canvasSelector, nullptr, EM_FALSE,
                                                 contextRestored);
}
