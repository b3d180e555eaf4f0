/*
 * Builds a repeatable load for measuring frames: one picture is drawn in memory, cut into frames
 * of a single texture, and shown by any number of sprites that share one animation. Positions
 * depend only on the sprite's index. The plain SDL baselines in the frame bench repeat the timing
 * and movement set here, so a change must be made in both.
 */
#include "bench/engine/AnimatedSprites.h"

#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/Animation.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture2D.h"

namespace animatedsprites {

engine::Image stripPicture() {
    engine::Image image(cell * animationFrames, cell);
    for (int f = 0; f < animationFrames; ++f) {
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                // 31.5 is the middle of pixels 0 to 63. The shade runs from 60 to 60 + 9 * 19 =
                // 231, within a byte.
                float dx = static_cast<float>(x) - 31.5f;
                float dy = static_cast<float>(y) - 31.5f;
                bool inside = dx * dx + dy * dy < 30.0f * 30.0f;
                auto shade = static_cast<std::uint8_t>(60 + f * 19);
                image.setPixel(f * cell + x, y,
                               engine::Color4B(shade, shade, 255, inside ? 255 : 0));
            }
        }
    }
    return image;
}

// Sprite 237 is in layer 1, column 7, row 3, which gives (461, 217). The offsets repeat only after
// 7 * 11 = 77 layers, so no two of the first 15,400 sprites coincide.
engine::Vec2 home(int i) {
    const int layer = i / 200;
    return {40.0f + static_cast<float>(i % 10) * 60.0f + static_cast<float>(layer % 7),
            60.0f + static_cast<float>((i / 10) % 20) * 52.0f + static_cast<float>(layer % 11)};
}

engine::RefPtr<engine::Scene> makeScene(int count) {
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithImage(stripPicture());
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
    for (int f = 0; f < animationFrames; ++f) {
        frames.push_back(engine::SpriteFrame::create(
            texture, engine::Rect(static_cast<float>(f * cell), 0, cell, cell), 1.0f, "f"));
    }
    engine::RefPtr<engine::Animation> animation = engine::Animation::create(frames, 0.033f);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(20, 60, 30, 255)));
    for (int i = 0; i < count; ++i) {
        engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrame(frames[0]);
        sprite->setPosition(home(i));
        sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        // Out and back takes 2 s and ends where it began, so sprites do not drift however long the
        // bench runs.
        sprite->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(1.0f, {20.0f, 0.0f}),
                                     engine::MoveBy::create(1.0f, {-20.0f, 0.0f}))));
        scene->addChild(sprite);
    }
    return scene;
}

}  // namespace animatedsprites
