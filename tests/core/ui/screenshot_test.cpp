// Screenshots of an alert, an item detail and a small confirmation, rendered off-screen and kept
// under the build folder (screenshots/) for people to look at.
#include <sys/stat.h>

#include <set>

#include "UiFixture.h"
#include "core/ui/AlertLayer.h"
#include "core/ui/ItemDetailLayer.h"
#include "core/ui/SmallConfirmLayer.h"

using namespace ui_test;
using eng::Vec2;

namespace {

class PopupScreenshotTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        eng::View::setDefaultKind(eng::ViewKind::Offscreen);
        eng::View* v = eng::View::create("Tervolk");
        ASSERT_NE(v, nullptr);
        eng::Director::get()->setView(v);
        eng::View::setDefaultKind(eng::ViewKind::Headless);
    }

    // Renders the running scene with the popup on it and writes the PNG; returns the pixels.
    std::vector<uint32_t> shoot(ExLayer* popup, const std::string& name) {
        eng::RefPtr<ExLayer> keep(popup);  // made before the scene runs its first frame
        RecLayer* main = runMain(RecLayer::create());
        // Something under the dim layer, so the dimming shows.
        main->addChild(eng::LayerColor::create(eng::Color4B(90, 140, 90, 255)), 0);
        main->addChild(popup, 2, popupTag);
        step(45);  // effects settle
        eng::Renderer* r = eng::Director::get()->getView()->renderer();
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        EXPECT_TRUE(r->readPixels(w, h, px));
        std::string dir = std::string(TERVOLK_BUILD_DIR) + "/screenshots/";
        ::mkdir(dir.c_str(), 0755);
        EXPECT_TRUE(eng::writePng(dir + name, w, h, px));
        return px;
    }

    static size_t colours(const std::vector<uint32_t>& px) {
        return std::set<uint32_t>(px.begin(), px.end()).size();
    }
};

}  // namespace

TEST_F(PopupScreenshotTest, Alert) {
    AlertLayer* a = AlertLayer::create();
    a->createOnlyTx("通信エラーが発生しました。", Vec2(320, 600), 30);
    a->createOnlyTx("時間をおいて再度お試しください。", Vec2(320, 550), 25);
    a->createCommonConfirmBtn(1);
    auto px = shoot(a, "alert_layer.png");
    EXPECT_GT(colours(px), 8u);
}

TEST_F(PopupScreenshotTest, ItemDetail) {
    ItemDetailLayer* d = ItemDetailLayer::create();
    d->setTitleSp(1);
    d->createItemSp("crystalSphere.png", Vec2(320, 560), 0);
    d->createItemTitle("スフィアの袋");
    d->createItemDiscription("転生の力を宿した結晶。キャラクターの覚醒に使います。", Vec2(320, 480), 25);
    d->createNeedCube(300, 0);
    d->createBtn(0);
    auto px = shoot(d, "item_detail_layer.png");
    EXPECT_GT(colours(px), 8u);
}

TEST_F(PopupScreenshotTest, SmallConfirm) {
    SmallConfirmLayer* s = SmallConfirmLayer::create();
    s->setShopItemCsvNo(2);
    s->createShopMoveConfirm();
    s->createCommonConfirmBtn(0);
    auto px = shoot(s, "small_confirm_layer.png");
    EXPECT_GT(colours(px), 8u);
}
