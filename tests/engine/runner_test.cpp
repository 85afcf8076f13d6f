// The desktop runner: flags, command scripts (in-process and through the built binary).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "render_support.h"

using namespace eng;

namespace {

// An application that records what the runner asks of it and what touches reach its scene.
struct RecordingApp : Application {
    // Holds "launch", "background @N", "foreground" and "terminate @N" in the order they happen; N
    // is the director's count of finished frames at that moment, so a test can check when as well
    // as whether.
    std::vector<std::string> calls;
    std::vector<std::string> touches;
    // Set by initGLContextAttrs, which shows that the runner makes that call too.
    bool initGL = false;
    int updates = 0;  // frames the scene ran
    int draws = 0;    // and the times it was drawn
    // Counts through pointers into the application, so the application must outlive every frame in
    // which this node is updated or drawn. Both pointers have to be set before the first frame,
    // because neither override checks for null.
    struct Ticker : Node {
        int* count = nullptr;
        int* drawn = nullptr;
        void update(float) override { ++*count; }
        void draw(Renderer&, const DrawState&) override { ++*drawn; }
    };
    void initGLContextAttrs() override { initGL = true; }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        Director* d = Director::get();
        // The application creates the view itself during launch, and the scene can only run once
        // the director has one to show it in.
        d->setView(View::create("Tervolk"));
        Scene* s = Scene::create();
        // This opaque colour is what the screenshot test reads back: 200, 30, 30 is c8, 1e, 1e in
        // hex, hence the pixel 0xffc81e1e.
        s->addChild(LayerColor::create(Color4B(200, 30, 30, 255)));
        TouchListener* l = TouchListener::create();
        // Formats one touch as "began 100 200 @5": kind, whole-number position, finished frames.
        // The callbacks below capture this lambda by value because they run after the launch
        // function has returned and its locals are gone.
        auto at = [](const char* what, Touch* t) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s %.0f %.0f @%llu", what, double(t->getLocation().x),
                          double(t->getLocation().y), (unsigned long long)Director::get()->getTotalFrames());
            return std::string(buf);
        };
        // Returns true to accept the touch; the drag check relies on the moved and ended callbacks
        // following it.
        l->onTouchBegan = [this, at](Touch* t) {
            touches.push_back(at("began", t));
            return true;
        };
        l->onTouchMoved = [this, at](Touch* t) { touches.push_back(at("moved", t)); };
        l->onTouchEnded = [this, at](Touch* t) { touches.push_back(at("ended", t)); };
        s->addTouchListener(l);
        auto* ticker = makeRef<Ticker>();
        ticker->count = &updates;
        ticker->drawn = &draws;
        // Asks for update on each frame. Drawing needs no such request, which is why updates and
        // draws can differ in a headless run.
        ticker->scheduleUpdate();
        s->addChild(ticker);
        d->runWithScene(s);
        return true;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background @" + std::to_string(Director::get()->getTotalFrames()));
    }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void applicationWillTerminate() override {
        calls.push_back("terminate @" + std::to_string(Director::get()->getTotalFrames()));
    }
};

// Builds an argv as main would get it, with a program name in front. The pointers are taken only
// after the insert, since inserting moves the strings, and they point into args, which lives until
// the call returns. The verdict comes back through ok.
RunOptions parse(std::vector<std::string> args, bool& ok) {
    args.insert(args.begin(), "tervolk");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseRunOptions(int(argv.size()), argv.data(), ok);
}

// A code of -1 means there is no exit status: the command could not be started or did not exit
// normally. Real statuses run from 0 to 255, so the two cannot be confused.
struct Result {
    int code = -1;
    std::string output;
};

