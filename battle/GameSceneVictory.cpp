// GameScene: the victory of a floor. Experience and levels, boss rewards, the story check, the
// next floor, the floor scroll, treasure boxes, battle items and the save.
#include <algorithm>
#include <cstdio>

#include "battle/BattleItemUseLayer.h"
#include "battle/BattleRules.h"
#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "battle/VictoryRules.h"
#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/ItemDetailLayer.h"

using eng::Vec2;

// Null until something installs a maker. storyCheckProc tells the floor model whether one is set,
// and createStoryLayer shows no page without it.
GameScene::StoryLayerMaker GameScene::storyLayerMaker = nullptr;

namespace {

using gamescene::kBossBandTag;
using gamescene::kDungeonBkTag;
using gamescene::kFloorLabelTag;
using gamescene::kItemIconTag;
constexpr int kLevelUpFont = 2;

using gamescene::fmt;
using gamescene::key;
using gamescene::kHpBar;
using gamescene::spriteTag;

// The reward popup of a boss floor: picture, two lines, closing by itself.
ItemDetailLayer* rewardPopup(int titleKind, float seconds) {
    // The popup is only configured here and belongs to no scene yet: the caller adds its picture
    // and lines, then puts it in the scene under a tag.
    ItemDetailLayer* p = ItemDetailLayer::create();
    p->createBtn(1);
    p->setTitleSp(titleKind);
    p->autoCloseSet(seconds);
    return p;
}

}  // namespace

// The order matters. Growth and rewards belong to the floor just won, so they come before
// victoryNextFloor moves floor.stageNo. The story check comes before it too, since the floor it
// returns is handed to the advance. The new enemies are set up before they are drawn, and the save
// comes last so that it follows all these changes.
void GameScene::victoryProc() {
    eng::log("victoryProc");
    victoryEnemiesLeave();
    const int32_t G = floorExp(timeCheckOk && CommonUtils::getZanTimeReinBonus() > 0);
    const bool anyLevel = victoryGrowParty(G);
    victoryHeal();
    // Played once for the whole party, however many members levelled.
    if (anyLevel) CommonUtils::cmPlayEffect("lvup");
    victoryBossRewards();
    // A true result skips everything below, saveData included, so that path has to do its own
    // saving and leaving.
    if (victoryEndOfClimb()) return;
    // The story page of this floor, and the floor of the next one.
    const int storyFloor = storyCheckProc(floor.stageNo);
    // Kept because victoryNextFloor changes floor.stageNo, while the scroll must know whether the
    // floor just won was a boss floor.
    const int won = floor.stageNo;
    victoryNextFloor(storyFloor);
    victoryNextEnemies();
    victoryPartyRuns();
    // The floor scrolls.
    scrollBackground(BattleRules::isBossFloor(won));
    victoryEnemiesWalkIn();
    victoryItemsCountDown();
    saveData();
}

// Brainwashed enemies leave (they give no experience).
void GameScene::victoryEnemiesLeave() {
    for (int j = 0; j < kBattleSlots; ++j) {
        // Empty places and enemies that are not brainwashed are left for victoryEnemiesWalkIn to
        // clear.
        if (baseInfo[1][j].lv <= 0 || nowInfo[1][j].brainWashFlg == 0) continue;
        if (eng::Node* sp = getChildByTag(spriteTag(1, j))) {
            sp->setTag(eng::kNoTag);  // the next floor's enemy takes the tag
            sp->runAction(eng::Sequence::create(eng::FadeOut::create(0.1f), eng::RemoveSelf::create()));
        }
    }
}

// Shares of the floor experience G, levels. True when a member levelled.
bool GameScene::victoryGrowParty(int32_t G) {
    // events.growths may already hold earlier entries, so only those added by this growParty call
    // are drawn. With 4 entries before and 6 after, the loop draws indexes 4 and 5.
    const size_t first = events.growths.size();
    const bool anyLevel = growParty(G);
    for (size_t k = first; k < events.growths.size(); ++k) drawGrowth(events.growths[k]);
    return anyLevel;
}

