/*
 * Runs a short timing fight in which the three party slots attack one monster in turn. The caller
 * sets the monster with createDrillEnemy after init; pushStart then swaps the menu for the attack
 * button and sets the gauges moving. Each press goes through pushAttack, which freezes the gauges,
 * turns the reading into damage and schedules either the next slot's turn or endFight. started_
 * and done_ keep each stage from running twice, attackCharaIdx names the slot whose turn it is,
 * and enemyHp carries over between attacks. endFight removes the layer and then passes the result
 * and experience to the ended_ handler.
 */
#include "home/DrillLayer.h"

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/ui/PopupParts.h"
#include "home/DrillParty.h"
#include "home/DrillRules.h"
#include "home/EnseiParts.h"

using eng::Vec2;

namespace {

constexpr int kGaugeAction = 1;

// The still picture is a 50 by 75 cell of the character's main sheet. Two cells of the matching
// "_t" sheet then alternate every 0.2 seconds for as long as the sprite lives.
eng::Sprite* partyPicture(int charaNo) {
    const std::string sheet = "chara_" + std::to_string(charaNo);
    eng::Sprite* s = eng::Sprite::create(sheet + ".png", eng::Rect(0, 150, 50, 75));
    std::vector<eng::SpriteFrame*> frames;
    for (float x : {0.0f, 50.0f})
        frames.push_back(eng::SpriteFrame::create(sheet + "_t.png", eng::Rect(x, 0, 50, 75)));
    eng::Animation* idle = eng::Animation::create(frames, 0.2f);
    idle->setRestoreOriginalFrame(true);
    s->runAction(eng::RepeatForever::create(eng::Animate::create(idle)));
    return s;
}

}  // namespace

bool DrillLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize_ = eng::Director::get()->getVisibleSize();
    const float w = visibleSize_.width, h = visibleSize_.height;
    // -1 means that no track of this layer is playing; stopMusic relies on it.
    musicId = -1;
    makeModal(this);
    const drill::Party p = drill::readParty();
    for (int s = 0; s < 3; ++s) {
        partyNo[s] = p.charaNo[s];
        party[s] = p.member[s];
    }
    readTables();

    GameManager* gm = GameManager::sharedGameManager();
    // The music already playing is muted rather than stopped, so closing before the fight only has
    // to turn its volume back up.
    if (gm->bgmId != -1) eng::Audio::setVolume(gm->bgmId, 0);
    if (gm->bgmFlg) musicId = eng::Audio::play("drill.mp3", true, 1.0f);

    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 50), w, h), 0);
    eng::Sprite* panel = eng::Sprite::create("cmModalLayer.png");
    panel->setPosition(w / 2, h / 2 - popup::kPanelDrop);
    addChild(panel, 1);
    eng::Sprite* bk = eng::Sprite::create("drillBk.png");
    bk->setPosition(w / 2, h / 2);
    addChild(bk, 2);
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(this,
                   {popup::makeButton("cmCloseBtn.png", kBtnClose, Vec2(w / 2, 99), onPush),
                    popup::makeButton("startBtn.png", kBtnStart, Vec2(w / 2, 230), onPush)},
                   3, kMenu);
    for (int s = 0; s < 3; ++s) {
        // A negative number leaves the slot without a picture. pushAttack then finds no node for
        // it and skips the swing, but still works out damage from party[slot].
        if (partyNo[s] < 0) continue;
        eng::Sprite* pic = partyPicture(partyNo[s]);
        pic->setAnchorPoint(Vec2(0.5f, 0));
        // Slots stand 120 apart going down: slot 0 at y 696, slot 1 at 576, slot 2 at 456.
        pic->setPosition(160, 696 - 120 * float(s));
        addChild(pic, 6, kTagParty0 + s);
    }
    return true;
}

