/*
 * Builds a hub test's surroundings, runs scenes in them and takes them down again. SetUp starts
 * with the services and their fixed clock, goes on to the time server, whose answers are computed
 * from that clock, then to the scene registry, and launches the app last so that the launch finds
 * all of these in place. Hubs are opened through runHub and runScene, which hand the scene to the
 * director and step its frames by hand.
 */
#include "support/HomeFixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "core/ExLayer.h"
#include "core/SceneRegistry.h"
#include "core/Tags.h"
#include "home/ReviewReminderLayer.h"
#include "support/FreshServices.h"
#include "support/SceneProbe.h"

namespace home_test {

namespace {

using test_support::namedScene;

// The service counts its seconds from 1900, hence the added constant. An offset of 12 gives a time
// 12 s ahead of the clock as it stands at this call, not at the request.
std::string ntpBody(int64_t offset) {
    return "<HTML><BODY>" + std::to_string(eng::Clock::now() + NtpChecker::kSecondsFrom1900To1970 + offset) +
           ".250</BODY></HTML>";
}

}  // namespace

void HomeFixture::SetUp() {
    tmp_ = std::make_unique<test_support::TempDir>("tervolk-home");
    ASSERT_FALSE(tmp_->path.empty());
    dir_ = tmp_->dir();
    // kNow is noon UTC: a zone at UTC+14 would read it as 02:00 on 1 February, and local dates
    // would not match kToday.
    setenv("TZ", "UTC", 1);
    ASSERT_TRUE(test_support::resetServices(dir_, kNow, {}));
    eng::MessageBox::clearRecorded();
    eng::Random::setDeterministic(777);
    logSink_ = eng::addLogSink([this](const std::string& l) { log_.push_back(l); });
    host_ = std::make_unique<ScriptedHost>();

    ntp_ = std::make_unique<testsupport::HttpTestServer>(600);
    answerClock(Clock::OK);
    ASSERT_TRUE(ntp_->start());
    NtpChecker::setServiceUrl(ntp_->url("/cgi-bin/ntp"));

    SceneRegistry::clear();
    SceneRegistry::clearRequested();
    if (!keepScenes_) {
        SceneRegistry::add("PrologueScene", [] { return namedScene("PrologueScene"); });
        SceneRegistry::add("GameScene", [] { return namedScene("GameScene"); });
    }
    GameManager* g = gm();
    g->pvpBattleFlg = 0;
    g->autoSortieRestartFlg = 0;
    g->openShopItemNo = -1;
    g->firstLoginBonusFlg = 0;
    launchFirstRun();
}

// Requests still under way are waited for first, while the scenes and the server they use exist.
// The log sink's lambda holds this fixture's address, so it has to go before the fixture does.
void HomeFixture::TearDown() {
    eng::Http::waitIdle();
    eng::Director::get()->reset();
    host_.reset();
    eng::removeLogSink(logSink_);
    ntp_.reset();
    test_support::endServices(dir_);
}

void HomeFixture::launchFirstRun() {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    step();
}

// Replaces the former script. The body is fixed here, so call this again after moving the clock.
void HomeFixture::answerClock(Clock c) {
    switch (c) {
        case Clock::OK:
            ntp_->answer("/cgi-bin/ntp", 200, ntpBody(12));
            break;
        case Clock::NG:
            ntp_->answer("/cgi-bin/ntp", 200, ntpBody(-4000));
            break;
        case Clock::Un:
            ntp_->answer("/cgi-bin/ntp", 503, "busy");
            break;
        case Clock::Silent:
            ntp_->silent("/cgi-bin/ntp");
            break;
    }
}

HomeScene* HomeFixture::openHub(bool waitClock) {
    HomeScene* hub = HomeScene::create();
    if (!hub) return nullptr;
    runHub(hub, waitClock);
    return hub;
}

void HomeFixture::runHub(HomeScene* hub, bool waitClock) {
    eng::Scene* scene = eng::Scene::create();
    scene->setName("HomeScene");
    scene->addChild(hub, 1, mainLayerTag);
    runScene(scene);
    if (waitClock) deliverClock();
}

void HomeFixture::reopenStore() {
    const std::string path = store()->path();  // a copy: the store forgets its path when it closes
    ASSERT_TRUE(store()->open(path));
}

void HomeFixture::runScene(eng::Scene* scene) {
    eng::Director* d = eng::Director::get();
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    step();
}

void HomeFixture::deliverClock() {
    eng::Http::waitIdle();
    step(15);  // the answer, then the catch-up 0.2 s later
}

HomeScene* HomeFixture::runningHub() {
    eng::Scene* s = eng::Director::get()->getRunningScene();
    return s ? dynamic_cast<HomeScene*>(s->getChildByTag(mainLayerTag)) : nullptr;
}

std::string HomeFixture::runningSceneName() {
    eng::Scene* s = eng::Director::get()->getRunningScene();
    return s ? s->getName() : std::string();
}

// ASSERT_NE leaves only this helper: a null node fails the test, but the caller's next line still
// runs.
void HomeFixture::tap(eng::Node* n) {
    ASSERT_NE(n, nullptr);
    eng::Director::get()->injectTapOnNode(n);
}

void HomeFixture::collect(eng::Node* n, const std::function<void(eng::Node*)>& fn) {
    scene_probe::collect(n, fn);
}

eng::MenuItem* HomeFixture::findButton(eng::Node* n, int tag) {
    return scene_probe::findButton(n, tag);
}

std::vector<std::string> HomeFixture::labelsOf(eng::Node* n) {
    return scene_probe::labelsOf(n);
}

eng::Label* HomeFixture::label(eng::Node* n, int tag) {
    return n ? n->getChildByTag<eng::Label>(tag) : nullptr;
}

std::string HomeFixture::labelText(eng::Node* n, int tag) {
    return scene_probe::labelText(n, tag);
}

int HomeFixture::effectPlays(const std::string& name) {
    int n = 0;
    for (const auto& e : eng::Audio::recorded())
        if (e.op == "play" && e.file == name + ".mp3") ++n;
    return n;
}

bool HomeFixture::logged(const std::string& part) const {
    for (const auto& l : log_)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

void HomeFixture::useOffscreenView() {
    scene_probe::useOffscreenView();
}

std::vector<uint32_t> HomeFixture::screenshot(const std::string& name) {
    return scene_probe::screenshot(name);
}

// Only store.db is copied, so the store is flushed and closed first. Call it while this fixture's
// own store is the open one, since that is the file copied and reopened.
std::string HomeFixture::copyPlayerTo(const std::string& sub) const {
    const std::string dir = dir_ + "/" + sub + "/";
    std::filesystem::create_directories(dir);
    eng::Store* s = eng::Store::get();
    s->flush();
    s->close();
    std::filesystem::copy_file(dir_ + "/store.db", dir + "store.db",
                               std::filesystem::copy_options::overwrite_existing);
    s->open(dir_ + "/store.db");
    return dir;
}

// dir needs its final "/", as copyPlayerTo returns it; dir_ + "/" switches back to the first
// player. When the open fails, the writable path is left unchanged.
void HomeFixture::playAs(const std::string& dir) {
    eng::Store* s = eng::Store::get();
    s->flush();
    s->close();
    ASSERT_TRUE(s->open(dir + "store.db"));
    eng::Files::get()->setWritablePath(dir);
}

// Tries the seeds 1, 2, 3 and so on until the first draw's remainder fits. messageNo has to lie
// between 0 and kMessages - 1: no remainder equals another number, and the search would not end.
uint32_t seedOfReviewMessage(int messageNo) {
    uint32_t seed = 1;
    while (std::mt19937(seed)() % ReviewReminderLayer::kMessages != uint32_t(messageNo)) ++seed;
    return seed;
}

}  // namespace home_test
