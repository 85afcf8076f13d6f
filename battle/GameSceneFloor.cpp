// GameScene: each floor's three enemies, the bosses, and the enemies' sprites and walk-in.
#include <string>

#include "battle/BattleRules.h"
#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/Versus.h"

namespace {

constexpr const char* kFont = "fonts/Kazesawa-Regular.ttf";
constexpr int kSpBossSlot = 1;

}  // namespace

// Fills enemySlot for the floor. In versus the numbers come from the rival's party, and otherwise
// chooseEnemies picks them, with its argument true while tutorialNo[0] is 3 or less.
void GameScene::setEnemyInfo() {
    if (pvpFlg) {
        // The rival's characters at the versus level (their records: initSetupOnlineRivalInfo).
        spBossFlg = 0;
        for (int j = 0; j < kBattleSlots; ++j) {
            // -1 marks a place without a fighter. createEnemy doesn't test this number, though: in
            // versus it leaves out a place whose baseInfo level is 0 or less.
            enemySlot[j].no = Versus::slotHasFighter(rivalInfo, j) ? rivalInfo.partyCharaNo[j] : -1;
            enemySlot[j].lv = 1;
            enemySlot[j].plus = 0;
        }
        return;
    }
    chooseEnemies(GameManager::sharedGameManager()->tutorialNo[0] <= 3);
}

// Needs enemySlot filled first and, in versus, the rival's baseInfo records too. enemyMovingFlg
// keeps getCheckMoving false until the last walk-in calls enemyArrived, so the battle can't start
// before then.
void GameScene::createEnemy() {
    enemyMovingFlg = 1;
    const float S = static_cast<float>(combatSpeed);
    // The last walk-in ends the enemies' arrival (a rival may leave places empty).
    int last = kBattleSlots - 1;
    // With rivals in places 0 and 1 only, last drops from 2 to 1. Left at 2, the callback would
    // belong to a skipped place and the arrival would never be reported.
    if (pvpFlg)
        while (last > 0 && baseInfo[1][last].lv <= 0) --last;
    for (int j = 0; j < kBattleSlots; ++j) {
        const int tag = gamescene::spriteTag(1, j);
        // Removal comes before the skip of empty places, so a sprite left over from earlier
        // disappears even when nobody replaces it.
        if (eng::Node* old = getChildByTag(tag)) old->removeFromParent();

        const EnemySlot& e = enemySlot[j];
        eng::Sprite* sp = nullptr;
        if (pvpFlg) {
            // The rival's character sheets; their records were built with the rival.
            if (baseInfo[1][j].lv <= 0) continue;
            static constexpr float kRivalY[kBattleSlots] = {690, 800, 580};
            sp = eng::Sprite::create("chara_" + std::to_string(charaNo[1][j]) + ".png",
                                     eng::Rect(0, 150, 50, 75));
            sp->setPosition(eng::Vec2(j == 0 ? 1090 : 1140, kRivalY[j]));
        } else {
            enterEnemy(j);
            sp = eng::Sprite::create(baseInfo[1][j].file);
            // Places 0, 1 and 2 stand at heights 800, 690 and 580. The walk moves them 640 to the
            // left, so place 1 ends at x 452 and the others at 500.
            sp->setPosition(eng::Vec2(j == 1 ? 1092 : 1140, 800 - 110 * j));
        }
        sp->setAnchorPoint(eng::Vec2(0.5f, 0));
        sp->setFlippedX(true);
        const eng::Size size = sp->getContentSize();
        // Tall pictures shrink to 120: a height of 240 gives a scale of 0.5. Labels, bars and glow
        // are children of the sprite, so they are laid out with the unscaled size and shrink along
        // with it.
        if (size.height > 120) sp->setScale(120 / size.height);
        addChild(sp, 9, tag);

        eng::FiniteTimeAction* walk = eng::MoveBy::create(1.7f / S, eng::Vec2(-640, 0));
        if (j == last) {
            sp->runAction(eng::Sequence::create(walk, eng::CallFunc::create([this] { enemyArrived(); })));
        } else {
            sp->runAction(walk);
        }

        auto* lvLabel = eng::Label::createWithTTF("Lv." + std::to_string(e.lv), kFont, 20);
        lvLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        lvLabel->setPosition(eng::Vec2(size.width / 2, size.height + 15));
        sp->addChild(lvLabel);
        if (e.plus > 0) {
            auto* plusLabel = eng::Label::createWithTTF("+" + std::to_string(e.plus), kFont, 20);
            plusLabel->setTextColor(eng::Color4B(223, 9, 255, 255));
            plusLabel->setAnchorPoint(eng::Vec2(0, 0.5f));
            // Starts 10 past the right edge of the centred level label. With a sprite 100 wide and
            // a label 60 wide that is 50 + 30 + 10 = 90.
            plusLabel->setPosition(
                eng::Vec2(size.width / 2 + lvLabel->getContentSize().width / 2 + 10, size.height + 15));
            sp->addChild(plusLabel);
        }
        createHPBar(sp);
        createTurnBar(sp);

        // The boss glow is a larger red copy of the same picture, which fades out and back in over
        // two seconds.
        if (j == kSpBossSlot && spBossFlg) {
            auto* glow = eng::Sprite::create(baseInfo[1][j].file);
            glow->setScale(1.15f);
            glow->setColor(eng::Color3B::RED);
            glow->setOpacity(120);
            glow->setFlippedX(true);
            glow->setBlendMode(eng::BlendMode::Additive);
            glow->setPosition(eng::Vec2(size.width / 2, size.height / 2));
            glow->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::FadeTo::create(1.0f, 0), eng::FadeTo::create(1.0f, 120))));
            sp->addChild(glow);
        }

        if (pvpFlg) {
            // Reads firstStrike[1], so initSetupEternalEffect(1) has to run earlier for the
            // rival's first-strike passive to count here.
            gauge[1][j] = BattleRules::firstGauge(getWaitTimeForChara({1, j}), firstStrike[1]);
            stunCnt[1][j] = 0;
        }
    }
    eng::log("createEnemy finish");
}
