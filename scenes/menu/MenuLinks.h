#pragma once

#include <array>

// Addresses and identifiers of the deployment that the menu's link buttons use.
class MenuLinks {
  public:
    // The leaderboard the leaderboard button opens.
    static constexpr const char* leaderboardId = "reversi.best_players";
    // The maker's web site, behind the logo of the share window.
    static constexpr const char* makerSite = "https://tallowbys.example/";
    // The store pages of the maker's other games, behind the product icons 2 to 4 and the
    // fifth product handler.
    static constexpr std::array<const char*, 4> storePages{
        "https://tallowbys.example/games/checkers",
        "https://tallowbys.example/games/corners",
        "https://tallowbys.example/games/dominoes",
        "https://tallowbys.example/games/mills",
    };
};
