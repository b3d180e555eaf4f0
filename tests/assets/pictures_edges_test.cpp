// Every frame of every shipped atlas, in every picture set, drawn by the GLES2 device (the web's
// and Android's) turned a quarter and scaled by a fraction, as the flips and the theme switch
// draw them: where its outermost texels are opaque, the outermost pixels drawn show the frame's
// own edge colour, never the transparent seam or a neighbour's pixels from around it in the
// atlas.
#include <gtest/gtest.h>

#ifdef REVERSI_TESTS_HAVE_GLES2

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/ImageCodec.h"
#include "engine/resources/PictureSets.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "tests/engine/gles2/support/Gles2Sessions.h"
#include "tools/atlas/Manifest.h"

namespace {

using reversi::atlas::Manifest;

constexpr int kFrameSide = 1024;
const engine::Color4B kBackground(255, 0, 255, 255);

// The range of each colour channel over a frame's outermost ring of texels, or nothing when a
// texel of the ring is not opaque (its edge fades out by design).
struct EdgeColours {
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
};

std::optional<EdgeColours> opaqueEdge(const engine::Image& texture, const engine::Rect& rect) {
    EdgeColours edge;
    const int left = static_cast<int>(rect.getMinX());
    const int top = static_cast<int>(rect.getMinY());
    const int right = static_cast<int>(rect.getMaxX()) - 1;
    const int bottom = static_cast<int>(rect.getMaxY()) - 1;
    auto take = [&](int x, int y) {
        const engine::Color4B c = texture.pixel(x, y);
        if (c.a != 255) {
            return false;
        }
        const std::array<int, 3> rgb{c.r, c.g, c.b};
        for (std::size_t i = 0; i < 3; ++i) {
            edge.low[i] = std::min(edge.low[i], rgb[i]);
            edge.high[i] = std::max(edge.high[i], rgb[i]);
        }
        return true;
    };
    for (int x = left; x <= right; ++x) {
        if (!take(x, top) || !take(x, bottom)) {
            return std::nullopt;
        }
    }
    for (int y = top; y <= bottom; ++y) {
        if (!take(left, y) || !take(right, y)) {
            return std::nullopt;
        }
    }
    return edge;
}

class AtlasFrameEdges : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        engine::setLogEcho(false);
        std::string why;
        session_ =
            enginetest::startSession(enginetest::FrameRenderer::gles2, kFrameSide, kFrameSide, why);
        ASSERT_TRUE(session_) << why;
        engine::FileUtils::getInstance()->setSearchPaths({REVERSI_RESOURCES_DIR});
        engine::PictureSets::choose(static_cast<float>(GetParam()), 0);
        ASSERT_EQ(engine::PictureSets::chosen(), GetParam());
        std::string error;
        auto loaded = Manifest::load(
            std::string(REVERSI_ASSETS_SOURCE_DIR) + "/pictures/manifest.tsv", error);
        ASSERT_TRUE(loaded) << error;
        manifest_ = std::move(*loaded);
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        session_.reset();
    }

    std::unique_ptr<engine::HeadlessSession> session_;
    Manifest manifest_;
};

TEST_P(AtlasFrameEdges, OpaqueEdgesStayTheFramesOwnWhenTurnedAndScaledByAFraction) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(kBackground));
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create();
    scene->addChild(sprite);
    engine::Director::getInstance()->runWithScene(scene);
    std::map<std::string, engine::Image> textures;
    int checked = 0;
    for (const std::string& atlas : manifest_.atlases()) {
        ASSERT_TRUE(frames->addSpriteFramesWithFile(atlas)) << atlas;
        for (const auto* entry : manifest_.entriesFor(atlas)) {
            SCOPED_TRACE(entry->name);
            engine::RefPtr<engine::SpriteFrame> frame = frames->getSpriteFrameByName(entry->name);
            ASSERT_TRUE(frame);
            const std::string& path = frame->getTexture()->getSourcePath();
            if (textures.count(path) == 0) {
                std::string error;
                ASSERT_TRUE(engine::Engine::imageCodec()->load(path, textures[path], error))
                    << error;
            }
            const engine::Rect& rect = frame->getRectInPixels();
            const std::optional<EdgeColours> edge = opaqueEdge(textures[path], rect);
            // Thin strips (a separator two texels high) have no inside to tell an edge from.
            if (!edge || rect.size.width < 8 || rect.size.height < 8) {
                continue;
            }
            ++checked;
            // A fraction of a texel per pixel, never whole: up for small frames, down for
            // large ones; turned a quarter, at a place off whole pixels.
            const float texelsWide = rect.size.width;
            const float texelsHigh = rect.size.height;
            const float pixelsPerTexel =
                std::min(1.37f, 0.9f * kFrameSide / std::max(texelsWide, texelsHigh));
            sprite->setSpriteFrame(frame);
            sprite->setRotation(90.0f);
            sprite->setScale(pixelsPerTexel * frame->getScale());
            const engine::Vec2 centre(kFrameSide / 2 + 0.37f, kFrameSide / 2 + 0.61f);
            sprite->setPosition(centre);
            session_->stepFrame();
            const engine::Image shot = session_->captureFrame();

            // Turned a quarter: the box is as wide as the frame is high. The device lays a
            // quad's corners on whole pixels (cut towards zero); the outermost pixels inside
            // are looked at.
            const float halfWide = texelsHigh * pixelsPerTexel / 2;
            const float halfHigh = texelsWide * pixelsPerTexel / 2;
            const float pixelX = centre.x;
            const float pixelY = kFrameSide - centre.y;
            const int left = static_cast<int>(std::floor(pixelX - halfWide));
            const int right = static_cast<int>(std::floor(pixelX + halfWide)) - 1;
            const int top = static_cast<int>(std::floor(pixelY - halfHigh));
            const int bottom = static_cast<int>(std::floor(pixelY + halfHigh)) - 1;
            int strays = 0;
            std::ostringstream first;
            auto look = [&](int x, int y) {
                const engine::Color4B c = shot.pixel(x, y);
                const std::array<int, 3> rgb{c.r, c.g, c.b};
                for (std::size_t i = 0; i < 3; ++i) {
                    if (rgb[i] < edge->low[i] - 6 || rgb[i] > edge->high[i] + 6) {
                        if (strays++ == 0) {
                            first << "(" << x << ", " << y << ") is " << int{c.r} << ", "
                                  << int{c.g} << ", " << int{c.b};
                        }
                        return;
                    }
                }
            };
            for (int x = left; x <= right; ++x) {
                look(x, top);
                look(x, bottom);
            }
            for (int y = top; y <= bottom; ++y) {
                look(left, y);
                look(right, y);
            }
            EXPECT_EQ(strays, 0) << "edge pixels off the frame's own edge colours, first "
                                 << first.str();
        }
    }
    // The modern avatar mask, header, lower panel and tap strip have opaque edges in every set.
    EXPECT_GE(checked, 4);
}

std::string setName(const testing::TestParamInfo<int>& set) {
    return "Set" + std::to_string(set.param) + "x";
}

INSTANTIATE_TEST_SUITE_P(PictureSets, AtlasFrameEdges, testing::Values(1, 2, 3), setName);

}  // namespace

#endif
