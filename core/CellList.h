#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace reversi {

// An ordered list of cell indices with room for Capacity entries and no heap use, so a board
// can be copied cheaply by the computer opponent and the move counters. The order of entries
// is the order the rules appended them in; removal keeps the order of the rest.
template <std::size_t Capacity>
class CellList {
  public:
    using const_iterator = const std::uint8_t*;

    int size() const { return static_cast<int>(count_); }
    bool empty() const { return count_ == 0; }
    static constexpr int capacity() { return static_cast<int>(Capacity); }

    int operator[](int index) const { return cells_[static_cast<std::size_t>(index)]; }
    const_iterator begin() const { return cells_.data(); }
    const_iterator end() const { return cells_.data() + count_; }

    void clear() { count_ = 0; }

    // Appends a cell; returns false (and changes nothing) when the list is full.
    bool push_back(int cell) {
        if (count_ >= Capacity) {
            return false;
        }
        cells_[count_++] = static_cast<std::uint8_t>(cell);
        return true;
    }

    bool contains(int cell) const { return indexOf(cell) >= 0; }

    int indexOf(int cell) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (cells_[i] == cell) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Removes the first entry naming the cell; the entries after it move up one place.
    bool remove(int cell) {
        const int index = indexOf(cell);
        if (index < 0) {
            return false;
        }
        for (std::size_t i = static_cast<std::size_t>(index); i + 1 < count_; ++i) {
            cells_[i] = cells_[i + 1];
        }
        --count_;
        return true;
    }

    friend bool operator==(const CellList& a, const CellList& b) {
        if (a.count_ != b.count_) {
            return false;
        }
        for (std::size_t i = 0; i < a.count_; ++i) {
            if (a.cells_[i] != b.cells_[i]) {
                return false;
            }
        }
        return true;
    }

  private:
    std::array<std::uint8_t, Capacity> cells_{};
    std::size_t count_ = 0;
};

}  // namespace reversi
