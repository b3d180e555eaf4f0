// Real scenes drawn by the GLES2 device on an EGL pbuffer and by SDL's software renderer, frame
// for frame: the pictures must match within the tolerance of two rasterizers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/actions/MoveBy.h"
#include "engine/base/Log.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture2D.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/HeadlessSession.h"
#include "tests/engine/gles2/support/Gles2Sessions.h"
#include "tests/engine/gles2/support/PictureMatch.h"

using namespace engine;
using enginetest::FrameRenderer;

namespace {

// How close the two pictures of a scene must be.
struct Tolerance {
    // Per channel, for a pixel to match.
    int channel;
    // Pixels that do not match the same pixel: the edges of triangles (the rasterizers' own
    // rounding) and the texels of scaled pictures sampled a fraction of a texel apart.
    double offShare;
    // Pixels that match none of the neighbours of the same pixel either.
    double unmatchedShare;
};

// 8-bit blending in the software renderer against GL's floating point: a few steps per
// channel; an edge may lie a pixel over, but every pixel has its match.
constexpr Tolerance sameFrame{6, 0.02, 0.0};
// Where every edge lies on a picture's own opaque texels, no pixel may be off at all.
constexpr Tolerance exactEdges{6, 0.0, 0.0};
// The software renderer samples a turned picture at the nearest texel, GL filters it between
// texels: inside the picture they differ by up to a texel's step of its ramps, and where a
// transparent texel meets an opaque one the filtered edge has no counterpart.
constexpr Tolerance turnedTexels{16, 0.02, 0.002};
// The software device draws the faded frame as two triangles, sampled at the nearest texel,
// which lays its right and lower halves one pixel over; the GLES2 device copies it texel for
// pixel. Where both scenes have an edge, half of each shows at both places.
constexpr Tolerance fadeResampled{6, 0.06, 0.002};

// A 37 × 23 picture (no power of two) with straight alpha: colour ramps, an alpha ramp from
// the left, and a transparent corner (its colour bleeds into its filtered edge on both).
Image testPicture() {
    Image image(37, 23);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto alpha = static_cast<std::uint8_t>(std::min(255, 60 + x * 8));
            Color4B c(static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(255 - y * 11),
                      static_cast<std::uint8_t>((x + y) * 4), alpha);
            if (x < 6 && y < 6) {
                c = Color4B(255, 0, 255, 0);
            }
            image.setPixel(x, y, c);
        }
    }
    return image;
}

RefPtr<Sprite> picture(float x, float y) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(Texture2D::createWithImage(testPicture()));
    sprite->setPosition(x, y);
    return sprite;
}

void addBackground(Scene& scene, Color4B color) {
    scene.addChild(LayerColor::create(color), -1);
}

void translucentLayers(Scene& scene) {
    addBackground(scene, Color4B(30, 60, 90, 255));
    RefPtr<LayerColor> veil = LayerColor::create(Color4B(200, 40, 40, 128), 180, 150);
    veil->setPosition(40, 60);
    scene.addChild(veil);
    RefPtr<DrawNode> shapes = DrawNode::create();
    shapes->drawSolidRect({100, 100}, {260, 300}, Color4B(250, 250, 120, 77));
    shapes->drawSolidRect({10, 330}, {290.5f, 390.25f}, Color4B(0, 0, 0, 200));
    scene.addChild(shapes);
}

void tintedPictures(Scene& scene) {
    addBackground(scene, Color4B(240, 240, 240, 255));
    scene.addChild(picture(60, 340));            // texel for pixel, on whole pixels
    RefPtr<Sprite> offPixels = picture(150.5f, 340.25f);
    offPixels->setColor({255, 128, 0});
    offPixels->setOpacity(180);
    scene.addChild(offPixels);
    RefPtr<Sprite> large = picture(150, 180);
    large->setScale(5.0f);
    scene.addChild(large);
    RefPtr<Sprite> small = picture(250, 340);
    small->setScale(0.75f);
    small->setFlippedX(true);
    scene.addChild(small);
    RefPtr<Sprite> faded = picture(60, 60);
    faded->setScale(2.0f);
    faded->setOpacity(90);
    faded->setFlippedY(true);
    scene.addChild(faded);
}

