// GameScene: what the battle screen shows. Layout and buttons, counters, the party's sprites, bars
// and idle motion, effect and weapon animations, rising numbers, the party panel, the order list
// and the tutorial hooks. Nothing here decides anything about the battle: it draws what the rules
// decided. Display-only chance uses eng::Random::displayNext.
#include <algorithm>
#include <cstdio>

#include "battle/BattleItemUseLayer.h"
#include "battle/BattleRules.h"
#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/PopupParts.h"
#include "core/ui/ScrollMenuView.h"

using eng::Vec2;

namespace {

constexpr const char* kFont = "fonts/Kazesawa-Regular.ttf";

// Node tags of the screen.
constexpr int kMainBkTag = 1;
using gamescene::kDungeonBkTag;
constexpr int kOrderListTag = 4;
using gamescene::kFloorLabelTag;
constexpr int kMenuTag = 9;
constexpr int kCornerMenuTag = 10;
constexpr int kGoldTag = 61;
constexpr int kCubeTag = 62;
constexpr int kSoulTag = 63;
constexpr int kSphereTag = 64;
constexpr int kSandTag = 65;
// The gem counters use this tag plus the index into purse.gem, so 71 and 72 belong to them as well
// and must stay free.
constexpr int kGemTag = 70;  // 70-72
// Base tag: the slot number is added to it, as with the cooldown dials, skill buttons and panel
// blocks. A new tag must not fall inside such a range.
constexpr int kSkillFrameTag = 81;
constexpr int kSkillCaptionTag = 89;
using gamescene::kCooldownDialTag;
using gamescene::kEnemyTag;
using gamescene::kPartyTag;
constexpr int kPanelBlockTag = 1001;
constexpr int kPartyPanelTag = 1501;
using gamescene::kItemIconTag;

// Menu items (menu 9; the two item buttons in menu 10).
constexpr int kEscapeBtn = 2;
constexpr int kSpeedBtn = 6;
constexpr int kOrderBackBtn = 8;
constexpr int kTreasureBoxBtn = 20;
constexpr int kItemListBtn = 41;
constexpr int kBattleItemBtn = 42;
constexpr int kSkillAutoBtn = 88;
// Skill buttons are tagged 501 + slot. pushBtn tests that range before its switch, so no other
// button may take a tag inside it.
constexpr int kSkillBtn = 501;

// Bars on a combatant's sprite.
using gamescene::kHpBar;
using gamescene::kTurnBar;

// Labels of a party-panel block.
constexpr int kNameLabel = 11;
// These tags are looked up inside one block, so they only have to differ among the children of
// that block, not across the screen.
constexpr int kLvLabel = 12;
constexpr int kHpLabel = 13;
constexpr int kAtkLabel = 14;
constexpr int kDefLabel = 15;
constexpr int kNextActionLabel = 17;
constexpr int kMsLvLabel = 18;

// The order list: its rows carry the order index as tag (and user value); the mark of the planned
// order lives in the list's container.
constexpr int kOrderMarkTag = 900;
// The window is 390 high and a row takes 60, so six and a half rows show at once and the rest is
// reached by scrolling.
constexpr float kOrderViewX = 20, kOrderViewY = 140, kOrderViewW = 600, kOrderViewH = 390;
// createCharaOrder and updateNextActionMark both compute heights from this step. They must go on
// using the same value, or the mark would sit beside the wrong row.
constexpr float kOrderRowStep = 60;
constexpr float kOrderFrameX = 215;

// Action tags on the combatants' sprites.
constexpr int kRunAnimAction = 7001;
constexpr int kWaitAnimAction = 7002;
constexpr int kLungeAction = 7003;
// Lets updateBarForTargetSp stop a running HP bar move by tag before it starts the next one.
constexpr int kBarAction = 7004;

using gamescene::fmt;

// Returns a label that has no parent yet; the caller places it and adds it. The anchor decides
// which way the text grows: (1, 0.5) keeps the right edge fixed, (0, 0.5) the left one.
eng::Label* ttf(const std::string& text, float size, const eng::Color3B& color = eng::Color3B::WHITE,
                const Vec2& anchor = Vec2(0.5f, 0.5f)) {
    eng::Label* l = eng::Label::createWithTTF(text, kFont, size);
    l->setColor(color);
    l->setAnchorPoint(anchor);
    return l;
}

// Rewrites a label only when its text changes (the loop calls these every frame).
void setLabel(eng::Node* parent, int tag, const std::string& text) {
    // A null parent is allowed because updateNextActionLabel passes on the result of a lookup
    // unchecked.
    if (!parent) return;
    // A missing child, or one that is not a label, is skipped silently. That lets callers update
    // while the panel is closed.
    if (auto* l = dynamic_cast<eng::Label*>(parent->getChildByTag(tag)))
        if (l->getString() != text) l->setString(text);
}

eng::MenuItemSprite* pushItem(const std::string& file, int tag, const Vec2& pos,
                              const eng::MenuItem::Callback& cb) {
    // The same picture serves for the normal and the pressed state. The position counts from the
    // menu's origin, and the menus here stand at (0, 0), so it is also a screen position.
    eng::MenuItemSprite* item = CommonUtils::createPushBtn(file, file, cb);
    item->setPosition(pos);
    item->setTag(tag);
    return item;
}

std::string charaSheet(int no) {
    return "chara_" + std::to_string(no) + ".png";
}

// Tells whether a slot is filled, not whether its character can still fight: it looks at lv, so a
// character with 0 hp passes as long as lv is positive.
bool isAlive(const charaStatusInfo& base) {
    return base.lv > 0;
}

// A bar along the foot of a combatant's sprite: "barFrame.png" at height frameY (centred
// across), and the bar filling from the left, centred in its frame, tagged tag.
void addBarUnder(eng::Sprite* sprite, const char* barFile, float frameY, float percent, int tag) {
    // Frame and bar become children of the sprite and are placed in its own coordinates, so they
    // follow it when it walks or lunges.
    const eng::Size s = sprite->getContentSize();
    auto* frame = eng::Sprite::create("barFrame.png");
    frame->setAnchorPoint(Vec2(0, 0));
    const eng::Size fs = frame->getContentSize();
    frame->setPosition((s.width - fs.width) / 2, frameY);
    sprite->addChild(frame, 2);
    auto* bar = eng::ProgressBar::create(eng::Sprite::create(barFile));
    bar->setType(eng::ProgressBar::Type::Bar);
    // A midpoint at the left edge and a change rate of (1, 0) make only the width grow, from left
    // to right.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setAnchorPoint(Vec2(0, 0));
    const eng::Size bs = bar->getContentSize();
    // Both nodes are anchored at their lower left corner, so half the difference in size centres
    // the bar: a frame 4 wider than its bar puts the bar 2 further in.
    bar->setPosition(frame->getPosition() + Vec2((fs.width - bs.width) / 2, (fs.height - bs.height) / 2));
    bar->setPercentage(percent);
    sprite->addChild(bar, 3, tag);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------

void GameScene::createBackGround() {
    // Builds the fixed nodes that the other methods later find by tag. pvpFlg, floor, versus,
    // setSkill and skillAuto are read while building, so they must be set before this runs.
    const float w = visibleSize.width, h = visibleSize.height;

    auto* mainBk = eng::Sprite::create("mainBk.png");
    mainBk->setPosition(w / 2, h / 2);
    addChild(mainBk, 2, kMainBkTag);

    // The remainder is 0 to 6, so a versus fight gets picture 1 to 7: a draw of 9 gives 9 % 7 + 1
    // = 3. It is a display-only choice and takes nothing from the battle's own chance.
    const int bg = pvpFlg ? static_cast<int>(eng::Random::displayNext() % 7) + 1
                          : BattleRules::dungeonPicture(floor.stageNo);
    auto* dungeon = eng::Sprite::create(fmt("bkDungeonSc%d.png", bg));
    dungeon->setAnchorPoint(Vec2(0, 0));
    // With the anchor in the lower left corner, the picture's bottom edge lies at height 544. At z
    // 0 it is behind the main picture (z 2) wherever the two overlap.
    dungeon->setPosition(0, 544);
    addChild(dungeon, 0, kDungeonBkTag);

    // The button menu.
    auto cb = [this](eng::Ref* sender) { pushBtn(sender); };
    std::vector<eng::MenuItem*> items;
    items.push_back(pushItem("escapeBtn.png", kEscapeBtn, Vec2(100, 70), cb));
    eng::MenuItemSprite* back = pushItem("cmBackBtn.png", kOrderBackBtn, Vec2(100, 40), cb);
    // The back button lies almost on top of the escape button, so it is both hidden and disabled
    // until pushCharaStBtn swaps the two; pushOrderBackBtn swaps them back.
    back->setVisible(false);
    back->setEnabled(false);
    items.push_back(back);
    eng::MenuItemSprite* itemList = pushItem("itemListIcon.png", kItemListBtn, Vec2(553, 914), cb);
    itemList->setScale(1.3f);
    eng::MenuItemSprite* battleItems = pushItem("battleItemListIcon.png", kBattleItemBtn, Vec2(450, 914), cb);
    battleItems->setScale(1.3f);
    if (pvpFlg) {
        popup::setButtonEnabled(itemList, false);
        popup::setButtonEnabled(battleItems, false);
    }
    // The top enemy stands between these two: they are drawn above the enemies (z 9).
    eng::Menu* corner = eng::Menu::createWithArray({itemList, battleItems});
    corner->setPosition(0, 0);
    addChild(corner, 14, kCornerMenuTag);

    bool anySkill = false;
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        // The slots stand at x 240, 340 and 440. Frame, button and dial share this point so that
        // they cover each other.
        const Vec2 pos(240 + 100 * slot, 80);
        auto* frame = eng::Sprite::create("cmSFrame.png");
        frame->setPosition(pos);
        frame->setScale(1.2f);
        addChild(frame, 3, kSkillFrameTag + slot);
        const int no = setSkill[slot];
        // A number outside 0 to kSkillCount - 1 means that no skill is set. The slot keeps its
        // empty frame but gets neither button nor dial, so code that looks these up must accept
        // null.
        if (no < 0 || no >= kSkillCount) continue;
        anySkill = true;
        const std::string icon = fmt("skill_icon_%d.png", no);
        eng::MenuItemSprite* btn = pushItem(icon, kSkillBtn + slot, pos, cb);
        // The button is drawn half transparent and the dial above it (z 5 over the menu's z 4)
        // carries the same icon at full strength. At 0 percent only the dim icon shows; a rising
        // percentage uncovers the bright one.
        btn->setOpacity(125);
        btn->setScale(1.3f);
        if (pvpFlg) popup::setButtonEnabled(btn, false);
        items.push_back(btn);
        auto* dial = eng::ProgressBar::create(eng::Sprite::create(icon));
        dial->setType(eng::ProgressBar::Type::Radial);
        dial->setAnchorPoint(Vec2(0.5f, 0.5f));
        dial->setPosition(pos);
        dial->setScale(1.3f);
        dial->setPercentage(0);
        // The dial is a child of the scene and not of the menu, so it has to be hidden and shown
        // separately from its button when the order list opens and closes.
        addChild(dial, 5, kCooldownDialTag + slot);
    }
    eng::Label* caption = ttf("スキル自動使用", 20);
    caption->setPosition(560, 115);
    addChild(caption, 4, kSkillCaptionTag);
    const std::string autoFile = skillAuto == 1 ? "cmOnBtn_s.png" : "cmOffBtn_s.png";
    eng::MenuItemSprite* autoBtn = pushItem(autoFile, kSkillAutoBtn, Vec2(560, 72), cb);
    // Without a skill there is nothing to use automatically, and a versus fight takes no skill
    // input. pushOrderBackBtn applies the same condition when it brings the button back.
    if (!anySkill || pvpFlg) popup::setButtonEnabled(autoBtn, false);
    items.push_back(autoBtn);

    // The menu takes the finished list, so a button has to be in items before this line to become
    // part of it.
    eng::Menu* menu = eng::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    addChild(menu, 4, kMenuTag);

    // Floor label (the clock in versus).
    auto* labelBk = eng::Sprite::create("stageCntLbBk.png");
    labelBk->setAnchorPoint(Vec2(0.5f, 1));
    labelBk->setPosition(w / 2, 936);
    addChild(labelBk, 14);
    // In versus the seconds are split into minutes and seconds: 125 gives 125 / 60 = 2 and 125 %
    // 60 = 5, shown as "02:05".
    const std::string floorText =
        pvpFlg ? fmt("%02d:%02d", versus.sec / 60, versus.sec % 60) : fmt("%d階", floor.stageNo);
    eng::Label* floorLabel = ttf(floorText, 27);
    floorLabel->setPosition(w / 2, 916);
    addChild(floorLabel, 15, kFloorLabelTag);
    if (pvpFlg) {
        auto* watch = eng::Sprite::create("dispWatch.png");
        watch->setPosition(w / 2 - 55, 918);
        addChild(watch, 15);
    }

    // Counters.
    struct Counter {
        int tag;
        Vec2 pos;
    };
    static constexpr Counter kCounters[] = {
        {kGoldTag, {166, 967}},    {kGemTag, {322, 967}},     {kGemTag + 1, {469, 967}},
        {kGemTag + 2, {617, 967}}, {kCubeTag, {618, 1004}},   {kSoulTag, {165, 1004}},
        {kSandTag, {469, 1004}},   {kSphereTag, {323, 1004}},
    };
    for (const Counter& c : kCounters) {
        // Anchored at the right edge, so a longer number grows to the left and its last digit
        // stays in place. The text starts empty.
        eng::Label* l = ttf("", 20, eng::Color3B::WHITE, Vec2(1, 0.5f));
        l->setPosition(c.pos);
        addChild(l, 3, c.tag);
    }
    // Has to come after the loop above, because setLabel skips labels that do not exist yet.
    updateMaterialLabels();

    createCombatSpeedChangeBtn();
}

// Writes all the counters anew from purse, soul and soulMega. An unchanged text costs only a
// comparison, so it may be called after any change of these values.
void GameScene::updateMaterialLabels() {
    auto show = [this](int tag, const MValue& m) {
        setLabel(this, tag, CommonUtils::formatNumber(m.mega, m.value));
    };
    show(kGoldTag, purse.money);
    for (int g = 0; g < 3; ++g) show(kGemTag + g, purse.gem[g]);
    setLabel(this, kCubeTag, CommonUtils::formatNumber(purse.crystal));
    // Souls are not part of purse: they are kept in two members of their own, which go in together
    // as the two parts of one amount.
    setLabel(this, kSoulTag, CommonUtils::formatNumber(soulMega, soul));
    show(kSandTag, purse.magicSand);
    show(kSphereTag, purse.sphere);
}

// Brings amounts whose value part has outgrown kMValueValueMax back into the two-part form and
// then refreshes the counters. Amounts within the limit are left as they are.
void GameScene::initSetupMaterialMegaSup() {
    auto carry = [](MValue& m) {
        // Adding 0 hands the amount to Purse::add without raising it, so the carry is done by the
        // same code as for a real gain.
        if (m.value > kMValueValueMax) Purse::add(m, 0);
    };
    // carry works on an MValue, so the two soul members are packed into a temporary one. Both
    // parts must be copied back, since a carry moves amount from one to the other.
    MValue souls{soulMega, soul};
    carry(souls);
    soul = souls.value;
    soulMega = souls.mega;
    carry(purse.money);
    carry(purse.sphere);
    carry(purse.magicSand);
    // The loop variable has to be a reference; with a copy the carry would be lost.
    for (MValue& g : purse.gem) carry(g);
    updateMaterialLabels();
}

// Lets a yellow amount rise from a counter. The tag is the counter's own, and it gives the place;
// if no such node exists nothing is shown. The counter's text is not changed here.
void GameScene::createMaterialEffect(int tag, int amount) {
    eng::Node* counter = getChildByTag(tag);
    if (!counter) return;
    eng::Label* l = ttf(std::to_string(amount), 20, eng::Color3B::YELLOW, Vec2(1, 0.5f));
    l->setPosition(counter->getPosition() + Vec2(0, 5));
    addChild(l, 16);
    // The move and the fade run together for 0.6 seconds, and RemoveSelf then takes the label
    // away, so that repeated gains leave no invisible labels behind. combatSpeed does not shorten
    // this.
    l->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(0.6f, Vec2(0, 30)), eng::FadeOut::create(0.6f)),
        eng::RemoveSelf::create()));
}

