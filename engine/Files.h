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
    // Whether a write syncs its directory too (No: the caller syncs it once for several files;
    // Nothing: neither the file nor its directory, so a kill keeps it and a power cut may not).
    enum class SyncDir { Yes, No, Nothing };
    bool writePlist(const ValueMap& root, const std::string& path, SyncDir sync = SyncDir::Yes) const;
    bool writePlist(const ValueVector& root, const std::string& path) const;
    // The XML text writePlist writes (false, logged, when it cannot be encoded).
    bool encodePlist(const ValueMap& root, const std::string& path, std::string& text) const;
    // Atomic write of raw bytes: "<path>.tmp" beside it, fsync, rename, fsync of the directory. A
    // file that already holds exactly these bytes is not written again.
    bool writeFileAtomic(const std::string& path, const std::string& data, SyncDir sync = SyncDir::Yes) const;
    // fsync of a directory, so that the renames in it are on disk.
    bool syncDirectory(const std::string& dir) const;

private:
    struct Lookup {
        std::string path;  // empty: not found
        size_t dir;        // index of the search path that holds it; paths_.size() for the root
    };
    Lookup resolve(const std::string& name, size_t from = 0) const;
    std::string lookup(const std::string& name, bool recheck) const;
    std::string candidate(const std::string& name, size_t i) const;
    void markLiveDirs();
    std::string root_;
    std::vector<std::string> paths_;
    std::string writable_;
    // Names already resolved. Package directories (relative search paths under an absolute root
    // that does not hold the writable directory) are read-only, so their answers are kept; the
    // other ("live") directories are looked at again on every lookup. Cleared when the root, the
    // paths or the writable directory change, and when this class writes into a package directory.
    mutable std::map<std::string, Lookup> lookups_;
    std::vector<bool> live_;  // per search path, then the root last
};

}  // namespace eng
