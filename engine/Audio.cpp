// Audio: one front (ids and states) over three backends.
//
// Ids start at 1 and only grow, in every backend; -1 means "no sound".
// - Mixer: SDL2_mixer. Every file is loaded as a chunk (preload or first play) and played on a
//   channel of its own. A one-shot play is Playing until its channel finishes. A file that cannot
//   be found or decoded is logged once and play() returns -1; so does a play when the audio device
//   cannot be opened (the game goes on silently).
// - Silent (headless runs) and Recording (tests): nothing is heard, but ids and states behave as
//   in the Mixer backend: a one-shot play ends after the sound's length (read from a WAV or Ogg
//   Vorbis header; kNominalSeconds when the file is missing or of another kind) in frames stepped
//   by the director, paused time not counted; a looped one plays until stopped. A missing file is logged once
//   but play() still returns an id, so tests and headless runs work without sound files. Recording also keeps
//   every call in order (recorded()).
// States: Playing -> Paused by pauseAll, back to Playing by resumeAll; Stopped by stop/stopAll
// (and by a Mixer channel that finished). An id that was never handed out reads as Error.
// Until setBackend() is called the backend follows the view: Mixer with a window, else Silent.
#include "Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "Director.h"
#include "Files.h"

namespace eng {

namespace {

constexpr int kChannels = 32;
constexpr size_t kPruneAt = 512;         // stopped entries beyond this are forgotten (they read as Stopped)
constexpr double kNominalSeconds = 1.0;  // length of a one-shot without a sound to finish

struct Voice {
    std::string file;
    bool loop = false;
    float volume = 1;
    Audio::State state = Audio::State::Playing;
    int channel = -1;  // Mixer only
    // Silent and Recording one-shots: the frame it ends on, and the frames it had left when it
    // last started or resumed (when paused: what it has left).
    uint64_t endFrame = 0;
    uint64_t framesLeft = 0;
};

uint64_t currentFrame() {
    return Director::get()->getTotalFrames();
}

uint64_t framesFor(double seconds) {
    const double interval = std::max(1e-3, Director::get()->getAnimationInterval());
    return std::max<uint64_t>(1, uint64_t(seconds / interval + 0.999));
}

uint64_t nominalFrames() {
    return framesFor(kNominalSeconds);
}

uint32_t le32(const std::string& d, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(d[at + size_t(i)]);
    return v;
}

// The length in seconds of a PCM WAV or an Ogg Vorbis file; 0 when it cannot be told.
double soundSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() > (16u << 20)) return 0;
    if (d.size() >= 12 && d.compare(0, 4, "RIFF") == 0 && d.compare(8, 4, "WAVE") == 0) {
        uint32_t byteRate = 0;
        for (size_t at = 12; at + 8 <= d.size();) {
            const uint32_t len = le32(d, at + 4);
            if (d.compare(at, 4, "fmt ") == 0 && len >= 16 && at + 16 <= d.size())
                byteRate = le32(d, at + 16);
            if (d.compare(at, 4, "data") == 0)
                return byteRate ? double(std::min<uint64_t>(len, d.size() - at - 8)) / byteRate : 0;
            at += 8 + size_t(len) + (len & 1);
        }
        return 0;
    }
    // Ogg Vorbis: the rate from the identification header, the samples from the last page's
    // granule position.
    const size_t id = d.find("\x01vorbis");
    if (d.compare(0, 4, "OggS") != 0 || id == std::string::npos || id + 16 > d.size()) return 0;
    const uint32_t rate = le32(d, id + 12);
    const size_t last = d.rfind("OggS");
    if (!rate || last == std::string::npos || last + 14 > d.size()) return 0;
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = (granule << 8) | uint8_t(d[last + 6 + size_t(i)]);
    if (granule == ~uint64_t{0}) return 0;
    return double(granule) / rate;
}

struct AudioState {
    std::mutex mu;
    Audio::Backend backend = Audio::Backend::Silent;
    bool chosen = false;  // setBackend was called; until then the backend follows the view
    int nextId = 1;
    std::unordered_map<int, Voice> voices;
    size_t pruneAt = kPruneAt;  // the next prune; twice the entries that outlived the last one
    std::unordered_map<std::string, uint64_t> lengths;  // one-shot frames by full path (silent)
    std::vector<Audio::Event> events;
    // Mixer
    bool mixerTried = false;
    bool mixerOpen = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks;  // by full path
    std::vector<int> channelOwner = std::vector<int>(kChannels, 0);
};

AudioState& st() {
    static AudioState* s = new AudioState();  // never destroyed: no teardown order at exit
    return *s;
}

float clampVolume(float v) {
    if (!(v >= 0)) return 0;  // NaN too
    return std::min(v, 1.0f);
}

