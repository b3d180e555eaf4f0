// The two looks of the menu: the labels kept across themes, and every widget a theme builds.
#include <algorithm>
#include <utility>

#include "app/Localization.h"
#include "app/PlatformCalls.h"
#include "engine/runtime/Director.h"
#include "engine/base/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/menu/MenuWidgets.h"
#include "scenes/shared/FullBleed.h"

using namespace engine::steps;
using menu_widgets::ButtonLook;

namespace {

// The theme atlases replace each other in swapAtlases, and picturePreparation loads the one for
// the stored theme ahead of time; both must use the same names.
constexpr const char* modernAtlas = "reversi_modern_1_atlas.plist";
constexpr const char* classicAtlas = "reversi_classic_1_atlas.plist";
constexpr const char* classicBackgroundPicture = "classic_fon.png";

constexpr const char* ultraLight = "HelveticaNeueUltraLight.ttf";
constexpr const char* bold = "HelveticaNeueBold.ttf";

constexpr engine::Color3B black = engine::Color3B::black();
constexpr engine::Color3B white = engine::Color3B::white();
constexpr engine::Color3B red = engine::Color3B::red();

// Where the items and the captions stand, by theme.
constexpr float modernItemTop = 108;
// Distance from one item's centre to the next, going down from the top value.
constexpr float modernItemStep = 119;
constexpr float classicItemTop = 82;
constexpr float classicItemStep = 110;
// The gear's centre from the top right corner of the screen.
constexpr float gearInset = 64;

}  // namespace

// Makes the texts that outlive a theme switch: removeChildrens spares labels, and styleKeptLabels
// gives them the new look. It has to run before the first buildSkin, because makeItemButtons makes
// its buttons from menuLabels_ and an empty list would leave the menu without items.
void MainMenu::initLabels() {
    titleLabel_ = menu_widgets::label(Localization::getString("GAME_NAME"), ultraLight, 120);
    if (titleLabel_) {
        addChild(titleLabel_, 3);
    }
    menuLabels_.clear();
    // The order is binding: the position in menuLabels_ selects the text in changeMenuLabels and
    // the action in makeItemButtons.
    for (int n = 1; n <= 4; ++n) {
        const std::string key = "MENU_BUTTON_" + std::to_string(n);
        engine::RefPtr<engine::Label> item =
            menu_widgets::label(Localization::getString(key), ultraLight, 60);
        if (item) {
            addChild(item, 1);
            menuLabels_.push_back(item);
        }
    }
    classicThemeLabel_ =
        menu_widgets::label(Localization::getString("CLASSIC_THEME"), ultraLight, 48);
    modernThemeLabel_ =
        menu_widgets::label(Localization::getString("MODERN_THEME"), ultraLight, 48);
    for (engine::Label* caption : {classicThemeLabel_.get(), modernThemeLabel_.get()}) {
        if (caption != nullptr) {
            // The captions belong to the theme page and stay invisible until fadeThemePage or
            // showThemePageOfNewSkin shows them.
            caption->setOpacity(0);
            addChild(engine::RefPtr<engine::Node>(caption), 0);
        }
    }
}

void MainMenu::setIOS7Skin() {
    buildSkin(Theme::modern);
}

void MainMenu::setClassicSkin() {
    buildSkin(Theme::classic);
}

// Rebuilds the whole menu in one look, used both for the first build and for a switch. The steps
// depend on one another: the atlas must be in place before widgets ask for frames by name, the old
// widgets must go before new ones take over their members, and the theme buttons must exist before
// their captions are placed. The page shown at the time is restored at the end, so a switch on the
// theme page stays there.
void MainMenu::buildSkin(Theme theme) {
    const bool classic = theme == Theme::classic;
    // Undo the zoom of a theme switch.
    setPosition(0, 0);
    setScale(1.0f);

    showBackground(theme);
    swapAtlases(theme);
    removeChildrens();
    // A theme switch ends here.
    themeSwitchRunning_ = false;

    // From here on the new skin is the current one. placeCaptions, itemPartner and
    // backPositionOnThemePage ask for it instead of taking the theme as an argument, so it must be
    // set before they are called.
    setCurrentSkin(classic ? skin_classic : skin_modern);
    PlatformCalls::setClassicSkin(classic);

    makeDimLayer();
    makeHeader(theme);
    // Comes before the other button makers because it clears menuButtons_, and because the items
    // have to be the first entries in it.
    makeItemButtons(theme);
    makeBottomPanel(theme);
    makeThemeButtons(theme);
    makeSettingsControls(theme);
    makeOnlineControls(theme == Theme::classic);
    placeCaptions();
    styleKeptLabels(theme);
    if (classic) {
        makeClassicExtras();
    }

    // On any page other than these two the new widgets stay as they were created.
    if (getCurrentLocation() == menu_themes) {
        showThemePageOfNewSkin(theme);
    } else if (getCurrentLocation() == menu_main) {
        showMainPageOfNewSkin(theme);
    }
    reskinOthers(theme);
}

