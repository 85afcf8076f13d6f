// The settings screen's scene-test fixture: a hub after its tutorial, the settings screen opened
// from its button, and the helpers the settings tests share.
#pragma once

#include "online/settings/CodeInputLayer.h"
#include "online/settings/SettingScene.h"
#include "support/HomeFixture.h"

namespace settings_test {

using namespace home_test;

class SettingsTest : public HomeFixture {
protected:
    void SetUp() override {
        keepScenes_ = true;
        HomeFixture::SetUp();
        gm()->tutorialNo[0] = 99;
    }

    // The settings screen, opened from the hub's settings button.
    SettingScene* openSettings() {
        HomeScene* hub = openHub();
        tap(findButton(hub, HomeScene::kBtnSetting));
        step(2);
        return running();
    }
    static SettingScene* running() { return dynamic_cast<SettingScene*>(ExLayer::getMainLayer()); }
    static std::string switchPicture(SettingScene* s, int tag) {
        auto* item = dynamic_cast<eng::MenuItemSprite*>(findButton(s, tag));
        auto* sp = item ? dynamic_cast<eng::Sprite*>(item->getNormalImage()) : nullptr;
        return sp ? sp->getFileName() : std::string();
    }
    // Types the code into the code popup and presses decide.
    void redeem(SettingScene* s, const std::string& code) {
        tap(findButton(s, SettingScene::kTagCodeInput));
        step();
        auto* popupLayer = dynamic_cast<CodeInputLayer*>(s->getChildByTag(popupTag));
        ASSERT_NE(popupLayer, nullptr);
        popupLayer->editBox()->setText(code);
        tap(findButton(popupLayer, CodeInputLayer::kTagDecide));
        step();
    }
    // Drops whatever was not flushed: what the store reads afterwards is what a kill would leave.
    static void reopenStore() {
        const std::string path = store()->path();
        store()->close();
        store()->open(path);
    }
    static std::string lastMessage() {
        const auto& r = eng::MessageBox::recorded();
        return r.empty() ? std::string() : r.back();
    }
    void answerCode(int kind, int amount) {
        host_->answerOnce(
            "getHotenInfoForCode",
            {ScriptedHost::cells("dbGetHotenCodeComplete", {std::to_string(kind), std::to_string(amount)})},
            3);
    }
};

}  // namespace settings_test
