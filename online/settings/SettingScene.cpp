/*
 * Runs the settings screen: three on/off switches, the buttons that open popups, gift codes, and
 * the cloud save and restore. Requests go out through NativeLauncher and come back in the db...
 * methods; dbConnectFlg marks one as running and is shared by gift codes and cloud transfers. A
 * cloud transfer is a chain of requests whose handlers only leave a code in resultKbn. The update
 * loop picks that code up, ends the wait and shows the matching alert. Gift codes skip this loop
 * and show their message directly from the handler.
 */
#include "online/settings/SettingScene.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "core/CommonUtils.h"
#include "core/GameManager.h"
#include "core/PlayerRecords.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/bridge/NativeLauncher.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/DataLoadingLayer.h"
#include "core/ui/PopupParts.h"
#include "online/EventLayer.h"
#include "online/settings/CloudSave.h"
#include "online/settings/CodeInputLayer.h"
#include "online/settings/DataInheritedLayer.h"
#include "online/settings/GiftCodeRules.h"
#include "online/settings/SettingTutorialLayer.h"
#include "online/settings/StorySelectLayer.h"

using eng::Vec2;

namespace {

constexpr const char* kFont = "fonts/Kazesawa-Regular.ttf";
constexpr const char* kCommError = "データ通信中にエラーが発生しました。再度実行をお願いします。";
constexpr const char* kCodeRefused = "入力されたコードに誤りがあります。";
constexpr const char* kCodeUsed = "このコードは既に使用されています。";

}  // namespace

bool SettingScene::init() {
    if (!ExLayer::init()) return false;
    // Has to come before createBackGround(), which places everything by visibleSize.
    initSetup();
    createBackGround();
    CommonUtils::cmPlayBkMusic("home", true);
    return true;
}

void SettingScene::initSetup() {
    visibleSize = eng::Director::get()->getVisibleSize();
    dbConnectFlg = false;
    // Values below 1 mean there is nothing to report: -1 before the first transfer, 0 while one
    // runs. The others are 1 saved, 2 restored, 3 save data check failed, 4 saved with an
    // inconsistency, 5 already restored and 99 an error whose message was already shown.
    resultKbn = -1;
}

void SettingScene::createBackGround() {
    const float w = visibleSize.width, h = visibleSize.height;
    eng::Sprite* back = eng::Sprite::create("cmBk.png");
    back->setPosition(w / 2, h / 2);
    addChild(back, 0, kTagBackground);

    createDispLabel("BGM", Vec2(130, 920));
    createBgmBtn();
    createDispLabel("SE", Vec2(130, 790));
    createSeBtn();
    createDispLabel("通知設定", Vec2(130, 660));
    createNofBtn();

    auto onPush = [this](eng::Ref* s) { pushBtn(s); };
    std::vector<eng::MenuItem*> items = {
        popup::makeButton("how2PlayBtn.png", kTagHow2Play, Vec2(w / 2 - 115, 550), onPush),
        popup::makeButton("hintBtn.png", kTagHint, Vec2(w / 2 - 115, 455), onPush),
        popup::makeButton("mailBtn.png", kTagMail, Vec2(w / 2 - 115, 360), onPush),
        popup::makeButton("settingStoryBtn.png", kTagStory, Vec2(w / 2 + 115, 550), onPush),
        popup::makeButton("codeInputBtn.png", kTagCodeInput, Vec2(w / 2 + 115, 455), onPush),
        popup::makeButton("hikitsugiBtn.png", kTagHikitsugi, Vec2(w / 2 + 115, 360), onPush),
        popup::makeButton("otherAppIcon.png", kTagOtherApp, Vec2(510, 225), onPush),
    };
    // This sprite is created just to measure its width, which sets how far left of the centre the
    // back button sits. With w 640 and bw 120, x is 320 - 240 + 20 = 100.
    const float bw = eng::Sprite::create("underBtnArvhive.png")->getContentSize().width;
    eng::MenuItemSprite* backBtn =
        CommonUtils::createUnderBtn("underBtnBack.png", "underBtnBack.png", onPush);
    backBtn->setTag(kTagBack);
    backBtn->setPosition(w / 2 - 2 * bw + 20, 55);
    items.push_back(backBtn);
    popup::addMenu(this, items, 1, kTagMenu);

    for (auto [text, y] :
         {std::pair{"作者の他アプリ", 320.0f}, std::pair{"(Playストアを開きます)", 300.0f}}) {
        eng::Label* l = popup::makeLabel(text, 22, eng::Color3B::WHITE, Vec2(0.5f, 0.5f), kFont);
        l->setPosition(510, y);
        addChild(l, 1);
    }
}

