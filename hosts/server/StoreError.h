#pragma once

#include <stdexcept>

namespace reversi::server {

// The storage itself failed (not the request): the caller answers 503 and changes nothing.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace reversi::server
