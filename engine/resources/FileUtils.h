#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Finds run-time files by name in the search path. The default search path is the resources
// folder: $REVERSI_RESOURCES_DIR when set, else <executable's folder>/resources, else
// <executable's folder>/../resources, else the folder fixed at build time.
//
// Names are relative ("classic_fon.png", "fonts/Inter-Bold.otf"); absolute names and names
// with ".." parts are refused (logged), since some come from texts outside the program.
class FileUtils {
  public:
    static FileUtils* getInstance();

    void setSearchPaths(std::vector<std::string> folders);
    void addSearchPath(const std::string& folder, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // The default resources folder as described above.
    static std::string defaultResourcesFolder();

    // The full path of the first match, or empty when there is none (not logged) or the name
    // is refused (logged).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // A folder of that name in one of the search paths.
    bool isFolderExist(const std::string& name) const;
    // The whole file found by name, or nothing (logged).
    std::optional<std::string> getStringFromFile(const std::string& name) const;
    // The whole file at a full path the engine found itself, or nothing (logged).
    static std::optional<std::string> readFile(const std::string& fullPath);
    // Writes the whole file, every step checked (a full disk is a failure, with its reason);
    // a file cut short is removed (a device such as /dev/full stays). Not logged.
    static bool writeFile(const std::string& fullPath, const void* data, std::size_t size,
                          std::string& error);

    static bool isSafeRelativeName(const std::string& name);

  private:
    FileUtils();
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
