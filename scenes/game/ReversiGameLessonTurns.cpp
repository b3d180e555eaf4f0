// The two turns of a lesson. Until the lesson's hint texts and end window are added, a lesson
// plays as an ordinary game against the computer that is never recorded.
#include "scenes/game/ReversiGame.h"

void ReversiGame::startLessonYourTurn() {
    setVariant();
    inputEnabled_ = true;
}

void ReversiGame::startLessonCpuTurn() {
    startCpuTurn();
}
