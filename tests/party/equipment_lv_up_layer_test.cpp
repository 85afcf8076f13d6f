// The equipment level-up popup opened on a stand-in member screen: levels bought with gold, the
// buttons at the caps, the awakening of a piece and the writes at close.
#include "PartyPopupFixture.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "party/EquipmentLvUpLayer.h"
#include "support/SceneProbe.h"

using namespace party_test;
using E = EquipmentLvUpLayer;

namespace {

// Index of the character in the per-character store keys, which lets the tests read back what the
// popup wrote for it.
constexpr int kChara = 7;

// The default ranks differ on purpose for the effect labels: the weapon multiplies by 3, while the
// armour's rank 0 is counted as 1.
charaStatusInfo record(int weaponLv, int weaponStage, int armorLv, int armorStage, int weaponRank = 3,
                       int armorRank = 0) {
    charaStatusInfo r;
    r.name = "テスト";
    r.weaponNo = 2;
    r.armorNo = 5;
    r.weaponLv = weaponLv;
    r.weaponKakuLv = weaponStage;
    r.armorLv = armorLv;
    r.armorKakuLv = armorStage;
    r.weaponInfo.itemRank = weaponRank;
    r.armorInfo.itemRank = armorRank;
    return r;
}

// Gold price of level i in the package's equipmentData.csv.
int64_t price(int i) {
    // Integer division drops the fraction, and i is widened before the multiplication. Level 196
    // costs 9800 + 38416 / 4 = 19404. Computing the price here keeps the expected totals
    // independent of the popup's own sums.
    return 50 * i + int64_t{i} * i / 4;
}

class EquipmentTest : public PartyPopupTest {
protected:
    // Balances and the upgrade count reach the popup only through the store, so they are set
    // before it is created. The character record is handed over before the popup joins the member
    // screen. Gold is mega x 1,000,000 + value.
    E* open(const charaStatusInfo& r, int mega = 1000, int value = 0, int stones = 1000, int upgrades = 0) {
        store()->setInt("key_st_money_mega", mega);
        store()->setInt("key_st_money", value);
        store()->setInt(StoreKeys::kStMagicStone, stones);
        store()->setInt(StoreKeys::kUpgradeEqu, upgrades);
        store()->flush();
        E* p = E::create();
        p->setTargetCharaInfo(kChara, r);
        member->addChild(p, 9, popupTag);
        step();
        return p;
    }
    static std::string btn(E* p, int tag) { return stateOf(ui_test::findButton(p, tag)); }
};

}  // namespace

