// Every full screen of the game, by class name. A new screen adds its line here.
#include "battle/BattleStoryLayer.h"
#include "battle/GameScene.h"
#include "battle/PrologueScene.h"
#include "core/SceneRegistry.h"
#include "core/ui/LoadingScene.h"
#include "home/EnseiScene.h"
#include "home/HomeScene.h"
#include "party/FormationScene.h"
#include "party/MemberScene.h"
#include "party/TacticsScene.h"
#include "online/settings/SettingScene.h"

void registerAllScenes() {
    SceneRegistry::provide("HomeScene", &HomeScene::createScene);
    SceneRegistry::provide("PrologueScene", &PrologueScene::createScene);
    SceneRegistry::provide("GameScene", &GameScene::createScene);
    SceneRegistry::provide("LoadingScene", &LoadingScene::createScene);
    SceneRegistry::provide("EnseiScene", &EnseiScene::createScene);
    SceneRegistry::provide("TacticsScene", &TacticsScene::createScene);
    SceneRegistry::provide("MemberScene", &MemberScene::createScene);
    SceneRegistry::provide("FormationScene", &FormationScene::createScene);
    SceneRegistry::provide("SettingScene", &SettingScene::createScene);
    // The battle's story pages.
    installBattleStoryLayer<GameScene>();
}
