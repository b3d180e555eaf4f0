#pragma once

#include <string>

namespace reversi::server {

// A PostgreSQL connection string fit for the log: the password of a "postgresql://user:pw@..."
// address, or of a "password=..." key, is replaced by "***", so that no log line holds it.
std::string addressForLog(const std::string& address);

// True for the addresses that name PostgreSQL ("postgresql://" or "postgres://").
bool isPostgresAddress(const std::string& address);

}  // namespace reversi::server