// Fills the weapon and effect arrays, indexed by row number, that weaponAnime and effectOnMonster
// read. The column names are looked up as spelled here, so "rotaion" and "hight" have to stay in
// step with the tables.
void DrillLayer::readTables() {
    for (const auto& [no, row] : CommonUtils::loadTable("weaponData.csv", kWeaponRows)) {
        weapon_[no] = {CommonUtils::csvInt(row, "action"), CommonUtils::csvInt(row, "effect"),
                       CommonUtils::csvInt(row, "rotaion")};
    }
    for (const auto& [no, row] : CommonUtils::loadTable("effectData.csv", kEffectRows)) {
        effect_[no] = {CommonUtils::csvInt(row, "width"), CommonUtils::csvInt(row, "hight"),
                       CommonUtils::csvInt(row, "yokomas"), CommonUtils::csvInt(row, "tatemas"),
                       CommonUtils::csvInt(row, "direction")};
    }
}

// Puts the monster on the field at full health. monster.hp stays the maximum that the bar is
// measured against, while enemyHp goes down with each hit.
void DrillLayer::createDrillEnemy(int enemyNo, int enemyLv) {
    monster = CommonUtils::getMonsterInfoForLv(enemyNo, enemyLv, 0, 0);
    enemyHp = monster.hp;
    eng::Sprite* pic = eng::Sprite::create(monster.file);
    pic->setAnchorPoint(Vec2(0.5f, 0));
    pic->setPosition(466, 578);
    pic->setFlippedX(true);
    addChild(pic, 3, kTagMonster);
    const eng::Size ps = pic->getContentSize();
    eng::Sprite* frame = eng::Sprite::create("barFrame.png");
    const eng::Size fs = frame->getContentSize();
    frame->setAnchorPoint(Vec2(0, 0));
    // Relative to the monster's picture: centred below its feet with a gap of 8. A picture 200
    // wide and a frame 120 by 20 give (40, -28). As children of the picture, frame and bar leave
    // together with it.
    const Vec2 at((ps.width - fs.width) / 2, -8 - fs.height);
    frame->setPosition(at);
    pic->addChild(frame, 2);
    eng::ProgressBar* bar = ensei::makeBar("barBar.png", at);
    bar->setPercentage(100);
    pic->addChild(bar, 2, kTagHpBar);
}

void DrillLayer::pushBtn(eng::Ref* sender) {
    const int tag = popup::senderTag(sender);
    // Handled before the common press sound, because an attack plays its weapon's own sound
    // instead.
    if (tag == kBtnAttack) {
        pushAttack();
        return;
    }
    CommonUtils::cmPlayEffect("commonSe");
    if (done_) return;
    if (tag == kBtnStart) {
        pushStart();
    } else if (tag == kBtnClose && !started_) {
        done_ = true;
        stopMusic();
        GameManager* gm = GameManager::sharedGameManager();
        if (gm->bgmId != -1) eng::Audio::setVolume(gm->bgmId, 1.0f);
        removeFromParent();
    }
}

void DrillLayer::pushStart() {
    if (started_) return;
    started_ = true;
    const float w = visibleSize_.width;
    // This takes the close button away too, so a started fight runs to its end. The new menu
    // reuses the kMenu tag, under which pushAttack looks for the attack button.
    removeChildByTag(kMenu);
    attackCharaIdx = 0;
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    popup::addMenu(this, {popup::makeButton("drillAtkBtn.png", kBtnAttack, Vec2(w / 2, 250), onPush)}, 3,
                   kMenu);
    eng::Sprite* frame = eng::Sprite::create("drillGageFrame.png");
    frame->setAnchorPoint(Vec2(0.5f, 0));
    frame->setPosition(w / 2, 350);
    addChild(frame, 5);
    // The two bars meet at the middle of the screen: the front one is anchored on its left edge
    // and extends right, the back one is anchored on its right edge and extends left.
    for (int tag : {kTagGauge, kTagGaugeBack}) {
        eng::ProgressBar* g = eng::ProgressBar::create(eng::Sprite::create("drillGageGage2.png"));
        g->setType(eng::ProgressBar::Type::Bar);
        g->setBarChangeRate(Vec2(1, 0));
        const bool back = tag == kTagGaugeBack;
        g->setMidpoint(Vec2(back ? 1.0f : 0.0f, 0.5f));
        g->setReverseDirection(back);
        g->setAnchorPoint(Vec2(back ? 1.0f : 0.0f, 0));
        g->setPosition(w / 2, 362);
        g->setPercentage(0);
        addChild(g, 4, tag);
    }
    startGauges();
}