eng::Label* SettingScene::createDispLabel(const std::string& text, const Vec2& pos) {
    eng::Label* l = popup::makeLabel(text, 30, eng::Color3B::WHITE, Vec2(0, 0.5f), kFont);
    l->setPosition(pos);
    addChild(l, 1);
    return l;
}

// The menu gets the same tag as its button, so removeChildByTag(tag) on the scene takes the whole
// switch away. A change of state is shown by removing the switch and building a new one with the
// other picture.
void SettingScene::createSwitch(int tag, bool on, const Vec2& pos) {
    const char* picture = on ? "cmOnBtn.png" : "cmOffBtn.png";
    eng::MenuItemSprite* sw =
        CommonUtils::createPushBtn(picture, picture, [this](eng::Ref* s) { pushBtn(s); });
    sw->setTag(tag);
    sw->setPosition(pos);
    popup::addMenu(this, {sw}, 1, tag);
}

void SettingScene::createBgmBtn() {
    createSwitch(kTagBgm, GameManager::sharedGameManager()->bgmFlg, bgmBtnPos);
}
void SettingScene::createSeBtn() {
    createSwitch(kTagSe, GameManager::sharedGameManager()->seFlg, seBtnPos);
}
void SettingScene::createNofBtn() {
    createSwitch(kTagNof, GameManager::sharedGameManager()->nofFlg, nofBtnPos);
}

// --- buttons ---

void SettingScene::pushBtn(eng::Ref* sender) {
    CommonUtils::cmPlayEffect("commonSe");
    // Once the back button has started the scene change, further presses are dropped; otherwise a
    // popup or a request could still start on a scene that is going away.
    if (leaving_) return;
    switch (popup::senderTag(sender)) {
        case kTagBack:
            pushBackBtn();
            break;
        case kTagBgm:
            pushBGMBtn();
            break;
        case kTagSe:
            pushSEBtn();
            break;
        case kTagNof:
            pushNofBtn();
            break;
        case kTagHow2Play:
            pushHow2PlayBtn();
            break;
        case kTagHint:
            pushHintBtn();
            break;
        case kTagMail:
            pushMailBtn();
            break;
        case kTagOtherApp:
            pushOtherAppBtn();
            break;
        case kTagStory:
            pushStoryBtn();
            break;
        case kTagCodeInput:
            pushCodeInputBtn();
            break;
        case kTagHikitsugi:
            pushHikitsugiBtn();
            break;
        default:
            break;
    }
}

// The music switch doesn't use toggleSwitch() because turning it off must also stop the sound and
// reset bgmId.
void SettingScene::pushBGMBtn() {
    removeChildByTag(kTagBgm);
    GameManager* gm = GameManager::sharedGameManager();
    if (gm->bgmFlg) {
        gm->bgmFlg = 0;
        gm->bgmId = -1;
        eng::Audio::stopAll();
    } else {
        gm->bgmFlg = 1;  // the next screen's music starts as usual
    }
    eng::Store::get()->setBool(StoreKeys::kBgmFlg, gm->bgmFlg);
    eng::Store::get()->flush();
    createBgmBtn();
}

void SettingScene::pushSEBtn() {
    toggleSwitch(kTagSe, GameManager::sharedGameManager()->seFlg, StoreKeys::kSeFlg);
}

void SettingScene::pushNofBtn() {
    toggleSwitch(kTagNof, GameManager::sharedGameManager()->nofFlg, StoreKeys::kNofFlg);
}

// The flag is a reference into GameManager, so the running game and the store change together. The
// position is chosen between the sound effect and notification switches only; any other tag would
// land on the notification switch's place.
void SettingScene::toggleSwitch(int tag, uint8_t& flag, const char* key) {
    removeChildByTag(tag);
    flag = !flag;
    eng::Store::get()->setBool(key, flag);
    eng::Store::get()->flush();
    createSwitch(tag, flag, tag == kTagSe ? seBtnPos : nofBtnPos);
}

