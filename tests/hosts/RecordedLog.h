#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

// The engine's log lines written while a test runs; lines from before it are dropped.
class RecordedLog {
  public:
    RecordedLog() { engine::takeRecordedLog(); }
    std::vector<std::string> take() { return engine::takeRecordedLog(); }
};
