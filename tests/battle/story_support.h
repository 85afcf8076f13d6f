// Shared set-up of the prologue, ending and story-page tests: a fresh writable directory and store
// per test, the real package behind a directory of the test's own pages (searched first), the
// recording audio backend, a scripted host, a log capture, and the home hub as a named stand-in.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/CommonUtils.h"
#include "core/ExLayer.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/Tags.h"
#include "engine/Engine.h"
#include "support/FreshServices.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

namespace story_test {

// 2023-11-14 22:13:20 UTC.
constexpr int64_t kNow = 1700000000;
constexpr float kFrame = 1.0f / 60;

// A scene with a plain main layer, named so that a test can tell which screen runs.
inline eng::Scene* namedScene(const std::string& name) {
    eng::Scene* scene = eng::Scene::create();
    scene->setName(name);
    scene->addChild(exCreate<ExLayer>(), 1, mainLayerTag);
    return scene;
}

inline void collect(eng::Node* n, const std::function<void(eng::Node*)>& fn) {
    fn(n);
    for (eng::Node* c : n->getChildren()) collect(c, fn);
}

inline eng::MenuItem* findButton(eng::Node* n, int tag) {
    eng::MenuItem* found = nullptr;
    collect(n, [&](eng::Node* c) {
        auto* item = dynamic_cast<eng::MenuItem*>(c);
        if (item && !found && item->getTag() == tag) found = item;
    });
    return found;
}

inline std::string buttonFile(eng::MenuItem* item) {
    auto* s = dynamic_cast<eng::MenuItemSprite*>(item);
    auto* sp = s ? dynamic_cast<eng::Sprite*>(s->getNormalImage()) : nullptr;
    return sp ? sp->getFileName() : std::string();
}

inline eng::Sprite* findSprite(eng::Node* n, const std::string& file) {
    eng::Sprite* found = nullptr;
    collect(n, [&](eng::Node* c) {
        auto* s = dynamic_cast<eng::Sprite*>(c);
        if (s && !found && s->getFileName() == file) found = s;
    });
    return found;
}

inline std::vector<std::string> labelsOf(eng::Node* n) {
    std::vector<std::string> out;
    collect(n, [&](eng::Node* c) {
        if (auto* l = dynamic_cast<eng::Label*>(c)) out.push_back(l->getString());
    });
    return out;
}

inline bool hasLabel(eng::Node* n, const std::string& text) {
    for (const auto& l : labelsOf(n))
        if (l == text) return true;
    return false;
}

// Times the audio backend was asked to play the file (name + ".mp3").
inline int plays(const std::string& name) {
    int n = 0;
    for (const auto& e : eng::Audio::recorded())
        if (e.op == "play" && e.file == name + ".mp3") ++n;
    return n;
}

class S1Test : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_ = std::make_unique<test_support::TempDir>("tervolk-s1");
        ASSERT_FALSE(tmp_->path.empty());
        dir_ = tmp_->dir();
        pages_ = dir_ + "/pages/";
        std::filesystem::create_directories(pages_);
        eng::View::setDefaultKind(eng::ViewKind::Headless);
        std::vector<std::string> paths = {pages_};
        for (const auto& p : AppDelegate::searchPaths()) paths.push_back(p);
        ASSERT_TRUE(test_support::resetServices(dir_, kNow, paths));
        eng::MessageBox::clearRecorded();
        eng::Random::setDeterministic(777);
        logSink_ = eng::addLogSink([this](const std::string& l) { log_.push_back(l); });
        host_ = std::make_unique<ScriptedHost>();
        GameManager* g = gm();
        g->bgmFlg = 1;
        g->seFlg = 1;
        g->bgmId = -1;
        g->prologueKbn = 0;
        SceneRegistry::clear();
        SceneRegistry::clearRequested();
        SceneRegistry::add("HomeScene", [] { return namedScene("HomeScene"); });
        CommonUtils::initSetupHihouData();
    }

    void TearDown() override {
        eng::Director::get()->reset();
        eng::View::setDefaultKind(eng::ViewKind::Headless);
        host_.reset();
        eng::removeLogSink(logSink_);
        SceneRegistry::clear();
        eng::Store::get()->close();
        eng::Clock::useReal();
        std::filesystem::remove_all(dir_);
    }

    static eng::Store* store() { return eng::Store::get(); }
    static GameManager* gm() { return GameManager::sharedGameManager(); }
    static eng::Director* director() { return eng::Director::get(); }
    static void step(int frames = 1) { eng::Director::get()->stepFrames(frames); }

    // Runs the scene (replacing the running one) and steps one frame so that it is current.
    static void run(eng::Scene* scene) {
        eng::Director* d = eng::Director::get();
        if (d->getRunningScene()) {
            d->replaceScene(scene);
        } else {
            d->runWithScene(scene);
        }
        d->stepFrame();
    }
    static std::string runningName() {
        eng::Scene* s = eng::Director::get()->getRunningScene();
        return s ? s->getName() : "<none>";
    }
    // A scene with a plain main layer as the running scene; returns the main layer.
    static ExLayer* runPlainScreen() {
        eng::Scene* scene = namedScene("Screen");
        run(scene);
        return dynamic_cast<ExLayer*>(scene->getChildByTag(mainLayerTag));
    }
    static int homeRequests() {
        int n = 0;
        for (const auto& r : SceneRegistry::requested())
            if (r == "HomeScene") ++n;
        return n;
    }

    // A text file the test supplies; it is found before the package's own files.
    void writePage(const std::string& name, const std::string& text) const {
        std::ofstream(pages_ + name, std::ios::binary) << text;
    }

    int loggedCount(const std::string& part) const {
        int n = 0;
        for (const auto& l : log_)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    bool logged(const std::string& part) const { return loggedCount(part) > 0; }

    // Draws the running scene once on an off-screen view and keeps it as a PNG under the build
    // folder; returns the number of distinct colours in the frame.
    size_t screenshot(const std::string& name) {
        eng::View::setDefaultKind(eng::ViewKind::Offscreen);
        eng::View* v = eng::View::create("Tervolk");
        eng::View::setDefaultKind(eng::ViewKind::Headless);
        EXPECT_NE(v, nullptr);
        if (!v) return 0;
        director()->setView(v);
        director()->drawScene();
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        EXPECT_TRUE(v->renderer()->readPixels(w, h, px));
        const std::string out = std::string(TERVOLK_BUILD_DIR) + "/screenshots/";
        ::mkdir(out.c_str(), 0755);
        EXPECT_TRUE(eng::writePng(out + name, w, h, px));
        std::vector<uint32_t> sorted(px);
        std::sort(sorted.begin(), sorted.end());
        return size_t(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
    }

    std::unique_ptr<test_support::TempDir> tmp_;  // removed with everything in it
    std::string dir_, pages_;
    std::vector<std::string> log_;
    int logSink_ = -1;
    std::unique_ptr<ScriptedHost> host_;
};

}  // namespace story_test