void SettingScene::openPopup(ExLayer* popupLayer) {
    // The scene holds one popup at a time under popupTag. Result alerts use the same tag, so an
    // open alert also blocks new popups.
    if (!popupLayer || getChildByTag(popupTag)) return;
    addChild(popupLayer, 5, popupTag);
}

void SettingScene::pushHow2PlayBtn() {
    if (SettingTutorialLayer* l = SettingTutorialLayer::create()) {
        l->setKbn(0);
        openPopup(l);
    }
}

void SettingScene::pushHintBtn() {
    if (SettingTutorialLayer* l = SettingTutorialLayer::create()) {
        l->setKbn(1);
        openPopup(l);
    }
}

void SettingScene::pushMailBtn() {
    NativeLauncher::contactMail();
}

void SettingScene::pushStoryBtn() {
    openPopup(StorySelectLayer::create());
}

void SettingScene::pushCodeInputBtn() {
    CodeInputLayer* l = CodeInputLayer::create();
    if (!l) return;
    l->setOnDecide([this](const std::string& code) { afterCodeInputLayer(code); });
    openPopup(l);
}

void SettingScene::pushHikitsugiBtn() {
    // The password and file names are members shared by all transfers, so a new one can't be set
    // up while a request is running.
    if (dbConnectFlg) return;
    DataInheritedLayer* l = DataInheritedLayer::create();
    if (!l) return;
    // The popup calls this after its own checks have passed. The ID and password are stored first
    // because both branches read them from the members. An empty stored object ID means no cloud
    // record is known here yet, so one is created; otherwise the known record is updated.
    l->setOnSave([this](const std::string& id, const std::string& pw) {
        setUserInfo(id, pw);
        const std::string cloudObjId = eng::Store::get()->getString(StoreKeys::kCloudsaveObjId, "");
        if (cloudObjId.empty()) {
            createCloudSaveData(eng::Store::get()->getString(StoreKeys::kRankingObjId, ""));
        } else {
            updateCloudSaveData();
        }
    });
    l->setOnRestore(
        [this](const std::string& id, const std::string& pw) { afterRestoreKeyInputLayer(id, pw); });
    openPopup(l);
}

void SettingScene::pushOtherAppBtn() {
    NativeLauncher::openURL(kOtherAppUrl);
}

void SettingScene::pushBackBtn() {
    // The answers of a running request are handled by this scene, so it can't be left until the
    // request ends.
    if (dbConnectFlg) return;
    leaving_ = true;
    eng::Director::get()->replaceScene(SceneRegistry::create("HomeScene"));
}

// --- gift codes ---

void SettingScene::afterCodeInputLayer(const std::string& code) {
    if (dbConnectFlg) return;
    // Checked before anything is sent: a malformed code, or one already used here, never reaches the
    // backend.
    if (GiftCode::checkCode(code) != GiftCode::CodeCheck::Ok) {
        eng::log("SettingScene: gift code refused before sending (%zu bytes)", code.size());
        eng::MessageBox::show(kCodeRefused, "");
        return;
    }
    // The used mark is the value 1 under a key made from the code itself, so codes that differ
    // only in letter case count as different.
    if (eng::Store::get()->getInt(GiftCode::usedKey(code), 0) == 1) {
        eng::MessageBox::show(kCodeUsed, "");
        return;
    }
    // This doesn't go through startRequest(): a gift code shows no loading overlay and arms no
    // result check. The code is kept in codeText because the answer handler needs it to write the
    // used mark.
    dbConnectFlg = true;
    codeText = code;
    removeChildByTag(popupTag);
    NativeLauncher::getHotenInfoForCode(code);
}

