// GameScene: what fallen enemies drop (gold, gems, equipment), the item box and its settings, and
// the treasure boxes with their ad bonus.
//
// Gold, gems and pieces count the moment an enemy falls; the flying coins only show them. A wipe
// or an escape that stops the animation loses nothing.
#include <algorithm>

#include "battle/GameGetItemListLayer.h"
#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "battle/VictoryRules.h"
#include "core/CommonUtils.h"
#include "core/ItemBox.h"
#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/AlertLayer.h"

using eng::Vec2;

namespace {

// Node tags of the counter labels; effectDropItem hands one of them to createMaterialEffect when a
// drop lands. The three gem labels follow each other, so gem g has the label kGemTag + g.
constexpr int kGoldTag = 61;
constexpr int kCubeTag = 62;
constexpr int kGemTag = 70;  // 70-72
constexpr int kColumn = 5;   // treasure-box column places; slot 5 is the current floor's box
constexpr int kCurrentBox = 5;
// Box nodes take tags 21 to 31 in turn. These eleven tags are reused, so createTreasureBox first
// clears whatever still holds the tag it is about to give out.
constexpr int kFirstBoxTag = 21;
constexpr int kLastBoxTag = 31;

// Where the coins, gems and cubes of a drop fly to (kinds 0-4), and their counter labels.
const Vec2 kDropTarget[5] = {Vec2(52, 969), Vec2(209, 969), Vec2(355, 969), Vec2(503, 969), Vec2(617, 1004)};
// Indexed by the same kind as kDropTarget and kDropCounter: 0 is gold, 1-3 are the gems, 4 is the
// cube. The three tables must keep the same order and length.
const char* const kDropFile[5] = {"coinMoney.png", "gem1.png", "gem2.png", "gem3.png", "crystalCube.png"};
const int kDropCounter[5] = {kGoldTag, kGemTag, kGemTag + 1, kGemTag + 2, kCubeTag};

}  // namespace

// --- a fallen enemy ---

void GameScene::enemyDeadProc(int slot, bool instantKill) {
    // The bookkeeping is done synchronously, then the animation is queued. Anything that must
    // survive an interrupted animation belongs before the first scheduled step.
    if (slot < 0 || slot >= kBattleSlots) return;
    // Durations are divided by S, so a speed of 2 halves them. The lower bound of 1 keeps a speed
    // of 0 from dividing by zero.
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    eng::Node* sp = getChildByTag(gamescene::spriteTag(1, slot));
    // Without a sprite a fixed point stands in for the position, so the piece drop below still has
    // one to pass on.
    const Vec2 pos = sp ? sp->getPosition() : Vec2(450, 700);

    // Counters and drops, counted now.
    const FloorState::Fall fall = floor.enemyFell(*this, slot);
    eng::log("%d killenemyCnt", fall.killCount);
    // The kill points go to two counters with different caps: the spendable balance stops at
    // kCurrencyCap, the running total at kBigCounterCap.
    if (fall.eventPoints && timeCheckOk && CommonUtils::isEventPeriod()) {
        StoreKeys::addCapped(StoreKeys::kStEventPt, VictoryRules::kEventKillPoints, StoreKeys::kCurrencyCap);
        StoreKeys::addCapped(StoreKeys::kRuikeiKillenemyEventPt, VictoryRules::kEventKillPoints,
                             StoreKeys::kBigCounterCap);
    }
    BattleEvents::Drop drop = fall.drop;
    // enemyFell only reports that a piece is due; the piece itself is made here. It is not shown
    // yet (show is false), because drawDrop lets it fly later together with the gold and gems.
    if (drop.piece) {
        const GetItemInfo piece = dropItemProc(pos, -1, false);
        drop.pieceKind = piece.itemKbn;
        drop.pieceNo = piece.itemNo;
        // The entry at the end of events.drops is replaced by the copy that now has the kind and
        // number. This must happen before another drop is appended, or the wrong entry would be
        // overwritten.
        events.drops.back() = drop;
    }

    // What the player sees: the drops fly out, the enemy fades, the victory check, removal.
    scheduleOnce([](float) { CommonUtils::cmPlayEffect("enemyDie"); }, 0.8f / S,
                 "enemyDie" + std::to_string(slot));
    // The check runs after the fade, when the battle may already be on another floor. Comparing
    // the stage numbers keeps a late callback from reporting a victory on the new floor.
    const int fellOn = floor.stageNo;
    auto victoryCheck = [this, fellOn] {
        if (floor.stageNo == fellOn) noteVictory();
    };
    // With nothing to animate, the victory check runs at once and the drops are not drawn; they
    // are already counted.
    if (!sp) {
        victoryCheck();
        return;
    }
    sp->stopAllActions();
    sp->removeAllChildren();
    if (instantKill) sp->setColor(eng::Color3B::RED);
    // The sprite itself runs the sequence, so RemoveSelf has to come last. At speed 1 the drops
    // fly after 0.5 s and the victory check follows at 0.7 s; at speed 2 it comes at 0.35 s.
    sp->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f / S), eng::CallFunc::create([this, pos, drop] { drawDrop(pos, drop); }),
        eng::FadeOut::create(0.2f / S), eng::CallFunc::create(victoryCheck), eng::RemoveSelf::create()));
}

