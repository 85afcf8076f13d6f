/*
 * Draws the prizes of a pull and turns them into stored values. init fills the two prize tables,
 * and setTimeCheck then builds the screen from them. A button press goes through pushBtn to
 * startGatya, which checks the cubes and draws but stores nothing: price, prizes and marks go to
 * the callback. payOut checks the price again, gathers the new values in one snapshot and writes
 * them together, so the payment and the prizes cannot be stored apart.
 */
#include "home/GatyaMenuLayer.h"

#include <algorithm>
#include <random>

#include "core/CommonUtils.h"
#include "core/ItemBox.h"
#include "core/SaveFiles.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/PopupParts.h"

using eng::Vec2;

namespace {

// One cycle takes four seconds, two growing and two shrinking. A new action is built per call, so
// the bonus button and the free badge each run their own.
eng::Action* pulse() {
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(2, 1.05f), eng::ScaleTo::create(2, 0.95f)));
}

}  // namespace

// Loads the data but draws no buttons or frames; those appear when setTimeCheck is called.
bool GatyaMenuLayer::init() {
    if (!ExLayer::init()) return false;
    visibleSize = eng::Director::get()->getVisibleSize();
    eng::Store* st = eng::Store::get();
    // Read once for the life of the layer. The same flag covers the equipment frame, greys its
    // buttons and stops startGatya for kind 1.
    eqGatyaFlg = CommonUtils::getHaveValue(st->getInt(MValueKeys::named("soul").mega, 0),
                                           st->getInt(MValueKeys::named("soul").value, 0), kEqGatyaSoul);
    ExLayer::makeModal(this);
    // The tables must be loaded before the material step, which works on the entries in place;
    // loading afterwards would put the ungrown amounts back.
    initSetupGatya();
    initSetupMaterial();
    return true;
}

// Rebuilds the screen from nothing, so a popup that is open goes as well. init leaves timeCheckFlg
// unset, so this has to run before freePullOffered is asked.
void GatyaMenuLayer::setTimeCheck(bool ok) {
    timeCheckFlg = ok;
    removeAllChildren();
    createBackground();
}

void GatyaMenuLayer::initSetupGatya() {
    for (int t = 0; t < 2; ++t) {
        gatyaList[t] = ShopRules::loadGatyaTable(t);
        // An entry with kbn -1 is an empty slot of the table and is not counted; the rate list
        // skips it in the same way.
        gatyaCnt[t] = int32_t(std::count_if(gatyaList[t].begin(), gatyaList[t].end(),
                                            [](const gatyaItem& g) { return g.kbn != -1; }));
    }
}

void GatyaMenuLayer::initSetupMaterial() {
    // The floor is held at 1 or more, even when the stored value is 0.
    const int32_t maxFloor = std::max(1, eng::Store::get()->getInt(StoreKeys::kMaxFloor, 1));
    for (auto& table : gatyaList) ShopRules::growGatyaMaterials(table, maxFloor);
}

// The default of yesterday makes a player with no stored day count as not having pulled today, so
// the offer stands. Without a good clock there is no offer at all.
bool GatyaMenuLayer::freePullOffered() const {
    const int today = CommonUtils::getNowDate();
    return timeCheckFlg && eng::Store::get()->getInt(StoreKeys::kFreeRoulettePlayDate, today - 1) != today;
}

