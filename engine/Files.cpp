// File utilities: search paths, reading, the writable directory, atomic writes and property lists.
#include "Files.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "Base.h"

namespace eng {

namespace {

// The cap also keeps the size within the 32-bit length that plist_from_memory takes: 64u << 20 is
// 67,108,864 bytes.
constexpr size_t kMaxPlistBytes = 64u << 20;  // refuse anything larger than any save could be
// Bounds the recursion of the converters below. The root has depth 0, so a value at depth 64 is
// still accepted and one at 65 is not.
constexpr int kMaxPlistDepth = 64;

// An empty string stays empty, so "not set" never turns into "/", the file system root. The
// closing slash also makes the prefix tests further down compare whole directory names.
std::string withSlash(std::string d) {
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

// stat follows symbolic links, so a link to a regular file counts; a directory or a dangling link
// does not.
bool isRegularFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A relative name may not climb out of the directory it is looked up in.
bool climbsOut(const std::string& name) {
    // Checks each part between slashes as a whole: "a/../b" is refused even though it would end up
    // inside, while "a..b" and "..." pass. After the last part, start becomes size + 1, which ends
    // the loop before compare could be given a position out of range.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// mkdir -p; true when the directory exists afterwards.
bool makeDirs(const std::string& dir) {
    // For "/a/b" the prefixes are "", "/a" and "/a/b"; the empty one is skipped. New directories
    // are open to their owner only.
    std::string cur;
    size_t pos = 0;
    while (pos < dir.size()) {
        size_t next = dir.find('/', pos);
        if (next == std::string::npos) next = dir.size();
        cur = dir.substr(0, next);
        if (!cur.empty() && ::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
        pos = next + 1;
    }
    // EEXIST above is also what mkdir reports for a plain file of that name, so the result has to
    // be checked for being a directory.
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A relative or unset variable is passed over, so the result is absolute and ends in a slash.
// XDG_DATA_HOME=/data gives "/data/tervolk/"; with neither variable usable, the user id keeps the
// users' directories apart.
std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return withSlash(xdg) + "tervolk/";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return withSlash(home) + ".local/share/tervolk/";
    return "/tmp/tervolk-" + std::to_string(::getuid()) + "/";
}

// Reads a regular file of at most `limit` bytes. A failure before reading starts leaves `out` as
// it was, a later one empties it, so use `out` only after true.
bool readWhole(const std::string& path, std::string& out, size_t limit) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // The checks go through the open descriptor, so they describe the very file that is read, even
    // if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > limit) {
        ::close(fd);
        return false;
    }
    out.clear();
    out.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
        // The file can grow after fstat, so the limit is enforced again on what has really
        // arrived.
        if (out.size() > limit) {
            ::close(fd);
            out.clear();
            return false;
        }
    }
    ::close(fd);
    return true;
}

// --- plist <-> Value ---

// libplist aborts the process (an assertion) on a binary dictionary key that holds a NUL
// character, so such a file is refused before it is parsed. True when every key of every
// dictionary object is a string without NUL; false for that and for any object table that
// points outside the file.
bool binaryPlistKeysReadable(const std::string& d) {
    // 40 bytes are the 8-byte header plus the 32-byte trailer; with less, size - 32 below would
    // reach into the header or wrap round.
    if (d.size() < 40 || d.compare(0, 8, "bplist00") != 0) return true;  // XML, or too short to parse
    const auto* b = reinterpret_cast<const unsigned char*>(d.data());
    const size_t size = d.size();
    // Reads a big-endian number of 1 to 8 bytes: 01 02 gives 258. Testing at > size first keeps
    // size - at from wrapping, so the check holds for whatever position the file supplies.
    auto uint = [&](size_t at, size_t width, uint64_t& out) {
        if (width == 0 || width > 8 || at > size || width > size - at) return false;
        out = 0;
        for (size_t i = 0; i < width; ++i) out = (out << 8) | b[at + i];
        return true;
    };
    // The trailer is the last 32 bytes: the two widths at 6 and 7, the object count at 8 and the
    // position of the offset table at 24. The root object's number at 16 is not needed, since
    // every object is visited.
    const size_t trailer = size - 32;
    const size_t offsetWidth = b[trailer + 6], refWidth = b[trailer + 7];
    uint64_t objects = 0, table = 0;
    if (!uint(trailer + 8, 8, objects) || !uint(trailer + 24, 8, table)) return false;
    // Dividing the room by the width, rather than multiplying the count, means a huge count cannot
    // overflow. Once this passes, table + obj * offsetWidth stays inside the file for every obj
    // below objects.
    if (offsetWidth == 0 || offsetWidth > 8 || table > trailer || objects > (trailer - table) / offsetWidth)
        return false;
    auto offsetOf = [&](uint64_t obj, uint64_t& at) {
        return obj < objects && uint(size_t(table + obj * offsetWidth), offsetWidth, at) && at < trailer;
    };
    // The element count of the object at `at` and where its contents start.
    auto countOf = [&](size_t at, uint64_t& count, size_t& start) {
        // The low four bits hold the count up to 14; 15 says that an integer object with the real
        // count follows. For DF 10 14 the width is 1 << 0 = 1, the count 20, and the contents
        // start at at + 3.
        count = b[at] & 0x0f;
        start = at + 1;
        if (count != 0x0f) return true;
        if (start >= size || (b[start] & 0xf0) != 0x10) return false;
        const size_t width = size_t(1) << (b[start] & 0x03);
        if (!uint(start + 1, width, count)) return false;
        start += 1 + width;
        return true;
    };
    // Walks the offset table, not the tree, so there is no recursion, and objects that refer to
    // each other in a circle cannot trap the loop.
    for (uint64_t obj = 0; obj < objects; ++obj) {
        uint64_t at = 0, count = 0;
        size_t start = 0;
        if (!offsetOf(obj, at)) return false;
        // The high four bits give the object's type, and 0xd is a dictionary. Other types have no
        // keys to check.
        if ((b[at] & 0xf0) != 0xd0) continue;
        if (!countOf(size_t(at), count, start)) return false;
        // A dictionary lists all its key references first and its value references after them, so
        // the first `count` references are the keys.
        if (refWidth == 0 || count > (size - start) / refWidth) return false;
        for (uint64_t k = 0; k < count; ++k) {
            uint64_t ref = 0, key = 0, len = 0;
            size_t text = 0;
            if (!uint(start + size_t(k) * refWidth, refWidth, ref) || !offsetOf(ref, key)) return false;
            // 0x50 is a string of one-byte characters, 0x60 one of two-byte UTF-16 units; the
            // count is in characters or units, hence `unit` below.
            const unsigned kind = b[key] & 0xf0;
            if (kind != 0x50 && kind != 0x60) return false;
            if (!countOf(size_t(key), len, text)) return false;
            const uint64_t unit = kind == 0x50 ? 1 : 2;
            if (text > size || len > (size - text) / unit) return false;
            for (uint64_t i = 0; i < len; ++i) {
                const size_t c = text + size_t(i * unit);
                // In UTF-16 one zero byte is normal: 00 41 is "A". Only a unit with both bytes
                // zero is a NUL.
                if (b[c] == 0 && (unit == 1 || b[c + 1] == 0)) return false;
            }
        }
    }
    return true;
}

// Converts one parsed tree and gathers two findings on the way. readPlist looks at them
// afterwards: tooDeep makes it discard the whole result, while skipped only leads to a log line.
struct FromPlist {
    std::string file;
    int skipped = 0;
    bool tooDeep = false;