void GameScene::createAndDeleteBattleItemIcon(int item) {
    if (item < 0 || item >= kBattleItemKinds) return;
    // The old icon goes first, whatever follows. One call therefore serves for a new item, for one
    // still running and for one that has run out, and icons never pile up.
    removeChildByTag(kItemIconTag + item);
    if (itemTurn[item] <= 0) return;
    const char* file = nullptr;
    Vec2 pos;
    if (item == kTreasureBoxUpItem) {
        file = "treasureBoxUpItem.png";
        pos = Vec2(265, 885);
    } else if (item == kExpUpItem) {
        file = "exp2TimesItem.png";
        pos = Vec2(305, 885);
    }
    if (!file) return;  // the other items have no picture
    auto* icon = eng::Sprite::create(file);
    icon->setPosition(pos);
    icon->setScale(0.8f);
    addChild(icon, 16, kItemIconTag + item);
}

// ---------------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------------

void GameScene::pushBtn(eng::Ref* sender) {
    // Splits the buttons into skills, found by tag range, and the rest, found by the switch.
    const int tag = popup::senderTag(sender);
    // Tag 502 gives slot 1. This path returns before the common button sound is played.
    if (tag >= kSkillBtn && tag < kSkillBtn + kBattleSlots) {
        if (!pvpFlg) pushSkillBtn(tag - kSkillBtn);
        return;
    }
    CommonUtils::cmPlayEffect("commonSe");
    switch (tag) {
        case kEscapeBtn:
            pushBackBtn();
            break;
        case kSpeedBtn:
            pushCombatSpeedChangeBtn();
            break;
        case kOrderBackBtn:
            pushOrderBackBtn();
            break;
        case kTreasureBoxBtn:
            pushTreasureBox(sender);
            break;
        case kItemListBtn:
            // The versus test is repeated here although the button was disabled when it was built,
            // so a versus fight stays closed to items even if the button is enabled elsewhere.
            if (!pvpFlg) pushItemListBtn();
            break;
        case kBattleItemBtn:
            if (!pvpFlg) pushBattleItemListBtn();
            break;
        case kSkillAutoBtn:
            if (!pvpFlg) pushSkillAutoBtn();
            break;
        default:
            break;
    }
}

