#pragma once

#include <string>
#include <vector>

#include "tools/atlas/Surface.h"

namespace reversi::atlas {

// A review sheet: every picture of one atlas (or of the file pictures) on a checkerboard, which
// shows its transparent parts, with its name and size under it.
class ContactSheet {
  public:
    explicit ContactSheet(std::string title) : title_(std::move(title)) {}

    void add(std::string name, Surface picture);
    Surface render() const;

  private:
    struct Item {
        std::string name;
        Surface picture;
    };
    std::string title_;
    std::vector<Item> items_;
};

}  // namespace reversi::atlas
