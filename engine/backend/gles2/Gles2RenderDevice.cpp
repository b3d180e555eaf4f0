#include "engine/backend/gles2/Gles2RenderDevice.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "engine/base/Log.h"

namespace engine {

// Vertices go to GL as the engine hands them over: two floats, four colour bytes, two floats.
static_assert(sizeof(DeviceVertex) == 20 && offsetof(DeviceVertex, color) == 8 &&
                  offsetof(DeviceVertex, u) == 12,
              "DeviceVertex is uploaded to GL as it is laid out");

namespace {

// Positions arrive in pixels of the drawable, y down; u_transform maps them to clip space.
// Corners are cut to whole pixels, towards zero, as the software renderer cuts them, so that
// thin lines, discs and turned pictures cover the same pixels on both.
constexpr const char* vertexShaderSource = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_uv;
attribute vec4 a_bounds;
uniform vec4 u_transform;
varying vec4 v_color;
varying vec2 v_uv;
varying vec4 v_bounds;
void main() {
    vec2 pixel = sign(a_position) * floor(abs(a_position));
    gl_Position = vec4(pixel * u_transform.xy + u_transform.zw, 0.0, 1.0);
    v_color = a_color;
    v_uv = a_uv;
    v_bounds = a_bounds;
}
)";

// A picture is sampled only between the centres of its own outermost texels (v_bounds: the
// least u and v, then the greatest), as the SDL device stretches a frame from its own
// rectangle: scaled by a fraction, its edge pixels would otherwise be filtered with the
// texels around it in the atlas (transparent black), a faint dark square around the frame.
// The bounds need the full precision where the GPU has it: at half precision a clamped
// coordinate of a screen-wide target lands a fraction of a texel off.
constexpr const char* texturedFragmentSource = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_uv;
varying vec4 v_bounds;
void main() {
    gl_FragColor = texture2D(u_texture, clamp(v_uv, v_bounds.xy, v_bounds.zw)) * v_color;
}
)";

constexpr const char* untexturedFragmentSource = R"(
precision mediump float;
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

enum Attribute : GLuint {
    positionAttribute = 0,
    colorAttribute = 1,
    uvAttribute = 2,
    boundsAttribute = 3
};

// 16-bit indices: a batch holds at most this many vertices.
constexpr int batchVertexLimit = std::numeric_limits<std::uint16_t>::max() + 1;

GLuint compileShader(GLenum kind, const char* source, const char* name) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        char message[1024] = {};
        glGetShaderInfoLog(shader, sizeof message, nullptr, message);
        log("Gles2RenderDevice: the %s shader does not compile: %s", name, message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram(const char* fragmentSource, const char* name) {
    GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexShaderSource, "vertex");
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource, name);
    if (vertex == 0 || fragment == 0) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, positionAttribute, "a_position");
    glBindAttribLocation(program, colorAttribute, "a_color");
    glBindAttribLocation(program, uvAttribute, "a_uv");
    glBindAttribLocation(program, boundsAttribute, "a_bounds");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char message[1024] = {};
        glGetProgramInfoLog(program, sizeof message, nullptr, message);
        log("Gles2RenderDevice: the %s program does not link: %s", name, message);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Straight-alpha pictures clamped at their edges and scaled linearly, as the SDL device's.
void setSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// How far a picture's side in pixels may lie from its side in texels and still be a copy
// texel for pixel (float rounding of its corners).
constexpr float sameSizeSlack = 0.01f;