void record(AudioState& s, const std::string& op, const std::string& file = "", int id = -1,
            bool loop = false, float volume = 1) {
    if (s.backend != Audio::Backend::Recording) return;
    Audio::Event e;
    e.op = op;
    e.file = file;
    e.id = id;
    e.loop = loop;
    e.volume = volume;
    s.events.push_back(std::move(e));
}

// Full path of a sound by name; empty (logged once) when it cannot be found. A name the package
// holds in Ogg Vorbis instead ("home.mp3" as "home.ogg") resolves to that file.
std::string resolve(const std::string& file) {
    std::string full = file.empty() ? std::string() : Files::get()->fullPathForFilename(file);
    const size_t dot = file.rfind('.');
    if (full.empty() && dot != std::string::npos && file.compare(dot, std::string::npos, ".mp3") == 0)
        full = Files::get()->fullPathForFilename(file.substr(0, dot) + ".ogg");
    if (full.empty()) logOnce("audio-missing:" + file, "Audio: sound file not found: %s", file.c_str());
    return full;
}

bool openMixer(AudioState& s) {
    if (s.mixerTried) return s.mixerOpen;
    s.mixerTried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: no audio device (%s); playing silently", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        log("Audio: cannot open the mixer (%s); playing silently", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL_mixer marks a paused channel with the tick count of the pause, so a pause at tick 0
    // would not hold: let the clock start first.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_AllocateChannels(kChannels);
    s.channelOwner.assign(kChannels, 0);
    s.mixerOpen = true;
    return true;
}

Mix_Chunk* chunkFor(AudioState& s, const std::string& file) {
    std::string full = resolve(file);
    if (full.empty()) return nullptr;
    auto it = s.chunks.find(full);
    if (it != s.chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(full.c_str());
    if (!c) {
        logOnce("audio-bad:" + full, "Audio: cannot decode %s (%s)", full.c_str(), Mix_GetError());
        return nullptr;
    }
    s.chunks[full] = c;
    return c;
}

// Brings a voice's state up to date: a Mixer voice with its channel, a silent one-shot with the
// frames stepped since it started.
void refresh(AudioState& s, int id, Voice& v) {
    if (v.state == Audio::State::Stopped) return;
    if (s.backend != Audio::Backend::Mixer) {
        if (v.loop || v.state != Audio::State::Playing) return;
        const uint64_t now = currentFrame();
        // A director reset (frame count back to 0) ends it too.
        if (now >= v.endFrame || v.endFrame - now > v.framesLeft) v.state = Audio::State::Stopped;
        return;
    }
    if (v.channel < 0 || !s.mixerOpen) {
        v.state = Audio::State::Stopped;
        return;
    }
    if (s.channelOwner[v.channel] != id || !Mix_Playing(v.channel)) {
        if (s.channelOwner[v.channel] == id) s.channelOwner[v.channel] = 0;
        v.state = Audio::State::Stopped;
        return;
    }
    v.state = Mix_Paused(v.channel) ? Audio::State::Paused : Audio::State::Playing;
}

void stopVoice(AudioState& s, int id, Voice& v) {
    if (s.backend == Audio::Backend::Mixer && s.mixerOpen && v.channel >= 0 &&
        s.channelOwner[v.channel] == id) {
        Mix_HaltChannel(v.channel);
        s.channelOwner[v.channel] = 0;
    }
    v.state = Audio::State::Stopped;
}

// Forgets stopped voices once the map has doubled since the last prune, so that a play costs
// the same however long the game runs.
void prune(AudioState& s) {
    if (s.voices.size() < s.pruneAt) return;
    for (auto it = s.voices.begin(); it != s.voices.end();) {
        refresh(s, it->first, it->second);
        if (it->second.state == Audio::State::Stopped)
            it = s.voices.erase(it);
        else
            ++it;
    }
    s.pruneAt = std::max(kPruneAt, 2 * s.voices.size());
}

void stopEverything(AudioState& s) {
    for (auto& [id, v] : s.voices) stopVoice(s, id, v);
    if (s.mixerOpen) Mix_HaltChannel(-1);
    s.channelOwner.assign(kChannels, 0);
}

void switchTo(AudioState& s, Audio::Backend b) {
    if (b == s.backend) return;
    stopEverything(s);  // voices of the old backend end; their ids read as Stopped
    s.backend = b;
}

// Until a backend is chosen: the mixer when the game shows a window, silence otherwise.
void follow(AudioState& s) {
    if (s.chosen) return;
    View* v = Director::get()->getView();
    switchTo(s, v && v->kind() == ViewKind::Window ? Audio::Backend::Mixer : Audio::Backend::Silent);
}

}  // namespace

void Audio::setBackend(Backend b) {
    auto& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    s.chosen = true;
    switchTo(s, b);
}