void GameScene::pushBattleItemListBtn() {
    // The layer's own tag serves as the lock: while one is open, a second press does nothing.
    if (pvpFlg || getChildByTag(battleItemLayerTag)) return;
    BattleItemUseLayer* layer = BattleItemUseLayer::create();
    if (!layer) return;
    layer->setAnswers([this](int row) { afterBattleItemUseLayer(row); }, [this] { startMovieAd(); });
    // Items still in effect are passed with their remaining count. This and the time check result
    // reach the layer before createScrollView is called, and that order should be kept.
    for (int row = 0; row < kBattleItemKinds; ++row)
        if (itemTurn[row] > 0) layer->nowUsingItemSet(row, itemTurn[row]);
    layer->setTimeCheckResult(timeCheckOk != 0);
    layer->createScrollView();
    // At z 18 it covers the labels and icons (up to 16) and stays below tap effects (19), the
    // tutorial hand (20) and alerts (21).
    addChild(layer, 18, battleItemLayerTag);
}

void GameScene::afterBattleItemUseLayer(int item) {
    // The number becomes an index into itemTurn and part of a store key, so one outside the table
    // is logged and dropped.
    if (item < 0 || item >= kBattleItemKinds) {
        eng::log("afterBattleItemUseLayer: item %d out of range; ignored", item);
        return;
    }
    // The count is set, not added to: using an item with 4 left gives 10, not 14.
    itemTurn[item] = 10;
    // The piece was taken from the store already; its floors are stored with it so that a closed
    // app does not lose the item.
    eng::Store::get()->setInt(StoreKeys::indexed(StoreKeys::kBattleItemHojoTurnPre, item), itemTurn[item]);
    eng::Store::get()->flush();
    createAndDeleteBattleItemIcon(item);
}

// ---------------------------------------------------------------------------------------------
// Party sprites, bars, motions
// ---------------------------------------------------------------------------------------------

void GameScene::createMyChara() {
    // Raised before the walk begins. partyArrived is called once when the walk is over, whether or
    // not there is a character to walk.
    myCharaMovingFlg = 1;
    const float S = static_cast<float>(combatSpeed);
    // All three start beyond the left edge. The walk of 640 ends at x 200, 150 and 150, with the
    // heights unchanged.
    static constexpr Vec2 kStart[kBattleSlots] = {{-440, 690}, {-490, 800}, {-490, 580}};
    // The walks all take equally long, so one of them can report the arrival. The last filled slot
    // is chosen; giving the callback to each sprite would call partyArrived several times.
    int last = -1;
    for (int slot = 0; slot < kBattleSlots; ++slot)
        if (isAlive(baseInfo[0][slot])) last = slot;

    for (int slot = 0; slot < kBattleSlots; ++slot) {
        // Done for empty slots too, so a repeated call neither doubles a sprite nor leaves one
        // behind from an earlier party.
        removeChildByTag(kPartyTag + slot);
        if (!isAlive(baseInfo[0][slot])) continue;
        const int no = charaNo[0][slot];
        auto* sp = eng::Sprite::create(charaSheet(no), eng::Rect(0, 150, 50, 75));
        // The anchor is at the middle of the feet, so the position is the point on the ground
        // where the character stands.
        sp->setAnchorPoint(Vec2(0.5f, 0));
        sp->setPosition(kStart[slot]);
        addChild(sp, 9, kPartyTag + slot);
        createHPBar(sp);
        createTurnBar(sp);
        sp->runAction(getCharaRunAnime(no));
        // At speed 2 the walk takes 0.85 seconds instead of 1.7. It covers the same distance, so
        // the end position does not depend on the speed.
        eng::FiniteTimeAction* walk = eng::MoveBy::create(1.7f / S, Vec2(640, 0));
        if (slot == last) {
            sp->runAction(eng::Sequence::create(walk, eng::CallFunc::create([this] { partyArrived(); })));
        } else {
            sp->runAction(walk);
        }
    }
    // With no filled slot there is no sprite to carry the callback, so the scheduler calls
    // partyArrived after the same time.
    if (last < 0) scheduleOnce([this](float) { partyArrived(); }, 1.7f / S, "partyArrived");
}

