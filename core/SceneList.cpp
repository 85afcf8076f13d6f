// Every full screen of the game, by class name. A new screen adds its line here.
#include "battle/BattleStoryLayer.h"
#include "battle/GameScene.h"
#include "battle/PrologueScene.h"
#include "core/SceneRegistry.h"
#include "core/ui/LoadingScene.h"
#include "home/HomeScene.h"
#include "party/TacticsScene.h"
#include "online/settings/SettingScene.h"
#include "online/KoryujoLayer.h"
#include "online/RankingScene.h"
#include "core/HubLink.h"

void registerAllScenes() {
    SceneRegistry::provide("HomeScene", &HomeScene::createScene);
    SceneRegistry::provide("PrologueScene", &PrologueScene::createScene);
    SceneRegistry::provide("GameScene", &GameScene::createScene);
    SceneRegistry::provide("LoadingScene", &LoadingScene::createScene);
    SceneRegistry::provide("TacticsScene", &TacticsScene::createScene);
    SceneRegistry::provide("SettingScene", &SettingScene::createScene);
    SceneRegistry::provide("RankingScene", &RankingScene::createScene);
    // The exchange hub the home hub opens.
    HubPanels::provideKoryujo([]() -> ExLayer* { return KoryujoLayer::create(); });
    // The battle's story pages.
    installBattleStoryLayer<GameScene>();
}