// A member's growth: the new level's record, its bar and "LevelUp".
void GameScene::drawGrowth(const BattleEvents::Growth& g) {
    const int slot = g.who.slot;
    // Must run before the bar is drawn: charaLvUpProc rewrites the base and current hp that
    // updateBarForTargetSp is given below. A rise in msLevelled alone shows the text and bar
    // without rebuilding the record.
    if (g.levelled) charaLvUpProc(slot, g.lv);
    if (g.levelled || g.msLevelled) {
        const charaStatusInfo& base = baseInfo[0][slot];
        updateBarForTargetSp(spriteTag(0, slot), base.hp, nowInfo[0][slot].hp, nowInfo[0][slot].hp, kHpBar);
        if (eng::Node* sp = getChildByTag(spriteTag(0, slot)))
            dispJumpText("LevelUp", sp->getPosition() + Vec2(0, 80), kLevelUpFont);
    }
    updateHpEffect({0, slot});
    updateCharaInfoDetail(slot);
}

// Boss rewards: the model chooses, the screen hands the reward over and shows it.
void GameScene::victoryBossRewards() {
    // Without a reward the tutorial step at the end is not touched either.
    if (!bossReward()) return;
    // A copy rather than a reference, so the reward stays valid if a call below appends to events.
    const BattleEvents::Reward r = events.rewards.back();
    const eng::Size win = visibleSize;
    switch (r.kind) {
        case BattleEvents::RewardKind::Piece: {
            const GetItemInfo item = dropItemProc(Vec2(win.width / 2, win.height / 2), r.rank, false);
            ItemDetailLayer* p = rewardPopup(7, 5);
            p->createWeaponAndArmor(item);
            // The line names the piece's owner, then 武器 (weapon) for itemKbn 0 or 防具 (armour) for
            // any other value, matching the kinds that ItemBoxState::makePiece sets.
            p->createItemDiscription(CommonUtils::getCharaMst(item.targetCharaNo).name + "の" +
                                         (item.itemKbn == 0 ? "武器" : "防具"),
                                     Vec2(win.width / 2, 460));
            p->createItemDiscription(fmt("ランク:%d", item.itemRank), Vec2(win.width / 2, 400));
            // Reward popups share this tag, so the old one goes first and at most one is on
            // screen.
            removeChildByTag(battleGetItemTag);
            addChild(p, 18, battleGetItemTag);
            break;
        }
        case BattleEvents::RewardKind::StoryTreasure:
            getStoryHihou(r.n);
            break;
        // Here only a rank is known: getHihou picks the treasure itself, while the story treasure
        // and the skill arrive already chosen as r.n.
        case BattleEvents::RewardKind::Treasure:
            getHihou(r.rank);
            break;
        case BattleEvents::RewardKind::Skill:
            showSkill(r.n);
            break;
    }
    GameManager* gm = GameManager::sharedGameManager();
    // Moves the tutorial forward only: a step of 12 becomes 16, a step of 20 stays. The value in
    // memory and the stored one are set together; index 0 in memory goes with tutorialKey(1) in
    // the store.
    if (gm->tutorialNo[0] <= 15) {
        gm->tutorialNo[0] = 16;
        eng::Store* st = eng::Store::get();
        st->setInt(StoreKeys::tutorialKey(1), 16);
        st->flush(eng::Store::Sync::Later);  // synced with the floor's result
    }
}

// The ending, and the last floor of this version. True when the climb stops here.
bool GameScene::victoryEndOfClimb() {
    // Cleared on every path, whether or not the climb goes on.
    victoryFlg = 0;
    if (!floor.climbEnds(events)) return false;
    // Relies on climbEnds having recorded a floor end whenever it returns true; back() on an empty
    // list would be undefined.
    const BattleEvents::FloorEnd& end = events.floorEnds.back();
    if (end.kind == BattleEvents::FloorEndKind::Ending) {
        // victoryProc returns before its own saveData on this path, so the battle is saved here,
        // before the scene is replaced.
        saveBattle();
        CommonUtils::cmStomBkMusic();
        GameManager::sharedGameManager()->prologueKbn = 1;
        leavingFlg = 1;
        // A build in which PrologueScene is not registered goes to HomeScene instead, so the
        // ending still leaves the battle.
        if (SceneRegistry::has("PrologueScene")) {
            eng::Director::get()->replaceScene(SceneRegistry::create("PrologueScene"));
        } else {
            eng::log("victoryProc: no ending screen; back to the home hub");
            eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
        }
        return true;
    }
    eng::MessageBox::show(
        "現時点でのバージョンではこれ以降の階層に進むことはできません。バージョンアップをお待ちください"
        "。",
        "");
    escapeProc();
    return true;
}