TEST_F(EquipmentTest, LevelsUpToTheCapThenAwakensAndWritesAtClose) {
    // Stage 0 caps the weapon at 200, so from 195 a single level fits but ten do not. The 60M gold
    // and 150 stones cover one awakening at 50M and 100, with a little left for levels.
    E* p = open(record(195, 0, 1, 0), 60, 0, 150, 40);
    EXPECT_EQ(btn(p, E::kTagWeaponPlus1), "on");
    EXPECT_EQ(btn(p, E::kTagWeaponPlus10), "grey");
    EXPECT_EQ(labelText(p, E::kTagWeaponCost10), "---");
    EXPECT_EQ(labelText(p, E::kTagWeaponCost1), "x " + std::to_string(price(196)));
    EXPECT_EQ(btn(p, E::kTagWeaponKakusei), "hidden");
    EXPECT_EQ(labelText(p, E::kTagWeaponLv), "Lv:195");
    EXPECT_EQ(labelText(p, E::kTagWeaponEffect), "効果:+ 117");  // 195 x 3 x 0.2
    EXPECT_EQ(labelText(p, E::kTagArmorEffect), "効果:+ 0");     // level 1, rank 0 counted as 1
    EXPECT_EQ(labelText(p, E::kTagMoney), "60M");

    int64_t spent = 0;
    // Five single steps buy levels 196 to 200; each is charged at the price of the level reached,
    // not the one left.
    for (int i = 0; i < 5; ++i) {
        tap(ui_test::findButton(p, E::kTagWeaponPlus1));
        spent += price(196 + i);
    }
    EXPECT_EQ(p->charaInfo.weaponLv, 200);
    EXPECT_EQ(labelText(p, E::kTagWeaponLv), "Lv:200");
    EXPECT_EQ(labelText(p, E::kTagWeaponEffect), "効果:+ 120");
    // Each level bought counts once: 40 from the store plus 5.
    EXPECT_EQ(p->upgradeCnt, 45);
    EXPECT_EQ(CommonUtils::getMValueTotal(p->money), 60000000 - spent);
    // At the cap only the awakening shows for that piece.
    EXPECT_EQ(btn(p, E::kTagWeaponPlus1), "hidden");
    EXPECT_EQ(btn(p, E::kTagWeaponPlus10), "hidden");
    for (int tag : {E::kTagWeaponCost1Icon, E::kTagWeaponCost10Icon, E::kTagWeaponCost1, E::kTagWeaponCost10})
        EXPECT_FALSE(shown(p, tag)) << tag;
    EXPECT_EQ(btn(p, E::kTagWeaponKakusei), "on");
    // The two pieces are judged separately, so the armour at level 1 keeps its buttons while the
    // weapon is capped.
    EXPECT_EQ(btn(p, E::kTagArmorPlus10), "on");

    // Soul rank 59 is one short of the first stage.
    store()->setInt(StoreKeys::kSoulRank, 59);
    tap(ui_test::findButton(p, E::kTagWeaponKakusei));
    auto* alert = dynamic_cast<AlertLayer*>(p->getChildByTag(innerPopupTag));
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(ui_test::findLabel(alert, "第1段階の覚醒は"), nullptr);
    EXPECT_NE(ui_test::findLabel(alert, "ソウルランク60以上で可能です。"), nullptr);
    // The alert uses the same tag as the detail popup opened next. Left in place, it could be the
    // child the lookup below finds, and the cast would give null.
    alert->removeFromParent();

    // The rank changes while the popup stays open, so it has to be read at the tap and not
    // remembered from the opening.
    store()->setInt(StoreKeys::kSoulRank, 60);
    tap(ui_test::findButton(p, E::kTagWeaponKakusei));
    auto* detail = dynamic_cast<ItemDetailLayer*>(p->getChildByTag(innerPopupTag));
    ASSERT_NE(detail, nullptr);
    EXPECT_NE(ui_test::findLabel(detail, "x 50,000,000"), nullptr);
    EXPECT_NE(ui_test::findLabel(detail, "x 100"), nullptr);
    tap(ui_test::findButton(detail, ItemDetailLayer::kTagKakusei));
    EXPECT_EQ(p->charaInfo.weaponKakuLv, 1);
    // The awakening raises the cap from 200 to 300 but leaves the level at 200, which is why the
    // +1 button comes back.
    EXPECT_EQ(p->weaponLvMax, 300);
    EXPECT_EQ(p->magicStone, 50);
    EXPECT_EQ(CommonUtils::getMValueTotal(p->money), 10000000 - spent);
    EXPECT_EQ(labelText(p, E::kTagWeaponEffect), "効果:+ 132");  // 600 x 0.2 x 1.1
    EXPECT_EQ(labelText(p, E::kTagStone), "50");
    EXPECT_EQ(btn(p, E::kTagWeaponKakusei), "hidden");
    EXPECT_EQ(btn(p, E::kTagWeaponPlus1), "on");
    detail->removeFromParent();

    tap(ui_test::findButton(p, E::kTagWeaponPlus10));
    // Ten levels cost the sum of their single prices, with no discount, and add ten to the upgrade
    // count.
    spent += price(201) + price(202) + price(203) + price(204) + price(205) + price(206) + price(207) +
             price(208) + price(209) + price(210);
    EXPECT_EQ(p->charaInfo.weaponLv, 210);
    EXPECT_EQ(p->upgradeCnt, 55);

    // Nothing is written before the close; then every key at once.
    EXPECT_EQ(key(indexed(StoreKeys::kCharaWeaponLvPre, kChara)), -12345);
    tap(ui_test::findButton(p, E::kTagClose));
    EXPECT_EQ(key(indexed(StoreKeys::kCharaWeaponLvPre, kChara)), 210);
    // The armour was not touched, yet its level and stage are written as well, so a close stores
    // both pieces.
    EXPECT_EQ(key(indexed(StoreKeys::kCharaArmorLvPre, kChara)), 1);
    EXPECT_EQ(key(indexed(StoreKeys::kCharaWeaponKakuLvPre, kChara)), 1);
    EXPECT_EQ(key(indexed(StoreKeys::kCharaArmorKakuLvPre, kChara)), 0);
    // What is left after the 50,000,000 for the awakening and the levels. It is below 10,000,000,
    // so both halves of the split fit an int.
    const int64_t left = 10000000 - spent;
    EXPECT_EQ(key("key_st_money_mega"), int(left / 1000000));
    EXPECT_EQ(key("key_st_money"), int(left % 1000000));
    EXPECT_EQ(key(StoreKeys::kStMagicStone), 50);
    EXPECT_EQ(key(StoreKeys::kUpgradeEqu), 55);
    EXPECT_EQ(member->events, (std::vector<std::string>{"afterEquipmentLayer"}));
    // The member screen gets the new record along with the event. Its attack is 138.6 cut down to
    // 138, not rounded.
    EXPECT_EQ(member->record.weaponLv, 210);
    EXPECT_EQ(member->record.weaponKakuLv, 1);
    EXPECT_EQ(member->record.weaponAtk, 138);  // 630 x 0.2 x 1.1
    EXPECT_EQ(member->record.name, "テスト");
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(EquipmentTest, ButtonsOfEachPieceAtTheCaps) {
    struct Case {
        int lv, stage;
        int mega;
        // A null cost10 means the label is not checked in that row.
        const char *plus1, *plus10, *kakusei, *cost10;
    };
    // The cap is 200 at stage 0 and 1000 at stage 8. From 190 ten levels end exactly on 200 and
    // are allowed. Missing gold greys the buttons, while reaching the cap hides them. At 1000 with
    // stage 8 no awakening is left, so nothing shows.
    const Case cases[] = {
        {195, 0, 1000, "on", "grey", "hidden", "---"},
        {190, 0, 1000, "on", "on", "hidden", nullptr},
        {190, 0, 0, "grey", "grey", "hidden", nullptr},
        {200, 0, 1000, "hidden", "hidden", "on", nullptr},
        {995, 8, 1000, "on", "grey", "hidden", "---"},
        {1000, 8, 1000, "hidden", "hidden", "hidden", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lv) + " stage " + std::to_string(c.stage));
        // Both pieces get the same level and stage, so one row checks the weapon and the armour
        // against the same expectations.
        E* p = open(record(c.lv, c.stage, c.lv, c.stage), c.mega);
        for (bool armour : {false, true}) {
            EXPECT_EQ(btn(p, armour ? E::kTagArmorPlus1 : E::kTagWeaponPlus1), c.plus1);
            EXPECT_EQ(btn(p, armour ? E::kTagArmorPlus10 : E::kTagWeaponPlus10), c.plus10);
            EXPECT_EQ(btn(p, armour ? E::kTagArmorKakusei : E::kTagWeaponKakusei), c.kakusei);
            if (c.cost10) {
                EXPECT_EQ(labelText(p, armour ? E::kTagArmorCost10 : E::kTagWeaponCost10), c.cost10);
            }
        }
        EXPECT_EQ(btn(p, E::kTagClose), "on");
        // Each popup is added under the same tag, so this one goes before the next row opens its
        // own.
        p->removeFromParent();
    }
}