// Runs the built program through the shell, so args is split at spaces and quoted by shell rules.
// Standard error is merged into the output because the tests look for error messages there.
Result runBinary(const std::string& args) {
    Result r;
    std::string cmd = std::string(TERVOLK_TERVOLK_EXE) + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // The output has been read to its end first; closing the pipe earlier could cut the child off
    // while it is still writing. pclose waits for the child and returns a wait status, which the
    // next line has to unpack.
    int st = ::pclose(p);
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

TEST(RunnerOptions, ParsesEveryFlagAndRefusesBadOnes) {
    bool ok = false;
    // key_y=a=b has two equal signs: the split is at the first one, so the value keeps the second
    // and becomes "a=b".
    RunOptions o = parse({"--headless", "--frames", "12", "--screenshot", "s.png", "--data-dir", "/d",
                          "--assets", "/a", "--lang", "ja", "--set", "key_x=5", "--set", "key_y=a=b",
                          "--script", "run.txt", "--debug-log", "--draw-all"},
                         ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_EQ(o.language, "ja");
    EXPECT_EQ(o.script, "run.txt");
    EXPECT_EQ(o.settings, (std::map<std::string, std::string>{{"key_x", "5"}, {"key_y", "a=b"}}));
    EXPECT_TRUE(o.debugLog);
    EXPECT_TRUE(o.drawAll);

    // With no flags the parse succeeds and leaves the defaults; frames is -1, meaning no limit,
    // which is distinct from any count a user can pass.
    RunOptions d = parse({}, ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(d.headless);
    EXPECT_EQ(d.frames, -1);
    EXPECT_FALSE(d.debugLog);
    EXPECT_FALSE(d.drawAll);

    // Each entry is a full command line that must fail by itself: an unknown flag, a missing
    // value, a malformed number, an empty key. A lone --headless fails because nothing would end
    // the run. The first two key_st_money values lie one step outside the 32-bit range on either
    // side.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--frames"},
        {"--frames", "x"},
        {"--frames", "-3"},
        {"--set", "novalue"},
        {"--set", "=1"},
        {"--headless"},
        {"--screenshot"},
        // A whole number that does not fit the store's 32-bit integers is refused, not kept as text.
        {"--set", "key_st_money=2147483648"},
        {"--set", "key_st_money=-2147483649"},
        {"--set", "key_st_money=99999999999"},
        {"--seed", "x"},
        {"--seed", "-1"},
        {"--clock", "soon"},
        // An empty directory name would fall back to the real save directory.
        {"--data-dir", ""},
        {"--assets", ""}};
    for (const auto& args : bad) {
        parse(args, ok);
        EXPECT_FALSE(ok) << args[0];
    }
}

TEST(RunnerScript, CommandsDriveFramesTouchesClockAndTheApplication) {
    eng_test::TempDir dir;
    // The frames come from wait 5, wait 1, the drag's 3 steps and wait 2, 11 in all. The tap,
    // clock, background, foreground and screenshot commands advance none.
    eng_test::writeFile(dir / "run.txt",
                        "# a comment, then a blank line\n"
                        "\n"
                        "wait 5\n"
                        "tap 100 200\n"
                        "wait 1\n"
                        "drag 10 20 40 80 3\n"
                        "clock +3600\n"
                        "background\n"
                        "foreground\n"
                        "screenshot " +
                            dir.path +
                            "mid.png\n"
                            "wait 2\n");
    // Set before the run so that the script's clock +3600 starts from a known time.
    Clock::set(1000000);
    RecordingApp app;
    RunOptions o;
    o.headless = true;
    o.script = dir / "run.txt";
    o.dataDir = dir / "data";
    o.assetsDir = dir.path;
    o.screenshot = dir / "last.png";
    o.language = "ja";
    o.settings = {{"key_int", "42"}, {"key_bool", "true"}, {"key_text", "abc"}};
    EXPECT_EQ(run(app, o), 0);
    EXPECT_TRUE(app.initGL);
    // Background falls at 9 because 5 + 1 + 3 frames have finished by then; the last wait adds 2,
    // so terminate is at 11.
    EXPECT_EQ(app.calls,
              (std::vector<std::string>{"launch", "background @9", "foreground", "terminate @11"}));
    // The tap begins and ends with no frame between. The drag from 10 20 to 40 80 in 3 steps moves
    // by 10 and 20 each time, with one frame after each move, so the touch ends at 9, one frame
    // after the last move.
    EXPECT_EQ(app.touches, (std::vector<std::string>{"began 100 200 @5", "ended 100 200 @5", "began 10 20 @6",
                                                     "moved 20 40 @6", "moved 30 60 @7", "moved 40 80 @8",
                                                     "ended 40 80 @9"}));
    EXPECT_EQ(Clock::now(), 1000000 + 3600);
    EXPECT_EQ(Device::language(), "ja");
    EXPECT_EQ(Files::get()->getWritablePath(), dir / "data/");
    EXPECT_EQ(Store::get()->getInt("key_int", 0), 42);
    EXPECT_TRUE(Store::get()->getBool("key_bool", false));
    EXPECT_EQ(Store::get()->getString("key_text", ""), "abc");
    // Both screenshots are real frames of the red scene.
    for (const char* name : {"mid.png", "last.png"}) {
        Texture* t = TextureCache::get()->addImage(dir / name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->width(), 640);
        EXPECT_EQ(t->height(), 1136);
        EXPECT_EQ(t->pixelAt(320, 568), 0xffc81e1eu);
    }
    // Headless, only the two screenshots drew their frames; with --draw-all every frame is drawn.
    EXPECT_EQ(app.updates, 11);
    EXPECT_EQ(app.draws, 2);
    RecordingApp all;
    o.drawAll = true;
    // The second run repeats the same script with a new application, so its counters start from
    // zero and only drawAll can explain the different number of draws.
    o.settings.clear();
    EXPECT_EQ(run(all, o), 0);
    EXPECT_EQ(all.updates, 11);
    EXPECT_EQ(all.draws, 11);
}

TEST(RunnerOptions, SeedClockAndTheEdgesOfAStoredInteger) {
    bool ok = false;
    // The seed is the largest unsigned 32-bit value, which a signed 32-bit field could not hold.
    // key_a and key_b are the two ends of the signed 32-bit range and must be accepted, as must
    // the explicit plus sign of key_d.
    RunOptions o = parse({"--seed", "4294967295", "--clock", "1767225600", "--set", "key_a=2147483647",
                          "--set", "key_b=-2147483648", "--set", "key_c=1e3", "--set", "key_d=+7"},
                         ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(o.seed, 4294967295LL);
    EXPECT_EQ(o.clock, 1767225600LL);
    EXPECT_EQ(o.settings.at("key_a"), "2147483647");
    EXPECT_EQ(o.settings.at("key_c"), "1e3");  // not a whole number: text
    RunOptions d = parse({}, ok);
    // -1 stands for "not given" in both fields, which is why the parser refuses --seed -1.
    EXPECT_EQ(d.seed, -1);
    EXPECT_EQ(d.clock, -1);
}

// A relative data directory is made absolute (reads of saved files must not go through the
// search paths); a directory given as the script is refused before the launch.
TEST(RunnerScript, ARelativeDataDirectoryAndADirectoryAsScript) {
    eng_test::TempDir dir;
    // The working directory belongs to the whole process, so it is saved here and restored at the
    // end; otherwise later tests would resolve relative paths against a deleted folder.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.path.c_str()), 0);
    {
        RecordingApp app;
        RunOptions o;
        o.headless = true;
        o.frames = 2;
        // The test never creates rel, yet the path must come out as the plain data folder:
        // "rel/.." cancels out when the path is made absolute.
        o.dataDir = "rel/../data";
        o.settings = {{"key_int", "42"}};
        EXPECT_EQ(run(app, o), 0);
        EXPECT_EQ(Files::get()->getWritablePath(), dir / "data/");
        EXPECT_EQ(Store::get()->path(), dir / "data/store.db");
        EXPECT_EQ(Store::get()->getInt("key_int", 0), 42);

        RecordingApp app2;
        // Everything else in o stays as in the run that just succeeded, so the exit code 2 can
        // only come from the script path.
        o.script = dir.path;
        eng_test::LogCapture log;
        EXPECT_EQ(run(app2, o), 2);
        EXPECT_TRUE(app2.calls.empty());
        EXPECT_TRUE(log.contains("cannot be read"));
    }
    ASSERT_EQ(::chdir(cwd), 0);
}

TEST(RunnerScript, FramesCapTheRunAndQuitEndsIt) {
    eng_test::TempDir dir;
    eng_test::writeFile(dir / "long.txt", "wait 100\n");
    eng_test::writeFile(dir / "quit.txt", "wait 3\nquit\nwait 50\n");
    eng_test::writeFile(dir / "short.txt", "wait 2\n");
    struct Case {
        std::string script;
        int frames;
        int expect;
    };
    // Each row gives script, frame limit and expected updates. Whichever comes first ends the run:
    // quit after 3 beats no limit, but a limit of 2 beats the quit. A script that runs out does
    // not end a run with a limit: short.txt waits 2, yet a limit of 5 gives 5 frames.
    const Case cases[] = {{"", 7, 7},         {"long.txt", 10, 10}, {"quit.txt", -1, 3},
                          {"quit.txt", 2, 2}, {"short.txt", -1, 2}, {"short.txt", 5, 5}};
    for (const Case& c : cases) {
        RecordingApp app;
        RunOptions o;
        o.headless = true;
        o.frames = c.frames;
        // An empty name must stay empty, since joining it to the folder would pass a directory as
        // the script.
        o.script = c.script.empty() ? "" : dir / c.script;
        o.dataDir = dir / "data";
        EXPECT_EQ(run(app, o), 0) << c.script;
        EXPECT_EQ(app.updates, c.expect) << c.script << " " << c.frames;
    }
}

// A script saved with a byte-order mark runs; clock -S moves the clock back.
TEST(RunnerScript, AByteOrderMarkAndAClockMovedBack) {
    eng_test::TempDir dir;
    // The three bytes are the UTF-8 byte-order mark. A hex escape takes in every hex digit that
    // follows, and it stops here only because w is not one; a script starting with a letter from a
    // to f would need the literal split.
    eng_test::writeFile(dir / "bom.txt", "\xEF\xBB\xBFwait 2\nclock -60\nclock +5\n");
    Clock::set(1000000);
    RecordingApp app;
    RunOptions o;
    o.headless = true;
    o.script = dir / "bom.txt";
    o.dataDir = dir / "data";
    EXPECT_EQ(run(app, o), 0);
    EXPECT_EQ(app.updates, 2);
    EXPECT_EQ(Clock::now(), 1000000 - 60 + 5);
}

// A package root without the package's own file is refused before the launch.
TEST(RunnerScript, AnAssetsDirectoryWithoutThePackageIsRefused) {
    eng_test::TempDir dir;
    std::filesystem::create_directories(dir / "pkg/data");
    eng_test::writeFile(dir / "pkg/data/mark.csv", "x\n");
    struct Case {
        std::string assets;
        int code;
    };
    // The first root holds data/mark.csv and runs. The second exists but has the file one level
    // too deep, under pkg, and the third does not exist; both must give code 2.
    for (const Case& c : {Case{dir / "pkg", 0}, Case{dir.path, 2}, Case{dir / "none", 2}}) {
        RecordingApp app;
        RunOptions o;
        o.headless = true;
        o.frames = 1;
        o.dataDir = dir / "data";
        o.assetsDir = c.assets;
        o.packageFile = "data/mark.csv";
        EXPECT_EQ(run(app, o), c.code) << c.assets;
        // The launch must have happened exactly when the code is 0.
        EXPECT_EQ(app.calls.empty(), c.code != 0) << c.assets;
    }
    // The game names its package file.
    Result r = runBinary("--headless --frames 1 --data-dir " + dir.path + "data --assets " + dir.path);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("holds no package (data/charaData.csv not found)"), std::string::npos)
        << r.output;
}

// A seeded headless run lets the host's worker answer before each frame; other runs never wait.
TEST(RunnerScript, ASeededHeadlessRunSettlesTheHostBeforeEachFrame) {
    eng_test::TempDir dir;
    // 3 stands for a seeded run and -1 for one without a seed.
    for (long long seed : {3LL, -1LL}) {
        RecordingApp app;
        RunOptions o;
        o.headless = true;
        o.frames = 4;
        o.seed = seed;
        o.dataDir = dir / "data";
        std::vector<unsigned long long> settled;
        // Records the count of finished frames at each call, so 0 means the hook ran before the
        // first frame; four frames give 0, 1, 2, 3.
        o.settle = [&settled] { settled.push_back(Director::get()->getTotalFrames()); };
        EXPECT_EQ(run(app, o), 0);
        // Once before each frame, the first before the first frame.
        const std::vector<unsigned long long> expected =
            seed >= 0 ? std::vector<unsigned long long>{0, 1, 2, 3} : std::vector<unsigned long long>();
        EXPECT_EQ(settled, expected) << seed;
    }
}

TEST(RunnerBinary, HeadlessScriptWritesItsScreenshots) {
    eng_test::TempDir dir;
    eng_test::writeFile(dir / "s.txt", "wait 30\ntap 320 168\nwait 2\nscreenshot " + dir.path + "a.png\n");
    // No --frames is given, so the end of the script ends the run. a.png comes from the script's
    // own command and b.png from the flag.
    Result r = runBinary("--sample --headless --data-dir " + dir.path + "data --script " + dir.path +
                         "s.txt --screenshot " + dir.path + "b.png");
    EXPECT_EQ(r.code, 0) << r.output;
    for (const char* name : {"a.png", "b.png"}) {
        Texture* t = TextureCache::get()->addImage(dir / name);
        ASSERT_NE(t, nullptr) << name << "\n" << r.output;
        EXPECT_EQ(t->width(), 640);
        EXPECT_EQ(t->height(), 1136);
    }
}

TEST(RunnerBinary, UnknownCommandFailsNamingTheLine) {
    eng_test::TempDir dir;
    eng_test::writeFile(dir / "bad.txt", "wait 1\n# fine\njump 3\nwait 1\n");
    Result r =
        runBinary("--sample --headless --data-dir " + dir.path + "data --script " + dir.path + "bad.txt");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("bad.txt:3: unknown command"), std::string::npos) << r.output;

    eng_test::writeFile(dir / "args.txt", "tap 1\n");
    r = runBinary("--sample --headless --data-dir " + dir.path + "data --script " + dir.path + "args.txt");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("args.txt:1: tap needs X Y"), std::string::npos) << r.output;

    // With neither a frame limit nor a script a headless run would have no end, so it is refused.
    r = runBinary("--sample --headless");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("--headless needs --frames"), std::string::npos) << r.output;
}
