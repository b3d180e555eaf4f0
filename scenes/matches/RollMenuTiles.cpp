// The tiles of the match list: the new-game tile first, then one tile per match, newest first,
// and the service's calls that add, name, refresh and order them.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/runtime/Director.h"
#include "engine/base/Log.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/MatchOrder.h"
#include "scenes/matches/RollMenu.h"

namespace {

// The new-game tile's place, from the window centre.
constexpr float kFirstTileLeft = -305.0f;
constexpr float kFirstTileBottom = 155.0f;
constexpr float kTileHeight = 144.0f;
// The part of the window the list scrolls in: its last tile may rise this far.
constexpr float kLastTileRise = 129.0f;
constexpr float kListTop = 174.0f - 74.0f;

}  // namespace

void RollMenu::createNewGameTile() {
    tiles_.clear();
    shownTiles_.clear();
    tilesById_.clear();
    unsorted_.clear();
    engine::RefPtr<MiniPreview> newGame = MiniPreview::create(nullptr);
    if (!newGame) {
        engine::log("RollMenu: the new-game tile could not be made");
        return;
    }
    newGame->setPosition(tilePosition(0));
    newGame->setCulled(true);
    addChild(newGame);
    tiles_.push_back(newGame);
}

engine::Vec2 RollMenu::tilePosition(std::size_t index) const {
    return {centreX_ + kFirstTileLeft,
            centreY_ + kFirstTileBottom - tileStep * static_cast<float>(index)};
}

void RollMenu::computeMaxScroll() {
    const float listHeight = static_cast<float>(tiles_.size()) * tileStep - kLastTileRise;
    maxScroll_ = std::max(0.0f, listHeight - (centreY_ + kListTop));
}

void RollMenu::draw(engine::Renderer& renderer, const engine::AffineTransform& transform) {
    settleOrder();
    cullTiles();
    engine::Layer::draw(renderer, transform);
}

void RollMenu::cullTiles() {
    // The screen in the list's space, however the menu has scrolled or zoomed it.
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::AffineTransform toList = getWorldToNodeTransform();
    float bottom = 0.0f;
    float top = 0.0f;
    bool first = true;
    for (const engine::Vec2 corner :
         {engine::Vec2{0.0f, 0.0f}, engine::Vec2{window.width, 0.0f},
          engine::Vec2{0.0f, window.height}, engine::Vec2{window.width, window.height}}) {
        const float y = toList.apply(corner).y;
        bottom = first ? y : std::min(bottom, y);
        top = first ? y : std::max(top, y);
        first = false;
    }
    // Tile i stands i steps below the new-game tile; with its frame, which stands a little
    // beyond the thumbnail, and its gap it is shown when it meets the screen. Only the tiles
    // shown before and now are looked at, however long the list.
    std::vector<engine::RefPtr<MiniPreview>> shownBefore;
    shownBefore.swap(shownTiles_);
    for (const engine::RefPtr<MiniPreview>& tile : shownBefore) {
        tile->setCulled(true);
    }
    if (!tiles_.empty()) {
        const float gap = tileStep - kTileHeight;
        const float firstY = tiles_[0]->getPositionY();
        const float from = std::max(0.0f, std::ceil((firstY - gap - top) / tileStep));
        const float to = std::floor((firstY + kTileHeight + gap - bottom) / tileStep);
        const auto last = static_cast<float>(tiles_.size() - 1);
        for (float i = from; i <= std::min(to, last); i += 1.0f) {
            const engine::RefPtr<MiniPreview>& tile = tiles_[static_cast<std::size_t>(i)];
            tile->setCulled(false);
            shownTiles_.push_back(tile);
        }
    }
    // What left the screen keeps only what a tile needs to be drawn again.
    for (const engine::RefPtr<MiniPreview>& tile : shownBefore) {
        if (tile->isCulled()) {
            tile->releaseTextPictures();
        }
    }
}

int RollMenu::tileIndexAtViewY(float viewY) const {
    // Measured from 7 points above the top of the first tile.
    const float firstTop = windowHeight_ - (centreY_ + kFirstTileBottom + kTileHeight + 7.0f);
    const float below = viewY + getPositionY() - firstTop;
    if (!(below > 0.0f)) {
        return -1;
    }
    const auto index = static_cast<std::size_t>(below / tileStep);
    return index < tiles_.size() && !tiles_[index]->isCulled() ? static_cast<int>(index) : -1;
}

