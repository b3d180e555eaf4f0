#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/resources/ImageCodec.h"

// The picture codec of the page: before a picture is read, the page makes sure that a picture
// it fetches after the start has arrived (see deferred_resources.js.in); then the codec it
// wraps reads it.
class DeferredPicturesCodec final : public engine::ImageCodec {
  public:
    using Ensure = std::function<void(const std::string& path)>;

    DeferredPicturesCodec(std::unique_ptr<engine::ImageCodec> codec, Ensure ensure);

    bool load(const std::string& path, engine::Image& out, std::string& error) override;
    bool savePng(const engine::Image& image, const std::string& path, std::string& error) override;
    void endWorkerThread() override;

  private:
    std::unique_ptr<engine::ImageCodec> codec_;
    Ensure ensure_;
};
