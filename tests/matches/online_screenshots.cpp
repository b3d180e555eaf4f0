// Writes the README's pictures of the way into online matches: the name prompt, the new
// match's three choices and the invitation link, in both themes. Not a test: run it by hand
// with REVERSI_SCREENSHOT_DIR set to the folder to write into (docs/screenshots).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scenes/matches/MatchServiceListener.h"
#include "scenes/matches/OnlineMatchEvents.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"
#include "tests/matches/MatchesFixture.h"

namespace {

// Runs the same walk once for each theme. The service is marked online before the events are
// installed, and TearDown undoes the steps in reverse order.
class OnlineScreenshots : public MatchesFixture,
                          public ::testing::WithParamInterface<MatchesFixture::Theme> {
  protected:
    void SetUp() override {
        MatchesFixture::SetUp();
        service_->online = true;
        OnlineMatchEvents::install();
    }
    void TearDown() override {
        OnlineMatchEvents::uninstall();
        MatchesFixture::TearDown();
    }
    std::string target(const std::string& name) const {
        // Without the variable the pictures go to the current folder, for example
        // "./online-name-modern.png".
        const char* folder = std::getenv("REVERSI_SCREENSHOT_DIR");
        const std::string theme = GetParam() == Theme::classic ? "classic" : "modern";
        return std::string(folder != nullptr ? folder : ".") + "/" + name + "-" + theme + ".png";
    }
};

// The pauses let windows finish moving before each picture, so shortening them can catch one
// halfway.
TEST_P(OnlineScreenshots, Windows) {
    openMatchPage(GetParam());
    menu().showNamePrompt();
    advance(0.5);
    session().typeText("Anna");
    advance(0.3);
    saveScreenshot(target("online-name"));
    menu().closeOnlineWindow();
    advance(0.5);

    // With a name in place, tapping the first tile leads to the three choices instead of the
    // prompt.
    service_->player = true;
    tap(tileCentre(*list().getTiles().front()));
    advance(0.5);
    saveScreenshot(target("online-choices"));
    tap(menu().windowChoice(1)->convertToWorldSpaceAR({0, 0}));
    advance(0.1);
    // Plays the service's part: the link window is waiting for this call to get its text.
    service_->listener->invitationLinkReady("http://192.168.1.20:8080/?invite=K7QM2XW9PA");
    advance(0.5);
    saveScreenshot(target("online-link"));
}

INSTANTIATE_TEST_SUITE_P(Themes, OnlineScreenshots,
                         ::testing::Values(MatchesFixture::Theme::modern,
                                           MatchesFixture::Theme::classic),
                         [](const ::testing::TestParamInfo<MatchesFixture::Theme>& param) {
                             return std::string(param.param == MatchesFixture::Theme::classic
                                                    ? "Classic"
                                                    : "Modern");
                         });

}  // namespace

int main(int argc, char** argv) {
    const char* full = std::getenv("REVERSI_SCREENSHOT_FULL");
    // Being set is enough, even to an empty value, to keep the fixture's own frame size. The
    // smaller size has to be chosen before the tests run and create their windows.
    if (full == nullptr) {
        MatchesFixture::useFrameSize(360, 639);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
