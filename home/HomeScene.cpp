/*
 * Builds the hub screen: party, counters, drill circles and buttons, and leads from there to the
 * other scenes and popups. initHome loads the stored progress into fields, then builds nodes from
 * those fields, then starts the time check, the music and whatever GameManager's flags ask for.
 * Pushes come in through pushBtn, which either opens a popup on this layer or leaves through
 * changeScene; the battle is entered through afterSelectFloor. The amounts live both in fields and
 * in the store: updateDispMaterial reads the store into the fields, and initSetupMaterialMegaSup
 * draws the fields and writes them back. Once leaving_ is set, further pushes and floor choices
 * are ignored.
 */
#include "home/HomeScene.h"

#include <algorithm>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/PopupParts.h"
#include "home/LoginBonusLayer.h"
#include "home/MagicSandUseLayer.h"
#include "home/SelectFloorLayer.h"
#include "home/StatusLayer.h"

using eng::Vec2;

namespace {

constexpr const char* kFont = "fonts/Kazesawa-Regular.ttf";
// Bounds the search for party members in initSetup; a character numbered 35 or higher would not be
// found.
constexpr int kCharaCount = 35;

struct ButtonDef {
    int tag;
    const char* picture;
    Vec2 position;  // feature buttons only
};

// The bottom bar, places 0 to 4.
const ButtonDef kUnderButtons[] = {
    {HomeScene::kBtnMember, "underBtnHensei.png", {}}, {HomeScene::kBtnHihou, "underBtnHihou.png", {}},
    {HomeScene::kBtnEnsei, "underBtnEnsei.png", {}},   {HomeScene::kBtnArchive, "underBtnArvhive.png", {}},
    {HomeScene::kBtnSortie, "underBtnSortie.png", {}},
};

// Positions are layer coordinates, because the menu holding these buttons sits at (0, 0). They do
// not follow the visible width, unlike the bottom bar and the circles.
const ButtonDef kFeatureButtons[] = {
    {HomeScene::kBtnRein, "home_ReinBtn.png", {310, 230}},
    {HomeScene::kBtnStatus, "home_StatsuBtn.png", {430, 230}},
    {HomeScene::kBtnKoryujo, "home_KoryujoBtn.png", {550, 230}},
    {HomeScene::kBtnSetting, "home_SetBtn.png", {80, 230}},
    {HomeScene::kBtnGatya, "home_GatyaBtn.png", {80, 861}},
    {HomeScene::kBtnAnalyse, "home_AnalyseBtn.png", {310, 861}},
    {HomeScene::kBtnShop, "home_ShopBtn.png", {430, 861}},
    {HomeScene::kBtnCCube, "home_CCubeBtn.png", {550, 861}},
};

struct CounterDef {
    int tag;
    Vec2 position;
};

// The labels are anchored at their right edge, so each x is where the number ends and longer
// numbers grow to the left. The three gem tags must stay consecutive, as the counters are
// refreshed with kTagGem0 + g.
const CounterDef kCounters[] = {
    {HomeScene::kTagMoney, {166, 967}},    {HomeScene::kTagGem0, {322, 967}},
    {HomeScene::kTagGem0 + 1, {469, 967}}, {HomeScene::kTagGem0 + 2, {617, 967}},
    {HomeScene::kTagCube, {617, 1004}},    {HomeScene::kTagSoul, {165, 1004}},
    {HomeScene::kTagSphere, {323, 1004}},  {HomeScene::kTagMagicSand, {469, 1004}},
};

// A popup of a screen built by a later part of the game: the button plays its sound and opens
// nothing yet.
void notYet(const char* what) {
    eng::log("HomeScene: %s is not available yet", what);
}

// The party carry of one amount: remainders above 999,999 go into the millions (capped).
void carry(MValue& v) {
    // Adding zero is enough to make addCapped redo the carry. An amount already within the limit
    // is left untouched.
    if (v.value > kMValueValueMax) v = CommonUtils::addCapped(v, 0);
}

}  // namespace

