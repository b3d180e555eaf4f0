/*
 * Plays the match API through call() and move() and compares the answers with the rules, the store
 * and the published events. MatchApiTest registers Ann and Bob, and the tests bring a match into
 * the state they need, act as one player and then look at it from both sides. Refusals are checked
 * twice over: by the status and error code, and by a snapshot of the stored state and the event
 * count, which must stay as they were. Time is the fixture's `now` in milliseconds, so waiting
 * means adding to it.
 */
#include <gtest/gtest.h>

#include "hosts/server/MatchRules.h"
#include "tests/server/ApiFixture.h"

namespace reversi::server::testing {
namespace {

using nlohmann::json;

// Two registered players for each test. `ann` and `bob` hold their tokens, which authenticate the
// calls; the ids come from a second call, because registerPlayer() gives only the token, and
// storedState() and the store work with ids.
class MatchApiTest : public ApiFixture {
  protected:
    void SetUp() override {
        ApiFixture::SetUp();
        ann = registerPlayer("Ann");
        bob = registerPlayer("Bob");
        annId = call("GET", "/api/v1/me", ann).body["player"]["id"];
        bobId = call("GET", "/api/v1/me", bob).body["player"]["id"];
    }

    std::string ann, bob, annId, bobId;
};

// The test keeps its own copy of the record and plays the first legal byte until the server says
// the match has ended. The copy's length is also the number of the next move, so numbering starts
// at 0. The views of both players are read on each turn, since `yourTurn` must be true for one of
// them and false for the other.
TEST_F(MatchApiTest, TwoPlayersPlayAWholeMatchAndTheServerDecidesTheResult) {
    const std::string id = runningMatch(ann, bob, "bob");
    std::string record;
    // The bound keeps a match that never ends from looping forever; the isGameOver() check below
    // would then fail.
    for (int turn = 0; turn < 200; ++turn) {
        const Answer first = call("GET", "/api/v1/matches/" + id, ann);
        if (first.body["ended"].get<bool>()) {
            break;
        }
        const bool annMoves = first.body["yourTurn"].get<bool>();
        const Answer second = call("GET", "/api/v1/matches/" + id, bob);
        ASSERT_NE(annMoves, second.body["yourTurn"].get<bool>()) << "exactly one side is to move";
        const int byte = firstLegalByte(record);
        const Answer moved = move(annMoves ? ann : bob, id, record.size(), byte);
        ASSERT_EQ(moved.status, 200) << moved.body;
        // The local record grows only after the server has accepted the byte, so the two records
        // can be compared in full on each turn.
        record.push_back(static_cast<char>(byte));
        EXPECT_EQ(moved.body["record"], hexRecord(record));
        EXPECT_EQ(moved.body["moveCount"], record.size());
    }
    // The server's `ended` stopped the loop; here the rules must agree, judged from the local
    // record alone.
    ASSERT_TRUE(isGameOver(record));
    const Answer annView = call("GET", "/api/v1/matches/" + id, ann);
    const Answer bobView = call("GET", "/api/v1/matches/" + id, bob);
    EXPECT_TRUE(annView.body["ended"].get<bool>());
    EXPECT_FALSE(annView.body["yourTurn"].get<bool>());
    EXPECT_FALSE(bobView.body["yourTurn"].get<bool>());
    // The first mover plays black; the outcome each side sees agrees with the discs.
    Board board;
    replayRecord(board, record);
    // Ann moved first. With 40 black discs against 24 white ones, for example, she must see
    // outcomeYouWon and Bob outcomeYouLost; equal counts give both outcomeDraw.
    const int annOutcome = board.blackCount() > board.whiteCount()   ? outcomeYouWon
                           : board.blackCount() < board.whiteCount() ? outcomeYouLost
                                                                     : outcomeDraw;
    const int bobOutcome = annOutcome == outcomeYouWon    ? outcomeYouLost
                           : annOutcome == outcomeYouLost ? outcomeYouWon
                                                          : outcomeDraw;
    EXPECT_EQ(annView.body["outcome"], annOutcome);
    EXPECT_EQ(bobView.body["outcome"], bobOutcome);
    // The number is the next free one, so the refusal comes from the end of the match and not from
    // the sequence check.
    EXPECT_EQ(move(ann, id, record.size(), 0x09).body["error"], "match_ended");
}

// Each entry in events.published pairs a match id with the seq of the change. The seq must rise
// strictly from one entry to the next, because clients use it to ask for what is newer than what
// they have.
TEST_F(MatchApiTest, EveryChangeIsAnnouncedWithARisingSeq) {
    const std::string id = runningMatch(ann, bob, "Bob");
    ASSERT_EQ(move(ann, id, 0, 0x54).status, 200);
    ASSERT_EQ(events.published.size(), 3u);  // invite, accept, move
    for (std::size_t i = 1; i < events.published.size(); ++i) {
        EXPECT_EQ(events.published[i].first, id);
        EXPECT_GT(events.published[i].second, events.published[i - 1].second);
    }
    // The last announced seq is the one a reader gets, so an announcement never runs ahead of the
    // state that can be fetched.
    EXPECT_EQ(call("GET", "/api/v1/matches/" + id, bob).body["seq"],
              events.published.back().second);
}

// A client that lost the answer to a move can send the same number and byte again. It gets the
// first answer once more, with nothing stored and nothing announced. Another byte under a used
// number is a conflict: number 0 holds 0x54, so 0x45 is refused.
TEST_F(MatchApiTest, AReplayedMoveIsHarmlessAndAConflictingOneIsRefused) {
    const std::string id = runningMatch(ann, bob, "Bob");
    const Answer first = move(ann, id, 0, 0x54);
    ASSERT_EQ(first.status, 200);
    const std::string before = storedState({annId, bobId});
    const std::size_t announced = events.published.size();

    // By now it is Bob's turn and the next number is 1. The replay still succeeds, so a used
    // number must be compared with the record before the turn is checked.
    const Answer again = move(ann, id, 0, 0x54);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(storedState({annId, bobId}), before);
    EXPECT_EQ(events.published.size(), announced) << "a replay is no change";

    const Answer other = move(ann, id, 0, 0x45);
    EXPECT_EQ(other.status, 409);
    EXPECT_EQ(other.body["error"], "move_conflict");
}

// Byte 0x09 as move 0 leaves black to the opponent. It takes a number like any other move, so
// Bob's first disc is move 1 and Ann's answer move 2.
TEST_F(MatchApiTest, TheCreatorOpensWithWhiteAndTheOpponentMovesBlackFirst) {
    const std::string id = runningMatch(ann, bob, "Bob");
    ASSERT_EQ(move(ann, id, 0, 0x09).status, 200);
    EXPECT_TRUE(call("GET", "/api/v1/matches/" + id, bob).body["yourTurn"].get<bool>());
    // Black's opening move 0x54 by Bob; Ann (white) answers.
    ASSERT_EQ(move(bob, id, 1, 0x54).status, 200);
    // The record is rebuilt by hand from the two bytes played so far, as firstLegalByte() needs
    // the whole history to find a legal answer.
    EXPECT_EQ(move(ann, id, 2, firstLegalByte(std::string("\x09\x54", 2))).status, 200);
    // A second 0x09 is a pass, allowed only when the mover has no move.
    EXPECT_EQ(move(bob, id, 3, 0x09).body["error"], "illegal_move");
}

// To a player outside the match it must look as if it did not exist. Each call gets 404, even
// those that would be refused with 409 for a participant, and the body equals the one for an
// unknown id, so the answer does not reveal which ids are in use.
TEST_F(MatchApiTest, AnotherPlayersTokenCannotSeeOrChangeTheMatch) {
    const std::string id = runningMatch(ann, bob, "Bob");
    const std::string eve = registerPlayer("Eve");
    // The snapshot is taken after Eve has registered, so that only her calls on the match could
    // change it.
    const std::string before = storedState({annId, bobId});
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"GET", "/api/v1/matches/" + id},
        {"POST", "/api/v1/matches/" + id + "/quit"},
        {"POST", "/api/v1/matches/" + id + "/accept"},
        {"POST", "/api/v1/matches/" + id + "/remove"},
        {"POST", "/api/v1/matches/" + id + "/rematch"},
    };
    for (const auto& [method, target] : calls) {
        const Answer answer = call(method, target, eve);
        EXPECT_EQ(answer.status, 404) << target;
        EXPECT_EQ(answer.body["error"], "not_found") << target;
    }
    EXPECT_EQ(move(eve, id, 0, 0x54).status, 404);
    // The same answer as for a match that does not exist.
    EXPECT_EQ(call("GET", "/api/v1/matches/0123", eve).body,
              call("GET", "/api/v1/matches/" + id, eve).body);
    EXPECT_TRUE(call("GET", "/api/v1/matches", eve).body["matches"].empty());
    EXPECT_EQ(storedState({annId, bobId}), before);
}

