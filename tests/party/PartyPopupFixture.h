// Scene-test support for the member screen's popups: the shared popup fixture (fresh store, the
// real package, recorded sounds and message boxes), a stand-in member screen as the running main
// layer that records what the popups hand back, and readers of button states.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "core/Records.h"
#include "core/StoreKeys.h"
#include "core/ui/UiFixture.h"
#include "support/RecordingMainLayer.h"

namespace party_test {

// Records the member-screen answers besides the bridge callbacks.
class StandInMember : public RecordingMainLayer {
public:
    static StandInMember* create() { return exCreate<StandInMember>(); }
    void afterClassUpLayer(int classLv, int kakuLv) override {
        events.push_back("afterClassUpLayer:" + std::to_string(classLv) + "," + std::to_string(kakuLv));
    }
    void setReOpenClassUpLayer(bool reopen) override {
        events.push_back(std::string("setReOpenClassUpLayer:") + (reopen ? "true" : "false"));
    }
    void afterEquipmentLayer(const charaStatusInfo& r) override {
        events.push_back("afterEquipmentLayer");
        record = r;
    }
    charaStatusInfo record;
};

// What a button shows: "hidden", "on" (shown, enabled) or "grey" (shown, disabled).
inline std::string stateOf(eng::MenuItem* item) {
    if (!item) return "none";
    if (!item->isVisible()) return "hidden";
    return item->isEnabled() ? "on" : "grey";
}

class PartyPopupTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (screenshots_) {
            eng::View::setDefaultKind(eng::ViewKind::Offscreen);
            eng::Director::get()->setView(eng::View::create("Tervolk"));
            eng::View::setDefaultKind(eng::ViewKind::Headless);
        }
        member = runMain(StandInMember::create());
    }

    static eng::Store* store() { return eng::Store::get(); }
    static int key(const std::string& k, int def = -12345) { return store()->getInt(k, def); }
    static std::string indexed(const char* prefix, int n) { return StoreKeys::indexed(prefix, n); }

    // Writes build/screenshots/<name> of the running scene; the number of colours drawn.
    size_t screenshot(const std::string& name) {
        eng::Director::get()->drawScene();
        eng::Renderer* r = eng::Director::get()->getView()->renderer();
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        EXPECT_TRUE(r->readPixels(w, h, px));
        const std::string dir = std::string(TERVOLK_BUILD_DIR) + "/screenshots/";
        ::mkdir(dir.c_str(), 0755);
        EXPECT_TRUE(eng::writePng(dir + name, w, h, px));
        return std::set<uint32_t>(px.begin(), px.end()).size();
    }

    static std::string labelText(eng::Node* n, int tag) {
        auto* l = n ? n->getChildByTag<eng::Label>(tag) : nullptr;
        return l ? l->getString() : std::string("<none>");
    }
    static bool shown(eng::Node* n, int tag) {
        eng::Node* c = n ? n->getChildByTag(tag) : nullptr;
        return c && c->isVisible();
    }

    bool screenshots_ = false;  // set before SetUp for an off-screen view
    StandInMember* member = nullptr;
};

}  // namespace party_test