// Display only: the purse and the box are not touched here. A negative gem means no gem; gem 0-2
// becomes kind 1-3, since kind 0 is gold.
void GameScene::drawDrop(const Vec2& position, const BattleEvents::Drop& drop) {
    effectDropItem(position, 0, 4, drop.gold);
    if (drop.gem >= 0) effectDropItem(position, drop.gem + 1, 2, drop.gemAmount);
    if (drop.piece) effectDropWeaponAndArmor(position, drop.pieceKind, drop.pieceNo);
}

// The sprites start together and take the same time, 1.05 s at speed 1: three bounces (0.55), a
// pause (0.2) and the flight to the counter (0.3). The amount is only for the counter effect and
// is neither split among the sprites nor added to the purse.
void GameScene::effectDropItem(const Vec2& position, int kind, int sprites, int amount) {
    if (kind < 0 || kind > 4 || sprites <= 0) return;
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    const int counter = kDropCounter[kind];
    for (int i = 0; i < sprites; ++i) {
        auto* sp = eng::Sprite::create(kDropFile[kind]);
        sp->setPosition(position);
        if (kind == 0) sp->setScale(0.8f);
        if (kind == 4) sp->setScale(0.7f);
        addChild(sp, 10);
        // The same offset is used whole, halved and quartered, so the bounces keep one direction
        // and get shorter: 20 gives steps of 20, 10 and 5.
        const float side = (eng::Random::displayFloat() - 0.5f) * 60;
        std::vector<eng::FiniteTimeAction*> steps = {
            eng::JumpBy::create(0.3f / S, Vec2(side, 0), 60, 1),
            eng::JumpBy::create(0.15f / S, Vec2(side / 2, 0), 30, 1),
            eng::JumpBy::create(0.1f / S, Vec2(side / 4, 0), 20, 1),
        };
        // The coin's two scale steps last 0.1 each, as long as the delay the other kinds get, so
        // all kinds reach their counters after the same time.
        if (kind == 0)
            steps.push_back(eng::Sequence::create(eng::ScaleTo::create(0.1f / S, 1.0f),
                                                  eng::ScaleTo::create(0.1f / S, 0.8f)));
        else
            steps.push_back(eng::DelayTime::create(0.2f / S));
        steps.push_back(eng::MoveTo::create(0.3f / S, kDropTarget[kind]));
        // Only the last sprite carries the callback, so the counter effect plays once per drop
        // with the full amount and not once per sprite.
        if (i == sprites - 1) {
            steps.push_back(eng::CallFunc::create([this, counter, amount] {
                createMaterialEffect(counter, amount);
                updateMaterialLabels();
            }));
        }
        steps.push_back(eng::RemoveSelf::create());
        sp->runAction(eng::Sequence::create(steps));
    }
}

void GameScene::callbackAddMoney(int amount, bool flag) {
    (void)flag;
    // Changes the purse in memory and the labels, but saves nothing; a caller that needs the gold
    // on disk has to call saveData afterwards.
    Purse::add(purse.money, amount);
    updateMaterialLabels();
}