// One refused request: what to send and the status and error code expected back. `name` becomes
// part of the test name, and `code` is compared with the `error` field of the answer.
struct BadInput {
    const char* name;
    const char* method;
    const char* target;  // "{id}" stands for a running match of Ann and Bob, Ann to move
    const char* token;   // "ann", "bob", "none", or a literal header token
    const char* body;
    int status;
    const char* code;
};

// WithParamInterface adds only GetParam(). TestWithParam would bring in a second ::testing::Test
// base beside the one that MatchApiTest already has.
class BadInputTest : public MatchApiTest, public ::testing::WithParamInterface<BadInput> {};

// Each row starts from the same position: moves 0 and 1 are played, number 2 is next and it is
// Ann's turn. A row therefore has just one thing wrong with it, and the expected code shows which
// check must catch it.
TEST_P(BadInputTest, IsAnsweredWithItsErrorAndChangesNothing) {
    const BadInput& input = GetParam();
    const std::string id = runningMatch(ann, bob, "Bob");
    ASSERT_EQ(move(ann, id, 0, 0x54).status, 200);
    ASSERT_EQ(move(bob, id, 1, firstLegalByte("\x54")).status, 200);  // Ann to move at number 2
    std::string target = input.target;
    // Targets without the placeholder, such as those for registering or inviting, go out as they
    // are.
    if (const auto at = target.find("{id}"); at != std::string::npos) {
        target.replace(at, 4, id);
    }
    // Three words are replaced: the two names by the tokens of this run, and "none" by an empty
    // token. Anything else is sent literally, which is how the malformed and the unknown token get
    // through.
    const std::string token = std::string(input.token) == "ann"    ? ann
                              : std::string(input.token) == "bob"  ? bob
                              : std::string(input.token) == "none" ? ""
                                                                   : input.token;
    // Taken after the set-up moves and just before the call, so that a difference can come only
    // from the refused request.
    const std::string before = storedState({annId, bobId});
    const std::size_t announced = events.published.size();

    const Answer answer = call(input.method, target, token, input.body);

    EXPECT_EQ(answer.status, input.status) << answer.body;
    EXPECT_EQ(answer.body["error"], input.code) << answer.body;
    // Only the presence of a text is required; clients should depend on the code, not on the
    // wording.
    EXPECT_TRUE(answer.body["message"].is_string());
    EXPECT_EQ(storedState({annId, bobId}), before);
    EXPECT_EQ(events.published.size(), announced);
}

