/*
 * Computes on the orders, sets and lists it is handed and keeps no state between calls. A part of
 * an order equal to -1 is unset, and a place counts as filled by its target alone. The functions
 * can be chained: the result of listSide filters listRows, a listed row becomes a code through
 * pickCode, and applyPick turns that code into a changed copy of the order. registerCheck names
 * what such an order still lacks, and registerOrder writes it into a set.
 */
#include "party/TacticsRules.h"

#include <algorithm>

#include "core/CommonData.h"
#include "engine/Base.h"

namespace TacticsRules {

bool isFilled(const orderInfo& o) {
    return o.target != -1;
}

void clearOrder(orderInfo& o) {
    o.target = o.condKbn = o.condDetail = o.action = -1;
}

int firstEmptyPlace(const OrderSet& set) {
    for (int i = 0; i < kOrderCount; ++i)
        if (!isFilled(set[i])) return i;
    return -1;
}

int filledCount(const OrderSet& set) {
    return static_cast<int>(std::count_if(set.begin(), set.end(), isFilled));
}

bool registerOrder(OrderSet& set, const orderInfo& order, int place) {
    // In a full set firstEmptyPlace answers -1 too, which the range check below turns into false.
    if (place == -1) place = firstEmptyPlace(set);
    if (place < 0 || place >= kOrderCount) return false;
    set[place] = order;
    return true;
}

void deleteOrder(OrderSet& set, int place) {
    if (place < 0 || place >= kOrderCount) return;
    // Each place is overwritten from the one after it, so going upwards loses nothing. For place
    // 11, order 12 goes to 11 and 13 to 12, then 13 is cleared; for place 13 the loop does not
    // run.
    for (int i = place; i < kOrderCount - 1; ++i) {
        set[i].target = set[i + 1].target;
        set[i].condKbn = set[i + 1].condKbn;
        set[i].condDetail = set[i + 1].condDetail;
        set[i].action = set[i + 1].action;
    }
    clearOrder(set[kOrderCount - 1]);
}

orderInfo applyPick(orderInfo order, int row, int code, const ActionSides& sides) {
    switch (row) {
        case kRowTarget:
            // A move from target 2 to 6 drops the action although both are on the other side. A
            // first target, or the same one picked again, keeps it.
            if (order.target != -1 && order.target != code) order.action = -1;
            order.target = code;
            break;
        case kRowCondition:
            order.condKbn = OrderSetStore::condKbnOfPickerCode(code);
            order.condDetail = OrderSetStore::condDetailOfPickerCode(code);
            break;
        case kRowAction: {
            order.action = code;
            // An invalid code must not index sides, so it gets -1 instead.
            const int side = OrderSetStore::isValidAction(code) ? sides[code] : -1;
            const int t = order.target;
            if (side == orderSideSelf) {
                order.target = orderTargetSelf;
            } else if (side == orderSideOwn) {
                // With an own-side action a target of 4 stays, while 6 becomes 1.
                if (t != orderTargetOwnSide && t != orderTargetMain && t != orderTargetSub1 &&
                    t != orderTargetSub2)
                    order.target = orderTargetOwnSide;
            } else if (side == orderSideOther) {
                if (t != orderTargetOtherSide && t != orderTargetBoss && t != orderTargetNotBoss)
                    order.target = orderTargetOtherSide;
            }
            break;
        }
        default:
            break;
    }
    return order;
}

std::string registerCheck(const orderInfo& order) {
    if (order.target == -1) return "ターゲットを入力してください。";
    if (order.condKbn == -1 || order.condDetail == -1) return "条件を入力してください。";
    if (order.action == -1) return "アクションを入力してください。";
    return "";
}

int listSide(int row, const orderInfo& order) {
    if (row != kRowAction) return -1;
    return OrderSetStore::orderSideOfTarget(order.target);
}

std::vector<int> listRows(int kind, int side, const ActionSides& sides) {
    std::vector<int> rows;
    switch (kind) {
        case kListTargets:
            for (int i = 0; i < kOrderTargetCount; ++i) rows.push_back(i);
            break;
        case kListConditions:
            for (int i = 0; i < kCondRows; ++i) rows.push_back(i);
            break;
        case kListActions:
            // The rows are action numbers, not positions on the screen, so pickCode can return
            // them unchanged even from a filtered list.
            for (int i = 0; i < kOrderActionKinds; ++i)
                if (side == -1 || sides[i] == side) rows.push_back(i);
            break;
        default:
            break;
    }
    return rows;
}

int pickCode(int kind, int row, const CondList& conds) {
    // Kind 3 with detail 25 gives 300025. A condition row outside the table never reaches conds
    // and comes back as it is.
    if (kind == kListConditions && row >= 0 && row < kCondRows)
        return OrderSetStore::condPickerCode(conds[row].first, conds[row].second);
    return row;
}

CondList parseCondList(const std::string& csvText, const std::string& fileName) {
    // Rows whose kind or detail lies outside their ranges stay (0, 0) (logged).
    CondList list{};
    int n = 0;
    for (const CsvRow& row : CommonData::parseCsvText(csvText, fileName)) {
        if (n >= kCondRows) {
            eng::log("csv %s line %d: more than %d conditions, row ignored", fileName.c_str(), row.line(),
                     kCondRows);
            continue;
        }
        orderInfo probe;  // the condition as part of an otherwise valid order
        probe.condKbn = CommonData::csvInt(row, "kbn");
        probe.condDetail = CommonData::csvInt(row, "detail");
        if (!OrderSetStore::isValidOrder(probe) || probe.condKbn < 0 || probe.condDetail < 0) {
            eng::log("csv %s line %d: condition %d/%d out of range, row left as 0/0", fileName.c_str(),
                     row.line(), probe.condKbn, probe.condDetail);
            // A refused row still uses up its slot, so later conditions keep their row numbers:
            // with a bad second row, the third still lands in list[2].
            ++n;
            continue;
        }
        list[n++] = {probe.condKbn, probe.condDetail};
    }
    return list;
}

std::string cutToCodePoints(const std::string& text, int n) {
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // In UTF-8 the bytes after a character's first have 10 as their top bits and are not
        // counted. For "aあb" and n = 2 the cut comes at byte 4, where the third character starts.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == n) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

float clampDragY(float y, float topY, float lowestFilledY) {
    // Positions grow upwards, so topY is the larger limit: with 900 and 700, 950 gives 900 and 650
    // gives 700.
    if (y >= topY) return topY;
    return std::max(y, lowestFilledY);
}

}  // namespace TacticsRules