// The next floor (a skip never passes a boss or the story floor); skipped floors show the shoes.
void GameScene::victoryNextFloor(int storyFloor) {
    // At least 1, because the time below is divided by it.
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    float J = floorSkipPer1;
    // The bonus adds 0.5 to the first skip value for this advance only; J is a local copy and
    // floorSkipPer1 keeps its value.
    if (timeCheckOk && CommonUtils::getZanTimeTenniKarigutu() > 0) J += 0.5f;
    eng::LazyDraws skipDraw;
    const BattleEvents::FloorEnd end = floor.advance(
        storyFloor, J, floorSkipPer2, [&skipDraw] { return skipDraw(); }, events);
    // An ordinary step, such as 12 to 13, shows nothing; 12 to 15 shows the shoes. They stay 1.7
    // seconds divided by the battle speed, the same time as the scroll in scrollBackground, so at
    // speed 2 both take 0.85 seconds.
    if (end.next > end.floor + 1) {
        auto* shoes = eng::Sprite::create("ijigenShose.png");
        shoes->setPosition(Vec2(212, 916));
        addChild(shoes, 16);
        shoes->runAction(eng::Sequence::create(eng::DelayTime::create(1.7f / S), eng::RemoveSelf::create()));
    }
}

// Events, the next enemies, the boss music.
void GameScene::victoryNextEnemies() {
    // The floor has already advanced here, so milestones are claimed with the new floor, including
    // one reached by a skip.
    if (timeCheckOk && CommonUtils::isEventPeriod()) eventFloorCheck();
    setEnemyInfo();
    // On other floors the music is left as it is.
    if (BattleRules::isBossFloor(floor.stageNo)) playBgmForStage();
}

// The party lines up and runs.
void GameScene::victoryPartyRuns() {
    lineUpParty();
    if (auto* label = dynamic_cast<eng::Label*>(getChildByTag(kFloorLabelTag)))
        label->setString(fmt("%d階", floor.stageNo));
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        eng::Node* sp = getChildByTag(spriteTag(0, slot));
        if (!sp || baseInfo[0][slot].lv <= 0) continue;
        // battleSt 0 counts as fighting. Others stand back at x 100, while a fighter stands at 200
        // in slot 0 and at 150 in the other slots.
        const bool fighting = nowInfo[0][slot].battleSt == 0;
        // Earlier actions are stopped first, or they would go on running beside the new run
        // animation.
        sp->stopAllActions();
        sp->setPositionX(!fighting ? 100.0f : (slot == 0 ? 200.0f : 150.0f));
        sp->runAction(getCharaRunAnime(charaNo[0][slot]));
    }
}

// The next enemies walk in; treasure boxes.
void GameScene::victoryEnemiesWalkIn() {
    for (int j = 0; j < kBattleSlots; ++j)
        if (eng::Node* old = getChildByTag(spriteTag(1, j))) {
            // An enemy still fading keeps its animation; the new one takes the tag.
            old->setTag(eng::kNoTag);
            // Idle sprites go at once. Brainwashed enemies lost their tag in victoryEnemiesLeave,
            // so this loop does not find them and they remove themselves after their fade.
            if (old->getNumberOfRunningActions() == 0) old->removeFromParent();
        }
    // Called once the loop has freed the enemy tags, so a later lookup by tag finds the new
    // sprites and not the old ones.
    createEnemy();
    eng::log("victoryProc createEnemyFinish");
    // Boxes already on screen are moved before a new one is created, which keeps the new box out
    // of that move.
    moveTreasureBoxes();
    if (treasureBoxDue()) {
        eng::log("victoryProc treasureBoxCreate");
        createTreasureBox();
    }
}

