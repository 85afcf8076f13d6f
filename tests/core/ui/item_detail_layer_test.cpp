// ItemDetailLayer driven headless: builders, button tags, the awakening and its comparison.
#include <functional>

#include "UiFixture.h"
#include "battle/GameGetItemDetailLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/PopupParts.h"

using namespace ui_test;
using eng::Vec2;

namespace {

// The same 640 by 1136 points as the popup layout: centre at x 320, panel centre at height 568 -
// 35 = 533.
constexpr float kW = 640, kH = 1136;

class ItemDetailTest : public UiTest {
protected:
    // A particle file, so the star effect can be seen where it is placed.
    void writeParticle() {
        eng::ValueMap m;
        m["maxParticles"] = eng::Value(10);
        m["duration"] = eng::Value(0.5);
        m["life"] = eng::Value(0.5);
        // A fatal check inside a helper leaves the helper and not the calling test. The file goes
        // into the directory the fixture uses for texts, and tests that look for the effect write
        // it before they build a popup.
        ASSERT_TRUE(eng::Files::get()->writePlist(m, textDir + "par_star.plist"));
    }
    // Walks the whole tree below the node, so the effect is found whether it hangs on the popup
    // itself or on its frame.
    static std::vector<eng::ParticleSystem*> particlesOf(eng::Node* n) {
        std::vector<eng::ParticleSystem*> out;
        collect(n, [&](eng::Node* c) {
            if (auto* p = dynamic_cast<eng::ParticleSystem*>(c)) out.push_back(p);
        });
        return out;
    }
};

// One row of the button table. Tags are compared in full, while positions are checked just for the
// buttons listed in spots.
struct ButtonCase {
    const char* name;
    std::function<void(ItemDetailLayer*)> build;
    std::multiset<int> tags;
    std::vector<std::pair<int, Vec2>> spots;
};

}  // namespace

// A popup has its panel and a title as soon as it is created, before any builder has run, but no
// button yet.
TEST_F(ItemDetailTest, SetUpShowsThePanelAndTheDefaultTitle) {
    runMain(RecLayer::create());
    ItemDetailLayer* d = ItemDetailLayer::create();
    auto* panel = dynamic_cast<eng::Sprite*>(d->getChildByTag(ItemDetailLayer::kFrameTag));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getFileName(), "cmModalLayer_s.png");
    EXPECT_EQ(panel->getPosition(), Vec2(kW / 2, kH / 2 - 35));
    auto* logo = dynamic_cast<eng::Sprite*>(d->getChildByTag(ItemDetailLayer::kTitleLogoTag));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getFileName(), "drillHoshuLogo.png");
    EXPECT_EQ(logo->getPosition(), Vec2(kW / 2, 732));
    EXPECT_TRUE(buttonTagsOf(d).empty());
}