// Malformed input gives 400, a well-formed move that does not fit the match 409. So 256 is no byte
// and gives bad_move, while 255 is one and fails later as illegal_move. Number 5 skips ahead of 2
// and is out_of_sequence; number 0 holds 84, so 69 there is a move_conflict. Names are trimmed and
// compared without case: " bob " is taken and "ANN" is Ann herself. The escaped control character
// is valid JSON and reaches the name check, but invalid UTF-8 already fails in the parser.
const BadInput badInputs[] = {
    {"NotJson", "POST", "/api/v1/matches/{id}/moves", "ann", "{\"number\": 2,", 400, "bad_json"},
    {"NotAnObject", "POST", "/api/v1/matches/{id}/moves", "ann", "[2, 84]", 400, "bad_json"},
    {"MoveAsText", "POST", "/api/v1/matches/{id}/moves", "ann", "{\"number\": 2, \"move\": \"84\"}",
     400, "bad_json"},
    {"UnknownField", "POST", "/api/v1/matches/{id}/moves", "ann",
     "{\"number\": 2, \"move\": 67, \"result\": 2}", 400, "unknown_field"},
    {"MissingMove", "POST", "/api/v1/matches/{id}/moves", "ann", "{\"number\": 2}", 400,
     "missing_field"},
    {"NegativeNumber", "POST", "/api/v1/matches/{id}/moves", "ann",
     "{\"number\": -1, \"move\": 67}", 400, "bad_move"},
    {"ByteAbove255", "POST", "/api/v1/matches/{id}/moves", "ann", "{\"number\": 2, \"move\": 256}",
     400, "bad_move"},
    {"BodyOnABodilessCall", "POST", "/api/v1/matches/{id}/quit", "ann", "{\"really\": true}", 400,
     "unknown_field"},
    {"NoToken", "GET", "/api/v1/matches/{id}", "none", "", 401, "unauthorized"},
    {"MalformedToken", "GET", "/api/v1/matches/{id}", "abc", "", 401, "unauthorized"},
    {"UnknownToken", "GET", "/api/v1/matches/{id}", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
     "", 401, "unauthorized"},
    {"NotYourTurn", "POST", "/api/v1/matches/{id}/moves", "bob", "{\"number\": 2, \"move\": 67}",
     409, "not_your_turn"},
    {"IllegalCell", "POST", "/api/v1/matches/{id}/moves", "ann", "{\"number\": 2, \"move\": 0}",
     409, "illegal_move"},
    {"PassWithAMoveLeft", "POST", "/api/v1/matches/{id}/moves", "ann",
     "{\"number\": 2, \"move\": 9}", 409, "illegal_move"},
    {"NoCellByte", "POST", "/api/v1/matches/{id}/moves", "ann", "{\"number\": 2, \"move\": 255}",
     409, "illegal_move"},
    {"NumberBeyondTheNext", "POST", "/api/v1/matches/{id}/moves", "ann",
     "{\"number\": 5, \"move\": 67}", 409, "out_of_sequence"},
    {"UsedNumberOtherMove", "POST", "/api/v1/matches/{id}/moves", "ann",
     "{\"number\": 0, \"move\": 69}", 409, "move_conflict"},
    {"RemoveARunningMatch", "POST", "/api/v1/matches/{id}/remove", "ann", "", 409, "match_running"},
    {"RematchARunningMatch", "POST", "/api/v1/matches/{id}/rematch", "ann", "", 409,
     "match_running"},
    {"AcceptWithoutInvitation", "POST", "/api/v1/matches/{id}/accept", "bob", "", 409,
     "not_invited"},
    {"DeclineWithoutInvitation", "POST", "/api/v1/matches/{id}/decline", "ann", "", 409,
     "not_invited"},
    {"InviteYourself", "POST", "/api/v1/matches/invite", "ann", "{\"name\": \"ANN\"}", 409,
     "own_invitation"},
    {"InviteNobody", "POST", "/api/v1/matches/invite", "ann", "{\"name\": \"Zed\"}", 404,
     "not_found"},
    {"UnknownCode", "POST", "/api/v1/invitations/ABCDEFGHJK/accept", "bob", "", 404, "not_found"},
    {"NameTaken", "POST", "/api/v1/players", "none", "{\"name\": \" bob \"}", 409, "name_taken"},
    {"EmptyName", "POST", "/api/v1/players", "none", "{\"name\": \"   \"}", 400, "bad_name"},
    {"NameTooLong", "POST", "/api/v1/players", "none", "{\"name\": \"abcdefghijklmnopqrstuvwxy\"}",
     400, "bad_name"},
    {"ControlInName", "POST", "/api/v1/players", "none", "{\"name\": \"a\\u0007b\"}", 400,
     "bad_name"},
    {"InvalidUtf8Name", "POST", "/api/v1/players", "none", "{\"name\": \"\xC3\x28\"}", 400,
     "bad_json"},
    {"BadSince", "GET", "/api/v1/matches?since=x1", "ann", "", 400, "bad_query"},
    {"UnknownPath", "GET", "/api/v1/secrets", "ann", "", 404, "not_found"},
    {"WrongMethod", "GET", "/api/v1/matches/{id}/moves", "ann", "", 405, "method_not_allowed"},
};