void additiveLight(Scene& scene) {
    addBackground(scene, Color4B(20, 20, 40, 255));
    RefPtr<LayerColor> bright = LayerColor::create(Color4B(230, 200, 180, 255), 150, 400);
    bright->setPosition(150, 0);
    scene.addChild(bright);
    for (int i = 0; i < 4; ++i) {
        RefPtr<Sprite> light = picture(90.0f + i * 40.0f, 120.0f + i * 50.0f);
        light->setScale(3.0f);
        light->setBlendMode(BlendMode::additive);
        light->setOpacity(static_cast<std::uint8_t>(255 - i * 50));
        light->setColor({255, static_cast<std::uint8_t>(255 - i * 60), 200});
        scene.addChild(light);
    }
}

// What a match preview draws: a grid of lines, discs as fans, rings, dots and a marker.
void previewPrimitives(Scene& scene) {
    addBackground(scene, Color4B(255, 255, 255, 255));
    RefPtr<DrawNode> board = DrawNode::create();
    board->drawSolidRect({20, 60}, {280, 320}, Color4B(12, 120, 60, 255));
    for (int i = 0; i <= 8; ++i) {
        const float at = 20.0f + i * 32.5f;
        board->drawLine({at, 60}, {at, 320}, Color4B(0, 0, 0, 160), 1.0f);
        board->drawLine({20, 60 + i * 32.5f}, {280, 60 + i * 32.5f}, Color4B(0, 0, 0, 160), 2.0f);
    }
    for (int i = 0; i < 6; ++i) {
        const Vec2 centre{36.25f + i * 32.5f, 92.75f + (i % 3) * 32.5f};
        board->drawSolidCircle(centre, 13.0f, 0.0f, 32,
                               i % 2 == 0 ? Color4B(0, 0, 0, 255) : Color4B(255, 255, 255, 255));
        board->drawCircle(centre, 13.0f, 0.0f, 32, false, Color4B(90, 90, 90, 255), 1.0f);
    }
    board->drawPoint({150, 200}, 6.0f, Color4B(255, 0, 0, 255));
    board->drawPoint({182.5f, 232.5f}, 4.0f, Color4B(255, 0, 0, 180));
    board->drawRect({10, 340}, {290, 390}, Color4B(40, 40, 200, 255), 3.0f);
    board->drawSolidTriangle({30, 350}, {80, 385}, {130, 352}, Color4B(250, 180, 0, 200));
    board->drawCircle({220, 365}, 18.0f, 0.5f, 24, true, Color4B(200, 0, 100, 220), 2.0f);
    scene.addChild(board);
}

void turnedPictures(Scene& scene) {
    addBackground(scene, Color4B(250, 250, 250, 255));
    RefPtr<Sprite> turned = picture(150, 200);
    turned->setScale(4.0f);
    turned->setRotation(30.0f);
    scene.addChild(turned);
    RefPtr<Sprite> quarter = picture(60, 350);
    quarter->setRotation(90.0f);
    scene.addChild(quarter);
}

// An avatar's mask as an atlas holds it: a frame opaque white to its edges, a transparent hole
// in its middle, and the atlas's transparent black around it. Scaled by a fraction over white,
// the frame's outermost pixels must be sampled from the frame alone, as the software renderer
// stretches it: the black around it would show as a faint grey square.
void maskFramesScaledByAFraction(Scene& scene) {
    addBackground(scene, Color4B(255, 255, 255, 255));
    constexpr int pad = 3;
    constexpr int side = 34;
    Image atlas(side + 2 * pad, side + 2 * pad);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = x + 0.5f - side / 2.0f;
            const float dy = y + 0.5f - side / 2.0f;
            const bool hole = dx * dx + dy * dy < 12.0f * 12.0f;
            atlas.setPixel(pad + x, pad + y,
                           hole ? Color4B(0, 0, 0, 0) : Color4B(255, 255, 255, 255));
        }
    }
    RefPtr<Texture2D> texture = Texture2D::createWithImage(atlas);
    const Rect frameRect(pad, pad, side, side);
    for (const auto& [x, y, scale] : {std::tuple{70.0f, 90.0f, 1.75f}, {200.5f, 100.25f, 2.3f},
                                      {90.25f, 280.5f, 0.8f}, {210.0f, 290.0f, 3.1f}}) {
        RefPtr<Sprite> mask =
            Sprite::createWithSpriteFrame(SpriteFrame::create(texture, frameRect, 1.0f, "mask"));
        mask->setPosition(x, y);
        mask->setScale(scale);
        scene.addChild(mask);
    }
}

