/*
 * Previews a reincarnation and carries it out. Key choices and the movie bonus change optionGrade
 * and movieRate, and updateSoulAndSphere turns these into the shown gains and the totals that are
 * later paid. The reincarnation button goes through pushReinBtn, which either runs reinProc at
 * once or opens a warning whose confirmation arrives in afterReinConfirm. reinProc writes the
 * whole reset to the store, lets the opener's hook add to it, flushes once and fades the layer
 * out. After that reinDone_ blocks further button actions and a second reset.
 */
#include "home/ReinLayer.h"

#include <cstdio>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/PopupParts.h"
#include "home/OptionItemSelectLayer.h"

using eng::Color3B;
using eng::Vec2;

namespace {

const char* const kKeyNames[3] = {"禁断の継承の鍵", "禁断の転移の鍵", "禁断の魂の鍵"};
const char* const kKeyCaptions[3] = {"継承", "転移", "魂"};
const char* const kRankingWarning[2] = {"※ネットワーク未接続か日付設定の誤りのため",
                                        "デイリーランキングへの反映は行われません。"};

void sprite(eng::Node* parent, const std::string& file, const Vec2& pos, int z) {
    eng::Sprite* s = eng::Sprite::create(file);
    s->setPosition(pos);
    parent->addChild(s, z);
}

}  // namespace

ReinLayer* ReinLayer::create(const Hooks& hooks) {
    ReinLayer* o = new ReinLayer();
    // init already calls the clock and tutorial hooks, so they have to be in place before it runs.
    o->hooks_ = hooks;
    if (!o->init()) {
        delete o;
        return nullptr;
    }
    // Only a layer that initialised goes to the autorelease pool; a failed one has been deleted
    // directly.
    o->autorelease();
    return o;
}

bool ReinLayer::init() {
    if (!ExLayer::init()) return false;
    eng::Store* store = eng::Store::get();
    visibleSize = popup::visibleSize();
    selectOptionNo = -1;
    // -1 means that no key is applied; a chosen key holds grade 1 or 2.
    for (int32_t& g : optionGrade) g = -1;
    bonusSoul = MValue{};
    movieRate = 0;
    // Without a clock hook the flag is 0, the same as a failed check, and pushReinBtn may then
    // show the ranking warning.
    timeCheckFlg = hooks_.timeCheck && hooks_.timeCheck() ? 1 : 0;
    makeModal(this);
    floor = store->getInt(StoreKeys::kCrClearStage, 1);
    soulRank = store->getInt(StoreKeys::kSoulRank, 0);
    // This is the level of study 5 of the magic-sand popup, a percentage: level 150 gives a rate
    // of 1.5.
    sandRate = float(store->getInt(StoreKeys::indexed(StoreKeys::kSandItemPre, 5), 0)) / 100;
    needSoulForRank = rein::loadSoulRankTable();
    getSoulAndSphereCalc();
    shopItem = rein::loadShopRows();
    createPicture();
    // The labels exist only after createPicture, so the gains are computed again here and shown
    // for the first time.
    updateSoulAndSphere();
    if (GameManager::sharedGameManager()->tutorialNo[5] == 0 && hooks_.tutorial) hooks_.tutorial();
    // Needed for update, which collects the movie reward.
    scheduleUpdate();
    return true;
}