// The suffix is the row's name, so a failure names the case; duplicates would clash.
INSTANTIATE_TEST_SUITE_P(MatchApi, BadInputTest, ::testing::ValuesIn(badInputs),
                         [](const ::testing::TestParamInfo<BadInput>& param) {
                             return std::string(param.param.name);
                         });

// The two sides see an open invitation differently: for Ann the match is running, for Bob it waits
// for his answer. "BOB" finds the player, and the answer shows the name as he registered it.
TEST_F(MatchApiTest, InvitationsAreAcceptedOrDeclinedByTheInvitedPlayerOnly) {
    const Answer invitation = call("POST", "/api/v1/matches/invite", ann, R"({"name": "BOB"})");
    ASSERT_EQ(invitation.status, 201);
    const std::string id = invitation.body["id"];
    EXPECT_EQ(invitation.body["outcome"], outcomeRunning);
    EXPECT_EQ(invitation.body["opponent"]["name"], "Bob");
    EXPECT_EQ(call("GET", "/api/v1/matches/" + id, bob).body["outcome"], outcomeInvited);
    // The creator may open before the answer; the invited player must accept first.
    ASSERT_EQ(move(ann, id, 0, 0x54).status, 200);
    EXPECT_EQ(move(bob, id, 1, firstLegalByte("\x54")).body["error"], "not_your_turn");
    // Ann takes part in the match but was not the one invited, so she cannot accept for Bob.
    EXPECT_EQ(call("POST", "/api/v1/matches/" + id + "/accept", ann).body["error"], "not_invited");

    const Answer declined = call("POST", "/api/v1/matches/" + id + "/decline", bob);
    ASSERT_EQ(declined.status, 200);
    EXPECT_EQ(declined.body["outcome"], outcomeYouDeclined);
    EXPECT_EQ(call("GET", "/api/v1/matches/" + id, ann).body["outcome"],
              outcomeYourInvitationDeclined);
    // A declined match is over for good: accepting now fails with match_ended, not with
    // not_invited.
    EXPECT_EQ(call("POST", "/api/v1/matches/" + id + "/accept", bob).body["error"], "match_ended");
}

