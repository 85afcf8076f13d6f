/*
 * Maps scene names to factories and builds a scene on request, showing an empty screen when a name
 * has no usable factory. Factories must be registered before create asks for them. The factories
 * and the list of requested names are separate process-wide state, each cleared on its own.
 */
#include "core/SceneRegistry.h"

#include <map>

#include "core/ExLayer.h"
#include "core/Tags.h"
#include "engine/Engine.h"

namespace {

std::map<std::string, SceneFactory>& factories() {
    static std::map<std::string, SceneFactory> f;
    return f;
}

std::vector<std::string>& requestedNames() {
    static std::vector<std::string> r;
    return r;
}

// A scene with an empty main layer, for a screen that is not built yet.
eng::Scene* standIn() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(exCreate<ExLayer>(), 1, mainLayerTag);
    return scene;
}

}  // namespace

namespace SceneRegistry {

void add(const std::string& name, SceneFactory factory) {
    factories()[name] = std::move(factory);
}

void provide(const std::string& name, SceneFactory factory) {
    // An entry holding an empty factory counts as present too, so it is not replaced here.
    if (!has(name)) add(name, std::move(factory));
}

bool has(const std::string& name) {
    return factories().count(name) != 0;
}

eng::Scene* create(const std::string& name) {
    requestedNames().push_back(name);
    auto it = factories().find(name);
    // Calling an empty std::function would throw, so it is treated like a missing name.
    if (it == factories().end() || !it->second) {
        eng::log("SceneRegistry: no scene \"%s\" registered, showing an empty screen", name.c_str());
        return standIn();
    }
    eng::Scene* scene = it->second();
    if (!scene) {
        eng::log("SceneRegistry: scene \"%s\" could not be built, showing an empty screen", name.c_str());
        return standIn();
    }
    return scene;
}

const std::vector<std::string>& requested() {
    return requestedNames();
}

void clearRequested() {
    requestedNames().clear();
}

void clear() {
    factories().clear();
}

}  // namespace SceneRegistry
