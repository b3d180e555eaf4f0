/*
 * Keeps the connected sockets by player id and, when a match changes, sends each message the
 * reader returns to the sockets of its player. One mutex guards the reader and the map, but it is
 * held only while they are changed or copied from, so the reader and send run unlocked and may
 * call the hub again. Until setReader has been called, changes are dropped.
 */
#include "hosts/server/UpdateHub.h"

#include <algorithm>

namespace reversi::server {

void UpdateHub::setReader(Reader reader) {
    std::lock_guard lock(mutex_);
    reader_ = std::move(reader);
}

void UpdateHub::subscribe(const std::string& playerId,
                          const std::shared_ptr<UpdateSubscriber>& socket) {
    std::lock_guard lock(mutex_);
    sockets_[playerId].push_back(socket);
}

// Expired entries go along with the given socket, and an emptied list takes its key with it, which
// lets matchChanged use an empty map as its early way out.
void UpdateHub::unsubscribe(const std::string& playerId, const UpdateSubscriber* socket) {
    std::lock_guard lock(mutex_);
    const auto found = sockets_.find(playerId);
    if (found == sockets_.end()) {
        return;
    }
    auto& list = found->second;
    std::erase_if(list, [socket](const std::weak_ptr<UpdateSubscriber>& entry) {
        const auto held = entry.lock();
        return !held || held.get() == socket;
    });
    if (list.empty()) {
        sockets_.erase(found);
    }
}

// The shared pointers returned keep the sockets alive while the caller sends without the lock.
std::vector<std::shared_ptr<UpdateSubscriber>> UpdateHub::socketsOf(
    const std::string& playerId) const {
    std::vector<std::shared_ptr<UpdateSubscriber>> held;
    std::lock_guard lock(mutex_);
    const auto found = sockets_.find(playerId);
    if (found != sockets_.end()) {
        for (const auto& entry : found->second) {
            if (auto socket = entry.lock()) {
                held.push_back(std::move(socket));
            }
        }
    }
    return held;
}

void UpdateHub::matchChanged(const std::string& matchId, std::int64_t /*seq*/) {
    Reader reader;
    {
        std::lock_guard lock(mutex_);
        if (sockets_.empty()) {
            return;
        }
        reader = reader_;
    }
    if (!reader) {
        return;
    }
    // The message is read from the storage, not taken from the announcement: a late
    // announcement then still sends the newest state, and a client keeps the highest seq.
    for (const Push& push : reader(matchId)) {
        for (const auto& socket : socketsOf(push.playerId)) {
            socket->send(push.message);
        }
    }
}

// Counts entries, including expired ones that no unsubscribe has swept out yet.
int UpdateHub::subscriberCount() const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [player, list] : sockets_) {
        count += static_cast<int>(list.size());
    }
    return count;
}

}  // namespace reversi::server
