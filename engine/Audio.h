// Audio: sound effects and music by id.
#pragma once

#include <string>
#include <vector>

namespace eng {

// Ids start at 1 and only grow; -1 means no sound. Names resolve through the file search paths.
// Backends: Mixer (SDL2_mixer; a one-shot play is Playing until it has finished; a file that cannot
// be found or decoded is logged once and play returns -1), Silent (headless runs) and Recording
// (tests). Silent and Recording keep the same ids and states; a one-shot play ends after a nominal
// second of director frames (paused time not counted); a missing file is logged once yet play still
// returns an id, so they need no sound files. shutdown() also returns to the default backend. pauseAll turns
// Playing into Paused, resumeAll back; an id never handed out reads as Error. Until setBackend is called the
// backend follows the view: Mixer when the director's view is a window, Silent otherwise.
class Audio {
public:
    enum class Backend { Silent, Mixer, Recording };
    enum class State { Error = -1, Initial, Playing, Paused, Stopped };
    struct Event {
        std::string op;  // "preload", "play", "stop", "stopAll", "pauseAll", "resumeAll", "volume"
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

}  // namespace eng
