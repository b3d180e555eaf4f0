#pragma once

#include <array>

#include "engine/nodes/Label.h"
#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"

// A soft rim of the other brightness around a player's name: on the classic theme's dark felt a
// name in black could hardly be read, and one in white gains depth. It lies behind the name as
// its child, fades with it, and copies its text, font and size when told to follow it.
class NameHalo : public engine::Node {
  public:
    // Null when no copy of the name can be set (the font is logged by the engine).
    static engine::RefPtr<NameHalo> create(const engine::Label& name);

    // Takes the name's text, font and size, centres the rim on it, and picks a light rim for
    // a dark name and a dark one for a light name.
    void follow(const engine::Label& name);

    // A light rim (true) or a dark one.
    bool isLight() const { return light_; }
    const engine::Label* copy(std::size_t index) const { return copies_[index].get(); }
    static constexpr std::size_t copyCount = 8;

    NameHalo() = default;

  protected:
    ~NameHalo() override = default;

  private:
    std::array<engine::RefPtr<engine::Label>, copyCount> copies_{};
    bool light_ = false;
};