// --- equipment and the item box ---

GetItemInfo GameScene::dropItemProc(const Vec2& position) {
    return dropItemProc(position, -1, true);
}

GetItemInfo GameScene::dropItemProc(const Vec2& position, int rank, bool show) {
    // The current date and time are passed in with the rank. If no piece was made, the caller gets
    // a default-built GetItemInfo and nothing is shown or saved.
    const PieceDrop d = dropPiece(rank, CommonUtils::getNowDate(), CommonUtils::getNowTime());
    if (!d.made) return GetItemInfo{};
    const GetItemInfo& item = d.piece;
    if (show) effectDropWeaponAndArmor(position, item.itemKbn, item.itemNo);
    // A piece that was not kept is still returned, so the caller can show what fell. There is no
    // new box entry to write, so saveItemBox is skipped.
    if (!d.kept) {
        updateMaterialLabels();  // sold at once
        return item;
    }
    // The box file follows every change, so a piece picked up is kept however the game ends; it
    // reaches the disk for good with the floor's result (one sync for both).
    saveItemBox(eng::Store::Sync::Later);
    return item;
}

void GameScene::deleteDropItem(int dropItemNo) {
    // An unknown number leaves the box, the files and the open list as they are.
    if (!ItemBox::remove(box.itemBox, dropItemNo)) {
        eng::log("deleteDropItem: item %d is not in the box", dropItemNo);
        return;
    }
    // A piece sold or worn leaves the box for good: the box file and the gold are written now, so
    // that a restart can neither bring the piece back nor lose the price.
    saveItemBox();
    saveData();
    // Other popups may use popupTag too, so the flag is checked as well. The list is built anew,
    // because its rows still show the removed piece.
    if (getChildByTag(popupTag) && itemListOpenFlg) {
        removeChildByTag(popupTag);
        pushItemListBtn();
    }
}

void GameScene::afterDropItemSettingLayer(int apply, int kind, int rule, int autoFlg) {
    // Without apply only the settings change: the open list stays as it is (and where it was
    // scrolled to).
    const bool changed = box.applySetting(apply, kind, rule, autoFlg, wornRank(), purse);
    if (apply != 1) return;
    if (changed) {
        saveItemBox();
        if (kind == 1) {
            updateMaterialLabels();
            saveData();
        }
    }
    // The cast gives null when no popup is open or another kind of layer holds the tag, and then
    // there is nothing to refill.
    if (auto* list = dynamic_cast<GameGetItemListLayer*>(getChildByTag(popupTag))) {
        list->deleteItemScrollMenu();
        list->createScrollMenu(box.itemBox);
    }
}

void GameScene::pushItemListBtn() {
    removeChildByTag(popupTag);
    // While this flag is set, backFromBattle puts off a wipe; afterGameGetItemListLayer clears it
    // and runs the wipe.
    itemListOpenFlg = 1;
    GameGetItemListLayer* list = GameGetItemListLayer::create();
    if (!list) return;
    list->setAnswers(itemBoxAnswers());
    list->createScrollMenu(box.itemBox);
    addChild(list, 18, popupTag);
}

ItemBoxAnswers GameScene::itemBoxAnswers() {
    // The callbacks capture this scene by pointer, so they must not be called after it is gone.
    // The list that holds them is added as the scene's child.
    ItemBoxAnswers a;
    a.holds = [this](int no) {
        return std::any_of(box.itemBox.begin(), box.itemBox.end(),
                           [no](const GetItemInfo& i) { return i.dropItemNo == no; });
    };
    // The gold is added first, because deleteDropItem ends in saveData, which writes the purse. In
    // the other order the saved state would lack both the piece and its price.
    a.sold = [this](const GetItemInfo& piece) {
        callbackAddMoney(piece.soldCoin, true);
        deleteDropItem(piece.dropItemNo);
    };
    // The new gear is put on before its box entry is deleted and the box saved.
    a.equipped = [this](const GetItemInfo& newItem, int dropItemNo) {
        updateCharaEquip(newItem);
        deleteDropItem(dropItemNo);
    };
    a.settingChosen = [this](int apply, int kind, int rule, int autoFlg) {
        afterDropItemSettingLayer(apply, kind, rule, autoFlg);
    };
    a.closed = [this] { afterGameGetItemListLayer(); };
    return a;
}