// An upright picture (two triangles over the four corners of a box, the texture along its
// sides) is laid on whole pixels, its corner and its size cut to whole pixels as the software
// renderer cuts them, so that a picture drawn texel for pixel stays sharp at a place off whole
// pixels (a label centred on an odd width) instead of being sampled between its texels.
// False, and left alone, when the quad is turned.
bool snapUprightQuad(DeviceVertex* corners, int textureWidth, int textureHeight) {
    float left = corners[0].x;
    float right = left;
    float top = corners[0].y;
    float bottom = top;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, corners[i].x);
        right = std::max(right, corners[i].x);
        top = std::min(top, corners[i].y);
        bottom = std::max(bottom, corners[i].y);
    }
    if (!(left < right) || !(top < bottom)) {
        return false;
    }
    float uAt[2] = {0.0f, 0.0f};
    float vAt[2] = {0.0f, 0.0f};
    bool seen[2][2] = {{false, false}, {false, false}};
    for (int i = 0; i < 4; ++i) {
        const DeviceVertex& v = corners[i];
        const bool onLeft = v.x == left;
        const bool onTop = v.y == top;
        if ((!onLeft && v.x != right) || (!onTop && v.y != bottom)) {
            return false;  // turned
        }
        const int column = onLeft ? 0 : 1;
        const int row = onTop ? 0 : 1;
        if (seen[column][row]) {
            return false;
        }
        seen[column][row] = true;
        uAt[column] = v.u;
        vAt[row] = v.v;
    }
    for (int i = 0; i < 4; ++i) {
        const DeviceVertex& v = corners[i];
        if (v.u != uAt[v.x == left ? 0 : 1] || v.v != vAt[v.y == top ? 0 : 1]) {
            return false;  // the texture turns or shears inside the box
        }
    }
    auto side = [](float pixels, float texels) {
        return std::abs(pixels - std::round(texels)) <= sameSizeSlack ? std::round(texels) : pixels;
    };
    const float width = side(right - left, std::abs(uAt[1] - uAt[0]) * textureWidth);
    const float height = side(bottom - top, std::abs(vAt[1] - vAt[0]) * textureHeight);
    const auto newLeft = static_cast<float>(static_cast<int>(left));
    const auto newTop = static_cast<float>(static_cast<int>(top));
    const float newRight = newLeft + static_cast<float>(static_cast<int>(width));
    const float newBottom = newTop + static_cast<float>(static_cast<int>(height));
    for (int i = 0; i < 4; ++i) {
        DeviceVertex& v = corners[i];
        v.x = v.x == left ? newLeft : newRight;
        v.y = v.y == top ? newTop : newBottom;
    }
    return true;
}

// Where a quad's samples may lie: between the centres of the outermost texels it shows.
SampleBounds quadSampleBounds(const DeviceVertex* corners, int textureWidth, int textureHeight) {
    float uLow = corners[0].u;
    float uHigh = uLow;
    float vLow = corners[0].v;
    float vHigh = vLow;
    for (int i = 1; i < 4; ++i) {
        uLow = std::min(uLow, corners[i].u);
        uHigh = std::max(uHigh, corners[i].u);
        vLow = std::min(vLow, corners[i].v);
        vHigh = std::max(vHigh, corners[i].v);
    }
    auto inset = [](float& low, float& high, int texels) {
        const float half = 0.5f / static_cast<float>(texels);
        if (high - low > 2.0f * half) {
            low += half;
            high -= half;
        } else {
            low = high = (low + high) * 0.5f;  // under a texel wide: its middle
        }
    };
    inset(uLow, uHigh, textureWidth);
    inset(vLow, vHigh, textureHeight);
    return {uLow, vLow, uHigh, vHigh};
}

// Whether the triangles are quads of four vertices each, in order (as the renderer makes
// pictures): pair k of triangles uses only vertices 4k .. 4k + 3.
bool isQuadList(int vertexCount, const int* indices, int corners) {
    if (corners % 6 != 0 || vertexCount != corners / 6 * 4) {
        return false;
    }
    for (int i = 0; i < corners; ++i) {
        const int first = i / 6 * 4;
        if (indices[i] < first || indices[i] >= first + 4) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<Gles2RenderDevice> Gles2RenderDevice::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("Gles2RenderDevice: a screen of %d x %d refused", width, height);
        return nullptr;
    }
    // Errors already pending are not this device's: a device of a lost context deleting its
    // names in the new one leaves some. GL keeps at most one per kind.
    for (int pending = 0; pending < 8 && glGetError() != GL_NO_ERROR; ++pending) {
    }
    std::unique_ptr<Gles2RenderDevice> device(new Gles2RenderDevice());
    device->screenWidth_ = width;
    device->screenHeight_ = height;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &device->screenFramebuffer_);
    GLint textureSide = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    if (textureSide <= 0) {
        log("Gles2RenderDevice: no current GLES2 context (GL error 0x%x)",
            static_cast<unsigned>(glGetError()));
        return nullptr;
    }
    // A target is drawn into through the viewport, so it is held to the viewport's limit too.
    device->maxTextureSide_ = textureSide;
    for (GLint side : viewport) {
        if (side > 0) {
            device->maxTextureSide_ = std::min<int>(device->maxTextureSide_, side);
        }
    }
    if (!device->buildPrograms()) {
        return nullptr;
    }
    glGenBuffers(1, &device->vertexBuffer_);
    glGenBuffers(1, &device->indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, device->vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, device->indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(DeviceVertex));
    glEnableVertexAttribArray(positionAttribute);
    glEnableVertexAttribArray(colorAttribute);
    glEnableVertexAttribArray(uvAttribute);
    glEnableVertexAttribArray(boundsAttribute);
    glVertexAttribPointer(positionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DeviceVertex, x)));
    glVertexAttribPointer(colorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(DeviceVertex, color)));
    glVertexAttribPointer(uvAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DeviceVertex, u)));
    glGenBuffers(1, &device->boundsBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, device->boundsBuffer_);
    glVertexAttribPointer(boundsAttribute, 4, GL_FLOAT, GL_FALSE,
                          static_cast<GLsizei>(sizeof(SampleBounds)), nullptr);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    device->applyDrawable();
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        log("Gles2RenderDevice: GL error 0x%x while setting up", static_cast<unsigned>(error));
        return nullptr;
    }
    return device;
}

