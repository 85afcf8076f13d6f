// DrillLayer: the training fight of a ready magic circle. The three party members attack the
// circle's monster once each; before each attack a gauge sweeps once a second and the attack button
// stops it: the damage is the member's attack scaled by the gauge. The result (lost or won, and the
// experience) goes to the handler the hub gives.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ExLayer.h"
#include "core/Records.h"

class DrillLayer : public ExLayer {
public:
    EX_CREATE_FUNC(DrillLayer)

    enum Tag {
        kBtnClose = 2,
        kTagMonster = 3,
        kBtnStart = 5,
        kMenu = 6,
        kBtnAttack = 7,
        kTagGauge = 21,      // the gauge the damage reads
        kTagGaugeBack = 22,  // its mirror
        kTagParty0 = 51,     // 51-53
        kTagHpBar = 201,     // on the monster
    };
    static constexpr int kWeaponRows = 208;
    static constexpr int kEffectRows = 59;

    // failFlg 1 lost, 0 won; the experience the party wins.
    using Ended = std::function<void(int failFlg, int exp)>;

    bool init() override;
    void setEnded(Ended ended) { ended_ = std::move(ended); }
    void createDrillEnemy(int enemyNo, int enemyLv);
    void pushBtn(eng::Ref* sender);

    // --- state (read by tests) ---
    charaStatusInfo monster;
    int32_t enemyHp = 0;
    int32_t partyNo[3] = {-1, -1, -1};
    charaStatusInfo party[3];
    int32_t attackCharaIdx = 0;
    int32_t musicId = -1;
    std::vector<int32_t> damages;  // dealt, in order

private:
    struct WeaponRow {
        int32_t action = 0, effect = 0, rotation = 0;
    };
    struct EffectRow {
        int32_t width = 0, hight = 0, yokomas = 0, tatemas = 0, direction = 0;
    };
    void readTables();
    void pushStart();
    void pushAttack();
    void startGauges();
    void weaponAnime(eng::Node* attacker, int weaponNo);
    void effectOnMonster(int weaponNo);
    void endFight();
    void stopMusic();

    eng::Size visibleSize_;
    WeaponRow weapon_[kWeaponRows];
    EffectRow effect_[kEffectRows];
    Ended ended_;
    bool started_ = false;
    bool done_ = false;
};