    // Returns an empty Value for what it cannot represent. The array and dictionary cases drop
    // such items and count them, so no converted container holds an empty Value.
    Value convert(plist_t node, int depth) {
        if (depth > kMaxPlistDepth) {
            tooDeep = true;
            return Value();
        }
        switch (plist_get_node_type(node)) {
            case PLIST_BOOLEAN: {
                uint8_t b = 0;
                plist_get_bool_val(node, &b);
                return Value(b != 0);
            }
            case PLIST_UINT: {
                // libplist keeps every integer in 64 bits; negative ones come back two's complement.
                uint64_t u = 0;
                plist_get_uint_val(node, &u);
                // The cast restores the sign: 0xFFFFFFFFFFFFFFFF becomes -1.
                return Value(int64_t(u));
            }
            case PLIST_REAL: {
                double d = 0;
                plist_get_real_val(node, &d);
                return Value(d);
            }
            case PLIST_STRING: {
                uint64_t len = 0;
                const char* p = plist_get_string_ptr(node, &len);
                // Built with the explicit length, so a text with a NUL inside is not cut there.
                return Value(std::string(p ? p : "", p ? size_t(len) : 0));
            }
            case PLIST_ARRAY: {
                ValueVector v;
                uint32_t n = plist_array_get_size(node);
                v.reserve(n);
                for (uint32_t k = 0; k < n; ++k) {
                    Value item = convert(plist_array_get_item(node, k), depth + 1);
                    // Dropping an item moves the later ones down: an integer, a date and a text
                    // become a vector of two, with the text at index 1. Indexes therefore match
                    // the file only when nothing was skipped.
                    if (item.isNull())
                        ++skipped;
                    else
                        v.push_back(std::move(item));
                }
                return Value(v);
            }
            case PLIST_DICT: {
                ValueMap m;
                plist_dict_iter it = nullptr;
                plist_dict_new_iter(node, &it);
                for (;;) {
                    char* key = nullptr;
                    plist_t val = nullptr;
                    // The key is a copy that has to be freed on each round; the value still
                    // belongs to the tree and must not be freed here. A null value marks the end
                    // of the dictionary.
                    plist_dict_next_item(node, it, &key, &val);
                    if (!val) {
                        std::free(key);
                        break;
                    }
                    Value item = convert(val, depth + 1);
                    if (key && !item.isNull())
                        m[key] = std::move(item);
                    else
                        ++skipped;
                    std::free(key);
                }
                std::free(it);
                return Value(m);
            }
            default:  // data, date, uid, null: not part of our files
                return Value();
        }
    }
};

// The caller owns the returned node until it is appended to or set in a container, which then owns
// it; freeing the root frees everything. An empty value gives null, which the enclosing container
// counts in `skipped` and leaves out.
plist_t toPlist(const Value& v, int depth, int& skipped) {
    if (depth > kMaxPlistDepth) return nullptr;
    switch (v.getType()) {
        case Value::Type::Int:
            return plist_new_uint(uint64_t(*v.intValue()));
        case Value::Type::Double:
            return plist_new_real(*v.realValue());
        case Value::Type::Bool:
            return plist_new_bool(*v.boolValue() ? 1 : 0);
        case Value::Type::String:
            return plist_new_string(v.stringValue()->c_str());
        case Value::Type::Vector: {
            plist_t a = plist_new_array();
            for (const Value& item : *v.vectorValue()) {
                plist_t p = toPlist(item, depth + 1, skipped);
                if (p)
                    plist_array_append_item(a, p);
                else
                    ++skipped;
            }
            return a;
        }
        case Value::Type::Map: {
            plist_t d = plist_new_dict();
            for (const auto& [key, item] : *v.mapValue()) {
                plist_t p = toPlist(item, depth + 1, skipped);
                if (p)
                    plist_dict_set_item(d, key.c_str(), p);
                else
                    ++skipped;
            }
            return d;
        }
        case Value::Type::None:
            break;
    }
    return nullptr;
}

// Reads a plist file into a Value; None (with a log line) when missing, truncated or malformed.
Value readPlist(const Files& files, const std::string& name) {
    std::string path = files.fullPathForFilename(name);
    if (path.empty()) {
        log("Files: property list %s not found", name.c_str());
        return Value();
    }
    std::string data;
    if (!readWhole(path, data, kMaxPlistBytes)) {
        log("Files: cannot read property list %s", path.c_str());
        return Value();
    }
    plist_t root = nullptr;
    if (!binaryPlistKeysReadable(data)) {
        log("Files: property list %s has an unreadable dictionary key, not read", path.c_str());
        return Value();
    }
    // An empty file never reaches the parser: root stays null and the file is reported as
    // malformed. The cast loses nothing because of kMaxPlistBytes.
    if (!data.empty()) plist_from_memory(data.data(), uint32_t(data.size()), &root);
    if (!root) {
        log("Files: property list %s is malformed or truncated (%zu bytes)", path.c_str(), data.size());
        return Value();
    }
    FromPlist conv{path};
    Value v = conv.convert(root, 0);
    // The tree can go at once, since the conversion copied numbers and texts into the Value.
    plist_free(root);
    if (conv.tooDeep) {
        log("Files: property list %s nests too deeply", path.c_str());
        return Value();
    }
    // Skipped entries are no failure; the caller gets the rest of the tree.
    if (conv.skipped)
        log("Files: property list %s: skipped %d entries of unknown type", path.c_str(), conv.skipped);
    return v;
}

// A text with &, < and > escaped as XML needs them.
void appendEscaped(std::string& out, const std::string& s) {
    // `from` marks the first byte not yet copied, so plain stretches are copied in one go. "a<b"
    // appends "a", then "&lt;", and the append after the loop adds "b". Quotes may stay as they
    // are because the text goes between tags, not into attributes.
    size_t from = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char* esc = s[i] == '&' ? "&amp;" : s[i] == '<' ? "&lt;" : s[i] == '>' ? "&gt;" : nullptr;
        if (!esc) continue;
        out.append(s, from, i - from);
        out += esc;
        from = i + 1;
    }
    out.append(s, from, s.size() - from);
}

// XML text of a tree of integers, booleans, texts, arrays and dictionaries, written straight from
// the values in libplist's own layout (the save files hold nothing else). False for anything else
// (a real, an empty value, a NUL in a text or key, nesting too deep): libplist writes those.
bool appendXml(std::string& out, const Value& v, int depth) {
    // Depth is also the number of leading tabs. On false, `out` is left with the part written so
    // far, so the caller has to discard it.
    if (depth > kMaxPlistDepth) return false;
    out.append(size_t(depth), '\t');
    switch (v.getType()) {
        case Value::Type::Int: {
            // The longest value, -9223372036854775808, takes 20 characters and the closing NUL, so
            // 24 bytes always hold it.
            char buf[24];
            const int n = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(*v.intValue()));
            out += "<integer>";
            out.append(buf, size_t(n));
            out += "</integer>\n";
            return true;
        }
        case Value::Type::Bool:
            out += *v.boolValue() ? "<true/>\n" : "<false/>\n";
            return true;
        case Value::Type::String: {
            const std::string& s = *v.stringValue();
            if (s.find('\0') != std::string::npos) return false;
            out += "<string>";
            appendEscaped(out, s);
            out += "</string>\n";
            return true;
        }
        case Value::Type::Vector: {
            const ValueVector& items = *v.vectorValue();
            if (items.empty()) {
                out += "<array/>\n";
                return true;
            }
            out += "<array>\n";
            for (const Value& item : items)
                if (!appendXml(out, item, depth + 1)) return false;
            out.append(size_t(depth), '\t');
            out += "</array>\n";
            return true;
        }
        case Value::Type::Map: {
            const ValueMap& items = *v.mapValue();
            if (items.empty()) {
                out += "<dict/>\n";
                return true;
            }
            out += "<dict>\n";
            // Key and value are siblings in the XML, so both are indented by depth + 1; the
            // recursive call writes the value's own tabs.
            for (const auto& [key, item] : items) {
                if (key.find('\0') != std::string::npos) return false;
                out.append(size_t(depth + 1), '\t');
                out += "<key>";
                appendEscaped(out, key);
                out += "</key>\n";
                if (!appendXml(out, item, depth + 1)) return false;
            }
            out.append(size_t(depth), '\t');
            out += "</dict>\n";
            return true;
        }
        case Value::Type::Double:
        case Value::Type::None:
            break;
    }
    return false;
}

