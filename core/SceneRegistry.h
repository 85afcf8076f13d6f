// Scenes by name. The launch (and any screen that must not include another screen's header) asks
// for a scene by its class name, e.g. "HomeScene" or "PrologueScene".
//
// Registration: every full screen adds one line to registerAllScenes() in app/SceneList.cpp,
//     SceneRegistry::provide("HomeScene", &HomeScene::createScene);
// The launch calls registerAllScenes() before it asks for its first scene. (An explicit list
// rather than static registrar objects: the game is a static library, and the linker drops object
// files that nothing refers to.)
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Scene;
}

using SceneFactory = std::function<eng::Scene*()>;

namespace SceneRegistry {

// Registers (or replaces) the factory for a name.
void add(const std::string& name, SceneFactory factory);
// Registers the factory unless the name already has one (so a test's stand-in stays in place).
void provide(const std::string& name, SceneFactory factory);
bool has(const std::string& name);
// A new scene of that name. An unregistered name (or a factory that gives null) logs the name and
// gives a stand-in scene: an empty main layer at z 1 with mainLayerTag.
eng::Scene* create(const std::string& name);
// The names asked for, in order (tests read it).
const std::vector<std::string>& requested();
void clearRequested();
// Forgets every registration (tests).
void clear();

}  // namespace SceneRegistry

// Registers every screen of the game (app/SceneList.cpp). Safe to call more than once.
void registerAllScenes();