void GameScene::afterGameGetItemListLayer() {
    itemListOpenFlg = 0;
    removeChildByTag(popupTag);
    // frozenFlg is cleared before zenmetuProc runs, so closing the list once triggers the wipe
    // once.
    if (frozenFlg) {
        // The wipe that waited for the list.
        frozenFlg = 0;
        zenmetuProc();
    }
}

void GameScene::saveItemBox(eng::Store::Sync sync) {
    ItemBox::save(box.itemBox, {}, sync);
}

void GameScene::restoreItemBox(int count) {
    // The callback lets the restore draw numbers from the same counter that new drops use.
    box.itemBox = ItemBox::restore(count, [this] { return box.getNextDropItemNo(); });
}

// --- treasure boxes ---

void GameScene::createTreasureBox() {
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    // A box still in the current slot was never moved into the column by moveTreasureBoxes, so it
    // gives way to the new one.
    if (treasureBoxTag[kCurrentBox] != -1) removeChildByTag(treasureBoxTag[kCurrentBox]);
    if (nextTreasureBoxTag < kFirstBoxTag || nextTreasureBoxTag > kLastBoxTag)
        nextTreasureBoxTag = kFirstBoxTag;
    const int tag = nextTreasureBoxTag;
    nextTreasureBoxTag = tag >= kLastBoxTag ? kFirstBoxTag : tag + 1;
    // The tag may still belong to an old box. Its slot is cleared and its node removed, otherwise
    // two slots would point at the new box. After tag 31 the next one is 21.
    for (int& t : treasureBoxTag)
        if (t == tag) t = -1;
    removeChildByTag(tag);
    auto* box = eng::Sprite::create("takarabako.png");
    box->setPosition(Vec2(1240, 590));
    addChild(box, 8, tag);
    // The box enters at x 1240 and stops at 600.
    box->runAction(eng::MoveBy::create(1.7f / S, Vec2(-640, 0)));
    treasureBoxTag[kCurrentBox] = tag;
}

void GameScene::moveTreasureBoxes() {
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    const int current = treasureBoxTag[kCurrentBox];
    eng::Node* joining = current != -1 ? getChildByTag(current) : nullptr;
    // Without a box on the current floor the column stays where it is; only a stale tag is
    // cleared.
    if (!joining) {
        treasureBoxTag[kCurrentBox] = -1;
        return;
    }
    // The top place slides out; the others move up one place; the floor's box joins at the bottom.
    if (treasureBoxTag[kColumn - 1] != -1) {
        if (eng::Node* top = getChildByTag(treasureBoxTag[kColumn - 1])) {
            // Dropping the tag at once hides the leaving box from tag lookups, so a tap cannot
            // open it during the slide and its tag can be given out again.
            top->setTag(eng::kNoTag);
            top->stopAllActions();
            top->runAction(eng::Sequence::create(eng::MoveBy::create(1.7f / S, Vec2(-540, 0)),
                                                 eng::RemoveSelf::create()));
        }
    }
    // Runs from the top down, so each tag is copied before its slot is overwritten. With 21, 22 in
    // places 0 and 1 and 23 as the current box, the column becomes 23, 21, 22. Empty places move
    // up too.
    for (int k = kColumn - 1; k > 0; --k) {
        treasureBoxTag[k] = treasureBoxTag[k - 1];
        if (treasureBoxTag[k] == -1) continue;
        if (eng::Node* n = getChildByTag(treasureBoxTag[k])) {
            n->stopAllActions();
            // An absolute target, so a box interrupted halfway still ends in its place: place 0 at
            // y 590, place 4 at 830.
            n->runAction(eng::MoveTo::create(1.7f / S, Vec2(45, 590 + 60 * k)));
        }
    }
    treasureBoxTag[0] = current;
    joining->stopAllActions();
    joining->runAction(eng::MoveTo::create(1.7f / S, Vec2(45, 590)));
    treasureBoxTag[kCurrentBox] = -1;
}