// Battle items count down a floor.
void GameScene::victoryItemsCountDown() {
    // Null when the item popup is not open; the count still runs and the icons are still updated.
    auto* itemPopup = dynamic_cast<BattleItemUseLayer*>(getChildByTag(battleItemLayerTag));
    const size_t first = events.itemTurns.size();
    countDownItems();
    for (size_t k = first; k < events.itemTurns.size(); ++k) {
        const BattleEvents::ItemTurn& t = events.itemTurns[k];
        if (itemPopup) itemPopup->updateUsinItemTurn(t.item, t.left);
        // The icon's tag is the base tag plus the item number, so an item that reaches 0 turns
        // loses just its own icon.
        if (t.left == 0) removeChildByTag(kItemIconTag + t.item);
    }
}

// Opens the story page due on floor f, if there is one, and returns the floor that
// victoryNextFloor passes to the advance. The model decides both; a negative due means no page,
// and otherwise due is an index into floor.storyData.
int GameScene::storyCheckProc(int f) {
    const FloorState::StoryCheck c = floor.storyCheck(f, storyLayerMaker != nullptr);
    if (c.due < 0) return c.nextFloor;
    const FloorState::StoryRow& row = floor.storyData[c.due];
    removeChildByTag(battleGetItemTag);
    // Stays set until afterBattleStoryLayer clears it.
    storyLayerFlg = 1;
    createStoryLayer(row.storyNo, row.storyHihou);
    eng::Store* st = eng::Store::get();
    st->setInt(StoreKeys::kLatestStoryFloor, f);
    // A number outside the range means the page brings no treasure. The range check also guards
    // the array write below, which keeps the list in memory in step with the store.
    if (row.storyHihou >= 0 && row.storyHihou < kStoryHihouCount) {
        st->setInt(key(StoreKeys::kStoryHihouKeyPre, row.storyHihou), 1);
        storyHihou[row.storyHihou].lv = 1;
    }
    st->flush(eng::Store::Sync::Later);  // synced with the floor's result
    return c.nextFloor;
}

void GameScene::createStoryLayer(int storyNo, int storyHihou) {
    if (!storyLayerMaker) return;
    // Layer 19 puts the page above the reward popups, which are added at 18. The maker may return
    // null, and then nothing is added.
    if (eng::Node* page = storyLayerMaker(storyNo, storyHihou)) addChild(page, 19);
}

void GameScene::afterBattleStoryLayer() {
    // Cleared before checkUpdate, so that call already sees the page as closed.
    storyLayerFlg = 0;
    checkUpdate();
}

// Two copies of the background picture stand side by side and move left by one width. The first
// slides out while the second ends where the first began, so the picture seems endless. It must
// run after the floor has advanced, since the new dungeon picture is chosen from floor.stageNo.
void GameScene::scrollBackground(bool afterBoss) {
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    bkMovingFlg = 1;
    auto* bk = dynamic_cast<eng::Sprite*>(getChildByTag(kDungeonBkTag));
    const Vec2 place = bk ? bk->getPosition() : Vec2(0, 544);
    float width = bk ? bk->getContentSize().width : 0;
    // Without a usable width both copies would lie on the same spot and not move, so the screen
    // width stands in.
    if (width <= 0) width = visibleSize.width;
    for (int k = 0; k < 2; ++k) {
        auto* copy =
            bk && bk->getTexture() ? eng::Sprite::createWithTexture(bk->getTexture()) : eng::Sprite::create();
        copy->setAnchorPoint(Vec2(0, 0));
        copy->setPosition(place + Vec2(width * k, 0));
        addChild(copy, 0);
        eng::FiniteTimeAction* move = eng::MoveBy::create(1.7f / S, Vec2(-width, 0));
        // Only the second copy carries the callback, so backgroundScrolled runs once per scroll,
        // just before that copy removes itself.
        if (k == 1) {
            copy->runAction(eng::Sequence::create(
                move, eng::CallFunc::create([this] { backgroundScrolled(); }), eng::RemoveSelf::create()));
        } else {
            copy->runAction(eng::Sequence::create(move, eng::RemoveSelf::create()));
        }
    }
    if (!afterBoss) return;
    removeChildByTag(kBossBandTag);
    auto* band = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255), visibleSize.width, 392);
    // The band is 392 high and starts at y 544, so its top edge lies at 936.
    band->setPosition(Vec2(0, 936 - 392));
    // Starts transparent because FadeIn raises the opacity; an opaque band would cover the picture
    // at once.
    band->setOpacity(0);
    addChild(band, 13, kBossBandTag);
    band->runAction(eng::FadeIn::create(1.0f));
    // The texture changes after the copies were made, so they still scroll the old picture while
    // the background already holds the new one.
    if (bk) bk->setTexture(fmt("bkDungeonSc%d.png", BattleRules::dungeonPicture(floor.stageNo)));
}

