// The Android host's engine loop on a real GLES2 context: Java drives the shipped renderer as
// GLSurfaceView does (tests/hosts/java/.../SurfaceDriver.java), on this thread, whose off-screen
// context plays the surface's. The game reads the built resources and keeps its settings in a
// temporary folder; its texts come from the English string table.

#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/HostBridge.h"
#include "app/HostHooks.h"
#include "engine/backend/gles2/EglOffscreenContext.h"
#include "engine/base/Vec2.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "hosts/common/LanguageChoice.h"
#include "hosts/desktop/DesktopHost.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/menu/MainMenu.h"
#include "tests/hosts/JavaVirtualMachine.h"
#include "tests/hosts/RecordedLog.h"

namespace {

constexpr const char* kDriver = "com/tallowbys/reversi/SurfaceDriver";
// Java's MotionEvent pointer events as the renderer passes them on.
enum Pointer { down = 0, move = 1, up = 2, cancel = 3 };

// Room for every surface size the tests use.
constexpr int kContextWidth = 1080;
constexpr int kContextHeight = 1920;

class AndroidSurface : public ::testing::Test {
  protected:
    void SetUp() override {
        java = javaEnvironment();
        ASSERT_NE(java, nullptr) << "no Java virtual machine, or the glue did not load";
        context = engine::EglOffscreenContext::create(kContextWidth, kContextHeight);
        ASSERT_NE(context, nullptr) << "no GLES2 context";
        const std::string resources = engine::FileUtils::defaultResourcesFolder();
        HostBridge::install(DesktopHost::create(resources, LanguageChoice::Language::english));
        dataFolder = std::filesystem::temp_directory_path() /
                     ("reversi-android-" +
                      std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataFolder);
        jstring data = java->NewStringUTF(dataFolder.string().c_str());
        jstring folder = java->NewStringUTF(resources.c_str());
        callStatic(java, kDriver, "newView", "(Ljava/lang/String;Ljava/lang/String;)V", data,
                   folder);
        java->DeleteLocalRef(data);
        java->DeleteLocalRef(folder);
    }

    void TearDown() override {
        // The game ends as the host ends it, while everything it stands on is still there.
        callStatic(java, kDriver, "closeFromHost", "()V");
        HostBridge::install(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }

    // The view attached: a context, a size, its first frame.
    void attach(int width, int height) {
        callStatic(java, kDriver, "surfaceCreated", "()V");
        changeSize(width, height);
    }
    void changeSize(int width, int height) {
        callStatic(java, kDriver, "surfaceChanged", "(II)V", static_cast<jint>(width),
                   static_cast<jint>(height));
    }
    int refreshes(int count) {
        return callStaticInt(java, kDriver, "refreshes", "(I)I", static_cast<jint>(count));
    }
    // Refreshes until the renderer asks for no more frames; false when it still does after
    // `limit`.
    bool settle(int limit = 600) {
        refreshes(limit);
        return !continuous();
    }
    bool continuous() { return callStaticBoolean(java, kDriver, "isContinuous", "()Z"); }
    bool ended() { return callStaticBoolean(java, kDriver, "hasEnded", "()Z"); }
    void pointer(Pointer event, int id, engine::Vec2 pixel) {
        callStatic(java, kDriver, "pointer", "(IIFF)V", static_cast<jint>(event),
                   // A float passes through "..." as a double, as the JNI reads it.
                   static_cast<jint>(id), static_cast<double>(pixel.x),
                   static_cast<double>(pixel.y));
    }

    // Launched and resting on the menu's main page.
    void showMenu(int width = 720, int height = 1280) {
        attach(width, height);
        ASSERT_TRUE(settle()) << "the launch never came to rest";
        ASSERT_TRUE(HostHooks::inMainMenu()) << "the main menu is not on screen";
    }

    // Where the main page's item n stands on the surface.
    static engine::Vec2 itemPixel(int n) {
        const engine::Vec2 point =
            MainMenu::sharedInstance()->menuLabels()[static_cast<std::size_t>(n)]->getPosition();
        return engine::Director::getInstance()->convertDesignToPixel(point);
    }

    static bool gameShown() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running != nullptr && running == ReversiGame::getSharedScene();
    }

    static engine::Image surfacePicture() {
        engine::Image picture;
        engine::RenderDevice* device = engine::Engine::renderDevice();
        EXPECT_NE(device, nullptr);
        if (device != nullptr) {
            EXPECT_TRUE(device->readPixels(picture));
        }
        return picture;
    }

    static bool isBlack(const engine::Image& picture, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
        return picture.pixels[at] < 8 && picture.pixels[at + 1] < 8 && picture.pixels[at + 2] < 8;
    }