// The code takes the place of a name: the match has no opponent until someone accepts. The
// characters come from A to Z and 2 to 9, so the digits 0 and 1 do not occur.
TEST_F(MatchApiTest, AnInvitationLinkPairsWhoeverAcceptsItsCodeOnce) {
    const Answer link = call("POST", "/api/v1/matches/link", ann);
    ASSERT_EQ(link.status, 201);
    const std::string code = link.body["code"];
    EXPECT_EQ(code.size(), 10u);
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ23456789"), std::string::npos);
    EXPECT_EQ(link.body["link"], "/?invite=" + code);
    EXPECT_EQ(link.body["match"]["outcome"], outcomeWaiting);
    EXPECT_TRUE(link.body["match"]["opponent"].is_null());
    EXPECT_EQ(link.body["match"]["code"], code);

    // The creator's own attempt is refused and must not use up the code, as Bob accepts with it
    // next.
    EXPECT_EQ(call("POST", "/api/v1/invitations/" + code + "/accept", ann).body["error"],
              "own_invitation");
    const Answer accepted = call("POST", "/api/v1/invitations/" + code + "/accept", bob);
    ASSERT_EQ(accepted.status, 200);
    EXPECT_EQ(accepted.body["opponent"]["name"], "Ann");
    EXPECT_FALSE(accepted.body.contains("code")) << "only the creator sees the code";
    EXPECT_EQ(accepted.body["outcome"], outcomeRunning);

    const std::string eve = registerPlayer("Eve");
    // Once Bob has joined, the code leads nowhere and answers like an unknown one.
    EXPECT_EQ(call("POST", "/api/v1/invitations/" + code + "/accept", eve).status, 404)
        << "a used code";
}