eng::Scene* HomeScene::createScene() {
    HomeScene* layer = create();
    if (!layer) {
        eng::log("HomeScene: the hub could not be set up");
        return nullptr;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer, 1, mainLayerTag);
    return scene;
}

// The order matters: createBackGround reads the party, tile and circle fields that initSetup
// fills, and the counters can be drawn only after their labels exist.
bool HomeScene::initHome() {
    GameManager* gm = GameManager::sharedGameManager();
    eng::Store* store = eng::Store::get();

    initSetup();
    createBackGround();
    execTutorial();

    scheduleUpdate();
    // The answer arrives through timeCheckResult. initSetup has already reset both time flags, so
    // a result cannot be overwritten by the set-up.
    Singleton<NtpChecker>::sharedInstance()->check(this, &HomeScene::timeCheckResult);

    scheduleOnce(
        [](float) {
            CommonUtils::cmPlayBkMusic("home", true);
            eng::Director::get()->purgeCachedData();
        },
        0.2f, "homeStartMusic");

    // The flag is raised by pushKoryujoBtn and outlives this layer, so a hub built again while it
    // is still 1 comes up with the exchange panel open.
    if (gm->koryujoOpenFlg == 1) pushKoryujoBtn();

    // Lowered at the end of the block, so the banner and the version check are not repeated on
    // later visits unless the flag is raised again.
    if (gm->firstHomeFlg) {
        scheduleOnce(
            [](float) {
                eng::log("banner disp");
                if (eng::Store::get()->getBool(StoreKeys::kAdDispBanner, true))
                    NativeLauncher::createBanner();
            },
            0.2f, "homeBanner");
        checkVersionAndDispInfomation();
        gm->firstHomeFlg = 0;
    }

    // -1 means no shop row was asked for. An open popup is removed first, as the shop takes its
    // place.
    if (gm->openShopItemNo != -1) {
        removeChildByTag(popupTag);
        openShop();  // the shop opens that row and clears it
    }

    // The flag is lowered even when no bonus is due. The first-day bonus is given only while the
    // day count is still 0; storing 1 with today's date and flushing keeps it from being given
    // again after a restart.
    if (gm->firstLoginBonusFlg) {
        gm->firstLoginBonusFlg = 0;
        if (store->getInt(StoreKeys::kLoginBonusDateCnt, 0) == 0) {
            showLoginBonusBoard(1);
            procLoginBonus(1);
            store->setInt(StoreKeys::kLoginBonusDateCnt, 1);
            store->setInt(StoreKeys::kLastLoginBonusDate, CommonUtils::getNowDate());
            store->flush();
        }
    }

    // Comes last so that the labels show what the fields hold after all the steps above.
    initSetupMaterialMegaSup();
    return true;
}

// --- set-up ---