// Builders take a small number that selects the layout: createBtn gives buy and close for 0 and
// close alone for 1, createTimesBtn gives tags 21, 22 and 23 for 0, 1 and 2. Other values in the
// table add no button and do no harm.
TEST_F(ItemDetailTest, EachButtonBuilderShowsItsButtons) {
    runMain(RecLayer::create());
    // The second argument of createBtn is the height of the row, 270 when left out. A lone close
    // button is centred at x 320; beside the buy button it moves to 320 - 120 = 200.
    const ButtonCase cases[] = {
        {"buyAndClose",
         [](ItemDetailLayer* d) { d->createBtn(0); },
         {2, 3},
         {{2, Vec2(kW / 2 + 120, 270)}, {3, Vec2(kW / 2 - 120, 270)}}},
        {"buyAndCloseHigher",
         [](ItemDetailLayer* d) { d->createBtn(0, 300); },
         {2, 3},
         {{2, Vec2(kW / 2 + 120, 300)}}},
        {"closeOnly", [](ItemDetailLayer* d) { d->createBtn(1); }, {3}, {{3, Vec2(kW / 2, 270)}}},
        {"unknownKind", [](ItemDetailLayer* d) { d->createBtn(5); }, {}, {}},
        {"times10", [](ItemDetailLayer* d) { d->createTimesBtn(0); }, {21}, {{21, Vec2(kW / 2, 360)}}},
        {"times100", [](ItemDetailLayer* d) { d->createTimesBtn(1); }, {22}, {}},
        {"times1000", [](ItemDetailLayer* d) { d->createTimesBtn(2); }, {23}, {}},
        {"timesUnknown", [](ItemDetailLayer* d) { d->createTimesBtn(3); }, {}, {}},
        {"dropItem",
         [](ItemDetailLayer* d) { d->createDropItemBtn(0); },
         {31, 32, 33},
         {{31, Vec2(kW / 2, 370)}, {32, Vec2(kW / 2 - 100, 450)}, {33, Vec2(kW / 2 + 100, 450)}}},
        {"confirm",
         [](ItemDetailLayer* d) { d->createCommonConfirmBtn(); },
         {4, 9},
         {{9, Vec2(kW / 2 + 120, 360)}, {4, Vec2(kW / 2 - 120, 360)}}},
        {"kakusei", [](ItemDetailLayer* d) { d->createKakuseiBtn(true); }, {41}, {{41, Vec2(kW / 2, 360)}}},
        {"gatyaClose",
         [](ItemDetailLayer* d) { d->createGatyaCloseBtn(200); },
         {61},
         {{61, Vec2(kW / 2, 200)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDetailLayer* d = ItemDetailLayer::create();
        c.build(d);
        EXPECT_EQ(buttonTagsOf(d), c.tags);
        for (const auto& [tag, pos] : c.spots) {
            eng::MenuItem* b = findButton(d, tag);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->getPosition(), pos) << tag;
            // Each listed button starts out enabled, including the awakening button, which was
            // built with true.
            EXPECT_TRUE(b->isEnabled()) << tag;
        }
        // These popups have no parent, so the pool is emptied after each row and the pointer is
        // not used again.
        eng::drainReleasePool();
    }
    // The menus that openers look up by tag.
    ItemDetailLayer* d = ItemDetailLayer::create();
    // Three builders are run on the same popup, so their buttons must be able to exist side by
    // side, each to be found by its own tag.
    d->createBtn(0);
    d->createTimesBtn(1);
    d->createKakuseiBtn(false);
    EXPECT_NE(d->getChildByTag(ItemDetailLayer::kMainMenuTag), nullptr);
    EXPECT_NE(d->getChildByTag(22), nullptr);
    eng::MenuItem* kakusei = findButton(d, 41);
    // Built with false, the awakening button is still shown, but grey and disabled.
    EXPECT_FALSE(kakusei->isEnabled());
    EXPECT_EQ(kakusei->getColor(), popup::kDisabledTint);
    // The buy button can be switched after it was built. Tint and enabled state have to change
    // together in both directions, so both are checked after each call.
    d->updateBuyBtn(false);
    EXPECT_FALSE(findButton(d, 2)->isEnabled());
    EXPECT_EQ(findButton(d, 2)->getColor(), popup::kDisabledTint);
    d->updateBuyBtn(true);
    EXPECT_TRUE(findButton(d, 2)->isEnabled());
    EXPECT_EQ(findButton(d, 2)->getColor(), eng::Color3B::WHITE);
    ItemDetailLayer* noMerge = ItemDetailLayer::create();
    noMerge->createDropItemBtn(1);
    // Passing 1 disables tag 32 alone; tag 31 is checked to show that the whole row is not
    // switched off.
    EXPECT_FALSE(findButton(noMerge, 32)->isEnabled());
    EXPECT_TRUE(findButton(noMerge, 31)->isEnabled());
}

TEST_F(ItemDetailTest, TextBuildersShowTheirTexts) {
    runMain(RecLayer::create());
    ItemDetailLayer* d = ItemDetailLayer::create();
    d->createItemTitle("炎の剣");
    eng::Label* title = findLabel(d, "炎の剣");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getPosition(), Vec2(kW / 2, 650));
    EXPECT_EQ(title->getFontSize(), 30);

    // The string has 120 characters, enough to pass the limit of 545 points and force wrapping.
    const std::string longText(40 * 3, 'x');  // wider than 545 points at size 30
    d->createItemDiscription(longText);
    auto* desc = dynamic_cast<eng::Label*>(d->getChildByTag(ItemDetailLayer::kDescriptionTag));
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->getPosition(), Vec2(kW / 2, 450));
    // Two things are checked: the text as laid out fits into 545 points, and the wrap width was
    // really set on the label.
    EXPECT_LE(desc->getContentSize().width, 545);
    EXPECT_EQ(desc->getWidth(), 545);

    ItemDetailLayer* shortDesc = ItemDetailLayer::create();
    shortDesc->createItemDiscription("短い説明", Vec2(100, 200), 20, eng::Color3B::GREEN);
    auto* s = dynamic_cast<eng::Label*>(shortDesc->getChildByTag(ItemDetailLayer::kDescriptionTag));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getWidth(), 0);  // short texts are not wrapped
    EXPECT_EQ(s->getColor(), eng::Color3B::GREEN);

    ItemDetailLayer* cost = ItemDetailLayer::create();
    cost->createItemDiscription("説明");
    cost->createNeedCube(500, 0);
    // Both texts are compared in tree order, the description first because it was built first. The
    // outer parentheses keep the comma between the two strings from splitting the macro's
    // arguments.
    EXPECT_EQ(labelsOf(cost), (std::vector<std::string>{"説明", "x 500"}));
    auto* icon = dynamic_cast<eng::Sprite*>(cost->getChildByTag(ItemDetailLayer::kCostIconTag));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getFileName(), "crystalCube.png");
    EXPECT_EQ(icon->getPosition(), Vec2(276, 425));
    eng::Node* costLabel = cost->getChildByTag(ItemDetailLayer::kCostLabelTag);
    // The amount stands 40 points right of its icon, 276 + 40 = 316, at the same height.
    EXPECT_EQ(costLabel->getPosition(), Vec2(316, 425));
    // The quantity layout moves the cost and the description down.
    cost->createTimesBtn(-10);
    // The nodes found earlier are moved, not built anew: the cost drops by 50, from 425 to 375,
    // and the description by 25, from 450 to 425. They must therefore exist before createTimesBtn
    // is called.
    EXPECT_EQ(icon->getPosition(), Vec2(276, 375));
    EXPECT_EQ(costLabel->getPosition(), Vec2(316, 375));
    EXPECT_EQ(cost->getChildByTag(ItemDetailLayer::kDescriptionTag)->getPosition(), Vec2(kW / 2, 425));

    ItemDetailLayer* red = ItemDetailLayer::create();
    // The second argument selects the currency picture: 0 gave the cube above, 1 gives the red
    // crystal.
    red->createNeedCube(12, 1);
    EXPECT_EQ(dynamic_cast<eng::Sprite*>(red->getChildByTag(ItemDetailLayer::kCostIconTag))->getFileName(),
              "redCrystal.png");
}