// Each background is made the first time its theme is shown and then kept; a switch only exchanges
// their opacities. They carry backgroundTag, which is what saves them from removeChildrens.
void MainMenu::showBackground(Theme theme) {
    if (theme == Theme::modern) {
        if (!modernBackground_) {
            modernBackground_ = full_bleed::colourLayer(engine::Color4B(255, 255, 255, 255));
            if (modernBackground_) {
                addChild(modernBackground_, -1, backgroundTag);
            }
        }
        if (modernBackground_) {
            // Opacity, order and position are set on every call, not just after creation, so a
            // background that is used again starts from the same state as a new one.
            modernBackground_->setOpacity(255);
            modernBackground_->setLocalZOrder(-1);
            modernBackground_->setPosition(full_bleed::layerArea().origin);
        }
        if (classicBackground_) {
            classicBackground_->setOpacity(0);
        }
    } else {
        if (!classicBackground_) {
            classicBackground_ = engine::Sprite::create(classicBackgroundPicture);
            if (classicBackground_) {
                addChild(classicBackground_, -1, backgroundTag);
            }
        }
        if (classicBackground_) {
            classicBackground_->setOpacity(255);
            classicBackground_->setLocalZOrder(-1);
            classicBackground_->setPosition(winCenter_);
            // The felt goes on into the bars of a taller or wider screen.
            full_bleed::cover(*classicBackground_);
        }
        if (modernBackground_) {
            modernBackground_->setOpacity(0);
        }
    }
}

// Returns the loading work cut into steps for the caller to run in order. The first asks for all
// pictures in advance, and the later ones add them one by one, so the wait for a picture is
// divided among the steps. Nothing is loaded by this call itself.
std::vector<std::function<void()>> MainMenu::picturePreparation() {
    // Read when the launch screen starts, not when the menu is connected: the theme is the one
    // stored by then.
    auto atlases = []() {
        // The theme's own atlas comes first and the one common to both themes last; the steps pick
        // them with front() and back().
        return std::vector<std::string>{PlatformCalls::isClassicSkin() ? classicAtlas : modernAtlas,
                                        "mainmenu_atlas.plist"};
    };
    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    return {
        // In the order the steps below take them: the pictures are read one at a time.
        [atlases, frames, textures]() {
            // The requests follow the order in which the later steps need the pictures. A
            // different order would make an early step wait for pictures it does not use.
            frames->prefetchSpriteFramesWithFile(atlases().front());
            if (PlatformCalls::isClassicSkin()) {
                textures->prefetchImage(classicBackgroundPicture);
            }
            frames->prefetchSpriteFramesWithFile(atlases().back());
        },
        [atlases, frames]() { frames->addSpriteFramesWithFile(atlases().front()); },
        [textures]() {
            // In the modern theme this step does nothing, but it stays in the list, so the number
            // of steps is the same for both themes.
            if (PlatformCalls::isClassicSkin()) {
                textures->addImage(classicBackgroundPicture);
            }
        },
        [atlases, frames]() { frames->addSpriteFramesWithFile(atlases().back()); },
    };
}

// Keeps one theme's frames in the cache at a time. It runs before any widget is made, since the
// builders look up frames by name. The common atlas is not touched.
void MainMenu::swapAtlases(Theme theme) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (theme == Theme::modern) {
        frames->removeSpriteFramesFromFile(classicAtlas);
        frames->addSpriteFramesWithFile(modernAtlas);
    } else {
        frames->removeSpriteFramesFromFile(modernAtlas);
        frames->addSpriteFramesWithFile(classicAtlas);
    }
}

