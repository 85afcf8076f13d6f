// The play-through: the real game (every screen of the screen list, the desktop host and its
// local backend on a database of the test's own) with a store of a player well into the game,
// driven by taps on the real buttons. A visit is a list of steps; each step waits for what a
// player would wait for, and a visit fails on a step that does not come true, on an error line in
// the log, or when it does not end back on the hub. Screenshots go to build/playthrough/.
//
//   const play::Visit kVisits[] = {
//       {"member", {hub(HomeScene::kBtnMember), screen("MemberScene"), shot(), tap(MemberScene::kTagBack),
//                   screen("HomeScene")}},
//   };
//   TEST_F(PlayThrough, Party) { playAll("party", kVisits); }
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/HomeFixture.h"

namespace play {

class PlayFixture;
// One step of a visit: true when it came true (else it has said why in `why`).
using Step = std::function<bool(PlayFixture&, std::string& why)>;

struct Visit {
    const char* name;
    std::vector<Step> steps;
};

// The visits of the list with the names given, in the list's order.
std::vector<Visit> only(const std::vector<Visit>& visits, std::initializer_list<const char*> names);

// The class name of a node (e.g. "MemberScene"), or "" for none.
std::string className(const eng::Node* n);

class PlayFixture : public home_test::HomeFixture {
protected:
    PlayFixture() { keepScenes_ = true; }
    void SetUp() override;
    void TearDown() override;

public:
    using HomeFixture::runningHub;
    // A new hub in place of the running screen (as a restart of the game shows); true when it runs.
    bool reopenHub() { return openHub() != nullptr; }
    // Every visit from a fresh hub; each one's screenshots are build/playthrough/<area>-NN-<name>.png.
    void playAll(const std::string& area, const std::vector<Visit>& visits);

    // The running screen's main layer, and the popup in front of everything on it.
    static eng::Node* mainLayer();
    static eng::Node* front();
    // Steps frames until cond holds; false when `frames` frames pass first. Backend answers and
    // other threads are waited for between frames.
    static bool waitFor(const std::function<bool()>& cond, int frames = 600);
    // A screenshot; a text of the front popup that one of its buttons covers, or that reads too
    // faintly on what is behind it, fails the visit.
    void shoot(const std::string& suffix = "");
    static std::vector<std::string> coveredTexts();
    // The texts of the front popup that read too faintly on the pixels behind them.
    static std::vector<std::string> lowContrastTexts();
    // Buttons of the front popup drawn over one another, and texts running past the edge of the
    // picture they are written on.
    static std::vector<std::string> overlaps();
    // What the screen draws above the front popup and its dimming (nothing may be).
    static std::vector<std::string> drawnAbovePopup();
    // Disabled buttons of the front popup that are not tinted as disabled.
    static std::vector<std::string> enabledLookingButtons();
    std::vector<std::string>& logLines() { return log_; }

    std::string area_;
    std::string visit_;
    int visitNo_ = 0;
    int shots_ = 0;
    std::string backend_;
    int64_t noted_ = 0;
    // The links the game asked the desktop to open.
    static std::vector<std::string>& links();
};

// --- steps ---
// Taps the hub's button.
Step hub(int tag);
// Taps the button of the front popup (or of the screen when none is open).
Step tap(int tag);
// Taps the front popup's enabled button of the lowest tag from `first` on (the first row of a list).
Step tapFirst(int first);
// Taps the button of the node the finder gives.
Step tapOn(const char* what, std::function<eng::Node*()> finder);
// Waits until the screen's main layer is of the class.
Step screen(const char* cls);
// Waits until the front popup is of the class / until no popup is open.
Step opens(const char* cls);
Step closed();
// Taps the front popup's child node with the tag (a picture the popup reads touches on).
Step touch(int tag);
// Waits for the platform message box with the text, then taps its OK.
Step message(const char* text);
// Notes a value; rises/falls wait until it is above/below what was noted.
Step note(std::function<int64_t()> value);
Step rises(const char* what, std::function<int64_t()> value);
Step falls(const char* what, std::function<int64_t()> value);
// Waits until the game has asked to open a link that starts so.
Step opensLink(const char* start);
// A new hub in place of the running screen, as the game shows after a restart.
Step newHub();
// Waits until the condition holds.
Step until(const char* what, std::function<bool()> cond, int frames = 600);
// Does something a player does other than a tap (types a text, ...).
Step act(std::function<void()> fn);
Step frames(int n);
// A screenshot of what is shown now.
Step shot();

}  // namespace play