bool Gles2RenderDevice::buildPrograms() {
    textured_.id = linkProgram(texturedFragmentSource, "textured");
    untextured_.id = linkProgram(untexturedFragmentSource, "untextured");
    if (textured_.id == 0 || untextured_.id == 0) {
        return false;
    }
    textured_.transform = glGetUniformLocation(textured_.id, "u_transform");
    untextured_.transform = glGetUniformLocation(untextured_.id, "u_transform");
    glUseProgram(textured_.id);
    glUniform1i(glGetUniformLocation(textured_.id, "u_texture"), 0);
    return true;
}

Gles2RenderDevice::~Gles2RenderDevice() {
    for (auto& [handle, picture] : pictures_) {
        if (picture.framebuffer != 0) {
            glDeleteFramebuffers(1, &picture.framebuffer);
        }
        glDeleteTextures(1, &picture.texture);
    }
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &boundsBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteProgram(textured_.id);
    glDeleteProgram(untextured_.id);
}

void Gles2RenderDevice::resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    flush();
    screenWidth_ = width;
    screenHeight_ = height;
    if (drawingOnScreen()) {
        applyDrawable();
    }
}

int Gles2RenderDevice::drawableWidth() const {
    return drawingOnScreen() ? screenWidth_ : pictures_.at(target_).width;
}

int Gles2RenderDevice::drawableHeight() const {
    return drawingOnScreen() ? screenHeight_ : pictures_.at(target_).height;
}

// The screen shows row 0 of the engine's pixels at its top, GL's window rows run upwards; a
// target keeps row 0 first in memory, where a texture's v = 0 reads it back, so it is not
// turned over.
void Gles2RenderDevice::applyDrawable() {
    const int width = drawableWidth();
    const int height = drawableHeight();
    glViewport(0, 0, width, height);
    const float sx = 2.0f / static_cast<float>(width);
    const float sy = (drawingOnScreen() ? -2.0f : 2.0f) / static_cast<float>(height);
    const float ty = drawingOnScreen() ? 1.0f : -1.0f;
    for (const Program* program : {&textured_, &untextured_}) {
        glUseProgram(program->id);
        glUniform4f(program->transform, sx, sy, -1.0f, ty);
    }
    boundProgram_ = untextured_.id;
    applyScissor();
}

void Gles2RenderDevice::applyScissor() {
    if (!clipping_) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    const int width = std::max(0, clip_.width);
    const int height = std::max(0, clip_.height);
    const int y = drawingOnScreen() ? drawableHeight() - clip_.y - height : clip_.y;
    glScissor(clip_.x, y, width, height);
}

RenderDevice::TextureHandle Gles2RenderDevice::createTexture(const Image& image) {
    if (image.empty()) {
        return 0;
    }
    if (image.width > maxTextureSide_ || image.height > maxTextureSide_) {
        log("Gles2RenderDevice: a %d x %d texture is over the %d pixels GL takes", image.width,
            image.height, maxTextureSide_);
        return 0;
    }
    flush();
    Picture picture;
    picture.width = image.width;
    picture.height = image.height;
    glGenTextures(1, &picture.texture);
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    setSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        log("Gles2RenderDevice: cannot make a %d x %d texture (GL error 0x%x)", image.width,
            image.height, static_cast<unsigned>(error));
        glDeleteTextures(1, &picture.texture);
        return 0;
    }
    const TextureHandle handle = nextHandle_++;
    pictures_[handle] = picture;
    return handle;
}