void ReinLayer::createPicture() {
    const float w = visibleSize.width;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    sprite(this, "reinResultLogo.png", Vec2(w / 2, 900), 2);
    sprite(this, "soul.png", Vec2(240, soulLabelY), 2);
    sprite(this, "decoLine.png", Vec2(w / 2, 785), 2);
    sprite(this, "crystalSphere.png", Vec2(240, 720), 2);
    sprite(this, "decoLine.png", Vec2(w / 2, 685), 2);
    sprite(this, "kindanKey.png", Vec2(w / 2, 450), 2);

    eng::Label* souls = popup::makeLabel("", 28, Color3B::WHITE, Vec2(0, 0.5f));
    souls->setPosition(290, soulLabelY);
    addChild(souls, 2, kTagSoulLabel);
    eng::Label* bonus = popup::makeLabel("", 28, Color3B::GREEN, Vec2(0, 0.5f));
    bonus->setPosition(305, 805);
    // Stays hidden until updateSoulAndSphere finds a bonus to show.
    bonus->setVisible(false);
    addChild(bonus, 2, kTagBonusLabel);
    eng::Label* spheres = popup::makeLabel("", 28, Color3B::WHITE, Vec2(0, 0.5f));
    spheres->setPosition(290, 720);
    addChild(spheres, 2, kTagSphereLabel);
    eng::Label* movieText = popup::makeLabel("動画視聴で獲得ソウル5%アップ!!", 28);
    movieText->setPosition(w / 2, 620);
    addChild(movieText, 2);

    auto cb = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items;
    items.push_back(popup::makeButton("movieWatchBtn.png", kTagMovie, Vec2(w / 2, 560), cb));
    for (int k = 0; k < 3; ++k) {
        // The three keys stand at 130 left of the centre, on it and 130 right of it, with tags 21,
        // 22 and 23. pushBtn and afterOptionItemSelectLayer depend on these tags being
        // consecutive.
        const Vec2 pos(w / 2 + 130 * (k - 1), 350);
        items.push_back(popup::makeButton("cmSFrame.png", kTagOption1 + k, pos, cb));
        eng::Label* caption = popup::makeLabel(kKeyCaptions[k], 20);
        caption->setPosition(pos + Vec2(0, -58));
        addChild(caption, 2);
    }
    items.push_back(popup::makeButton("reinBtn.png", kTagRein, Vec2(w / 2, 230), cb));
    items.push_back(popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99), cb));
    popup::addMenu(this, items, 2, kTagMenu);
}

void ReinLayer::getSoulAndSphereCalc() {
    // The incense count is read from the store at each call, while floor and soulRank are the
    // values loaded by init.
    const int incense =
        eng::Store::get()->getInt(StoreKeys::indexed(StoreKeys::kShopItemCntPre, rein::kSoulIncenseRow), 0);
    // Of the three keys only the soul key enters the gains. An unset grade of -1 is passed as 0.
    const int soulGrade = optionGrade[2] > 0 ? optionGrade[2] : 0;
    const rein::Gains g = rein::computeGains(floor, soulRank, soulGrade, incense, movieRate, sandRate);
    baseSoul = g.baseSoul;
    bonusSoul = g.bonusSoul;
    totalSoul = g.totalSoul;
    getSphere = g.sphere;
}

void ReinLayer::updateSoulAndSphere() {
    // The members are updated even if a label is missing, and reinProc pays out from them.
    getSoulAndSphereCalc();
    auto* souls = getChildByTag<eng::Label>(kTagSoulLabel);
    auto* bonus = getChildByTag<eng::Label>(kTagBonusLabel);
    auto* spheres = getChildByTag<eng::Label>(kTagSphereLabel);
    if (!souls || !bonus || !spheres) return;
    // The white label shows the base amount and the green one the bonus; the total itself is not
    // displayed.
    souls->setString("x " + CommonUtils::formatNumber(baseSoul.mega, baseSoul.value));
    const bool hasBonus = bonusSoul.value > 0 || bonusSoul.mega > 0;
    // With a bonus the souls move up to 835 and the bonus sits at 805, 15 above and below the
    // usual 820.
    souls->setPositionY(hasBonus ? 835 : soulLabelY);
    bonus->setVisible(hasBonus);
    bonus->setString("+" + CommonUtils::formatNumber(bonusSoul.mega, bonusSoul.value));
    spheres->setString("x " + CommonUtils::formatNumber(getSphere.mega, getSphere.value));
}

void ReinLayer::pushBtn(eng::Ref* sender) {
    popup::playPressSound();
    if (reinDone_) return;
    const int tag = popup::senderTag(sender);
    switch (tag) {
        case kTagClose:
            removeFromParent();
            break;
        case kTagRein:
            pushReinBtn();
            break;
        case kTagMovie:
            // Only a reward granted on the spot is handled here. One that comes from an ad reaches
            // movie_ through the callbacks and is collected in update.
            switch (movie_.offer()) {
                case RewardMovie::Offer::GrantNow:
                    addMovieBonus();
                    break;
                default:
                    break;
            }
            break;
        case kTagOption1:
        case kTagOption1 + 1:
        case kTagOption1 + 2: {
            // Tag 22 gives option 12. It has to be remembered because the picker hands back only a
            // grade, not the key it belongs to.
            selectOptionNo = 11 + tag - kTagOption1;
            OptionItemSelectLayer* picker = OptionItemSelectLayer::create();
            if (!picker) break;
            picker->createItemList(selectOptionNo);
            addChild(picker, 3);
            break;
        }
        default:
            break;
    }
}

