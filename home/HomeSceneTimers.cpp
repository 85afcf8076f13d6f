// The hub's sense of time: the frame counters, the party walk, the clock check, the day change with
// the daily resets and the login bonus, and the experience of lagging party members.
#include <algorithm>
#include <climits>
#include <ctime>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "home/HomeScene.h"

using eng::Vec2;

namespace {

constexpr const char* kFont = "fonts/Kazesawa-Regular.ttf";
constexpr int kTopLevel = 999;

// Values outside the 32-bit range stop at its ends instead of wrapping, so a huge time difference
// cannot change its sign.
int32_t clampToInt(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Row of the character sheet for a walking direction: 1 right, 2 left, 3 up, 4 down, 0 none.
float sheetRow(int dir) {
    switch (dir) {
        case 1:
            return 150;
        case 2:
            return 75;
        case 3:
            return 225;
        // Down (4) and standing still (0) share the top row of the sheet.
        default:
            return 0;
    }
}

}  // namespace

// --- per-frame counters ---

void HomeScene::update(float dt) {
    (void)dt;
    // The counter runs from 0 to one past the limit and the call after that acts, so a limit of 60
    // means one step every 62 frames. The two counters below work the same way.
    if (walkFrameCnt > kWalkLimit) {
        walkFrameCnt = 0;
        for (int i = 0; i < 3; ++i) moveCharacter(i);
    } else {
        ++walkFrameCnt;
    }

    if (mahojinFrameCnt > kMahojinLimit) {
        advanceMahojin();
        // One second's worth of experience for each turn of this counter. It changes only the
        // party arrays; checkPasstime() is where they are written to the store.
        getExpLowLvChara(1);
        mahojinFrameCnt = 0;
    } else {
        ++mahojinFrameCnt;
    }

    if (villagerFrameCnt > kVillagerLimit) {
        // villagerKbn goes back to 0 when a villager ends its walk. If one is still walking, this
        // turn is skipped and the next chance comes a full count later.
        if (villagerKbn == 0) createVillager();
        villagerFrameCnt = 0;
    } else {
        ++villagerFrameCnt;
    }

    // A day-change bonus waits until no popup is open, so no popup that still owes the player
    // something is taken down by it.
    if (loginBonusPending_ && !getChildByTag(popupTag) && getTimeCheckResult()) {
        // Cleared before the grant, so that the next frame does not start it again.
        loginBonusPending_ = false;
        grantDayLoginBonus();
    }

    // The tutorial pointer shows a button of the hub: it is hidden while a popup covers the hub.
    if (eng::Node* hand = getChildByTag(tutorialHandTag))
        hand->setVisible(getChildByTag(popupTag) == nullptr);
}

// --- the party walk ---

void HomeScene::moveCharacter(int member) {
    if (member < 0 || member > 2) return;
    std::mt19937 engine = eng::Random::fresh();
    // A 32-bit draw divided by 2^32 lies in 0 up to but not including 1. The fifths below make the
    // four directions and standing still equally likely.
    const double u = engine() / 4294967296.0;
    int dir = 0;
    if (u < 0.2) {
        dir = 1;
    } else if (u < 0.4) {
        dir = 2;
    } else if (u < 0.6) {
        dir = 3;
    } else if (u < 0.8) {
        dir = 4;
    }
    int col = charaCol[member], row = charaRow[member];
    if (dir == 1) ++col;
    if (dir == 2) --col;
    if (dir == 3) --row;
    if (dir == 4) ++row;
    // A step over the edge ends on the same tile: from column 0 a step left gives -1, which
    // becomes 0, and a member already standing there is not animated.
    col = std::clamp(col, 0, kTileCols - 1);
    row = std::clamp(row, 0, kTileRows - 1);
    const Vec2 target = charaPos[row][col];
    if (target == Vec2(0, 0)) return;  // a blocked tile
    moveCharacterAnime(target, dir, member);
    // The tile is updated at once although the sprite needs a second to get there. The next step
    // counts from this tile, not from the sprite's position on the way.
    charaCol[member] = col;
    charaRow[member] = row;
}

void HomeScene::moveCharacterAnime(const Vec2& target, int dir, int member) {
    auto* chara = getChildByTag<eng::Sprite>(kTagParty0 + member);
    // Without a sprite, or when it already stands on the target, there is no walk to show.
    if (!chara || chara->getPosition() == target) return;
    const std::string file = "chara_" + std::to_string(partyCharaNo[member]) + ".png";
    std::vector<eng::SpriteFrame*> frames;
    // The three walking poses lie side by side, 50 wide and 75 high; the direction selects the
    // row.
    for (float x : {0.0f, 50.0f, 100.0f})
        frames.push_back(eng::SpriteFrame::create(file, eng::Rect(x, sheetRow(dir), 50, 75)));
    eng::Animation* walk = eng::Animation::create(frames, 0.2f, 2);
    chara->runAction(eng::Spawn::create(eng::MoveTo::create(1.0f, target), eng::Animate::create(walk)));
}

// --- the clock ---

void HomeScene::timeCheckResult(NtpResult result) {
    // Any result other than NG counts as a good clock.
    timeOkFlg = result != NtpResult::NG ? 1 : 0;
    timeCheckDoneFlg = 1;
    // This flag overrules the result just stored, so even an NG passes.
    if (GameManager::sharedGameManager()->timeCheckAllOkFlg) {
        timeOkFlg = 1;
        timeCheckDoneFlg = 1;
        eng::log("timecheckresult allOk");
    }
    if (timeOkFlg) {
        // The catch-up and the day change start only from here, after an accepted clock. With a
        // rejected one no time is credited and the saved time stays as it was.
        scheduleOnce(
            [this](float) {
                checkPasstime();
                checkDRanking();
            },
            0.2f, "homeCheckPasstime");
    }
}

bool HomeScene::getTimeCheckResult() const {
    // Both flags are needed: while a new check is running the done flag is 0, so the verdict of
    // the previous check no longer counts.
    return timeCheckDoneFlg && timeOkFlg;
}

void HomeScene::enterForground() {
    eng::log("enterForground");
    timeCheckDoneFlg = 0;
    Singleton<NtpChecker>::sharedInstance()->check(this, &HomeScene::timeCheckResult);
}

// --- catch-up and day change ---

void HomeScene::checkPasstime() {
    eng::Store* store = eng::Store::get();
    const int today = CommonUtils::getNowDate();
    // With no date stored, the default differs from today, so a first start is treated as a day
    // change. The default need not be a real date: on 20240301 it is 20240300.
    const int last = store->getInt(StoreKeys::kLastLoginBonusDate, today - 1);

    const int64_t now = eng::Clock::now();
    // With no saved time the difference is 0 and no experience is credited.
    const int64_t saved = store->getInt(StoreKeys::kSaveTime, int(now));
    getExpLowLvChara(clampToInt(now - saved));
    // The experience paid for the time away goes out in the same flush as the new save time.
    writePartyExp();
    store->setInt(StoreKeys::kSaveTime, int(now));

    if (today != last) {
        // A reset already made today (a bonus that was waiting when the game stopped) is kept.
        if (store->getInt(StoreKeys::kDailyArchiveSetDate, -1) != today) setDailyArchieve();
        if (getChildByTag(popupTag)) {
            // update() hands the bonus out once the popup has closed and the clock verdict is
            // good.
            loginBonusPending_ = true;
        } else {
            grantDayLoginBonus();
        }
    } else if (store->getInt(StoreKeys::kDailyArchiveSetDate, -1) == -1) {
        // The bonus date is already today's but no daily set has ever been stamped, so one is made
        // now.
        setDailyArchieve();
    }
    store->flush();
}

// Returns the day of the seven-day round to pay. Day 3 followed by the next date gives 4; a missed
// day, a finished round (7) or no round yet (0) gives 1.
int HomeScene::getLoginBonusDay(int today, int last, int cnt) {
    if (cnt == 0 || cnt == 7) return 1;
    if (cnt < 0 || cnt > 7) {
        eng::log("HomeScene: login-bonus day count %d out of range; day 1", cnt);
        return 1;
    }
    // Within a month plain arithmetic is enough: 20240514 to 20240515 share 202405 and differ by
    // 1. At a month's end, as from 20240531 to 20240601, the numbers are not neighbours, so the
    // midnights are compared instead.
    const bool consecutive =
        (today / 100 == last / 100 && today == last + 1) || getDiffSec(last, today) == 86400;
    return consecutive ? cnt + 1 : 1;
}

void HomeScene::grantDayLoginBonus() {
    eng::Store* store = eng::Store::get();
    const int today = CommonUtils::getNowDate();
    const int last = store->getInt(StoreKeys::kLastLoginBonusDate, today - 1);
    if (today == last) return;  // given meanwhile
    const int day = getLoginBonusDay(today, last, store->getInt(StoreKeys::kLoginBonusDateCnt, 0));
    removeChildByTag(popupTag);
    showLoginBonusBoard(day);
    // Bonus, day count and date are all written before the one flush below. Flushing in between
    // could store the bonus without the date that stops it from being paid again.
    procLoginBonus(day);
    store->setInt(StoreKeys::kLoginBonusDateCnt, day);
    store->setInt(StoreKeys::kLastLoginBonusDate, today);
    StoreKeys::addCapped(StoreKeys::kPlayDayCnt, 1, StoreKeys::kCounterCap, 1);
    store->flush();
}

// Seconds from dateA to dateB, counted between local midnights and negative if dateB is earlier.
// An unreadable date gives 0, which getLoginBonusDay() takes as not consecutive, so the round
// restarts at day 1.
int HomeScene::getDiffSec(int dateA, int dateB) {
    auto midnight = [](int date, std::time_t& out) {
        const std::string s = std::to_string(date);
        if (s.size() != 8) {
            eng::log("HomeScene: date %d is not yyyymmdd", date);
            return false;
        }
        std::tm t{};
        // std::tm counts years from 1900 and months from 0: 20240601 becomes year 124, month 5,
        // day 1.
        t.tm_year = std::stoi(s.substr(0, 4)) - 1900;
        t.tm_mon = std::stoi(s.substr(4, 2)) - 1;
        t.tm_mday = std::stoi(s.substr(6, 2));
        // A negative value lets mktime work out whether daylight saving time applies on that date.
        t.tm_isdst = -1;
        out = std::mktime(&t);
        return out != std::time_t(-1);
    };
    std::time_t a = 0, b = 0;
    if (!midnight(dateA, a) || !midnight(dateB, b)) return 0;
    return clampToInt(int64_t(std::difftime(b, a)));
}

void HomeScene::setDailyArchieve() {
    eng::Store* store = eng::Store::get();
    // Slot n gets type n and the target at the same index; its "get" mark goes back to 0 along
    // with the day's counters.
    static const int targets[3] = {50, 2, 1};
    for (int n = 0; n < 3; ++n) {
        store->setInt(StoreKeys::indexed(StoreKeys::kDayArchiveTypePre, n), n);
        store->setInt(StoreKeys::indexed(StoreKeys::kDayArchiveCntPre, n), targets[n]);
        store->setInt(StoreKeys::indexed(StoreKeys::kDayArchiveGetPre, n), 0);
    }
    store->setInt(StoreKeys::kDayKillZako, 0);
    store->setInt(StoreKeys::kDayKillBoss, 0);
    store->setInt(StoreKeys::kDayRein, 0);
    // This stamp keeps checkPasstime() from resetting the same day twice, which would wipe
    // progress made since.
    store->setInt(StoreKeys::kDailyArchiveSetDate, CommonUtils::getNowDate());
    store->flush();
}

void HomeScene::procLoginBonus(int day) {
    if (day < 1 || day > 7) {
        eng::log("HomeScene: no login bonus for day %d", day);
        return;
    }
    // The table is indexed by the day itself, 1 to 7, hence the range check above.
    const LoginBonus bonus = loginBonusTable[day];
    // Only the amount matching the bonus kind is filled in. The others stay 0 and pass through the
    // additions below without effect.
    int goldAdd = 0, gemAdd = 0, cubeAdd = 0, sandAdd = 0;
    if (bonus.kind == kBonusGold) goldAdd = bonus.amount;
    if (bonus.kind == kBonusCube) cubeAdd = bonus.amount;
    if (bonus.kind == kBonusGemEach) gemAdd = bonus.amount;
    if (bonus.kind == kBonusMagicSand) sandAdd = bonus.amount;

    // Written, not flushed: the caller flushes it with the day it marks.
    MValue gold = loadMValue(MValueKeys::money());
    storeMValue(MValueKeys::money(), CommonUtils::getMValueAfterPlus(gold.mega, gold.value, goldAdd));
    for (int g = 0; g < 3; ++g) {
        // Each of the three gems gets the full amount: 100 means 100 of each, not 100 shared out.
        MValue v = loadMValue(MValueKeys::gem(g));
        storeMValue(MValueKeys::gem(g), CommonUtils::getMValueAfterPlus(v.mega, v.value, gemAdd));
    }
    StoreKeys::addCapped(StoreKeys::kStCrystal, cubeAdd, StoreKeys::kCurrencyCap);
    MValue sand = loadMValue(MValueKeys::magicSand());
    storeMValue(MValueKeys::magicSand(), CommonUtils::getMValueAfterPlus(sand.mega, sand.value, sandAdd));
    updateDispMaterial();
}

// --- experience of lagging members ---

void HomeScene::getExpLowLvChara(int seconds) {
    // Finds the highest level in the party. Only members below it gain anything, and none is
    // raised above it.
    int top = 0;
    for (int i = 1; i < 3; ++i)
        if (partyLv[i] > partyLv[top]) top = i;
    const int topLv = partyLv[top];
    const int64_t step =
        std::max(1, CommonUtils::getNeedExpForLv(std::min(topLv, kTopLevel)) / kExpStepDivisor);
    // The clock moved back gives nothing; a long absence is limited to what a 32-bit amount holds.
    const int64_t amount = std::min<int64_t>(int64_t(std::max(seconds, 0)) * step, INT32_MAX);

    for (int i = 0; i < 3; ++i) {
        // Members level with the leader, or already at 999, gain nothing.
        if (partyLv[i] >= topLv || partyLv[i] > kTopLevel - 1) continue;
        // partyNeedExp counts down what is left to the next level: with 100 left, a gain of 30
        // leaves 70 and shows "+30".
        int64_t need = int64_t(partyNeedExp[i]) - amount;
        if (need > 0) {
            partyNeedExp[i] = int32_t(need);
            floatExpText(i, "+" + std::to_string(amount));
            continue;
        }
        int level = partyLv[i] + 1;
        if (level <= kTopLevel - 1) {
            // Here need is zero or below, and the surplus buys further levels. With -50 at level 5
            // and 40 needed per level, -10 remains, so level 6 is reached; the next 40 makes it
            // 30, and the climb stops there.
            while (level < topLv) {
                need += CommonUtils::getNeedExpForLv(level);
                if (need > 0 || level >= kTopLevel) break;
                ++level;
            }
            need = CommonUtils::getNeedExpForLv(level);
        }
        partyNeedExp[i] = clampToInt(need);
        partyLv[i] = level;
        floatExpText(i, "LevelUp");
    }
}

void HomeScene::floatExpText(int member, const std::string& text) {
    eng::Node* chara = getChildByTag(kTagParty0 + member);
    // Without a sprite only the text is dropped; the experience has already been added.
    if (!chara) return;
    eng::Label* label = eng::Label::createWithTTF(text, kFont, 25);
    label->setColor(eng::Color3B(247, 222, 82));
    label->setPosition(chara->getPosition() + Vec2(0, 80));
    // The label belongs to the hub, not to the character, so it rises from where the member stood
    // even if the member walks on. It removes itself after fading.
    addChild(label, kZExpText);
    label->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(0.6f, Vec2(0, 30)), eng::FadeOut::create(0.6f)),
        eng::RemoveSelf::create()));
}