void RollMenu::restyleTiles(bool classic) {
    for (const engine::RefPtr<MiniPreview>& tile : tiles_) {
        if (classic) {
            tile->setClassicSkin();
        } else {
            tile->setIOS7Skin();
        }
    }
}

void RollMenu::dataRefreshed(const char* matchId) {
    if (matchId == nullptr) {
        engine::log("RollMenu: refreshed data without a match");
        return;
    }
    MiniPreview* tile = nullptr;
    if (auto found = tilesById_.find(matchId); found != tilesById_.end()) {
        tile = found->second;
    } else {
        engine::RefPtr<MiniPreview> made = MiniPreview::create(matchId);
        if (!made || tiles_.empty()) {
            engine::log("RollMenu: no tile for match %s", matchId);
            return;
        }
        // Drawn once it is found on the screen.
        made->setCulled(true);
        addChild(made);
        tiles_.push_back(made);
        tilesById_.emplace(matchId, made.get());
        const engine::Vec2 first = tiles_[0]->getPosition();
        made->setPosition(first.x,
                          first.y - (static_cast<float>(tiles_.size()) * tileStep - tileStep));
        tile = made.get();
    }
    tile->refreshData();
    // Its place may have changed with its data.
    unsorted_.insert(tile);
    sortMatches();
    computeMaxScroll();
}

void RollMenu::setEnemyNameForMatch(const char* matchId, const char* name) {
    if (matchId == nullptr) {
        return;
    }
    if (auto found = tilesById_.find(matchId); found != tilesById_.end()) {
        found->second->setEnemyName(name);
    }
}

void RollMenu::dataLoaded() {}

void RollMenu::loadMatchesAgain() {
    if (refreshTile_) {
        GameCenter::refreshMatchData(refreshTile_->getMatchID());
        refreshTile_ = nullptr;
    }
}

const std::vector<engine::RefPtr<MiniPreview>>& RollMenu::getTiles() {
    settleOrder();
    return tiles_;
}

void RollMenu::sortMatches() {
    // Tiles do not move under a finger or during a transition; the sort runs afterwards.
    if (touching_) {
        sortPending_ = true;
        return;
    }
    sortPending_ = false;
    orderDue_ = true;
}

void RollMenu::holdOrder() {
    settleOrder();
    touching_ = true;
}

void RollMenu::settleOrder() {
    if (!orderDue_) {
        return;
    }
    if (touching_) {
        // Held since the sort was asked for: it waits with the finger.
        orderDue_ = false;
        sortPending_ = true;
        return;
    }
    orderDue_ = false;
    const std::size_t count = tiles_.size();
    if (count > 1 && !unsorted_.empty()) {
        // The new-game tile stays first: only the match tiles are ordered.
        std::vector<engine::RefPtr<MiniPreview>> matches(
            std::make_move_iterator(tiles_.begin() + 1), std::make_move_iterator(tiles_.end()));
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < matches.size(); ++i) {
            if (unsorted_.count(matches[i].get()) != 0) {
                changed.push_back(i);
            }
        }
        match_order::placeChanged(
            matches, changed,
            [](const engine::RefPtr<MiniPreview>& a, const engine::RefPtr<MiniPreview>& b) {
                return GameCenter::firstMatchEarlierSecond(a->getMatchID(), b->getMatchID());
            });
        tiles_.resize(1);
        std::move(matches.begin(), matches.end(), std::back_inserter(tiles_));
    }
    unsorted_.clear();
    for (std::size_t j = 1; j < count; ++j) {
        const engine::Vec2 above = tiles_[j - 1]->getPosition();
        tiles_[j]->setPosition(above.x, above.y - kTileHeight - (tileStep - kTileHeight));
    }
}

void RollMenu::checkSort() {
    if (zoomed_) {
        return;
    }
    touching_ = false;
    if (sortPending_) {
        sortMatches();
    }
}

int RollMenu::getActiveGamesCount() const {
    int active = 0;
    for (std::size_t i = 1; i < tiles_.size(); ++i) {
        active += tiles_[i]->isEnded() ? 0 : 1;
    }
    return active;
}
