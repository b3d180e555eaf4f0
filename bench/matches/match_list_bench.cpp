// The match list of the main menu with 10, 100, 1,000 and 10,000 matches delivered by a test
// service: the time from the first arrival until every tile is in its place, one frame of the
// match page (update and draw), and the heap the list holds per tile. The 10-match list is the
// baseline of the same run: the frame of the 1,000-match list is printed as a ratio to it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/General.h"
#include "app/PlatformCalls.h"
#include "bench/support/MedianReporter.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/HeadlessSession.h"
#include "scenes/matches/MiniPreview.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"
#include "tests/matches/PlayedRecord.h"
#include "tests/matches/ScriptedHost.h"

namespace {

constexpr int frameWidth = 640;
constexpr int frameHeight = 1136;

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// The real main menu on its match page, headless, with a service that yields matches.
class MatchPage {
  public:
    MatchPage() : session_({frameWidth, frameHeight}) {
        engine::setLogEcho(false);
        engine::Director::getInstance()->setDesignResolutionSize(frameWidth, frameHeight);
        General::windowSize = {frameWidth, frameHeight};
        General::centerPoint = {frameWidth / 2.0f, frameHeight / 2.0f};
        service_ = installScriptedHost();
        MainMenu::resetSharedState();
        PlatformCalls::setClassicSkin(false);
        engine::Director::getInstance()->runWithScene(MainMenu::scene());
        session_.stepFrames(2);
        MainMenu::setCurrentLocation(MainMenu::menu_matches);
        if (MainMenu* menu = MainMenu::sharedInstance()) {
            menu->fadeOutLabels();
        }
        session_.advance(2.0);
        const std::string records[] = {playedRecord(60, 7), playedRecord(24, 3),
                                       playedRecord(40, 5)};
        for (const std::string& record : records) {
            records_.push_back(record);
        }
    }

    bool ready() const { return session_.isReady() && list() != nullptr; }
    RollMenu* list() const { return RollMenu::existingInstance(); }
    engine::HeadlessSession& session() { return session_; }

    // The service knows `count` matches that started in a scrambled order. A match's board and
    // state follow from its place in the list, so the tiles on the screen are the same
    // whatever the count.
    void prepareMatches(int count) {
        service_->matches.clear();
        ids_.clear();
        for (int i = 0; i < count; ++i) {
            std::string id = "m";
            id += std::to_string(i);
            const int started = static_cast<int>((static_cast<long>(i) * 7919) % count);
            const auto fromTop = static_cast<std::size_t>(count - 1 - started);
            service_->matches[id] = {records_[fromTop % records_.size()], fromTop % 5 == 3 ? 2 : 0,
                                     fromTop % 2 == 0, started};
            ids_.push_back(std::move(id));
        }
    }

    // Every match arrives, one call each, as the service reports them.
    void deliverAll() {
        for (const std::string& id : ids_) {
            list()->dataRefreshed(id.c_str());
        }
    }

    void removeAll() {
        const std::vector<engine::RefPtr<MiniPreview>> tiles = list()->getTiles();
        for (std::size_t i = tiles.size(); i-- > 1;) {
            list()->removeGame(tiles[i].get());
        }
        list()->setPosition(0, 0);
        session_.stepFrame();
    }

  private:
    engine::HeadlessSession session_;
    ScriptedMatchService* service_ = nullptr;
    std::vector<std::string> records_;
    std::vector<std::string> ids_;
};

// One page for the whole run, as the game has one engine (kept to the end of the process, so
// that it never outlives the engine's own objects), with the benchmark's count of matches
// known to the service; null (the benchmark skipped) when it could not start.
MatchPage* pageWithMatches(benchmark::State& state) {
    static MatchPage* shown = std::make_unique<MatchPage>().release();
    if (!shown->ready()) {
        state.SkipWithError("the match page did not start");
        return nullptr;
    }
    shown->prepareMatches(static_cast<int>(state.range(0)));
    return shown;
}

void ListMatches(benchmark::State& state) {
    MatchPage* page = pageWithMatches(state);
    if (page == nullptr) {
        return;
    }
    MatchPage& p = *page;
    for (auto _ : state) {
        p.deliverAll();
        // Listed: every tile is in the documented order and in its place.
        benchmark::DoNotOptimize(p.list()->getTiles().back()->getPosition());
        state.PauseTiming();
        p.removeAll();
        state.ResumeTiming();
    }
}

void MatchPageFrame(benchmark::State& state) {
    MatchPage* page = pageWithMatches(state);
    if (page == nullptr) {
        return;
    }
    MatchPage& p = *page;
    const auto count = static_cast<double>(state.range(0));
    const std::size_t before = heapInUse();
    p.deliverAll();
    p.session().stepFrames(2);
    const std::size_t after = heapInUse();
    // Every tile once on the screen, then back to the top: what a tile keeps once it is seen.
    const float screen = static_cast<float>(frameHeight);
    for (float y = 0.0f; y < p.list()->getMaxScroll() + screen; y += screen) {
        p.list()->setPositionY(y);
        p.session().stepFrame();
    }
    p.list()->setPositionY(0.0f);
    p.session().stepFrame();
    const std::size_t afterScroll = heapInUse();
    // The list scrolls a little every frame, as under a finger.
    float y = 0.0f;
    for (auto _ : state) {
        y = y == 0.0f ? 40.0f : 0.0f;
        p.list()->setPositionY(y);
        p.session().stepFrame();
    }
    auto perTile = [&](std::size_t used) {
        return static_cast<double>(used > before ? used - before : 0) / count;
    };
    state.counters["bytes_per_tile"] = perTile(after);
    state.counters["after_scroll"] = perTile(afterScroll);
    p.removeAll();
}

BENCHMARK(ListMatches)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->MinTime(0.5);
BENCHMARK(MatchPageFrame)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    // No sound device and no window: the frames are drawn off the screen.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double listing = reporter.medianTime("ListMatches", "1000"); listing > 0.0) {
        std::printf("\nlisting 1,000 matches: %.2f ms (goal: under 50 ms)\n", listing);
    }
    const double frame1000 = reporter.medianTime("MatchPageFrame", "1000");
    const double frame10 = reporter.medianTime("MatchPageFrame", "10");
    if (frame1000 > 0.0 && frame10 > 0.0) {
        std::printf(
            "frame with 1,000 matches %.3f ms, with 10 matches %.3f ms: ratio %.3f (goal: at "
            "most 1.2)\n",
            frame1000, frame10, frame1000 / frame10);
    }
    for (const auto& [args, run] : reporter.mediansOf("MatchPageFrame")) {
        auto bytes = run->counters.find("bytes_per_tile");
        auto scrolled = run->counters.find("after_scroll");
        if (bytes == run->counters.end() || scrolled == run->counters.end()) {
            continue;
        }
        std::printf(
            "heap per tile with %s matches: %.1f KB listed, %.1f KB after a scroll through all "
            "(goal: under 20 KB)\n",
            args.c_str(), bytes->second.value / 1024.0, scrolled->second.value / 1024.0);
    }
    benchmark::Shutdown();
    return 0;
}
