// The animated theme switch of the theme page: a preview of the other theme's page zooms out
// of the tapped picture until it fills the screen, then the new theme is built in its place.
#include "app/Localization.h"
#include "engine/audio/AudioEngine.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/menu/MenuWidgets.h"
#include "scenes/shared/FullBleed.h"

using namespace engine::steps;

namespace {

constexpr const char* ultraLight = "HelveticaNeueUltraLight.ttf";
constexpr const char* bold = "HelveticaNeueBold.ttf";

// How long the zoom lasts before the new theme is built in place.
constexpr float zoomTime = 0.5f;
// Later than zoomTime by 0.05 s, so the preview already fills the screen when the page is rebuilt.
// Lengthening the zoom means raising this as well.
constexpr float buildAfter = 0.55f;

// A picture or label that could not be created is skipped, so a missing asset leaves a gap in the
// preview and the rest is still added.
void addAt(engine::Node* parent, const engine::RefPtr<engine::Node>& child, engine::Vec2 position) {
    if (child) {
        child->setPosition(position);
        parent->addChild(child);
    }
}

}  // namespace

// Both switch directions pass through this check. Once buildThemePreview() has set
// themeSwitchRunning_, a second tap cannot start another zoom on top of the first.
bool MainMenu::themePictureTakesTap() const {
    // The pictures still take touches while they fade away with the theme page.
    return getCurrentLocation() == menu_themes && !themeSwitchRunning_;
}

void MainMenu::goToIOS7Skin() {
    if (getCurrentSkin() != skin_modern && themePictureTakesTap()) {
        animateSwitchToModern();
    }
}

void MainMenu::goToClassicSkin() {
    if (getCurrentSkin() != skin_classic && themePictureTakesTap()) {
        animateSwitchToClassic();
    }
}

void MainMenu::animateSwitchToModern() {
    engine::AudioEngine::getInstance()->playEffect("theme_fly_in.mp3", false, 1.0f, 0.0f, 1.0f);
    if (!modernThemeButton_) {
        return;
    }
    const engine::Vec2 picture = modernThemeButton_->getPosition();
    // An existing background is reused. A new one starts at opacity 0 behind the other children,
    // so adding it changes nothing on screen yet.
    if (!modernBackground_) {
        modernBackground_ = full_bleed::colourLayer(engine::Color4B(255, 255, 255, 255));
        if (modernBackground_) {
            modernBackground_->setOpacity(0);
            addChild(modernBackground_, -1, backgroundTag);
        }
    }
    // The modern preview starts from a fixed 154 by 154, whereas the classic one starts from the
    // content size of its picture.
    buildThemePreview(Theme::modern, picture, {154, 154});
}

void MainMenu::animateSwitchToClassic() {
    if (!classicThemeButton_) {
        return;
    }
    const engine::Vec2 picture = classicThemeButton_->getPosition();
    const engine::Size size = classicThemeButton_->getContentSize();
    if (!classicBackground_) {
        classicBackground_ = engine::Sprite::create("classic_fon.png");
        if (classicBackground_) {
            classicBackground_->setPosition(winCenter_);
            classicBackground_->setOpacity(0);
            addChild(classicBackground_, -1, backgroundTag);
        }
    }
    buildThemePreview(Theme::classic, picture, size);
}

