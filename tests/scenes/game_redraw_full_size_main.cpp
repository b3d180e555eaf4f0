// The redraw comparison on the frame a player's window has: 640 x 1136 pixels, one pixel per
// design point (the other scene tests draw a small frame).
#include <gtest/gtest.h>

#include "tests/scenes/GameSceneFixture.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    GameSceneFixture::useFrameSize(640, 1136);
    return RUN_ALL_TESTS();
}
