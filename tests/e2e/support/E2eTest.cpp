/*
 * Prepares and drives whole program runs for the tests. Set-up loads the English texts, then each
 * start replaces the session and the player bound to it, so at most one session exists per test.
 * Set-up has to succeed before a start, which dereferences the text table, and a start has to come
 * before the player or the game opener is used.
 */
#include "tests/e2e/support/E2eTest.h"

void E2eTest::SetUp() {
    ASSERT_FALSE(folder_.path().empty());
    texts_ = StringTable::load(std::filesystem::path(ProgramSession::resourcesFolder()) /
                               "strings" / "en");
    ASSERT_TRUE(texts_) << "the English string table is not built";
}

ProgramSession& E2eTest::start(const std::string& seed, const std::string& language) {
    // The player holds a reference to the session, so it goes first; the old session ends before
    // the next one opens the same folder.
    player_.reset();
    session_.reset();
    ProgramSession::Options options;
    options.dataDir = folder_.path();
    options.seed = seed;
    options.language = language;
    session_ = std::make_unique<ProgramSession>(options);
    EXPECT_TRUE(session_->started());
    player_ = std::make_unique<GamePlayer>(*session_, *texts_);
    return *session_;
}

ProgramSession& E2eTest::startAtMenu(const std::string& seed) {
    ProgramSession& session = start(seed);
    // The splash fades in over 1.0 s, then the menu cross-fades in over 0.5 s.
    session.wait(1.6);
    return session;
}

GamePlayer& E2eTest::player() {
    return *player_;
}

JsonValue E2eTest::openOnePlayerGameAsBlack() {
    ProgramSession& session = *session_;
    // Item 0 lies at y = 568 + 108 - 0 = 676.
    session.tap(cx, modernItemY(0));
    session.wait(1.0);
    const JsonValue choice = session.state();
    EXPECT_TRUE(choice["window"]["open"].asBool()) << "no colour choice";
    if (!session.tapWindowButton(choice, 1)) {  // black: the player moves first
        ADD_FAILURE() << "the colour choice has no second button";
        return JsonValue();
    }
    JsonValue state = player().waitForYourMove();
    EXPECT_FALSE(state.isNull()) << "the player's first move never came";
    return state;
}

std::string E2eTest::text(const std::string& key) const {
    const std::string* found = texts_->find(key);
    return found != nullptr ? *found : key;
}