// Lays out the target theme's page at full window size, shrinks it onto the tapped picture, then
// enlarges the preview and the whole menu together. The picture's centre is in the menu's own
// coordinates, since the preview becomes a child of the menu.
void MainMenu::buildThemePreview(Theme target, engine::Vec2 pictureCentre,
                                 engine::Size pictureSize) {
    const bool classic = target == Theme::classic;
    const float cx = winCenter_.x;
    const float cy = winCenter_.y;

    // The pictures and the back button stop taking touches before the animation starts, so the
    // page cannot be left or switched again halfway through.
    for (TouchableSprite* control :
         {classicThemeButton_.get(), modernThemeButton_.get(), backButton_.get()}) {
        if (control != nullptr) {
            control->setStatus(false);
        }
    }
    // The frames must be in the cache before the createWithSpriteFrameName() calls below look them
    // up by name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        classic ? "reversi_classic_1_atlas.plist" : "reversi_modern_1_atlas.plist");

    themePreview_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
    if (!themePreview_) {
        return;
    }
    // Set only once the preview exists, because a switch that stops above never reaches the step
    // that builds the new theme.
    themeSwitchRunning_ = true;
    engine::LayerColor* preview = themePreview_.get();
    preview->setContentSize(winSize_);
    preview->setOpacity(0);
    // Its pictures fade in with it.
    preview->setCascadeOpacityEnabled(true);
    // Half of the unscaled window size is subtracted, which puts the middle of the preview on the
    // picture. In a 640 by 1136 window with the picture at (320, 658), the position is (0, 90).
    preview->setPosition(pictureCentre.x - winSize_.width / 2,
                         pictureCentre.y - winSize_.height / 2);
    // The two axes scale separately, so the page starts out distorted to the picture's shape. For
    // 154 by 154 in a 640 by 1136 window the factors are about 0.24 and 0.14; both reach 0.5 by
    // the end.
    preview->setScale(pictureSize.width / winSize_.width, pictureSize.height / winSize_.height);

    // The target theme's page, drawn at full size in screen positions.
    if (classic) {
        // Added first so that the pictures and labels that follow are drawn over it. The modern
        // page needs no such sprite, as the layer itself is white.
        addAt(preview, engine::Sprite::create("classic_fon.png"), {cx, cy});
        addAt(preview, engine::Sprite::createWithSpriteFrameName("classic_themes-classic.png"),
              {cx, cy - 98});
        // The sums keep the picture's offset apart from the label's distance below it: the picture
        // sits 98 under the centre and its caption another 123 lower.
        addAt(preview, menu_widgets::label(Localization::getString("CLASSIC_THEME"), bold, 36),
              {cx, cy - 98 - 123});
        addAt(preview, engine::Sprite::createWithSpriteFrameName("classic_themes-modern.png"),
              {cx, cy + 170});
        addAt(preview, menu_widgets::label(Localization::getString("MODERN_THEME"), bold, 36),
              {cx, cy + 170 - 121});
        engine::RefPtr<engine::Label> title =
            menu_widgets::label(Localization::getString("EXTRAS_BUTTON_1"), bold, 110);
        // Checked here because its height is read before addAt() could skip it. Half the height is
        // added so that the gap of 69 above the line at cy + 215 stays the same for any text
        // height: a title 130 high is centred at cy + 349.
        if (title) {
            addAt(preview, title, {cx, cy + 215 + title->getContentSize().height / 2 + 69});
        }
        addAt(preview, engine::Sprite::createWithSpriteFrameName("classic_menu_big_button.png"),
              {cx, cy - 409});
        addAt(preview, menu_widgets::label(Localization::getString("EXTRAS_BUTTON_5"), bold, 48),
              {cx, cy - 409});
    } else {
        const engine::Color3B black = engine::Color3B::black();
        addAt(preview, engine::Sprite::createWithSpriteFrameName("modern_themes-classic.png"),
              {cx, cy - 169});
        addAt(preview,
              menu_widgets::label(Localization::getString("CLASSIC_THEME"), ultraLight, 48, black),
              {cx, cy - 169 - 128});
        addAt(preview, engine::Sprite::createWithSpriteFrameName("modern_themes-modern.png"),
              {cx, cy + 90});
        addAt(preview,
              menu_widgets::label(Localization::getString("MODERN_THEME"), ultraLight, 48, black),
              {cx, cy + 90 - 129});
        engine::RefPtr<engine::Sprite> header =
            engine::Sprite::createWithSpriteFrameName("modern_shapka_grey.png");
        if (header) {
            const engine::Size size = header->getContentSize();
            // Only the width is stretched to the window, so the height used for the position below
            // stays valid. A header 320 wide in a 640 window gets a factor of 2.
            header->setScaleX(winSize_.width / size.width);
            addAt(preview, header, {cx, cy + 215 + size.height / 2});
            // The menu's own header is moved to the same lower edge, cy + 215, as the one in the
            // preview.
            if (header_) {
                header_->setPosition(cx, cy + 215 + header_->getContentSize().height / 2);
            }
        }
        engine::RefPtr<engine::Label> title = menu_widgets::label(
            Localization::getString("EXTRAS_BUTTON_1"), ultraLight, 120, engine::Color3B::red());
        if (title) {
            addAt(preview, title, {cx, cy + 215 + title->getContentSize().height / 2 + 58});
        }
        addAt(
            preview,
            menu_widgets::label(Localization::getString("EXTRAS_BUTTON_5"), ultraLight, 60, black),
            {cx, cy - 478});
        addAt(preview, engine::Sprite::createWithSpriteFrameName("modern_separator_black.png"),
              {cx, cy - 430});
    }
    addChild(themePreview_, classic ? 6 : 5);

    // The tapped picture vanishes within a thirtieth of a second, leaving its place to the preview
    // that fades in there.
    if (TouchableSprite* tapped = classic ? classicThemeButton_.get() : modernThemeButton_.get()) {
        tapped->runAction(fadeTo(1.0f / 30.0f, 0));
    }
    // The two steps add up to 0.5 s, the same as zoomTime, so the preview reaches half size just
    // as the menu reaches double size. Change these durations together with zoomTime.
    preview->runAction(sequence({fadeIn(0.05f), scaleTo(0.45f, 0.5f)}));

    // Zooming the layer about the screen centre by 2 while the preview grows to half the
    // window brings the preview to exactly the whole screen.
    const engine::Vec2 onScreen = convertToWorldSpace(pictureCentre);
    // Doubling the menu also doubles the picture's distance from the screen centre, and the move
    // cancels that. A picture 90 above the centre ends up 180 above it, so the menu moves by -180.
    // The target is absolute, which relies on the menu resting at the origin beforehand.
    runAction(spawn({call([]() {
                         if (ReversiGame* game = ReversiGame::sharedInstance()) {
                             game->playEffectAfterDelay("theme_fly_in.mp3");
                         }
                     }),
                     scaleTo(zoomTime, 2.0f),
                     moveTo(zoomTime, {-2 * (onScreen.x - cx), -2 * (onScreen.y - cy)})}));
    // Runs beside the zoom as a separate action on the menu. The chosen theme is captured by value
    // because the local variable is gone by the time the call happens.
    runAction(sequence({delay(buildAfter), call([this, classic]() {
                            if (classic) {
                                setClassicSkin();
                            } else {
                                setIOS7Skin();
                            }
                        })}));
}
