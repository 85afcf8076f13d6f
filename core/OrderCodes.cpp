/*
 * Packs an order's four parts into one decimal number and back, checks the ranges of parts that
 * come from outside, and turns codes into Japanese display text. Packing and unpacking test no
 * ranges themselves, so doubtful input has to go through isValidOrder as well. The name functions
 * answer an empty string for an unknown target, status or action, and action texts come from
 * CommonData rather than from a table here.
 */
#include "core/OrderCodes.h"

#include <cstdio>

#include "core/CommonData.h"

namespace OrderSetStore {

namespace {

// A kind without a case accepts no detail, so a new condition kind needs a case here besides a
// higher kOrderCondCount, or its orders fail isValidOrder.
bool isValidDetail(int32_t kind, int32_t detail) {
    switch (kind) {
        case orderCondHpBelow:
        case orderCondHpAbove:
            return detail >= 0 && detail <= 100;
        case orderCondMaxHp:
        case orderCondLevel:
            return detail == 0 || detail == 1;
        case orderCondStatus:
            return detail >= 0 && detail < kOrderStatusCount;
        default:
            return false;
    }
}

}  // namespace

// The defaults of orderInfo are 0, which is a real target, condition and action, so a place
// without an order must be made here.
orderInfo unsetOrder() {
    orderInfo o;
    o.target = o.condKbn = o.condDetail = o.action = -1;
    return o;
}

// Each part owns fixed decimal digits: parts 2, 0, 50, 4 give 20005004, which getOrderInfoForDB
// splits back into the same four. This holds while condDetail stays below 1000 and condKbn and
// action below 100.
int32_t getOrderForDB(int32_t target, int32_t condKbn, int32_t condDetail, int32_t action) {
    if (target == -1) return -1;
    if (condKbn == -1) return -1;
    if (condDetail == -1) return -1;
    if (action == -1) return -1;
    return target * 10000000 + condKbn * 100000 + condDetail * 100 + action;
}

orderInfo getOrderInfoForDB(int32_t code) {
    if (code < 0) return unsetOrder();
    orderInfo o;
    o.target = code / 10000000;
    o.condKbn = (code % 10000000) / 100000;
    o.condDetail = (code % 100000) / 100;
    o.action = code % 100;
    return o;
}

bool isValidTarget(int32_t v) {
    return v >= 0 && v < kOrderTargetCount;
}
bool isValidCondKbn(int32_t v) {
    return v >= 0 && v < kOrderCondCount;
}
bool isValidAction(int32_t v) {
    return v >= 0 && v < kOrderActionKinds;
}

int orderSideOfTarget(int32_t target) {
    static constexpr int kSide[kOrderTargetCount] = {0, 1, 2, 1, 1, 1, 2, 2};
    return isValidTarget(target) ? kSide[target] : -1;
}

// Lets -1 pass in every part, so a half-set order is accepted; whether an order is complete is a
// separate test for the caller.
bool isValidOrder(const orderInfo& o) {
    auto ok = [](bool valid, int32_t v) { return v == -1 || valid; };
    if (!ok(isValidTarget(o.target), o.target)) return false;
    if (!ok(isValidCondKbn(o.condKbn), o.condKbn)) return false;
    if (!ok(isValidAction(o.action), o.action)) return false;
    if (o.condDetail == -1) return true;
    // Without a condition there is no range to hold the detail against, so only negative values
    // fail.
    if (o.condKbn == -1) return o.condDetail >= 0;
    return isValidDetail(o.condKbn, o.condDetail);
}

std::string getOrderTargetName(int32_t target) {
    static const char* const kNames[kOrderTargetCount] = {"自分",  "味方",  "敵",   "メイン",
                                                          "サブ1", "サブ2", "ボス", "ボス以外"};
    return isValidTarget(target) ? kNames[target] : "";
}

std::string getOrderConditionName(int32_t condKbn, int32_t condDetail) {
    char buf[64];
    switch (condKbn) {
        case orderCondHpBelow:
            if (condDetail == 100) return "HPが最大の";
            snprintf(buf, sizeof buf, "HPが%d％以下の", condDetail);
            return buf;
        case orderCondMaxHp:
            if (condDetail == 0) return "HPのMAXが一番多い";
            if (condDetail == 1) return "HPのMAXが一番少ない";
            return "";
        case orderCondStatus:
            return getStatusName(condDetail);
        case orderCondLevel:
            if (condDetail == 0) return "自分のレベル以上の";
            if (condDetail == 1) return "自分よりレベルが下の";
            return "";
        case orderCondHpAbove:
            snprintf(buf, sizeof buf, "HPが%d％以上の", condDetail);
            return buf;
        default:
            return "";
    }
}

std::string getStatusName(int32_t status) {
    static const char* const kNames[kOrderStatusCount] = {
        "タメ中の", "微回復を受けている", "援護を受けている", "挑発をしている", "挑発を受けている",
        "退避中の", "戦闘中の",           "呪いを受けている", "毒を受けている"};
    return status >= 0 && status < kOrderStatusCount ? kNames[status] : "";
}

std::string getOrderActionName(int32_t action) {
    // Tested before the lookup, so an unset -1 is never used as a table index.
    if (!isValidAction(action)) return "";
    return CommonData::getOrderActionInfo(action).name;
}

std::string getOrderActionDetail(int32_t action) {
    if (!isValidAction(action)) return "";
    return CommonData::getOrderActionInfo(action).discript;
}

}  // namespace OrderSetStore
