/*
 * Creates a uniquely named folder in the system's temporary directory and removes it with its
 * contents on destruction; `path_` stays empty when creation fails.
 */
#include "tests/e2e/support/TemporaryFolder.h"

#include <stdlib.h>

#include <string>

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "reversi-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) {
        std::filesystem::remove_all(path_, ignored);
    }
}
