/*
 * Brings the game up without a window for one battle test and takes it down again. SetUp resets
 * the services, fixes the random seed, registers plain scenes for the places a battle can leave
 * to, and runs the real launch. A test then calls startBattle and runUntilLoop, which move the
 * game on by stepping the director's frames. The director, store, registry and GameManager are
 * shared by the whole process, so each test has to reset them.
 */
#include "support/BattleFixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "core/ExLayer.h"
#include "core/NtpChecker.h"
#include "core/SceneRegistry.h"
#include "core/Tags.h"
#include "core/ui/LoadingScene.h"
#include "support/FreshServices.h"

namespace battle_test {

using test_support::namedScene;

// The seed is set before the launch, so random draws made while launching repeat as well.
void BattleFixture::SetUp() {
    tmp_ = std::make_unique<test_support::TempDir>("tervolk-battle");
    ASSERT_FALSE(tmp_->path.empty());
    dir_ = tmp_->dir();
    ASSERT_TRUE(test_support::resetServices(dir_, kNow, {}));
    eng::Random::setDeterministic(seedBase());
    // A refused connection: the clock check ends at once with "no answer", which passes.
    NtpChecker::setServiceUrl("http://127.0.0.1:9/cgi-bin/ntp");
    // The sink captures this fixture, so it must be removed in TearDown before the fixture is
    // destroyed.
    logSink_ = eng::addLogSink([this](const std::string& l) { log_.push_back(l); });
    host_ = std::make_unique<ScriptedHost>();

    SceneRegistry::clear();
    SceneRegistry::clearRequested();
    SceneRegistry::add("HomeScene", [] { return namedScene("HomeScene"); });
    SceneRegistry::add("PrologueScene", [] { return namedScene("PrologueScene"); });

    GameManager* g = gm();
    // GameManager outlives a single test, so flags left by an earlier battle are cleared here.
    g->pvpBattleFlg = 0;
    g->autoSortieRestartFlg = 0;
    g->timeCheckAllOkFlg = 0;
    launchFirstRun();
}

// Pending requests finish first, so that no answer arrives during the teardown. The scenes go
// before the host, and the log sink stays until both are gone.
void BattleFixture::TearDown() {
    eng::Http::waitIdle();
    eng::Director::get()->reset();
    host_.reset();
    eng::removeLogSink(logSink_);
    test_support::endServices(dir_);
}

void BattleFixture::launchFirstRun() {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    eng::Director::get()->stepFrame();
    // The restart screen (automatic sortie after a wipe) and the battle it asks for by name.
    SceneRegistry::provide("LoadingScene", &LoadingScene::createScene);
    SceneRegistry::provide("GameScene", &GameScene::createScene);
}

// The step is written both to GameManager and to the store, so the two agree. Call it before
// startBattle.
void BattleFixture::finishTutorial() {
    gm()->tutorialNo[0] = 99;
    store()->setInt("key_tutorial_1_no", 99);
    store()->flush();
}

GameScene* BattleFixture::startBattle() {
    eng::Scene* scene = GameScene::createScene();
    if (!scene) return nullptr;
    eng::Director* d = eng::Director::get();
    // The first battle of a test has no scene to replace and has to start the director.
    if (d->getRunningScene()) {
        d->replaceScene(scene);
    } else {
        d->runWithScene(scene);
    }
    // The clock check's answer is on its way; wait for it so that it arrives on the next frame.
    eng::Http::waitIdle();
    d->stepFrame();
    return runningBattle();
}

// The flag is tested before each frame, so a loop already scheduled costs no frames. The scene
// must be non-null and outlive the stepping.
bool BattleFixture::runUntilLoop(GameScene* scene, int limit) {
    for (int i = 0; i < limit && !scene->updateScheduled; ++i) eng::Director::get()->stepFrame();
    return scene->updateScheduled;
}

GameScene* BattleFixture::runningBattle() {
    eng::Scene* s = eng::Director::get()->getRunningScene();
    return s ? dynamic_cast<GameScene*>(s->getChildByTag(mainLayerTag)) : nullptr;
}

bool BattleFixture::logged(const std::string& part) const {
    return loggedCount(part) > 0;
}

// Counts lines, not occurrences: a line that contains the text twice adds 1.
int BattleFixture::loggedCount(const std::string& part) const {
    int n = 0;
    for (const auto& l : log_)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

std::string BattleFixture::writeFile(const std::string& rel, const std::string& text) const {
    const std::string path = dir_ + "/" + rel;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace battle_test