// Starts both gauges from their initial ends, at the start of the fight and again for each later
// turn. Old actions are stopped first so that two sweeps never drive the same bar.
void DrillLayer::startGauges() {
    auto sweep = [this](int tag, float from, float to) {
        auto* g = getChildByTag<eng::ProgressBar>(tag);
        if (!g) return;
        g->stopAllActions();
        g->setPercentage(from);
        // One second of steady movement, then a 0.01 second return to the starting end, repeated
        // until pushAttack stops it.
        auto* a = eng::RepeatForever::create(
            eng::Sequence::create(eng::ProgressTo::create(1.0f, to), eng::ProgressTo::create(0.01f, from)));
        a->setTag(kGaugeAction);
        g->runAction(a);
    };
    sweep(kTagGauge, 0, 100);
    sweep(kTagGaugeBack, 100, 0);
}

void DrillLayer::pushAttack() {
    if (done_ || !started_) return;
    eng::Node* menu = getChildByTag(kMenu);
    auto* btn = menu ? menu->getChildByTag<eng::MenuItem>(kBtnAttack) : nullptr;
    // The disabled button acts as the lock for the turn. A second press returns here until the
    // timed step below enables the button again, so one turn cannot deal damage twice.
    if (!btn || !btn->isEnabled()) return;
    btn->setEnabled(false);
    btn->setVisible(false);
    double percent = 0;
    for (int tag : {kTagGauge, kTagGaugeBack}) {
        auto* g = getChildByTag<eng::ProgressBar>(tag);
        if (!g) continue;
        g->stopAllActions();
        // Both bars freeze where they are, but only the front one counts. Stopped halfway through
        // its sweep, it gives a percent of about 50.
        if (tag == kTagGauge) percent = g->getPercentage();
    }

    const int slot = attackCharaIdx;
    const charaStatusInfo& member = party[slot];
    if (eng::Node* attacker = getChildByTag(kTagParty0 + slot)) {
        attacker->runAction(eng::Sequence::create(eng::MoveBy::create(0.1f, Vec2(10, 0)),
                                                  eng::DelayTime::create(0.05f),
                                                  eng::MoveBy::create(0.1f, Vec2(-10, 0))));
        weaponAnime(attacker, member.weaponNo);
    }
    effectOnMonster(member.weaponNo);

    int d = drill::damage(member.attack, percent);
    // While this condition holds, the third attack takes exactly the health left, whatever the
    // gauge showed, so the fight is won. It has to be set before enemyHp is reduced below.
    if (slot == 2 && GameManager::sharedGameManager()->tutorialNo[1] <= 7) d = enemyHp;
    damages.push_back(d);

    eng::Node* pic = getChildByTag(kTagMonster);
    if (pic) {
        eng::Label* num = eng::Label::createWithBMFont("fonts/damageFont.fnt", std::to_string(d));
        num->setPosition(pic->getPosition() + Vec2(0, -30));
        addChild(num, 7);
        // The number hops for 0.7 seconds, rests for 0.5 and is gone after 1.2, just as the next
        // turn begins.
        num->runAction(eng::Sequence::create(eng::JumpBy::create(0.7f, Vec2(0, 0), 20, 1),
                                             eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));
    }
    const int before = enemyHp;
    // Health stops at 0: 100 less 30 leaves 70, while 50 less 80 gives 0 and not -30. The checks
    // below for a beaten monster compare with exactly 0.
    enemyHp = enemyHp - d < 1 ? 0 : enemyHp - d;
    if (pic) {
        if (auto* bar = pic->getChildByTag<eng::ProgressBar>(kTagHpBar)) {
            // The bar is first put at the health before this hit, then slides to the new value in
            // 0.1 seconds.
            bar->setPercentage(float(drill::hpBar(before, monster.hp)));
            bar->runAction(eng::ProgressTo::create(0.1f, float(drill::hpBar(enemyHp, monster.hp))));
        }
        // A beaten monster stays for a second so that the hit can be seen, then fades and is
        // removed after 1.3 seconds, before endFight runs at 2 seconds.
        if (enemyHp == 0)
            pic->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::FadeOut::create(0.3f),
                                                 eng::RemoveSelf::create()));
    }

    // Another turn follows only after slots 0 and 1, and only while the monster lives. The third
    // attack or a winning hit goes to endFight, so there are at most three attacks.
    if (attackCharaIdx < 2 && enemyHp > 0) {
        runAction(eng::Sequence::create(eng::DelayTime::create(1.2f), eng::CallFunc::create([this] {
                                            // The slot moves on only when the pause is over,
                                            // together with the gauges and the button, so these
                                            // three always change as one.
                                            ++attackCharaIdx;
                                            startGauges();
                                            eng::Node* m = getChildByTag(kMenu);
                                            if (auto* b = m ? m->getChildByTag<eng::MenuItem>(kBtnAttack)
                                                            : nullptr) {
                                                b->setEnabled(true);
                                                b->setVisible(true);
                                            }
                                        })));
    } else {
        runAction(eng::Sequence::create(eng::DelayTime::create(2.0f),
                                        eng::CallFunc::create([this] { endFight(); })));
    }
}