// Four steps of 0.2 seconds, played three times, last 2.4 / S seconds. That is longer than the
// walk of 1.7 / S, so the legs do not stop before arrival; mycharaWaitMotion cuts off the rest by
// its tag.
eng::Animate* GameScene::getCharaRunAnime(int chara) {
    // The lower limit of 1 keeps a speed of 0 from becoming a division by zero in the frame time.
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    const std::string file = charaSheet(chara);
    std::vector<eng::SpriteFrame*> frames;
    // The middle picture is used twice, so the legs swing there and back without a jump when the
    // loop starts again.
    for (float x : {0.0f, 50.0f, 100.0f, 50.0f})
        frames.push_back(eng::SpriteFrame::create(file, eng::Rect(x, 150, 50, 75)));
    eng::Animate* anim = eng::Animate::create(eng::Animation::create(frames, 0.2f / S, 3));
    anim->setTag(kRunAnimAction);
    return anim;
}

void GameScene::mycharaWaitMotion(int side) {
    if (side == 1 && !pvpFlg) return;  // monsters have no idle motion
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        // A side may have fewer sprites than slots, and a missing one is skipped.
        auto* sp = dynamic_cast<eng::Sprite*>(getChildByTag((side == 0 ? kPartyTag : kEnemyTag) + slot));
        if (!sp || !isAlive(baseInfo[side][slot])) continue;
        // Both motions are stopped first. Otherwise the run, or an idle loop from an earlier call,
        // would keep changing the same sprite's picture alongside the new loop. A repeated call
        // also picks up a changed combatSpeed this way.
        sp->stopAllActionsByTag(kRunAnimAction);
        sp->stopAllActionsByTag(kWaitAnimAction);
        const std::string file = "chara_" + std::to_string(charaNo[side][slot]) + "_t.png";
        std::vector<eng::SpriteFrame*> frames = {eng::SpriteFrame::create(file, eng::Rect(0, 0, 50, 75)),
                                                 eng::SpriteFrame::create(file, eng::Rect(50, 0, 50, 75))};
        auto* idle =
            eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames, 0.2f / S)));
        idle->setTag(kWaitAnimAction);
        sp->runAction(idle);
    }
}

// Starts full; the real value comes through updateBarForTargetSp. The frame lies 8 below the
// sprite's lower edge.
void GameScene::createHPBar(eng::Sprite* sprite) {
    if (sprite) addBarUnder(sprite, "barBar.png", -8, 100, kHpBar);
}

// Starts empty and lies 5 below the HP bar, inside the same sprite.
void GameScene::createTurnBar(eng::Sprite* sprite) {
    if (sprite) addBarUnder(sprite, "turnBar.png", -13, 0, kTurnBar);
}

// tag names the combatant's sprite and bar the child to change. The HP bar slides from the value
// before to the value after; for the turn gauge only maximum and to count, and from is ignored.
void GameScene::updateBarForTargetSp(int tag, int maximum, int from, int to, int bar) {
    eng::Node* sp = getChildByTag(tag);
    if (!sp) return;
    auto* pb = dynamic_cast<eng::ProgressBar*>(sp->getChildByTag(bar));
    if (!pb) return;
    if (bar == kHpBar) {
        // An unfinished move would overwrite the percentage set below on its next step, so it is
        // stopped before the new starting point is set.
        pb->stopAllActionsByTag(kBarAction);
        pb->setPercentage(CombatRules::hpBarPercent(from, maximum));
        eng::Action* move =
            pb->runAction(eng::ProgressTo::create(0.1f, CombatRules::hpBarPercent(to, maximum)));
        // The tag goes on the action that runAction returned, so that the next call can find and
        // stop it.
        move->setTag(kBarAction);
    } else {
        // The turn gauge is redrawn every frame: it is set, not animated.
        pb->setPercentage(static_cast<float>(CombatRules::turnBarPercent(maximum, to)));
    }
}

// A short lunge towards the other side and back, 0.25 / S seconds in all. The two moves are
// relative and cancel out (+10 and -10), so the sprite ends where it began.
void GameScene::frontMoveTargetSp(eng::Sprite* sprite, int side) {
    if (!sprite) return;
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    const float dir = side == 0 ? 1.0f : -1.0f;
    auto* lunge = eng::Sequence::create(eng::MoveBy::create(0.1f / S, Vec2(10 * dir, 0)),
                                        eng::DelayTime::create(0.05f / S),
                                        eng::MoveBy::create(0.1f / S, Vec2(-10 * dir, 0)));
    lunge->setTag(kLungeAction);
    sprite->runAction(lunge);
}

// ---------------------------------------------------------------------------------------------
// Effects
// ---------------------------------------------------------------------------------------------

eng::Sprite* GameScene::getEffect(int n, int side, float rotation, float scale, const Vec2& pos,
                                  bool unscaled) {
    // Callers must accept null: it comes back for a number outside the table and for a picture
    // that cannot be loaded. A valid sprite is returned without a parent, with its animation
    // already started, and the caller adds it.
    if (n < 0 || n >= kEffectRows) {
        eng::logOnce("effect" + std::to_string(n), "getEffect: effect %d outside 0-%d", n, kEffectRows - 1);
        return nullptr;
    }
    eng::Texture* tex = eng::TextureCache::get()->addImage(fmt("effect_%d.png", n));
    if (!tex) return nullptr;
    const EffectRow& e = effectInfo[n];
    float w = static_cast<float>(e.width), h = static_cast<float>(e.hight);
    // A row without usable sizes falls back to the whole picture. addEffectAnime makes the same
    // test and then adds no further frames.
    if (e.width <= 0 || e.hight <= 0 || e.yokomas <= 0 || e.tatemas <= 0) {
        eng::logOnce("effectrow" + std::to_string(n), "getEffect: effect %d has no frame size; whole picture",
                     n);
        w = static_cast<float>(tex->width());
        h = static_cast<float>(tex->height());
    }
    eng::Sprite* sp = eng::Sprite::createWithTexture(tex, eng::Rect(0, 0, w, h));
    // Direction 0 is mirrored when side 1 attacks, direction 1 when side 0 does. Other directions
    // are never mirrored.
    sp->setFlippedX((side != 0 && e.direction == 0) || (side == 0 && e.direction == 1));
    sp->setRotation(rotation);
    sp->setScale(scale);
    sp->setPosition(pos);
    addEffectAnime(sp, n, unscaled);
    return sp;
}

