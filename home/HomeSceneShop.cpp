// The hub's shop, gacha and cube screen.
#include "core/GameManager.h"
#include "home/GatyaEffectLayer.h"
#include "home/GatyaMenuLayer.h"
#include "home/HomeScene.h"
#include "home/KakinLayer.h"
#include "home/ShopLayer.h"

// If a popup is already up, no shop opens, and the row asked for is reset to -1 so that the
// request does not outlive this call.
void HomeScene::openShop() {
    if (getChildByTag(popupTag)) {
        GameManager::sharedGameManager()->openShopItemNo = -1;
        return;
    }
    ShopLayer* shop = ShopLayer::create();
    if (!shop) return;
    shop->setOnChanged([this] { updateDispMaterial(); });
    shop->setOnClose([this] { afterShopLayer(); });
    openPopup(shop);
}

// The old popup has to go before openShop() runs: openShop() would find it, throw the row away and
// return without a shop.
void HomeScene::openShopLayer(int row) {
    GameManager::sharedGameManager()->openShopItemNo = row;
    removeChildByTag(popupTag);
    openShop();
}

void HomeScene::openGatya() {
    if (getChildByTag(popupTag)) return;
    GatyaMenuLayer* menu = GatyaMenuLayer::create();
    if (!menu) return;
    menu->setTimeCheck(getTimeCheckResult());
    menu->setOnPulled([this](int count, const std::vector<gatyaItem>& prizes, int kind, int price,
                             const StoreMarks& marks) { afterGatay(count, prizes, kind, price, marks); });
    openPopup(menu);
}

void HomeScene::afterGatay(int count, const std::vector<gatyaItem>& prizes, int kind, int price,
                           const StoreMarks& marks) {
    // Holds the popup until this method returns, because prizes is a reference that is still read
    // after the popup has been taken down.
    eng::RefPtr<eng::Node> menu(getChildByTag(popupTag));
    // Only the first count prizes are paid, or all of them if there are fewer: a count of 10 with
    // 8 prizes pays 8. Paying comes before the effect, and on failure the menu stays open.
    if (!GatyaDelivery::payOut(
            std::vector<gatyaItem>(prizes.begin(),
                                   prizes.begin() + std::ptrdiff_t(std::min<size_t>(count, prizes.size()))),
            price, marks)) {
        eng::log("HomeScene: the pull could not be paid out; nothing taken");
        eng::MessageBox::show("データの保存に失敗しました。", "");
        return;
    }
    removeChildByTag(popupTag);
    updateCrystalCnt();
    GatyaEffectLayer* effect = GatyaEffectLayer::create();
    if (!effect) return;
    effect->setGatyaItem(count, prizes, kind);
    effect->setOnClose([this] { updateDispMaterial(); });
    openPopup(effect);
}

void HomeScene::openKakinLayer() {
    removeChildByTag(popupTag);
    KakinLayer* cube = KakinLayer::create();
    if (!cube) return;
    // The cube screen gets a function, so it can ask for the verdict again later; the gacha menu
    // gets the verdict as it stood on opening.
    cube->setTimeCheck([this] { return getTimeCheckResult(); });
    cube->setOnCubesChanged([this] { updateCrystalCnt(); });
    openPopup(cube);
}