// Swings the weapon as a child of the attacker, so it follows the attacker's step forward and its
// positions are relative to the attacker's picture. A number outside the table means no weapon and
// no sound.
void DrillLayer::weaponAnime(eng::Node* attacker, int weaponNo) {
    if (weaponNo < 0 || weaponNo >= kWeaponRows) return;
    const eng::Size as = attacker->getContentSize();
    const std::string file = CommonUtils::getBuguName(0, weaponNo);
    eng::Sprite* wpn = eng::Sprite::create(file);
    attacker->addChild(wpn, 1);
    // Each case below, the default included, must set this, since the shared last step puts it
    // into a sequence.
    eng::FiniteTimeAction* motion = nullptr;
    const char* sound = "sword";
    switch (weapon_[weaponNo].action) {
        case 1:
            wpn->setPosition(as.width, as.height / 2);
            wpn->setFlippedX(true);
            motion = eng::Sequence::create(eng::DelayTime::create(0.3f), eng::FadeOut::create(0.2f));
            sound = "tue";
            break;
        case 2:
            wpn->setPosition(as.width / 2, as.height / 2 - 10);
            wpn->setRotation(135);
            motion =
                eng::Sequence::create(eng::MoveBy::create(0.07f, Vec2(30, 0)), eng::FadeOut::create(0.3f));
            sound = "yari";
            break;
        case 3: {
            wpn->setPosition(as.width, as.height / 2);
            wpn->setFlippedY(true);
            wpn->setRotation(135);
            std::vector<eng::SpriteFrame*> frames;
            for (int k = 0; k < 2; ++k) {
                const std::string f = "weapon_" + std::to_string(weaponNo) + "_" + std::to_string(k) + ".png";
                // A picture that cannot be loaded is left out. If neither loads, the weapon still
                // moves and fades, just without changing its image.
                if (eng::Texture* t = eng::TextureCache::get()->addImage(f))
                    frames.push_back(eng::SpriteFrame::createWithTexture(
                        t, eng::Rect(0, 0, float(t->width()), float(t->height()))));
            }
            if (!frames.empty()) wpn->runAction(eng::Animate::create(eng::Animation::create(frames, 0.17f)));
            motion = eng::Sequence::create(eng::MoveBy::create(0.1f, Vec2(-2, 0)),
                                           eng::MoveBy::create(0.07f, Vec2(4, 0)),
                                           eng::DelayTime::create(0.3f), eng::FadeOut::create(0.01f));
            sound = "yumi";
            break;
        }
        default: {
            wpn->setPosition(as.width / 2 - 10, as.height + 10);
            wpn->setFlippedX(true);
            wpn->setRotation(-65);
            // The weapon swings in an arc from above the head down to the front edge while turning
            // from -65 to 45 degrees. For a picture of 50 by 75 it goes from (15, 85) to (50,
            // 37.5) in 0.3 seconds.
            eng::BezierConfig c;
            c.controlPoint1 = Vec2(as.width / 2 + 10, as.height + 10);
            c.controlPoint2 = Vec2(as.width, as.height * 0.75f);
            c.endPosition = Vec2(as.width, as.height / 2);
            motion = eng::Sequence::create(
                eng::Spawn::create(eng::BezierTo::create(0.3f, c), eng::RotateTo::create(0.3f, 45)),
                eng::FadeOut::create(0.2f));
            break;
        }
    }
    // Whatever the motion, the weapon removes itself afterwards, so none are left on the attacker
    // for the next fight turn.
    wpn->runAction(eng::Sequence::create(motion, eng::RemoveSelf::create()));
    CommonUtils::cmPlayEffect(sound);
}