// Replaces what `out` held. Every root, a bare number included, is wrapped in the plist element at
// depth 0.
bool plainXml(const Value& root, std::string& out) {
    out.reserve(4096);
    out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    if (!appendXml(out, root, 0)) return false;
    out += "</plist>\n";
    return true;
}

// The XML text of a property list; false (logged) when it cannot be encoded.
bool encodePlistValue(const Value& root, const std::string& path, std::string& text) {
    // The direct writer is tried first and covers ordinary saves. If it gives up, its partial text
    // is still in `text`, and the assign below replaces it with libplist's output.
    if (plainXml(root, text)) return true;
    int skipped = 0;
    plist_t p = toPlist(root, 0, skipped);
    if (!p) {
        log("Files: cannot write property list %s: nesting too deep", path.c_str());
        return false;
    }
    if (skipped) log("Files: property list %s: %d empty values left out", path.c_str(), skipped);
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(p, &xml, &len);
    plist_free(p);
    if (!xml) {
        log("Files: cannot write property list %s: encoding failed", path.c_str());
        return false;
    }
    text.assign(xml, len);
    // libplist allocated this buffer, so its own function frees it, after the text has been copied
    // out.
    plist_to_xml_free(xml);
    return true;
}

// Encoding comes first, so a value that cannot be encoded leaves the file on disk untouched.
bool writePlistValue(const Files& files, const Value& root, const std::string& path, Files::SyncDir sync) {
    std::string text;
    return encodePlistValue(root, path, text) && files.writeFileAtomic(path, text, sync);
}