void GameScene::openTreasureBox(const Vec2& point) {
    // The first box under the point is opened and the search ends, so one tap opens one box even
    // where boxes overlap. Slots whose node is gone are cleared on the way.
    for (int k = 0; k < kTreasureBoxSlots; ++k) {
        if (treasureBoxTag[k] == -1) continue;
        eng::Node* box = getChildByTag(treasureBoxTag[k]);
        if (!box) {
            treasureBoxTag[k] = -1;
            continue;
        }
        if (box->getBoundingBox().containsPoint(point)) {
            openTreasureBoxNode(box);
            return;
        }
    }
}

void GameScene::pushTreasureBox(eng::Ref* sender) {
    if (auto* box = dynamic_cast<eng::Node*>(sender)) openTreasureBoxNode(box);
}

void GameScene::openTreasureBoxNode(eng::Node* box) {
    // The position and the tag are read before removeFromParent, after which the node may no
    // longer exist.
    const Vec2 pos = box->getPosition();
    for (int& t : treasureBoxTag)
        if (t == box->getTag()) t = -1;
    box->removeFromParent();
    CommonUtils::cmPlayEffect("treasureBox");

    eng::Store* st = eng::Store::get();
    const int64_t now = eng::Clock::now();
    // With no stored time, the default lies exactly kInterAdSeconds back. The test below is a
    // strict less-than, so the very first box leads to the ad offer.
    const int64_t last =
        st->getInt(StoreKeys::kLastDispInterad, static_cast<int>(now - VictoryRules::kInterAdSeconds));
    if (now - last < VictoryRules::kInterAdSeconds) {
        // payTreasureBox settles the reward; the calls below only animate it. A gem box shows the
        // same amount for each of the three gem kinds.
        const TreasurePay pay = payTreasureBox();
        if (pay.gold) {
            eng::log("treasurebox money %d", pay.base);
            effectDropItem(pos, 0, 8, pay.amount);
        } else {
            eng::log("treasurebox gem %d", pay.base);
            for (int g = 0; g < 3; ++g) effectDropItem(pos, g + 1, 2, pay.amount);
        }
        return;
    }
    // The time is stored when the offer is scheduled, not when it is accepted, so the interval
    // also starts after a declined offer.
    st->setInt(StoreKeys::kLastDispInterad, static_cast<int>(now));
    st->flush();
    bool another = false;
    // The opened box's slot is already -1, so only other boxes still on screen count. If there is
    // one, the offer waits 0.7 s instead of 0.1 s.
    for (int t : treasureBoxTag) another = another || (t != -1 && getChildByTag(t));
    scheduleOnce(
        [this](float) {
            removeChildByTag(battleAlertTag);
            AlertLayer* offer = AlertLayer::create();
            if (!offer) return;
            offer->confirmAd("");
            addChild(offer, 18, battleAlertTag);
        },
        another ? 0.7f : 0.1f, "treasureBoxAdOffer");
}

void GameScene::afterAdConfirm() {
    // The bonus below is scheduled whether or not an interstitial can be shown.
    if (CommonUtils::checkAbleInterAd()) NativeLauncher::showInterstitial();
    saveData();
    scheduleOnce(
        [this](float) {
            // The bonus goes into the battle's purse, which is saved at once.
            const InterAdBonus bonus = CommonUtils::getInterAdBonus(purse, floor.maxFloor);
            // Saved before the popup is built, so the bonus is kept even if the layer cannot be
            // created.
            saveData();
            removeChildByTag(battleAlertTag);
            if (AlertLayer* shown = AlertLayer::create()) {
                shown->createAdBonust(bonus.amount, bonus.kind);
                addChild(shown, 18, battleAlertTag);
            }
            updateMaterialLabels();
        },
        1.0f, "adBonus");
}

void GameScene::startMovieAd() {
    // Stays set until movieRewardCloseAd; getting the reward does not clear it.
    moviePausedFlg = 1;
}

void GameScene::movieRewardGetReward() {
    callOnChild(battleItemLayerTag, &ExLayer::movieRewardGetReward);
}

void GameScene::movieRewardCloseAd() {
    moviePausedFlg = 0;
    callOnChild(battleItemLayerTag, &ExLayer::movieRewardCloseAd);
}
