// SmallConfirmLayer and GeneralItemDetailLayer driven headless.
#include "UiFixture.h"
#include "core/ui/GeneralItemDetailLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/SmallConfirmLayer.h"
#include "support/SceneProbe.h"

using namespace ui_test;
using eng::Vec2;

namespace {

// Builds the two popups, reads back their labels, button tags, images and positions, then attaches
// them to recording layers and taps their buttons. A press ends in a method call on the layer that
// holds the popup, and that layer's log shows which call was made and how often. Repeated taps are
// tried both on a popup that has been removed and on one that stays open, because a second press
// has to be stopped in either case.
constexpr float kW = 640, kH = 1136;

// A home hub that opens the shop as the real one does: it removes its popup first.
class ShopOpeningMain : public RecLayer {
public:
    static ShopOpeningMain* create() { return exCreate<ShopOpeningMain>(); }
    void openShopLayer(int row) override {
        // Records the call before removing the popup. The removal happens while the popup's own
        // button press is still being handled, so the popup has to survive being detached at that
        // point.
        RecLayer::openShopLayer(row);
        removeChildByTag(popupTag);
    }
};

class SmallConfirmTest : public UiTest {};

}  // namespace

TEST_F(SmallConfirmTest, BuildersShowTheirTextsAndButtons) {
    runMain(RecLayer::create());
    struct Case {
        const char* name;
        std::function<void(SmallConfirmLayer*)> build;
        std::vector<std::string> labels;
        // A multiset ignores the order in which buttons are found but still fails on a duplicated
        // button.
        std::multiset<int> tags;
    };
    const Case cases[] = {
        {"shopMove",
         [](SmallConfirmLayer* s) {
             s->createShopMoveConfirm();
             s->createCommonConfirmBtn(0);
         },
         {"アイテムがありません。", "ショップに移動しますか。"},
         {11, 30}},
        {"notEnough",
         [](SmallConfirmLayer* s) {
             s->createNotEnogh("赤水晶");
             s->createCloseBtn();
         },
         {"赤水晶がありません。"},
         {30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmallConfirmLayer* s = SmallConfirmLayer::create();
        c.build(s);
        EXPECT_EQ(labelsOf(s), c.labels);
        EXPECT_EQ(buttonTagsOf(s), c.tags);
        EXPECT_TRUE(hasSprite(s, "cmModalLayer_ss.png"));
        // The popup was never given a parent, so the pool is drained before the next case builds
        // its own; s must not be used after this.
        eng::drainReleasePool();
    }
    SmallConfirmLayer* s = SmallConfirmLayer::create();
    // The row reads -1 until setShopItemCsvNo is called.
    EXPECT_EQ(s->getShopItemCsvNo(), -1);
    s->createShopMoveConfirm();
    s->createCommonConfirmBtn(0);
    // With a height of 1136 the two lines sit at y 573 and 523, 50 points apart, and the buttons
    // below them at x 420 for yes and 220 for no.
    EXPECT_EQ(findLabel(s, "アイテムがありません。")->getPosition(), Vec2(kW / 2, kH / 2 + 5));
    EXPECT_EQ(findLabel(s, "ショップに移動しますか。")->getPosition(), Vec2(kW / 2, kH / 2 - 45));
    EXPECT_EQ(findButton(s, 11)->getPosition(), Vec2(kW / 2 + 100, 420));
    EXPECT_EQ(findButton(s, 30)->getPosition(), Vec2(kW / 2 - 100, 420));
    EXPECT_EQ(buttonFile(findButton(s, 11)), "cmYesBtn.png");
    EXPECT_EQ(buttonFile(findButton(s, 30)), "cmNoBtn.png");
    // The buttons sit inside the frame, clear of its border.
    const eng::Rect frame = scene_probe::boxOf(s->getChildByTag(1));
    for (int tag : {11, 30})
        EXPECT_TRUE(scene_probe::insideOf(scene_probe::boxOf(findButton(s, tag)), frame, 16)) << tag;
}

TEST_F(SmallConfirmTest, YesOpensTheShopAtTheStoredRowAndNoOnlyCloses) {
    ShopOpeningMain* main = runMain(ShopOpeningMain::create());
    SmallConfirmLayer* s = SmallConfirmLayer::create();
    s->setShopItemCsvNo(17);
    s->createShopMoveConfirm();
    s->createCommonConfirmBtn(0);
    main->addChild(s, 13, popupTag);
    // The main layer drops the popup on the first yes; this reference keeps it alive for the
    // second tap and the attached check.
    eng::RefPtr<SmallConfirmLayer> keep(s);
    step();
    eng::MenuItem* yes = findButton(s, 11);
    tap(yes);
    tap(yes);  // the popup is gone: the second tap reaches nothing
    EXPECT_EQ(main->log.calls, (std::vector<std::string>{"openShopLayer:17"}));
    EXPECT_FALSE(attached(s));
    // One sound for two taps, so the second tap did not reach the button at all.
    EXPECT_EQ(effectPlays("commonSe"), 1);

    // A second popup under the same tag, with a different row: if no opened the shop, the log
    // would gain a second entry.
    SmallConfirmLayer* n = SmallConfirmLayer::create();
    n->setShopItemCsvNo(3);
    n->createShopMoveConfirm();
    n->createCommonConfirmBtn(0);
    main->addChild(n, 13, popupTag);
    eng::RefPtr<SmallConfirmLayer> keepN(n);
    step();
    tap(findButton(n, 30));
    EXPECT_FALSE(attached(n));
    EXPECT_EQ(main->log.calls.size(), 1u);
}

TEST_F(SmallConfirmTest, YesLeftOpenByTheMainLayerCannotFireTwiceFromADoubleTap) {
    RecLayer* main = runMain(RecLayer::create());  // leaves the popup open (a battle leaves the scene)
    SmallConfirmLayer* s = SmallConfirmLayer::create();
    s->setShopItemCsvNo(4);
    s->createShopMoveConfirm();
    s->createCommonConfirmBtn(0);
    main->addChild(s, 18, popupTag);
    step();
    eng::MenuItem* yes = findButton(s, 11);
    tap(yes);
    tap(yes);
    // The block has to last beyond the frame of the first press, so a third tap follows a few
    // frames later.
    step(3);
    tap(yes);
    EXPECT_EQ(main->log.calls, (std::vector<std::string>{"openShopLayer:4"}));
    // The popup is still on screen, so the extra taps were stopped by the popup itself and not by
    // its removal.
    EXPECT_TRUE(attached(s));
}

TEST_F(SmallConfirmTest, GeneralItemDetailShowsThePriceAndTheBuyButton) {
    runMain(RecLayer::create());
    GeneralItemDetailLayer* g = GeneralItemDetailLayer::create();
    g->createBackground(0, "eventItem_1.png");
    g->createItemDiscript("イベント限定の宝石です。", Vec2(kW / 2, 560));
    // The price has to be set before createBtn, which adds a buy button only when there is one.
    // 12500 is shown with a thousands separator, as "12,500".
    g->createNeedPt(0, 12500, 480);
    g->createBtn(1, true);
    EXPECT_EQ(labelsOf(g), (std::vector<std::string>{"イベント限定の宝石です。", "12,500"}));
    EXPECT_EQ(buttonTagsOf(g), (std::multiset<int>{2, 3}));
    EXPECT_TRUE(hasSprite(g, "cmModalLayer_s.png"));
    EXPECT_TRUE(hasSprite(g, "eventPtIcon.png"));
    EXPECT_TRUE(hasSprite(g, "eventItem_1.png"));
    // The label is anchored at its left edge, so a longer price grows to the right from x 290 and
    // its start stays put.
    eng::Node* price = g->getChildByTag(GeneralItemDetailLayer::kPriceLabelTag);
    EXPECT_EQ(price->getPosition(), Vec2(290, 480));
    EXPECT_EQ(price->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(findButton(g, 2)->getPosition(), Vec2(kW / 2, 420));
    EXPECT_EQ(buttonFile(findButton(g, 2)), "eventShopBtn.png");
    EXPECT_EQ(findButton(g, 3)->getPosition(), Vec2(kW / 2, 270));

    GeneralItemDetailLayer* closeOnly = GeneralItemDetailLayer::create();
    // A first argument of 0 leaves out the buy button, and the close button then sits at y 230
    // instead of 270.
    closeOnly->createBtn(0, true);
    EXPECT_EQ(buttonTagsOf(closeOnly), (std::multiset<int>{3}));
    EXPECT_EQ(buttonFile(findButton(closeOnly, 3)), "closeBtn.png");
    EXPECT_EQ(findButton(closeOnly, 3)->getPosition(), Vec2(kW / 2, 230));

    // Without a price there is nothing to buy.
    GeneralItemDetailLayer* noPrice = GeneralItemDetailLayer::create();
    // The same arguments that gave a buy button above give only the close button here, because
    // createNeedPt was not called.
    noPrice->createBtn(1, true);
    EXPECT_EQ(buttonTagsOf(noPrice), (std::multiset<int>{3}));
}

TEST_F(SmallConfirmTest, GeneralItemDetailBuysOnceAndCloses) {
    RecLayer* main = runMain(RecLayer::create());
    // A shop layer placed between the main layer and the popup shows who is told about the
    // purchase: the popup's direct parent gets the call and the main layer gets none.
    RecLayer* shop = RecLayer::create();
    main->addChild(shop, 5);
    GeneralItemDetailLayer* g = GeneralItemDetailLayer::create();
    g->createBackground(0, "eventItem_1.png");
    g->createNeedPt(0, 100, 480);
    g->createBtn(1, true);
    shop->addChild(g, 3, popupTag);
    // The popup is detached by the purchase, and both the second tap and the last check still use
    // it.
    eng::RefPtr<GeneralItemDetailLayer> keep(g);
    step();
    eng::MenuItem* buy = findButton(g, 2);
    tap(buy);
    tap(buy);
    EXPECT_EQ(shop->log.calls, (std::vector<std::string>{"generalItemDetailBuy"}));
    EXPECT_TRUE(main->log.calls.empty());
    EXPECT_FALSE(attached(g));
}

TEST_F(SmallConfirmTest, AnItemThePlayerCannotAffordHasAGreyBuyButtonAndStillCloses) {
    RecLayer* main = runMain(RecLayer::create());
    GeneralItemDetailLayer* g = GeneralItemDetailLayer::create();
    g->createBackground(0, "eventItem_1.png");
    g->createNeedPt(0, 100000, 480);
    // Passing false keeps the buy button in place but disabled and tinted, where leaving out the
    // price would remove it.
    g->createBtn(1, false);
    main->addChild(g, 3, popupTag);
    eng::RefPtr<GeneralItemDetailLayer> keep(g);
    step();
    eng::MenuItem* buy = findButton(g, 2);
    EXPECT_FALSE(buy->isEnabled());
    EXPECT_EQ(buy->getColor(), popup::kDisabledTint);
    tap(buy);
    EXPECT_TRUE(main->log.calls.empty());
    // A tap on the disabled button neither buys nor closes, so the close button has to remain the
    // way out.
    EXPECT_TRUE(attached(g));
    tap(findButton(g, 3));
    EXPECT_FALSE(attached(g));
}
