/*
 * Resolves resource names against an ordered list of folders and reads or writes whole files. A
 * lookup by name first passes isSafeRelativeName and then takes the first folder in searchPaths_
 * that holds a match, so the order of the list decides which copy wins. readFile and writeFile use
 * the path exactly as given, so a bare name has to go through fullPathForFilename or
 * getStringFromFile. Lookup results are not kept here, so a changed search list takes effect at
 * the next call.
 */
#include "engine/resources/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"

#ifndef REVERSI_RESOURCES_DIR_DEFAULT
#define REVERSI_RESOURCES_DIR_DEFAULT "resources"
#endif

namespace engine {

namespace fs = std::filesystem;

FileUtils* FileUtils::getInstance() {
    // Allocated once and not deleted, so it stays usable while other statics are destroyed at
    // exit.
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() {
    searchPaths_.push_back(defaultResourcesFolder());
}

std::string FileUtils::defaultResourcesFolder() {
    const char* fromEnvironment = std::getenv("REVERSI_RESOURCES_DIR");
    // A variable set to an empty string counts as unset.
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    std::error_code error;
    // The error-code overload does not throw, so a system without this link falls through to the
    // build-time folder.
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path folder = executable.parent_path();
        for (const fs::path& candidate : {folder / "resources", folder / ".." / "resources"}) {
            if (fs::is_directory(candidate, error)) {
                // Removes the ".." of the second candidate: /opt/game/bin/../resources becomes
                // /opt/game/resources.
                return fs::weakly_canonical(candidate, error).string();
            }
        }
    }
    return REVERSI_RESOURCES_DIR_DEFAULT;
}

void FileUtils::setSearchPaths(std::vector<std::string> folders) {
    searchPaths_ = std::move(folders);
}

void FileUtils::addSearchPath(const std::string& folder, bool front) {
    if (front) {
        std::vector<std::string> paths{folder};
        paths.insert(paths.end(), searchPaths_.begin(), searchPaths_.end());
        searchPaths_ = std::move(paths);
    } else {
        searchPaths_.push_back(folder);
    }
}

bool FileUtils::isSafeRelativeName(const std::string& name) {
    // C file functions stop at a NUL, so a name holding one would be checked as one path and
    // opened as another.
    if (name.empty() || name.find('\0') != std::string::npos) {
        return false;
    }
    fs::path path(name);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        return false;
    }
    // Whole path parts are compared, so "a..b.png" passes while "fonts/../x.png" is refused, even
    // though it would stay inside the folder.
    for (const fs::path& part : path) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (!isSafeRelativeName(name)) {
        log("FileUtils: refused file name '%s' (only names inside the resources are allowed)",
            name.c_str());
        return {};
    }
    std::error_code error;
    for (const std::string& folder : searchPaths_) {
        fs::path candidate = fs::path(folder) / name;
        // A folder that is missing or cannot be examined counts as no match, and the search goes
        // on to the next.
        if (fs::is_regular_file(candidate, error)) {
            return candidate.string();
        }
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isFolderExist(const std::string& name) const {
    if (!isSafeRelativeName(name)) {
        return false;
    }
    std::error_code error;
    for (const std::string& folder : searchPaths_) {
        if (fs::is_directory(fs::path(folder) / name, error)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: file '%s' not found", name.c_str());
        return std::nullopt;
    }
    return readFile(path);
}

std::optional<std::string> FileUtils::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("FileUtils: cannot read '%s'", path.c_str());
        return std::nullopt;
    }
    std::ostringstream content;
    // An empty file sets the stream's fail state here, but str() still gives "", so the caller
    // gets an empty string and not nullopt.
    content << in.rdbuf();
    return content.str();
}

bool FileUtils::writeFile(const std::string& path, const void* data, std::size_t size,
                          std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    // Saved at once because fclose may overwrite errno.
    const int writeError = errno;
    // fclose flushes what is still buffered, so a full disk may show only here, after fwrite has
    // reported success.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = std::strerror(written ? errno : writeError);
        std::error_code ignored;
        if (fs::is_regular_file(path, ignored)) {
            fs::remove(path, ignored);
        }
        return false;
    }
    return true;
}

}  // namespace engine
