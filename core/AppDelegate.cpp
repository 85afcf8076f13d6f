/*
 * Drives the application's life: it brings the shared services up at launch, picks the first
 * scene, then reacts to background, foreground and termination. The launch is a chain of steps
 * over shared singletons (store, game manager, director), and their order matters: store trouble
 * is told and the failure handler set before later steps write keys, and the search paths are set
 * before tables and sounds are read. The later callbacks reach the running screen through its
 * tagged main layer and go on with their own work when there is none.
 */
#include "core/AppDelegate.h"

#include <map>

#include "core/CommonUtils.h"
#include "core/ExLayer.h"
#include "core/GameManager.h"
#include "core/SaveFiles.h"
#include "core/SceneRegistry.h"
#include "core/StoreKeys.h"
#include "core/Tags.h"
#include "core/bridge/NativeLauncher.h"

namespace {

// Gives null when no scene runs, when the scene has no child with the tag, or when that child is
// not an ExLayer, so callers test the result before using it.
ExLayer* runningMainLayer() {
    eng::Scene* scene = eng::Director::get()->getRunningScene();
    if (!scene) return nullptr;
    return dynamic_cast<ExLayer*>(scene->getChildByTag(mainLayerTag));
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& AppDelegate::searchPaths() {
    static const std::vector<std::string> paths = {
        "object",      "home",    "ensei",    "armor",   "text",      "data",         "character", "game",
        "weapon",      "monster", "effect",   "tactics", "materials", "hihou",        "member",    "pvp",
        "achievement", "skill",   "roulette", "ranking", "drill",     "tutorial",     "story",     "shop",
        "guild",       "koryujo", "event",    "setting", "music/bgm", "music/effect",
    };
    return paths;
}

// The loaders open their files by bare name, so the search paths must be set before this runs;
// loadResources does that. Each loader clears its own table first, so a second call starts afresh.
void AppDelegate::loadMasterTables() {
    CommonUtils::initSetupCharaMst();
    CommonUtils::initSetupHihouData();
    CommonUtils::initSetupMonsterMst();
    CommonUtils::initSetupSkillData();
    CommonUtils::initSetupOrderActionData();
    CommonUtils::initSetupNeedExpData();
    CommonUtils::initOfficeRankArray();
}

void AppDelegate::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    eng::View::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::get();
    // The view.
    if (!director->getView()) director->setView(eng::View::create("Tervolk"));

    // A restore that a kill interrupted is completed or undone before anything reads the save.
    SaveFiles::recover();

    // Runs ahead of the steps that write keys, so the failure handler is in place when they do.
    tellStoreTrouble();
    readSettings();
    startTimers();
    loadResources();
    writeLaunchKeys();
    startFrames();
    runFirstScene();
    return true;
}

std::string AppDelegate::storeSetAsideText(const std::string& asidePath) {
    return "セーブデータを読み込めなかったため、新しく始めます。\n読み込めなかったデータは次の場所に残してあ"
           "ります。\n" +
           asidePath;
}

std::string AppDelegate::storeProblemText(eng::Store::Problem problem, bool saveExists) {
    using P = eng::Store::Problem;
    // A full disk with a save present gets its own text, without the path. The other cases share
    // one frame: the reason in the middle, the store's path last, and a general write failure for
    // a problem not named here.
    if (problem == P::Full && saveExists)
        return "ディスクの空きがないため、進行状況を保存できません。\nセーブデータはそのまま残っています。\n"
               "このまま保存せずに遊ぶか、ゲームを終了してください。";
    const char* reason = problem == P::Full       ? "ディスクの空きがありません。"
                         : problem == P::ReadOnly ? "保存先に書き込むことができません。"
                         : problem == P::NotAFile ? "保存先がファイルではありません。"
                                                  : "保存先への書き込みに失敗しました。";
    return std::string("進行状況を保存できません。\n") + reason + "\n" + eng::Store::get()->path();
}

void AppDelegate::tellStoreTrouble() {
    eng::Store* store = eng::Store::get();
    // The two messages are independent: when a store was set aside and the new one also has a
    // problem, both are shown in this order.
    if (!store->setAsidePath().empty()) eng::MessageBox::show(storeSetAsideText(store->setAsidePath()), "");
    if (store->problem() != eng::Store::Problem::None) {
        // An unread store counts as an existing save without looking at the key; otherwise the
        // saved flag decides.
        const bool exists = store->unread() || store->getBool(StoreKeys::kSavedataExist, false);
        eng::MessageBox::show(storeProblemText(store->problem(), exists), "");
    }
    // Later failures: told once each time saving stops working; the next flush tries again.
    store->setOnFailure([](eng::Store::Problem p) { eng::MessageBox::show(storeProblemText(p, false), ""); });
}

std::string AppDelegate::damagedFilesText(const std::vector<std::string>& files) {
    static const std::map<std::string, const char*> parts = {
        {"tacticsData.plist", "作戦"},
        {"orderAbleInfo.plist", "作戦の有効・無効"},
        {"dropItemListData.plist", "アイテムボックス"},
        {"drillMonsterData.plist", "魔法陣"},
        {"enseiData.plist", "遠征"},
    };
    std::string text = "次のデータを読み込めなかったため、リセットしました。\n";
    for (const std::string& f : files) {
        // A file missing from the table is listed under its own name, so a new save file still
        // shows up before it gets a label. c_str() gives both branches the same type, and the text
        // is appended at once, so the pointer is not kept.
        auto it = parts.find(f);
        text += std::string("・") + (it != parts.end() ? it->second : f.c_str()) + "\n";
    }
    return text + "元のデータは保存先に「ファイル名.corrupt-日時」として残してあります。";
}

void AppDelegate::tellDamagedFiles() {
    const std::vector<std::string> damaged = SaveFiles::keepDamaged();
    if (!damaged.empty()) eng::MessageBox::show(damagedFilesText(damaged), "");
}

// Switches and tutorial steps from the store.
void AppDelegate::readSettings() {
    eng::Store* store = eng::Store::get();
    GameManager* gm = GameManager::sharedGameManager();
    // The switches default to on, so a first run starts with all three set.
    gm->bgmFlg = store->getBool(StoreKeys::kBgmFlg, true);
    gm->seFlg = store->getBool(StoreKeys::kSeFlg, true);
    gm->nofFlg = store->getBool(StoreKeys::kNofFlg, true);
    gm->bgmId = -1;
    // Keys count from 1 and the array from 0: tutorialNo[0] comes from tutorialKey(1),
    // tutorialNo[6] from tutorialKey(7).
    for (int k = 0; k < 7; ++k) gm->tutorialNo[k] = store->getInt(StoreKeys::tutorialKey(k + 1), 0);
    gm->firstLoginBonusFlg = 0;
    gm->koryujoOpenFlg = 0;
    gm->firstHomeFlg = 1;
}

// The interstitial-ad timer; a device not set to Japanese passes every clock check.
void AppDelegate::startTimers() {
    eng::Store* store = eng::Store::get();
    GameManager* gm = GameManager::sharedGameManager();
    store->setInt(StoreKeys::kLastDispInterad, static_cast<int>(eng::Clock::now()));

    gm->timeCheckAllOkFlg = eng::Device::language() != "ja" ? 1 : 0;
}

// Search paths, design resolution, master tables, sounds.
void AppDelegate::loadResources() {
    eng::Director* director = eng::Director::get();
    // Must come before the tables and sounds below, whose files are looked up through these
    // directories.
    eng::Files::get()->setSearchPaths(searchPaths());

    // Design resolution.
    director->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::ShowAll);