// Clears away the old theme's widgets and every member that refers to them. Labels, the match list
// and the backgrounds remain. A new child that should survive a switch must be one of these kinds
// or carry backgroundTag, and a new widget member has to be reset below, or it would go on
// referring to a node no longer in the menu.
void MainMenu::removeChildrens() {
    menuButtons_.clear();
    if (messageWindow_.built()) {
        messageWindow_.window()->removeAllChildren(true);
    }
    RollMenu* list = RollMenu::existingInstance();
    // The nodes are collected first and removed afterwards, because removing a child changes the
    // list being walked. The references held here keep each node alive until the loop below is
    // done with it.
    std::vector<engine::RefPtr<engine::Node>> doomed;
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::Node* child = it->get();
        // Only direct children are examined: a label inside the bottom panel, such as the back
        // text, goes with the panel.
        const bool kept = dynamic_cast<engine::Label*>(child) != nullptr ||
                          dynamic_cast<MyLabel*>(child) != nullptr || child == list ||
                          child->getTag() == backgroundTag;
        if (!kept) {
            doomed.push_back(*it);
        }
    }
    for (const engine::RefPtr<engine::Node>& node : doomed) {
        removeChild(node.get(), true);
    }
    // The window's contents were emptied above; this drops the record of the window itself, so
    // that built() is not relied on for a node that has been removed.
    messageWindow_.forget();
    logoButton_ = nullptr;
    promoButtons_.fill(nullptr);
    facebookButton_ = nullptr;
    twitterButton_ = nullptr;

    header_ = nullptr;
    bottomPanel_ = nullptr;
    backLabel_ = nullptr;
    backButton_ = nullptr;
    leaderboardButton_ = nullptr;
    classicThemeButton_ = nullptr;
    modernThemeButton_ = nullptr;
    itemSeparators_.clear();
    themePageSeparator_ = nullptr;
    settingsButton_ = nullptr;
    onlineButton_ = nullptr;
    onlineLabel_ = nullptr;
    matchNotice_ = nullptr;
    forgetOnlineWindowParts();
    settingsPage_ = nullptr;
    dimLayer_ = nullptr;
    themePreview_ = nullptr;
    bigButtonHighlight_ = nullptr;
    smallButtonHighlight_ = nullptr;
    upperDisc_ = nullptr;
    lowerDisc_ = nullptr;
    menuButtons_.clear();
}

// Starts fully transparent. Its order of 4 puts it over the items, the header, the panel and the
// gear, which lie between 0 and 3.
void MainMenu::makeDimLayer() {
    // Over the bars of a taller or wider screen too.
    dimLayer_ = full_bleed::colourLayer(engine::Color4B(0, 0, 0, 255));
    if (dimLayer_) {
        dimLayer_->setOpacity(0);
        addChild(dimLayer_, 4);
    }
}

// Builds the strip behind the title, with its lower edge 215 above the centre, the line placeTitle
// also measures from. In both themes a tap on it leads to aboutPressed.
void MainMenu::makeHeader(Theme theme) {
    if (theme == Theme::modern) {
        header_ = menu_widgets::button(ButtonLook("modern_shapka_grey.png").priority(4));
    } else {
        // An invisible strip that takes the touches over the title.
        header_ = menu_widgets::button(
            ButtonLook("classic_menu_mask_up.png").withoutOpacityControl().priority(4));
        if (header_) {
            header_->setOpacity(0);
        }
    }
    if (!header_) {
        return;
    }
    const engine::Size size = header_->getContentSize();
    const float h = size.height;
    header_->setPosition(winCenter_.x, winCenter_.y + 215 + h / 2);
    if (theme == Theme::modern) {
        // The grey band goes on up into the bar over a tall screen, and fades with the header.
        const engine::Rect screen = full_bleed::screen();
        // Height of the gap between the header's top and the screen's. With the centre at 568 and
        // a header 200 high the top is at 983, so a screen reaching to 1200 leaves 217. Zero or
        // less means the header already reaches the edge and no band is needed.
        const float above = screen.getMaxY() - (winCenter_.y + 215 + h);
        if (above > 0) {
            engine::RefPtr<engine::LayerColor> band = engine::LayerColor::create(
                engine::Color4B(0xf5, 0xf5, 0xf7, 255), screen.size.width, above + 1);
            if (band) {
                // The band is the header's child, so the position counts from the header's lower
                // left corner. With the centre at 320, a header 640 wide and a screen starting at
                // -40, x is -40 - 0 = -40. It starts one point below the header's top and is one
                // point higher than the gap, which closes the seam between the two.
                band->setPosition(screen.getMinX() - (winCenter_.x - size.width / 2), h - 1);
                header_->addChild(band);
                // Without this, fading the header would leave the band standing.
                header_->setCascadeOpacityEnabled(true);
            }
        }
    }
    menu_widgets::onTap(header_.get(), [this]() { aboutPressed(); });
    addChild(header_, 2);
}