// Rebuilds a member's record for level lv from the stored levels and writes it to both the base
// and the current values. The member therefore ends with full hp and mp, whatever was left before.
void GameScene::charaLvUpProc(int slot, int lv) {
    const int no = charaNo[0][slot];
    // Also keeps an empty party place, with a negative number, from building store keys.
    if (no < 0 || no >= kCharaMstCount) return;
    eng::Store* st = eng::Store::get();
    const int classLv = st->getInt(key(StoreKeys::kCharaClassLvPre, no), 0);
    const int kakuLv = st->getInt(key(StoreKeys::kCharaKakuLvPre, no), 0);
    int ms[3];
    for (int i = 0; i < 3; ++i)
        ms[i] = st->getInt(StoreKeys::indexed2(StoreKeys::kCharaMsLvDivPre, no, i), 0);
    const charaStatusInfo r =
        CommonUtils::getCharaInfo(no, classLv, lv, soulRank, kakuLv, ms[0], ms[1], ms[2], true);
    charaStatusInfo& base = baseInfo[0][slot];
    charaStatusInfo& now = nowInfo[0][slot];
    // Added up in 64 bits so the sum cannot overflow before it is capped. With r.hp 1000, an
    // effect of 0.25 and skillHp 40, the result is 1000 + 250 + 40 = 1290; the fraction of the
    // bonus is dropped.
    const int64_t hp = int64_t{r.hp} + static_cast<int64_t>(r.hp * getHihouEffect(0)) + now.skillHp;
    base.lv = r.lv;
    base.hp = StoreKeys::capped(hp, INT32_MAX);
    base.mp = r.mp;
    base.attack = r.attack;
    base.deffence = r.deffence;
    now.lv = base.lv;
    now.hp = base.hp;
    now.mp = base.mp;
    now.attack = base.attack;
    now.deffence = base.deffence;
    // A new level also ends these effects and their turn counts.
    now.norouAtk = now.norouDef = now.norouTurn = now.dokuTurn = 0;
}

