#pragma once

namespace engine {

// How a picture is laid over what is already drawn. Pictures carry straight alpha.
enum class BlendMode {
    normal,    // source over: colour × alpha + destination × (1 − alpha)
    additive,  // light: colour × alpha + destination
};

}  // namespace engine