void GameScene::addEffectAnime(eng::Sprite* effect, int n, bool unscaled) {
    if (!effect || n < 0 || n >= kEffectRows) return;
    // Unscaled effects keep 0.05 seconds a frame whatever the battle speed; the others take 0.025
    // at speed 2.
    const float delay = unscaled ? 0.05f : 0.05f / static_cast<float>(std::max(combatSpeed, 1));
    const EffectRow& e = effectInfo[n];
    eng::Texture* tex = effect->getTexture();
    std::vector<eng::SpriteFrame*> frames;
    if (tex && e.width > 0 && e.hight > 0 && e.yokomas > 0 && e.tatemas > 0) {
        const int total = e.yokomas * e.tatemas;
        // Starts at 1 because getEffect already shows frame 0. The frames run row by row: with 5
        // columns, frame 7 is in column 7 % 5 = 2 and row 7 / 5 = 1.
        for (int k = 1; k < total; ++k) {
            const int x = (k % e.yokomas) * e.width, y = (k / e.yokomas) * e.hight;
            if (x + e.width > tex->width() || y + e.hight > tex->height()) break;  // the sheet is smaller
            frames.push_back(eng::SpriteFrame::createWithTexture(
                tex, eng::Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(e.width),
                               static_cast<float>(e.hight))));
        }
    }
    // With no further frames the picture is held for one frame time, since it would otherwise be
    // removed before it was seen. The cast gives both branches a common type.
    eng::FiniteTimeAction* show = frames.empty()
                                      ? static_cast<eng::FiniteTimeAction*>(eng::DelayTime::create(delay))
                                      : eng::Animate::create(eng::Animation::create(frames, delay));
    // The effect removes itself at the end, so callers need no cleanup. A pointer to it must not
    // be kept beyond the animation.
    effect->runAction(eng::Sequence::create(show, eng::RemoveSelf::create()));
}

eng::Sprite* GameScene::effectForPos(int n, int side, const Vec2& pos, int z, bool unscaled) {
    eng::Sprite* sp = getEffect(n, side, 0, 1, pos, unscaled);
    if (sp) addChild(sp, z);
    return sp;
}

// The short forms pass on to the full one with no rotation, normal size and no offset.
void GameScene::effectForTarget(int tag, int n, int side) {
    effectForTarget(tag, n, side, 0, 1, Vec2());
}

void GameScene::effectForTarget(int tag, int n, int side, float rotation) {
    effectForTarget(tag, n, side, rotation, 1, Vec2());
}

void GameScene::effectForTarget(int tag, int n, int side, float rotation, float scale, const Vec2& offset) {
    eng::Node* target = getChildByTag(tag);
    if (!target) return;
    // The effect becomes a child of the target, so its place is given in the target's coordinates:
    // for a 50 by 75 sprite the middle is (25, 37.5). It moves with the target and goes when the
    // target is removed.
    const eng::Size s = target->getContentSize();
    eng::Sprite* sp = getEffect(n, side, rotation, scale, Vec2(s.width / 2, s.height / 2) + offset, false);
    if (sp) target->addChild(sp, 20);
}

void GameScene::tapEffect(const Vec2& point) {
    effectForPos(53, 0, point, 19);
}

void GameScene::tapGaugeEffect(int slot) {
    effectForTarget(kPartyTag + slot, 52, 0, 0, 1, Vec2(-3, 15));
}

void GameScene::weaponEffectForAttack(int side, int actor, int target) {
    // All three numbers serve as array indexes or tag offsets below, so a wrong one ends the call
    // before anything is drawn.
    if (side < 0 || side > 1 || actor < 0 || actor >= kBattleSlots || target < 0 || target >= kBattleSlots)
        return;
    const int other = 1 - side;
    // Monsters have no weapon: only the versus rival's characters and the party swing one.
    if (side == 1 && !pvpFlg) return;
    const int weaponNo = baseInfo[side][actor].weaponNo;
    // Guards the index into weaponAction. Without a row neither the swing nor the hit effect is
    // known, so both are left out; the log entry is written once per weapon number.
    if (weaponNo < 0 || weaponNo >= kWeaponActionRows) {
        eng::logOnce("weaponrow" + std::to_string(weaponNo), "weapon %d has no weaponData row", weaponNo);
        return;
    }
    const WeaponAction& row = weaponAction[weaponNo];
    auto* sp = dynamic_cast<eng::Sprite*>(getChildByTag((side == 0 ? kPartyTag : kEnemyTag) + actor));
    // sp may be null when the attacker has no sprite; the callee returns then, and the effect on
    // the target is still shown.
    addWeaponEffectAnime(sp, weaponNo, row.action, side);
    // The attacker's side is passed, not the target's, because getEffect mirrors the picture by
    // where the attack comes from.
    effectForTarget((other == 0 ? kPartyTag : kEnemyTag) + target, row.effect, side,
                    static_cast<float>(row.rotaion));
}

void GameScene::addWeaponEffectAnime(eng::Sprite* sprite, int weaponNo, int action, int side) {
    if (!sprite) return;
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    // Sideways offsets below are multiplied by dir, so one set of numbers serves both sides.
    const float dir = side == 0 ? 1.0f : -1.0f;  // the party faces right
    const bool mirrored = side != 0;
    const eng::Size s = sprite->getContentSize();
    const std::string file = fmt("weapon_%d.png", weaponNo);
    auto* wp = eng::Sprite::create(file);
    wp->setFlippedX(mirrored);
    // Added before the action is chosen, so each case has to end by removing the weapon, the
    // default included.
    sprite->addChild(wp, 15);
    const float cx = s.width / 2;

    switch (action) {
        case 0: {  // swing over the actor
            // For a 50 by 75 sprite on side 0 the weapon goes from (10, 45) through control points
            // at height 90 to (55, 37.5). On side 1 it goes from (40, 45) to (-5, 37.5).
            wp->setPosition(cx - 15 * dir, s.height * 0.6f);
            wp->setRotation(65 * dir);
            eng::BezierConfig c;
            c.controlPoint1 = Vec2(cx - 5 * dir, s.height * 1.2f);
            c.controlPoint2 = Vec2(cx + 20 * dir, s.height * 1.2f);
            c.endPosition = Vec2(cx + 30 * dir, s.height * 0.5f);
            wp->runAction(
                eng::Sequence::create(eng::Spawn::create(eng::BezierTo::create(0.3f / S, c),
                                                         eng::RotateTo::create(0.3f / S, -45 * dir)),
                                      eng::FadeOut::create(0.2f / S), eng::RemoveSelf::create()));
            break;
        }
        case 1:  // held beside the actor
            wp->setPosition(cx + 25 * dir, s.height / 2);
            // Holding for 0.3 and fading for 0.2 takes as long as the swing of case 0.
            wp->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f / S),
                                                eng::FadeOut::create(0.2f / S), eng::RemoveSelf::create()));
            break;
        case 2:  // thrust
            wp->setPosition(cx + 10 * dir, s.height * 0.45f);
            wp->setRotation(135 * dir);
            wp->runAction(eng::Sequence::create(eng::MoveBy::create(0.07f / S, Vec2(30 * dir, 0)),
                                                eng::FadeOut::create(0.3f / S), eng::RemoveSelf::create()));
            break;
        case 3: {  // shot: the bow's two frames while it kicks back
            wp->setPosition(cx + 15 * dir, s.height / 2);
            // Here the angle is chosen by side instead of being multiplied by dir: 135 is not the
            // negative of 45.
            wp->setRotation(side == 0 ? 45 : 135);
            std::vector<eng::SpriteFrame*> frames;
            for (int k = 0; k < 2; ++k) {
                const std::string f = fmt("weapon_%d_%d.png", weaponNo, k);
                // A frame picture that cannot be loaded is left out. With none at all, the weapon
                // keeps its plain picture and only kicks.
                if (eng::Texture* t = eng::TextureCache::get()->addImage(f))
                    frames.push_back(eng::SpriteFrame::createWithTexture(
                        t, eng::Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height()))));
            }
            // Two units forward and four back leave the bow 2 behind its starting point. The 0.17
            // / S seconds match the two frames of 0.085 / S that run alongside.
            eng::FiniteTimeAction* kick =
                eng::Sequence::create(eng::MoveBy::create(0.1f / S, Vec2(2 * dir, 0)),
                                      eng::MoveBy::create(0.07f / S, Vec2(-4 * dir, 0)));
            eng::FiniteTimeAction* shot =
                frames.empty() ? kick
                               : static_cast<eng::FiniteTimeAction*>(eng::Spawn::create(
                                     kick, eng::Animate::create(eng::Animation::create(frames, 0.085f / S))));
            wp->runAction(eng::Sequence::create(shot, eng::DelayTime::create(0.3f / S),
                                                eng::FadeOut::create(0.01f / S), eng::RemoveSelf::create()));
            break;
        }
        default:
            // An unknown action shows nothing, and the weapon added above is taken off again at
            // once.
            wp->removeFromParent();
            break;
    }
}