void SettingScene::dbGetCodeComplete(CodoInputResultInfo* result) {
    // The flag is cleared by the first answer, so a repeated one stops here and can't add the
    // reward twice.
    if (!dbConnectFlg) {
        eng::log("SettingScene: gift-code answer without a request, ignored");
        return;
    }
    dbConnectFlg = false;
    // A null result and an unknown kind both end up as no reward. Nothing is stored then and the
    // code isn't marked, so it can be entered again.
    const auto reward = result ? GiftCode::rewardFor(result->itemKbn) : std::nullopt;
    if (!reward) {
        eng::log("SettingScene: gift-code reward of unknown kind %d refused", result ? result->itemKbn : -1);
        eng::MessageBox::show(kCommError, "");
        return;
    }
    eng::Store* store = eng::Store::get();
    // This must run before the stored amount is read, so that the grant builds on whatever amount
    // the reset leaves.
    if (reward->key == std::string(StoreKeys::kStEventPt)) EventLayer::resetEndedPeriodSouls();
    const int32_t current = store->getInt(reward->key, 0);
    // An amount below 1 yields no grant and leaves the store alone. When the amount is already at
    // the cap, the grant adds 0 but the code still counts as used.
    const auto grant = GiftCode::grantedValue(current, result->cnt, reward->cap);
    if (!grant) {
        eng::log("SettingScene: gift-code amount %d of kind %d refused", result->cnt, result->itemKbn);
        eng::MessageBox::show(kCommError, "");
        return;
    }
    if (grant->cut)
        eng::log("SettingScene: gift code of kind %d cut to the cap %d: %d of %d added", result->itemKbn,
                 reward->cap, grant->added, result->cnt);
    // The grant and the used-code mark in one flush.
    store->setInt(reward->key, grant->value);
    store->setInt(GiftCode::usedKey(codeText), 1);
    store->flush();
    eng::MessageBox::show(std::string(reward->name) + "が追加されました。", "");
}

// The code isn't marked as used, so the player can correct it or try again.
void SettingScene::dbCodeError() {
    dbConnectFlg = false;
    eng::MessageBox::show(kCodeRefused, "");
}

void SettingScene::dbError() {
    dbConnectFlg = false;
    removeTransferFiles();
    // The 99 lets the update loop close the loading overlay of a transfer, while showResult() adds
    // no second message to the one shown here.
    resultKbn = 99;
    forgetPassword();
    eng::MessageBox::show(kCommError, "");
}

// --- cloud save ---

void SettingScene::removeTransferFiles() {
    // With an error code, remove() reports a failure or a missing file there instead of throwing,
    // and the result is ignored. The names stay set, so a later call may try again for a file that
    // is already gone.
    std::error_code ec;
    if (!saveFileName.empty())
        std::filesystem::remove(eng::Files::get()->getWritablePath() + saveFileName + ".plist", ec);
    if (!getFilePath.empty()) std::filesystem::remove(getFilePath, ec);
}

// The user ID has to outlast the request, since dbUpdateSaveDataSuc() stores it. The password is
// dropped as soon as the request has been handed over.
void SettingScene::setUserInfo(const std::string& id, const std::string& pw) {
    userId = id;
    password = pw;
}

void SettingScene::forgetPassword() {
    // The password lives only for the running request.
    std::fill(password.begin(), password.end(), '\0');
    password.clear();
}

// Runs before the request is sent, so that even an immediate answer finds dbConnectFlg set.
// Setting resultKbn to 0 discards the previous transfer's code; otherwise the next update would
// report that old result as the new one.
void SettingScene::startRequest(int overlayKind) {
    dbConnectFlg = true;
    resultKbn = 0;
    checking_ = true;
    dataLoadingStartProc(overlayKind);
}

void SettingScene::dataLoadingStartProc(int kind) {
    DataLoadingLayer* overlay = DataLoadingLayer::create();
    if (overlay) overlay->createBackground(kind);
    wait_.begin(this, overlay, 5, kLoadingTag);
}

// First save from this device. There is no earlier file, so the old name is cleared, and it must
// not keep a value from a previous transfer. The save file itself is written and sent only after
// the backend has answered.
void SettingScene::createCloudSaveData(const std::string& rankingObjId) {
    startRequest(1);
    saveFileName =
        CloudSave::makeFileName(CommonUtils::getNowDate(), CommonUtils::getNowTime(), rankingObjId);
    oldSaveFileName = "";
    NativeLauncher::createSaveData(rankingObjId, userId, password, saveFileName);
    forgetPassword();
}

void SettingScene::updateCloudSaveData() {
    eng::Store* st = eng::Store::get();
    startRequest(1);
    saveFileName = CloudSave::makeFileName(CommonUtils::getNowDate(), CommonUtils::getNowTime(),
                                           st->getString(StoreKeys::kRankingObjId, ""));
    // The previous file's name must be read now: dbUpdateSaveDataSuc() replaces the stored one
    // with the new name before the upload starts.
    oldSaveFileName = st->getString(StoreKeys::kCloudsaveSaveFile, "");
    NativeLauncher::updateSaveData(st->getString(StoreKeys::kCloudsaveObjId, ""), userId, password,
                                   saveFileName);
    forgetPassword();
}

