// Scene-test support for the shared popups: a fresh store and data directory, placeholder pictures
// of the popups' manifest (so buttons have real sizes), a running scene whose main layer records
// the callbacks it receives, and helpers to find, read and tap what a popup shows.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/CommonUtils.h"
#include "core/ExLayer.h"
#include "core/GameManager.h"
#include "core/ui/PopupParts.h"
#include "home/HomeScene.h"
#include "support/TempDir.h"

namespace ui_test {

using test_support::TempDir;
using test_support::writeFile;

// The callbacks a layer received, in order, as "name" or "name:argument".
struct CallLog {
    std::vector<std::string> calls;
    int count(const std::string& c) const { return int(std::count(calls.begin(), calls.end(), c)); }
};

// A screen that records the callbacks the popups call and passes the reward-movie callbacks on to
// its popup, as the screens that offer reward movies do.
template <class Base>
class Recorder : public Base {
public:
    EX_FORWARD_TO(popupTag, ExCb::movieRewardGetReward, ExCb::movieRewardCloseAd)
    static Recorder* create() { return exCreate<Recorder>(); }
    CallLog log;

    void afterTutorialOk() override { log.calls.push_back("afterTutorialOk"); }
    void itemDetailBuy() override { log.calls.push_back("itemDetailBuy"); }
    void setItemCntTimes(int n) override { log.calls.push_back("setItemCntTimes:" + std::to_string(n)); }
    void afterConfirmYes() override { log.calls.push_back("afterConfirmYes"); }
    void afterEscapeConfirmYes() override { log.calls.push_back("afterEscapeConfirmYes"); }
    void afterKakusei() override { log.calls.push_back("afterKakusei"); }
    void afterAdConfirm() override { log.calls.push_back("afterAdConfirm"); }
    void openShopLayer(int row) override { log.calls.push_back("openShopLayer:" + std::to_string(row)); }
    void adMovieBonusFromAlertLayer() override { log.calls.push_back("adMovieBonusFromAlertLayer"); }
    void generalItemDetailBuy() override { log.calls.push_back("generalItemDetailBuy"); }
};

class RecHome : public Recorder<HomeScene> {
public:
    static RecHome* create() { return exCreate<RecHome>(); }
    void afterReinConfirm() override { log.calls.push_back("afterReinConfirm"); }
    void joinDRanking() override { log.calls.push_back("joinDRanking"); }
};

class RecOffice : public Recorder<ExLayer> {
public:
    static RecOffice* create() { return exCreate<RecOffice>(); }
    void afterOfficeStockAddLayer() override { log.calls.push_back("afterOfficeStockAddLayer"); }
};

class RecGatya : public Recorder<ExLayer> {
public:
    static RecGatya* create() { return exCreate<RecGatya>(); }
    void afterDetailLayerClose() override { log.calls.push_back("afterDetailLayerClose"); }
};

using RecLayer = Recorder<ExLayer>;

// The 30 search directories of the package, in their order.
inline const std::vector<std::string>& packageDirs() {
    static const std::vector<std::string> dirs = {
        "object",      "home",    "ensei",    "armor",   "text",      "data",        "character", "game",
        "weapon",      "monster", "effect",   "tactics", "materials", "hihou",       "member",    "pvp",
        "achievement", "skill",   "roulette", "ranking", "drill",     "tutorial",    "story",     "shop",
        "guild",       "koryujo", "event",    "setting", "music/bgm", "music/effect"};
    return dirs;
}

// Writes a plain PNG for every picture of the popups' manifest into dir.
inline void writeManifestArt(const std::string& dir) {
    std::ifstream in(std::string(TERVOLK_ASSETS_DIR) + "/../tools/art/manifest/popups.csv");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string cell[5];
        for (auto& c : cell) std::getline(ss, c, ',');
        int w = std::atoi(cell[2].c_str()), h = std::atoi(cell[3].c_str());
        if (cell[1].empty() || w <= 0 || h <= 0) continue;
        // Coloured by kind, with a lighter border, so a screenshot shows where each picture is.
        uint32_t fill = 0xff4060a0u;
        if (cell[4] == "panel") fill = 0xe0283850u;
        if (cell[4] == "button") fill = 0xffd07020u;
        if (cell[4] == "icon") fill = 0xff30a050u;
        if (cell[4] == "logo") fill = 0xff8040b0u;
        if (cell[4] == "frame") fill = 0xff806040u;
        if (cell[4] == "effect") fill = 0x80f0e060u;
        std::vector<uint32_t> px(size_t(w) * h, fill);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) px[size_t(y) * w + x] = fill | 0x00a0a0a0u;
        eng::writePng(dir + cell[1], w, h, px);
    }
}

// --- reading a popup ---

