/*
 * Keeps textures loaded from files in a map keyed by full path, and reads further pictures ahead
 * of their use. A prefetched path goes through waiting_, then into the single reading_ slot where
 * a future holds the decoded picture, and addImageAtPath takes it from there. Between those steps
 * makeTextureAhead may reserve a device texture for it. The slot is emptied only by addImageAtPath
 * or dropReading, so a prefetched picture that is not added holds up the ones queued behind it.
 */
#include "engine/resources/TextureCache.h"

#include <algorithm>
#include <chrono>

#include "engine/base/Log.h"
#include "engine/resources/ImageCodec.h"
#include "engine/resources/PictureSets.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace {

// Where a picture named by the game lies: in the chosen set, else the 1x one.
std::string picturePath(const std::string& fileName) {
    return PictureSets::find(fileName).path;
}

}  // namespace

RefPtr<Texture2D> TextureCache::addImage(const std::string& fileName) {
    const PictureSets::Found picture = PictureSets::find(fileName);
    if (picture.path.empty()) {
        log("TextureCache: picture '%s' not found", fileName.c_str());
        return nullptr;
    }
    return addImageAtPath(picture.path, picture.scale);
}

// Tries the map first, then a picture read ahead, then the codec on the calling thread. A texture
// that cannot be made is not stored, so the next request for the path tries again.
RefPtr<Texture2D> TextureCache::addImageAtPath(const std::string& path, float scale) {
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        if (it->second->isUnloaded()) {
            // Loaded again now, not in the middle of the first frame that draws it.
            it->second->handle();
        }
        return it->second;
    }
    ImageCodec* codec = Engine::imageCodec();
    if (codec == nullptr) {
        log("TextureCache: no backend is running; picture '%s' not loaded", path.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> texture;
    {
        Image image;
        RenderDevice::TextureHandle madeAhead = 0;
        // A future gives its value only once, so `read` tells whether makeTextureAhead has already
        // moved the picture to readImage. Otherwise get() waits for the worker or, with a deferred
        // launch, does the reading here.
        if (reading_ && reading_->path == path) {
            std::optional<Image> read =
                reading_->read ? std::move(reading_->readImage) : reading_->image.get();
            // A texture reserved on an earlier device means nothing to the current one, so only a
            // handle of this generation is passed on.
            if (reading_->generation == Engine::renderGeneration()) {
                madeAhead = reading_->textureMadeAhead;
            }
            reading_.reset();
            if (read) {
                image = std::move(*read);
            }
        } else if (auto queued = std::find(waiting_.begin(), waiting_.end(), path);
                   queued != waiting_.end()) {
            // Taken out of the queue because it is read right below; left in, it would be read a
            // second time and block the slot.
            waiting_.erase(queued);
        }
        std::string error;
        // Still empty when nothing was read ahead or the worker failed. The worker drops its error
        // text, so loading again here also gives the reason for the log.
        if (image.empty() && !codec->load(path, image, error)) {
            log("TextureCache: cannot load picture '%s': %s", path.c_str(), error.c_str());
            // The slot may just have been emptied, so the queue has to move on after a failure
            // too.
            readNext();
            return nullptr;
        }
        texture = Texture2D::createWithImage(std::move(image), path, scale, madeAhead);
    }
    if (texture) {
        textures_[path] = texture;
    }
    // Only now, with this picture's pixels given back, is the next one read.
    readNext();
    return texture;
}

void TextureCache::prefetchImage(const std::string& fileName) {
    std::string path = picturePath(fileName);
    if (!path.empty()) {
        prefetchImageAtPath(path);
    }
}

namespace {

// A build without threads (the browser's, unless built with them) reads the picture when it
// is taken instead of on a worker: std::async cannot start a thread there.
constexpr std::launch prefetchPolicy =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    std::launch::deferred;
#else
    std::launch::async;
#endif

}  // namespace

void TextureCache::prefetchImageAtPath(const std::string& path) {
    if (Engine::imageCodec() == nullptr || textures_.count(path) != 0 || isPrefetching(path)) {
        return;
    }
    waiting_.push_back(path);
    readNext();
}

bool TextureCache::makeTextureAhead() {
    // Polls with a zero wait, so a frame is not held up by a worker still reading. A deferred
    // future reports deferred and not ready, so no texture is made ahead with that launch policy.
    if (!reading_ || reading_->read ||
        reading_->image.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return false;
    }
    RenderDevice* device = Engine::renderDevice();
    // Set even when the picture turns out unreadable, because the future is spent after get();
    // addImageAtPath then looks at readImage instead.
    reading_->read = true;
    reading_->readImage = reading_->image.get();
    if (device == nullptr || !reading_->readImage) {
        return false;
    }
    reading_->textureMadeAhead =
        device->reserveTexture(reading_->readImage->width, reading_->readImage->height);
    reading_->generation = Engine::renderGeneration();
    return reading_->textureMadeAhead != 0;
}

RenderDevice::TextureHandle TextureCache::textureMadeAheadFor(const std::string& path) const {
    return reading_ && reading_->path == path && reading_->generation == Engine::renderGeneration()
               ? reading_->textureMadeAhead
               : 0;
}

// The reserved texture has no Texture2D to own it yet, so it is destroyed by hand, and only on the
// device generation that made it.
void TextureCache::dropReading() {
    if (reading_ && reading_->textureMadeAhead != 0 &&
        reading_->generation == Engine::renderGeneration()) {
        if (RenderDevice* device = Engine::renderDevice()) {
            device->destroyTexture(reading_->textureMadeAhead);
        }
    }
    // The future waits for its worker as it goes.
    reading_.reset();
}

bool TextureCache::isPrefetching(const std::string& path) const {
    return (reading_ && reading_->path == path) ||
           std::find(waiting_.begin(), waiting_.end(), path) != waiting_.end();
}

void TextureCache::readNext() {
    ImageCodec* codec = Engine::imageCodec();
    if (reading_ || waiting_.empty() || codec == nullptr) {
        return;
    }
    std::string path = std::move(waiting_.front());
    waiting_.pop_front();
    // The codec outlives the worker: removeAllTextures waits for it before the backend goes.
    auto read = std::async(prefetchPolicy, [codec, path]() -> std::optional<Image> {
        std::optional<Image> image(std::in_place);
        std::string error;
        if (!codec->load(path, *image, error)) {
            image.reset();
        }
        codec->endWorkerThread();
        return image;
    });
    reading_.emplace();
    // The worker's lambda holds its own copy of the path, so moving this one does not disturb it.
    reading_->path = std::move(path);
    reading_->image = std::move(read);
}

RefPtr<Texture2D> TextureCache::getTextureForKey(const std::string& fileName) const {
    // The name is tried as a key first, which suits a full path, and is looked up in the picture
    // sets only when that fails.
    auto it = textures_.find(fileName);
    if (it != textures_.end()) {
        return it->second;
    }
    it = textures_.find(picturePath(fileName));
    return it != textures_.end() ? it->second : nullptr;
}

void TextureCache::removeTexture(const Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& fileNameOrPath) {
    if (textures_.erase(fileNameOrPath) == 0) {
        textures_.erase(picturePath(fileNameOrPath));
    }
}

void TextureCache::unloadTextureForKey(const std::string& fileNameOrPath) {
    auto it = textures_.find(fileNameOrPath);
    if (it == textures_.end()) {
        it = textures_.find(picturePath(fileNameOrPath));
    }
    if (it == textures_.end()) {
        return;
    }
    // A count of one is the map's own reference, so erasing the entry frees the texture. With
    // other holders the entry stays, and addImageAtPath finds the same object and reloads it.
    if (it->second->referenceCount() == 1) {
        textures_.erase(it);
    } else {
        it->second->unload();
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    waiting_.clear();
    dropReading();
}

}  // namespace engine