// A request either joins a match in which someone else waits or opens a new waiting one. Eve gets
// Ann's match under the same id. When Bob asks, nobody is left waiting, so he opens a match, and
// his second request must open another instead of joining his first.
TEST_F(MatchApiTest, QuickMatchPairsWithTheLongestWaitingOtherPlayer) {
    const std::string eve = registerPlayer("Eve");
    const Answer annWaits = call("POST", "/api/v1/matches/quick", ann);
    now += 1000;
    const Answer eveWaits = call("POST", "/api/v1/matches/quick", eve);
    EXPECT_EQ(annWaits.body["outcome"], outcomeWaiting);
    EXPECT_EQ(eveWaits.body["outcome"], outcomeRunning) << "Eve pairs with Ann's waiting match";
    EXPECT_EQ(eveWaits.body["id"], annWaits.body["id"]);

    const Answer bobWaits = call("POST", "/api/v1/matches/quick", bob);
    const Answer bobAgain = call("POST", "/api/v1/matches/quick", bob);
    EXPECT_EQ(bobWaits.body["outcome"], outcomeWaiting);
    EXPECT_NE(bobAgain.body["id"], bobWaits.body["id"]) << "never paired with oneself";
    EXPECT_EQ(bobAgain.body["outcome"], outcomeWaiting);
}

// Quitting ends the match for both sides at once, with a win for the player who stayed. Removing
// is personal: Ann's list becomes empty while Bob's still has one entry.
TEST_F(MatchApiTest, QuitRemoveAndRematch) {
    const std::string id = runningMatch(ann, bob, "Bob");
    ASSERT_EQ(move(ann, id, 0, 0x54).status, 200);
    const Answer quit = call("POST", "/api/v1/matches/" + id + "/quit", bob);
    ASSERT_EQ(quit.status, 200);
    EXPECT_EQ(quit.body["outcome"], outcomeYouQuit);
    EXPECT_EQ(call("GET", "/api/v1/matches/" + id, ann).body["outcome"], outcomeYouWon);
    EXPECT_EQ(call("POST", "/api/v1/matches/" + id + "/quit", ann).body["error"], "match_ended");

    const Answer removed = call("POST", "/api/v1/matches/" + id + "/remove", ann);
    ASSERT_EQ(removed.status, 200);
    EXPECT_TRUE(call("GET", "/api/v1/matches", ann).body["matches"].empty());
    EXPECT_EQ(call("GET", "/api/v1/matches", bob).body["matches"].size(), 1u)
        << "still in Bob's list";

    // The finished match still serves as the basis for a rematch although Ann removed it. Bob, who
    // moved second before, opens this time, and Ann gets an invitation to answer.
    const Answer rematch = call("POST", "/api/v1/matches/" + id + "/rematch", bob);
    ASSERT_EQ(rematch.status, 201);
    EXPECT_NE(rematch.body["id"], id);
    EXPECT_TRUE(rematch.body["youMoveFirst"].get<bool>());
    EXPECT_EQ(rematch.body["opponent"]["name"], "Ann");
    EXPECT_EQ(
        call("GET", "/api/v1/matches/" + std::string(rematch.body["id"]), ann).body["outcome"],
        outcomeInvited);
}

// The `seq` of one list answer is the `since` of the next request. The bound is exclusive: after
// the move only the first match is newer than `seen`, and asking again with the new seq gives an
// empty list.
TEST_F(MatchApiTest, TheListGivesWhatChangedSinceASeqOldestFirst) {
    const std::string first = runningMatch(ann, bob, "Bob");
    const std::string second = runningMatch(bob, ann, "Ann");
    const Answer all = call("GET", "/api/v1/matches", ann);
    ASSERT_EQ(all.body["matches"].size(), 2u);
    EXPECT_EQ(all.body["matches"][0]["id"], first);
    const std::int64_t seen = all.body["seq"];
    ASSERT_EQ(move(ann, first, 0, 0x54).status, 200);
    const Answer changed = call("GET", "/api/v1/matches?since=" + std::to_string(seen), ann);
    ASSERT_EQ(changed.body["matches"].size(), 1u);
    EXPECT_EQ(changed.body["matches"][0]["id"], first);
    EXPECT_GT(changed.body["seq"].get<std::int64_t>(), seen);
    EXPECT_TRUE(
        call("GET",
             "/api/v1/matches?since=" + std::to_string(changed.body["seq"].get<std::int64_t>()),
             ann)
            .body["matches"]
            .empty());
    (void)second;
}