void HomeScene::initSetup() {
    eng::Store* store = eng::Store::get();
    visibleSize = eng::Director::get()->getVisibleSize();
    walkFrameCnt = 0;
    villagerKbn = 0;
    villagerFrameCnt = 0;
    reinGetSoulMega = 0;
    reinGetSoul = 0;
    timeCheckDoneFlg = 0;
    // Starts as 1, so the expedition button is not held back while the time check is still
    // running.
    timeOkFlg = 1;

    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    listener->onTouchMoved = [](eng::Touch*) {};
    listener->onTouchEnded = [](eng::Touch*) {};
    listener->onTouchCancelled = [](eng::Touch*) {};
    addTouchListener(listener);

    crClearStage = store->getInt(StoreKeys::kCrClearStage, 1);
    maxFloor = store->getInt(StoreKeys::kMaxFloor, 1);
    money = loadMValue(MValueKeys::money());
    for (int g = 0; g < 3; ++g) gem[g] = loadMValue(MValueKeys::gem(g));
    cubeCnt = store->getInt(StoreKeys::kStCrystal, 0);
    soul = loadMValue(MValueKeys::soul());
    sphere = loadMValue(MValueKeys::sphere());
    magicSand = loadMValue(MValueKeys::magicSand());
    releaseMahojinCnt = store->getInt(StoreKeys::kReleaseMahojin, 1);
    reinCnt = store->getInt(StoreKeys::kReinCnt, 0);

    // A stored state of 11, 12 or 13 puts a character in party place 0, 1 or 2; character 7 with
    // state 12 gives partyCharaNo[1] = 7. If two characters share a state, the higher number wins,
    // and a place nobody holds keeps its earlier value.
    for (int n = 0; n < kCharaCount; ++n) {
        const int st = store->getInt(StoreKeys::indexed(StoreKeys::kMemberStPre, n), -1);
        if (st >= 11 && st <= 13) partyCharaNo[st - 11] = n;
    }
    // Needs partyCharaNo, so it has to follow the search above.
    initSetupPartyCharaLvExp();
    createCharaPosArray();

    // Draws random tiles until one is free, for each party member. The loop ends only because
    // createCharaPosArray leaves at least one free tile. Nothing keeps two members from starting
    // on the same tile.
    for (int i = 0; i < 3; ++i) {
        for (;;) {
            std::mt19937 engine = eng::Random::fresh();
            const int col = int(engine() % kTileCols);
            const int row = int(engine() % kTileRows);
            // (0, 0) marks a blocked tile. A free tile cannot look like one, since its y is 746.35
            // - 53.3 * r, which is not 0 for any whole r.
            if (charaPos[row][col] != Vec2(0, 0)) {
                charaCol[i] = col;
                charaRow[i] = row;
                break;
            }
        }
    }

    // Every circle is reset first, so those without saved monster data start from a known state;
    // the restore then runs on top.
    for (int n = 0; n < drill::kCircles; ++n) resetMahojinInfo(n);
    // The drill circles open with the first story treasure: its stored value must be above 0, and
    // a missing key reads as -1. createMahojinMenu uses this flag, so it has to be set before the
    // background is built.
    mahojinAbleFlg = store->getInt(StoreKeys::indexed(StoreKeys::kStoryHihouKeyPre, 0), -1) > 0 ? 1 : 0;
    if (mahojinAbleFlg) {
        if (store->getBool(StoreKeys::kDrillMonsterDataExist, false)) restoreMahojinInfo();
        if (GameManager::sharedGameManager()->tutorialNo[1] == 0) execTutorialForDrill();
    }

    // Entry 0 is blank, so day numbers 1 to 7 can index the table directly; day 1 is 30 cubes.
    static const LoginBonus table[8] = {{0, 0},
                                        {kBonusCube, 30},
                                        {kBonusMagicSand, 6000},
                                        {kBonusCube, 50},
                                        {kBonusGemEach, 800},
                                        {kBonusMagicSand, 9000},
                                        {kBonusGemEach, 1000},
                                        {kBonusCube, 100}};
    std::copy(std::begin(table), std::end(table), loginBonusTable);
    static const int32_t prices[6] = {0, 30, 100, 300, 800, 1500};
    std::copy(std::begin(prices), std::end(prices), mahojinPrice);
}

// The level is read before the needed experience, because a character without a stored experience
// value gets the full amount for its level. Call it again whenever partyCharaNo changes, or the
// values would belong to the former members.
void HomeScene::initSetupPartyCharaLvExp() {
    eng::Store* store = eng::Store::get();
    for (int i = 0; i < 3; ++i) {
        const int no = partyCharaNo[i];
        partyLv[i] = store->getInt(StoreKeys::indexed(StoreKeys::kCharaLvPre, no), 1);
        partyNeedExp[i] = store->getInt(StoreKeys::indexed(StoreKeys::kCharaNeedExpPre, no),
                                        CommonUtils::getNeedExpForLv(partyLv[i]));
    }
}