// Places the kept item labels for the theme and lays one button over each. In classic the button
// is the visible picture; in modern it is an invisible touch area, and the text itself shows the
// press.
void MainMenu::makeItemButtons(Theme theme) {
    const bool classic = theme == Theme::classic;
    menuButtons_.clear();
    itemSeparators_.clear();
    for (std::size_t i = 0; i < menuLabels_.size(); ++i) {
        engine::Label* label = menuLabels_[i].get();
        const float top = classic ? classicItemTop : modernItemTop;
        const float step = classic ? classicItemStep : modernItemStep;
        // Gives heights of 82, -28, -138 and -248 from the centre in classic, and 108, -11, -130
        // and -249 in modern.
        label->setPosition(winCenter_.x, winCenter_.y + top - step * static_cast<float>(i));

        engine::RefPtr<TouchableSprite> item;
        if (classic) {
            // The two pictures alternate down the list, starting with the button.
            const char* frame =
                i % 2 == 0 ? "classic_menu_big_button.png" : "classic_menu_big_frame.png";
            item = menu_widgets::button(ButtonLook(frame).lit(frame).priority(10));
        } else {
            // An invisible touch area over the item's text.
            item = menu_widgets::button(ButtonLook("modern_fishka_white.png")
                                            .lit("modern_fishka_white.png")
                                            .extraArea(300, 60)
                                            .withoutOpacityControl()
                                            .priority(10));
            if (item) {
                item->setOpacity(0);
            }
        }
        if (!item) {
            continue;
        }
        item->setPosition(label->getPosition());
        if (classic) {
            item->setBeganAction([this](engine::Node* node) { buttonTouchBegan(node); });
            item->setCanceledAction([this](engine::Node*) { buttonTouchCanceled(); });
        } else {
            // The callbacks hold a reference of their own, so the label lives at least as long as
            // the button that marks it.
            engine::RefPtr<engine::Label> kept(label);
            item->setBeganAction([this, kept](engine::Node*) { buttonTouchBegan(kept.get()); });
            item->setCanceledAction([this, kept](engine::Node*) { buttonTouchEnded(kept.get()); });
        }
        // Actions go by position, which ties this switch to the order of the labels in initLabels.
        switch (i) {
            case 0:
                menu_widgets::onTap(item.get(), [this]() { onePlayerPressed(); });
                break;
            case 1:
                menu_widgets::onTap(item.get(), [this]() { twoPlayersPressed(); });
                break;
            case 2:
                menu_widgets::onTap(item.get(), [this]() { internetGamePressed(); });
                break;
            default:
                // The lesson in both themes: the theme page is reached through the settings.
                menu_widgets::onTap(item.get(), [this]() { menuPressed(); });
                break;
        }
        addChild(item, 0);
        // Items are added before any other button. pressentInMenu and itemPartner index this list
        // by item number and would reach the wrong buttons if something came first.
        menuButtons_.push_back(item);

        if (!classic) {
            engine::RefPtr<engine::Sprite> separator =
                engine::Sprite::createWithSpriteFrameName("modern_separator_black.png");
            if (separator) {
                // Just over half the step of 119, so the line falls roughly midway between two
                // items, and one also follows the last.
                separator->setPosition(winCenter_.x, label->getPositionY() - 62);
                addChild(separator, 0, static_cast<int>(i) + 1);
                itemSeparators_.push_back(separator);
            }
        }
    }
}