// After the object ID is set, a first save follows the same path as an update, which flushes the
// ID together with the user ID and file name. From then on a save press updates this record, even
// if the upload that follows fails.
void SettingScene::dbCreateSaveDataSuc(std::string objId) {
    if (!dbConnectFlg) return;
    eng::Store::get()->setString(StoreKeys::kCloudsaveObjId, objId);
    dbUpdateSaveDataSuc();
}

// The record is accepted but the file is still to be sent, so dbConnectFlg stays set and resultKbn
// stays 0. The wait goes on until the upload answers.
void SettingScene::dbUpdateSaveDataSuc() {
    if (!dbConnectFlg) return;
    eng::Store* st = eng::Store::get();
    st->setString(StoreKeys::kCloudsaveUserId, userId);
    st->setString(StoreKeys::kCloudsaveSaveFile, saveFileName);
    st->flush();
    createDataByUD();
}

void SettingScene::createDataByUD() {
    const eng::ValueMap file = CloudSave::pack(*eng::Store::get(), CloudSave::readKeyTable());
    const std::string local = eng::Files::get()->getWritablePath() + saveFileName + ".plist";
    if (!eng::Files::get()->writePlist(file, local)) {
        eng::log("SettingScene: the save file could not be written; nothing sent");
        return;  // the time-out ends the wait
    }
    // The extension is added only to a real old name. An empty one stays empty, where adding it
    // would turn it into a file called ".plist".
    NativeLauncher::sendFile(local, saveFileName + ".plist",
                             oldSaveFileName.empty() ? "" : oldSaveFileName + ".plist");
}

// Last step of a save. The local copy was needed only for the upload and is deleted, and the next
// update shows the result.
void SettingScene::dbSendFileSuc() {
    if (!dbConnectFlg) return;
    dbConnectFlg = false;
    removeTransferFiles();
    resultKbn = 1;
}

// The save went through, but the alert for code 4 asks the player to save again because of an
// inconsistency.
void SettingScene::dbSendFileSucDeleteErr() {
    if (!dbConnectFlg) return;
    dbConnectFlg = false;
    removeTransferFiles();
    resultKbn = 4;
}

// Removing the first popup also removes the restore popup that is calling this. That popup holds a
// reference to itself and owns the strings behind id and pw, so they stay valid until this
// returns.
void SettingScene::afterRestoreKeyInputLayer(const std::string& id, const std::string& pw) {
    if (dbConnectFlg) return;
    setUserInfo(id, pw);
    removeChildByTag(popupTag);
    startRequest(0);
    NativeLauncher::checkSaveData(userId, password);
    forgetPassword();
}

void SettingScene::dbCheckSaveDataSuc(std::string fileName, int restoredFlag) {
    if (!dbConnectFlg) return;
    // A save already marked as restored ends here, before any download, so the game on this device
    // stays as it is.
    if (restoredFlag == 1) {
        dbConnectFlg = false;
        resultKbn = 5;
        return;
    }
    // The backend's name is only sent back as a name; the download always lands in one fixed file.
    if (!CloudSave::isPlainName(fileName)) {
        eng::log("SettingScene: the backend named a save file that is no plain name; refused");
        dbError();
        return;
    }
    // Kept in a member because restoreDataForUD() reads the file from this path and
    // removeTransferFiles() later deletes it.
    getFilePath = eng::Files::get()->getWritablePath() + CloudSave::kDownloadFile;
    NativeLauncher::getFile(getFilePath, fileName + ".plist");
}

void SettingScene::dbCheckSaveDataErr() {
    if (!dbConnectFlg) return;
    dbConnectFlg = false;
    resultKbn = 3;
}