// Fills charaPos with tile centres, 53.3 apart and centred across the screen, with row 0 at the
// top. At a visible width of 640, column 0 is at x 26.65 and column 1 at 79.95; row 1 is at y
// 693.05.
void HomeScene::createCharaPosArray() {
    const float w = visibleSize.width;
    for (int r = 0; r < kTileRows; ++r)
        for (int c = 0; c < kTileCols; ++c)
            charaPos[r][c] = Vec2(w / 2 - 320 + 26.65f + 53.3f * c, 746.35f - 53.3f * r);

    const char* file = "characterTile.csv";
    int blocked = 0;
    // Each key is a tile number counted row by row from the top left, so kTileCols + 2 is row 1,
    // column 2.
    for (const auto& [n, row] : CommonUtils::loadTable(file, kTileRows * kTileCols, "unable")) {
        // Counts a tile only the first time it is blocked, so a repeated entry cannot make the
        // grid look full.
        if (charaPos[n / kTileCols][n % kTileCols] != Vec2(0, 0)) ++blocked;
        charaPos[n / kTileCols][n % kTileCols] = Vec2(0, 0);
    }
    // The placement needs a free tile; a package that blocks them all walks on the whole grid.
    if (blocked >= kTileRows * kTileCols) {
        eng::log("csv %s blocks every tile; none is blocked", file);
        for (int r = 0; r < kTileRows; ++r)
            for (int c = 0; c < kTileCols; ++c)
                charaPos[r][c] = Vec2(w / 2 - 320 + 26.65f + 53.3f * c, 746.35f - 53.3f * r);
    }
}

void HomeScene::createBackGround() {
    const float w = visibleSize.width, h = visibleSize.height;
    auto onPush = [this](eng::Ref* sender) { pushBtn(sender); };

    // The bottom bar.
    const float b = eng::Sprite::create("underBtnMember.png")->getContentSize().width;
    std::vector<eng::MenuItem*> under;
    for (int i = 0; i < 5; ++i) {
        const ButtonDef& d = kUnderButtons[i];
        eng::MenuItemSprite* item = CommonUtils::createUnderBtn(d.picture, d.picture, onPush);
        item->setTag(d.tag);
        // Neighbours overlap by 10, and the offset of 20 keeps the middle button centred: for i =
        // 2 the terms in b and the 20 cancel out, leaving w / 2.
        item->setPosition(w / 2 - 2 * b + 20 + (b - 10) * i, 55);
        under.push_back(item);
    }
    eng::Menu* underMenu = eng::Menu::createWithArray(under);
    underMenu->setPosition(0, 0);
    addChild(underMenu, kZUnderMenu);

    // The eight feature buttons.
    std::vector<eng::MenuItem*> features;
    for (const ButtonDef& d : kFeatureButtons) {
        eng::MenuItemSprite* item = CommonUtils::createPushBtn(d.picture, d.picture, onPush);
        item->setTag(d.tag);
        item->setPosition(d.position);
        features.push_back(item);
    }

    createMahojinMenu();

    eng::Menu* featureMenu = eng::Menu::createWithArray(features);
    featureMenu->setPosition(0, 0);
    addChild(featureMenu, kZFeatureMenu);

    eng::Sprite* village = eng::Sprite::create("home_bk.png");
    village->setPosition(w / 2, h / 2);
    addChild(village, kZBackground, kTagBackground);

    for (const CounterDef& c : kCounters) {
        // The zero is a placeholder; updateCounter later finds the label by its tag and sets the
        // real amount.
        eng::Label* label = popup::makeLabel("0", 20, eng::Color3B::WHITE, Vec2(1, 0.5f), kFont);
        label->setPosition(c.position);
        addChild(label, kZCounter, c.tag);
    }

    for (int i = 0; i < 3; ++i) {
        const std::string file = "chara_" + std::to_string(partyCharaNo[i]) + ".png";
        // Cuts one 50 x 75 frame out of the character's picture. With the anchor at the bottom
        // centre, the feet stand on the centre of the tile.
        eng::Sprite* chara = eng::Sprite::create(file, eng::Rect(0, 0, 50, 75));
        chara->setAnchorPoint(Vec2(0.5f, 0));
        chara->setPosition(charaPos[charaRow[i]][charaCol[i]]);
        addChild(chara, kZParty, kTagParty0 + i);
    }
}

