#pragma once

#include <cstdint>

namespace engine {

// Gives the memory of a buffer that is read once, front to back, back to the system as the
// reading goes: the whole pages behind the reading point are dropped (they read as zeros
// afterwards). Only for memory that its owner frees without reading it again. Where the
// system cannot drop pages, nothing is given back early.
class ConsumedPages {
  public:
    explicit ConsumedPages(const std::uint8_t* begin);
    // Everything before `end` has been read.
    void upTo(const std::uint8_t* end);

  private:
    // The first page not yet given back. The page the buffer begins in stays (the allocator
    // may keep its own notes there), and so does the one it ends in.
    std::uintptr_t next_ = 0;
};

}  // namespace engine
