// The tiles of the match list: the new-game tile first, then one tile per match, newest first,
// and the service's calls that add, name, refresh and order them.
#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "scenes/matches/GameCenter.h"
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
    engine::RefPtr<MiniPreview> newGame = MiniPreview::create(nullptr);
    if (!newGame) {
        engine::log("RollMenu: the new-game tile could not be made");
        return;
    }
    newGame->setPosition(tilePosition(0));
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

int RollMenu::tileIndexAtViewY(float viewY) const {
    // Measured from 7 points above the top of the first tile.
    const float firstTop = windowHeight_ - (centreY_ + kFirstTileBottom + kTileHeight + 7.0f);
    const float below = viewY + getPositionY() - firstTop;
    if (!(below > 0.0f)) {
        return -1;
    }
    const auto index = static_cast<std::size_t>(below / tileStep);
    return index < tiles_.size() ? static_cast<int>(index) : -1;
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
    for (std::size_t i = 1; i < tiles_.size(); ++i) {
        if (tiles_[i]->isEqualMatchID(matchId)) {
            tile = tiles_[i].get();
            break;
        }
    }
    if (tile == nullptr) {
        engine::RefPtr<MiniPreview> made = MiniPreview::create(matchId);
        if (!made || tiles_.empty()) {
            engine::log("RollMenu: no tile for match %s", matchId);
            return;
        }
        addChild(made);
        tiles_.push_back(made);
        const engine::Vec2 first = tiles_[0]->getPosition();
        made->setPosition(first.x,
                          first.y - (static_cast<float>(tiles_.size()) * tileStep - tileStep));
        tile = made.get();
    }
    tile->refreshData();
    sortMatches();
    computeMaxScroll();
}

void RollMenu::setEnemyNameForMatch(const char* matchId, const char* name) {
    for (std::size_t i = 1; i < tiles_.size(); ++i) {
        if (tiles_[i]->isEqualMatchID(matchId)) {
            tiles_[i]->setEnemyName(name);
            return;
        }
    }
}

void RollMenu::dataLoaded() {}

void RollMenu::loadMatchesAgain() {
    if (refreshTile_) {
        GameCenter::refreshMatchData(refreshTile_->getMatchID());
        refreshTile_ = nullptr;
    }
}

void RollMenu::sortMatches() {
    // Tiles do not move under a finger or during a transition; the sort runs afterwards.
    if (touching_) {
        sortPending_ = true;
        return;
    }
    sortPending_ = false;
    const std::size_t count = tiles_.size();
    for (std::size_t pass = 1; pass + 1 < count; ++pass) {
        bool swapped = false;
        for (std::size_t b = 1; b + pass < count; ++b) {
            if (GameCenter::firstMatchEarlierSecond(tiles_[b]->getMatchID(),
                                                    tiles_[b + 1]->getMatchID())) {
                std::swap(tiles_[b], tiles_[b + 1]);
                swapped = true;
            }
        }
        if (!swapped) {
            break;
        }
    }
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