// Without the drill opened, the menu is still added but stays empty, so a lookup by
// kTagMahojinMenu finds a node either way.
void HomeScene::createMahojinMenu() {
    const float w = visibleSize.width;
    std::vector<eng::MenuItem*> items;
    if (mahojinAbleFlg) {
        for (int i = 0; i < 6; ++i) {
            // A transparent 170 x 170 area, the circle picture centred on the button's position.
            eng::Node* area = eng::Node::create();
            area->setContentSize(eng::Size(170, 170));
            eng::Sprite* circle = eng::Sprite::create("mahoujin5.png");
            // (170, 85) is the middle of the area's right edge, the same point as the item's
            // anchor (1, 0.5). The two have to change together, or the picture drifts off the
            // button's position.
            circle->setPosition(170, 85);
            area->addChild(circle, 0, 1);
            eng::MenuItemSprite* item =
                eng::MenuItemSprite::create(area, nullptr, [this](eng::Ref* s) { pushBtn(s); });
            item->setTag(kBtnMahojin0 + i);
            item->setAnchorPoint(Vec2(1, 0.5f));
            // Circles 0 to 2 run down the left side and 3 to 5 down the right, at heights 638, 538
            // and 438. Circle 4 lands at (w - 104, 538).
            item->setPosition(i < 3 ? 104 : w - 104, 638 - 100 * (i % 3));
            // Circle 0 needs no release. With the default count of 1, circles 0 and 1 are shown;
            // the others are built too, but hidden and disabled.
            const bool shown = i <= releaseMahojinCnt;
            item->setVisible(shown);
            item->setEnabled(shown);
            items.push_back(item);
        }
    }
    eng::Menu* menu = eng::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    addChild(menu, kZMahojin, kTagMahojinMenu);
    for (int n = 0; n < drill::kCircles; ++n) dispMonsterOnMahojin(n);
}

// Writes and flushes only when the stored version differs from the app's. A store without the key
// is compared as 1.0.0.
void HomeScene::checkVersionAndDispInfomation() {
    eng::Store* store = eng::Store::get();
    const std::string local = store->getString(StoreKeys::kLocalVersion, "1.0.0");
    const std::string app = NativeLauncher::getVersionNo();
    if (local != app) {
        store->setString(StoreKeys::kLocalVersion, app);
        store->flush();
    }
}

// --- buttons ---

void HomeScene::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    if (leaving_) return;  // a scene change is under way
    GameManager* gm = GameManager::sharedGameManager();
    // The tags tell the buttons of all three menus apart here, so they must not overlap.
    const int tag = popup::senderTag(sender);
    switch (tag) {
        case kBtnMember:
            // The flag is reset under the same condition that changeScene checks, so a push that
            // leads nowhere leaves it as it was. The treasure and achievement buttons do the same.
            if (SceneRegistry::has("MemberScene")) gm->reOpenTacticsSelectFlg = 0;
            changeScene("MemberScene");
            break;
        case kBtnHihou:
            if (SceneRegistry::has("HihouScene")) gm->hihouDispKbn = 0;
            changeScene("HihouScene");
            break;
        case kBtnEnsei:
            if (reinCnt < 1) {
                showAlert2("遠征をするには", "1度転生する必要があります。");
            } else if (timeOkFlg) {
                changeScene("EnseiScene");
            } else {
                eng::MessageBox::show("時間設定をご確認ください。", "");
            }
            break;
        case kBtnArchive:
            if (SceneRegistry::has("AchievementScene")) gm->archiveKbn = 0;
            changeScene("AchievementScene");
            break;
        case kBtnSortie: {
            // The tutorial hand may be pointing at this button; it goes away once the button is
            // used.
            removeChildByTag(tutorialHandTag);
            if (SelectFloorLayer* picker = SelectFloorLayer::create()) openPopup(picker);
            break;
        }
        case kBtnRein:
            // The limit of 20 is repeated in the message below, so change both together.
            if (crClearStage >= 20) {
                openReinLayer();
            } else {
                char line[64];
                std::snprintf(line, sizeof line, "%d階まで進む必要があります。", 20);
                showAlert2("転生をするには", line);
            }
            break;
        case kBtnStatus:
            if (StatusLayer* status = StatusLayer::create([this] { return getTimeCheckResult(); }))
                openPopup(status);
            break;
        case kBtnKoryujo:
            pushKoryujoBtn();
            break;
        case kBtnSetting:
            changeScene("SettingScene");
            break;
        case kBtnGatya:
            openGatya();
            break;
        case kBtnAnalyse:
            if (MagicSandUseLayer* sand = MagicSandUseLayer::create()) openPopup(sand);
            break;
        case kBtnShop:
            openShop();
            break;
        case kBtnCCube:
            openKakinLayer();
            break;
        default:
            // Circle tags run from kBtnMahojin0 to kBtnMahojin0 + 5, as createMahojinMenu sets
            // them; the difference is the circle number.
            if (tag >= kBtnMahojin0 && tag < kBtnMahojin0 + 6) pushMahojin(tag - kBtnMahojin0);
            break;
    }
}