struct SceneCase {
    const char* name;
    int frameWidth;
    int frameHeight;
    std::function<void(Scene&)> build;
    // Runs after the scene starts, before the picture is taken.
    std::function<void(HeadlessSession&)> play;
    Tolerance tolerance = sameFrame;
    FrameRenderer gles2 = FrameRenderer::gles2;
};

void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.name;
}

void oneFrame(HeadlessSession& session) {
    session.stepFrame();
}

// The scene fades in over one second from the translucent layers; the picture is the middle.
void halfwayThroughAFade(HeadlessSession& session) {
    RefPtr<Scene> next = Scene::create();
    previewPrimitives(*next);
    Director::getInstance()->replaceScene(next, 1.0f);
    session.stepFrames(31);
}

// Sprites move over a still scene: each frame redraws only the regions they left and entered,
// clipped, over the picture kept from the frame before.
void partialRedraws(HeadlessSession& session) {
    Scene* scene = Director::getInstance()->getRunningScene();
    RefPtr<Sprite> moving = picture(40, 40);
    moving->setScale(2.0f);
    scene->addChild(moving);
    moving->runAction(MoveBy::create(0.5f, {170.5f, 230.25f}));
    session.stepFrames(20);
}

class Gles2Scene : public testing::TestWithParam<SceneCase> {
  protected:
    void SetUp() override { setLogEcho(false); }

    Image draw(FrameRenderer renderer) {
        const SceneCase& c = GetParam();
        std::string why;
        std::unique_ptr<HeadlessSession> session =
            enginetest::startSession(renderer, c.frameWidth, c.frameHeight, why);
        if (!session) {
            ADD_FAILURE() << "the " << enginetest::rendererName(renderer)
                          << " session does not start:\n"
                          << why;
            return {};
        }
        Director::getInstance()->setDesignResolutionSize(300, 400);
        RefPtr<Scene> scene = Scene::create();
        c.build(*scene);
        Director::getInstance()->runWithScene(scene);
        session->stepFrame();
        c.play(*session);
        return session->captureFrame();
    }
};

TEST_P(Gles2Scene, MatchesTheSoftwareRenderer) {
    const Image software = draw(FrameRenderer::software);
    const Image gles2 = draw(GetParam().gles2);
    ASSERT_FALSE(software.empty());
    ASSERT_FALSE(gles2.empty());
    const Tolerance& tolerance = GetParam().tolerance;
    const enginetest::PictureMatch match =
        enginetest::matchPictures(software, gles2, tolerance.channel, false);
    const bool close = match.sameSize && match.offShare() <= tolerance.offShare &&
                       match.unmatchedShare() <= tolerance.unmatchedShare;
    EXPECT_TRUE(close) << match << "\n"
                       << enginetest::keepPicturesForLooking(GetParam().name, software, gles2);
}

const SceneCase sceneCases[] = {
    {"TranslucentLayers", 300, 400, translucentLayers, oneFrame},
    {"TintedPictures", 300, 400, tintedPictures, oneFrame},
    {"AdditiveLight", 300, 400, additiveLight, oneFrame},
    {"PreviewPrimitives", 300, 400, previewPrimitives, oneFrame},
    {"TurnedPictures", 300, 400, turnedPictures, oneFrame, turnedTexels},
    // Letterboxed and scaled: bars above and below, every position off whole pixels.
    {"ScaledIntoALetterbox", 270, 480, tintedPictures, oneFrame},
    {"CrossFadeMiddle", 300, 400, translucentLayers, halfwayThroughAFade, fadeResampled},
    {"CrossFadeMiddleScaled", 225, 400, translucentLayers, halfwayThroughAFade, fadeResampled},
    // Frames of an atlas at a fraction of their size, on a frame scaled by a fraction too; white
    // on white: not a pixel may differ by more than the rasterizers' rounding.
    {"MaskFramesScaledByAFraction", 270, 480, maskFramesScaledByAFraction, oneFrame,
     exactEdges},
    {"PartialRedraws", 300, 400, tintedPictures, partialRedraws},
    // As on a window or a canvas: each frame redrawn in the kept target, copied to the screen.
    {"PartialRedrawsThroughAKeptFrame", 300, 400, tintedPictures, partialRedraws, sameFrame,
     FrameRenderer::gles2OnAWindow},
    {"CrossFadeMiddleOnAWindow", 300, 400, translucentLayers, halfwayThroughAFade, fadeResampled,
     FrameRenderer::gles2OnAWindow},
};

std::string sceneName(const testing::TestParamInfo<SceneCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Gles2Scene, testing::ValuesIn(sceneCases), sceneName);

}  // namespace
