// Every full screen of the game, by class name. A new screen adds its line here.
#include "core/SceneRegistry.h"

void registerAllScenes() {
    // SceneRegistry::provide("HomeScene", &HomeScene::createScene);
    // SceneRegistry::provide("PrologueScene", &PrologueScene::createScene);
}