void Gles2RenderDevice::destroyTexture(TextureHandle handle) {
    auto it = pictures_.find(handle);
    if (it == pictures_.end()) {
        return;
    }
    if (batchTexture_ == handle) {
        flush();
    }
    if (handle == target_) {
        setTarget(0);
    }
    if (it->second.framebuffer != 0) {
        glDeleteFramebuffers(1, &it->second.framebuffer);
    }
    glDeleteTextures(1, &it->second.texture);
    pictures_.erase(it);
}

RenderDevice::TextureHandle Gles2RenderDevice::createTargetTexture(int width, int height) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    if (width > maxTextureSide_ || height > maxTextureSide_) {
        log("Gles2RenderDevice: a %d x %d target is over the %d pixels GL takes", width, height,
            maxTextureSide_);
        return 0;
    }
    flush();
    Picture picture;
    picture.width = width;
    picture.height = height;
    glGenTextures(1, &picture.texture);
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    setSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &picture.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, picture.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    bool made = status == GL_FRAMEBUFFER_COMPLETE;
    if (made) {
        // A new target starts transparent black rather than with whatever memory held.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const GLuint current =
        target_ == 0 ? static_cast<GLuint>(screenFramebuffer_) : pictures_.at(target_).framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, current);
    applyScissor();
    if (!made) {
        log("Gles2RenderDevice: a %d x %d target framebuffer is incomplete (status 0x%x)", width,
            height, static_cast<unsigned>(status));
        glDeleteFramebuffers(1, &picture.framebuffer);
        glDeleteTextures(1, &picture.texture);
        return 0;
    }
    const TextureHandle handle = nextHandle_++;
    pictures_[handle] = picture;
    return handle;
}

bool Gles2RenderDevice::setTarget(TextureHandle target) {
    GLuint framebuffer = static_cast<GLuint>(screenFramebuffer_);
    if (target != 0) {
        auto it = pictures_.find(target);
        if (it == pictures_.end() || it->second.framebuffer == 0) {
            return false;
        }
        framebuffer = it->second.framebuffer;
    }
    if (target == target_) {
        return true;
    }
    flush();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    target_ = target;
    applyDrawable();
    return true;
}

void Gles2RenderDevice::clear(Color4B color) {
    flush();
    // The whole drawable, whatever the clip, as the SDL device clears.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    applyScissor();
}

void Gles2RenderDevice::setClip(const PixelRect* rect) {
    const bool same = rect == nullptr
                          ? !clipping_
                          : clipping_ && rect->x == clip_.x && rect->y == clip_.y &&
                                rect->width == clip_.width && rect->height == clip_.height;
    if (same) {
        return;
    }
    flush();
    clipping_ = rect != nullptr;
    if (rect != nullptr) {
        clip_ = *rect;
    }
    applyScissor();
}