// Lays a brightening copy over the sprite. It copies the texture part the sprite shows at this
// moment, so the flash has the shape of the current pose; it does not follow later frames.
void GameScene::addAttackEffectAnime(eng::Sprite* sprite, bool mirrored) {
    if (!sprite || !sprite->getTexture()) return;
    auto* flash = eng::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
    flash->setFlippedX(mirrored);
    flash->setBlendMode(eng::BlendMode::Additive);
    flash->setOpacity(120);
    const eng::Size s = sprite->getContentSize();
    flash->setPosition(s.width / 2, s.height / 2);
    sprite->addChild(flash, 10);
    // The opacity goes from 120 to 0, 200, 0 and 200, two rounds of 0.2 seconds, and the copy is
    // then removed. The time does not depend on combatSpeed.
    auto* blink = eng::Sequence::create(eng::FadeTo::create(0.1f, 0), eng::FadeTo::create(0.1f, 200));
    flash->runAction(eng::Sequence::create(eng::Repeat::create(blink, 2), eng::RemoveSelf::create()));
}

// ---------------------------------------------------------------------------------------------
// Rising numbers and drops
// ---------------------------------------------------------------------------------------------

void GameScene::dispJumpText(const std::string& text, const Vec2& pos, int font) {
    static const char* const kFonts[] = {"fonts/damageFont.fnt", "fonts/kaihukuFont.fnt",
                                         "fonts/levelUpFont.fnt"};
    // Font 0 is for damage, 1 for healing and 2 for level-ups. Other numbers fall back to 0, which
    // keeps the array index in range.
    const int f = font >= 0 && font <= 2 ? font : 0;
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    eng::Label* l = eng::Label::createWithBMFont(kFonts[f], text, eng::TextHAlign::Center);
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(l, 12);
    // Healing drifts up 30 while it fades. The other two hop 20 high on the spot, because the jump
    // has no distance, and then stand for a moment before they vanish.
    if (f == 1) {
        l->setPosition(pos + Vec2(-17, 30));
        l->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveBy::create(1.2f / S, Vec2(0, 30)), eng::FadeOut::create(1.2f / S)),
            eng::RemoveSelf::create()));
    } else {
        l->setPosition(pos);
        l->runAction(eng::Sequence::create(eng::JumpBy::create(0.7f / S, Vec2(0, 0), 20, 1),
                                           eng::DelayTime::create(0.5f / S), eng::RemoveSelf::create()));
    }
}

void GameScene::dispJumpText(int value, const Vec2& pos, bool heal) {
    dispJumpText(std::to_string(value), pos, heal ? 1 : 0);
}

// Shows a number at the combatant with this tag; without a sprite nothing appears. The label
// belongs to the scene, so it stays when the sprite is removed.
void GameScene::dispZogenNumber(int value, int tag, bool heal) {
    eng::Node* sp = getChildByTag(tag);
    if (!sp) return;
    // The shift of -30 suits hits. For healing dispJumpText adds 30 again: with a sprite at height
    // 690, damage appears at 660, while healing starts at 690 and rises to 720.
    dispJumpText(value, sp->getPosition() + Vec2(0, -30), heal);
    // A hit also flashes the one hit.
    if (!heal)
        if (auto* target = dynamic_cast<eng::Sprite*>(sp)) addAttackEffectAnime(target, target->isFlippedX());
}

// Lets a dropped piece bounce three times, rest and fly off, 1.75 / S seconds in all. It only
// shows the drop; nothing is added to the player's goods here.
void GameScene::effectDropWeaponAndArmor(const Vec2& pos, int kind, int itemNo) {
    const float S = static_cast<float>(std::max(combatSpeed, 1));
    auto* sp = eng::Sprite::create(CommonUtils::getBuguName(kind, itemNo));
    sp->setPosition(pos);
    sp->setScale(1.2f);
    addChild(sp, 10);
    // The lowest bit of the draw picks the direction: odd goes right, even goes left. The three
    // hops of 30 then add up to 90 in that direction.
    const float dir = (eng::Random::displayNext() & 1u) ? 1.0f : -1.0f;
    // The flight ends at (553, 914), the place of the item list button. If that button is moved in
    // createBackGround, this point has to follow.
    sp->runAction(eng::Sequence::create({eng::JumpBy::create(0.3f / S, Vec2(30 * dir, 0), 60, 1),
                                         eng::JumpBy::create(0.15f / S, Vec2(30 * dir, 0), 30, 1),
                                         eng::JumpBy::create(0.1f / S, Vec2(30 * dir, 0), 20, 1),
                                         eng::DelayTime::create(0.6f / S),
                                         eng::MoveTo::create(0.3f / S, Vec2(553, 914)),
                                         eng::FadeOut::create(0.3f / S), eng::RemoveSelf::create()}));
}

// ---------------------------------------------------------------------------------------------
// Party panel and order list
// ---------------------------------------------------------------------------------------------

