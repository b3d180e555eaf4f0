// The 2x and 3x picture sets on the frames of real phones and tablets: the set nearest the
// screen's pixels per design point is chosen, and the whole layout (every position the script's
// `state` reports: the menu's controls, the board's touch grid, the window's buttons) is the
// same as with the 1x pictures alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "engine/storage/SqliteSettingsStore.h"
#include "tests/e2e/support/JsonValue.h"
#include "tests/e2e/support/ProgramSession.h"
#include "tests/e2e/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

struct SetFrame {
    const char* frameSize;
    bool classic;
    int pictureSet;
};

void PrintTo(const SetFrame& c, std::ostream* os) {
    *os << (c.classic ? "classic " : "modern ") << c.frameSize;
}

std::string frameName(const testing::TestParamInfo<SetFrame>& info) {
    std::string name = info.param.frameSize;
    std::replace(name.begin(), name.end(), 'x', '_');
    return (info.param.classic ? "Classic_" : "Modern_") + name;
}

// The states of one run through the menu, the colour choice and a game's first moves.
struct Playthrough {
    int pictureSet = 0;
    std::vector<std::string> states;
};

std::string withoutPictureSet(const std::string& state) {
    static const std::regex pictureSet(R"("pictureSet":\d+,?)");
    return std::regex_replace(state, pictureSet, "");
}

class PictureSetFrames : public testing::TestWithParam<SetFrame> {
  protected:
    Playthrough play(const fs::path& resources) {
        TemporaryFolder data;
        {
            auto store = engine::SqliteSettingsStore::open(data.path(), [](const std::string&) {});
            store->setBoolForKey("classicTheme", GetParam().classic);
            EXPECT_TRUE(store->flush());
        }
        ProgramSession::Options options;
        options.dataDir = data.path();
        options.frameSize = GetParam().frameSize;
        options.resources = resources;
        ProgramSession session(options);
        Playthrough run;
        EXPECT_TRUE(session.started());
        if (!session.started()) {
            return run;
        }
        const auto take = [&]() {
            const std::string line = session.ask("state");
            run.states.push_back(withoutPictureSet(line));
            std::optional<JsonValue> parsed = JsonValue::parse(line);
            EXPECT_TRUE(parsed) << line;
            return parsed.value_or(JsonValue());
        };
        session.wait(2.0);
        JsonValue state = take();
        run.pictureSet = static_cast<int>(state["pictureSet"].asNumber());
        const JsonValue& onePlayer = state["menu"]["items"][0];
        session.tap(static_cast<float>(onePlayer["x"].asNumber()),
                    static_cast<float>(onePlayer["y"].asNumber()));
        session.wait(1.5);
        state = take();
        EXPECT_TRUE(session.tapWindowButton(state, 1));  // black
        session.wait(1.0);
        state = take();
        const JsonValue& moves = state["game"]["variantArr"];
        EXPECT_GT(moves.size(), 0u);
        if (moves.size() > 0) {
            session.cell(static_cast<int>(moves[0].asNumber()));
            session.wait(3.5);
            take();
        }
        EXPECT_EQ(session.finish(), 0) << session.errors();
        return run;
    }
};

TEST_P(PictureSetFrames, TheNearestSetIsChosenAndTheLayoutIsThatOfThe1xPictures) {
    // The built resources without their 2x and 3x sets.
    TemporaryFolder only1x;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(ProgramSession::resourcesFolder())) {
        const std::string name = entry.path().filename().string();
        if (name != "2x" && name != "3x") {
            fs::create_symlink(entry.path(), only1x.path() / name);
        }
    }
    const Playthrough sets = play(ProgramSession::resourcesFolder());
    const Playthrough plain = play(only1x.path());
    EXPECT_EQ(sets.pictureSet, GetParam().pictureSet);
    EXPECT_EQ(plain.pictureSet, 1);
    ASSERT_EQ(sets.states.size(), 4u);
    ASSERT_EQ(plain.states.size(), sets.states.size());
    const char* const moments[] = {"menu", "colour choice", "game", "after a move"};
    for (std::size_t i = 0; i < sets.states.size(); ++i) {
        EXPECT_EQ(sets.states[i], plain.states[i]) << moments[i];
    }
}

// A tall phone and a tablet take the 2x set (1.94 and 2.0 pixels a point), a tall phone of
// three pixels a point and a large tablet the 3x set (3.0 and 2.67).
INSTANTIATE_TEST_SUITE_P(DeviceFrames, PictureSetFrames,
                         testing::Values(SetFrame{"1242x2688", false, 2},
                                         SetFrame{"1536x2048", true, 2},
                                         SetFrame{"1920x3408", true, 3},
                                         SetFrame{"2048x2732", false, 3}),
                         frameName);

}  // namespace