void Gles2RenderDevice::fillRect(float x, float y, float width, float height, Color4B color,
                                 BlendMode blend) {
    if (!(width > 0.0f) || !(height > 0.0f)) {
        return;
    }
    // The corner and the size are cut to whole pixels each, as the software renderer cuts a
    // filled rectangle (not its far corner).
    x = static_cast<float>(static_cast<int>(x));
    y = static_cast<float>(static_cast<int>(y));
    width = static_cast<float>(static_cast<int>(width));
    height = static_cast<float>(static_cast<int>(height));
    const DeviceVertex corners[4] = {{x, y, color, 0.0f, 0.0f},
                                     {x + width, y, color, 0.0f, 0.0f},
                                     {x, y + height, color, 0.0f, 0.0f},
                                     {x + width, y + height, color, 0.0f, 0.0f}};
    static constexpr int quad[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(0, blend, corners, 4, quad, 6);
}

void Gles2RenderDevice::batchFor(TextureHandle texture, BlendMode blend, int vertexCount) {
    const bool fits = static_cast<int>(batchVertices_.size()) + vertexCount <= batchVertexLimit;
    if (!batchIndices_.empty() && (texture != batchTexture_ || blend != batchBlend_ || !fits)) {
        flush();
    }
    batchTexture_ = texture;
    batchBlend_ = blend;
}

void Gles2RenderDevice::drawTriangles(TextureHandle texture, BlendMode blend,
                                      const DeviceVertex* vertices, int vertexCount,
                                      const int* indices, int indexCount) {
    if (vertexCount <= 0 || indices == nullptr || indexCount < 3) {
        return;
    }
    if (texture != 0 && pictures_.find(texture) == pictures_.end()) {
        return;
    }
    const int corners = indexCount - indexCount % 3;
    for (int i = 0; i < corners; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            return;  // refused whole, as the SDL device refuses such a list
        }
    }
    if (vertexCount <= batchVertexLimit) {
        batchFor(texture, blend, vertexCount);
        const auto base = static_cast<int>(batchVertices_.size());
        batchVertices_.insert(batchVertices_.end(), vertices, vertices + vertexCount);
        batchBounds_.resize(batchVertices_.size(), SampleBounds{});
        for (int i = 0; i < corners; ++i) {
            batchIndices_.push_back(static_cast<std::uint16_t>(base + indices[i]));
        }
        if (texture != 0 && isQuadList(vertexCount, indices, corners)) {
            const Picture& picture = pictures_.at(texture);
            for (int quad = 0; quad < vertexCount; quad += 4) {
                const auto first = static_cast<std::size_t>(base + quad);
                if (snapUprightQuad(&batchVertices_[first], picture.width, picture.height)) {
                    // Stretched from its frame, as the SDL device copies an upright picture.
                    const SampleBounds bounds =
                        quadSampleBounds(&batchVertices_[first], picture.width, picture.height);
                    std::fill_n(batchBounds_.begin() + static_cast<std::ptrdiff_t>(first), 4,
                                bounds);
                }
            }
        }
        return;
    }
    // More vertices than 16-bit indices reach: the triangles go in pieces, each corner on
    // its own.
    constexpr int piece = batchVertexLimit / 3 * 3;
    for (int start = 0; start < corners; start += piece) {
        const int count = std::min(piece, corners - start);
        batchFor(texture, blend, count);
        for (int i = start; i < start + count; ++i) {
            batchIndices_.push_back(static_cast<std::uint16_t>(batchVertices_.size()));
            batchVertices_.push_back(vertices[indices[i]]);
            batchBounds_.push_back(SampleBounds{});
        }
    }
}

void Gles2RenderDevice::useBlend(BlendMode blend) {
    if (blendState_ == static_cast<int>(blend)) {
        return;
    }
    blendState_ = static_cast<int>(blend);
    // The alpha written into a target is composed again when the target is drawn (a fade), so
    // it follows the SDL device's too: source over keeps a + d(1 − a), light leaves it alone.
    if (blend == BlendMode::additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void Gles2RenderDevice::flush() {
    if (batchIndices_.empty()) {
        batchVertices_.clear();
        batchBounds_.clear();
        return;
    }
    const Program& program = batchTexture_ != 0 ? textured_ : untextured_;
    if (boundProgram_ != program.id) {
        glUseProgram(program.id);
        boundProgram_ = program.id;
    }
    if (batchTexture_ != 0) {
        glBindTexture(GL_TEXTURE_2D, pictures_.at(batchTexture_).texture);
    }
    useBlend(batchBlend_);
    glBindBuffer(GL_ARRAY_BUFFER, boundsBuffer_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batchBounds_.size() * sizeof(SampleBounds)),
                 batchBounds_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batchVertices_.size() * sizeof(DeviceVertex)),
                 batchVertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batchIndices_.size() * sizeof(std::uint16_t)),
                 batchIndices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batchIndices_.size()), GL_UNSIGNED_SHORT,
                   nullptr);
    ++drawCalls_;
    batchVertices_.clear();
    batchBounds_.clear();
    batchIndices_.clear();
}

void Gles2RenderDevice::present() {
    flush();
    glFlush();
}

bool Gles2RenderDevice::readPixels(Image& out) {
    flush();
    const int width = drawableWidth();
    const int height = drawableHeight();
    out = Image(width, height);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        log("Gles2RenderDevice: cannot read the frame (GL error 0x%x)",
            static_cast<unsigned>(error));
        out = Image();
        return false;
    }
    if (drawingOnScreen()) {
        // GL reads the screen's bottom row first; an Image starts at the top.
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        std::vector<std::uint8_t> swap(row);
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::uint8_t* a = &out.pixels[static_cast<std::size_t>(top) * row];
            std::uint8_t* b = &out.pixels[static_cast<std::size_t>(bottom) * row];
            std::memcpy(swap.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, swap.data(), row);
        }
    }
    return true;
}

}  // namespace engine
