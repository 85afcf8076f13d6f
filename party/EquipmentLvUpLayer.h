// EquipmentLvUpLayer: the popup a member card's equipment button opens. The weapon's and the
// armour's levels bought with gold (+1, +10) and their awakening at the cap of each stage, which
// raises the cap by 100. Everything stays in the popup until it closes; the close writes it and
// hands the changed record to the main layer's afterEquipmentLayer.
//
//   auto* p = EquipmentLvUpLayer::create();
//   p->setTargetCharaInfo(charaNo, record);
//   main->addChild(p, 9, popupTag);
#pragma once

#include <cstdint>

#include "core/ExLayer.h"
#include "core/MValue.h"
#include "core/Records.h"
#include "party/EquipmentRules.h"

class EquipmentLvUpLayer : public ExLayer {
public:
    EX_CREATE_FUNC(EquipmentLvUpLayer)

    enum Tag {
        kTagWeaponPlus1 = 2,
        kTagWeaponPlus10 = 3,
        kTagArmorPlus1 = 4,
        kTagArmorPlus10 = 5,
        kTagMenu = 6,
        kTagWeaponKakusei = 7,
        kTagArmorKakusei = 8,
        kTagClose = 11,
        kTagWeaponEffect = 104,
        kTagArmorEffect = 105,
        kTagWeaponLv = 106,
        kTagArmorLv = 107,
        kTagMoney = 108,
        kTagStone = 109,
        kTagWeaponCost1 = 151,
        kTagArmorCost1 = 152,
        kTagWeaponCost10 = 153,
        kTagArmorCost10 = 154,
        kTagWeaponCost1Icon = 155,
        kTagWeaponCost10Icon = 156,
        kTagArmorCost1Icon = 157,
        kTagArmorCost10Icon = 158,
    };

    bool init() override;
    void initSetup();
    void initSetupEquipmentData();
    void setTargetCharaInfo(int no, const charaStatusInfo& record);
    void createBackground();
    void createCharaInfo();
    void updateLvUpBtn();

    void pushBtn(eng::Ref* sender);
    void pushWeaponLvUpBtn(int k);
    void pushArmorLvUpBtn(int k);
    void pushKakuBtn(int tag);
    void afterKakusei() override;
    void pushCloseBtn();
    void updateMoney(int64_t delta);

    int64_t getNeedMoneyForLvup(int level) const;
    int64_t getNeedMoneyForLvup(int level, int target) const;
    static int64_t getNeedMoneyForKakusei(int n) { return EquipmentRules::getNeedMoneyForKakusei(n); }
    static int getNeedMagicStoneForKakusei(int n) { return EquipmentRules::getNeedMagicStoneForKakusei(n); }

    eng::Size visibleSize;
    int32_t charaNo = 0;
    charaStatusInfo charaInfo;
    MValue money;
    int32_t magicStone = 0;
    int32_t upgradeCnt = 0;
    float weaponY = 0, armorY = 0, btnX = 0;
    EquipmentRules::PriceTable needMoneyList{};
    GetItemInfo weaponItem, armorItem;
    int32_t weaponLvMax = 0, armorLvMax = 0;
    int32_t kakuTarget = 0;  // 7 weapon, 8 armour

private:
    // One piece's fields and tags.
    struct Piece {
        int32_t* lv;
        int32_t* stage;
        int32_t* cap;
        const GetItemInfo* item;
        int plus1, plus10, kakusei, lvLabel, effectLabel, cost1, cost10, icon1, icon10;
        const char* picture;  // "weapon_%d.png" or "armor_%d.png"
        int pictureNo;
    };
    Piece piece(bool armour);
    void updatePiece(const Piece& p);
    void lvUp(bool armour, int k);
    void rewriteEffect(const Piece& p);

    bool closed_ = false;
};