// The three awakening builders share one row layout, so a single loop checks them all through
// their tags: icons count up from 101 and amounts from 201.
TEST_F(ItemDetailTest, CostRowsShowOneIconAndAmountPerCost) {
    runMain(RecLayer::create());
    struct Case {
        const char* name;
        std::function<void(ItemDetailLayer*)> build;
        std::vector<std::string> icons;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"treasure",
         [](ItemDetailLayer* d) { d->dispNeedGemForHihouKakusei(1000, 20, 300, 4000000); },
         {"crystalSphere.png", "gem1.png", "gem2.png", "gem3.png"},
         {"x 1,000", "x 20", "x 300", "x 4,000,000"}},
        {"character",
         [](ItemDetailLayer* d) { d->dispNeedMaterialForCharaKakusei(50000, 30); },
         {"crystalSphere.png", "magicStone.png"},
         {"x 50,000", "x 30"}},
        {"equipment",
         [](ItemDetailLayer* d) { d->dispNeedMaterialForEquipKakusei(1234567, 5); },
         {"coinMoney.png", "magicStone.png"},
         {"x 1,234,567", "x 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDetailLayer* d = ItemDetailLayer::create();
        c.build(d);
        for (size_t i = 0; i < c.icons.size(); ++i) {
            auto* icon = dynamic_cast<eng::Sprite*>(d->getChildByTag(101 + int(i)));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getFileName(), c.icons[i]);
            // Rows go down in steps of 40 from 540, so the fourth one of the treasure case stands
            // at 540 - 3 * 40 = 420.
            EXPECT_EQ(icon->getPosition(), Vec2(270, 540 - 40.0f * i));
            auto* label = dynamic_cast<eng::Label*>(d->getChildByTag(201 + int(i)));
            ASSERT_NE(label, nullptr);
            // Amounts are grouped in thousands: 4000000 becomes "x 4,000,000", while 300 has no
            // comma.
            EXPECT_EQ(label->getString(), c.labels[i]);
            EXPECT_EQ(label->getPosition(), Vec2(300, 540 - 40.0f * i));
            EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0.5f));
        }
        // The next free icon tag must be unused, for example 105 after four rows, which shows that
        // no further cost was added.
        EXPECT_EQ(d->getChildByTag(101 + int(c.icons.size())), nullptr);
        eng::drainReleasePool();
    }
}

