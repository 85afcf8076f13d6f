// Scene tests of the party screens: the battle fixture's first-run launch (fresh store and
// writable directory, the real package and master tables, the party of three with its order
// sets), the party screens run headless through the director, and what the tests read of them.
//
//   class MyTest : public party_test::PartyFixture {};
//   TEST_F(MyTest, X) {
//       TacticsScene* t = openScreen<TacticsScene>();
//       tap(findButton(t, TacticsScene::kTagBack));
//   }
#pragma once

#include <string>

#include "core/OrderSet.h"
#include "core/SceneRegistry.h"
#include "core/Tags.h"
#include "support/BattleFixture.h"
#include "support/SceneProbe.h"

namespace party_test {

using namespace scene_probe;

class PartyFixture : public battle_test::BattleFixture {
protected:
    void SetUp() override;

    // T::createScene() as the running scene, after one frame; its main layer.
    template <class T>
    T* openScreen() {
        runScene(T::createScene());
        return runningMain<T>();
    }
    static void runScene(eng::Scene* scene);
    // The running scene's main layer as T (null when it is not one).
    template <class T>
    static T* runningMain() {
        eng::Scene* s = eng::Director::get()->getRunningScene();
        return s ? dynamic_cast<T*>(s->getChildByTag(mainLayerTag)) : nullptr;
    }
    static std::string runningSceneName();
    // The popup under popupTag of the node, as T.
    template <class T>
    static T* popupOf(eng::Node* n) {
        return n ? n->getChildByTag<T>(popupTag) : nullptr;
    }
    // The message boxes shown so far.
    static const std::vector<std::string>& messages() { return eng::MessageBox::recorded(); }

    // Writes "tacticsData.plist" with the sets and marks it as saved.
    static void storeSets(const OrderSets& sets);
    // An order of four parts (enable false).
    static orderInfo order(int target, int condKbn, int condDetail, int action);
};

}  // namespace party_test