// Stacks the screen by z order: panel 1, frames 2, menu 3, free badge 4; popups are later added at
// 5.
void GatyaMenuLayer::createBackground() {
    const float w = visibleSize.width;
    popup::addDim(this);
    popup::addPanel(this, "cmModalLayer.png", 1, eng::kNoTag);
    createRouletteFrame(0, ShopRules::kGatyaPrice[0], true);
    createRouletteFrame(1, ShopRules::kGatyaPrice[1], eqGatyaFlg);
    // Asked once, so the button's tag and the badge agree. The single-pull button of the item
    // gacha carries kTagFree or kTagItem1, and pushBtn picks the free or the paid path by that tag
    // alone.
    const bool free = freePullOffered();
    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items = {
        popup::makeButton("gatyaruBtn.png", free ? kTagFree : kTagItem1, Vec2(w / 2 - 110, 620), onPush),
        popup::makeButton("11gatyaruBtn.png", kTagItem11, Vec2(w / 2 + 110, 620), onPush),
        popup::makeButton("teikyoWariaiBtn.png", kTagItemRate, Vec2(w / 2 + 140, 805), onPush),
        popup::makeButton("gatyaruBtn.png", kTagEquip1, Vec2(w / 2 - 110, 230), onPush),
        popup::makeButton("11gatyaruBtn.png", kTagEquip11, Vec2(w / 2 + 110, 230), onPush),
        popup::makeButton("teikyoWariaiBtn.png", kTagEquipRate, Vec2(w / 2 + 140, 415), onPush),
        popup::makeButton("cmCloseBtn.png", kTagClose, Vec2(w / 2, 99), onPush),
    };
    // The flag becomes 1 through the marks of the daily free pull and 0 through those of the bonus
    // pull, so the button shows only between the two.
    if (eng::Store::get()->getInt(StoreKeys::kFreeRouletteByAdKbn, 0) == 1) {
        eng::MenuItemSprite* bonus =
            popup::makeButton("gizagizaBonus.png", kTagAdBonus, Vec2(120, 810), onPush);
        bonus->runAction(pulse());
        items.push_back(bonus);
    }
    // The buttons stay visible but grey, the rate button included, while the soul total is below
    // the limit.
    if (!eqGatyaFlg)
        for (eng::MenuItem* i : items)
            if (i->getTag() == kTagEquip1 || i->getTag() == kTagEquip11 || i->getTag() == kTagEquipRate)
                popup::setButtonEnabled(i, false);
    popup::addMenu(this, items, 3, kTagMenu);
    if (free) {
        eng::Sprite* badge = eng::Sprite::create("freegizagiza.png");
        badge->setScale(0.9f);
        badge->setPosition(w / 2 - 40, 635);
        badge->runAction(pulse());
        addChild(badge, 4, kTagFreeBadge);
    }
}

// Draws one gacha's frame, kind 0 in the upper place and kind 1 in the lower. Everything inside is
// placed in the frame's own coordinates.
void GatyaMenuLayer::createRouletteFrame(int kind, int price, bool open) {
    const float w = visibleSize.width;
    eng::Sprite* frame = eng::Sprite::create("gatyaFrame.png");
    frame->setPosition(w / 2, kind == 0 ? 750 : 360);
    addChild(frame, 2);
    const eng::Size fs = frame->getContentSize();
    eng::Sprite* logo = eng::Sprite::create(kind == 0 ? "itemGatyaLogo.png" : "eqGatyaLogo.png");
    logo->setPosition(fs.width / 2, 300);
    frame->addChild(logo, 1);
    // Fixed sample pictures; they are not read from the prize tables, so a changed table does not
    // change them.
    static const char* items[] = {"coinMoney.png", "gem_all.png", "magicStone.png", "reinOp_3_2.png",
                                  "exp2TimesItem.png"};
    static const char* equips[] = {"weapon_10.png", "weapon_93.png", "weapon_57_0.png", "armor_96.png",
                                   "armor_45.png"};
    for (int i = 0; i < 5; ++i) {
        eng::Sprite* tile = eng::Sprite::create("cmSFrame.png");
        tile->setPosition(50 + 100 * i, 167);
        frame->addChild(tile, 1);
        eng::Sprite* pic = eng::Sprite::create(kind == 0 ? items[i] : equips[i]);
        pic->setPosition(tile->getContentSize().width / 2, tile->getContentSize().height / 2);
        tile->addChild(pic, 1);
    }
    // Left is the single price, right the price of eleven: 30 gives "x 30" and "x 300". The
    // tenfold is worked out here, while startGatya asks ShopRules::gatyaPrice, so the two must be
    // kept in step.
    for (auto [x, p] : {std::pair{fs.width / 2 - 110, price}, std::pair{fs.width / 2 + 110, price * 10}}) {
        eng::Sprite* cube = eng::Sprite::create("crystalCube.png");
        cube->setPosition(x - 25, 100);
        frame->addChild(cube, 1);
        eng::Label* l = popup::makeLabel("x " + std::to_string(p), 24, eng::Color3B::WHITE, Vec2(0, 0.5f));
        l->setPosition(x + 5, 100);
        frame->addChild(l, 1);
    }
    // The cover and its text lie at 1000 and 1001, above the logo, tiles and prices at 1. The rank
    // in the text is written out by hand, while the flag compares souls with kEqGatyaSoul; change
    // them together.
    if (!open) {
        eng::Sprite* cover = eng::Sprite::create("gatyaFrameCover.png");
        cover->setPosition(fs.width / 2, fs.height / 2);
        frame->addChild(cover, 1000);
        eng::Label* l = popup::makeLabel("ソウルランク50から行えます", 34);
        l->setPosition(fs.width / 2, fs.height / 2);
        frame->addChild(l, 1001);
    }
}