// Every new popup already carries the default title, so setTitleSp has to replace that picture and
// keep the tag and the position.
TEST_F(ItemDetailTest, TitleLogoFollowsItsKind) {
    runMain(RecLayer::create());
    const std::pair<int, const char*> kinds[] = {{1, "shopTitleLogo.png"}, {2, "weaponLogo.png"},
                                                 {3, "armorLogo.png"},     {4, "kakuseiTitle.png"},
                                                 {7, "itemGetLogo.png"},   {8, "caravanLogo.png"}};
    for (const auto& [kind, file] : kinds) {
        ItemDetailLayer* d = ItemDetailLayer::create();
        d->setTitleSp(kind);
        auto* logo = dynamic_cast<eng::Sprite*>(d->getChildByTag(ItemDetailLayer::kTitleLogoTag));
        ASSERT_NE(logo, nullptr);
        EXPECT_TRUE(hasSprite(d, file)) << kind;
        EXPECT_EQ(logo->getPosition(), Vec2(kW / 2, 732));
    }
    ItemDetailLayer* none = ItemDetailLayer::create();
    // Kind 0 takes the default title away and puts nothing in its place.
    none->setTitleSp(0);
    EXPECT_EQ(none->getChildByTag(ItemDetailLayer::kTitleLogoTag), nullptr);
    none->setTitleSp(5);  // unknown: nothing changes
    EXPECT_EQ(none->getChildByTag(ItemDetailLayer::kTitleLogoTag), nullptr);
}