// An unregistered scene gives false and changes nothing: no save, and the hub stays usable.
// Otherwise progress is saved before the replacement, and leaving_ is set first so that another
// push cannot start a second change.
bool HomeScene::changeScene(const std::string& name) {
    if (!SceneRegistry::has(name)) {
        eng::log("HomeScene: %s is not available yet", name.c_str());
        return false;
    }
    saveData();
    leaving_ = true;
    eng::Director::get()->replaceScene(SceneRegistry::create(name));
    return true;
}

// Popups opened here share popupTag, which is how other methods remove the open one without
// knowing its type. Opening one does not close another.
void HomeScene::openPopup(eng::Node* popup, int z) {
    addChild(popup, z, popupTag);
}

void HomeScene::showAlert2(const std::string& line1, const std::string& line2) {
    AlertLayer* alert = AlertLayer::create();
    if (!alert) return;
    alert->createAlertTx(line1, Vec2(visibleSize.width / 2, visibleSize.height / 2));
    alert->createAlertTx(line2, Vec2(visibleSize.width / 2, visibleSize.height / 2 - 50));
    openPopup(alert);
}

// --- named methods ---

void HomeScene::afterSelectFloor() {
    if (leaving_) return;
    if (!SceneRegistry::has("GameScene")) {
        eng::log("HomeScene: the battle is not available yet");
        // Closes the floor choice, so the player is back on the hub instead of facing a popup that
        // cannot go on.
        removeChildByTag(popupTag);
        return;
    }
    saveData();
    CommonUtils::cmStomBkMusic();
    GameManager* gm = GameManager::sharedGameManager();
    // Marks an ordinary sortie. The flags are set before the battle scene is created, so its
    // set-up does not see values left from an earlier battle.
    gm->sortieKbn = 0;
    gm->pvpBattleFlg = 0;
    gm->autoSortieRestartFlg = 0;
    leaving_ = true;
    eng::Director::get()->replaceScene(SceneRegistry::create("GameScene"));
}

// Writes the party's progress and the save time, then flushes. The material amounts are not
// written here; initSetupMaterialMegaSup does that.
void HomeScene::saveData() {
    writePartyExp();
    eng::Store* store = eng::Store::get();
    store->setInt(StoreKeys::kSaveTime, int(eng::Clock::now()));
    store->flush();
}

// Uses the keys that initSetupPartyCharaLvExp reads. The values go to whoever partyCharaNo names
// now, so write before changing the party.
void HomeScene::writePartyExp() {
    eng::Store* store = eng::Store::get();
    for (int i = 0; i < 3; ++i) {
        store->setInt(StoreKeys::indexed(StoreKeys::kCharaNeedExpPre, partyCharaNo[i]), partyNeedExp[i]);
        store->setInt(StoreKeys::indexed(StoreKeys::kCharaLvPre, partyCharaNo[i]), partyLv[i]);
    }
}

void HomeScene::updateCounter(int tag, const std::string& text) {
    auto* label = getChildByTag<eng::Label>(tag);
    if (!label) return;
    label->setString(text);
    // Undoes any scaling left from the previous text, so ajastMaterialLabel starts from full size.
    // Without it, a label shrunk for a long number could stay small for a short one.
    label->setScale(1);
    CommonUtils::ajastMaterialLabel(label);
}

