#pragma once

// Opens the game's fonts by the names the game uses, through the shipped fonts.map, and keeps
// each (font, size) open for the checks that measure and inspect texts.

#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "tests/assets/FontMapFile.h"

namespace reversi::assets_check {

class FontShelf {
  public:
    explicit FontShelf(std::filesystem::path resources)
        : resources_(std::move(resources)),
          map_(FontMapFile::read(resources_ / "fonts.map")),
          ready_(TTF_Init() == 0) {}

    ~FontShelf() {
        for (auto& [key, font] : open_) {
            TTF_CloseFont(font);
        }
        if (ready_) {
            TTF_Quit();
        }
    }

    FontShelf(const FontShelf&) = delete;
    FontShelf& operator=(const FontShelf&) = delete;

    const FontMapFile& map() const { return map_; }

    // The font the game means by `gameName` at `size` points (fractional sizes are measured
    // one point larger, to stay on the safe side), or null.
    TTF_Font* font(const std::string& gameName, double size) {
        const int points = static_cast<int>(std::ceil(size));
        const auto key = std::make_pair(gameName, points);
        if (auto found = open_.find(key); found != open_.end()) {
            return found->second;
        }
        const auto mapped = map_.paths.find(gameName);
        if (!ready_ || mapped == map_.paths.end()) {
            return nullptr;
        }
        const std::filesystem::path file = resources_ / mapped->second;
        TTF_Font* opened = TTF_OpenFont(file.c_str(), points);
        if (opened != nullptr) {
            open_.emplace(key, opened);
        }
        return opened;
    }

  private:
    std::filesystem::path resources_;
    FontMapFile map_;
    bool ready_;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
};

}  // namespace reversi::assets_check