TEST_F(ItemDetailTest, ItemPicturesSitInTheSmallFrame) {
    // The particle file has to exist before the pictures are built, or there would be no effect to
    // count below.
    writeParticle();
    runMain(RecLayer::create());
    ItemDetailLayer* chara = ItemDetailLayer::create();
    chara->createItemSp("chara_3.png", Vec2(320, 640), 1, true, false);
    eng::Node* frame = chara->getChildByTag(ItemDetailLayer::kItemFrameTag);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Sprite*>(frame)->getFileName(), "cmSFrame.png");
    EXPECT_EQ(frame->getPosition(), Vec2(320, 640));
    EXPECT_EQ(frame->getLocalZOrder(), 4);
    // The picture is a child of the frame, so its position is in the frame's own coordinates and
    // half the frame's size is its centre.
    auto* pic = dynamic_cast<eng::Sprite*>(frame->getChildByTag(1));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getFileName(), "chara_3.png");
    // Character pictures are scaled to 0.8; the plain item further down keeps its full size.
    EXPECT_EQ(pic->getScale(), 0.8f);
    EXPECT_EQ(pic->getPosition(),
              Vec2(frame->getContentSize().width / 2, frame->getContentSize().height / 2));
    auto parts = particlesOf(chara);
    ASSERT_EQ(parts.size(), 1u);
    // The effect is placed at the same point as the frame.
    EXPECT_EQ(parts[0]->getPosition(), Vec2(320, 640));

    chara->addStarForChara(219, 1);  // 5 stars of awakening level 1
    float fw = frame->getContentSize().width;
    // Stars use the tags 10 to 14 and stand at sixths of the frame's width. Five of them at 1/6 to
    // 5/6 leave equal space at both edges.
    for (int i = 1; i <= 5; ++i) {
        auto* star = dynamic_cast<eng::Sprite*>(frame->getChildByTag(9 + i));
        ASSERT_NE(star, nullptr) << i;
        EXPECT_EQ(star->getFileName(), "starIcon_1.png");
        EXPECT_EQ(star->getPosition(), Vec2(fw / 6 * i, 5));
    }
    // Tag 15 would be a sixth star.
    EXPECT_EQ(frame->getChildByTag(15), nullptr);

    ItemDetailLayer* plain = ItemDetailLayer::create();
    plain->createItemSp("skill_2.png");
    eng::Node* f2 = plain->getChildByTag(ItemDetailLayer::kItemFrameTag);
    // Without a position the frame goes to the middle of the screen, (320, 568).
    EXPECT_EQ(f2->getPosition(), Vec2(kW / 2, kH / 2));
    EXPECT_EQ(f2->getChildByTag(1)->getScale(), 1.0f);
    EXPECT_TRUE(particlesOf(plain).empty());

    ItemDetailLayer* bugu = ItemDetailLayer::create();
    GetItemInfo item;
    // This kind together with number 4 selects the picture "armor_4.png".
    item.itemKbn = 1;
    item.itemNo = 4;
    item.itemRank = 350;
    bugu->createWeaponAndArmor(item, Vec2(320, 640));
    EXPECT_TRUE(hasSprite(bugu->getChildByTag(ItemDetailLayer::kItemFrameTag), "armor_4.png"));
    EXPECT_EQ(particlesOf(bugu).size(), 1u);
}

namespace {

// A button, the calls it must cause on the main layer and on the parent, and whether the popup
// goes away. An empty list means no call may be logged.
struct TagCase {
    const char* name;
    std::function<void(ItemDetailLayer*)> build;
    int tag;
    std::vector<std::string> mainCalls;
    std::vector<std::string> parentCalls;
    bool closes;
};

}  // namespace

