/*
 * Opens an EGL display, makes a pbuffer and a GLES2 context on it and leaves that context current
 * on the calling thread, so that GL calls work without a window. The display is picked by trying
 * platforms in turn and keeping the first that initialises. Creation fills the object step by
 * step, and a failure on the way drops it, leaving the destructor to release what was already
 * made. EGL binds a context per thread, so drawing after another context was bound needs
 * makeCurrent() first.
 */
#include "engine/backend/gles2/EglOffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Either an initialised display with the name of the platform it came from, or EGL_NO_DISPLAY. The
// name points at a string literal, so it needs no owner.
struct PlatformDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    const char* platform = "";
};

// Matches whole space-separated words, since one extension's name may begin another's. Looking for
// "ab" in "abc ab", the hit at 0 is refused because 'c' follows; the search resumes after it and
// accepts the hit at 4, between a space and the terminator.
bool hasExtension(const char* extensions, const char* name) {
    if (extensions == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at != nullptr;
         at = std::strstr(at + length, name)) {
        // The test for the start of the string must come first: at[-1] would otherwise read before
        // it.
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

// Tries the displays that need no window system first: with no X server or Wayland the
// default display may not start at all, or start on one that cannot make pbuffers.
PlatformDisplay openDisplay() {
    // Without a display this asks for the client extensions; an EGL that has none to report gives
    // null, which hasExtension takes as "not offered".
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // A non-null address alone does not prove support, as eglGetProcAddress may return one for a
    // function that is not available; the extension is checked too.
    if (getPlatformDisplay != nullptr && hasExtension(clientExtensions, "EGL_EXT_platform_base")) {
        if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            EGLDisplay display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE) {
                return {display, "surfaceless"};
            }
        }
        auto queryDevices =
            reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        if (queryDevices != nullptr && hasExtension(clientExtensions, "EGL_EXT_platform_device")) {
            EGLDeviceEXT devices[8];
            EGLint count = 0;
            if (queryDevices(8, devices, &count) == EGL_TRUE) {
                // At most eight devices are listed, and the first whose display initialises wins.
                for (EGLint i = 0; i < count; ++i) {
                    EGLDisplay display =
                        getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                    if (display != EGL_NO_DISPLAY &&
                        eglInitialize(display, nullptr, nullptr) == EGL_TRUE) {
                        return {display, "device"};
                    }
                }
            }
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE) {
        return {display, "default"};
    }
    return {};
}

}  // namespace

std::unique_ptr<EglOffscreenContext> EglOffscreenContext::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("EGL: an off-screen frame of %d x %d refused", width, height);
        return nullptr;
    }
    const PlatformDisplay found = openDisplay();
    if (found.display == EGL_NO_DISPLAY) {
        log("EGL: no display starts (error 0x%x)", static_cast<unsigned>(eglGetError()));
        return nullptr;
    }
    // From here the early returns run the destructor. It does nothing while display_ is null, so
    // display_ is set before anything that needs releasing.
    std::unique_ptr<EglOffscreenContext> context(new EglOffscreenContext());
    context->display_ = found.display;
    context->width_ = width;
    context->height_ = height;
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        log("EGL: OpenGL ES is not offered on the %s display", found.platform);
        return nullptr;
    }
    // The colour sizes are minimums, so the config found may be deeper than 8 bits a channel.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig also succeeds when nothing matches, hence the check of the count.
    if (eglChooseConfig(found.display, configAttributes, &config, 1, &configs) != EGL_TRUE ||
        configs < 1) {
        log("EGL: the %s display has no 8-bit RGBA pbuffer for GLES2", found.platform);
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    context->surface_ = eglCreatePbufferSurface(found.display, config, surfaceAttributes);
    if (context->surface_ == EGL_NO_SURFACE) {
        log("EGL: no %d x %d pbuffer (error 0x%x)", width, height,
            static_cast<unsigned>(eglGetError()));
        return nullptr;
    }
    // Without this attribute EGL would default to a GLES 1 context.
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context->context_ = eglCreateContext(found.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context->context_ == EGL_NO_CONTEXT) {
        log("EGL: no GLES2 context (error 0x%x)", static_cast<unsigned>(eglGetError()));
        return nullptr;
    }
    // glGetString below needs a current context.
    if (!context->makeCurrent()) {
        return nullptr;
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    context->description_ =
        std::string(found.platform) + ", " + (renderer != nullptr ? renderer : "unknown renderer");
    return context;
}

EglOffscreenContext::~EglOffscreenContext() {
    if (display_ == nullptr) {
        return;
    }
    // Unbound first, because EGL puts off destroying a context or surface that is still current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != nullptr) {
        eglDestroyContext(display_, context_);
    }
    if (surface_ != nullptr) {
        eglDestroySurface(display_, surface_);
    }
    // The display stays initialised: EGL shares it within the process, and another context
    // (the next test's) may be using it.
}

bool EglOffscreenContext::makeCurrent() {
    // Comparing the draw surface is enough for a context bound here, as the same surface is bound
    // for drawing and reading.
    if (eglGetCurrentContext() == context_ && eglGetCurrentSurface(EGL_DRAW) == surface_) {
        return true;
    }
    if (eglMakeCurrent(display_, surface_, surface_, context_) != EGL_TRUE) {
        log("EGL: the off-screen context cannot be made current (error 0x%x)",
            static_cast<unsigned>(eglGetError()));
        return false;
    }
    return true;
}

void EglOffscreenContext::swapBuffers() {
    eglSwapBuffers(display_, surface_);
}

}  // namespace engine
