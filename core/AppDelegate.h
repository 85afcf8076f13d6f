// The application object the engine drives: the launch, background and foreground.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // Red, green, blue, alpha 8 bits, depth 24, stencil 8.
    void initGLContextAttrs() override;
    // Puts every shared service into its working state and starts the first scene: the home hub,
    // or the prologue on the first run. Always true.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // The run ends: the running screen saves as on going to the background.
    void applicationWillTerminate() override;

    // Preloads every sound of "music_se_file.csv" (kind 0) or "music_bgm_file.csv" (otherwise),
    // column "file", in file order.
    void preLoadMusic(int kind);

    // The resource search directories, in lookup order.
    static const std::vector<std::string>& searchPaths();
    // Reads the seven master tables of the package (characters, treasures, monsters, skills,
    // orders, experience, office ranks) through the search paths.
    static void loadMasterTables();
    // What the player is told when the save cannot be read or written: the message of a damaged
    // store set aside (where it was kept), of a store that cannot be opened for writing, and of a
    // failed save (with its reason).
    static std::string storeSetAsideText(const std::string& asidePath);
    static std::string storeProblemText(eng::Store::Problem problem, bool saveExists);
    // The save files that could not be read and were copied aside, by the part of the game reset.
    static std::string damagedFilesText(const std::vector<std::string>& files);

private:
    // The launch's steps (applicationDidFinishLaunching calls them in this order).
    void readSettings();
    void startTimers();
    void loadResources();
    void writeLaunchKeys();
    void startFrames();
    // Tells the player what the opening of the store found, and from then on every failed save.
    void tellStoreTrouble();
    // Tells the player which parts of the game were reset because their file could not be read.
    void tellDamagedFiles();
    void runFirstScene();
};