// Builds a new scene for each row, taps one button and checks all effects right after the tap,
// with no frame in between.
TEST_F(ItemDetailTest, EachButtonTagDoesWhatItSays) {
    // The quantity buttons hand their factor to the parent, and the recording layer logs it after
    // the colon: tag 22 gives "setItemCntTimes:100". Buying and "yes" leave the popup open. Tag 61
    // does nothing when the parent is not the gacha effect.
    const TagCase cases[] = {
        {"buy", [](ItemDetailLayer* d) { d->createBtn(0); }, 2, {}, {"itemDetailBuy"}, false},
        {"close", [](ItemDetailLayer* d) { d->createBtn(0); }, 3, {}, {}, true},
        {"no", [](ItemDetailLayer* d) { d->createCommonConfirmBtn(); }, 4, {}, {}, true},
        {"yes", [](ItemDetailLayer* d) { d->createCommonConfirmBtn(); }, 9, {"afterConfirmYes"}, {}, false},
        {"times10", [](ItemDetailLayer* d) { d->createTimesBtn(0); }, 21, {}, {"setItemCntTimes:10"}, false},
        {"times100",
         [](ItemDetailLayer* d) { d->createTimesBtn(1); },
         22,
         {},
         {"setItemCntTimes:100"},
         false},
        {"times1000",
         [](ItemDetailLayer* d) { d->createTimesBtn(2); },
         23,
         {},
         {"setItemCntTimes:1000"},
         false},
        {"gatyaCloseElsewhere", [](ItemDetailLayer* d) { d->createGatyaCloseBtn(270); }, 61, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Director::get()->reset();
        // The sound count below is per row, so earlier plays are cleared.
        eng::Audio::clearRecorded();
        RecLayer* main = runMain(RecLayer::create());
        // Standing between main layer and popup, the holder gets the parent calls in a log of its
        // own, which shows which of the two layers a button really addressed.
        RecLayer* holder = RecLayer::create();
        main->addChild(holder, 5);
        ItemDetailLayer* d = ItemDetailLayer::create();
        c.build(d);
        holder->addChild(d, 2, popupTag);
        // Closing removes the popup from the holder, so this reference keeps the pointer valid for
        // the check on attachment.
        eng::RefPtr<ItemDetailLayer> keep(d);
        step();
        tap(findButton(d, c.tag));
        EXPECT_EQ(main->log.calls, c.mainCalls);
        EXPECT_EQ(holder->log.calls, c.parentCalls);
        EXPECT_EQ(attached(d), !c.closes);
        EXPECT_EQ(effectPlays("commonSe"), 1);
        step();
    }
}

// The counterpart to the last row above: here the popup's parent is the gacha layer, and the same
// tag 61 does reach it.
TEST_F(ItemDetailTest, GatyaCloseReachesTheGachaEffect) {
    runMain(RecLayer::create());
    RecGatya* gatya = RecGatya::create();
    eng::Director::get()->getRunningScene()->getChildByTag(mainLayerTag)->addChild(gatya, 5);
    ItemDetailLayer* d = ItemDetailLayer::create();
    d->createGatyaCloseBtn(270);
    gatya->addChild(d, 6, popupTag);
    step();
    tap(findButton(d, 61));
    EXPECT_EQ(gatya->log.calls, (std::vector<std::string>{"afterDetailLayerClose"}));
}

// The popup does not open the drop item screens by itself; it calls the function set with
// setDropItemAction. The test wires in the real one from the battle code and checks the screen
// that results.
TEST_F(ItemDetailTest, DropItemButtonsOpenTheirScreenOnThePopup) {
    runMain(RecLayer::create());
    for (int tag : {31, 32, 33}) {
        SCOPED_TRACE(tag);
        ItemDetailLayer* d = ItemDetailLayer::create();
        GetItemInfo item;
        // The item is handed over before the buttons are used, and the popup must still hold the
        // same number after the screen has opened.
        item.dropItemNo = 7;
        item.itemRank = 12;
        d->setDropItem(item);
        d->createDropItemBtn(0);
        d->setDropItemAction(&GameGetItemDetailLayer::openOnDetail);
        // The popup itself gets tag 4 here, so the popup tag searched for below belongs to the
        // screen opened on it.
        eng::Director::get()->getRunningScene()->getChildByTag(mainLayerTag)->addChild(d, 10001, 4);
        step();
        tap(findButton(d, tag));
        tap(findButton(d, tag));  // a double tap opens one screen
        auto* screen = dynamic_cast<GameGetItemDetailLayer*>(d->getChildByTag(popupTag));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getLocalZOrder(), 6);
        // A lookup by tag returns a single child even if there were two, so the screens are
        // counted by type to prove that the second tap opened none.
        int screens = 0;
        for (eng::Node* c : d->getChildren())
            if (dynamic_cast<GameGetItemDetailLayer*>(c)) ++screens;
        EXPECT_EQ(screens, 1);
        EXPECT_EQ(d->getDropItem().dropItemNo, 7);
        d->removeFromParent();
        step();
    }
}