void ReinLayer::afterOptionItemSelectLayer(int grade) {
    if (selectOptionNo < 11 || selectOptionNo > 13) return;
    if (grade != 1 && grade != 2) {
        eng::log("ReinLayer: grade %d of key %d ignored", grade, selectOptionNo);
        return;
    }
    // Option 12 with grade 1 sets optionGrade[1] = 1 and shows reinOp_2_1.png.
    const int k = selectOptionNo - 11;
    optionGrade[k] = grade;
    char file[32];
    std::snprintf(file, sizeof file, "reinOp_%d_%d.png", k + 1, grade);
    auto* menu = getChildByTag<eng::Menu>(kTagMenu);
    eng::Node* button = menu ? menu->getChildByTag(kTagOption1 + k) : nullptr;
    if (button) {
        // Choosing again replaces the earlier picture instead of stacking a second one on it.
        button->removeChildByTag(kTagOptionPicture);
        eng::Sprite* picture = eng::Sprite::create(file);
        picture->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        button->addChild(picture, 1, kTagOptionPicture);
    }
    // The inheritance and transfer keys do not change the gains, so only the soul key calls for
    // new figures.
    if (k == 2) updateSoulAndSphere();
}

std::vector<int> ReinLayer::keysLeftAside() const {
    std::vector<int> aside;
    for (int option = 1; option <= 3; ++option) {
        // A key already chosen needs no reminder, whatever its grade.
        if (optionGrade[option - 1] > 0) continue;
        bool owned = false;
        for (int grade = 1; grade <= 2; ++grade) {
            const int row = rein::keyShopRow(option, grade);
            // Either grade is enough, and the option is listed once even if both are owned. The
            // counts are those loaded by init.
            if (shopItem[size_t(row)].haveCnt > 0) owned = true;
        }
        if (owned) aside.push_back(option);
    }
    return aside;
}

void ReinLayer::pushReinBtn() {
    const std::vector<int> aside = keysLeftAside();
    // The fallback of -1 stands for no ranking day stored, so a player without an entry gets no
    // ranking warning.
    const bool joinedToday =
        eng::Store::get()->getInt(StoreKeys::kTodayDRankingDay, -1) == CommonUtils::getNowDate();
    const bool rankingWarning = joinedToday && !timeCheckFlg;
    if (aside.empty() && !rankingWarning) {
        reinProc();
        return;
    }
    openWarning(aside, rankingWarning);
}

void ReinLayer::openWarning(const std::vector<int>& aside, bool rankingWarning) {
    AlertLayer* alert = AlertLayer::create();
    // Without the dialog the reset does not run, because nothing has been confirmed.
    if (!alert) return;
    const float cx = visibleSize.width / 2;
    if (aside.empty()) {
        alert->createOnlyTx(kRankingWarning[0], Vec2(cx, 650), 25);
        alert->createOnlyTx(kRankingWarning[1], Vec2(cx, 610), 25);
    } else {
        alert->createOnlyTx("下記を使用しないまま転生しますか。", Vec2(cx, 650), 30);
        // Option numbers start at 1, hence the - 1. Three names stand at y 566, 526 and 486.
        for (size_t n = 0; n < aside.size(); ++n)
            alert->createOnlyTx(kKeyNames[aside[n] - 1], Vec2(cx, 566 - 40 * float(n)));
        // When both warnings apply, the ranking lines go above the question, in red and smaller
        // type.
        if (rankingWarning) {
            alert->createOnlyTx(kRankingWarning[0], Vec2(cx, 740), 22, Color3B::RED);
            alert->createOnlyTx(kRankingWarning[1], Vec2(cx, 710), 22, Color3B::RED);
        }
    }
    alert->createReinBtn();
    addChild(alert, 3, popupTag);
}

void ReinLayer::afterReinConfirm() {
    reinProc();
}