// Whether the file at path is a regular file holding exactly these bytes.
bool holdsBytes(const std::string& path, const std::string& data) {
    // O_NOFOLLOW makes a symbolic link count as different, whatever it points to; writeFileAtomic
    // then goes on to replace the link itself with a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    // A different size settles the matter without reading; `same` then also serves as the loop's
    // stop flag.
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) == data.size();
    std::string buf(same ? data.size() : 0, '\0');
    size_t done = 0;
    while (same && done < buf.size()) {
        const ssize_t n = ::read(fd, buf.data() + done, buf.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Reading 0 bytes before the buffer is full means the file shrank after fstat, so it no
        // longer matches.
        if (n <= 0) same = false;
        done += n > 0 ? size_t(n) : 0;
    }
    ::close(fd);
    return same && buf == data;
}

}  // namespace

// Created on first use, once even if several threads ask together, and never deleted, so the
// pointer stays valid until the process ends.
Files* Files::get() {
    static Files* files = [] {
        auto* f = new Files();
#ifdef TERVOLK_ASSETS_DIR
        f->setAssetsRoot(TERVOLK_ASSETS_DIR);
#endif
        return f;
    }();
    return files;
}

// Like the setters for search paths and writable directory, this has to end in markLiveDirs:
// remembered lookups and live flags are derived from all three settings.
void Files::setAssetsRoot(const std::string& dir) {
    root_ = withSlash(dir);
    markLiveDirs();
}