    // Master tables.
    loadMasterTables();

    // Sounds: every effect, then every music.
    preLoadMusic(0);
    preLoadMusic(1);
}

// Event dates, rewritten at every launch.
void AppDelegate::writeLaunchKeys() {
    eng::Store* store = eng::Store::get();
    store->setInt(StoreKeys::kEventStartDate, 20200212);
    store->setInt(StoreKeys::kEventStartDateDisp, 20200227);
    store->setInt(StoreKeys::kEventEndDate, 20200405);

    // Characters 29-34 stay hidden until they are unlocked.
    for (int no = 29; no <= 34; ++no) {
        const std::string key = StoreKeys::indexed(StoreKeys::kMemberStPre, no);
        // A missing key reads as -1 and becomes -99; a value of 0 or more is kept, so launching
        // again does not hide a character already unlocked.
        if (store->getInt(key, -1) < 0) store->setInt(key, -99);
    }
}

// Frame rate and screen.
void AppDelegate::startFrames() {
    eng::Director* director = eng::Director::get();
    director->setDisplayStats(false);
    // The 1.0 matters: 1 / 60 in integers would be 0.
    director->setAnimationInterval(1.0 / 60);
    eng::Device::setKeepScreenOn(true);
}

// First run or normal start: the home hub, or the prologue after the first save keys.
void AppDelegate::runFirstScene() {
    eng::Director* director = eng::Director::get();
    eng::Store* store = eng::Store::get();
    GameManager* gm = GameManager::sharedGameManager();
    // Scenes are created by name below, so they have to be registered first.
    registerAllScenes();
    tellDamagedFiles();
    if (store->getBool(StoreKeys::kSavedataExist, false)) {
        // Saves what the launch steps changed before the home scene takes over.
        store->flush();
        director->runWithScene(SceneRegistry::create("HomeScene"));
    } else {
        store->setInt(StoreKeys::kLastLoginBonusDate, CommonUtils::getNowDate());
        store->setBool(StoreKeys::kSavedataExist, true);
        store->setString(StoreKeys::kLocalVersion, NativeLauncher::getVersionNo());
        static const int party[3] = {11, 12, 13};
        static const int tactics[3] = {0, 2, 0};
        // Slots 0-2 receive members 11, 12 and 13. They share the key prefix with characters 29-34
        // of writeLaunchKeys, but the numbers do not overlap.
        for (int k = 0; k < 3; ++k) store->setInt(StoreKeys::indexed(StoreKeys::kMemberStPre, k), party[k]);
        for (int k = 0; k < 3; ++k) {
            store->setInt(StoreKeys::indexed(StoreKeys::kPartyMemberTacticsPre, k), tactics[k]);
        }
        for (int k = 0; k < 6; ++k) {
            store->setString(StoreKeys::indexed(StoreKeys::kTacticsNamePre, k),
                             CommonUtils::getInitTacticsName(k));
        }
        // The existence flag goes out together with the starting party and tactics names. A later
        // launch that reads the flag takes the branch above and skips the prologue.
        store->flush();
        gm->prologueKbn = 0;
        director->runWithScene(SceneRegistry::create("PrologueScene"));
    }
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::get()->stopAnimation();
    // The layer gets its turn before the music is stopped and all audio paused.
    if (ExLayer* layer = runningMainLayer()) layer->enterBackground();
    CommonUtils::cmStomBkMusic();
    eng::Audio::pauseAll();
}

void AppDelegate::applicationWillTerminate() {
    if (ExLayer* layer = runningMainLayer()) layer->enterBackground();
    // Comes after the layer's hook, so that what the hook puts into the store is part of this last
    // save.
    eng::Store::get()->flush();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::get()->startAnimation();
    if (ExLayer* layer = runningMainLayer()) layer->enterForground();
    eng::Audio::resumeAll();
    // Starts the music last noted in the store, or "home" when none was noted, once audio has been
    // resumed.
    CommonUtils::cmPlayBkMusic(eng::Store::get()->getString(StoreKeys::kLastPlayBgm, "home"), true);
}

void AppDelegate::preLoadMusic(int kind) {
    const char* file = kind == 0 ? "music_se_file.csv" : "music_bgm_file.csv";
    // The rows live as long as the loop, and at() only gives a view into their text, hence the
    // std::string made for preload.
    for (const CsvRow& row : CommonUtils::getCsvData(file)) {
        if (!row.has("file")) {
            eng::log("csv %s line %d: no column \"file\", row skipped", file, row.line());
            continue;
        }
        eng::Audio::preload(std::string(row.at("file")));
    }
}