// Builds the panel of the match page with the back control and the leaderboard button inside, so
// that they move with it. The theme and settings pages borrow the back control by placing it
// outside the panel's own area; the panel stays below the screen meanwhile.
void MainMenu::makeBottomPanel(Theme theme) {
    const bool classic = theme == Theme::classic;
    bottomPanel_ = menu_widgets::button(
        ButtonLook(classic ? "classic_menu_mask_down.png" : "modern_white_mask_menu.png")
            .priority(classic ? 5 : 4));
    if (!bottomPanel_) {
        return;
    }
    const engine::Size panel = bottomPanel_->getContentSize();
    // Just below the bottom edge of the screen (the bars under a tall one included) until the
    // match list pulls it up.
    bottomPanel_->setPosition(winCenter_.x,
                              std::min(0.0f, full_bleed::screen().getMinY()) - panel.height / 2);
    addChild(bottomPanel_, 2);

    backLabel_ =
        menu_widgets::label(Localization::getString("EXTRAS_BUTTON_5"), classic ? bold : ultraLight,
                            classic ? 48 : 60, classic ? white : black);
    if (backLabel_) {
        const engine::Size text = backLabel_->getContentSize();
        // The left margin is 76, so a text 100 wide is centred at 126. restoreBackControls repeats
        // this formula and has to be changed with it.
        backLabel_->setPosition(76 + text.width / 2,
                                classic ? panel.height - text.height - 16 : 6 + text.height / 2);
        // Above the back button, whose classic picture would hide it.
        bottomPanel_->addChild(backLabel_, 1);
    }

    if (classic) {
        backButton_ = menu_widgets::button(ButtonLook("classic_menu_small_button.png")
                                               .lit("classic_menu_small_button.png")
                                               .withoutOpacityControl()
                                               .priority(4));
    } else {
        backButton_ = menu_widgets::button(ButtonLook("modern_fishka_white.png")
                                               .lit("modern_fishka_white.png")
                                               .extraArea(100, 0)
                                               .withoutOpacityControl()
                                               .priority(4));
    }
    if (backButton_) {
        // The button is invisible but still takes touches. The classic one becomes visible on the
        // theme and settings pages, where it is faded in.
        backButton_->setOpacity(0);
        if (backLabel_) {
            backButton_->setPosition(backLabel_->getPosition());
        }
        if (!classic) {
            engine::RefPtr<engine::Label> kept = backLabel_;
            // The modern button has no visible picture to light up, so the press is shown on the
            // text.
            backButton_->setBeganAction(
                [this, kept](engine::Node*) { buttonTouchBegan(kept.get()); });
            backButton_->setCanceledAction(
                [this, kept](engine::Node*) { buttonTouchEnded(kept.get()); });
        }
        menu_widgets::onTap(backButton_.get(), [this]() { menuPressed(); });
        bottomPanel_->addChild(backButton_);
        // Joining the list puts the back control under lockButtons like the items, which is why
        // pressentInMenu frees it by name on the match page.
        menuButtons_.push_back(backButton_);
    }

    leaderboardButton_ = menu_widgets::button(
        ButtonLook(classic ? "classic_gamecenter_logo.png" : "modern_gamecenter_logo.png")
            .lit(classic ? "classic_gamecenter_logo.png" : "modern_gamecenter_logo.png")
            .priority(4));
    if (leaderboardButton_) {
        const float backHeight = backLabel_ ? backLabel_->getContentSize().height : 0;
        // Counts from the panel's lower left corner. For a classic panel of 640 x 300 and a back
        // text 60 high this gives (559, 221). Without the text its height counts as 0.
        leaderboardButton_->setPosition(panel.width / 2 + (classic ? 239 : 242),
                                        panel.height - backHeight + (classic ? -19 : 37));
        menu_widgets::onTap(leaderboardButton_.get(), [this]() { gameCenterPressed(); });
        bottomPanel_->addChild(leaderboardButton_);
        menuButtons_.push_back(leaderboardButton_);
    }
}