TEST_F(EquipmentTest, OneLevelAtATimeUpToAThousand) {
    E* p = open(record(1, 0, 995, 8));
    for (int i = 0; i < 5; ++i) tap(ui_test::findButton(p, E::kTagArmorPlus1));
    EXPECT_EQ(p->charaInfo.armorLv, 1000);
    EXPECT_EQ(btn(p, E::kTagArmorPlus1), "hidden");
    EXPECT_EQ(btn(p, E::kTagArmorKakusei), "hidden");
    // The exact product is 360. The expected 359 means the floating-point result lands just under
    // it before the cut, so a change in the type or order of the arithmetic may move this number.
    EXPECT_EQ(labelText(p, E::kTagArmorEffect), "効果:+ 359");  // 1000 x 1 x 0.2 x 1.8, truncated
    EXPECT_EQ(p->upgradeCnt, 5);
}

TEST_F(EquipmentTest, TooLittleGoldIsRefusedWithAMessage) {
    // Level 11 costs 550 + 121 / 4 = 580 gold, and only 100 is held.
    E* p = open(record(10, 0, 10, 0), 0, 100);
    EXPECT_EQ(btn(p, E::kTagWeaponPlus1), "grey");
    // The handler is called directly because the grey button would not pass a tap on. It has to
    // check the price itself and leave level, gold and count unchanged.
    p->pushWeaponLvUpBtn(1);
    EXPECT_EQ(eng::MessageBox::recorded().back(), "お金が足りません");
    EXPECT_EQ(p->charaInfo.weaponLv, 10);
    EXPECT_EQ(p->money, (MValue{0, 100}));
    EXPECT_EQ(p->upgradeCnt, 0);
    // An awakening the balances do not cover stays grey and is refused.
    E* q = open(record(200, 0, 10, 0), 49, 999999, 5000);
    // A rank above 60 gets past the rank alert, so the tap opens the detail popup whose button is
    // examined.
    store()->setInt(StoreKeys::kSoulRank, 100);
    tap(ui_test::findButton(q, E::kTagWeaponKakusei));
    EXPECT_FALSE(
        ui_test::findButton(q->getChildByTag(innerPopupTag), ItemDetailLayer::kTagKakusei)->isEnabled());
    // Calling the answer directly goes round the disabled button, so the refusal must come from
    // afterKakusei itself.
    q->afterKakusei();
    EXPECT_EQ(q->charaInfo.weaponKakuLv, 0);
}

