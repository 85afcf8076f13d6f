// The play-through of the party screens: members, their growth popups, the roster and the tactics.
#include "PlayFixture.h"
#include "core/MValue.h"
#include "core/StoreKeys.h"
#include "party/ClassUpLayer.h"
#include "party/EquipmentLvUpLayer.h"
#include "party/FormationScene.h"
#include "party/MemberScene.h"
#include "party/OrderEditLayer.h"
#include "party/OrderElementsLayer.h"
#include "party/SkillSelectLayer.h"
#include "party/TacticsScene.h"
#include "party/TacticsSelectLayer.h"
#include "support/SceneProbe.h"

namespace {

using namespace play;
namespace SK = StoreKeys;

using PlayThrough = PlayFixture;

// Fetched at each call, so the helpers below read the store as it is at that moment.
eng::Store* store() {
    return eng::Store::get();
}
// Joins the two parts into one number that can be compared: mega 2 and value 345 give 2000345.
// Comparing value alone would mislead, since paying 1 out of exactly 1 mega leaves mega 0 and
// value 999999. The braces widen mega before the multiplication, so 3000 mega, or 3000000000, is
// worked out in 64 bits.
int64_t amount(const MValue& m) {
    return int64_t{m.mega} * 1000000 + m.value;
}
// Loaded afresh at each call. The class-up visit notes it before the tap that spends and asks for
// a fall once the popup has closed.
int64_t spheres() {
    return amount(loadMValue(MValueKeys::sphere()));
}
// The same reading for gold, used around the weapon upgrade in the equipment visit.
int64_t money() {
    return amount(loadMValue(MValueKeys::money()));
}
// The key is made from the prefix and the character's number. A character with nothing stored
// reads as -1, which cannot be mistaken for the 11 the formation visit waits for.
int memberSt(int n) {
    return store()->getInt(SK::indexed(SK::kMemberStPre, n), -1);
}

// Finds entry n of the roster and also scrolls the list to it, so that the tap lands on a visible
// entry. Gives null while another scene is the main layer or when there is no such entry.
eng::Node* formationEntry(int n) {
    auto* f = dynamic_cast<FormationScene*>(PlayFixture::mainLayer());
    if (!f) return nullptr;
    eng::MenuItem* item = f->entry(n);
    auto* view = f->getChildByTag<eng::ScrollView>(FormationScene::kTagList);
    // The offset puts the entry halfway up the view. With a view 800 high and an entry at y 1500
    // it is 400 - 1500 = -1100, and the entry then shows at 1500 - 1100 = 400.
    if (item && view)
        view->setContentOffset(eng::Vec2(0, view->getViewSize().height / 2 - item->getPositionY()));
    return item;
}

// The frames carry consecutive tags, so place 13 is kTagFrame0 + 13. Null while TacticsScene is
// not the main layer.
eng::Node* tacticsFrame(int place) {
    auto* t = dynamic_cast<TacticsScene*>(PlayFixture::mainLayer());
    return t ? t->getChildByTag(TacticsScene::kTagFrame0 + place) : nullptr;
}

// Counts the places 0 to 13 whose frame holds at least one label; each comparison adds 0 or 1.
// Registering an order on an empty place takes the count from, say, 5 to 6, while replacing an
// existing order would leave it unchanged. The tactics visit therefore needs place 13 to be empty
// when it starts.
int64_t ordersShown() {
    int64_t n = 0;
    for (int place = 0; place < 14; ++place) n += !scene_probe::labelsOf(tacticsFrame(place)).empty();
    return n;
}

// Each visit starts at the hub's member button and ends on HomeScene, so the next one can start
// the same way. In the visits that spend, note() must stay before the spending tap, or there would
// be no difference left to see.
const std::vector<Visit> kParty = {
    {"member",
     {hub(HomeScene::kBtnMember), screen("MemberScene"), shot(), tap(MemberScene::kTagBack),
      screen("HomeScene")}},
    {"class-up",
     {hub(HomeScene::kBtnMember), screen("MemberScene"), tap(MemberScene::kTagClassUp0),
      opens("ClassUpLayer"), note(spheres), tap(ClassUpLayer::kTagPlus1), frames(2), shot(),
      tap(ClassUpLayer::kTagClose), opens("MemberScene"), falls("spheres", spheres),
      tap(MemberScene::kTagBack), screen("HomeScene")}},
    {"equipment",
     {hub(HomeScene::kBtnMember), screen("MemberScene"), tap(MemberScene::kTagEquipment0 + 1),
      opens("EquipmentLvUpLayer"), note(money), tap(EquipmentLvUpLayer::kTagWeaponPlus1), frames(2), shot(),
      tap(EquipmentLvUpLayer::kTagClose), opens("MemberScene"), falls("gold", money),
      tap(MemberScene::kTagBack), screen("HomeScene")}},
    {"skill",
     {hub(HomeScene::kBtnMember), screen("MemberScene"), tap(MemberScene::kTagSkill0),
      opens("SkillSelectLayer"), shot(), tap(SkillSelectLayer::kTagClose), opens("MemberScene"),
      tap(MemberScene::kTagBack), screen("HomeScene")}},
    {"tactics-set",
     {hub(HomeScene::kBtnMember), screen("MemberScene"), tap(MemberScene::kTagSetBtn0),
      opens("TacticsSelectLayer"), shot(), tap(TacticsSelectLayer::kTagSet0 + 1), opens("MemberScene"),
      until("member 0 fights by set 1",
            [] { return store()->getInt(SK::indexed(SK::kPartyMemberTacticsPre, 0), -1) == 1; }),
      tap(MemberScene::kTagBack), screen("HomeScene")}},
    {"formation",
     {hub(HomeScene::kBtnMember), screen("MemberScene"), tap(MemberScene::kTagRoster),
      screen("FormationScene"), shot(), tapOn("character 1", [] { return formationEntry(1); }),
      opens("FormationMemberSelectLayer"), shot(), tap(FormationMemberSelectLayer::kTagMain),
      opens("FormationScene"), tap(FormationScene::kTagBack), screen("MemberScene"),
      until("character 1 leads", [] { return memberSt(1) == 11; }), tap(MemberScene::kTagBack),
      screen("HomeScene")}},
    {"tactics",
     {hub(HomeScene::kBtnMember),
      screen("MemberScene"),
      tap(MemberScene::kTagTactics),
      opens("TacticsSelectLayer"),
      shot(),
      tap(TacticsSelectLayer::kTagSet0 + 2),
      screen("TacticsScene"),
      shot(),
      tapOn("place 13", [] { return tacticsFrame(13); }),
      opens("OrderEditLayer"),
      tap(OrderEditLayer::kTagTarget),
      opens("OrderElementsLayer"),
      shot(),
      tapFirst(OrderElementsLayer::kTagRow0),
      opens("OrderEditLayer"),
      tap(OrderEditLayer::kTagCondition),
      opens("OrderElementsLayer"),
      tapFirst(OrderElementsLayer::kTagRow0),
      opens("OrderEditLayer"),
      tap(OrderEditLayer::kTagAction),
      opens("OrderElementsLayer"),
      tapFirst(OrderElementsLayer::kTagRow0),
      opens("OrderEditLayer"),
      shot(),
      note(ordersShown),
      tap(OrderEditLayer::kTagRegister),
      opens("TacticsScene"),
      rises("orders shown", ordersShown),
      shot(),
      tap(TacticsScene::kTagBack),
      screen("MemberScene"),
      opens("TacticsSelectLayer"),
      tap(TacticsSelectLayer::kTagClose),
      opens("MemberScene"),
      tap(MemberScene::kTagBack),
      screen("HomeScene")}},
};

// The whole table runs in one test, so a visit may find what earlier ones changed, such as member
// 0's tactics set or the leading character.
TEST_F(PlayThrough, Party) {
    playAll("party", kParty);
}

}  // namespace
