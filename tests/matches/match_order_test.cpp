// The match list's order when only the matches that arrived or changed are placed: the same
// order as the list's documented bubble sort over the whole list, ties kept as they stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "scenes/matches/MatchOrder.h"

namespace {

using Keys = std::map<std::string, int>;

std::string named(const char* prefix, int number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

// The documented sort: passes of neighbour swaps, a pair swapped when the upper match is the
// earlier one, until a pass swaps nothing.
void bubbleSort(std::vector<std::string>& ids, const Keys& started) {
    for (std::size_t pass = 1; pass < ids.size(); ++pass) {
        bool swapped = false;
        for (std::size_t b = 0; b + pass < ids.size(); ++b) {
            if (started.at(ids[b]) < started.at(ids[b + 1])) {
                std::swap(ids[b], ids[b + 1]);
                swapped = true;
            }
        }
        if (!swapped) {
            break;
        }
    }
}

struct BatchCase {
    const char* name;
    int listed;      // matches already in order
    int arriving;    // new matches appended before the sort
    int refreshed;   // listed matches whose start changes before the sort
    int startRange;  // starts are drawn from [0, startRange): a small range makes ties
};

class MatchOrderTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(MatchOrderTest, PlacingTheChangedMatchesGivesTheBubbleSortsOrder) {
    const BatchCase& c = GetParam();
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> start(0, c.startRange - 1);
        Keys started;
        std::vector<std::string> ids;
        for (int i = 0; i < c.listed; ++i) {
            ids.push_back(named("m", i));
            started[ids.back()] = start(random);
        }
        bubbleSort(ids, started);

        std::vector<std::size_t> changed;
        std::vector<std::size_t> positions(ids.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            positions[i] = i;
        }
        std::shuffle(positions.begin(), positions.end(), random);
        positions.resize(std::min<std::size_t>(positions.size(), c.refreshed));
        for (std::size_t at : positions) {
            started[ids[at]] = start(random);
            changed.push_back(at);
        }
        for (int i = 0; i < c.arriving; ++i) {
            ids.push_back(named("new", i));
            started[ids.back()] = start(random);
            changed.push_back(ids.size() - 1);
        }
        std::sort(changed.begin(), changed.end());

        std::vector<std::string> expected = ids;
        bubbleSort(expected, started);
        int questions = 0;
        match_order::placeChanged(ids, changed, [&](const std::string& a, const std::string& b) {
            ++questions;
            return started.at(a) < started.at(b);
        });
        EXPECT_EQ(ids, expected);
        // Each changed match is placed by halving: a few questions for each, not one for
        // every pair of neighbours in the list.
        const auto n = static_cast<double>(ids.size());
        EXPECT_LE(questions, static_cast<int>(4.0 * static_cast<double>(changed.size()) *
                                              (std::log2(n + 1.0) + 1.0)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Batches, MatchOrderTest,
    ::testing::Values(BatchCase{"OneArrivalInALongList", 300, 1, 0, 1000},
                      BatchCase{"ManyArrivalsAtOnce", 50, 200, 0, 1000},
                      BatchCase{"ArrivalsIntoAnEmptyList", 0, 100, 0, 1000},
                      BatchCase{"RefreshedMatchesMove", 200, 0, 10, 1000},
                      BatchCase{"ArrivalsAndRefreshesWithManyTies", 100, 30, 20, 5},
                      BatchCase{"EveryMatchChanged", 40, 0, 40, 3}),
    [](const ::testing::TestParamInfo<BatchCase>& param) { return param.param.name; });

TEST(MatchOrder, AServiceThatAnswersInconsistentlyStillKeepsEveryMatchOnce) {
    // Always "earlier", as the offline service answers, and answers that change as asked.
    std::mt19937 random(7);
    for (int answers = 0; answers < 2; ++answers) {
        std::vector<int> items(60);
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i] = static_cast<int>(i);
        }
        std::vector<std::size_t> changed{0, 5, 6, 30, 59};
        match_order::placeChanged(
            items, changed, [&](int, int) { return answers == 0 ? true : random() % 2 == 0; });
        std::vector<int> sorted = items;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted.size(), 60u);
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            EXPECT_EQ(sorted[i], static_cast<int>(i));
        }
    }
}

}  // namespace