namespace {

class EquipmentScreenshot : public EquipmentTest {
protected:
    void SetUp() override {
        // Set before the base SetUp so that the flag is already in place when the fixture builds
        // its scene.
        screenshots_ = true;
        EquipmentTest::SetUp();
    }
};

}  // namespace

TEST_F(EquipmentScreenshot, BothPieces) {
    // A plain green layer at order 0 lies behind the popup, which is added at order 9.
    member->addChild(eng::LayerColor::create(eng::Color4B(90, 140, 90, 255)), 0);
    // The weapon at 120 is below its cap of 200 and shows +1 and +10. The armour at 300 with stage
    // 1 is at its cap and shows only the awakening. One picture thus covers both looks, and three
    // buttons are visible.
    E* q = open(record(120, 0, 300, 1, 12, 4), 85, 123456, 2300);
    step(2);
    EXPECT_GT(screenshot("equipment_lv_up_layer.png"), 8u);
    // Every shown level button stays clear of the frame's border.
    eng::Node* frame = nullptr;
    // The frame is recognised by its texture path, since no tag is used for it here. There is no
    // break, so with several matches the last child wins.
    for (eng::Node* c : q->getChildren())
        if (auto* pic = dynamic_cast<eng::Sprite*>(c);
            pic && pic->getTexture() &&
            pic->getTexture()->path().find("cmModalLayer_s.png") != std::string::npos)
            frame = pic;
    ASSERT_NE(frame, nullptr);
    // This counter hides the fixture's shown() inside the test; visibility is read from the button
    // itself below.
    int shown = 0;
    for (int tag : {E::kTagWeaponPlus1, E::kTagWeaponPlus10, E::kTagWeaponKakusei, E::kTagArmorPlus1,
                    E::kTagArmorPlus10, E::kTagArmorKakusei}) {
        eng::MenuItem* b = ui_test::findButton(q, tag);
        ASSERT_NE(b, nullptr) << tag;
        if (!b->isVisible()) continue;
        ++shown;
        EXPECT_TRUE(scene_probe::insideOf(scene_probe::boxOf(b), scene_probe::boxOf(frame), 16)) << tag;
    }
    // Hidden buttons are skipped in the loop, so without this count the border check could pass
    // with nothing measured.
    EXPECT_EQ(shown, 3) << "weapon +1/+10, armour awakening";
}

