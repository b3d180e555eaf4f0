// Building the one game scene, entering and leaving it, and the way back to the menu.
#include <utility>

#include "app/Localization.h"
#include "app/PlatformCalls.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/game/SaveNotice.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/menu/MainMenu.h"

using namespace engine::steps;

namespace {

// onEnter preloads this list and onExit unloads the same one, so a sound added here is both loaded
// and released with the scene.
constexpr const char* kGameSounds[] = {
    "classic_discs1.mp3", "classic_discs2.mp3", "classic_tap.mp3",
    "ios7_discs1.mp3",    "ios7_tap.mp3",       "pop_up.mp3",
    "reversi_lose.mp3",   "reversi_win.mp3",    "theme_fly_in.mp3",
};

}  // namespace

// Holds the reference that keeps the built scene, and the game layer inside it, alive between
// visits; onEnter and onExit therefore run repeatedly on one object.
engine::RefPtr<engine::Scene> ReversiGame::m_sharedScene;
ReversiGame* ReversiGame::m_sharedGame = nullptr;
int ReversiGame::discSoundCount = 0;
std::function<void()> ReversiGame::mainMenuOpener;

ReversiGame::ReversiGame() = default;

// The pointer is cleared just if it still names this object: init of a later game overwrites it,
// and the end of an older one must not unregister the newer.
ReversiGame::~ReversiGame() {
    if (m_sharedGame == this) {
        m_sharedGame = nullptr;
    }
}

// Builds the scene on the first call and returns the same one afterwards. A failure stores
// nothing, so it yields null and the next call tries again from the start.
engine::RefPtr<engine::Scene> ReversiGame::scene() {
    if (!m_sharedScene) {
        auto scene = engine::Scene::create();
        auto layer = create();
        if (!scene || !layer) {
            engine::log("ReversiGame: the game scene could not be built");
            return nullptr;
        }
        scene->addChild(layer);
        m_sharedScene = scene;
    }
    return m_sharedScene;
}

// A game whose init fails is dropped here. Init may have registered it in m_sharedGame by then,
// and the destructor takes that back.
engine::RefPtr<ReversiGame> ReversiGame::create() {
    auto game = engine::makeRef<ReversiGame>();
    if (!game || !game->init()) {
        return nullptr;
    }
    return game;
}

// Builds nothing, unlike scene(): the result is null until a call to scene() has succeeded.
engine::Scene* ReversiGame::getSharedScene() {
    return m_sharedScene.get();
}

ReversiGame* ReversiGame::sharedInstance() {
    return m_sharedGame;
}

void ReversiGame::setMainMenuOpener(std::function<void()> opener) {
    mainMenuOpener = std::move(opener);
}

bool ReversiGame::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // The theme's own atlas comes with the theme (applySkin); the other theme's is not loaded,
    // so a classic run never holds the modern pictures.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("mainmenu_atlas.plist");

    // Set before the labels and the theme are built, so sharedInstance() already answers while
    // they are being made.
    m_sharedGame = this;

    const engine::Size window = engine::Director::getInstance()->getWinSize();
    windowWidth_ = window.width;
    windowHeight_ = window.height;
    centreX_ = window.width * 0.5f;
    centreY_ = window.height * 0.5f;
    // The casts drop the fraction, keeping the board's origin on whole points. A window of 640 by
    // 960 has its centre at 320, 480, which gives a left edge of 26, a boardTopBase_ of 773 and a
    // boardTop_ of 723.
    boardLeft_ = static_cast<int>(centreX_ - 294.0f);
    boardTopBase_ = static_cast<int>(centreY_ + 293.0f);
    boardTop_ = boardTopBase_ - 50;

    messageWindow_.forget();
    myPhoto_ = nullptr;
    enemyPhoto_ = nullptr;
    classicBackground_ = nullptr;
    classicCover_ = nullptr;
    currentRecord_.clear();
    inputEnabled_ = false;
    yourTurn_ = false;
    moveInProgress_ = false;
    fullReplay_ = false;
    quietClose_ = false;
    gameOver_ = false;
    // initLabels runs while no theme is chosen yet; the theme is applied after it, so the labels
    // must already exist when applySkin is called.
    skin_ = skin_none;

    if (!initLabels()) {
        return false;
    }
    if (PlatformCalls::isClassicSkin()) {
        skin_ = skin_classic;
        applySkin(skin_classic);
    } else {
        skin_ = skin_modern;
        applySkin(skin_modern);
    }
    cpuLevel_ = PlatformCalls::getCpuLevel();
    // Tells the player when the game cannot be saved just now, and keeps trying until it can.
    if (auto notice = SaveNotice::create([this]() { return skin_ == skin_classic; })) {
        // Just a starting place: refreshStatusLine moves the notice onto the status line, 398
        // points below the centre, or 448 in a lesson.
        notice->setPosition(centreX_, centreY_ - 420.0f);
        addChild(notice, 7);
    }
    return true;
}

