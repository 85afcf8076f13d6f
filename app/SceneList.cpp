// Every full screen of the game, by class name. A new screen adds its line here.
#include <cstdio>

#include "battle/BattleStoryLayer.h"
#include "battle/GameScene.h"
#include "battle/PrologueScene.h"
#include "core/HubLink.h"
#include "core/ItemBox.h"
#include "core/OrderSet.h"
#include "core/SaveFiles.h"
#include "core/SceneRegistry.h"
#include "core/ui/LoadingScene.h"
#include "home/AchievementScene.h"
#include "home/EnseiScene.h"
#include "home/HihouScene.h"
#include "home/HomeScene.h"
#include "online/KoryujoLayer.h"
#include "online/OfficeEntryScenes.h"
#include "online/OfficeMainScene.h"
#include "online/PvPScene.h"
#include "online/RankingScene.h"
#include "online/settings/CloudSave.h"
#include "online/settings/SettingScene.h"
#include "party/FormationScene.h"
#include "party/MemberScene.h"
#include "party/TacticsScene.h"

namespace {

// A restored save file's data must read back whole through the file's own reader.
void installSaveFileChecks() {
    // OrderSetStore reads from a path, so the data is wrapped under its root key, written to a
    // scratch plist in the writable directory and read back from there. If the scratch file cannot
    // be written, the check fails.
    SaveFiles::setCheck(OrderSetStore::kPlistName, [](const eng::ValueMap& data) {
        const std::string path = eng::Files::get()->getWritablePath() + "restoreCheck.plist";
        if (!eng::Files::get()->writePlist(eng::ValueMap{{"tacticsList", eng::Value(data)}}, path))
            return false;
        OrderSets sets = OrderSetStore::makeUnsetSets();
        std::array<std::array<bool, kOrderCount>, kTacticsCount> found{};
        const bool read = OrderSetStore::readPlist(path, sets, &found);
        // The scratch file goes before the result is looked at, so a failed read leaves nothing
        // behind either.
        std::remove(path.c_str());
        if (!read) return false;
        // Sets are keyed by their number as text. Only those present in the data must be complete:
        // with key "0" present, a single false in found[0] refuses the data, while a missing "1"
        // is passed over.
        for (int n = 0; n < kTacticsCount; ++n)
            if (data.count(std::to_string(n)))
                for (bool f : found[n])
                    if (!f) return false;
        return true;
    });
    SaveFiles::setCheck(ItemBox::kPlistName, [](const eng::ValueMap& data) {
        // The size is bounded first, so the cast to int below cannot overflow.
        if (data.size() > size_t(ItemBox::kMax)) return false;
        // The ids count up from 0 in a local counter, because the items are built only to be
        // counted and then dropped.
        int32_t id = 0;
        const auto box = ItemBox::fromPlist(eng::ValueMap{{ItemBox::kRootKey, eng::Value(data)}},
                                            int(data.size()), [&id] { return id++; });
        // Fewer items than entries means the reader lost something: ten entries that come back as
        // nine items fail the check.
        return box.size() == data.size();
    });
}

}  // namespace

// The lines below hand over the addresses of createScene functions, so no scene is built here. The
// text is the name a screen is registered under, and it has to be kept in step with the code that
// asks for that screen.
void registerAllScenes() {
    installSaveFileChecks();
    CloudSave::removeLeftovers();
    SceneRegistry::provide("HomeScene", &HomeScene::createScene);
    SceneRegistry::provide("PrologueScene", &PrologueScene::createScene);
    SceneRegistry::provide("GameScene", &GameScene::createScene);
    SceneRegistry::provide("LoadingScene", &LoadingScene::createScene);
    SceneRegistry::provide("EnseiScene", &EnseiScene::createScene);
    SceneRegistry::provide("TacticsScene", &TacticsScene::createScene);
    SceneRegistry::provide("MemberScene", &MemberScene::createScene);
    SceneRegistry::provide("FormationScene", &FormationScene::createScene);
    SceneRegistry::provide("SettingScene", &SettingScene::createScene);
    SceneRegistry::provide("AchievementScene", &AchievementScene::createScene);
    SceneRegistry::provide("OfficeInitScene", &OfficeInitScene::createScene);
    SceneRegistry::provide("OfficeCreateScene", &OfficeCreateScene::createScene);
    SceneRegistry::provide("OfficeAddSelectScene", &OfficeAddSelectScene::createScene);
    SceneRegistry::provide("OfficeSearchScene", &OfficeSearchScene::createScene);
    SceneRegistry::provide("OfficeMainScene", &OfficeMainScene::createScene);
    SceneRegistry::provide("RankingScene", &RankingScene::createScene);
    SceneRegistry::provide("PvPScene", &PvPScene::createScene);
    SceneRegistry::provide("HihouScene", &HihouScene::createScene);
    // The exchange hub the home hub opens.
    HubPanels::provideKoryujo([]() -> ExLayer* { return KoryujoLayer::create(); });
    // The battle's story pages.
    installBattleStoryLayer<GameScene>();
}