TEST_F(EquipmentTest, TheSecondAwakeningAtItsExactPriceAndOneShort) {
    // Stage 1 to 2 costs 100,000,000 gold and 700 magic stones and needs soul rank 120.
    struct Case {
        const char* name;
        bool armour;
        int mega, value, stones;
        bool awakens;
        int megaAfter, valueAfter, stonesAfter;
    };
    // The first two rows miss by a single unit of one currency while the other suffices:
    // 99,999,999 gold, then 699 stones. The last row pays from 101,000,333 and keeps 1,000,333, so
    // the remainder must survive the split into millions and rest.
    const Case cases[] = {
        {"one gold short", false, 99, 999999, 701, false, 99, 999999, 701},
        {"one stone short", true, 100, 1, 699, false, 100, 1, 699},
        {"exactly enough", true, 100, 0, 700, true, 0, 0, 0},
        {"enough and some", false, 101, 333, 1001, true, 1, 333, 301},
    };
    // Exactly the rank needed, so the limit itself has to be accepted.
    store()->setInt(StoreKeys::kSoulRank, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        member->events.clear();
        // The mark -7 is neither 1 nor 2, so a value left by the previous row cannot pass for one
        // written by this close.
        store()->setInt(indexed(StoreKeys::kCharaWeaponKakuLvPre, kChara), -7);
        store()->setInt(indexed(StoreKeys::kCharaArmorKakuLvPre, kChara), -7);
        // Level 300 is the cap of stage 1 for both pieces, so both could awaken. That makes it
        // visible if the wrong one does.
        E* p = open(record(300, 1, 300, 1), c.mega, c.value, c.stones);
        const int button = c.armour ? E::kTagArmorKakusei : E::kTagWeaponKakusei;
        ASSERT_EQ(btn(p, button), "on");
        tap(ui_test::findButton(p, button));
        auto* detail = dynamic_cast<ItemDetailLayer*>(p->getChildByTag(innerPopupTag));
        ASSERT_NE(detail, nullptr);
        EXPECT_NE(ui_test::findLabel(detail, "x 100,000,000"), nullptr);
        EXPECT_NE(ui_test::findLabel(detail, "x 700"), nullptr);
        eng::MenuItem* awaken = ui_test::findButton(detail, ItemDetailLayer::kTagKakusei);
        ASSERT_NE(awaken, nullptr);
        EXPECT_EQ(awaken->isEnabled(), c.awakens);
        // The tap is sent even when the button is disabled; in the two short rows it must change
        // nothing.
        tap(awaken);
        p->afterKakusei();  // a second answer is refused either way: the stage is not at its cap
        // A second awakening that went through would show as stage 3 in the paid rows. In the
        // short rows the balance still does not cover the price, so the stage stays 1.
        EXPECT_EQ(c.armour ? p->charaInfo.armorKakuLv : p->charaInfo.weaponKakuLv, c.awakens ? 2 : 1);
        EXPECT_EQ(c.armour ? p->charaInfo.weaponKakuLv : p->charaInfo.armorKakuLv, 1);
        EXPECT_EQ(p->money, (MValue{c.megaAfter, c.valueAfter}));
        EXPECT_EQ(p->magicStone, c.stonesAfter);
        p->removeChildByTag(innerPopupTag);
        // Closing writes the balances and both stages even when the awakening was refused, so the
        // short rows expect their starting amounts back and stage 1 in place of -7.
        tap(ui_test::findButton(p, E::kTagClose));
        EXPECT_EQ(key("key_st_money_mega"), c.megaAfter);
        EXPECT_EQ(key("key_st_money"), c.valueAfter);
        EXPECT_EQ(key(StoreKeys::kStMagicStone), c.stonesAfter);
        EXPECT_EQ(key(indexed(StoreKeys::kCharaWeaponKakuLvPre, kChara)), !c.armour && c.awakens ? 2 : 1);
        EXPECT_EQ(key(indexed(StoreKeys::kCharaArmorKakuLvPre, kChara)), c.armour && c.awakens ? 2 : 1);
        // The list was emptied at the start of the row, so this also proves that the member screen
        // is told exactly once per close.
        EXPECT_EQ(member->events, (std::vector<std::string>{"afterEquipmentLayer"}));
    }
}
