// The play-through of the settings screen: the switches, the help lists, the story replay, a gift
// code from the local backend and the links.
#include <sstream>

#include "PlayFixture.h"
#include "battle/BattleStoryLayer.h"
#include "core/StoreKeys.h"
#include "core/ui/AlertLayer.h"
#include "host/BackendAdmin.h"
#include "online/settings/CodeInputLayer.h"
#include "online/settings/SettingScene.h"
#include "online/settings/SettingTutorialLayer.h"
#include "online/settings/StorySelectLayer.h"

namespace {

using namespace play;
namespace SK = StoreKeys;

using PlayThrough = PlayFixture;

// Fetched at each call, so until() conditions see the current values.
eng::Store* store() {
    return eng::Store::get();
}
// Noted before the gift code is sent and compared afterwards; a missing key counts as 0.
int64_t cubes() {
    return store()->getInt(SK::kStCrystal, 0);
}
// A switch that was never stored reads as on. The waits for "off" can therefore pass only when
// false has really been stored, not because the key is missing.
bool flag(const char* key) {
    return store()->getBool(key, true);
}
// Null when the front layer is of another class. The story replay waits on exactly that, until
// StorySelectLayer is in front again; the gift code visit uses the pointer unchecked, right after
// its opens() step.
template <class T>
T* frontAs() {
    return dynamic_cast<T*>(PlayFixture::front());
}

// Extends a copy of the left list, so several parts can be chained, as in settings() +
// helpList(...) + back().
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The opening of every visit in kSettings; back() is its counterpart at the end.
const std::vector<Step> settings() {
    return {hub(HomeScene::kBtnSetting), screen("SettingScene")};
}
// Starts by waiting for SettingScene, so the steps before it may end with the tap that closes
// their last popup.
const std::vector<Step> back() {
    return {opens("SettingScene"), tap(SettingScene::kTagBack), screen("HomeScene")};
}

// A help list: its first topic opened and closed.
std::vector<Step> helpList(int button) {
    // The how-to-play and hint buttons both open SettingTutorialLayer, so the button is all that
    // differs. The last step is a closing tap, and back() does the waiting after it.
    return {tap(button),
            opens("SettingTutorialLayer"),
            shot(),
            tapFirst(101),
            opens("SettingTutorialDetailLayer"),
            shot(),
            tap(SettingTutorialDetailLayer::kTagClose),
            opens("SettingTutorialLayer"),
            tap(SettingTutorialLayer::kTagClose)};
}

// The first visit turns all three switches off and then on again, so the visits after it start
// with the switches as they were.
const std::vector<Visit> kSettings = {
    {"switches",
     settings() +
         std::vector<Step>{shot(), tap(SettingScene::kTagBgm),
                           until("music off", [] { return !flag(SK::kBgmFlg); }), tap(SettingScene::kTagSe),
                           until("sounds off", [] { return !flag(SK::kSeFlg); }), tap(SettingScene::kTagNof),
                           until("notices off", [] { return !flag(SK::kNofFlg); }), shot(),
                           tap(SettingScene::kTagBgm), tap(SettingScene::kTagSe), tap(SettingScene::kTagNof),
                           until("all on again",
                                 [] { return flag(SK::kBgmFlg) && flag(SK::kSeFlg) && flag(SK::kNofFlg); })} +
         back()},
    {"how-to-play", settings() + helpList(SettingScene::kTagHow2Play) + back()},
    {"hints", settings() + helpList(SettingScene::kTagHint) + back()},
    {"story-replay",
     settings() +
         std::vector<Step>{
             tap(SettingScene::kTagStory), opens("StorySelectLayer"), shot(), tapFirst(101),
             opens("BattleStoryLayer"), frames(60), shot(),
             until(
                 "the replay ends", [] { return frontAs<StorySelectLayer>() != nullptr; }, 60 * 60),
             tap(StorySelectLayer::kTagClose)} +
         back()},
    {"gift-code",
     settings() +
         std::vector<Step>{tap(SettingScene::kTagCodeInput), opens("CodeInputLayer"),
                           act([] { frontAs<CodeInputLayer>()->editBox()->setText("TERVOLK24"); }), shot(),
                           note(cubes), tap(CodeInputLayer::kTagDecide), rises("cubes", cubes), shot(),
                           message("キューブが追加されました。")} +
         back()},
    {"links",
     settings() +
         std::vector<Step>{tap(SettingScene::kTagMail), opensLink("mailto:"), tap(SettingScene::kTagOtherApp),
                           opensLink("https://")} +
         back()},
};

// What the visits need is put in place before the first screen is played: the gift code on the
// backend and a story floor in the store.
TEST_F(PlayThrough, Settings) {
    std::ostringstream out, err;
    // The code must be spelled as the gift-code visit types it. If it cannot be added, the test
    // stops here with the command's error text instead of failing later at the cubes.
    ASSERT_EQ(host::runBackendAdmin(backend_, {"add-code", "TERVOLK24", "100", "50"}, out, err), 0)
        << err.str();
    // Story progress has to be stored before the replay visit, which taps the first entry of the
    // story list.
    store()->setInt(SK::kLatestStoryFloor, 200);
    store()->flush();
    playAll("settings", kSettings);
}

}  // namespace
