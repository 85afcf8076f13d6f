// The records of the shop, the caravan and the gacha.
#pragma once

#include <cstdint>
#include <string>

// One row of the shop (or of the caravan).
struct shopItemInfo {
    int32_t no = 0;
    std::string name;
    std::string file;
    int32_t getCnt = 0;
    std::string discript;
    int32_t needCube = 0;
    int32_t needKoryuCoin = 0;
    int32_t probavility = 0;
    int32_t kbn = 0;
    int32_t haveCnt = 0;
    int32_t detailNo = 0;
    std::string subtitle;
};

// One gacha row, or one drawn prize.
struct gatyaItem {
    std::string name;
    float rate = 0;
    int32_t kbn = -1;  // 1 material, 2 shop item, 3 equipment, -1 no prize
    int32_t detail = 0;
    int32_t cnt = 0;
};
