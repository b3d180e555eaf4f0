/*
 * Wraps another image codec: load first runs the hook on the path and then lets the inner codec
 * read, while the other calls pass straight through.
 */
#include "hosts/web/DeferredPicturesCodec.h"

#include <utility>

DeferredPicturesCodec::DeferredPicturesCodec(std::unique_ptr<engine::ImageCodec> codec,
                                             Ensure ensure)
    : codec_(std::move(codec)), ensure_(std::move(ensure)) {}

bool DeferredPicturesCodec::load(const std::string& path, engine::Image& out,
                                 std::string& error) {
    // Calling an empty std::function throws, so the hook is optional.
    if (ensure_) {
        ensure_(path);
    }
    return codec_->load(path, out, error);
}

bool DeferredPicturesCodec::savePng(const engine::Image& image, const std::string& path,
                                    std::string& error) {
    return codec_->savePng(image, path, error);
}

void DeferredPicturesCodec::endWorkerThread() {
    codec_->endWorkerThread();
}