    // The share of pixels in a column that are not black.
    static double litShareOfColumn(const engine::Image& picture, int x) {
        int lit = 0;
        for (int y = 0; y < picture.height; ++y) {
            lit += isBlack(picture, x, y) ? 0 : 1;
        }
        return static_cast<double>(lit) / picture.height;
    }

    JNIEnv* java = nullptr;
    std::unique_ptr<engine::EglOffscreenContext> context;
    std::filesystem::path dataFolder;
    RecordedLog log;
};

TEST_F(AndroidSurface, TheGameLaunchesOnTheFirstSizeAndShowsTheMenu) {
    callStatic(java, kDriver, "surfaceCreated", "()V");
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr)
        << "nothing launches before the surface has a size";
    changeSize(720, 1280);
    EXPECT_TRUE(continuous()) << "the launch screen fades in";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(HostHooks::inMainMenu());
    EXPECT_EQ(engine::Director::getInstance()->getDesignResolutionSize(), engine::Size(640, 1136));

    const engine::Image picture = surfacePicture();
    ASSERT_EQ(picture.width, 720);
    ASSERT_EQ(picture.height, 1280);
    EXPECT_GT(litShareOfColumn(picture, 360), 0.5) << "the menu is drawn down the middle";
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "settings.sqlite"))
        << "the settings live in the data folder the host named";
}

TEST_F(AndroidSurface, NoFrameIsDrawnWhileNothingMoves) {
    showMenu();
    const std::uint64_t frames = engine::Director::getInstance()->getFrameCount();
    const int changes = callStaticInt(java, kDriver, "modeChanges", "()I");
    EXPECT_EQ(refreshes(600), 0);
    EXPECT_EQ(engine::Director::getInstance()->getFrameCount(), frames);
    EXPECT_EQ(callStaticInt(java, kDriver, "modeChanges", "()I"), changes)
        << "the render mode is set only when it changes";
}