void ReversiGame::onEnter() {
    engine::Layer::onEnter();
    // Both flags can be left over from the previous visit. Until leaving_ is false again,
    // boardTakesMove refuses moves and onKeyPressed ignores the keyboard.
    resultShown_ = false;
    leaving_ = false;

    const reversi_game mode = MainMenu::getReversiLocation();
    switch (mode) {
        case reversi_cpu:
        case reversi_lesson:
            enemyNameLabel_->setString(Localization::getString("CPU_NAME"));
            GameCenter::getMyPhoto();
            // Read again on entry because a visit in reversi_profy mode leaves 4 in this member of
            // the shared game.
            cpuLevel_ = PlatformCalls::getCpuLevel();
            break;
        case reversi_profy:
            enemyNameLabel_->setString(Localization::getString("PROFY_NAME"));
            // Fixed for this mode and kept in the member alone; the stored level is not touched
            // here.
            cpuLevel_ = 4;
            break;
        case reversi_two_players:
            enemyNameLabel_->setString(Localization::getString("PLAYER2_NAME"));
            break;
        case reversi_online:
            if (GameCenter::isGameEnded()) {
                runTurnStep(0.5f, [this]() { showWin(); });
            }
            break;
        default:
            break;
    }

    refreshNameHalos();
    setPanelButtons(true, true);

    // Every mode but the lesson shows the board 50 points lower; the classic background moves
    // up by as much, so it stays where it was on the screen.
    const bool lesson = mode == reversi_lesson;
    // boardTop_ and the layer's position must change together. Things placed from boardTopBase_,
    // such as the cursor's frame, sink with the layer, while boardTop_ carries the same 50 points
    // in its own value: 773 becomes 723.
    boardTop_ = lesson ? boardTopBase_ : boardTopBase_ - 50;
    setPosition(0.0f, lesson ? 0.0f : -50.0f);
    if (skin_ == skin_classic) {
        for (engine::Sprite* background : {classicBackground_.get(), classicCover_.get()}) {
            if (background != nullptr) {
                background->setPosition(centreX_, lesson ? centreY_ : centreY_ + 50.0f);
            }
        }
    }
    // The lesson's hints fill the space under its board: its Menu stands in the corner below
    // them, the other modes' where the theme puts it.
    if (menuCaption_ && menuButton_) {
        // Measured inside the layer, so outside a lesson the layer's shift adds another 50 points:
        // the classic Menu ends up 393 below the centre of the screen, the modern one 395.
        const float home = centreY_ - (skin_ == skin_classic ? 343.0f : 345.0f);
        menuCaption_->setPositionY(lesson ? 44.0f : home);
        menuButton_->setPosition(menuCaption_->getPosition());
    }

    GameCenter::startReversiGame();
    refreshPanelCaptions();
    if (skin_ == skin_modern) {
        menuCaption_->setColor(engine::Color3B{0, 0, 0});
        undoCaption_->setColor(engine::Color3B{0, 0, 0});
    }
    fadeIn();

    for (const char* sound : kGameSounds) {
        engine::AudioEngine::getInstance()->preloadEffect(sound);
    }

    // Exactly one board listener, however often the scene is entered.
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (touchListener_) {
        dispatcher->removeEventListener(touchListener_.get());
        touchListener_ = nullptr;
    }
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](engine::Touch* touch) {
        return onBoardTouchBegan(touch);
    };
    touchListener_->onTouchMoved = [](engine::Touch*) {};
    touchListener_->onTouchEnded = [this](engine::Touch* touch) { onBoardTouchEnded(touch); };
    // A cancelled touch does not reach onBoardTouchEnded, so it is dropped rather than treated as
    // a finished tap.
    touchListener_->onTouchCancelled = [](engine::Touch*) {};
    dispatcher->addEventListenerWithFixedPriority(touchListener_, 6);

    PlatformCalls::showFlurry();
}

void ReversiGame::onExit() {
    // A window still open is closed first, while the layer and its nodes are intact, so the next
    // entry does not begin with it on show.
    if (windowIsOpen()) {
        quickCloseWindow(messageWindow_.window());
    }
    GameCenter::endReversiGame();

    // The anonymous faces may be dimmed or hidden behind a photo. The photos go next, so the faces
    // must be fully visible for the following visit.
    for (engine::Sprite* avatar : {myAnonymousAvatar_.get(), enemyAnonymousAvatar_.get()}) {
        if (avatar != nullptr) {
            avatar->setOpacity(255);
        }
    }
    // Loops over the addresses of the members, so that the members themselves become null and not
    // copies of them.
    for (auto* photo : {&myPhoto_, &enemyPhoto_}) {
        if (*photo) {
            (*photo)->removeFromParent();
            *photo = nullptr;
        }
    }
    // onEnter sets no name for reversi_online, so without this reset an online game would open
    // under the name of the previous opponent.
    enemyNameLabel_->setString(Localization::getString("ANON_NAME"));
    refreshNameHalos();

    for (const char* sound : kGameSounds) {
        engine::AudioEngine::getInstance()->unloadEffect(sound);
    }

    // Gathered first, so that the walk over the children is finished before destroyTap is called,
    // which may change that list.
    std::vector<engine::Node*> taps;
    for (const auto& child : getChildren()) {
        if (child->getTag() == tapTag) {
            taps.push_back(child.get());
        }
    }
    for (engine::Node* tap : taps) {
        destroyTap(tap);
    }

    if (touchListener_) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(
            touchListener_.get());
        touchListener_ = nullptr;
    }
    engine::Layer::onExit();
}