// Buying leaves the popup open, so the hold after a press has to keep a double tap from buying
// twice while still allowing a later purchase.
TEST_F(ItemDetailTest, StayingButtonsActOncePerDoubleTap) {
    runMain(RecLayer::create());
    RecLayer* main =
        dynamic_cast<RecLayer*>(eng::Director::get()->getRunningScene()->getChildByTag(mainLayerTag));
    ItemDetailLayer* d = ItemDetailLayer::create();
    d->createBtn(0);
    // The main layer is the direct parent here, so the parent call is found in its log.
    main->addChild(d, 3, popupTag);
    step();
    eng::MenuItem* buy = findButton(d, 2);
    tap(buy);
    tap(buy);
    // Two frames later the hold is still on, so the third tap counts for nothing and the total
    // stays at 1.
    step(2);
    tap(buy);
    EXPECT_EQ(main->log.count("itemDetailBuy"), 1);
    settle();
    tap(buy);  // buying again later is a new press
    EXPECT_EQ(main->log.count("itemDetailBuy"), 2);
}

namespace {

// One awakening with the values before and after it, and the texts of the comparison in the order
// in which they appear.
struct KakuseiCase {
    const char* name;
    bool chara;
    // Chooses how the bonus is written: 0.05 becomes "+5％" as a percentage, and 0.1 becomes
    // "+0.10" with two decimals otherwise.
    bool percent;
    float oldBonus, newBonus;
    std::vector<std::string> labels;
};

}  // namespace

// Follows the awakening through time: the press calls the parent and clears costs and button, the
// glows run, the comparison appears after its delay, and in the end the glows are gone.
TEST_F(ItemDetailTest, AwakeningCallsTheParentAndShowsTheComparison) {
    writeParticle();
    // A character compares its rank limit and has no bonus rows, so it shows four texts where the
    // other two show eight.
    const KakuseiCase cases[] = {
        {"treasureInPercent",
         false,
         true,
         0.05f,
         0.1f,
         {"Lv上限：", "10", "Lv上限：", "20", "ボーナス：", "+5％", "ボーナス：", "+10％"}},
        {"equipment",
         false,
         false,
         0.1f,
         0.2f,
         {"Lv上限：", "10", "Lv上限：", "20", "ボーナス：", "+0.10", "ボーナス：", "+0.20"}},
        {"character", true, false, 0, 0, {"ランク上限：", "10", "ランク上限：", "20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Director::get()->reset();
        eng::Audio::clearRecorded();
        RecLayer* main = runMain(RecLayer::create());
        ItemDetailLayer* d = ItemDetailLayer::create();
        d->createItemSp(c.chara ? "chara_5.png" : "hihou_3.png", Vec2(320, 640), 0, c.chara, c.percent);
        if (c.chara) d->addStarForChara(219, 1);
        // The same two cost rows serve all three cases; they occupy the tags 101, 102, 201 and 202
        // that must be gone after the press.
        d->dispNeedMaterialForCharaKakusei(100, 2);
        // The old and new values have to be set before the press, since the comparison is made
        // from them later.
        d->setKakuseiInfo(10, 20, c.oldBonus, c.newBonus);
        d->createKakuseiBtn(true);
        main->addChild(d, 3, popupTag);
        step();
        const size_t labelsBefore = labelsOf(d).size();
        tap(findButton(d, 41));
        EXPECT_EQ(main->log.calls, (std::vector<std::string>{"afterKakusei"}));
        // The awakening plays its own sound in place of the common button sound, not in addition
        // to it.
        EXPECT_EQ(effectPlays("rein"), 1);
        EXPECT_EQ(effectPlays("commonSe"), 0);
        // The costs and the button are gone at once.
        for (int t : {101, 102, 201, 202, 41}) EXPECT_EQ(d->getChildByTag(t), nullptr) << t;
        // Two labels fewer, one for each cost row; the icons are sprites and do not count here.
        EXPECT_EQ(labelsOf(d).size(), labelsBefore - 2);
        // Three glowing copies of the picture.
        eng::Node* frame = d->getChildByTag(ItemDetailLayer::kItemFrameTag);
        int glows = 0;
        for (eng::Node* n : frame->getChildren()) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            // The glowing copies are told from the picture and the stars by their additive
            // blending.
            if (s && s->getBlendMode() == eng::BlendMode::Additive) ++glows;
        }
        EXPECT_EQ(glows, 3);

        // At sixty frames a second this is about 1.67 s, still short of the delay, so no text may
        // be there yet.
        step(100);  // the comparison waits 2 s
        EXPECT_TRUE(labelsOf(d).empty());
        // Now 125 frames have passed, about 2.08 s, so the comparison must have appeared.
        step(25);
        EXPECT_EQ(labelsOf(d), c.labels);
        EXPECT_TRUE(hasSprite(d, "rightArrow.png"));
        if (c.chara) {
            // The five stars of the old level become one star of the next: tags 11 to 14 are
            // empty, and tag 10 holds the picture for level 2 in the first place of the row.
            for (int t = 11; t <= 14; ++t) EXPECT_EQ(frame->getChildByTag(t), nullptr) << t;
            auto* star = dynamic_cast<eng::Sprite*>(frame->getChildByTag(10));
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->getFileName(), "starIcon_2.png");
            EXPECT_EQ(star->getPosition(), Vec2(frame->getContentSize().width / 6, 5));
        } else {
            eng::Label* newValue = findLabel(d, "20");
            ASSERT_NE(newValue, nullptr);
            // Old and new value share a row at height 480, the old one at x 200 and the new one in
            // green at x 480.
            EXPECT_EQ(newValue->getPosition(), Vec2(480, 480));
            EXPECT_EQ(newValue->getColor(), eng::Color3B::GREEN);
            EXPECT_EQ(findLabel(d, "10")->getPosition(), Vec2(200, 480));
        }
        step(200);  // the glows have finished and left
        glows = 0;
        for (eng::Node* n : frame->getChildren()) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            if (s && s->getBlendMode() == eng::BlendMode::Additive) ++glows;
        }
        // Only glows are counted, so the picture and the stars may stay; what must not remain is a
        // copy lying over them.
        EXPECT_EQ(glows, 0);
    }
}