void ReinLayer::reinProc() {
    // A second confirmation must not pay the gains or use up the keys twice.
    if (reinDone_) return;
    reinDone_ = true;
    if (auto* menu = getChildByTag<eng::Menu>(kTagMenu)) menu->setEnabled(false);

    // Every value is computed and written first; one flush at the end takes the whole reset.
    eng::Store* store = eng::Store::get();
    Result r;
    // The old totals are taken before anything overwrites them; the sums below and the hook's
    // Result both need them.
    r.oldSoul = loadMValue(MValueKeys::soul());
    r.oldSphere = loadMValue(MValueKeys::sphere());
    r.gainedSoul = totalSoul;
    r.gainedSphere = getSphere;

    const int transfer = optionGrade[1] > 0 ? optionGrade[1] : 0;
    const int newFloor = rein::restartFloor(store->getInt(StoreKeys::kCrClearStage, 1), transfer);
    store->setInt(StoreKeys::kCrClearStage, newFloor);
    store->setInt(StoreKeys::kSelectSortieStage, newFloor);
    for (int n = 0; n <= 6; ++n) store->setInt(StoreKeys::indexed(StoreKeys::kEventPtGetCheckPre, n), -1);

    const int inherit = optionGrade[0];
    for (int n = 0; n < rein::kCharaCount; ++n) {
        const int st = store->getInt(StoreKeys::indexed(StoreKeys::kMemberStPre, n), -1);
        // Grade 2 keeps the level of every character, grade 1 only of those whose stored state is
        // 11 to 13, and no key (-1) keeps none. The needed experience is reset for all of them,
        // kept or not.
        const bool keeps = inherit == 2 || (inherit == 1 && st >= 11 && st <= 13);
        if (!keeps) store->setInt(StoreKeys::indexed(StoreKeys::kCharaLvPre, n), 1);
        store->setInt(StoreKeys::indexed(StoreKeys::kCharaNeedExpPre, n), rein::kNeedExpAfterRein);
    }
    for (int option = 1; option <= 3; ++option) {
        const int g = optionGrade[option - 1];
        if (g != 1 && g != 2) continue;
        // One piece of each applied key is used up; keys not chosen keep their count.
        StoreKeys::addCapped(StoreKeys::indexed(StoreKeys::kShopItemCntPre, rein::keyShopRow(option, g)), -1,
                             StoreKeys::kShopItemCap);
    }

    const MValue souls =
        CommonUtils::getMValueAfterPlusM(r.oldSoul.mega, r.oldSoul.value, totalSoul.mega, totalSoul.value);
    storeMValue(MValueKeys::soul(), souls);
    storeMValue(MValueKeys::sphere(), CommonUtils::getMValueAfterPlusM(r.oldSphere.mega, r.oldSphere.value,
                                                                       getSphere.mega, getSphere.value));
    // The rank follows from the new sum, not from the gain alone, so it is worked out after the
    // addition. soulRank still holds the rank from init, which makes the rankUp comparison
    // possible.
    const int newRank = getSoulRankForSoul(souls.mega, souls.value);
    store->setInt(StoreKeys::kSoulRank, newRank);
    r.rankUp = soulRank < newRank;
    StoreKeys::addCapped(StoreKeys::kReinCnt, 1, StoreKeys::kCounterCap);
    StoreKeys::addCapped(StoreKeys::kDayRein, 1, StoreKeys::kCounterCap);

    // The hub adds the day's ranking totals to the same batch.
    if (hooks_.afterRein) hooks_.afterRein(r);
    store->flush();

    eng::LayerColor* fade =
        eng::LayerColor::create(eng::Color4B(0, 0, 0, 0), visibleSize.width, visibleSize.height);
    addChild(fade, 3, kTagFade);
    fade->runAction(eng::FadeIn::create(1.0f));
    // The fade to black takes one second; the layer stays for six in all and then removes itself.
    runAction(eng::Sequence::create(eng::DelayTime::create(6.0f), eng::RemoveSelf::create()));
}

void ReinLayer::addMovieBonus() {
    StoreKeys::addCapped(StoreKeys::kMovieAd, 1, StoreKeys::kCounterCap);
    eng::Store::get()->flush();
    auto* menu = getChildByTag<eng::Menu>(kTagMenu);
    // The button is disabled and hidden, so the movie cannot be started from this popup again.
    if (auto* movie = menu ? dynamic_cast<eng::MenuItem*>(menu->getChildByTag(kTagMovie)) : nullptr) {
        movie->setEnabled(false);
        movie->setVisible(false);
    }
    // The rate is assigned, not added, so a repeated grant would still leave it at 5 %. It must be
    // set before the gains are computed again.
    movieRate = 0.05f;
    updateSoulAndSphere();
}

void ReinLayer::update(float dt) {
    (void)dt;
    // The ad callbacks only pass their events to movie_. Polling here applies the bonus from the
    // layer's own frame update rather than from inside the ad's callback.
    if (movie_.takeGrant()) addMovieBonus();
}