// The store wins here: amounts changed only in the fields are lost, so store them before calling.
// Use it after another layer has changed the stored materials.
void HomeScene::updateDispMaterial() {
    eng::Store* store = eng::Store::get();
    money = loadMValue(MValueKeys::money());
    for (int g = 0; g < 3; ++g) gem[g] = loadMValue(MValueKeys::gem(g));
    cubeCnt = store->getInt(StoreKeys::kStCrystal, 0);
    updateCounter(kTagCube, CommonUtils::formatNumber(cubeCnt));
    sphere = loadMValue(MValueKeys::sphere());
    soul = loadMValue(MValueKeys::soul());
    magicSand = loadMValue(MValueKeys::magicSand());
    initSetupMaterialMegaSup();
}

// The fields win here: after the carry they are drawn and written over the stored amounts. If
// something else has changed the store, go through updateDispMaterial, or the old amounts would
// replace the new ones. Cubes are a plain count, so they are drawn but neither carried nor
// written.
void HomeScene::initSetupMaterialMegaSup() {
    carry(money);
    for (MValue& g : gem) carry(g);
    carry(magicSand);
    carry(sphere);
    carry(soul);
    updateCounter(kTagMoney, CommonUtils::formatNumber(money.mega, money.value));
    for (int g = 0; g < 3; ++g)
        updateCounter(kTagGem0 + g, CommonUtils::formatNumber(gem[g].mega, gem[g].value));
    updateCounter(kTagMagicSand, CommonUtils::formatNumber(magicSand.mega, magicSand.value));
    updateCounter(kTagSoul, CommonUtils::formatNumber(soul.mega, soul.value));
    updateCounter(kTagSphere, CommonUtils::formatNumber(sphere.mega, sphere.value));
    updateCounter(kTagCube, CommonUtils::formatNumber(cubeCnt));
    storeMValue(MValueKeys::money(), money);
    for (int g = 0; g < 3; ++g) storeMValue(MValueKeys::gem(g), gem[g]);
    storeMValue(MValueKeys::magicSand(), magicSand);
    storeMValue(MValueKeys::soul(), soul);
    storeMValue(MValueKeys::sphere(), sphere);
}

void HomeScene::updateCrystalCnt() {
    cubeCnt = eng::Store::get()->getInt(StoreKeys::kStCrystal, 0);
    updateCounter(kTagCube, CommonUtils::formatNumber(cubeCnt));
}

void HomeScene::afterShopLayer() {
    updateCrystalCnt();
    updateDispMaterial();
}

// With the panel closed the lookup finds nothing, the cast yields null and the call has no effect.
void HomeScene::updateKoryujoDisp() {
    // The exchange hub refreshes its red-crystal counter once it is built.
    if (auto* panel = dynamic_cast<HubPanel*>(getChildByTag(koryujoLayerTag))) panel->updateKoryujoDisp();
}

// A second push while the panel is open does nothing. The open flag is raised only after a panel
// was really added, so a failed creation does not ask for it again on the next visit.
void HomeScene::pushKoryujoBtn() {
    if (getChildByTag(koryujoLayerTag)) return;
    ExLayer* panel = HubPanels::createKoryujo();
    if (!panel) return notYet("the exchange hub (KoryujoLayer)");
    addChild(panel, kZKoryujo, koryujoLayerTag);
    GameManager::sharedGameManager()->koryujoOpenFlg = 1;
}

int HomeScene::getMoneyBase() {
    const int stage = eng::Store::get()->getInt(StoreKeys::kCrClearStage, 1);
    // The fraction is cut off, not rounded: stage 1 gives 51.5 and so 51, stage 20 gives 80.
    return int(50 + stage * 1.5);
}

// --- tutorials ---