TEST_F(AndroidSurface, FramesAdvanceByTheRealTimeButOneStepAfterARest) {
    engine::Director* director = engine::Director::getInstance();
    const auto stepAfter = [&](long long nanoseconds) {
        callStatic(java, kDriver, "stall", "(J)V", static_cast<jlong>(nanoseconds));
        const double before = director->getTotalTime();
        EXPECT_EQ(refreshes(1), 1);
        return director->getTotalTime() - before;
    };
    constexpr long long refresh = 1'000'000'000LL / 60;
    attach(720, 1280);
    ASSERT_TRUE(continuous()) << "the launch screen fades in";
    EXPECT_NEAR(stepAfter(0), 1.0 / 60.0, 1e-6);
    // A frame held up for 0.1 s advances by 0.1 s; a longer hold by at most 0.25 s.
    EXPECT_NEAR(stepAfter(100'000'000LL - refresh), 0.1, 1e-6);
    EXPECT_NEAR(stepAfter(2'000'000'000LL), 0.25, 1e-6);

    // After a rest the first frame advances by one step, not by the time spent resting.
    ASSERT_TRUE(settle());
    callStatic(java, kDriver, "stall", "(J)V", static_cast<jlong>(3'000'000'000LL));
    pointer(down, 0, itemPixel(0));
    EXPECT_NEAR(stepAfter(0), 1.0 / 60.0, 1e-6);
}

TEST_F(AndroidSurface, TheFirstFingerPlaysUntilItIsLifted) {
    showMenu();
    // A second finger's lift does not end the first finger's press; its own press is no touch.
    pointer(down, 4, itemPixel(0));
    pointer(down, 9, itemPixel(1));
    pointer(up, 9, itemPixel(1));
    refreshes(2);
    EXPECT_FALSE(gameShown());
    pointer(up, 4, itemPixel(0));
    EXPECT_TRUE(continuous());
    refreshes(60);
    EXPECT_TRUE(gameShown()) << "the one-player item starts a game";
    EXPECT_EQ(MainMenu::getReversiLocation(), reversi_cpu);
}

TEST_F(AndroidSurface, ACancelledPressDoesNothing) {
    showMenu();
    pointer(down, 0, itemPixel(0));
    pointer(cancel, 0, {0.0f, 0.0f});
    pointer(up, 0, itemPixel(0));
    refreshes(60);
    EXPECT_FALSE(gameShown());
    EXPECT_TRUE(HostHooks::inMainMenu());
}

TEST_F(AndroidSurface, ASizeChangeKeepsTheLayoutAndMovesItsBars) {
    showMenu(720, 1280);
    const engine::Vec2 itemBefore = itemPixel(0);
    // Wider than the design's shape: bars at the sides, the menu in the middle.
    changeSize(1080, 1280);
    EXPECT_EQ(engine::Director::getInstance()->getDesignResolutionSize(), engine::Size(640, 1136));
    ASSERT_TRUE(settle());
    const engine::Image picture = surfacePicture();
    ASSERT_EQ(picture.width, 1080);
    const engine::PixelRect viewport = engine::Director::getInstance()->getViewportInPixels();
    EXPECT_GT(viewport.x, 100);
    EXPECT_NEAR(viewport.x * 2 + viewport.width, 1080, 1);
    EXPECT_GT(litShareOfColumn(picture, 540), 0.5);

    // The items stand in the middle of the new surface, and touches find them there.
    const engine::Vec2 item = itemPixel(0);
    EXPECT_NEAR(item.x - itemBefore.x, 180.0f, 2.0f);
    pointer(down, 0, item);
    pointer(up, 0, item);
    refreshes(60);
    EXPECT_TRUE(gameShown());
}

TEST_F(AndroidSurface, PauseSendsTheGameToTheBackgroundAndResumeBringsItBack) {
    showMenu();
    pointer(down, 0, itemPixel(0));
    log.take();
    callStatic(java, kDriver, "pause", "()V");
    const std::vector<std::string> lines = log.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "TouchCanceled"), lines.end())
        << "the pressed item hears that its press is over";
    EXPECT_TRUE(engine::Director::getInstance()->isAnimationStopped());
    EXPECT_FALSE(continuous());
    EXPECT_EQ(refreshes(120), 0);
    // The press was cancelled: its lift after the return starts nothing.
    callStatic(java, kDriver, "resume", "()V");
    changeSize(720, 1280);
    EXPECT_FALSE(engine::Director::getInstance()->isAnimationStopped());
    pointer(up, 0, itemPixel(0));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(gameShown());
    EXPECT_TRUE(HostHooks::inMainMenu());
}

TEST_F(AndroidSurface, ALostContextLoadsEveryPictureAgain) {
    showMenu();
    const engine::Image before = surfacePicture();
    // The system took the context while the activity was paused; the view makes a new one.
    callStatic(java, kDriver, "pause", "()V");
    context.reset();
    context = engine::EglOffscreenContext::create(kContextWidth, kContextHeight);
    ASSERT_NE(context, nullptr);
    callStatic(java, kDriver, "resume", "()V");
    attach(720, 1280);
    ASSERT_TRUE(settle());
    const engine::Image after = surfacePicture();
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    EXPECT_TRUE(after.pixels == before.pixels) << "the menu looks as it did";
}

TEST_F(AndroidSurface, TypedTextAndEditingKeysReachTheGameOnItsThread) {
    showMenu();
    std::vector<std::string> typed;
    std::vector<std::string> keys;
    engine::RefPtr<engine::EventListenerKeyboard> field = engine::EventListenerKeyboard::create();
    field->onTextInput = [&](const std::string& utf8) {
        typed.push_back(utf8);
        return true;
    };
    field->onKeyPressed = [&](const std::string& key) {
        keys.push_back(key);
        return true;
    };
    engine::EventDispatcher& events = *engine::Director::getInstance()->getEventDispatcher();
    events.addKeyboardListener(field, true);

    jstring name = java->NewString(reinterpret_cast<const jchar*>(u"Ход \U0001F3B2 %s"), 9);
    callStatic(java, kDriver, "typed", "(Ljava/lang/String;)V", name);
    java->DeleteLocalRef(name);
    EXPECT_EQ(refreshes(1), 1) << "the typed text is drawn";
    for (const jint key : {0, 1, 7}) {
        callStatic(java, kDriver, "editKey", "(I)V", key);
    }
    events.removeKeyboardListener(field.get());

    EXPECT_EQ(typed, std::vector<std::string>{"Ход \xF0\x9F\x8E\xB2 %s"})
        << "every character arrives as UTF-8";
    EXPECT_EQ(keys, (std::vector<std::string>{"Return", "Backspace"}));
    const std::vector<std::string> lines = log.take();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("editing key 7 ignored") != std::string::npos;
    }));
}

TEST_F(AndroidSurface, ClosingFromTheHostEndsTheGameForGood) {
    showMenu();
    callStatic(java, kDriver, "closeFromHost", "()V");
    EXPECT_TRUE(ended()) << "the host is told once that the game has ended";
    EXPECT_EQ(engine::Engine::backend(), nullptr) << "the game's scenes are released";
    // A new view in the same process does not start the game again.
    jstring data = java->NewStringUTF(dataFolder.string().c_str());
    jstring folder = java->NewStringUTF(engine::FileUtils::defaultResourcesFolder().c_str());
    callStatic(java, kDriver, "newView", "(Ljava/lang/String;Ljava/lang/String;)V", data, folder);
    java->DeleteLocalRef(data);
    java->DeleteLocalRef(folder);
    attach(720, 1280);
    EXPECT_TRUE(ended());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
}

}  // namespace
