// The roster driven headless: row swaps kept in memory until back, the release paid in spheres,
// and the member choice of the expedition start.
#include "PartyFixture.h"
#include "core/CommonUtils.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "party/FormationScene.h"
#include "party/MemberScene.h"

namespace party_test {
namespace {

using eng::Vec2;
using PartyRules::kFree;
using PartyRules::kLocked;
using PartyRules::kMain;
using PartyRules::kSub1;
using PartyRules::kSub2;

std::string memberKey(int n) {
    return StoreKeys::indexed(StoreKeys::kMemberStPre, n);
}

// Helpers that work on the roster by character number, so the tests need not know where an entry
// sits in the list.
class FormationTest : public PartyFixture {
protected:
    // The entry of character n scrolled into view.
    static eng::MenuItem* shown(FormationScene* f, int n) {
        // A hidden character has no entry, and null is handed on to the caller.
        eng::MenuItem* item = f->entry(n);
        if (!item) return nullptr;
        auto* view = f->getChildByTag<eng::ScrollView>(FormationScene::kTagList);
        // Moves the content so that the entry's centre lies at half the view's height. With a view
        // 800 high and an entry at 3000, the offset is -2200 and the entry shows at 400.
        view->setContentOffset(Vec2(0, view->getViewSize().height / 2 - item->getPositionY()));
        return item;
    }
    // An empty string means the entry carries no badge. The entry itself must exist, as it is used
    // without a check.
    static std::string badge(FormationScene* f, int n) {
        auto* b = f->entry(n)->getChildByTag<eng::Sprite>(FormationScene::kTagBadge);
        return b ? b->getFileName() : "";
    }
    // Taps character n, then the row button of the chooser.
    static void putInRow(FormationScene* f, int n, int rowTag) {
        tap(shown(f, n));
        FormationMemberSelectLayer* chooser = nullptr;
        // The chooser is found by its type among the roster's direct children, so it has to be
        // attached to the roster itself.
        for (eng::Node* c : f->getChildren())
            if (auto* p = dynamic_cast<FormationMemberSelectLayer*>(c)) chooser = p;
        // A failed ASSERT returns from this helper alone, which is why the helper is void; the
        // calling test goes on.
        ASSERT_NE(chooser, nullptr);
        tap(findButton(chooser, rowTag));
        step();
    }
};

// Characters 0, 1 and 2 start as main, sub 1 and sub 2. Each swap is read from memberSt and from
// the badges, then the store is read before and after the back button to show when the writing
// happens.
TEST_F(FormationTest, SwapsLiveInMemoryUntilBackStoresAllThirtyFive) {
    store()->setInt(memberKey(5), kFree);
    store()->setInt(memberKey(8), PartyRules::kAway);
    useOffscreenView();
    FormationScene* f = openScreen<FormationScene>();
    ASSERT_NE(f, nullptr);
    // 35 characters less 6 hidden leave entries 0 to 28, so 29 is the first number without one,
    // and the content is 29 rows of 241, or 6989, high.
    EXPECT_EQ(f->hiddenCnt, 6);
    EXPECT_EQ(f->entry(29), nullptr);
    EXPECT_FLOAT_EQ(f->getChildByTag<eng::ScrollView>(FormationScene::kTagList)->getContentSize().height,
                    241 * 29);
    EXPECT_EQ(badge(f, 0), "form_main.png");
    EXPECT_EQ(badge(f, 3), "cmReleaseBtn.png");
    EXPECT_EQ(labelText(f->entry(3), FormationScene::kTagName), "??????");
    EXPECT_EQ(labelText(f->entry(3), FormationScene::kTagCostText), "x 100");
    EXPECT_FALSE(f->entry(8)->isEnabled()) << "away on an expedition";
    // A locked entry has to stay enabled, because tapping it is how its release is offered.
    EXPECT_TRUE(f->entry(3)->isEnabled());
    // More than eight colours in the picture show that the screen was really drawn and is not a
    // plain fill.
    EXPECT_GT(colourCount(screenshot("roster.png")), 8u);

    // Both characters hold a row, so they trade: 1 becomes main and 0 takes over sub 1.
    putInRow(f, 1, FormationMemberSelectLayer::kTagMain);  // sub 1 into main
    EXPECT_EQ(f->memberSt[1], kMain);
    EXPECT_EQ(f->memberSt[0], kSub1);
    EXPECT_EQ(badge(f, 1), "form_main.png");
    EXPECT_EQ(badge(f, 0), "form_sub_1.png");
    // Character 5 has no row to give in exchange, so the displaced main member becomes free.
    putInRow(f, 5, FormationMemberSelectLayer::kTagMain);  // a free character into main
    EXPECT_EQ(f->memberSt[5], kMain);
    EXPECT_EQ(f->memberSt[1], kFree);
    EXPECT_EQ(badge(f, 1), "");
    // Choosing the row a character already holds must not run as a swap with itself, which could
    // leave the party without a main member.
    putInRow(f, 5, FormationMemberSelectLayer::kTagMain);  // the same row again
    EXPECT_EQ(f->memberSt[5], kMain);
    EXPECT_EQ(f->memberSt[1], kFree);
    EXPECT_EQ(f->memberSt[0], kSub1);
    putInRow(f, 2, FormationMemberSelectLayer::kTagClose);  // closed: nothing
    EXPECT_EQ(f->memberSt[2], kSub2);

    // Nothing stored yet.
    EXPECT_EQ(store()->getInt(memberKey(1), 0), kSub1);
    EXPECT_EQ(store()->getInt(memberKey(5), 0), kFree);
    tap(findButton(f, FormationScene::kTagBack));
    step();
    EXPECT_NE(runningMain<MemberScene>(), nullptr);
    // 777 is no expected state, so a key that was never written fails here instead of passing by
    // its default. The later ifs override the general rule for the characters touched above.
    for (int n = 0; n < kCharaMstCount; ++n) {
        int want = n >= 29 ? PartyRules::kHidden : kLocked;
        if (n == 0) want = kSub1;
        if (n == 1) want = kFree;
        if (n == 2) want = kSub2;
        if (n == 5) want = kMain;
        if (n == 8) want = PartyRules::kAway;
        EXPECT_EQ(store()->getInt(memberKey(n), 777), want) << n;
    }
    // The member screen lists the party as main, sub 1, sub 2, read from what the roster has just
    // stored.
    EXPECT_EQ(runningMain<MemberScene>()->partyCharaNo, (std::array<int32_t, 3>{5, 0, 2}));
}

// The purse holds 1 million and 100. Paying 130 takes the million apart: 1,000,100 - 130 =
// 999,970, with 0 millions left. Store, sphere label and entry are all checked without pressing
// back, since a payment cannot wait in memory as a row swap does.
TEST_F(FormationTest, AReleaseBorrowsFromTheMillionsAndIsWrittenAtOnce) {
    store()->setInt("key_st_sphere_mega", 1);
    store()->setInt("key_st_sphere", 100);
    FormationScene* f = openScreen<FormationScene>();
    EXPECT_EQ(labelText(f, FormationScene::kTagSphere), CommonUtils::formatNumber(1, 100));
    tap(shown(f, 4));  // cost 130, release rank 4
    auto* confirm = popupOf<AlertLayer>(f);
    ASSERT_NE(confirm, nullptr);
    eng::MenuItem* release = findButton(confirm, AlertLayer::kTagYesMain);
    ASSERT_NE(release, nullptr);
    ASSERT_TRUE(release->isEnabled());
    tap(release);
    step();
    EXPECT_EQ(store()->getInt("key_st_sphere", -1), 999970);
    EXPECT_EQ(store()->getInt("key_st_sphere_mega", -1), 0);
    EXPECT_EQ(store()->getInt(memberKey(4), 0), kFree);
    // The release also writes the character's starting class level, here its release rank of 4,
    // which the entry then shows as "+4".
    EXPECT_EQ(store()->getInt(StoreKeys::indexed(StoreKeys::kCharaClassLvPre, 4), 0), 4);
    EXPECT_EQ(labelText(f, FormationScene::kTagSphere), CommonUtils::formatNumber(0, 999970));
    eng::MenuItem* e = f->entry(4);
    EXPECT_EQ(labelText(e, FormationScene::kTagName), CommonUtils::getCharaMst(4).name);
    EXPECT_EQ(labelText(e, FormationScene::kTagClassLv), "+4");
    EXPECT_EQ(labelText(e, FormationScene::kTagLevel), "Lv. 1");
    EXPECT_EQ(e->getChildByTag(FormationScene::kTagBadge), nullptr);
    EXPECT_EQ(e->getChildByTag(FormationScene::kTagCostText), nullptr);
    EXPECT_TRUE(e->getChildByTag(FormationScene::kTagSkillText)->isVisible());
    EXPECT_EQ(f->memberSt[4], kFree);

    // Character 5 costs 180: with 179 left the button is grey, and a release that comes anyway is
    // refused whole.
    store()->setInt("key_st_sphere", 179);
    tap(shown(f, 5));
    confirm = popupOf<AlertLayer>(f);
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(findButton(confirm, AlertLayer::kTagYesMain)->isEnabled());
    // Calls the handler directly, past the grey button, to show that it checks the purse by
    // itself.
    f->afterConfirmYes();
    EXPECT_EQ(store()->getInt("key_st_sphere", -1), 179);
    // Getting the default back means the key does not exist: the refusal left no trace, and a
    // locked state is not written before back.
    EXPECT_EQ(store()->getInt(memberKey(5), 777), 777) << "nothing written";
    EXPECT_EQ(f->memberSt[5], kLocked);
    EXPECT_EQ(messages(), (std::vector<std::string>{"スフィアが足りません。"}));
    // A second release of the same character pays nothing more.
    f->selectCharaNo = 4;
    f->afterConfirmYes();
    EXPECT_EQ(store()->getInt("key_st_sphere", -1), 179);
}

// The expedition screen's stand-in: it records the character the roster hands back.
class ExpeditionStandIn : public ExLayer {
public:
    static ExpeditionStandIn* create() { return exCreate<ExpeditionStandIn>(); }
    // Every call is kept, so a tap that handed the character back twice would show up as two
    // entries.
    void afterFormationLayer(int charaNo) override { chosen.push_back(charaNo); }
    std::vector<int> chosen;
};

// The roster runs here as a popup over another screen. Characters 0 to 2 are in the party, 3 is
// locked, 7 is already chosen and 8 is away; 6 is free and is the one the test picks.
TEST_F(FormationTest, MemberChoiceRefusesLockedPartyAwayAndChosen) {
    store()->setInt(memberKey(6), kFree);
    store()->setInt(memberKey(7), kFree);
    store()->setInt(memberKey(8), PartyRules::kAway);
    eng::Scene* scene = eng::Scene::create();
    ExpeditionStandIn* main = ExpeditionStandIn::create();
    scene->addChild(main, 1, mainLayerTag);
    runScene(scene);
    // The mode and the chosen members must be set before the roster is created. The mode goes back
    // to 0 straight after, and the roster still reports 1 below, so it keeps its own copy. The -1
    // entries are empty places.
    gm()->formationDispMode = 1;
    gm()->enseiSelectedMember[0] = 7;
    gm()->enseiSelectedMember[1] = -1;
    gm()->enseiSelectedMember[2] = -1;
    eng::Scene* listScene = FormationScene::createScene();
    gm()->formationDispMode = 0;
    auto* f = dynamic_cast<FormationScene*>(listScene->getChildByTag(mainLayerTag));
    ASSERT_NE(f, nullptr);
    // Leaving its own scene drops the parent's hold on the roster, so this extra reference keeps
    // it alive until the new parent has taken it. Passing false to the removal keeps its actions
    // and callbacks, which a cleanup would stop.
    f->retain();
    f->removeFromParentAndCleanup(false);
    main->addChild(f, 6, popupTag);
    f->release();
    step();
    EXPECT_EQ(f->dispMode, 1);
    EXPECT_EQ(f->getChildByTag(FormationScene::kTagSphere), nullptr);
    for (int n : {0, 1, 2, 3, 7, 8}) EXPECT_FALSE(f->entry(n)->isEnabled()) << n;
    EXPECT_EQ(badge(f, 7), "memberSelectedBtn.png");
    EXPECT_EQ(badge(f, 3), "") << "no release badge in the choice";
    EXPECT_EQ(f->entry(3)->getChildByTag(FormationScene::kTagCostText), nullptr);
    tap(shown(f, 0));
    EXPECT_TRUE(main->chosen.empty());
    tap(shown(f, 6));
    step();
    EXPECT_EQ(main->chosen, (std::vector<int>{6}));
    // The roster takes itself off the screen after handing the character back.
    EXPECT_EQ(main->getChildByTag(popupTag), nullptr);
    EXPECT_EQ(store()->getInt(memberKey(0), 0), kMain) << "nothing stored by the choice";
}

}  // namespace
}  // namespace party_test