void HomeScene::execTutorial() {
    const int step = GameManager::sharedGameManager()->tutorialNo[0];
    if (step == 0) {
        createTutorialLayer(1, 1, 0, 0.1f);
    } else if (step == 4) {
        createTutorialLayer(1, 5, 0, 0.1f);
    } else if (step == 11) {
        createTutorialHand(Vec2(557, 160), false);
    }
}

void HomeScene::execTutorialForDrill() {
    createTutorialLayer(2, 1, 0, 0.1f);
}

void HomeScene::execTutorialForRein() {
    if (GameManager::sharedGameManager()->tutorialNo[5] == 0) createTutorialLayer(6, 1, 0, 0.1f);
}

void HomeScene::createTutorialLayer(int kind, int page, int value, float delay) {
    // Runs after this call has returned, so the arguments are captured by value.
    auto show = [this, kind, page, value] {
        AlertLayer* alert = AlertLayer::create();
        if (!alert) return;
        alert->createTutorialText(kind, page, value);
        // Added without popupTag, so removing the open popup leaves the tutorial page in place.
        addChild(alert, kZTutorialPage);
    };
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create(show)));
}

// With flag set the picture is unrotated and jumps by -40; otherwise it is turned by 180 degrees
// and jumps by 40. The jump has no net movement, so repeating it forever does not shift the hand.
void HomeScene::createTutorialHand(const Vec2& position, bool flag) {
    eng::Sprite* hand = eng::Sprite::create("pointHand.png");
    hand->setPosition(position);
    hand->setRotation(flag ? 0 : 180);
    addChild(hand, kZTutorialHand, tutorialHandTag);
    hand->runAction(eng::RepeatForever::create(eng::JumpBy::create(1.1f, Vec2(0, 0), flag ? -40 : 40, 1)));
}

// Continues from the progress counters once a page is confirmed. The first match wins: while
// tutorialNo[0] is 1, 2 or 5, the drill and rebirth counters are not looked at.
void HomeScene::afterTutorialOk() {
    const int32_t* t = GameManager::sharedGameManager()->tutorialNo;
    if (t[0] == 1) {
        createTutorialLayer(1, 2, 0, 0.1f);
    } else if (t[0] == 2) {
        createTutorialHand(Vec2(557, 160), false);
    } else if (t[0] == 5) {
        createTutorialHand(Vec2(68, 160), false);
    } else if (t[1] == 1) {
        createTutorialLayer(2, 2, 0, 0.1f);
    } else if (t[1] == 2) {
        createTutorialHand(Vec2(110, 580), true);
    } else if (t[1] == 4) {
        createTutorialLayer(2, 5, 0, 0.1f);
    } else if (t[1] == 5) {
        createTutorialHand(Vec2(100, 580), true);
    } else if (t[1] == 6) {
        createTutorialLayer(2, 7, 0, 1.0f);
    } else if (t[1] == 8) {
        createTutorialLayer(2, 9, 0, 0.1f);
    } else if (t[5] >= 1 && t[5] <= 4) {
        // Rebirth pages follow their counter: 1 leads to page 2, and 4 to page 5, the last one
        // shown from here.
        createTutorialLayer(6, t[5] + 1, 0, 0.1f);
    }
}

// --- callbacks ---

void HomeScene::enterBackground() {
    eng::log("enterBackground");
}

void HomeScene::movieRewardCloseAd() {
    eng::log("movieRewardCloseAd");
    // Starts the hub's music again before the base class handles the closing.
    CommonUtils::cmPlayBkMusic("home", true);
    ExLayer::movieRewardCloseAd();
}

// Every yes on this layer releases a drill circle. Another yes/no question here would need a way
// to tell the two apart.
void HomeScene::afterConfirmYes() {
    releaseMahojinProc();
}

void HomeScene::dbError() {
    eng::MessageBox::show("データ通信中にエラーが発生しました。", "");
}

// Only displays the given day; the bonus itself is handled by procLoginBonus, which initHome calls
// separately.
void HomeScene::showLoginBonusBoard(int day) {
    LoginBonusLayer* board = LoginBonusLayer::create();
    if (!board) return;
    board->createTargetDataBonus(day);
    openPopup(board);
}