void GameScene::createCharaInfoDetail() {
    // Removing the old panel first lets this be called again at any time, as pushOrderBackBtn does
    // after the order list closes.
    removeChildByTag(kPartyPanelTag);
    std::vector<eng::MenuItem*> blocks;
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        eng::MenuItemSprite* block = CommonUtils::createPushBtn(
            "charaFrameInGame.png", "charaFrameInGame.png", [this](eng::Ref* s) { pushCharaStBtn(s); });
        // The blocks stand at heights 470, 340 and 210, slot 0 on top.
        block->setPosition(320, 470 - 130 * slot);
        block->setTag(kPanelBlockTag + slot);
        blocks.push_back(block);
        const eng::Size fs = block->getContentSize();
        // An empty slot keeps a disabled frame without picture or labels. updateCharaInfoDetail
        // makes the same test and leaves it alone.
        if (!isAlive(baseInfo[0][slot])) {
            popup::setButtonEnabled(block, false);
            continue;
        }
        auto* face = eng::Sprite::create("cmSFrame.png");
        face->setPosition(55, fs.height / 2);
        block->addChild(face, 1);
        auto* chara = eng::Sprite::create(charaSheet(charaNo[0][slot]), eng::Rect(50, 0, 50, 75));
        chara->setScale(0.8f);
        chara->setPosition(face->getContentSize().width / 2, face->getContentSize().height / 2);
        face->addChild(chara, 1);

        struct Line {
            int tag;
            Vec2 pos;
            float size;
            eng::Color3B color;
        };
        const Line lines[] = {
            {kNameLabel, {110, fs.height - 28}, 24, eng::Color3B::WHITE},
            {kLvLabel, {110, fs.height / 2}, 20, eng::Color3B::WHITE},
            {kMsLvLabel, {200, fs.height / 2}, 20, eng::Color3B::WHITE},
            {kHpLabel, {110, 28}, 20, eng::Color3B::WHITE},
            {kAtkLabel, {340, fs.height - 28}, 20, eng::Color3B::WHITE},
            {kDefLabel, {340, fs.height / 2}, 20, eng::Color3B::WHITE},
            {kNextActionLabel, {340, 28}, 20, eng::Color3B(255, 220, 90)},
        };
        for (const Line& ln : lines) {
            // The labels start empty. The next-action line is not filled by updateCharaInfoDetail;
            // it stays blank until updateNextActionLabel is called for the slot.
            eng::Label* l = ttf("", ln.size, ln.color, Vec2(0, 0.5f));
            l->setPosition(ln.pos);
            block->addChild(l, 2, ln.tag);
        }
    }
    eng::Menu* panel = eng::Menu::createWithArray(blocks);
    panel->setPosition(0, 0);
    addChild(panel, 4, kPartyPanelTag);
    // Must follow addChild, because updateCharaInfoDetail looks the panel up by its tag on the
    // scene.
    for (int slot = 0; slot < kBattleSlots; ++slot) updateCharaInfoDetail(slot);
}

void GameScene::updateCharaInfoDetail(int slot) {
    if (slot < 0 || slot >= kBattleSlots) return;
    eng::Node* panel = getChildByTag(kPartyPanelTag);
    // There is no panel while the order list is open, so updates in that time end here; the
    // rebuilt panel is filled from the current values.
    if (!panel) return;
    eng::Node* block = panel->getChildByTag(kPanelBlockTag + slot);
    if (!block || !isAlive(baseInfo[0][slot])) return;
    const charaStatusInfo& b = baseInfo[0][slot];
    // Current hp comes from nowInfo and the maximum from baseInfo, so a hit changes only the first
    // number of the HP line.
    const charaStatusInfo& n = nowInfo[0][slot];
    setLabel(block, kNameLabel, b.name);
    setLabel(block, kLvLabel, fmt("Lv:%d", b.lv));
    // A negative msLv is shown as (0).
    setLabel(block, kMsLvLabel, fmt("(%d)", std::max(b.msLv, 0)));
    setLabel(block, kHpLabel, fmt("HP:%d/%d", n.hp, b.hp));
    // Attack and defence are asked for through the getters instead of being read from b or n, so
    // the panel shows the figures those functions give at this moment.
    setLabel(block, kAtkLabel, fmt("攻撃力:%d", getAtkForChara({0, slot})));
    setLabel(block, kDefLabel, fmt("防御力:%d", getDefForChara({0, slot})));
}

void GameScene::updateNextActionLabel(int slot, const std::string& text) {
    if (slot < 0 || slot >= kBattleSlots) return;
    eng::Node* panel = getChildByTag(kPartyPanelTag);
    if (!panel) return;
    setLabel(panel->getChildByTag(kPanelBlockTag + slot), kNextActionLabel, text);
}

void GameScene::pushCharaStBtn(eng::Ref* sender) {
    // A block tagged 1002 gives slot 1. The open flag makes a second press do nothing while a list
    // is showing.
    const int slot = popup::senderTag(sender) - kPanelBlockTag;
    if (slot < 0 || slot >= kBattleSlots || !isAlive(baseInfo[0][slot]) || detailOpenFlg) return;
    CommonUtils::cmPlayEffect("commonSe");
    // The pressed block is part of this panel. Its slot was read above, and sender is not used
    // after this line.
    if (eng::Node* panel = getChildByTag(kPartyPanelTag)) panel->removeFromParent();
    // createCharaOrder takes the slot from detailChara, so this has to be set before the call.
    detailChara = slot;
    detailOpenFlg = 1;
    createCharaOrder();

    if (auto* menu = getChildByTag(kMenuTag)) {
        if (auto* back = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(kOrderBackBtn))) {
            back->setVisible(true);
            back->setEnabled(true);
        }
        // Slots without a skill have no button, hence the null test. The speed button is not in
        // this list and stays visible.
        for (int tag : {kEscapeBtn, kSkillAutoBtn, kSkillBtn, kSkillBtn + 1, kSkillBtn + 2})
            if (eng::Node* item = menu->getChildByTag(tag)) item->setVisible(false);
    }
    // Frames and dials hang on the scene, so hiding the menu's items does not reach them.
    for (int slotTag = 0; slotTag < kBattleSlots; ++slotTag) {
        if (eng::Node* n = getChildByTag(kSkillFrameTag + slotTag)) n->setVisible(false);
        if (eng::Node* n = getChildByTag(kCooldownDialTag + slotTag)) n->setVisible(false);
    }
    if (eng::Node* caption = getChildByTag(kSkillCaptionTag)) caption->setVisible(false);

    // At step 14 afterTutorialOk has put up the hand and waits for this press. The hand is taken
    // away and page 15 follows.
    if (GameManager::sharedGameManager()->tutorialNo[0] == 14) {
        removeChildByTag(tutorialHandTag);
        createTutorialLayer(1, 15, 0, 0.5f);
    }
}

void GameScene::createCharaOrder() {
    // The list is built anew each time, so a call while it is open shows changed orders.
    removeChildByTag(kOrderListTag);
    const int slot = detailChara;
    if (slot < 0 || slot >= kBattleSlots) return;
    const float contentH = kOrderRowStep * kOrderCount;
    std::vector<eng::MenuItem*> rows;
    for (int i = 0; i < kOrderCount; ++i) {
        const orderInfo& o = orders[0][slot][i];
        eng::MenuItemSprite* row = CommonUtils::createPushBtnChangeColor(
            "orderFrame.png", "orderFrame.png",
            [this](eng::Ref* s) { pushOrderScrollItem(dynamic_cast<eng::Node*>(s)); });
        // Heights count from the bottom and order 0 belongs on top: its centre is 30 below the
        // upper edge, that of order 2 is 150 below it.
        row->setPosition(kOrderFrameX, contentH - kOrderRowStep / 2 - kOrderRowStep * i);
        row->setTag(i);
        row->setUserInt(i);
        const eng::Size rs = row->getContentSize();
        auto add = [&](const std::string& text, float x) {
            eng::Label* l = ttf(text, 17, eng::Color3B::WHITE, Vec2(0, 0.5f));
            l->setPosition(x, rs.height / 2);
            row->addChild(l, 2);
        };
        // A negative target marks an empty order. Its row shows dashes but remains a button with
        // the same callback.
        if (o.target >= 0) {
            add(OrderSetStore::getOrderTargetName(o.target), 10);
            add(OrderSetStore::getOrderConditionName(o.condKbn, o.condDetail) + " →", 100);
            add(OrderSetStore::getOrderActionName(o.action), 300);
        } else {
            add("----", 10);
        }
        row->setColor(o.enable ? eng::Color3B::WHITE : eng::Color3B::GRAY);
        rows.push_back(row);
    }
    ScrollMenu* menu = ScrollMenu::createWithArray(rows);
    ScrollMenuView* view =
        ScrollMenuView::createList(menu, eng::Size(kOrderViewW, contentH),
                                   eng::Size(kOrderViewW, kOrderViewH), Vec2(kOrderViewX, kOrderViewY));

    eng::Label* mark = ttf("次ターン行動予定", 20, eng::Color3B::RED, Vec2(0, 0.5f));
    mark->setVisible(false);
    // -1 stands for no planned order and matches the hidden state, so updateNextActionMark(-1)
    // finds nothing to change.
    mark->setUserInt(-1);
    // Inside the container the mark scrolls with the rows, and at z 3 it lies above the flash of
    // orderSelectAction (z 2).
    view->getContainer()->addChild(mark, 3, kOrderMarkTag);
    addChild(view, 4, kOrderListTag);
    // The view must already be on the scene, because the mark is looked up through its tag.
    updateNextActionMark(planOrder[0][slot]);
}