inline void collect(eng::Node* n, const std::function<void(eng::Node*)>& fn) {
    fn(n);
    for (eng::Node* c : n->getChildren()) collect(c, fn);
}

// Every label text under the node, in tree order.
inline std::vector<std::string> labelsOf(eng::Node* n) {
    std::vector<std::string> out;
    collect(n, [&](eng::Node* c) {
        if (auto* l = dynamic_cast<eng::Label*>(c)) out.push_back(l->getString());
    });
    return out;
}

inline eng::Label* findLabel(eng::Node* n, const std::string& text) {
    eng::Label* found = nullptr;
    collect(n, [&](eng::Node* c) {
        auto* l = dynamic_cast<eng::Label*>(c);
        if (l && !found && l->getString() == text) found = l;
    });
    return found;
}

// Tags of the buttons under the node, sorted.
inline std::multiset<int> buttonTagsOf(eng::Node* n) {
    std::multiset<int> out;
    collect(n, [&](eng::Node* c) {
        if (auto* i = dynamic_cast<eng::MenuItem*>(c)) out.insert(i->getTag());
    });
    return out;
}

inline eng::MenuItem* findButton(eng::Node* n, int tag) {
    eng::MenuItem* found = nullptr;
    collect(n, [&](eng::Node* c) {
        auto* i = dynamic_cast<eng::MenuItem*>(c);
        if (i && !found && i->getTag() == tag) found = i;
    });
    return found;
}

// The file name of the normal picture of a button made from a file.
inline std::string buttonFile(eng::MenuItem* item) {
    auto* s = dynamic_cast<eng::MenuItemSprite*>(item);
    auto* sp = s ? dynamic_cast<eng::Sprite*>(s->getNormalImage()) : nullptr;
    return sp ? sp->getFileName() : std::string();
}

inline bool hasSprite(eng::Node* n, const std::string& file) {
    bool found = false;
    collect(n, [&](eng::Node* c) {
        auto* s = dynamic_cast<eng::Sprite*>(c);
        if (s && s->getFileName() == file) found = true;
    });
    return found;
}

// Times "commonSe" (or another effect) was played since the last clear.
inline int effectPlays(const std::string& name) {
    int n = 0;
    for (const auto& e : eng::Audio::recorded())
        if (e.op == "play" && e.file == name + ".mp3") ++n;
    return n;
}

// --- the fixture ---

class UiTest : public ::testing::Test {
protected:
    TempDir dir{"tervolk-ui"};
    std::string textDir, artDir;
    eng::Scene* scene = nullptr;

    void SetUp() override {
        eng::Director* d = eng::Director::get();
        d->reset();
        textDir = dir.path + "text/";
        artDir = dir.path + "art/";
        ::mkdir(textDir.c_str(), 0755);
        ::mkdir(artDir.c_str(), 0755);
        ::mkdir((dir.path + "data").c_str(), 0755);
        writeManifestArt(artDir);
        eng::Files* f = eng::Files::get();
        f->setWritablePath(dir.path + "data/");
        f->setAssetsRoot(TERVOLK_ASSETS_DIR);
        std::vector<std::string> paths = {textDir};
        for (const auto& p : packageDirs()) paths.push_back(p);
        paths.push_back(artDir);
        f->setSearchPaths(paths);
        ASSERT_TRUE(eng::Store::get()->open(dir.path + "store.db"));
        eng::Audio::setBackend(eng::Audio::Backend::Recording);
        eng::Audio::clearRecorded();
        eng::MessageBox::clearRecorded();
        GameManager* gm = GameManager::sharedGameManager();
        gm->seFlg = 1;
        gm->bgmFlg = 1;
        gm->bgmId = -1;
        for (auto& t : gm->tutorialNo) t = 0;
    }

    void TearDown() override {
        eng::Director::get()->reset();
        eng::Store::get()->close();
    }

    // Runs a scene whose main layer is main (z 1, mainLayerTag) and enters it.
    template <class T>
    T* runMain(T* main) {
        scene = eng::Scene::create();
        scene->addChild(main, 1, mainLayerTag);
        eng::Director::get()->runWithScene(scene);
        eng::Director::get()->stepFrame();
        return main;
    }

    static void step(int frames = 1) { eng::Director::get()->stepFrames(frames); }
    // Lets a button's double-tap hold run out.
    static void settle() { step(40); }

    static void tap(eng::Node* n) {
        ASSERT_NE(n, nullptr);
        eng::Director::get()->injectTapOnNode(n);
    }
    static void tapAt(float x, float y) { eng::Director::get()->injectTap(eng::Vec2(x, y)); }

    static bool attached(eng::Node* popup) { return popup->getParent() != nullptr; }
};

}  // namespace ui_test
