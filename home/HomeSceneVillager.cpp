// The villagers of the hub: who walks through the village, the tap, the gifts, the ad offer and its
// reward, and the review popup.
#include "core/CommonUtils.h"
#include "core/Purse.h"
#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/AlertLayer.h"
#include "home/HomeScene.h"
#include "home/ReviewReminderLayer.h"
#include "home/VillagerRules.h"

using eng::Vec2;

namespace {

constexpr int kBalloonTag = 1;

// Runs on the villager after its walk, each frame: keeps its balloon on the screen.
class KeepBalloonOnScreen : public eng::Action {
public:
    static KeepBalloonOnScreen* create(float screenW) { return eng::makeRef<KeepBalloonOnScreen>(screenW); }
    bool init(float screenW) {
        screenW_ = screenW;
        return true;
    }
    void startWithTarget(eng::Node* target) override {
        eng::Action::startWithTarget(target);
        // Places the balloon at once, so it is not drawn at its unadjusted position until the
        // first step.
        step(0);
    }
    void step(float) override {
        // Looked up on every step because a tap removes the balloon while the villager keeps
        // walking.
        eng::Node* balloon = target_ ? target_->getChildByTag(kBalloonTag) : nullptr;
        if (balloon)
            balloon->setPositionX(
                villager::balloonX(target_->getPositionX(), balloon->getContentSize().width, screenW_));
    }
    // The action has no end of its own; it lasts as long as the villager it runs on.
    bool isDone() const override { return false; }
    KeepBalloonOnScreen* clone() const override { return create(screenW_); }

private:
    float screenW_ = 0;
};

}  // namespace

void HomeScene::createVillager() {
    // Each new villager can be tapped once; tapVillager() sets the flag again.
    villagerTouchFlg = 0;
    eng::Store* store = eng::Store::get();
    const int64_t now = eng::Clock::now();
    const int floor = store->getInt(StoreKeys::kMaxFloor, 1);
    // With no offer recorded yet, the last one is taken to be 181 seconds old.
    const int64_t last = store->getInt(StoreKeys::kLastDispInterad, int(now - 181));
    std::mt19937 kindDraw = eng::Random::fresh();
    const int kind =
        villager::chooseKind(floor, now - last, CommonUtils::getAbleReviewRiminder(), reinCnt, kindDraw());
    std::mt19937 laneDraw = eng::Random::fresh();
    const villager::Lane lane = villager::chooseLane(laneDraw(), visibleSize.width);
    // Stays set for the whole walk. update() makes no other villager until it is 0 again, so there
    // is one at a time.
    villagerKbn = kind;

    const std::string file = "chara_home_" + std::to_string(kind) + ".png";
    eng::Sprite* v = eng::Sprite::create(file, eng::Rect(0, 0, 50, 75));
    v->setAnchorPoint(Vec2(0.5f, 0));
    v->setPosition(lane.startX, lane.y);
    addChild(v, lane.z, kTagVillager);
    std::vector<eng::SpriteFrame*> frames;
    // The middle pose comes up twice, so the loop swings back and forth instead of jumping from
    // the last pose to the first.
    for (float x : {0.0f, 50.0f, 100.0f, 50.0f})
        frames.push_back(eng::SpriteFrame::create(file, eng::Rect(x, lane.sheetRow, 50, 75)));
    v->runAction(eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames, 0.2f))));
    // After 15 seconds the slot is freed first and the sprite removed second: removing a node
    // stops its actions, so a step placed after the removal could be lost.
    v->runAction(eng::Sequence::create(eng::MoveTo::create(15.0f, Vec2(lane.endX, lane.y)),
                                       eng::CallFunc::create([this] { villagerKbn = 0; }),
                                       eng::RemoveSelf::create()));

    eng::Sprite* balloon = eng::Sprite::create("hukidashi2.png");
    balloon->setAnchorPoint(Vec2(0.5f, 0));
    balloon->setPosition(25, 78);
    v->addChild(balloon, 1, kBalloonTag);
    eng::Label* text = eng::Label::createWithTTF(villager::balloonText(kind), "fonts/Jiyucho.ttf", 20);
    text->setColor(eng::Color3B::BLACK);
    text->setAnchorPoint(Vec2(0, 0.5f));
    text->setPosition(11, 42);
    balloon->addChild(text, 1);
    // Started only after the balloon is attached, since the action finds it by its tag as soon as
    // it starts.
    v->runAction(KeepBalloonOnScreen::create(visibleSize.width));
}