// The limit is reached exactly at timeLimitMs after the last move: one millisecond earlier the
// match still runs.
TEST_F(MatchApiTest, AMatchWithoutAMoveForFourteenDaysIsTimeUpForBoth) {
    const std::string id = runningMatch(ann, bob, "Bob");
    ASSERT_EQ(move(ann, id, 0, 0x54).status, 200);
    now += timeLimitMs - 1;
    EXPECT_EQ(call("GET", "/api/v1/matches/" + id, bob).body["outcome"], outcomeRunning);
    now += 1;
    // Both players see the end before expireStaleMatches() has run, so reading a match must take
    // the clock into account and not just the stored state.
    EXPECT_EQ(call("GET", "/api/v1/matches/" + id, bob).body["outcome"], outcomeTimeUp);
    EXPECT_EQ(call("GET", "/api/v1/matches/" + id, ann).body["outcome"], outcomeTimeUp);
    EXPECT_EQ(move(bob, id, 1, firstLegalByte("\x54")).body["error"], "match_ended");

    const std::size_t announced = events.published.size();
    // The sweep writes the end into the store and announces it with one event for the match. A
    // second run finds nothing left to expire, so running it repeatedly announces nothing twice.
    EXPECT_EQ(api->expireStaleMatches(), 1);
    EXPECT_EQ(events.published.size(), announced + 1) << "both players hear of it";
    EXPECT_EQ(store->matchById(id)->state, MatchState::timeUp);
    EXPECT_EQ(api->expireStaleMatches(), 0);
}

// The plain token appears in the answer to the registration; the store keeps a 64-character hash
// that does not contain it. The token must still authenticate, and the name with its non-ASCII
// letter must come back unchanged.
TEST_F(MatchApiTest, TheTokenIsStoredOnlyAsItsHash) {
    const Answer registered = call("POST", "/api/v1/players", "", R"({"name": "Zoë"})");
    ASSERT_EQ(registered.status, 201);
    const std::string token = registered.body["token"];
    EXPECT_EQ(token.size(), 43u);
    EXPECT_EQ(
        token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos);
    const auto stored = store->playerById(registered.body["player"]["id"]);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tokenHash.size(), 64u);
    EXPECT_EQ(stored->tokenHash.find(token), std::string::npos);
    EXPECT_EQ(call("GET", "/api/v1/me", token).body["player"]["name"], "Zoë");
}

// The second limit, 4, is the burst that the test below counts.
class RateLimitedApiTest : public ApiFixture {
  protected:
    RateLimitedApiTest() : ApiFixture(ApiLimits{2, 4}) {}
};

// The clock stands still during the loop, so no allowance comes back: four calls pass and the
// fifth gets 429. Without any refusal the loop would end after ten calls and the count would be
// wrong.
TEST_F(RateLimitedApiTest, APlayerBeyondTheBurstWaitsAsRetryAfterSays) {
    const std::string ann = registerPlayer("Ann");
    int answered = 0;
    Answer refused;
    for (int i = 0; i < 10; ++i) {
        const Answer answer = call("GET", "/api/v1/me", ann);
        if (answer.status == 429) {
            refused = answer;
            break;
        }
        ++answered;
    }
    EXPECT_EQ(answered, 4)
        << "the burst; the registration counted against the address, not the player";
    EXPECT_EQ(refused.body["error"], "rate_limited");
    EXPECT_GE(refused.retryAfter, 1);
    // retryAfter is in seconds and `now` in milliseconds. Waiting exactly as long as the server
    // said must be enough for the next call.
    now += refused.retryAfter * 1000;
    EXPECT_EQ(call("GET", "/api/v1/me", ann).status, 200);
}

}  // namespace
}  // namespace reversi::server::testing
