// Order codes: the parts of an order (target, condition, detail, action), their integer form, the
// checks of outside input and the display texts. The battle, the tactics screens and the save all
// read them; the order sets themselves are kept in core/OrderSet.
#pragma once

#include <cstdint>
#include <string>

// One order. Copied by value.
struct orderInfo {
    int32_t target = 0;      // orderTargetKbn; -1 unset
    int32_t condKbn = 0;     // orderCondKbn; -1 unset
    int32_t condDetail = 0;  // percentage, 0/1 choice or orderStatusKbn; -1 unset
    int32_t action = 0;      // orderActionKbn; -1 unset
    bool enable = false;     // switched on in battle (the battle sets and saves it; the editor does not)
};

// Whom an order aims at.
enum orderTargetKbn : int32_t {
    orderTargetSelf = 0,       // "自分"
    orderTargetOwnSide = 1,    // "味方"
    orderTargetOtherSide = 2,  // "敵"
    orderTargetMain = 3,       // "メイン"
    orderTargetSub1 = 4,       // "サブ1"
    orderTargetSub2 = 5,       // "サブ2"
    orderTargetBoss = 6,       // "ボス"
    orderTargetNotBoss = 7,    // "ボス以外"
};
constexpr int kOrderTargetCount = 8;

// The side a target or an action belongs to.
enum orderSideKbn : int32_t {
    orderSideSelf = 0,
    orderSideOwn = 1,
    orderSideOther = 2,
};

// The condition on the target (condDetail gives its parameter).
enum orderCondKbn : int32_t {
    orderCondHpBelow = 0,  // HP at or below condDetail percent (100: full HP)
    orderCondMaxHp = 1,    // largest (0) / smallest (1) maximum HP
    orderCondStatus = 2,   // has the status condDetail (orderStatusKbn)
    orderCondLevel = 3,    // level at or above the actor's (0) / below it (1)
    orderCondHpAbove = 4,  // HP at or above condDetail percent
};
constexpr int kOrderCondCount = 5;

// Statuses of condition 2.
enum orderStatusKbn : int32_t {
    orderStatusTame = 0,         // charging
    orderStatusBikaihuku = 1,    // under slight regeneration
    orderStatusEngo = 2,         // covered by an ally
    orderStatusTyohatu = 3,      // taunting
    orderStatusTyohatuSare = 4,  // taunted
    orderStatusTaihi = 5,        // retreated
    orderStatusSento = 6,        // fighting
    orderStatusNorou = 7,        // cursed
    orderStatusDoku = 8,         // poisoned
};
constexpr int kOrderStatusCount = 9;

// Actions: the row "no" of orderActionData.csv.
enum orderActionKbn : int32_t {
    orderActionAttack = 0,
    orderActionHissatu = 1,
    orderActionTame = 2,
    orderActionEngo = 3,
    orderActionKaihuku = 4,
    orderActionTyohatu = 5,
    orderActionTaihi = 6,
    orderActionNorou = 7,
    orderActionDoku = 8,
    orderActionBikaihuku = 9,
    orderActionJibaku = 10,
    orderActionKotai = 11,
    orderActionBogyo = 12,
    orderActionHangeki = 13,
};
constexpr int kOrderActionKinds = 14;

namespace OrderSetStore {

// Every part unset (-1); enable false.
orderInfo unsetOrder();

// --- the integer form (orderDbCode) ---
// -1 when any part is -1 (target, condKbn, condDetail, action tested in that order); else
// target x 10,000,000 + condKbn x 100,000 + condDetail x 100 + action.
int32_t getOrderForDB(int32_t target, int32_t condKbn, int32_t condDetail, int32_t action);
inline int32_t getOrderForDB(const orderInfo& o) {
    return getOrderForDB(o.target, o.condKbn, o.condDetail, o.action);
}
// A negative code gives four -1 parts; enable is false.
orderInfo getOrderInfoForDB(int32_t code);
// The code the condition picker hands over: condKbn x 100,000 + condDetail.
inline int32_t condPickerCode(int32_t condKbn, int32_t condDetail) {
    return condKbn * 100000 + condDetail;
}
inline int32_t condKbnOfPickerCode(int32_t code) {
    return code / 100000;
}
inline int32_t condDetailOfPickerCode(int32_t code) {
    return code % 100000;
}

// --- checks of outside input ---
bool isValidTarget(int32_t v);
bool isValidCondKbn(int32_t v);
bool isValidAction(int32_t v);
// Side of a target code (0 self, 1 own, 2 other); -1 for a code outside 0-7.
int orderSideOfTarget(int32_t target);
// True when the four parts are each unset (-1) or inside their range. A detail is checked against
// its condition only for the kinds whose detail is a choice (1, 3: 0/1; 2: a status).
bool isValidOrder(const orderInfo& o);

// --- display texts ---
std::string getOrderTargetName(int32_t target);
std::string getOrderConditionName(int32_t condKbn, int32_t condDetail);
std::string getStatusName(int32_t status);
// The name / description of the action (orderActionData.csv); "" for -1 or out of range.
std::string getOrderActionName(int32_t action);
std::string getOrderActionDetail(int32_t action);

}  // namespace OrderSetStore

// The order helpers as the screens call them (CommonUtils::getOrderActionName ...).
class CommonOrder {
public:
    static std::string getOrderTargetName(int32_t target) {
        return OrderSetStore::getOrderTargetName(target);
    }
    static std::string getOrderConditionName(int32_t condKbn, int32_t condDetail) {
        return OrderSetStore::getOrderConditionName(condKbn, condDetail);
    }
    static std::string getStatusName(int32_t status) { return OrderSetStore::getStatusName(status); }
    static std::string getOrderActionName(int32_t action) {
        return OrderSetStore::getOrderActionName(action);
    }
    static std::string getOrderActionDetail(int32_t action) {
        return OrderSetStore::getOrderActionDetail(action);
    }
    static orderInfo getOrderInfoForDB(int32_t code) { return OrderSetStore::getOrderInfoForDB(code); }
};
