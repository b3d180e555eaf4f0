#pragma once

#include <cstdint>
#include <string>

namespace reversi::server {

// Where the server announces that a match changed. In one process the announcement goes
// straight to the update hub; over a database shared by several servers it goes through the
// database, and every server's hub receives it (its own included) through
// UpdateHub::matchChanged.
class MatchEvents {
  public:
    virtual ~MatchEvents() = default;

    // Called after the change is committed.
    virtual void publish(const std::string& matchId, std::int64_t seq) = 0;
};

}  // namespace reversi::server