const std::string& Files::getAssetsRoot() const {
    return root_;
}

// The order is the priority: the first directory that holds a name wins, and the root is tried
// last.
void Files::setSearchPaths(const std::vector<std::string>& dirs) {
    paths_ = dirs;
    markLiveDirs();
}

const std::vector<std::string>& Files::getSearchPaths() const {
    return paths_;
}

// Decides which directories may gain or lose files during the run. lookup() looks again in those
// marked live, while for the others it relies on the remembered answer and saves the stat calls.
void Files::markLiveDirs() {
    lookups_.clear();
    const std::string writable = writable_.empty() ? defaultWritablePath() : writable_;
    auto overlaps = [](const std::string& a, const std::string& b) {
        // True when one directory lies inside the other or both are the same. The closing slashes
        // matter: "/app/" overlaps "/app/data/" but not "/application/".
        return a.compare(0, b.size(), b) == 0 || b.compare(0, a.size(), a) == 0;
    };
    // The root is the package unless it is relative (follows the working directory) or shares
    // files with the writable directory.
    const bool rootLive = root_.empty() || root_[0] != '/' || climbsOut(root_) || overlaps(root_, writable);
    // One flag per search path plus a last one for the root, at index paths_.size(), the same
    // numbering as in candidate() and resolve().
    live_.assign(paths_.size() + 1, rootLive);
    for (size_t i = 0; i < paths_.size(); ++i) {
        const std::string& d = paths_[i];
        // A plain relative path lies under the root and shares its state; an absolute one, or one
        // with "..", may lead anywhere and is always live.
        live_[i] = rootLive || d.empty() || d[0] == '/' || climbsOut(d);
    }
}

std::string Files::fullPathForFilename(const std::string& name) const {
    return lookup(name, false);
}