// Makes the two pictures of the theme page, transparent until that page is shown. They do not join
// menuButtons_, so locking the menu's buttons leaves them as they are.
void MainMenu::makeThemeButtons(Theme theme) {
    const bool classic = theme == Theme::classic;
    // Each picture previews its theme; the theme shown has a lit picture only in the classic
    // theme.
    const ButtonLook classicPicture =
        ButtonLook(classic ? "classic_themes-classic.png" : "modern_themes-classic.png")
            .lit(classic ? "classic_themes-classic_tap.png" : "modern_themes-classic.png")
            .extraArea(200, 100)
            .priority(4);
    const ButtonLook modernPicture =
        ButtonLook(classic ? "classic_themes-modern.png" : "modern_themes-modern.png")
            .lit(classic ? "classic_themes-modern_tap.png" : "modern_themes-modern.png")
            .extraArea(200, 100)
            .priority(4);

    classicThemeButton_ = menu_widgets::button(classicPicture);
    modernThemeButton_ = menu_widgets::button(modernPicture);
    const float classicY = classic ? -98 : -169;
    const float modernY = classic ? 170 : 90;
    // Gathers what differs between the two pictures, so that one loop sets both up in the same
    // way.
    struct Picture {
        TouchableSprite* button;
        float y;
        engine::Label* caption;
        void (MainMenu::*handler)();
    };
    for (const Picture& picture : {Picture{classicThemeButton_.get(), classicY,
                                           classicThemeLabel_.get(), &MainMenu::goToClassicSkin},
                                   Picture{modernThemeButton_.get(), modernY,
                                           modernThemeLabel_.get(), &MainMenu::goToIOS7Skin}}) {
        if (picture.button == nullptr) {
            continue;
        }
        // The whole extra height lies below the picture, over its caption.
        picture.button->setTouchAnchorPoint({0.5f, 1.0f});
        picture.button->setOpacity(0);
        picture.button->setPosition(winCenter_.x, winCenter_.y + picture.y);
        // In the modern theme the lit picture is the same as the normal one, so a press is shown
        // on the caption instead.
        if (!classic && picture.caption != nullptr) {
            engine::RefPtr<engine::Label> kept(picture.caption);
            picture.button->setBeganAction(
                [this, kept](engine::Node*) { buttonTouchBegan(kept.get()); });
            picture.button->setCanceledAction(
                [this, kept](engine::Node*) { buttonTouchEnded(kept.get()); });
        }
        // Copied out of the loop's element, which no longer exists when the tap arrives.
        auto handler = picture.handler;
        menu_widgets::onTap(picture.button, [this, handler]() { (this->*handler)(); });
        addChild(engine::RefPtr<engine::Node>(picture.button), 0);
    }

    if (!classic) {
        // Underlines the back control of the theme page.
        themePageSeparator_ =
            engine::Sprite::createWithSpriteFrameName("modern_separator_black.png");
        if (themePageSeparator_) {
            themePageSeparator_->setPosition(winCenter_.x, winCenter_.y - 430);
            themePageSeparator_->setOpacity(0);
            addChild(themePageSeparator_, 0);
        }
    }
}

void MainMenu::makeSettingsControls(Theme theme) {
    const bool classic = theme == Theme::classic;
    // Before the header, which lies under it and takes every touch over the title.
    const char* gearPicture = classic ? "classic_gear.png" : "modern_gear.png";
    // Lit by its own picture: the switch back reports the end of a press.
    settingsButton_ = menu_widgets::button(
        ButtonLook(gearPicture).lit(gearPicture).extraArea(40, 40).priority(3));
    if (settingsButton_) {
        settingsButton_->setPosition(winSize_.width - gearInset, winSize_.height - gearInset);
        TouchableSprite* gear = settingsButton_.get();
        // A picture, not a caption: it darkens while held, in both themes.
        gear->setBeganAction([](engine::Node* node) { node->setColor({170, 170, 170}); });
        gear->setCanceledAction(
            [](engine::Node* node) { node->setColor(engine::Color3B::white()); });
        menu_widgets::onTap(gear, [this]() { settingsPressed(); });
        addChild(settingsButton_, 3);
        // In this list the gear is locked during transitions together with the items.
        menuButtons_.push_back(settingsButton_);
    }

    SettingsPage::Hooks hooks;
    // The classic theme leaves these two hooks empty; in modern they give the row names the same
    // press effect as the menu items.
    if (!classic) {
        hooks.pressBegan = [this](engine::Node* name) { buttonTouchBegan(name); };
        hooks.pressEnded = [this](engine::Node* name) { buttonTouchEnded(name); };
    }
    hooks.tapped = []() { playTapSound(); };
    hooks.openThemes = [this]() { openThemesFromSettings(); };
    // Made anew for each theme, as its look is fixed when it is created. The old page was removed
    // with the other widgets.
    settingsPage_ = SettingsPage::create(classic, winSize_, std::move(hooks));
    if (settingsPage_) {
        addChild(settingsPage_, 1);
    }
}

