// What the battle answers to the popups of its item box: the list, a piece's sell / merge / equip
// screens and the sell and sort settings. The battle hands them to the list it opens; the list
// hands them on. An answer left empty does nothing (a list opened outside a battle).
#pragma once

#include <functional>

#include "core/Records.h"

struct ItemBoxAnswers {
    // The piece with that dropItemNo is still in the box.
    std::function<bool(int dropItemNo)> holds;
    // The piece was sold for its coins and leaves the box.
    std::function<void(const GetItemInfo& piece)> sold;
    // The stored equipment of newItem.targetCharaNo became newItem; the piece leaves the box.
    std::function<void(const GetItemInfo& newItem, int dropItemNo)> equipped;
    // A sell (kind 1) or sort (kind 2) setting was chosen; apply 1: apply it to the box now.
    std::function<void(int apply, int kind, int rule, int autoFlg)> settingChosen;
    // The list closed.
    std::function<void()> closed;
};