// `recheck`: the remembered answer failed to read, look it up again whatever the directory.
std::string Files::lookup(const std::string& name, bool recheck) const {
    if (name.empty()) return "";
    // An absolute name skips both the search paths and the remembered answers, so it is checked on
    // disk at each call.
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    if (climbsOut(name)) {
        logOnce("climbs:" + name, "Files: refusing name %s (leaves its directory)", name.c_str());
        return "";
    }
    auto it = lookups_.find(name);
    // The first request searches everything, and a miss is remembered as well, with an empty path.
    if (it == lookups_.end() || recheck) {
        Lookup found = resolve(name);
        lookups_[name] = found;
        return found.path;
    }
    Lookup& known = it->second;
    // After a hit, only directories of higher priority can change the answer; after a miss, any
    // can. With two search paths and a hit in path 1, only path 0 is considered; after a miss,
    // paths 0 and 1 and the root, at index 2, are.
    const size_t end = known.path.empty() ? paths_.size() + 1 : known.dir;
    // A live directory before the answer may have gained the file since.
    for (size_t i = 0; i < end; ++i) {
        if (!live_[i]) continue;
        std::string p = candidate(name, i);
        // Assigning through the reference updates the remembered entry too, so the next call
        // starts from the new directory.
        if (!p.empty() && isRegularFile(p)) return (known = Lookup{p, i}).path;
    }
    // The file has gone from a live directory. The search resumes at that directory, because the
    // loop above has just tried the live ones before it.
    if (!known.path.empty() && live_[known.dir] && !isRegularFile(known.path))
        known = resolve(name, known.dir);
    return known.path;
}

// Where the name would be in search path `i` (the root for paths_.size()); empty for a blank entry.
std::string Files::candidate(const std::string& name, size_t i) const {
    // With root "/app/", search path "img" and name "a.png" this gives "/app/img/a.png"; an
    // absolute search path is used without the root.
    if (i == paths_.size()) return root_.empty() ? "" : root_ + name;
    const std::string& d = paths_[i];
    if (d.empty()) return "";
    return withSlash(d[0] == '/' ? d : root_ + d) + name;
}

// The first search path from `from` on that holds the name, then the root.
Files::Lookup Files::resolve(const std::string& name, size_t from) const {
    // The bound is inclusive because index paths_.size() is the root.
    for (size_t i = from; i <= paths_.size(); ++i) {
        std::string p = candidate(name, i);
        if (!p.empty() && isRegularFile(p)) return {p, i};
    }
    // A miss carries an index one past the root and must not be used with live_; lookup() tests
    // for the empty path first.
    return {"", paths_.size() + 1};
}

bool Files::isFileExist(const std::string& name) const {
    // Follows the rules of lookup(): a directory does not count as a file, and a relative name
    // with a ".." part is reported as absent.
    return !fullPathForFilename(name).empty();
}

// A missing file, an unreadable one and an empty one all give "", so a caller who must tell them
// apart has to ask isFileExist as well.
std::string Files::getStringFromFile(const std::string& name) const {
    std::string p = fullPathForFilename(name);
    std::string out;
    if (p.empty()) return "";
    // SIZE_MAX / 2 amounts to no limit here, unlike the cap on property lists.
    if (readWhole(p, out, SIZE_MAX / 2)) return out;
    // A remembered file that has gone: look the name up afresh.
    p = lookup(name, true);
    if (p.empty() || !readWhole(p, out, SIZE_MAX / 2)) return "";
    return out;
}

