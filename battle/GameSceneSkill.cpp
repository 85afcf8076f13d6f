// GameScene: the buttons of the three set party skills. Each has a cooldown in speed-frames (counted
// down by the battle's step); once it has run out the skill fires from its button, or at once with
// automatic skills on.
#include "battle/GameScene.h"
#include "battle/GameSceneParts.h"
#include "core/CommonUtils.h"
#include "core/StoreKeys.h"

namespace {

constexpr int kMenuTag = 9;
constexpr int kSkillAutoBtnTag = 88;

}  // namespace

void GameScene::pushSkillBtn(int slot) {
    if (pvpFlg || slot < 0 || slot >= kBattleSlots) return;
    const int no = setSkill[slot];
    if (no < 0 || no >= kSkillCount) return;
    if (!getCheckMoving() || cooldown[slot].remain >= 1) return;
    fireSkill(slot);
}

void GameScene::pushSkillAutoBtn() {
    skillAuto = skillAuto == 1 ? 0 : 1;
    if (auto* menu = getChildByTag(kMenuTag))
        if (auto* btn = menu->getChildByTag<eng::MenuItemSprite>(kSkillAutoBtnTag)) {
            const char* file = skillAuto == 1 ? "cmOnBtn_s.png" : "cmOffBtn_s.png";
            btn->setNormalImage(eng::Sprite::create(file));
            auto* pressed = eng::Sprite::create(file);
            pressed->setColor(eng::Color3B(180, 180, 180));
            btn->setSelectedImage(pressed);
        }
    eng::Store::get()->setInt(StoreKeys::kSkillAuto, skillAuto);
    eng::Store::get()->flush();
}
