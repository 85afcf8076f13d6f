// Files: search paths, file lookup and reading, the writable directory, property lists.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Value.h"

namespace eng {

class Files {
public:
    static Files* get();
    // Root that relative search paths are resolved against (the package directory).
    void setAssetsRoot(const std::string& dir);
    const std::string& getAssetsRoot() const;
    // Replaces the list whole. Relative entries are under the assets root.
    void setSearchPaths(const std::vector<std::string>& dirs);
    const std::vector<std::string>& getSearchPaths() const;
    // A bare name resolves to the first search directory that holds it, then the assets root;
    // a name with a directory part ("fonts/x.ttf") is looked up the same way. An absolute path is
    // returned when it exists. Empty when not found, and for relative names with a ".." part.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;  // empty when missing
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    // Writable directory, ends with "/"; created when missing.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    // Property lists (XML or binary on read, XML on write). A missing, truncated or malformed
    // file reads as empty and is logged. Writes are atomic (temp file, fsync, rename).
    // Reads resolve the name like fullPathForFilename; writes go to the path as given. Entries of
    // other plist types (data, date) are skipped on read; None values are left out on write.
    ValueMap readPlistMap(const std::string& path) const;
    ValueVector readPlistVector(const std::string& path) const;
    bool writePlist(const ValueMap& root, const std::string& path) const;
    bool writePlist(const ValueVector& root, const std::string& path) const;
    // Atomic write of raw bytes: "<path>.tmp" beside it, fsync, rename, fsync of the directory.
    bool writeFileAtomic(const std::string& path, const std::string& data) const;

private:
    std::string resolve(const std::string& name) const;
    std::string root_;
    std::vector<std::string> paths_;
    std::string writable_;
    // Bare names already resolved (empty: not found). Cleared when the paths change; "not found"
    // is kept only while every search path lies in the package, where files do not appear later.
    mutable std::map<std::string, std::string> lookups_;
    bool packageOnly_ = true;
};

}  // namespace eng
