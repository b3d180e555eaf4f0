// Two headless programs find each other through a real match server the way players do: the
// globe, the name typed into the prompt, the new-game tile's invitation by name, the invited
// tile's Accept, and the match opened from its tile, every step a tap, a typed text or a key.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/online/OnlineMatchTest.h"

namespace {

class WayInTest : public OnlineMatchTest {
  protected:
    static void tapAt(ProgramSession& session, const JsonValue& point) {
        ASSERT_FALSE(point.isNull());
        session.tap(static_cast<float>(point["x"].asNumber()),
                    static_cast<float>(point["y"].asNumber()));
    }

    static JsonValue windowOfKind(ProgramSession& session, const std::string& kind) {
        return waitFor(session, [&](const JsonValue& s) {
            return s["window"]["open"].asBool() && s["window"]["kind"].asString() == kind &&
                   !s["window"]["field"].isNull() == (kind == "name" || kind == "invite");
        });
    }

    // The globe slides the match page in; a player without a name is asked for one.
    static void enterWithName(ProgramSession& session, const std::string& name) {
        const JsonValue menu = session.state();
        tapAt(session, menu["menu"]["online"]);
        const JsonValue prompt = windowOfKind(session, "name");
        ASSERT_FALSE(prompt.isNull()) << session.errors();
        EXPECT_TRUE(prompt["window"]["field"]["focused"].asBool());
        session.send("type " + name);
        session.send("key Return");
        const JsonValue named = waitFor(session, [&](const JsonValue& s) {
            return s["online"]["player"].asString() == name && s["online"]["connected"].asBool() &&
                   !s["window"]["open"].asBool();
        });
        ASSERT_FALSE(named.isNull()) << session.errors();
        EXPECT_EQ(named["menu"]["page"].asString(), "matches");
    }

    static const JsonValue* tileOf(const JsonValue& state, const std::string& id) {
        for (const JsonValue& tile : state["matches"].items()) {
            if (tile["id"].asString() == id) {
                return &tile;
            }
        }
        return nullptr;
    }
};

TEST_F(WayInTest, PlayersNameThemselvesInviteByNameAcceptAndPlayFromTheirTiles) {
    std::unique_ptr<ProgramSession> ann = player(annData_, "7");
    std::unique_ptr<ProgramSession> bob = player(bobData_, "8");
    ASSERT_NO_FATAL_FAILURE(enterWithName(*ann, "Ann"));
    ASSERT_NO_FATAL_FAILURE(enterWithName(*bob, "Bob"));

    // Ann's new-game tile: the three choices, then Bob's name typed in.
    tapAt(*ann, ann->state()["matches"][0]);
    const JsonValue choices = windowOfKind(*ann, "choices");
    ASSERT_FALSE(choices.isNull()) << ann->errors();
    ASSERT_EQ(choices["window"]["choices"].size(), 3u);
    tapAt(*ann, choices["window"]["choices"][0]);
    ASSERT_FALSE(windowOfKind(*ann, "invite").isNull());
    ann->send("type Bob");
    ann->send("key Return");
    const JsonValue sent =
        waitFor(*ann, [](const JsonValue& s) { return s["online"]["matches"].size() == 1; });
    ASSERT_FALSE(sent.isNull()) << ann->errors();
    const std::string id = sent["online"]["matches"][0]["id"].asString();

    // Bob's list shows the invitation; its tile asks to accept, naming Ann.
    const JsonValue invited = waitFor(*bob, [&](const JsonValue& s) {
        const JsonValue* tile = tileOf(s, id);
        return tile != nullptr && (*tile)["title"].asString() == "Invitation";
    });
    ASSERT_FALSE(invited.isNull()) << bob->errors();
    tapAt(*bob, *tileOf(invited, id));
    const JsonValue invitation = waitFor(*bob, [](const JsonValue& s) {
        return s["window"]["open"].asBool() && s["window"]["title"].asString() == "Invitation";
    });
    ASSERT_FALSE(invitation.isNull());
    EXPECT_EQ(invitation["window"]["text"].asString().rfind("Ann ", 0), 0u)
        << invitation["window"]["text"].asString();
    ASSERT_TRUE(bob->tapWindowButton(invitation, 0));
    ASSERT_FALSE(waitFor(*bob, [&](const JsonValue& s) {
                     const JsonValue* match = onlineMatch(s, id);
                     return match != nullptr && (*match)["outcome"].asInt() == 0;
                 }).isNull());

    // Both open the match from its tile and play a few moves; each board shows the other's.
    for (ProgramSession* session : {ann.get(), bob.get()}) {
        const JsonValue listed = waitFor(*session, [&](const JsonValue& s) {
            return tileOf(s, id) != nullptr && !s["window"]["open"].asBool();
        });
        ASSERT_FALSE(listed.isNull());
        tapAt(*session, *tileOf(listed, id));
        ASSERT_FALSE(
            waitFor(*session, [](const JsonValue& s) { return s["scene"].asString() == "game"; })
                .isNull())
            << session->errors();
    }
    JsonValue annState;
    JsonValue bobState;
    for (int round = 0; round < 100; ++round) {
        annState = ann->state();
        bobState = bob->state();
        if ((*onlineMatch(annState, id))["moveCount"].asInt() >= 6 &&
            bobState["game"]["blackDiscs"].asInts() == annState["game"]["blackDiscs"].asInts() &&
            bobState["game"]["whiteDiscs"].asInts() == annState["game"]["whiteDiscs"].asInts()) {
            break;
        }
        if (!playOneStep(*ann, annState) && !playOneStep(*bob, bobState)) {
            ann->wait(0.2);
            bob->wait(0.2);
        }
    }
    EXPECT_GE((*onlineMatch(annState, id))["moveCount"].asInt(), 6);
    EXPECT_EQ(annState["game"]["blackDiscs"].asInts(), bobState["game"]["blackDiscs"].asInts());
    EXPECT_EQ(annState["game"]["whiteDiscs"].asInts(), bobState["game"]["whiteDiscs"].asInts());
    EXPECT_EQ(ann->finish(), 0);
    EXPECT_EQ(bob->finish(), 0);
    EXPECT_EQ(server_->stop(), 0) << server_->log();
}

}  // namespace