// Picks a treasure for the rank and stores the gain: a first win sets level 1, a repeat adds one
// level, and a repeat at the cap pays gems.
void GameScene::getHihou(int rank) {
    std::mt19937 gen = eng::Random::fresh();
    const int n = VictoryRules::hihouPick(hihou, kHihouCount, rank, static_cast<uint32_t>(gen()));
    // No treasure could be picked: nothing is stored and no popup appears.
    if (n < 0) {
        eng::log("getHihou Error");
        return;
    }
    const hihouInfo& t = hihou[n];
    const float w = visibleSize.width;
    ItemDetailLayer* p = rewardPopup(7, 5);
    p->createItemSp(fmt("hihou_%d.png", n), 1);
    p->createItemDiscription(t.name, Vec2(w / 2, 460));
    p->createItemDiscription(t.discript, Vec2(w / 2, 400));

    eng::Store* st = eng::Store::get();
    const std::string k = key(StoreKeys::kHihouKeyPre, n);
    // The default of -1 and a stored 0 both count as not owned, so either leads to level 1.
    const int lv = st->getInt(k, -1);
    if (lv <= 0) {
        st->setInt(k, 1);
    } else if (lv < VictoryRules::kHihouLvCap) {
        st->setInt(k, lv + 1);
        p->createItemDiscription("取得済なのでレベルアップ", Vec2(w / 2, 350));
    } else {
        // Won again at the cap: gems instead, into the battle's purse (the victory's save writes it).
        const int g = t.needKbn;
        // needKbn is used as an index into the purse's three gem counts, so it is checked before
        // the write.
        if (g >= 0 && g < 3) {
            Purse::add(purse.gem[g], VictoryRules::hihouCapGems(t.rank));
            updateMaterialLabels();
        } else {
            eng::log("getHihou: treasure %d pays gem %d, which does not exist", n, g);
        }
        p->createItemDiscription("Lvアップ上限(再取得)のため宝石入手", Vec2(w / 2, 350));
    }
    st->flush(eng::Store::Sync::Later);  // synced with the floor's result
    removeChildByTag(battleGetItemTag);
    addChild(p, 18, battleGetItemTag);
}

void GameScene::getSkill() {
    // A negative pick is turned away by showSkill, so no check is needed here.
    showSkill(VictoryRules::skillPick(skills, kSkillCount));
}

// Grants the skill as well as showing it: the store and haveFlg are both set. A negative n does
// nothing; any other n must be below kSkillCount, as it indexes skills.
void GameScene::showSkill(int n) {
    if (n < 0) return;
    const float w = visibleSize.width;
    ItemDetailLayer* p = rewardPopup(7, 5);
    p->createItemSp(fmt("skill_icon_%d.png", n), 1);
    p->createItemDiscription(skills[n].name, Vec2(w / 2, 460));
    p->createItemDiscription(skills[n].discription, Vec2(w / 2, 400));
    eng::Store::get()->setInt(key(StoreKeys::kSkillKeyPre, n), 1);
    eng::Store::get()->flush(eng::Store::Sync::Later);  // synced with the floor's result
    skills[n].haveFlg = 1;
    removeChildByTag(battleGetItemTag);
    addChild(p, 18, battleGetItemTag);
}

void GameScene::getStoryHihou(int n) {
    if (n < 0 || n >= kStoryHihouCount) return;
    eng::Store::get()->setInt(key(StoreKeys::kStoryHihouKeyPre, n), 1);
    eng::Store::get()->flush(eng::Store::Sync::Later);  // synced with the floor's result
    storyHihou[n].lv = 1;
    const float w = visibleSize.width;
    // Shown for 2 seconds where the other rewards get 5, and added under battleAlertTag, so it
    // does not replace a popup under battleGetItemTag.
    ItemDetailLayer* p = rewardPopup(0, 2);
    p->createItemSp(fmt("story_hihou_%d.png", n), 1);
    p->createItemDiscription(storyHihou[n].name, Vec2(w / 2, 460));
    p->createItemDiscription(storyHihou[n].discript, Vec2(w / 2, 400));
    removeChildByTag(battleAlertTag);
    addChild(p, 18, battleAlertTag);
}

void GameScene::eventFloorCheck() {
    const size_t first = events.milestones.size();
    // Nothing claimed means nothing to store, so the flush is skipped too.
    if (!floor.claimMilestones(events)) return;
    eng::Store* st = eng::Store::get();
    for (size_t k = first; k < events.milestones.size(); ++k) {
        const BattleEvents::Milestone& m = events.milestones[k];
        // The row is marked as claimed along with its points, and one flush after the loop covers
        // all rows.
        st->setInt(key(StoreKeys::kEventPtGetCheckPre, m.row), 1);
        // The same points go to two counters, each with its own cap, so one can stop growing while
        // the other still rises.
        StoreKeys::addCapped(StoreKeys::kStEventPt, m.points, StoreKeys::kCurrencyCap);
        StoreKeys::addCapped(StoreKeys::kRuikeiEventPt, m.points, StoreKeys::kBigCounterCap);
    }
    st->flush();
}