void GatyaMenuLayer::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    switch (const int tag = popup::senderTag(sender)) {
        case kTagClose:
            // Removal can destroy the layer, so nothing after it may touch a member.
            if (getParent()) removeFromParent();
            break;
        case kTagItem1:
            startGatya(0, 1, false);
            break;
        case kTagEquip1:
            startGatya(1, 1, false);
            break;
        case kTagItem11:
            startGatya(0, 11, false);
            break;
        case kTagEquip11:
            startGatya(1, 11, false);
            break;
        case kTagFree:
            pushOneDayFreeBtn();
            break;
        case kTagItemRate:
        case kTagEquipRate:
            pushEmissionRateBtn(tag);
            break;
        case kTagAdBonus:
            pushAdBonusFreeBtn();
            break;
        default:
            break;
    }
}

// Both marks travel with the pull: today's date ends the daily offer, and the 1 opens the movie
// bonus. They reach the store only when the payout is written.
void GatyaMenuLayer::pushOneDayFreeBtn() {
    // The free pull is offered only while the hub's clock is good; checked again here.
    if (!freePullOffered()) {
        eng::log("GatyaMenuLayer: the free pull is not on offer");
        return;
    }
    // The day is marked with the payout, so a pull that could not be saved stays on offer.
    startGatya(0, 1, true,
               {{StoreKeys::kFreeRoulettePlayDate, CommonUtils::getNowDate()},
                {StoreKeys::kFreeRouletteByAdKbn, 1}});
}

void GatyaMenuLayer::pushAdBonusFreeBtn() {
    // One popup at a time under popupTag. The header names the same tag for passing on the movie
    // events, so this alert must carry it.
    if (getChildByTag(popupTag)) return;
    AlertLayer* a = AlertLayer::create();
    if (!a) return;
    const float w = visibleSize.width, h = visibleSize.height;
    a->createSp("bonusChanceLogo.png", Vec2(w / 2, 702), 1.0f);
    a->createAlertTx("動画広告を見ると", Vec2(w / 2, h / 2));
    a->createAlertTx("無料ガチャがもう一回!!", Vec2(w / 2, h / 2 - 60));
    a->createSp("gatyaBox_0.png", Vec2(w / 2 - 230, 702), 0.6f);
    a->createSp("gatyaBox_0.png", Vec2(w / 2 + 230, 702), 0.6f);
    a->createMoviePlayBtn(Vec2(w / 2, 390));
    a->createCloseBtn();
    addChild(a, 5, popupTag);
}

// Runs the bonus pull once the movie has been watched. The flag is not cleared here but by the
// mark, together with the payout, so a pull that could not be stored keeps its offer.
void GatyaMenuLayer::adMovieBonusFromAlertLayer() {
    removeChildByTag(popupTag);
    eng::Store* st = eng::Store::get();
    if (st->getInt(StoreKeys::kFreeRouletteByAdKbn, 0) != 1) return;  // one bonus pull per offer
    startGatya(0, 1, true, {{StoreKeys::kFreeRouletteByAdKbn, 0}});
}

