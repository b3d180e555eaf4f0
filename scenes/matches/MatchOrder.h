#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// The match list's order, newest first: a match shows above every match that is earlier than
// it, and matches neither earlier nor later than each other keep the order they had. The list
// is kept in that order, so only the matches that arrived or changed since it was last ordered
// need a place: each is placed by halving, asking the service about O(log n) pairs instead of
// about every neighbouring pair of the whole list. The result is the one a full stable sort
// (such as the bubble sort the list once ran) gives when the service's answers are consistent;
// with inconsistent answers every step still ends and every item is kept exactly once.
namespace match_order {

// `items` is in order except at the positions `changed` (ascending, unique), whose items are
// new or may have moved. `earlier(a, b)` tells whether a's match is earlier than b's.
template <class Item, class Earlier>
void placeChanged(std::vector<Item>& items, const std::vector<std::size_t>& changed,
                  Earlier earlier) {
    if (changed.empty()) {
        return;
    }
    struct Entry {
        Item item;
        std::size_t index;
    };
    // x shows before y: y is earlier, or neither is and x stood first.
    auto before = [&earlier](const Entry& x, const Entry& y) {
        if (earlier(y.item, x.item)) {
            return true;
        }
        return !earlier(x.item, y.item) && x.index < y.index;
    };

    std::vector<Entry> kept;
    std::vector<Entry> moved;
    kept.reserve(items.size());
    moved.reserve(changed.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Entry entry{std::move(items[i]), i};
        if (next < changed.size() && changed[next] == i) {
            moved.push_back(std::move(entry));
            ++next;
        } else {
            kept.push_back(std::move(entry));
        }
    }

    // The moved items among themselves: a merge sort, stable, whose loops end whatever the
    // answers.
    std::vector<Entry> scratch(moved.size());
    for (std::size_t width = 1; width < moved.size(); width *= 2) {
        for (std::size_t left = 0; left < moved.size(); left += 2 * width) {
            const std::size_t middle = std::min(left + width, moved.size());
            const std::size_t right = std::min(left + 2 * width, moved.size());
            std::size_t a = left;
            std::size_t b = middle;
            std::size_t out = left;
            while (a < middle && b < right) {
                scratch[out++] = std::move(before(moved[b], moved[a]) ? moved[b++] : moved[a++]);
            }
            while (a < middle) {
                scratch[out++] = std::move(moved[a++]);
            }
            while (b < right) {
                scratch[out++] = std::move(moved[b++]);
            }
        }
        moved.swap(scratch);
    }

    // Each moved item goes after the kept items that show before it; the search for the next
    // one starts where the last one went.
    items.clear();
    std::size_t from = 0;
    for (Entry& entry : moved) {
        std::size_t low = from;
        std::size_t high = kept.size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (before(kept[middle], entry)) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        for (; from < low; ++from) {
            items.push_back(std::move(kept[from].item));
        }
        items.push_back(std::move(entry.item));
    }
    for (; from < kept.size(); ++from) {
        items.push_back(std::move(kept[from].item));
    }
}

}  // namespace match_order
