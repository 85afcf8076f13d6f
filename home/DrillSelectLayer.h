// DrillSelectLayer: the monster choice of an empty magic circle. Six training monsters drawn for the
// party's class levels, each with its level, growth time, difficulty and magic-sand reward; the
// chosen one goes to the handler the hub gives.
#pragma once

#include <functional>
#include <vector>

#include "core/ExLayer.h"
#include "home/DrillRules.h"

class DrillSelectLayer : public ExLayer {
public:
    EX_CREATE_FUNC(DrillSelectLayer)

    enum Tag { kBtnClose = 2, kBtnCandidate0 = 101 };  // 101-106

    // The chosen monster: number, level, growth time in seconds.
    using Chosen = std::function<void(int enemyNo, int lv, int makeTime)>;

    bool init() override;
    void setChosen(Chosen chosen) { chosen_ = std::move(chosen); }
    void pushBtn(eng::Ref* sender);

    // --- state (read by tests) ---
    std::vector<drill::Candidate> candidates;
    int32_t classSum = 0;
    int32_t atkSum = 0;

private:
    void readParty();
    void createPicture();

    Chosen chosen_;
    bool closed_ = false;
};
