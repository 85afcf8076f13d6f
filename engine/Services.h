// Platform services: key-value store, files and property lists, clock, chance, device, audio,
// HTTP, message box.
#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "Base.h"

namespace eng {

// --- key-value store (SQLite, one file in the writable directory) ---
// Every read names its default. Writes stay in memory until flush(), which commits the whole
// batch in one transaction. A value read as another type than it was written reads as the default
// (getInt of a key last set with setBool or setString returns def; nothing is converted); a write of
// another type replaces the value and its type. Keys are never removed. Reads come from memory.
// A flush returns true once the batch is on disk (WAL, synchronous=FULL: it survives a kill and a
// power cut); on failure the batch stays pending and the next flush tries it again.
class Store {
public:
    static Store* get();  // opens "<writable>/store.db" on first use
    // Opens (or reopens) the store at path; a corrupt file is moved aside and the store starts empty.
    bool open(const std::string& path);
    void close();  // drops unflushed writes
    int getInt(const std::string& key, int def) const;
    bool getBool(const std::string& key, bool def) const;
    std::string getString(const std::string& key, const std::string& def) const;
    void setInt(const std::string& key, int v);
    void setBool(const std::string& key, bool v);
    void setString(const std::string& key, const std::string& v);
    bool flush();
    bool has(const std::string& key) const;  // written with any type (flushed or not)
    const std::string& path() const;
    // The open connection's value of a one-value PRAGMA ("synchronous" reads "2" for FULL,
    // "journal_mode" "wal"); empty when closed or for a name that is not a plain word.
    std::string pragma(const std::string& name) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// --- plist values ---
class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { None, Int, Double, Bool, String, Vector, Map };
    Value() = default;
    Value(int v) : type_(Type::Int), i_(v) {}
    Value(int64_t v) : type_(Type::Int), i_(v) {}
    Value(double v) : type_(Type::Double), d_(v) {}
    Value(bool v) : type_(Type::Bool), b_(v) {}
    Value(const char* s) : type_(Type::String), s_(std::make_shared<std::string>(s)) {}
    Value(const std::string& s) : type_(Type::String), s_(std::make_shared<std::string>(s)) {}
    Value(const ValueVector& v) : type_(Type::Vector), v_(std::make_shared<ValueVector>(v)) {}
    Value(const ValueMap& m) : type_(Type::Map), m_(std::make_shared<ValueMap>(m)) {}
    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::None; }
    // Strict accessors: the value when it has that type, else the default.
    std::optional<int64_t> intValue() const;
    std::optional<double> realValue() const;  // ints count as reals
    std::optional<bool> boolValue() const;
    const std::string* stringValue() const;
    const ValueVector* vectorValue() const;
    const ValueMap* mapValue() const;
    int asInt(int def = 0) const;  // Int (clamped to int32), Double (truncated), Bool; else def
    double asDouble(double def = 0) const;  // Int, Double, Bool (0 or 1); else def
    bool asBool(bool def = false) const;    // Bool, Int or Double (non-zero); else def
    std::string asString(const std::string& def = "") const;  // String, or an Int/Double/Bool as text
    bool operator==(const Value& o) const;

private:
    Type type_ = Type::None;
    int64_t i_ = 0;
    double d_ = 0;
    bool b_ = false;
    std::shared_ptr<std::string> s_;
    std::shared_ptr<ValueVector> v_;
    std::shared_ptr<ValueMap> m_;
};

// --- files ---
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

// --- clock: every wall-clock read goes through it; tests set and advance it ---
class Clock {
public:
    static int64_t now();             // epoch seconds
    static int64_t nowMillis();
    static int localDate();           // yyyymmdd (local time zone)
    static int localTime();           // hhmmss
    static std::tm localTm();
    static void set(int64_t epochSeconds);  // freezes the clock at this second
    static void advance(int64_t seconds);   // moves a frozen (or real) clock
    static void useReal();                  // back to the system clock
};