void GatyaMenuLayer::pushEmissionRateBtn(int tag) {
    AlertLayer* a = AlertLayer::create();
    if (!a) return;
    const float w = visibleSize.width;
    const int t = tag == kTagItemRate ? 0 : 1;
    if (t == 0) a->changeBkSp("cmModalLayer.png");
    a->createSp("emissionRateTitle.png", Vec2(w / 2, t == 0 ? 890 : 696), 1.0f);
    const float y0 = t == 0 ? 820 : 600, nameX = t == 0 ? 150 : 110, rateX = t == 0 ? 400 : 410;
    // Counts shown rows only, so a skipped empty slot leaves no gap in the list.
    int i = 0;
    for (const gatyaItem& g : gatyaList[t]) {
        if (g.kbn == -1) continue;
        char rate[32];
        // A rate of 0.05 becomes 5.00. The sign after it is the full-width percent, which printf
        // does not read as a conversion and which needs no doubling.
        std::snprintf(rate, sizeof rate, "%2.2f％", double(g.rate) * 100);
        a->createOnlyTx(g.name, Vec2(nameX, y0 - 40 * i), 26, eng::Color3B::WHITE, Vec2(0, 0.5f));
        a->createOnlyTx(rate, Vec2(rateX, y0 - 40 * i), 26, eng::Color3B::WHITE, Vec2(0, 0.5f));
        ++i;
    }
    a->createOKBtn(Vec2(w / 2, t == 0 ? 99 : 270));
    addChild(a, 5);
}

// Draws count prizes from table kind and hands them on. count may be 11 at most, the size of the
// result list; kind is 0 or 1.
void GatyaMenuLayer::startGatya(int kind, int count, bool free, const StoreMarks& marks) {
    eng::Store* st = eng::Store::get();
    if (kind == 1 && !eqGatyaFlg) return;
    // Party slots 0 to 2 start with characters 0 to 2. A stored state of 11 to 13 puts character n
    // into slot state minus 11, so 12 fills slot 1; a slot that nobody claims keeps its default.
    int32_t party[3] = {0, 1, 2};
    for (int n = 0; n < kCharaMstCount; ++n) {
        const int v = st->getInt(StoreKeys::indexed(StoreKeys::kMemberStPre, n), -1);
        if (v >= 11 && v <= 13) party[v - 11] = n;
    }
    const int price = free ? 0 : ShopRules::gatyaPrice(kind, count);
    // Only a check: the cubes are taken in payOut, which compares again. A free pull has price 0
    // and passes with no cubes.
    if (st->getInt(StoreKeys::kStCrystal, 0) < price) {
        if (getChildByTag(popupTag)) return;
        AlertLayer* a = AlertLayer::create();
        if (!a) return;
        a->createAlertTx("キューブが足りません。", Vec2(visibleSize.width / 2, visibleSize.height / 2 + 80));
        a->createCloseBtn();
        addChild(a, 5, popupTag);
        return;
    }
    // The list has 11 entries even for a single pull, so the receiver needs count to know how many
    // were drawn. payOut ignores entries whose kbn is not 1, 2 or 3.
    std::vector<gatyaItem> results(11);
    std::mt19937 rng(eng::Random::seed());
    const auto& table = gatyaList[kind];
    for (int i = 0; i < count; ++i) {
        // Dividing a 32-bit number by 2 to the 32nd gives 0 up to just below 1, so drawIndex is
        // never handed exactly 1.
        const double u = double(uint32_t(rng())) / 4294967296.0;
        const int idx = ShopRules::drawIndex(table, u);
        // A negative index means no entry was hit; the slot stays blank and the other draws go on.
        if (idx < 0) continue;
        results[i] = table[idx];
        if (results[i].kbn == 3) {
            // The three numbers are drawn in a declaration because its parts run from left to
            // right. As direct call arguments their order would be open.
            const uint32_t a = rng(), b = rng(), c = rng();
            results[i] = ShopRules::equipmentPrize(table[idx], a, b, c, party);
        }
    }
    // The callback may remove this layer from its parent; the extra reference keeps it alive until
    // the function returns.
    eng::RefPtr<GatyaMenuLayer> keep(this);
    if (onPulled_) onPulled_(count, results, kind, price, marks);
}

