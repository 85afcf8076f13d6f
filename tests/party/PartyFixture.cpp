#include "PartyFixture.h"

#include "core/StoreKeys.h"
#include "support/FreshServices.h"

namespace party_test {

void PartyFixture::SetUp() {
    BattleFixture::SetUp();
    eng::MessageBox::clearRecorded();
    for (const char* name : {"MemberScene", "FormationScene", "TacticsScene"})
        SceneRegistry::add(name, [name] { return test_support::namedScene(name); });
}

void PartyFixture::runScene(eng::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    eng::Director* d = eng::Director::get();
    // The first scene has to be started; a later one replaces it. The frame stepped afterwards
    // lets the change take effect.
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    d->stepFrame();
}

std::string PartyFixture::runningSceneName() {
    eng::Scene* s = eng::Director::get()->getRunningScene();
    return s ? s->getName() : std::string();
}

void PartyFixture::storeSets(const OrderSets& sets) {
    // A failed write returns here, before the sets are marked as existing.
    ASSERT_TRUE(OrderSetStore::writePlist(OrderSetStore::plistPath(), sets));
    eng::Store::get()->setBool(StoreKeys::kExistTactics, true);
    eng::Store::get()->flush();
}

orderInfo PartyFixture::order(int target, int condKbn, int condDetail, int action) {
    orderInfo o;
    o.target = target;
    o.condKbn = condKbn;
    o.condDetail = condDetail;
    o.action = action;
    return o;
}

}  // namespace party_test
