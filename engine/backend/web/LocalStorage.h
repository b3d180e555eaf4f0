/*
 * Implements the BrowserStorage interface with the browser's storage behind it, holding no data of
 * its own between calls.
 */
#pragma once

#include "engine/backend/web/BrowserStorage.h"

namespace engine {

// The page's localStorage (through web_storage.js).
class LocalStorage final : public BrowserStorage {
  public:
    Read read(std::string_view key) override;
    Outcome write(std::string_view key, std::string_view text) override;
    Outcome remove(std::string_view key) override;
    std::string lastError() const override;
};

}  // namespace engine
