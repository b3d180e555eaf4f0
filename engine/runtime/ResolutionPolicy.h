#pragma once

namespace engine {

// How the design area is fitted into the window.
enum class ResolutionPolicy {
    // The whole design area is shown, scaled uniformly; bars fill the rest.
    showAll,
};

}  // namespace engine