// Hangs each caption below its picture, so it must follow makeThemeButtons. In modern the pictures
// at -169 and 90 from the centre put the captions at -297 and -39; in classic -98 and 170 give
// -221 and 49.
void MainMenu::placeCaptions() {
    const bool classic = getCurrentSkin() == skin_classic;
    if (classicThemeButton_ && classicThemeLabel_) {
        classicThemeLabel_->setPosition(
            winCenter_.x, classicThemeButton_->getPositionY() - (classic ? 123 : 128));
    }
    if (modernThemeButton_ && modernThemeLabel_) {
        modernThemeLabel_->setPosition(winCenter_.x,
                                       modernThemeButton_->getPositionY() - (classic ? 121 : 129));
    }
}

// The kept labels still have the font, size and colour of the theme before, so all of them are set
// again here. The title is placed afterwards by the page that is shown, because its height changes
// with the font.
void MainMenu::styleKeptLabels(Theme theme) {
    if (theme == Theme::modern) {
        menu_widgets::restyle(titleLabel_.get(), ultraLight, 120, red);
        for (engine::Label* caption : {classicThemeLabel_.get(), modernThemeLabel_.get()}) {
            menu_widgets::restyle(caption, ultraLight, 48, black);
        }
        for (const auto& item : menuLabels_) {
            menu_widgets::restyle(item.get(), ultraLight, 60, black);
        }
        return;
    }
    for (engine::Label* kept :
         {titleLabel_.get(), classicThemeLabel_.get(), modernThemeLabel_.get()}) {
        if (kept != nullptr) {
            // Ends fades left from the previous theme, which would otherwise go on changing the
            // labels after the new look is set.
            kept->stopAllActions();
        }
    }
    menu_widgets::restyle(titleLabel_.get(), bold, 110, white);
    for (engine::Label* caption : {classicThemeLabel_.get(), modernThemeLabel_.get()}) {
        menu_widgets::restyle(caption, bold, 36, white);
    }
    for (const auto& item : menuLabels_) {
        item->stopAllActions();
        menu_widgets::restyle(item.get(), bold, 48, white);
    }
}

// Adds what the classic theme alone has: the press highlights and the two discs. It comes last
// among the builders, and the page functions that follow decide whether the discs are shown.
void MainMenu::makeClassicExtras() {
    // The animations are kept through theme switches, as removeChildrens does not clear them, so
    // they are made once.
    if (!blackToWhiteAnimation_) {
        blackToWhiteAnimation_ =
            engine::Animation::createWithFrameNamePattern("b2w_%03d.png", 1, 10, 0.033f);
    }
    if (!whiteToBlackAnimation_) {
        whiteToBlackAnimation_ =
            engine::Animation::createWithFrameNamePattern("w2b_%03d.png", 1, 10, 0.033f);
    }

    bigButtonHighlight_ = engine::Sprite::createWithSpriteFrameName("classic_menu_big_tap.png");
    if (bigButtonHighlight_) {
        // The highlights wait unseen and are shared, one for the big buttons and one for the
        // small, instead of being made per button.
        bigButtonHighlight_->setOpacity(0);
        addChild(bigButtonHighlight_, 1);
    }
    smallButtonHighlight_ = engine::Sprite::createWithSpriteFrameName("classic_menu_small_tap.png");
    if (smallButtonHighlight_) {
        smallButtonHighlight_->setOpacity(0);
        addChild(smallButtonHighlight_, 5);
    }

    // The upper disc first, so that its sound comes first whenever both flip together.
    upperDisc_ = menu_widgets::button(ButtonLook("w2b_000.png").priority(4));
    lowerDisc_ = menu_widgets::button(ButtonLook("b2w_000.png").priority(4));
    for (TouchableSprite* disc : {upperDisc_.get(), lowerDisc_.get()}) {
        if (disc == nullptr) {
            continue;
        }
        // The discs get neither a position nor visibility here. Both come from
        // showMainPageOfNewSkin or, when the player returns to the menu, from startDiscFlips and
        // the fades.
        disc->setOpacity(0);
        disc->setEndedAction([this](engine::Node* node) { rotateChip(node); });
        addChild(engine::RefPtr<engine::Node>(disc), 1);
    }
}