bool HomeScene::onTouchBegan(eng::Touch* touch) {
    (void)touch;
    // The position of the touch is not looked at: any touch reaching this handler counts as a tap
    // on the villager, as long as one is walking and has not been tapped.
    if (villagerKbn != villager::kNone && !villagerTouchFlg) tapVillager();
    return true;
}

void HomeScene::tapVillager() {
    CommonUtils::cmPlayEffect("treasureBox");
    // Set before anything is given, so further touches during the same walk give nothing more.
    villagerTouchFlg = 1;
    eng::Store* store = eng::Store::get();
    if (villagerKbn == villager::kAdOffer) {
        // The time is stored when the offer is opened, not when it is accepted, so declining it
        // also restarts the wait that createVillager() measures.
        store->setInt(StoreKeys::kLastDispInterad, int(eng::Clock::now()));
        store->flush();
        if (AlertLayer* offer = AlertLayer::create()) {
            offer->confirmAd("");
            openPopup(offer);
        }
    } else if (villagerKbn == villager::kReview) {
        if (ReviewReminderLayer* review = ReviewReminderLayer::create()) openPopup(review);
    } else {
        grantVillagerGift();
    }
    // Only the balloon goes; the villager finishes its walk, and that is what frees the slot.
    if (eng::Node* v = getChildByTag(kTagVillager)) v->removeChildByTag(kBalloonTag);
}

void HomeScene::grantVillagerGift() {
    const int n = villager::giftAmount(villagerKbn, maxFloor);
    if (n <= 0 && villagerKbn < villager::kGold) return;
    // Added to what the store holds now, never to an older copy.
    Purse purse = Purse::load();
    // The distance from kRuby is the index of the gem, and the same distance from kTagGem0 finds
    // its counter on the hub below.
    Purse::add(villagerKbn == villager::kGold ? purse.money : purse.gem[villagerKbn - villager::kRuby], n);
    purse.save();
    eng::Store::get()->flush();
    createMaterialEffect(
        villagerKbn == villager::kGold ? kTagMoney : kTagGem0 + villagerKbn - villager::kRuby, n);
    updateDispMaterial();
}

void HomeScene::createMaterialEffect(int counterTag, int amount) {
    eng::Node* counter = getChildByTag(counterTag);
    // A missing counter costs only the floating number; the gift is already stored by then.
    if (!counter) return;
    eng::Label* label = eng::Label::createWithTTF(std::to_string(amount), "fonts/Kazesawa-Regular.ttf", 20);
    label->setColor(eng::Color3B::YELLOW);
    label->setAnchorPoint(Vec2(1, 0.5f));
    label->setPosition(counter->getPosition() + Vec2(0, 5));
    addChild(label, 4);
    label->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(0.6f, Vec2(0, 30)), eng::FadeOut::create(0.6f)),
        eng::RemoveSelf::create()));
}

void HomeScene::afterAdConfirm() {
    if (adBonusPending_) return;  // one reward per offer
    // Holds off further confirmations until the delayed reward below has run.
    adBonusPending_ = true;
    if (CommonUtils::checkAbleInterAd()) NativeLauncher::showInterstitial();
    // The reward comes one second later whether or not an interstitial was shown.
    scheduleOnce(
        [this](float) {
            adBonusPending_ = false;
            const InterAdBonus bonus = CommonUtils::getInterAdBonus();
            if (AlertLayer* reward = AlertLayer::create()) {
                reward->createAdBonust(bonus.amount, bonus.kind);
                // The popup still open is taken down so that the reward takes its place.
                removeChildByTag(popupTag);
                openPopup(reward);
            }
            updateDispMaterial();
        },
        1.0f, "homeAdBonus");
}