// Brackets the delay of one second from both sides: at sixty frames a second, 50 frames are about
// 0.83 s and 65 about 1.08 s.
TEST_F(ItemDetailTest, AutoCloseRemovesThePopupAfterItsDelay) {
    RecLayer* main = runMain(RecLayer::create());
    ItemDetailLayer* d = ItemDetailLayer::create();
    d->autoCloseSet(1.0f);
    main->addChild(d, 3, popupTag);
    // The popup is removed without a press, so without this reference the last check could read a
    // deleted object.
    eng::RefPtr<ItemDetailLayer> keep(d);
    step(50);
    EXPECT_TRUE(attached(d));
    step(15);
    EXPECT_FALSE(attached(d));
}

// The popup has to swallow touches over the whole screen, also where it shows no button itself.
TEST_F(ItemDetailTest, APressOutsideTheButtonsReachesNothingBelow) {
    RecLayer* main = runMain(RecLayer::create());
    int below = 0;
    // Stands at height 1000, far from the popup's close button at height 270, so a tap on it
    // cannot hit the popup's own button.
    eng::MenuItemSprite* under =
        popup::makeButton("cmConfirmBtn.png", 1, Vec2(kW / 2, 1000), [&](eng::Ref*) { ++below; });
    // Order 1 puts the menu below the popup, which is added with 3.
    popup::addMenu(main, {under}, 1);
    ItemDetailLayer* d = ItemDetailLayer::create();
    d->createBtn(1);
    main->addChild(d, 3, popupTag);
    step();
    tap(under);
    // The second point is in a corner of the screen, away from any button.
    tapAt(5, 5);
    EXPECT_EQ(below, 0);
    // A touch beside the buttons does not close the popup either.
    EXPECT_TRUE(attached(d));
}