// --- chance ---
class Random {
public:
    // A seed for a fresh mt19937 (from the device's random source, or the script).
    static uint32_t seed();
    static std::mt19937 fresh() { return std::mt19937(seed()); }
    // Display-only source (its own stream, never mixed with the game's).
    static uint32_t displayNext();
    static float displayFloat();  // [0, 1)
    // Tests: the next seeds come from this list in order (then from base + counter).
    static void script(const std::vector<uint32_t>& seeds);
    static void setDeterministic(uint32_t base);
    static void useDevice();
};

// --- device ---
class Device {
public:
    // Two-letter language: the override, else from LC_ALL / LC_MESSAGES / LANG, else "en".
    static std::string language();
    static void setLanguage(const std::string& lang);
    static void setKeepScreenOn(bool on);
    static bool isKeepScreenOn();
    // Opens a URL (mailto: too) with the desktop's opener; false and a log line when there is none.
    static bool openUrl(const std::string& url);
};

// --- audio ---
// Ids start at 1 and only grow; -1 means no sound. Names resolve through the file search paths.
// Backends: Mixer (SDL2_mixer; a one-shot play is Playing until it has finished; a file that cannot
// be found or decoded is logged once and play returns -1), Silent (headless runs) and Recording
// (tests). Silent and Recording keep the same ids and states; a one-shot play ends after a nominal
// second of director frames (paused time not counted); a missing file is logged once yet play still
// returns an id, so they need no sound files. shutdown() also returns to the default backend. pauseAll turns Playing into Paused, resumeAll back; an id
// never handed out reads as Error. Until setBackend is called the backend follows the view:
// Mixer when the director's view is a window, Silent otherwise.
class Audio {
public:
    enum class Backend { Silent, Mixer, Recording };
    enum class State { Error = -1, Initial, Playing, Paused, Stopped };
    struct Event {
        std::string op;    // "preload", "play", "stop", "stopAll", "pauseAll", "resumeAll", "volume"
        std::string file;
        int id = -1;
        bool loop = false;
        float volume = 1;
    };
    static void setBackend(Backend b);
    static Backend backend();
    static void preload(const std::string& file);
    // Returns the audio id, -1 when the file cannot be found (logged once).
    static int play(const std::string& file, bool loop = false, float volume = 1.0f);
    static void stop(int id);
    static void stopAll();
    static void pauseAll();
    static void resumeAll();
    static void setVolume(int id, float v);
    static State getState(int id);
    static bool isPlaying(int id) { return getState(id) == State::Playing; }
    // Recording backend: what was asked, in order.
    static const std::vector<Event>& recorded();
    static void clearRecorded();
    static void shutdown();
};

// --- HTTP ---
struct HttpResponse {
    long code = 0;        // HTTP status; 0 when there was no answer
    std::string body;
    std::string error;    // empty on a completed transfer
    bool ok() const { return error.empty() && code == 200; }
};

class Http {
public:
    // Asynchronous GET (http or https). The transfer runs on its own thread; done is called once,
    // on the main thread (through the scheduler's queue, at the start of a later frame).
    // connectTimeout (seconds; 0 = curl's 300 s) bounds the connection only: name lookup, TCP
    // connect, TLS handshake. It does not bound the wait for an answer once connected: a server
    // that accepts and stays silent is only cut off by totalTimeout (seconds, 0 = none), which
    // bounds the whole transfer. A time-out, a refused connection or a bad URL gives code 0, an
    // empty body and the reason in error.
    static void get(const std::string& url, double connectTimeout, double totalTimeout,
                    std::function<void(const HttpResponse&)> done);
    static void waitIdle();  // blocks until no transfer runs (tests, shutdown)
};

// --- message box ---
class MessageBox {
public:
    // A platform dialog with an OK button. Every text is recorded and logged. With a window or
    // off-screen view it is drawn above the running scene (modal: it swallows every touch) until
    // OK is tapped or dismiss() is called, and it moves onto the next scene on a scene change;
    // headless runs draw nothing.
    static void show(const std::string& text, const std::string& title);
    static const std::vector<std::string>& recorded();  // texts shown, in order
    static void clearRecorded();
    static bool isShowing();  // a drawn box is open (never in headless runs)
    static void dismiss();    // closes the top-most box
};

}  // namespace eng