Audio::Backend Audio::backend() {
    auto& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    follow(s);
    return s.backend;
}

void Audio::preload(const std::string& file) {
    auto& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    follow(s);
    record(s, "preload", file);
    if (s.backend == Backend::Mixer) {
        if (openMixer(s))
            chunkFor(s, file);
        else
            resolve(file);
    } else {
        resolve(file);
    }
}

int Audio::play(const std::string& file, bool loop, float volume) {
    auto& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    follow(s);
    volume = clampVolume(volume);
    prune(s);
    Voice v;
    v.file = file;
    v.loop = loop;
    v.volume = volume;
    if (s.backend == Backend::Mixer) {
        if (!openMixer(s)) {
            resolve(file);  // still name a missing file once
            return -1;
        }
        Mix_Chunk* c = chunkFor(s, file);
        if (!c) return -1;
        int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (ch < 0 || ch >= kChannels) {
            if (ch >= 0) Mix_HaltChannel(ch);
            logOnce("audio-channels", "Audio: no free channel (%s)", Mix_GetError());
            return -1;
        }
        Mix_Volume(ch, int(std::lround(volume * MIX_MAX_VOLUME)));
        v.channel = ch;
        int id = s.nextId++;
        s.channelOwner[ch] = id;
        s.voices[id] = v;
        return id;
    }
    const std::string full = resolve(file);  // logged once when missing; the id is handed out anyway
    uint64_t length = nominalFrames();
    if (!full.empty()) {
        auto [it, fresh] = s.lengths.try_emplace(full, 0);
        if (fresh) {
            const double secs = soundSeconds(full);
            it->second = secs > 0 ? framesFor(secs) : 0;
        }
        if (it->second) length = it->second;
    }
    v.endFrame = currentFrame() + length;
    v.framesLeft = length;  // its whole length, until a pause counts what is left
    int id = s.nextId++;
    s.voices[id] = v;
    record(s, "play", file, id, loop, volume);
    return id;
}

void Audio::stop(int id) {
    auto& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    follow(s);
    record(s, "stop", "", id);
    auto it = s.voices.find(id);
    if (it != s.voices.end()) stopVoice(s, id, it->second);
}

void Audio::stopAll() {
    auto& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    follow(s);
    record(s, "stopAll");
    stopEverything(s);
}

void Audio::pauseAll() {
    auto& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    follow(s);
    record(s, "pauseAll");
    if (s.backend == Backend::Mixer && s.mixerOpen) Mix_Pause(-1);
    const uint64_t now = currentFrame();
    for (auto& [id, v] : s.voices) {
        refresh(s, id, v);
        if (v.state != State::Playing) continue;
        v.state = State::Paused;
        v.framesLeft = v.endFrame > now ? v.endFrame - now : 0;
    }
}

void Audio::resumeAll() {
    auto& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    follow(s);
    record(s, "resumeAll");
    if (s.backend == Backend::Mixer && s.mixerOpen) Mix_Resume(-1);
    const uint64_t now = currentFrame();
    for (auto& [id, v] : s.voices) {
        if (v.state == State::Paused) {
            v.state = State::Playing;
            v.endFrame = now + v.framesLeft;
        }
        refresh(s, id, v);
    }
}

void Audio::setVolume(int id, float vol) {
    auto& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    follow(s);
    vol = clampVolume(vol);
    record(s, "volume", "", id, false, vol);
    auto it = s.voices.find(id);
    if (it == s.voices.end()) return;
    it->second.volume = vol;
    refresh(s, id, it->second);
    if (s.backend == Backend::Mixer && it->second.state != State::Stopped)
        Mix_Volume(it->second.channel, int(std::lround(vol * MIX_MAX_VOLUME)));
}

Audio::State Audio::getState(int id) {
    auto& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    follow(s);
    if (id <= 0 || id >= s.nextId) return State::Error;
    auto it = s.voices.find(id);
    if (it == s.voices.end()) return State::Stopped;  // forgotten after it stopped
    refresh(s, id, it->second);
    return it->second.state;
}

const std::vector<Audio::Event>& Audio::recorded() {
    // Read on the main thread only, like every other audio call that returns a reference.
    return st().events;
}

void Audio::clearRecorded() {
    auto& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    s.events.clear();
}

void Audio::shutdown() {
    auto& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    stopEverything(s);
    if (s.mixerOpen) {
        for (auto& [path, c] : s.chunks) Mix_FreeChunk(c);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.chunks.clear();
    s.voices.clear();
    s.pruneAt = kPruneAt;
    s.lengths.clear();
    // Back to the backend that follows the view.
    s.chosen = false;
    s.backend = Audio::Backend::Silent;
    s.mixerOpen = false;
    s.mixerTried = false;  // a later play opens the device again
}

}  // namespace eng
