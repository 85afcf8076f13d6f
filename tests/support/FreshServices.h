// The engine's services as every launch-style fixture starts them: a reset director, the real
// package behind the given search paths, a fresh writable directory and its store (without a former
// store's hook before its writes), a fixed clock, Japanese, and the recording audio backend with
// nothing recorded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ExLayer.h"
#include "core/NtpChecker.h"
#include "core/SceneRegistry.h"
#include "engine/Engine.h"

namespace test_support {

// dir is the fixture's own directory (no final "/"). False when its store does not open; the
// clock, language and audio are then left as they were.
inline bool resetServices(const std::string& dir, int64_t now, const std::vector<std::string>& searchPaths) {
    eng::Director::get()->reset();
    eng::Files* f = eng::Files::get();
    f->setAssetsRoot(TERVOLK_ASSETS_DIR);
    f->setSearchPaths(searchPaths);
    f->setWritablePath(dir + "/");
    // A former fixture's hook would sync the renames of its own (removed) directory.
    eng::Store::get()->setBeforeWrite(nullptr);
    if (!eng::Store::get()->open(dir + "/store.db")) return false;
    eng::Clock::set(now);
    eng::Device::setLanguage("ja");
    eng::Audio::setBackend(eng::Audio::Backend::Recording);
    eng::Audio::stopAll();
    eng::Audio::clearRecorded();
    return true;
}

// A plain named scene with an empty main layer: stands in for the screens a test hands over to.
inline eng::Scene* namedScene(const std::string& name) {
    eng::Scene* scene = eng::Scene::create();
    scene->setName(name);
    scene->addChild(exCreate<ExLayer>(), 1, mainLayerTag);
    return scene;
}

// The end of such a fixture, once its scenes and hosts are gone: no scenes registered, the store
// closed, the real clock and the default time service back, and the fixture's directory removed.
inline void endServices(const std::string& dir) {
    SceneRegistry::clear();
    eng::Store::get()->close();
    eng::Clock::useReal();
    NtpChecker::setServiceUrl("");
    std::filesystem::remove_all(dir);
}

}  // namespace test_support
