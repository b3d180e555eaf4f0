// The lesson: a short guided game against the computer. Hints under the board on the player's
// first two turns and on every computer turn, the computer's options popping up with a finger
// on its square (ReversiGameCpuTurn.cpp), and a congratulation window once 15 discs are on the
// board. Nothing of a lesson is recorded.
#include <cstring>
#include <string>

#include "app/Localization.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/ReversiGame.h"

using namespace engine::steps;

namespace {

// Where and how each hint stands, per theme. y is measured down from `boardTopBase`; the
// modern theme keeps the font it set for the label and changes only size and spacing.
struct LessonHintLayout {
    const char* key;
    float modernSize;
    float modernInterLine;
    float modernDrop;
    const char* classicFont;
    float classicSize;
    float classicInterLine;
    float classicDrop;
};

constexpr LessonHintLayout kLessonHints[] = {
    {"LESSON_TEXT_1", 30.0f, 6.0f, 636.0f, "HelveticaNeueBold.ttf", 30.0f, 6.0f, 636.0f},
    {"LESSON_TEXT_2", 26.8f, 2.0f, 626.0f, "HelveticaNeue.ttf", 25.8f, 2.0f, 636.0f},
    {"LESSON_TEXT_3", 30.0f, 6.0f, 681.0f, "HelveticaNeueBold.ttf", 40.0f, 6.0f, 681.0f},
};

constexpr float kHintFade = 0.25f;
// The player's turn at which the lesson has taught enough.
constexpr std::size_t kLessonEndDiscs = 15;

}  // namespace

void ReversiGame::startLessonYourTurn() {
    const std::size_t discs = board_.discs().size();
    if (discs >= kLessonEndDiscs) {
        // The lesson is over: no markers and no input, the congratulation comes a second later.
        inputEnabled_ = false;
        runTurnStep(paced(1.0f), [this]() { showEndLessonMessage(); });
        fadeLessonTextAway();
        return;
    }
    if (discs <= 5) {
        showLessonText("LESSON_TEXT_1");
    } else if (discs <= 7) {
        showLessonText("LESSON_TEXT_2");
    } else {
        fadeLessonTextAway();
    }
    // Input opens before the moves are listed, so that a pass found there closes it again.
    inputEnabled_ = true;
    setVariant();
}

void ReversiGame::startLessonCpuTurn() {
    showLessonText("LESSON_TEXT_3");
    startCpuTurn();
}

void ReversiGame::showLessonText(const char* key) {
    const LessonHintLayout* layout = nullptr;
    for (const LessonHintLayout& row : kLessonHints) {
        if (std::strcmp(row.key, key) == 0) {
            layout = &row;
        }
    }
    if (layout == nullptr || !lessonLabel_) {
        return;
    }
    const bool classic = skin_ == skin_classic;
    const std::string text = Localization::getString(key);
    const float size = classic ? layout->classicSize : layout->modernSize;
    const float interLine = classic ? layout->classicInterLine : layout->modernInterLine;
    const float y =
        static_cast<float>(boardTopBase_) - (classic ? layout->classicDrop : layout->modernDrop);
    const char* font = classic ? layout->classicFont : nullptr;
    lessonText_ = text;

    // The hint on show fades out; the new one takes its place, style and position while the
    // label is clear, and fades in. Swapping the text only then keeps the new hint from
    // flashing up in the old one's place.
    MyLabel* label = lessonLabel_.get();
    label->stopAllActions();
    label->stopAllChildActions();
    label->runChildAction(fadeTo(kHintFade, 0));
    const float x = centreX_;
    label->runAction(sequence({delay(kHintFade), call([label, text, font, size, interLine, x, y]() {
                                   label->stopAllChildActions();
                                   label->setOpacity(0);
                                   if (font != nullptr) {
                                       label->setChildFontName(font);
                                   }
                                   label->setChildFontSize(size);
                                   label->setInterLineSize(interLine);
                                   label->setString(text);
                                   label->setPosition(x, y);
                                   label->runChildAction(fadeTo(kHintFade, 255));
                               })}));
}

void ReversiGame::fadeLessonTextAway() {
    lessonText_.clear();
    if (!lessonLabel_) {
        return;
    }
    lessonLabel_->stopAllActions();
    lessonLabel_->stopAllChildActions();
    lessonLabel_->runChildAction(fadeTo(kHintFade, 0));
}

void ReversiGame::hideLessonText() {
    lessonText_.clear();
    if (!lessonLabel_) {
        return;
    }
    lessonLabel_->stopAllActions();
    lessonLabel_->stopAllChildActions();
    lessonLabel_->setOpacity(0);
}

void ReversiGame::showEndLessonMessage() {
    const bool classic = skin_ == skin_classic;
    const std::string title = Localization::getString("CONGRATULATION");
    const std::string text = Localization::getString("END_LESSON_TEXT");
    const std::string menu = Localization::getString("MENU_BUTTON");
    const std::string repeat = Localization::getString("REPEAT_BUTTON");
    initMessageWindowGraphic(true, false, &title, &text, &menu, &repeat);
    if (!messageWindow_.built()) {
        return;
    }
    styleWindowTexts((classic ? 40 : 35) - 20);

    messageWindow_.button1()->setEndedAction([this](engine::Node*) { menuPressed(true); });
    messageWindow_.button2()->setEndedAction([this](engine::Node*) { createNewGame(); });
    // Both ways out close the window without its own tap; the mark makes the way taken tap
    // once, as the result window's buttons do.
    resultShown_ = true;
    windowKind_ = WindowKind::lessonEnd;
    showWindow(messageWindow_.window(), 0.0f, true);
}
