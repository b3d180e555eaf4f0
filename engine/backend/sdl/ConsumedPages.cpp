/*
 * Drops the pages of a buffer behind a reading point by rounding both ends of the consumed range
 * inwards to page boundaries.
 */
#include "engine/backend/sdl/ConsumedPages.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define REVERSI_CAN_DROP_PAGES 1
#endif

namespace engine {

namespace {

std::uintptr_t pageSize() {
#ifdef REVERSI_CAN_DROP_PAGES
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
#else
    return 0;
#endif
}

}  // namespace

ConsumedPages::ConsumedPages(const std::uint8_t* begin) {
    const std::uintptr_t page = pageSize();
    if (page != 0) {
        // Rounded up: with 4096-byte pages, a buffer at 10000 starts dropping at 12288.
        next_ = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    }
}

void ConsumedPages::upTo(const std::uint8_t* end) {
#ifdef REVERSI_CAN_DROP_PAGES
    const std::uintptr_t page = pageSize();
    // Rounded down, as the page holding `end` is still being read: an end of 20500 gives 20480, so
    // two pages go from 12288.
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page * page;
    if (next_ != 0 && last > next_) {
        // Advice only: where it is not taken the pages stay until the buffer is freed.
        madvise(reinterpret_cast<void*>(next_), last - next_, MADV_DONTNEED);
        next_ = last;
    }
#else
    (void)end;
#endif
}

}  // namespace engine