std::vector<uint8_t> Files::getDataFromFile(const std::string& name) const {
    std::string s = getStringFromFile(name);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Creates the directory on demand. The path is returned even if that fails, so a caller learns of
// the trouble from its own write.
std::string Files::getWritablePath() const {
    std::string dir = writable_.empty() ? defaultWritablePath() : writable_;
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
    if (!makeDirs(dir))
        logOnce("writable:" + dir, "Files: cannot create %s: %s", dir.c_str(), std::strerror(errno));
    return dir;
}

void Files::setWritablePath(const std::string& dir) {
    // Made absolute now: a relative name would later be looked up in the search paths, and a
    // change of the working directory would move the saves.
    std::string d = dir;
    if (!d.empty() && d[0] != '/') {
        std::error_code ec;
        std::filesystem::path abs = std::filesystem::absolute(d, ec);
        if (!ec) d = abs.lexically_normal().string();
    }
    // An empty name brings back the default directory, which getWritablePath and markLiveDirs work
    // out whenever writable_ is empty.
    writable_ = d.empty() ? std::string() : withSlash(d);
    markLiveDirs();
}

// A missing file, a malformed one and a root of another type all give an empty map, the same as an
// empty dictionary; only the log tells them apart.
ValueMap Files::readPlistMap(const std::string& path) const {
    Value v = readPlist(*this, path);
    if (v.isNull()) return {};
    if (!v.mapValue()) {
        log("Files: property list %s is not a dictionary", path.c_str());
        return {};
    }
    return *v.mapValue();
}

ValueVector Files::readPlistVector(const std::string& path) const {
    Value v = readPlist(*this, path);
    if (v.isNull()) return {};
    if (!v.vectorValue()) {
        log("Files: property list %s is not an array", path.c_str());
        return {};
    }
    return *v.vectorValue();
}

bool Files::writePlist(const ValueMap& root, const std::string& path, SyncDir sync) const {
    return writePlistValue(*this, Value(root), path, sync);
}

// Takes no sync choice: an array is always written with the file and its directory synced.
bool Files::writePlist(const ValueVector& root, const std::string& path) const {
    return writePlistValue(*this, Value(root), path, SyncDir::Yes);
}

// Gives the text without touching the disk; `path` only names the list in log lines. The text can
// be handed to writeFileAtomic later.
bool Files::encodePlist(const ValueMap& root, const std::string& path, std::string& text) const {
    return encodePlistValue(Value(root), path, text);
}

bool Files::syncDirectory(const std::string& dir) const {
    // O_DIRECTORY makes the open fail on anything but a directory; an empty name stands for the
    // working directory.
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        log("Files: directory %s cannot be synced: %s", dir.c_str(), std::strerror(errno));
        return false;
    }
    // Some file systems cannot sync a directory (EINVAL); there a rename is as durable as it gets.
    const bool ok = ::fsync(dfd) == 0 || errno == EINVAL;
    if (!ok) log("Files: directory %s sync failed: %s", dir.c_str(), std::strerror(errno));
    ::close(dfd);
    return ok;
}

// Temporary file beside the target, fsync, rename over the target, fsync the directory: after a
// crash or a power cut the file is the old one or the new one, never a mix. A target that already
// holds these bytes is left as it is.
bool Files::writeFileAtomic(const std::string& path, const std::string& data, SyncDir sync) const {
    static std::mutex mutex;  // one temporary name per target
    std::lock_guard<std::mutex> lock(mutex);
    // A trailing slash names a directory, and the temporary name would then become a file inside
    // it.
    if (path.empty() || path.back() == '/') {
        log("Files: cannot write to \"%s\"", path.c_str());
        return false;
    }
    if (holdsBytes(path, data)) return true;
    size_t slash = path.rfind('/');
    // "save.plist" gives ".", "/save.plist" gives "/", and "/d/save.plist" gives "/d".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // In the same directory, and so normally on the same file system, which rename needs to swap
    // the file in one step.
    std::string tmp = path + ".tmp";
    // Reads errno for its message, so nothing that may change errno should come between the failed
    // call and this one. That is why the branches below save errno across close.
    auto fail = [&](const char* what) {
        log("Files: writing %s failed (%s): %s", path.c_str(), what, std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    };
    // O_TRUNC clears what an interrupted write left under this name, and O_NOFOLLOW refuses a
    // symbolic link there. The new file is readable by its owner only, and the rename carries that
    // mode to the target.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fail("create");
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int e = errno;
            ::close(fd);
            errno = e;
            return fail("write");
        }
        // A write may take only part of the data; the loop goes on from the first byte not yet
        // written.
        done += size_t(n);
    }
    // Has to come before the rename: otherwise, after a power cut, the target's name could refer
    // to data that never reached the disk. SyncDir::Nothing gives up this guarantee for speed.
    if (sync != SyncDir::Nothing && ::fsync(fd) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        return fail("fsync");
    }
    // Some file systems report a write error only on close, so its result is checked while the old
    // target is still in place.
    if (::close(fd) != 0) return fail("close");
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
    // Answers from directories that are not live would otherwise persist, such as a remembered
    // miss for the file just written.
    if (!root_.empty() && path.compare(0, root_.size(), root_) == 0) lookups_.clear();  // the package changed
    if (sync != SyncDir::Yes) return true;
    // False here does not mean the old content is still there: the rename has happened, and only
    // its durability is uncertain.
    if (!syncDirectory(dir)) {
        log("Files: %s written but its directory may not hold it yet", path.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