// Shows the theme page directly in its finished state, without fades, because the player was
// already on it when the theme was switched. The builders leave their widgets ready for the main
// page, so this hides the items' partners and the corner controls and brings out the pictures, the
// captions and the back control.
void MainMenu::showThemePageOfNewSkin(Theme theme) {
    const bool classic = theme == Theme::classic;
    for (std::size_t i = 0; i < menuLabels_.size(); ++i) {
        if (engine::Node* partner = itemPartner(i)) {
            partner->setOpacity(0);
        }
    }
    // The panel was just built in its resting place, so the conversion uses the new panel's size
    // and position, which differ between themes.
    const engine::Vec2 back = layerPointInPanel(backPositionOnThemePage());
    if (backLabel_) {
        backLabel_->setPosition(back);
        backLabel_->setOpacity(255);
    }
    if (backButton_) {
        backButton_->setPosition(back);
        // The classic back control is a solid button on this page; the modern one stays an
        // invisible touch area over its text.
        backButton_->setOpacity(classic ? 255 : 0);
    }
    if (themePageSeparator_) {
        // The classic theme has no such separator, so the check skips it there.
        themePageSeparator_->setOpacity(255);
    }
    placeTitle(classic ? 110 : 120, classic ? 69 : 58);
    for (TouchableSprite* picture : {classicThemeButton_.get(), modernThemeButton_.get()}) {
        if (picture != nullptr) {
            picture->setOpacity(255);
        }
    }
    for (engine::Label* caption : {classicThemeLabel_.get(), modernThemeLabel_.get()}) {
        if (caption != nullptr) {
            caption->setOpacity(255);
        }
    }
    if (classic && header_) {
        header_->setOpacity(0);
    }
    for (engine::Node* corner : cornerControls()) {
        corner->setOpacity(0);
    }
}

// The modern page needs nothing beyond its title, since its widgets are created visible where they
// should be. The classic page also shows its discs at once and lets them flip.
void MainMenu::showMainPageOfNewSkin(Theme theme) {
    if (theme == Theme::modern) {
        placeTitle(120, 68);
        return;
    }
    if (ReversiGame* game = ReversiGame::sharedInstance()) {
        game->playEffectAfterDelay("NULL");
    }
    placeTitle(110, 70);
    if (upperDisc_) {
        upperDisc_->setOpacity(255);
        // The same places as in startDiscFlips; the two must agree, or the discs would jump on the
        // next return to the menu.
        upperDisc_->setPosition(winCenter_.x, winCenter_.y + 156);
    }
    if (lowerDisc_) {
        lowerDisc_->setOpacity(255);
        lowerDisc_->setPosition(winCenter_.x, winCenter_.y - 427);
    }
    struct Flip {
        TouchableSprite* disc;
        engine::Animation* animation;
    };
    for (const Flip& flip : {Flip{upperDisc_.get(), whiteToBlackAnimation_.get()},
                             Flip{lowerDisc_.get(), blackToWhiteAnimation_.get()}}) {
        if (flip.disc == nullptr || flip.animation == nullptr) {
            continue;
        }
        // The disc rests for half a second, so the new look is seen before it turns; the flip then
        // ends at about 0.83 s, after which taps on the disc work.
        flip.disc->runAction(sequence({delay(0.5f), call([]() {
                                           if (ReversiGame* game = ReversiGame::sharedInstance()) {
                                               game->playEffectAfterDelay("red_dot.mp3");
                                           }
                                       }),
                                       animate(flip.animation)}));
    }
}

// Passes the new look on to the match list and the game if they exist already. Neither is created
// for the purpose.
void MainMenu::reskinOthers(Theme theme) {
    if (RollMenu* list = RollMenu::existingInstance()) {
        if (theme == Theme::modern) {
            list->setIOS7Skin();
        } else {
            list->setClassicSkin();
        }
    }
    if (ReversiGame::sharedInstance() != nullptr) {
        if (theme == Theme::modern) {
            ReversiGame::setIOS7Skin();
        } else {
            ReversiGame::setClassicSkin();
        }
    }
}

// Finds the node that fades together with an item's text: the visible button in classic, the
// separator in modern. The modern button is left out on purpose, because fading it in would show
// the picture of what must stay an invisible touch area. An index past the end gives null, which
// callers have to expect.
engine::Node* MainMenu::itemPartner(std::size_t index) const {
    if (getCurrentSkin() == skin_classic) {
        return index < menuButtons_.size() ? menuButtons_[index].get() : nullptr;
    }
    return index < itemSeparators_.size() ? itemSeparators_[index].get() : nullptr;
}