// Leaves the game, either from the panel or, with fromWindow, from a button of the open window.
// Moves are barred first, then the window is closed and the panel's Menu turned off; the menu
// itself opens half a second later, after the fade has begun.
void ReversiGame::menuPressed(bool fromWindow) {
    // The game is being left: the board takes no move while it fades out, even if a turn
    // that was already on its way starts meanwhile.
    leaving_ = true;
    disarmWindowButtons();
    if (!fromWindow && windowIsOpen()) {
        closeWindow(messageWindow_.window());
    }
    // For a window that set resultShown_, the tap sounds here and the flag is used up. With
    // fromWindow the close below then runs under quietClose_, so the lesson's Menu button gives
    // one tap.
    if (resultShown_) {
        MainMenu::playTapSound();
        resultShown_ = false;
    }
    if (fromWindow) {
        // Raised just around this one call, so later windows close in the ordinary way.
        quietClose_ = true;
        closeWindow(messageWindow_.window());
        quietClose_ = false;
    } else {
        MainMenu::playTapSound();
    }
    // After the window has closed, which turns the panel back on: the game is being left.
    if (menuButton_) {
        menuButton_->setStatus(false);
    }
    engine::log("ReversiGame: menuPressed");
    fadeOut();
    // Leaving is not a step of the game: a game reopened meanwhile does not cancel it.
    runAction(sequence({delay(0.5f), call([]() { goToMainMenu(); })}));
}

void ReversiGame::goToMainMenu() {
    // Reset before the opener runs, so code called from there on, including onExit if the opener
    // changes the scene, sees reversi_online and not the mode just played.
    MainMenu::setReversiLocation(reversi_online);
    if (mainMenuOpener) {
        mainMenuOpener();
    } else {
        engine::log("ReversiGame: no main menu to return to");
    }
}

void ReversiGame::removeChildrens() {
    // Emptied before the nodes are removed, so no cell keeps pointing at a disc, marker or overlay
    // that has left the scene.
    for (auto* sprites : {&cellDiscs_, &moveMarkers_, &flipOverlays_}) {
        sprites->fill(nullptr);
    }
    if (messageWindow_.built()) {
        messageWindow_.window()->removeFromParent();
    }
    // Labels survive a change of theme; every picture is rebuilt.
    std::vector<engine::RefPtr<engine::Node>> doomed;
    // The nodes are listed first and removed afterwards, because removing one during the walk
    // would change the list being iterated. The references in doomed keep each node alive until
    // its turn, the last added going first.
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Tests direct children alone: a label placed inside a picture goes away with that
        // picture.
        const bool label = dynamic_cast<engine::Label*>(it->get()) != nullptr ||
                           dynamic_cast<MyLabel*>(it->get()) != nullptr;
        if (!label) {
            doomed.push_back(*it);
        }
    }
    for (const auto& node : doomed) {
        node->removeFromParent();
    }
    messageWindow_.forget();
    scoreLeftLabel_ = nullptr;
    scoreSignLabel_ = nullptr;
    scoreRightLabel_ = nullptr;
    // Code elsewhere tests these members for null before using them, as menuPressed does with
    // menuButton_. A pointer left set would lead it to a node that is no longer on the screen.
    classicBackground_ = nullptr;
    classicCover_ = nullptr;
    modernBackground_ = nullptr;
    modernCover_ = nullptr;
    boardPicture_ = nullptr;
    windowDimmer_ = nullptr;
    buttonHighlight_ = nullptr;
    lessonFinger_ = nullptr;
    menuButton_ = nullptr;
    undoButton_ = nullptr;
    myAvatarMask_ = nullptr;
    enemyAvatarMask_ = nullptr;
    myAnonymousAvatar_ = nullptr;
    enemyAnonymousAvatar_ = nullptr;
    cpuAvatar_ = nullptr;
    blackDiscIcon_ = nullptr;
    whiteDiscIcon_ = nullptr;
    // refreshTurnMark leaves an anonymous face alone while its photo is set, so a stale photo here
    // would keep the rebuilt face from being lit or dimmed.
    myPhoto_ = nullptr;
    enemyPhoto_ = nullptr;
}
