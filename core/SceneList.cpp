// Every full screen of the game, by class name. A new screen adds its line here.
#include "battle/GameScene.h"
#include "battle/PrologueScene.h"
#include "core/SceneRegistry.h"
#include "home/HomeScene.h"

void registerAllScenes() {
    SceneRegistry::provide("HomeScene", &HomeScene::createScene);
    SceneRegistry::provide("PrologueScene", &PrologueScene::createScene);
    SceneRegistry::provide("GameScene", &GameScene::createScene);
}
