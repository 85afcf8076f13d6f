// Shared set-up of the launch, CSV and package tests: a fresh director, store and writable
// directory per test, a fixed clock and language, the recording audio backend, and a log capture.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "engine/Engine.h"
#include "support/FreshServices.h"
#include "support/TempDir.h"

namespace startup_test {

// 2023-11-14 22:13:20 UTC.
constexpr int64_t kNow = 1700000000;

class LaunchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_ = std::make_unique<test_support::TempDir>("tervolk-startup");
        ASSERT_FALSE(tmp_->path.empty());
        dir_ = tmp_->dir();
        ASSERT_TRUE(test_support::resetServices(dir_, kNow, {}));
        eng::Device::setKeepScreenOn(false);
        logSink_ = eng::addLogSink([this](const std::string& l) { log_.push_back(l); });
    }
    void TearDown() override {
        eng::removeLogSink(logSink_);
        eng::Director::get()->reset();
        eng::Store::get()->close();
        eng::Clock::useReal();
        std::filesystem::remove_all(dir_);
    }

    static eng::Store* store() { return eng::Store::get(); }
    static GameManager* gm() { return GameManager::sharedGameManager(); }

    // Closes and reopens the store: what the last flush put on disk.
    void reopenStore() {
        store()->close();
        ASSERT_TRUE(store()->open(dir_ + "/store.db"));
    }
    bool logged(const std::string& part) const {
        for (const auto& l : log_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // A file under the test directory (folders created).
    std::string writeFile(const std::string& rel, const std::string& text) const {
        const std::string path = dir_ + "/" + rel;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::unique_ptr<test_support::TempDir> tmp_;  // removed with everything in it
    std::string dir_;
    std::vector<std::string> log_;
    int logSink_ = -1;
};

// The launch through the application object, with plain named scenes standing in for the two
// first screens, so the test can tell which one runs.
class FirstScreenFixture : public LaunchFixture {
protected:
    void SetUp() override {
        LaunchFixture::SetUp();
        SceneRegistry::clear();
        SceneRegistry::clearRequested();
        SceneRegistry::add("HomeScene", [] { return test_support::namedScene("HomeScene"); });
        SceneRegistry::add("PrologueScene", [] { return test_support::namedScene("PrologueScene"); });
    }
    void TearDown() override {
        SceneRegistry::clear();
        LaunchFixture::TearDown();
    }

    // Launches and steps one frame so that the first scene runs.
    void launch() {
        ASSERT_TRUE(app_.applicationDidFinishLaunching());
        eng::Director::get()->stepFrame();
    }
    std::string runningName() const {
        eng::Scene* s = eng::Director::get()->getRunningScene();
        return s ? s->getName() : "<none>";
    }

    AppDelegate app_;
};

}  // namespace startup_test