// Builds the whole restored state in memory and writes it with a single commit. An unpack that
// fails returns before the commit. The restore count is taken from this device's store rather than
// from the file, and it is widened to 64 bits before adding 1: 2147483647 becomes 2147483648 and
// is cut back to 2147483647.
bool SettingScene::restoreDataForUD() {
    const eng::ValueMap file = eng::Files::get()->readPlistMap(getFilePath);
    eng::Store* st = eng::Store::get();
    std::string why;
    auto snapshot = CloudSave::unpack(file, *st, CloudSave::readKeyTable(), &why);
    if (!snapshot) return false;
    // Counted in the same commit as the restored game.
    snapshot->ints[StoreKeys::kRestoreCnt] = static_cast<int32_t>(
        std::min<int64_t>(int64_t{st->getInt(StoreKeys::kRestoreCnt, 0)} + 1, INT32_MAX));
    // The next save press passes this date and the count to CloudSave::checkSaveInput().
    snapshot->ints[StoreKeys::kRestoreExeDate] = CommonUtils::getNowDate();
    return SaveFiles::commit(*snapshot);
}

void SettingScene::dbGetFileSuc() {
    if (!dbConnectFlg) return;
    // The download must be read before the transfer files are removed, and they are removed
    // whether or not the restore worked.
    const bool restored = restoreDataForUD();
    removeTransferFiles();
    if (!restored) {
        dbError();
        return;
    }
    eng::Store* st = eng::Store::get();
    GameManager* gm = GameManager::sharedGameManager();
    // GameManager keeps its own copies of these values. Without this reload the running game would
    // go on with the settings from before the restore.
    gm->bgmFlg = st->getBool(StoreKeys::kBgmFlg, true);
    gm->seFlg = st->getBool(StoreKeys::kSeFlg, true);
    gm->nofFlg = st->getBool(StoreKeys::kNofFlg, true);
    // Array index 0 to 6 belongs to the keys numbered 1 to 7.
    for (int k = 0; k < 7; ++k) gm->tutorialNo[k] = st->getInt(StoreKeys::tutorialKey(k + 1), 0);
    // The object ID is read after the commit, so it is the one the restored store holds. The wait
    // continues until the backend has confirmed the mark.
    NativeLauncher::updateRestoreFlg(st->getString(StoreKeys::kCloudsaveObjId, ""));
}

// A restore is reported as complete only here, although the data was already committed in
// dbGetFileSuc().
void SettingScene::dbUpdateRestoreFlgSuc() {
    if (!dbConnectFlg) return;
    dbConnectFlg = false;
    resultKbn = 2;
}

void SettingScene::update(float) {
    updateWhileDBConnect();
}

void SettingScene::updateWhileDBConnect() {
    // Nothing happens without an armed transfer or while its code is still 0. The db... methods
    // can therefore set a code at any point, and the interface changes in this one place.
    if (!checking_ || resultKbn < 1) return;
    // Cleared before the result is shown, so each transfer is reported once.
    checking_ = false;
    wait_.finish(this);
    unscheduleUpdate();
    showResult(resultKbn);
}

void SettingScene::showResult(int code) {
    if (code == 99) return;  // the error message was already shown
    AlertLayer* alert = AlertLayer::create();
    if (!alert) return;
    const float w = visibleSize.width;
    // The lines, then one OK button under them.
    auto line = [&](const char* text, float y) { alert->createOnlyTx(text, Vec2(w / 2, y), 35); };
    switch (code) {
        case 1:
            line("保存が完了しました。", 580);
            break;
        case 2:
            line("復元が完了しました。", 580);
            break;
        case 3:
            line("復元中にエラーが発生しました。", 580);
            line("不具合報告よりご連絡ください。", 530);
            break;
        case 4:
            line("保存は完了しましたが", 700);
            line("データの不整合が発生しているため", 650);
            line("再度保存処理をお願いします。", 600);
            line("複数回このメッセージが", 500);
            line("表示される場合は", 450);
            line("不具合報告よりご連絡ください。", 400);
            break;
        case 5:
            line("対象データはすでに復元済みです。", 580);
            break;
        default:
            // An unknown code shows nothing and leaves an open popup where it is.
            return;
    }
    alert->createOKBtn();
    // The alert takes the place of any popup still open, since both use popupTag.
    removeChildByTag(popupTag);
    addChild(alert, 5, popupTag);
    // The switches on screen still show the state from before the restore, so they are rebuilt
    // from the reloaded flags. Music is stopped if the restored setting is off; if it is on,
    // nothing is started here.
    if (code == 2) {
        removeChildByTag(kTagBgm);
        removeChildByTag(kTagSe);
        removeChildByTag(kTagNof);
        createBgmBtn();
        createSeBtn();
        createNofBtn();
        if (!GameManager::sharedGameManager()->bgmFlg) eng::Audio::stopAll();
    }
}