// Plays the weapon's hit effect over the middle of the monster. It goes from weapon number to
// effect number to sheet layout, and quietly does nothing if the monster or a valid row is
// lacking.
void DrillLayer::effectOnMonster(int weaponNo) {
    eng::Node* pic = getChildByTag(kTagMonster);
    if (!pic || weaponNo < 0 || weaponNo >= kWeaponRows) return;
    const int e = weapon_[weaponNo].effect;
    if (e < 0 || e >= kEffectRows) return;
    const EffectRow& row = effect_[e];
    // The column count is used as a divisor below, so zero must not get past this point; sizes of
    // zero or less would give no usable cell either.
    if (row.width <= 0 || row.hight <= 0 || row.yokomas <= 0 || row.tatemas <= 0) return;
    const std::string file = "effect_" + std::to_string(e) + ".png";
    eng::Sprite* fx = eng::Sprite::create(file, eng::Rect(0, 0, float(row.width), float(row.hight)));
    const eng::Size ps = pic->getContentSize();
    fx->setPosition(ps.width / 2, ps.height / 2);
    fx->setRotation(float(weapon_[weaponNo].rotation));
    if (row.direction == 0) fx->setFlippedX(true);
    pic->addChild(fx, 1);
    std::vector<eng::SpriteFrame*> frames;
    // Cell 0 is already on show as the sprite itself, so the frames start at 1. Cells run left to
    // right, then down: with 4 columns and cells of 100 by 80, k = 5 is column 1 of row 1, at
    // (100, 80).
    for (int k = 1; k < row.yokomas * row.tatemas; ++k)
        frames.push_back(eng::SpriteFrame::create(
            file, eng::Rect(float(k % row.yokomas * row.width), float(k / row.yokomas * row.hight),
                            float(row.width), float(row.hight))));
    std::vector<eng::FiniteTimeAction*> steps;
    // Each frame lasts 0.05 seconds, so 4 by 2 cells play for 0.35. A sheet with a single cell has
    // no further frames, and the sprite is then removed without an animation.
    if (!frames.empty()) steps.push_back(eng::Animate::create(eng::Animation::create(frames, 0.05f)));
    steps.push_back(eng::RemoveSelf::create());
    fx->runAction(eng::Sequence::create(steps));
}

void DrillLayer::endFight() {
    if (done_) return;
    done_ = true;
    const bool won = enemyHp <= 0;
    // The experience is worked out for a loss as well; won is handed over so that drill::fightExp
    // can tell the two apart.
    const int exp = drill::fightExp(
        won, monster.exp, eng::Store::get()->getInt(StoreKeys::indexed(StoreKeys::kSandItemPre, 4), 0));
    stopMusic();
    // Off the hub first: the hub puts the result where this fight was.
    retain();
    // The reference taken just above keeps this object alive after its parent lets go, because
    // ended_ is a member and is still to be called. The handler gets 0 for a win and 1 for a loss,
    // and release() then gives the reference back.
    removeFromParent();
    if (ended_) ended_(won ? 0 : 1, exp);
    release();
}

// Resetting the id makes a second call do nothing, and the same holds when no track was started.
void DrillLayer::stopMusic() {
    if (musicId != -1) eng::Audio::stop(musicId);
    musicId = -1;
}