void GameScene::updateNextActionMark(int order) {
    auto* view = dynamic_cast<eng::ScrollView*>(getChildByTag(kOrderListTag));
    if (!view) return;
    eng::Node* mark = view->getContainer()->getChildByTag(kOrderMarkTag);
    // The user value remembers the order shown last, so repeated calls with the same order end
    // here.
    if (!mark || mark->getUserInt() == order) return;
    mark->setUserInt(order);
    // An order outside the list hides the mark. The number has been stored already, so the next
    // valid order is seen as a change.
    if (order < 0 || order >= kOrderCount) {
        mark->setVisible(false);
        return;
    }
    const float contentH = kOrderRowStep * kOrderCount;
    // The height is the same formula as for the rows in createCharaOrder; the two must be changed
    // together. The text begins at x 435.
    mark->setPosition(kOrderViewW - 165, contentH - kOrderRowStep / 2 - kOrderRowStep * order);
    mark->setVisible(true);
}

// Flashes the row of the order that was used. Nothing happens when the list is closed.
void GameScene::orderSelectAction(int order) {
    if (order < 0 || order >= kOrderCount) return;
    auto* view = dynamic_cast<ScrollMenuView*>(getChildByTag(kOrderListTag));
    if (!view || !view->getMenu()) return;
    eng::Node* row = view->getMenu()->getChildByTag(order);
    if (!row) return;
    auto* flash = eng::Sprite::create("orderFrame.png");
    flash->setPosition(row->getPosition());
    // The flash is a separate sprite over the row, so the row's own colour, white or grey, is left
    // untouched when it fades and goes.
    view->getContainer()->addChild(flash, 2);
    flash->runAction(eng::Sequence::create(eng::FadeOut::create(0.5f), eng::RemoveSelf::create()));
}

void GameScene::pushOrderBackBtn() {
    // Without an open list there is nothing to restore.
    if (!detailOpenFlg) return;
    removeChildByTag(kOrderListTag);
    bool anySkill = false;
    // The same range test as in createBackGround, so the automatic button comes back enabled only
    // if some slot really has a skill.
    for (int slot = 0; slot < kBattleSlots; ++slot)
        anySkill = anySkill || (setSkill[slot] >= 0 && setSkill[slot] < kSkillCount);
    if (auto* menu = getChildByTag(kMenuTag)) {
        if (auto* back = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(kOrderBackBtn))) {
            back->setVisible(false);
            back->setEnabled(false);
        }
        if (eng::Node* escape = menu->getChildByTag(kEscapeBtn)) escape->setVisible(true);
        for (int slot = 0; slot < kBattleSlots; ++slot)
            if (auto* skill = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(kSkillBtn + slot))) {
                skill->setVisible(true);
                // Made visible again, a skill button must still be disabled in versus.
                if (pvpFlg) popup::setButtonEnabled(skill, false);
            }
        if (auto* autoBtn = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(kSkillAutoBtn))) {
            autoBtn->setVisible(true);
            popup::setButtonEnabled(autoBtn, anySkill && !pvpFlg);
        }
    }
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        if (eng::Node* n = getChildByTag(kSkillFrameTag + slot)) n->setVisible(true);
        if (eng::Node* n = getChildByTag(kCooldownDialTag + slot)) n->setVisible(true);
    }
    if (eng::Node* caption = getChildByTag(kSkillCaptionTag)) caption->setVisible(true);
    // The panel was removed when the list opened, so it is built again. Only then is the flag
    // cleared, which lets its blocks be pressed.
    createCharaInfoDetail();
    detailOpenFlg = 0;
}

// ---------------------------------------------------------------------------------------------
// Tutorial
// ---------------------------------------------------------------------------------------------

void GameScene::execTutorial() {
    // The page is one above the stored step: step 2 opens page 3 and step 11 opens page 12. Other
    // steps show nothing here.
    const int step = GameManager::sharedGameManager()->tutorialNo[0];
    if (step == 2) {
        createTutorialLayer(1, 3, 0, 0.1f);
    } else if (step == 11) {
        createTutorialLayer(1, 12, 0, 0.5f);
    }
}

void GameScene::createTutorialLayer(int type, int page, int sub, float delay) {
    // The numbers are captured by value because a delayed call runs after this function has
    // returned.
    auto show = [this, type, page, sub] {
        AlertLayer* alert = AlertLayer::create();
        if (!alert) return;
        alert->createTutorialText(type, page, sub);
        addChild(alert, 21, battleAlertTag);
    };
    // With no delay the page appears within this call, which is how afterTutorialOk moves from
    // page to page.
    if (delay <= 0) {
        show();
    } else {
        scheduleOnce([show](float) { show(); }, delay, "tutorialPage");
    }
}

void GameScene::createTutorialHand(const Vec2& pos, bool mirrored) {
    // Only one hand exists at a time; a new one replaces the old.
    removeChildByTag(tutorialHandTag);
    auto* hand = eng::Sprite::create("pointHand.png");
    hand->setPosition(pos);
    hand->setFlippedX(mirrored);
    addChild(hand, 20, tutorialHandTag);
    // The jump covers no distance, so the hand bobs 40 high on one spot until something removes it
    // by its tag.
    hand->runAction(eng::RepeatForever::create(eng::JumpBy::create(0.8f, Vec2(0, 0), 40, 1)));
}

// Chooses what follows a confirmed page by the stored step: 13 and 15 to 18 open the next page, 14
// puts up the hand and waits for a press on a party block, 4 leaves for the home screen, and 19
// ends the row by setting the login bonus flag.
void GameScene::afterTutorialOk() {
    GameManager* gm = GameManager::sharedGameManager();
    const int step = gm->tutorialNo[0];
    switch (step) {
        case 4:
            CommonUtils::cmStomBkMusic();
            eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
            break;
        case 13:
            createTutorialLayer(1, 14, 0, 0);
            break;
        case 14:
            createTutorialHand(Vec2(320, 400), false);
            break;
        case 15:
        case 16:
        case 17:
        case 18:
            createTutorialLayer(1, step + 1, 0, 0);
            break;
        case 19:
            gm->firstLoginBonusFlg = 1;
            break;
        default:
            break;
    }
}
