#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <optional>
#include <string>

#include "engine/resources/Image.h"

#include "engine/base/RefPtr.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/Texture2D.h"

namespace engine {

// Pictures loaded from files, shared by name. Reach it through Director::getTextureCache().
class TextureCache {
  public:
    // A picture by file name, in the chosen picture set (PictureSets). Null, with one log line
    // naming the file, when it is missing or not a picture.
    RefPtr<Texture2D> addImage(const std::string& fileName);
    // The same for a full path the engine found itself (an atlas's texture), of `scale` pixels
    // a design point.
    RefPtr<Texture2D> addImageAtPath(const std::string& fullPath, float scale = 1.0f);
    // Reads a picture on a worker thread, so that a later addImage of the same file only
    // hands the pixels to the device: a scene can be built inside a running animation without
    // a long frame. One picture is read at a time, in the order asked for, and the next only
    // once the one read has been taken by addImage: a decoded picture is as large as its
    // texture, so at most one waits beside the textures. Ask in the order the pictures are
    // added; one added before its turn is read there and then. Nothing happens for a picture
    // that is loaded or asked for already, or without a backend; a picture that cannot be
    // read is reported by the addImage that wants it.
    void prefetchImage(const std::string& fileName);
    void prefetchImageAtPath(const std::string& fullPath);
    // Asked for and not taken yet (being read, read, or waiting for its turn).
    bool isPrefetching(const std::string& fullPath) const;
    // Pictures read or being read and not taken yet: never more than one.
    std::size_t picturesReadAhead() const { return reading_ ? 1 : 0; }
    // Once the picture read ahead has been read, makes its texture on the device (where the
    // device makes textures ahead of their pixels), so that the frame that adds the picture
    // only copies it in: making the texture of a large atlas costs SDL's software renderer as
    // much as the copy. The director calls it before every frame. True when it made one now.
    bool makeTextureAhead();
    // The texture made ahead for this picture, not taken yet; 0 when there is none.
    RenderDevice::TextureHandle textureMadeAheadFor(const std::string& fullPath) const;

    // Already loaded under this name, or null.
    RefPtr<Texture2D> getTextureForKey(const std::string& fileName) const;
    void removeTexture(const Texture2D* texture);
    void removeTextureForKey(const std::string& fileName);
    // Frees a picture that is no longer shown. A texture nothing else holds is forgotten; one
    // still held (by a kept frame or animation) gives its pixels back and stays known, so that
    // adding the same file again brings back that very texture instead of a second copy.
    void unloadTextureForKey(const std::string& fileNameOrPath);
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

  private:
    // Starts reading the next waiting picture when none is read ahead.
    void readNext();

    struct Reading {
        std::string path;
        // The picture, or nothing when it could not be read.
        std::future<std::optional<Image>> image;
        // Taken from `image` once read, when its texture was made ahead.
        bool read = false;
        std::optional<Image> readImage;
        // The texture made ahead for it (0: none), on the device of that generation.
        RenderDevice::TextureHandle textureMadeAhead = 0;
        std::uint64_t generation = 0;
    };
    // Forgets the picture read ahead, and the texture made for it.
    void dropReading();

    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::optional<Reading> reading_;
    // Full paths waiting for their turn, first first.
    std::deque<std::string> waiting_;
};

}  // namespace engine