namespace GatyaDelivery {

bool payOut(const std::vector<gatyaItem>& prizes, int price, const StoreMarks& marks) {
    eng::Store* st = eng::Store::get();
    const int32_t cubes = st->getInt(StoreKeys::kStCrystal, 0);
    if (cubes < price) return false;
    // Every value is worked out first and written in one step with the item box.
    SaveFiles::Snapshot out;
    // Looks at the pending value before the stored one, so equal prizes add up: with 100 stones
    // stored, two prizes of 50 give 150 and then 200. Reading the store each time would lose the
    // first.
    auto value = [&](const std::string& key) {
        auto it = out.ints.find(key);
        return it != out.ints.end() ? it->second : st->getInt(key, 0);
    };
    for (const gatyaItem& g : prizes) {
        if (g.kbn == 1) {
            if (g.detail >= 1 && g.detail <= 5) {
                // Details 1 to 5 select the material pairs 0 to 4, that is, detail minus 1.
                const MValueKeys k = ShopRules::materialKeys(g.detail == 1   ? 0
                                                             : g.detail == 5 ? 4
                                                                             : g.detail - 1);
                const MValue after = CommonUtils::getMValueAfterPlus(value(k.mega), value(k.value), g.cnt);
                out.ints[k.mega] = after.mega;
                out.ints[k.value] = after.value;
            } else if (g.detail == 6) {
                // Widened to 64 bits before the addition, so the sum cannot overflow before it is
                // capped.
                out.ints[StoreKeys::kStMagicStone] = StoreKeys::capped(
                    int64_t{value(StoreKeys::kStMagicStone)} + g.cnt, StoreKeys::kCurrencyCap);
            } else {
                eng::log("GatyaDelivery: material %d does not exist, nothing given", g.detail);
            }
        } else if (g.kbn == 2) {
            if (g.detail < 1 || g.detail > 8) {
                eng::log("GatyaDelivery: shop item %d does not exist, nothing given", g.detail);
                continue;
            }
            // Shop items 1 to 8 use the counters 9 to 16. One piece is added whatever cnt says.
            const std::string key = StoreKeys::indexed(StoreKeys::kShopItemCntPre, g.detail + 8);
            out.ints[key] = std::min(value(key) + 1, StoreKeys::kShopItemCap);
        }
    }
    // Cannot fall below zero, since the price was compared with the same reading of the cubes
    // above.
    out.ints[StoreKeys::kStCrystal] = cubes - price;
    for (const auto& [key, v] : marks) out.ints[key] = v;

    bool pieces = false;
    for (const gatyaItem& g : prizes) pieces = pieces || g.kbn == 3;
    // Without equipment the item box need not be read or written.
    if (!pieces) return SaveFiles::commit(out);
    // The restored pieces take their numbers from this counter and the new ones go on from it, so
    // no number occurs twice in the box.
    int32_t nextId = 0;
    std::vector<GetItemInfo> box =
        ItemBox::restore(st->getInt(StoreKeys::kDropItemDataCnt, -1), [&nextId] { return nextId++; });
    for (const gatyaItem& g : prizes) {
        if (g.kbn != 3) continue;
        // The detail packs three values: party slot times 100000, character times 100, and a
        // non-zero remainder for armor. 203401 gives slot 2, character 34, armor; 203400 would be
        // the weapon.
        const int chara = g.detail / 100 % 1000;
        const charaStatusInfo mst = CommonUtils::getCharaMst(chara);
        GetItemInfo piece;
        piece.itemKbn = g.detail % 100 != 0 ? 1 : 0;
        piece.itemNo = piece.itemKbn ? mst.armorNo : mst.weaponNo;
        // For equipment cnt holds the rank, not an amount.
        piece.itemRank = g.cnt;
        piece.targetCharaNo = chara;
        piece.targetPartyNo = g.detail / 100000;
        // The price is worked out from the piece itself, so kind, number, rank and character are
        // filled in first.
        piece.soldCoin = CommonUtils::getSoldMoneyForBugu(piece);
        piece.itemGetDate = CommonUtils::getNowDate();
        piece.itemGetTime = CommonUtils::getNowTime();
        piece.dropItemNo = nextId++;
        // Each piece goes in front of the one before, so the last prize of the pull ends up first.
        ItemBox::pushFront(box, piece);
    }
    return ItemBox::save(box, out);
}

}  // namespace GatyaDelivery
