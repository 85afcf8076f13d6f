// Scripted play for the desktop executable (--play FILE): taps on the game's own buttons by tag,
// each one waiting, frame by frame, until the button is on screen. A play file keeps working
// whatever state the data directory holds, so one file can drive a long game that is stopped and
// started again.
//
//   press TAG [FRAMES]    tap the front-most shown, enabled button with this tag; waits up to FRAMES
//                         frames (default 600) for it, else logs the miss and goes on
//   screen NAME [FRAMES]  wait (default 600 frames) until the running screen's main layer is NAME
//   wait N                let N frames pass
//   clock +S              move the game clock S seconds on
//   shot FILE             write the frame as PNG (a headless run draws it for the shot)
//   quit                  end the run (the game saves as on any end)
// Each step done is logged as "play N: ..." (N counts from 1), so a watcher can tell how far the
// game has come.
#pragma once

#include <string>
#include <vector>

namespace play {

struct Step {
    enum class Op { Press, Screen, Wait, Clock, Shot, Quit } op;
    int line = 0;
    long long n = 0;   // tag (press), frames (wait), seconds (clock)
    int frames = 600;  // how long press and screen wait
    std::string name;  // screen, or the PNG of a shot
};

// Reads a play file; false (with a log line naming the line) when it cannot be read or a line is bad.
bool load(const std::string& path, std::vector<Step>& out);

// Runs the steps, one frame at a time, from the next frame on (the director's scheduler drives it).
void start(std::vector<Step> steps);

// The usage lines for --help.
void usage();

}  // namespace play
